#pragma once

#include <QColor>
#include <QString>

class QTableView;

namespace qw {

// The production grids' column colours: milk pale yellow, fat percentages red and protein
// percentages blue with white text, cell counts green with white text.
namespace columnColours {
QColor milk();
QColor fat();
QColor protein();
QColor cells();
} // namespace columnColours

// Paints the grid column showing field in the given colours (an invalid background takes the
// colours back off). The grid's model must be a DatasetModel.
void ColourColumn(QTableView *grid, const QString &field, const QColor &background,
                  const QColor &text = QColor());

// Colours what the chart beside the grid draws on its right axis: FatPercent and ProteinPercent,
// or the cell count column alone when the chart shows cell counts.
void ColourChartedColumns(QTableView *grid, bool cellCount, const QString &cellCountField);

} // namespace qw
