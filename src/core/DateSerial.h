#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace qw {

// Dates are held as day serials counted from 30 December 1899 (serial 0), the fraction being the
// time of day, so that date arithmetic in SQL means what it says: #3/5/2024# - 30 is 30 days
// earlier. Before serial 0 the whole part counts days back and the fraction still counts the
// time forward (-1.25 is 29 December 1899 06:00).
QDate serialEpoch();
double toSerial(const QDate &date);
double toSerial(const QDateTime &dateTime);
double toSerial(const QDate &date, const QTime &time);
QDateTime fromSerial(double serial);
inline QDate dateFromSerial(double serial)
{
    return fromSerial(serial).date();
}

// Calendar months from start to end, the days ignored; a missing date counts as serial 0.
int CalcMonths(const QDate &dateStart, const QDate &dateEnd);
// "2y 3m" for 27 months between birth and calving (CalcMonths).
QString AgeYM(const QDate &dob, const QDate &calvingDate);

// A value read from the database as a date: a number is a serial, text is parsed as ISO
// (YYYY-MM-DD[ HH:MM:SS]); anything else, Null included, gives an invalid QDateTime.
QDateTime variantToDateTime(const QVariant &value);

} // namespace qw
