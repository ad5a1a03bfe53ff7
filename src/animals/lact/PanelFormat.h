#pragma once

#include <QString>

// How the totals and averages panels under the Lactation page's lists show their figures.
namespace qw::panel {

// "%2.1f", "%2.2f": fixed decimals, no thousands separator.
QString fixed(double value, int decimals);
// "%.0n", "%.1n": thousands separated, fixed decimals.
QString number(double value, int decimals);
// "%m": the currency format, "$1,234.50" and "-$1,234.50".
QString money(double value);
// Rounded to the nearest whole number, a half to the even neighbour.
QString whole(double value);
qint64 roundEven(double value);

} // namespace qw::panel
