#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace qw {

// The statement of a list kept in <program folder>/Queries/<fileName>: one SELECT whose line
// "INTO Report" (a line of its own, after the field list) makes it fill the printed table, and
// which ends with its FROM clause. The list drops that line; printing keeps it. A missing file
// raises InOutError, a file without the line InvalidInput: the list cannot be built from it.
QStringList ReadReportQuery(const QString &fileName, bool forReport);

// "(<field> >= <start>)" and, when end is set too, " AND (<field> <= <end>)" on the same line;
// empty without a start (an end alone is ignored).
QString DateRangeCondition(const QString &field, const QDate &start, const QDate &end);

// Prints a list made from one of these files in layout 0 under its title and subtitle: table
// Report is filled first, and a statement that fails raises DatabaseError rather than printing
// what an earlier list left there.
void PrintQueryList(const QStringList &lines, const QString &reportName, const QString &title,
                    const QString &subTitle);

// The print subtitle of a date range: start + " -> " + end, today standing in for no end.
QString DateRangeSubtitle(const QString &startText, const QString &endText);

} // namespace qw
