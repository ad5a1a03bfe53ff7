#pragma once

#include <QDateTime>
#include <QString>

// Display masks as the report definitions and the datasets' fields carry them: "#0.00", "###0",
// "$0.000" for numbers and "dd/mm/yy", "hh:nn" for dates and times (m is the month, n the minute,
// and m right after an hour is the minute too).
namespace qw {

// A number laid out by a numeric mask: 0 a digit always shown, # a digit shown when needed,
// . the decimal point, , anywhere in the integer part a thousands separator; up to three sections
// "positive;negative;zero"; characters around the placeholders are kept, quoted text too.
// An empty mask gives the number as held.
QString formatFloat(const QString &mask, double value);

// A date-time laid out by a date mask (d dd ddd dddd, m mm mmm mmmm, yy yyyy, h hh, n nn, s ss,
// z zzz, am/pm, quoted literals). An invalid date-time gives an empty text.
QString formatDateTime(const QString &mask, const QDateTime &value);

// The mask kinds a report definition tells apart.
bool isNumericMask(const QString &mask);
bool isDateMask(const QString &mask);

// A mask of a day alone ("dd/mm/yy", "dd/mm/yyyy"), without a time of day.
bool isDayMask(const QString &mask);

// A date in a list column (a grid or a printed list) of that mask: a day alone is shown in the
// program's short date (LocalDateFormat) whatever the mask spells, so that every date column
// reads alike; a mask with a time of day is followed; no mask gives displayDate.
QString formatColumnDate(const QString &mask, const QDateTime &value);

// A date as the farmer reads it: the program's local date format (LocalDateFormat), with the time
// when it is not midnight.
QString displayDate(const QDateTime &value);

// A number as held: whole numbers without a decimal point, others with up to 15 significant
// digits.
QString displayNumber(double value);

} // namespace qw
