/*
 * Adds text and rectangles to a band at run time, naming each new object before it is appended.
 */
#include "shell/report/RuntimeObjects.h"

namespace qw::report {
namespace {

QString uniqueName(const TemplateBand &band, const QString &stem)
{
    // Starts one past the object count: with three objects Memo4 is tried first, then Memo5 if
    // that is taken.
    for (int n = band.objects.size() + 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (!band.object(name))
            return name;
    }
}

} // namespace

TemplateObject &AddReportMemo(TemplateBand &band, const QString &text, double left, int alignment,
                              double height, double width, double top)
{
    TemplateObject o;
    o.name = uniqueName(band, QStringLiteral("Memo"));
    o.kind = ReportItem::Kind::Text;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    o.font = QStringLiteral("detail");
    o.align = alignment == 1 ? Align::Right : Align::Left;
    o.text = text;
    band.objects.append(o);
    // The reference points into the band's list, so finish adjusting the object before adding
    // another.
    return band.objects.last();
}

TemplateObject &AddReportShape(TemplateBand &band, double left, double top, double width,
                               double height, const QString &colour, const QString &frameColour)
{
    TemplateObject o;
    o.name = uniqueName(band, QStringLiteral("Shape"));
    o.kind = ReportItem::Kind::Frame;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    o.fill = colour;
    // Without a frame colour the pen is 0 and the outline colour repeats the fill.
    o.color = frameColour.isEmpty() ? colour : frameColour;
    o.pen = frameColour.isEmpty() ? 0 : 1;
    band.objects.append(o);
    return band.objects.last();
}

} // namespace qw::report
