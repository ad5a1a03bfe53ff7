#pragma once

#include <QString>
#include <QStringView>

// How Jet turns values into other kinds of values: numbers into text (CStr, the & operator),
// text into numbers (Val, CDbl, IsNumeric) and into dates (CDate, IsDate, date literals), and
// how it rounds (half to even). Dates are day serials (see core/DateSerial.h).
namespace qw::db::jet {

// Which number comes first in a date written with three numbers. Date literals (#3/5/2024#) are
// month first; text converted at run time (CDate, IsDate, DateValue, a text stored into a date
// column) is day first, the order of the program's dates, with month first tried when the
// day-first reading is not a date.
enum class DayOrder { MonthFirst, DayFirst };

// Reads "5/03/2024", "5-3-24", "2024-03-05", "5 Mar 2024", "March 5, 2024", each with an optional
// time ("14:05", "14:05:09", "2:05 PM", and after a date "14.05.09"), or a time alone.
bool parseDateText(QStringView text, DayOrder order, double *serial);

// The text Jet gives a number: whole numbers without a decimal point, others with up to 15
// significant digits (2 -> "2", 2.5 -> "2.5", 0.1 + 0.2 -> "0.3").
QString numberText(double value);

// The whole text read as a number, blanks around it allowed, a leading $ and thousands
// separators accepted (IsNumeric, CDbl).
bool parseNumberText(QStringView text, double *value);

// Val: the number at the start of the text, blanks inside ignored; 0 when there is none.
double leadingNumber(QStringView text);

// Round as Jet rounds: to the nearest, a half going to the even neighbour, judged on the
// decimal value as written (Round(2.5) = 2, Round(3.5) = 4, Round(0.125, 2) = 0.12).
double roundHalfEven(double value, int digits = 0);

} // namespace qw::db::jet
