#pragma once

#include <QDateTime>
#include <QString>

// The display formats of report definitions (a column's Mask) as grids and printed lists apply
// them: "#" masks for numbers ("#,##0.00", "#0.0", "###0"), "dd"/"hh" masks for dates and times
// ("dd/mm/yy", "hh:nn", "dd/mm/yyyy hh:nn"). Numbers use "." and "," whatever the locale.
namespace qw::display {

// A mask that formats numbers: it begins with "#".
bool isNumberMask(const QString &mask);
// A mask that formats dates and times: it begins with "hh" or "dd".
bool isDateMask(const QString &mask);

// A number through a picture mask: "0" a digit always shown, "#" a digit shown when it counts,
// "." the decimal point, "," anywhere before it groups thousands; other characters stand as
// they are; a second section after ";" is used for negative numbers.
QString formatNumber(const QString &mask, double value);

// A date and time through a mask of d, dd, ddd, dddd, m, mm, mmm, mmmm, yy, yyyy, h, hh, n, nn,
// s, ss, am/pm; "m" right after an hour means minutes. Text in quotes stands as it is.
QString formatDateTime(const QString &mask, const QDateTime &when);

// A number through a printf-like format of the report engine: "%[w].[p]f" fixed decimals,
// "%[w].[p]n" the same with thousands grouped, "%d" whole. The width pads nothing: a printed
// cell has its own width.
QString formatReportNumber(const QString &format, double value);

} // namespace qw::display
