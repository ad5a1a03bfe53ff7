#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A report definition: the columns of one list (titles, fields, widths, alignment, masks, which
// are shown, how each sorts and what its summary rows print) and the list's sort keys, grouping
// and count line. Stored as <DataPath>/<Folder>/<ReportName>.Ini: a "Settings" section and one
// section per column, named after the column ("Cow ID").
namespace qw {

struct ReportColumn {
    QString section;
    int position = 0;
    QString name = QStringLiteral("ERROR");
    QString data = QStringLiteral("ERROR");
    int width = 0;
    int justify = 0; // 1 left, 2 centre, 3 right; anything else keeps the field's own
    QString mask;
    bool selected = false;
    QString orderSql;
    bool groupBy = false;
    QString expression;      // the "Avg" summary row
    QString totalExpression; // the "Total" summary row
    QString dataType;        // "String", "Number" or "Date"
};

struct ReportDefinition {
    QString sort1, sortOrder1, sort2, sortOrder2;
    QString group;               // the field a printed list is grouped by
    QString count;               // the label of the printed count line
    QList<ReportColumn> columns; // the column sections in file order

    // The column section of that name (letter case ignored); nullptr when there is none.
    const ReportColumn *column(const QString &section) const;
    // The column sections in the order of their positions; sections with equal positions keep
    // their file order, so a file with gaps or repeats still loads the same way every time.
    QList<ReportColumn> byPosition() const;
};

// The printed width (report units) of a definition: the selected columns of the detail row and,
// in a grouped list, those of the group header, each Width + 2, from 2; the wider of the two.
int GetReportWidth(const ReportDefinition &definition);

// The ORDER BY list: Sort1's OrderSQL and SortOrder1, then Sort2's when both are set; empty
// without Sort1 (or when Sort1 names no column with an OrderSQL).
QString GetOrderSQL(const ReportDefinition &definition);
// "ORDER BY " and that list, or nothing when the list is empty: the last line of a list's
// query, so that a definition without a sort key gives an unsorted list, not a failing one.
QString OrderByLine(const ReportDefinition &definition);

// The in-memory index of the first sort key: its Data, ":" and "A" or "D"; empty without Sort1.
QString GetSortIndex(const ReportDefinition &definition);

// The first column section from the second section of the file on whose Data equals
// fieldName exactly (letter case counts); empty when none.
QString FindSectionByData(const ReportDefinition &definition, const QString &fieldName);

// Reorders section names by their Position in the definition (stable; see byPosition).
void SortSectionsByPosition(const ReportDefinition &definition, QStringList &sections);

} // namespace qw
