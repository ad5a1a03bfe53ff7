#pragma once

#include <QList>
#include <QString>
#include <functional>

class QListWidget;
class QMenu;
class QTableView;

namespace qw {

class DatasetModel;
class Progress;

// A list grid laid out by its report definition. The grid shows its dataset through a
// DatasetModel; these functions raise InvalidInput for a grid that has none.
DatasetModel &gridDatasetModel(QTableView *grid);

// Rebuilds the grid's columns from the definition: the selected columns in the order of their
// positions, with their titles, widths and alignment, the masks as the dataset's display
// formats, and the sort marker of Sort1. A column narrower than its title or the values it
// shows now is widened to them (widenColumnsToText).
void LoadGridColumns(QTableView *grid, const QString &folder, const QString &reportName);

// Stores the grid's column order and widths (after the user moved or resized a column).
void SaveGridLayout(QTableView *grid, const QString &folder, const QString &reportName);

// Stores the clicked column as the first sort key (its direction from the grid's marker) and
// sort2 / sortOrder2 as the second.
void SaveGridSort(QTableView *grid, const QString &folder, const QString &reportName,
                  const QString &sortField, const QString &sort2, const QString &sortOrder2);

// Fills a check list with the definition's column sections, checked where Selected.
void FillColumnCheckList(QListWidget *checkList, const QString &folder, const QString &reportName);

// The model columns the grid shows, in the order the user sees them.
QList<int> shownColumns(const QTableView *grid);

// The Print drop-down of a list: the eight layouts, then "MS Excel Export (csv)".
void fillPrintMenu(QMenu *menu, const std::function<void(int layout)> &print,
                   const std::function<void()> &exportCsv);
// Enables the layouts wide enough for the definition and disables the others.
void SetLayoutMenu(const QString &folder, const QString &reportName, QMenu *menu);

// The grid as shown, written to a CSV file.
void ExportGridCSV(QTableView *grid, const QString &pathAndFile, bool titles,
                   Progress *progress = nullptr);
// "MS Excel Export (csv)": the grid as shown, to the file the farmer picks in the CSV save
// dialog. False when the farmer cancels.
bool ExportGridToChosenFile(QTableView *grid, Progress *progress = nullptr);

} // namespace qw
