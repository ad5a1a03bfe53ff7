#pragma once

class QTableView;

namespace qw {

// How wide a grid column must be for the farmer to read it whole, in the fonts the grid shows
// it in: its title with the sort marker, and the widest text of its first rows (a long note is
// counted up to forty characters, so that one column cannot push the others out of sight).
int textColumnWidth(const QTableView *grid, int column);

// Widens every shown column of the grid that is narrower than textColumnWidth; a column already
// wide enough keeps its width.
void widenColumnsToText(QTableView *grid);

// For a grid whose widths are set in the program (not by a report definition): its columns are
// widened again whenever its model shows other rows (another cow's lactations). Call it after
// the grid has its model.
void keepColumnsWideEnough(QTableView *grid);

} // namespace qw
