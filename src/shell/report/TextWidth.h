#pragma once

#include "shell/report/ReportDocument.h"

#include <QString>

namespace qw::report {

// The width of a line of text in a report font, in report units (1/96 inch), as it prints:
// measured in the font itself wherever the program has its fonts (a window program), otherwise
// estimated from the font's size.
double textWidth(const ReportFont &font, const QString &text);

// The distance from one line of text to the next in a report font, in report units.
double lineHeight(const ReportFont &font);

} // namespace qw::report
