#pragma once

#include "shell/report/ReportTemplate.h"

#include <QString>

// Objects placed on a template's band while a report is made, where their number and places
// depend on the data (a pedigree certificate's boxes). Each gets a name no other object of the
// band has. Positions and sizes are report units from the band's top left corner.
namespace qw::report {

// A text memo without inner gaps; alignment 0 left, 1 right.
TemplateObject &AddReportMemo(TemplateBand &band, const QString &text, double left, int alignment,
                              double height, double width, double top);
// A rectangle: filled with colour (empty for none), framed with frameColour (empty for none).
TemplateObject &AddReportShape(TemplateBand &band, double left, double top, double width,
                               double height, const QString &colour, const QString &frameColour);

// The colour of a heading strip (the system's scroll-bar grey).
inline constexpr const char *kHeadingStripColour = "#C8C8C8";

} // namespace qw::report
