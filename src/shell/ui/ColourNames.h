#pragma once

#include <QColor>
#include <QString>

namespace qw {

// A colour as the settings files name it: a standard name ("clRed", "clMoneyGreen"), "$00BBGGRR"
// in hexadecimal, or the same number in decimal. An unknown name gives an invalid colour.
QColor colourFromName(const QString &name);
// A colour as the settings files write it: the standard name when it has one ("clRed"), else
// "$00BBGGRR".
QString colourToName(const QColor &colour);

} // namespace qw
