/*
 * Turns a template's JSON into a ReportTemplate and answers lookups on it. load reads the bytes
 * and hands them to parse, which takes the page, the fonts and the seven bands in turn; readBand
 * builds each band with its objects. A missing value takes a default instead of failing, while
 * unparsable JSON or an unknown object type raises InvalidInput, so a caller gets a whole template
 * or none. Bands and objects are found by name in any letter case, fonts by their exact key.
 */
#include "shell/report/ReportTemplate.h"

#include "core/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qw::report {
namespace {

// The comparison is case-sensitive: "line" gives a Line, but "Line" raises InvalidInput and so
// stops the whole template from loading. An object without a type counts as text.
ReportItem::Kind kindNamed(const QString &type, const QString &templateName)
{
    if (type.isEmpty() || type == QLatin1String("text"))
        return ReportItem::Kind::Text;
    if (type == QLatin1String("line"))
        return ReportItem::Kind::Line;
    if (type == QLatin1String("frame"))
        return ReportItem::Kind::Frame;
    if (type == QLatin1String("picture"))
        return ReportItem::Kind::Picture;
    throw InvalidInput(QStringLiteral("The report template %1 has an object of unknown type %2.")
                           .arg(templateName, type));
}

// Unlike an unknown type, an unknown alignment raises nothing and falls back to left.
Align alignNamed(const QString &align)
{
    if (align == QLatin1String("center") || align == QLatin1String("centre"))
        return Align::Center;
    if (align == QLatin1String("right"))
        return Align::Right;
    return Align::Left;
}

TemplateBand readBand(const QJsonObject &bands, const char *key, const QString &templateName)
{
    TemplateBand band;
    const QJsonValue value = bands.value(QLatin1String(key));
    // A band that is missing comes back with present still false, and band() then passes over it.
    // An empty object {} counts as present, with height 0 and no objects.
    if (!value.isObject())
        return band;
    const QJsonObject o = value.toObject();
    // A band without its own name goes by its key, so "masterData" can be looked up as such.
    band.name = o.value(QLatin1String("name")).toString(QString::fromLatin1(key));
    band.present = true;
    band.height = o.value(QLatin1String("height")).toDouble();
    for (const QJsonValue &v : o.value(QLatin1String("objects")).toArray()) {
        const QJsonObject j = v.toObject();
        TemplateObject obj;
        obj.name = j.value(QLatin1String("name")).toString();
        obj.kind = kindNamed(j.value(QLatin1String("type")).toString(), templateName);
        obj.left = j.value(QLatin1String("left")).toDouble();
        obj.top = j.value(QLatin1String("top")).toDouble();
        const QJsonValue width = j.value(QLatin1String("width"));
        // toString gives an empty string for a number, so only the word "full" becomes -1, the
        // mark for the band's full width; 120 stays 120, and a missing width becomes 0.
        obj.width = width.toString() == QLatin1String("full") ? -1 : width.toDouble();
        obj.height = j.value(QLatin1String("height")).toDouble();
        obj.font = j.value(QLatin1String("font")).toString();
        obj.align = alignNamed(j.value(QLatin1String("align")).toString());
        obj.text = j.value(QLatin1String("text")).toString();
        obj.pen = j.value(QLatin1String("pen")).toDouble(1);
        obj.color = j.value(QLatin1String("color")).toString(QStringLiteral("#000000"));
        obj.fill = j.value(QLatin1String("fill")).toString();
        obj.visible = j.value(QLatin1String("visible")).toBool(true);
        band.objects.append(obj);
    }
    return band;
}

} // namespace

const TemplateObject *TemplateBand::object(const QString &name) const
{
    // The first match wins when names repeat. The pointer leads into the band's own list, so it
    // must not be kept across a change to objects.
    for (const TemplateObject &o : objects) {
        if (o.name.compare(name, Qt::CaseInsensitive) == 0)
            return &o;
    }
    return nullptr;
}

ReportTemplate ReportTemplate::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw InOutError(
            QStringLiteral("Cannot read the report template %1: %2").arg(path, file.errorString()));
    return parse(file.readAll(), QFileInfo(path).fileName());
}

ReportTemplate ReportTemplate::parse(const QByteArray &json, const QString &name)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // A failed parse leaves a null document, so this one test catches malformed JSON as well as a
    // root that is an array.
    if (!doc.isObject())
        throw InvalidInput(QStringLiteral("The report template %1 cannot be read: %2")
                               .arg(name, error.errorString()));
    const QJsonObject root = doc.object();
    ReportTemplate t;
    t.name = name;
    const QJsonObject page = root.value(QLatin1String("page")).toObject();
    // The defaults are the values t was constructed with: a page that gives only a height of 500
    // keeps the width 793.7008. The margins below fall back side by side in the same way.
    t.pageSize = QSizeF(page.value(QLatin1String("width")).toDouble(t.pageSize.width()),
                        page.value(QLatin1String("height")).toDouble(t.pageSize.height()));
    const QJsonObject m = page.value(QLatin1String("margins")).toObject();
    t.margins = QMarginsF(m.value(QLatin1String("left")).toDouble(t.margins.left()),
                          m.value(QLatin1String("top")).toDouble(t.margins.top()),
                          m.value(QLatin1String("right")).toDouble(t.margins.right()),
                          m.value(QLatin1String("bottom")).toDouble(t.margins.bottom()));
    const QJsonObject fonts = root.value(QLatin1String("fonts")).toObject();
    for (auto it = fonts.begin(); it != fonts.end(); ++it) {
        const QJsonObject f = it.value().toObject();
        ReportFont font;
        font.family = f.value(QLatin1String("family")).toString(QStringLiteral("DejaVu Sans"));
        font.pixelSize = f.value(QLatin1String("pixelSize")).toDouble(12);
        font.bold = f.value(QLatin1String("bold")).toBool();
        font.italic = f.value(QLatin1String("italic")).toBool();
        t.fonts.insert(it.key(), font);
    }
    const QJsonObject bands = root.value(QLatin1String("bands")).toObject();
    t.pageHeader = readBand(bands, "pageHeader", name);
    t.columnHeader = readBand(bands, "columnHeader", name);
    t.groupHeader = readBand(bands, "groupHeader", name);
    t.masterData = readBand(bands, "masterData", name);
    t.summary = readBand(bands, "summary", name);
    t.pageFooter = readBand(bands, "pageFooter", name);
    t.reportTitle = readBand(bands, "reportTitle", name);
    return t;
}

TemplateBand *ReportTemplate::band(const QString &bandName)
{
    // The title band is searched first and wins if two bands share a name. The result points into
    // this template, so changes made through it alter this template and not its copies.
    for (TemplateBand *b : {&reportTitle, &pageHeader, &columnHeader, &groupHeader, &masterData,
                            &summary, &pageFooter})
        if (b->present && b->name.compare(bandName, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

ReportFont ReportTemplate::font(const QString &key) const
{
    if (fonts.contains(key))
        return fonts.value(key);
    if (fonts.contains(QStringLiteral("detail")))
        return fonts.value(QStringLiteral("detail"));
    return ReportFont{QStringLiteral("DejaVu Sans"), 12, false, false};
}

} // namespace qw::report
