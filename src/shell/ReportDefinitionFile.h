#pragma once

#include "shell/ReportDefinition.h"

#include <QList>
#include <QString>
#include <utility>

namespace qw {

class IniDocument;
namespace db {
class Dataset;
}

// One column of a list grid as a report definition lays it out.
struct GridColumn {
    QString field; // the field of the grid's dataset
    QString title;
    int width = 0;
    int justify = 0; // 1 left, 2 centre, 3 right; anything else keeps the field's own
    QString mask;    // "#..." for numbers, "dd..."/"hh..." for dates and times
};

// Report definitions on disk: <DataPath>/<Folder>/<ReportName>.Ini, Folder being "Reports" for
// the pages' lists or "Groups" for a management group's layout. Names are found whatever their
// letter case. A missing file reads as a definition without columns; nothing here creates one
// except a write.

QString ReportDefinitionPath(const QString &folder, const QString &reportName);

// The whole definition, read at one opening of the file. The Settings section is known by its
// name; every other section is a column, with the defaults of missing keys.
ReportDefinition ReadReportDefinition(const QString &folder, const QString &reportName);
ReportDefinition ReportDefinitionFromDocument(const IniDocument &doc);

// One key's text, empty when missing.
QString ReadReportSetting(const QString &folder, const QString &reportName, const QString &section,
                          const QString &key);

QString FindSectionByData(const QString &folder, const QString &reportName,
                          const QString &fieldName);
void SortSectionsByPosition(const QString &folder, const QString &reportName,
                            QStringList &sections);
QString GetOrderSQL(const QString &folder, const QString &reportName);
QString OrderByLine(const QString &folder, const QString &reportName);
QString GetSortIndex(const QString &folder, const QString &reportName);
int GetReportWidth(const QString &folder, const QString &reportName);

// What a grid shows of a definition: its selected columns in the order of their positions, and
// the field and direction of the sort marker (Sort1, "CowID" when missing; ascending only when
// SortOrder1 is exactly "ASC").
struct GridLayout {
    QList<GridColumn> columns;
    QString sortField;
    bool sortDescending = false;
};
GridLayout GridLayoutOf(const ReportDefinition &definition);

// A column of a grid as the user left it: its field and width, in the grid's order.
struct ShownColumn {
    QString field;
    int width = 0;
};

// Stores a grid's column order and widths: the shown columns take positions 0, 1, 2 ... in
// grid order (found by their Data, letter case ignored), the other columns the next numbers in
// file order; a changed width is stored. The new layout is worked out first and the file is
// written once, whole; a grid column that no section carries raises InvalidInput and leaves the
// file untouched. A file that cannot be written raises InOutError.
void SaveGridLayout(const QString &folder, const QString &reportName,
                    const QList<ShownColumn> &shown);

// Stores the sort keys after a click on a column title: Sort1 the section whose Data is
// sortField (empty when none), SortOrder1 "DESC" or "ASC", then sort2 and sortOrder2 as given.
void SaveGridSort(const QString &folder, const QString &reportName, const QString &sortField,
                  bool descending, const QString &sort2, const QString &sortOrder2);

// Applies the first sort key to a list's query. A calculated field is sorted by the database:
// the query's ORDER lines give way to the definition's ORDER BY and it is opened again. Any
// other field sorts the rows in memory, the cow number (where the query has one) breaking ties.
// A definition without Sort1, or whose field the query lacks, leaves the rows in the query's
// own order rather than failing. An open query then stands on its first row.
void SortQuery(db::Dataset &query, const QString &folder, const QString &reportName);

// Shows or hides a column: writes its section's Selected (1 or 0). A file that cannot be written
// raises InOutError.
void SetColumnSelected(const QString &folder, const QString &reportName, const QString &section,
                       bool selected);

// The names of the column sections in file order, each with its Selected flag.
QList<std::pair<QString, bool>> ColumnChoices(const QString &folder, const QString &reportName);

} // namespace qw
