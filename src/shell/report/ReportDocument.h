#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A laid-out report: pages of positioned text, lines, frames and pictures, all in report units
// of 1/96 inch measured from the top left corner of the paper. Painting it on a screen, a
// printer or a PDF gives the same page.
namespace qw::report {

struct ReportFont {
    QString family;
    double pixelSize = 12; // in report units, so that text has one size everywhere
    bool bold = false;
    bool italic = false;
    bool operator==(const ReportFont &) const = default;
};

enum class Align { Left, Center, Right };

struct ReportItem {
    enum class Kind { Text, Line, Frame, Picture };
    Kind kind = Kind::Text;
    // Text, frames and pictures: the box. Lines: from the top left to the bottom right corner.
    QRectF rect;
    QString text;
    int font = 0; // index into ReportDocument::fonts
    Align align = Align::Left;
    double pen = 1; // line and frame width
    QString color = QStringLiteral("#000000");
    QString fill;       // frames: empty for none
    QByteArray picture; // an encoded image (PNG)
    QString name;       // the template object it came from, for tests and diagnostics
    // Text only: a title the layout wrapped. Each line of its text prints on a line of its own,
    // the box shared evenly between them; any other text prints on one line.
    bool wrapped = false;
};

struct ReportPage {
    QList<ReportItem> items;
};

struct ReportDocument {
    QString title;
    QSizeF pageSize; // of the paper, already turned for landscape
    bool landscape = false;
    QList<ReportFont> fonts;
    QList<ReportPage> pages;

    // The index of a font, added when new.
    int fontIndex(const ReportFont &font);
};

} // namespace qw::report
