#pragma once

#include "shell/report/ReportDocument.h"

#include <QList>
#include <QMap>
#include <QMarginsF>
#include <QString>

// A report template: the paper, the fonts and the bands of a printed list, with the objects in
// each band. Read from a JSON file of the Reports folder (frStandard.json, frGroups.json,
// frImage.json). Positions and sizes are in report units (1/96 inch) from the band's top left
// corner; a band that runs in newspaper columns measures from its column's left edge.
//
//   {
//     "page": {"width": 793.7008, "height": 1122.5197,
//              "margins": {"left": 37.7953, "top": 37.7953, "right": 37.7953, "bottom": 37.7953}},
//     "fonts": {"title": {"family": "DejaVu Sans", "pixelSize": 21, "bold": true}, ...},
//     "bands": {
//       "pageHeader":   {"height": 100, "objects": [...]},   every page, full width
//       "columnHeader": {...},  the column titles "frt#", at the top of each newspaper column
//       "groupHeader":  {...},  "frgt#" and "frg#", whenever the group field changes
//       "masterData":   {...},  one per row: "frd#"; frImage: the picture "img"
//       "summary":      {...},  "fre"/"fre#", "fret"/"fret#", "mCount", "mCountLabel", "sSummary"
//       "pageFooter":   {...}   every page, at the bottom: "[Page#]", "[TotalPages#]", "[Date]"
//       "reportTitle":  {"name": "ReportTitle1", ...}  once, at the top of the first page
//     }
//   }
//
// An object: {"name", "type": "text" | "line" | "frame" | "picture", "left", "top", "width"
// (a number, or "full" for the band's width), "height", "font", "align": "left" | "center" |
// "right", "text", "pen", "color", "fill", "visible"}. An object whose name ends in "#" is the
// pattern of a numbered row of objects ("frd#" stands for frd0, frd1 ...): the engine gives each
// copy its column's left edge, width, alignment and text.
namespace qw::report {

struct TemplateObject {
    QString name;
    ReportItem::Kind kind = ReportItem::Kind::Text;
    double left = 0;
    double top = 0;
    double width = 0; // negative: the band's full width
    double height = 0;
    QString font;
    Align align = Align::Left;
    QString text;
    double pen = 1;
    QString color = QStringLiteral("#000000");
    QString fill;
    bool visible = true;
};

struct TemplateBand {
    QString name; // the band's own name ("ReportTitle1"), by which a caller finds it
    bool present = false;
    double height = 0;
    QList<TemplateObject> objects;

    // The object of that name (letter case ignored); nullptr when the band has none.
    const TemplateObject *object(const QString &name) const;
};

struct ReportTemplate {
    QString name;
    QSizeF pageSize{793.7008, 1122.5197};                  // A4 portrait
    QMarginsF margins{37.7953, 37.7953, 37.7953, 37.7953}; // 10 mm
    QMap<QString, ReportFont> fonts;
    TemplateBand pageHeader, columnHeader, groupHeader, masterData, summary, pageFooter;
    // The report title: printed once, at the top of the first page. Certificates place their
    // objects on it at run time (see RuntimeObjects.h).
    TemplateBand reportTitle;

    // The band of that name (letter case ignored); nullptr when the template has none.
    TemplateBand *band(const QString &bandName);

    // Reads a template file; raises InOutError when it cannot be read and InvalidInput when it
    // is not a template.
    static ReportTemplate load(const QString &path);
    static ReportTemplate parse(const QByteArray &json, const QString &name);

    // The font of that key; the template's "detail" font (or a plain one) when it has none.
    ReportFont font(const QString &key) const;
};

} // namespace qw::report
