/*
 * Measures text in report units, from real font metrics in a window program and from the pixel
 * size otherwise. Metrics are built once for each font and kept.
 */
#include "shell/report/TextWidth.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <map>
#include <tuple>

namespace qw::report {
namespace {

constexpr double kUnitsPerInch = 96.0;
// Measured at the resolution of the PDF writer and without hinting, as the report painter
// paints, so that a measured text is as wide on paper.
constexpr double kMeasuringDpi = 600.0;

bool fontsAvailable()
{
    // Font metrics need a QGuiApplication; a console program has only the core object.
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->inherits("QGuiApplication");
}

const QFontMetricsF &metricsOf(const ReportFont &f)
{
    using Key = std::tuple<QString, double, bool, bool>;
    static std::map<Key, QFontMetricsF> cache;
    const Key key{f.family, f.pixelSize, f.bold, f.italic};
    auto found = cache.find(key);
    if (found == cache.end()) {
        // The one-pixel image is never drawn on; it only gives the metrics their resolution.
        QImage device(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(kMeasuringDpi / 0.0254);
        device.setDotsPerMeterX(dotsPerMeter);
        device.setDotsPerMeterY(dotsPerMeter);
        QFont font(f.family);
        // 12 units become 9 points, which is 75 dots at 600 dpi; the callers' factor 96 / 600
        // turns 75 back into 12.
        font.setPointSizeF(f.pixelSize * 72.0 / kUnitsPerInch);
        font.setBold(f.bold);
        font.setItalic(f.italic);
        font.setHintingPreference(QFont::PreferNoHinting);
        found = cache.emplace(key, QFontMetricsF(font, &device)).first;
    }
    return found->second;
}

} // namespace

double textWidth(const ReportFont &font, const QString &text)
{
    if (text.isEmpty())
        return 0;
    if (!fontsAvailable())
        return text.size() * font.pixelSize * (font.bold ? 0.68 : 0.62);
    return metricsOf(font).horizontalAdvance(text) * kUnitsPerInch / kMeasuringDpi;
}

double lineHeight(const ReportFont &font)
{
    if (!fontsAvailable())
        return font.pixelSize * 1.17;
    return metricsOf(font).lineSpacing() * kUnitsPerInch / kMeasuringDpi;
}

} // namespace qw::report
