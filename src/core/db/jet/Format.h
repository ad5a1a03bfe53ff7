#pragma once

#include <QString>

// Jet's Format(value, mask) for the masks the program uses: dates ("dd/mm/yyyy", "d/mm/yy",
// "mmm", "mmmm yyyy", "Short Date", "hh:nn" ...), numbers ("0.0", "#,##0", "0.00%", "$0.000",
// sections for negative, zero and Null), text ("<", ">", "@"). Dates are day serials. Short date
// is day/month/year as the program shows dates, independent of the computer's locale.
namespace qw::db::jet {

struct FormatValue {
    enum Kind { Null, Number, Text } kind = Null;
    double number = 0;
    QString text;
};

// The formatted text; a Null value without a Null section gives a Null result (isNull()).
QString formatValue(const FormatValue &value, const QString &mask, int firstDayOfWeek = 1);

// The text Jet gives a date (CStr of a date): the short date, with the long time when it has a
// time of day, or the time alone on day 0.
QString dateText(double serial);

} // namespace qw::db::jet
