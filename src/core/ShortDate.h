#pragma once

#include <QDateTime>
#include <QString>

// Dates as the farmer reads and types them: in the day-month-year order of the program's locale
// setting (d/MM/yyyy unless the settings say otherwise). Dates inside SQL never use this.
namespace qw {

inline constexpr const char *kDefaultShortDateFormat = "d/MM/yyyy";

// The order dates are shown, written to CSV and read from it in (a Qt date format).
QString shortDateFormat();
// An empty format restores the default.
void setShortDateFormat(const QString &format);

// A date in that order; the time of day follows ("hh:mm:ss") when it is not midnight.
QString shortDateText(const QDateTime &when, const QString &format = shortDateFormat());

// Reads a date written in that order (or as year-month-day), with an optional time of day
// ("h:mm", "h:mm:ss", with AM/PM); two-digit years fall between 1950 and 2049. Invalid when the
// text is not such a date.
QDateTime parseShortDate(const QString &text, const QString &format = shortDateFormat());

} // namespace qw
