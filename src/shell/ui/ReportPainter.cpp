/*
 * Draws laid-out reports on whatever device a painter is open on. Canvas does the drawing: it
 * takes the resolution from the device, prepares the fonts and their metrics once, and paints a
 * page's items in their listed order, so later items cover earlier ones. The functions after it
 * provide the device: the page layout is set first, then the painter is opened, then the Canvas is
 * made, with a new sheet between pages. A painter that cannot start raises InOutError.
 */
#include "shell/ui/ReportPainter.h"

#include "core/Errors.h"

#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <vector>

namespace qw::report {
namespace {

constexpr double kUnitsPerInch = 96.0;

// The document's size is that of the sheet as read, while QPageLayout takes a portrait size and
// turns it itself, so a landscape size is transposed first. For example, 1123 by 794 units becomes
// 794 by 1123, and times 72/96 gives 595.5 by 842.25 points, close enough for the fuzzy match to
// A4.
QPageLayout pageLayout(const ReportDocument &doc)
{
    const QSizeF portrait = doc.landscape ? doc.pageSize.transposed() : doc.pageSize;
    const QPageSize size(portrait * (72.0 / kUnitsPerInch), QPageSize::Point, QString(),
                         QPageSize::FuzzyMatch);
    return QPageLayout(size, doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// What a painter needs for one document on one device: the scale and the fonts.
class Canvas {
public:
    // The painter must already be active, since its device supplies the resolution. At 600 dpi the
    // scale is 6.25: a font of 16 units becomes 12 points, which is 100 pixels there, just as 16
    // times 6.25 is.
    Canvas(QPainter &painter, const ReportDocument &doc) : painter_(painter), doc_(doc)
    {
        QPaintDevice *device = painter.device();
        sx_ = device->logicalDpiX() / kUnitsPerInch;
        sy_ = device->logicalDpiY() / kUnitsPerInch;
        for (const ReportFont &f : doc.fonts) {
            QFont font(f.family);
            // Points follow the device's resolution, so the size in report units holds on every
            // device.
            font.setPointSizeF(f.pixelSize * 72.0 / kUnitsPerInch);
            font.setBold(f.bold);
            font.setItalic(f.italic);
            font.setHintingPreference(QFont::PreferNoHinting);
            fonts_.push_back(font);
            // Measured for this device, so text widths can be compared with boxes in device
            // pixels.
            metrics_.emplace_back(font, device);
        }
    }

    void paint(int page)
    {
        for (const ReportItem &it : doc_.pages.at(page).items) {
            switch (it.kind) {
            case ReportItem::Kind::Text: text(it); break;
            case ReportItem::Kind::Line:
                painter_.setPen(QPen(QColor(it.color), it.pen * sx_));
                painter_.drawLine(QPointF(it.rect.left() * sx_, it.rect.top() * sy_),
                                  QPointF(it.rect.right() * sx_, it.rect.bottom() * sy_));
                break;
            case ReportItem::Kind::Frame:
                painter_.setPen(QPen(QColor(it.color), it.pen * sx_));
                painter_.setBrush(it.fill.isEmpty() ? QBrush(Qt::NoBrush)
                                                    : QBrush(QColor(it.fill)));
                painter_.drawRect(map(it.rect));
                // Cleared so that the fill does not carry over to later drawing.
                painter_.setBrush(Qt::NoBrush);
                break;
            case ReportItem::Kind::Picture: {
                const QImage image = QImage::fromData(it.picture);
                // Data that cannot be decoded as an image leaves its place blank.
                if (!image.isNull())
                    painter_.drawImage(map(it.rect), image);
                break;
            }
            }
        }
    }

private:
    QPainter &painter_;
    const ReportDocument &doc_;
    double sx_ = 1, sy_ = 1;
    std::vector<QFont> fonts_;
    std::vector<QFontMetricsF> metrics_;
    // Index of the font last set on the painter, which saves setting it again; -1 makes the next
    // text set its font.
    int currentFont_ = -1;

    QRectF map(const QRectF &r) const
    {
        return QRectF(r.left() * sx_, r.top() * sy_, r.width() * sx_, r.height() * sy_);
    }

    void text(const ReportItem &it)
    {
        if (it.text.isEmpty())
            return;
        if (it.font != currentFont_) {
            painter_.setFont(fonts_.at(std::size_t(it.font)));
            currentFont_ = it.font;
        }
        painter_.setPen(QColor(it.color));
        const Qt::Alignment align = Qt::AlignVCenter
                                    | (it.align == Align::Right    ? Qt::AlignRight
                                       : it.align == Align::Center ? Qt::AlignHCenter
                                                                   : Qt::AlignLeft);
        const QRectF box = map(it.rect);
        if (!it.wrapped) {
            QString shown = it.text;
            if (shown.contains(QLatin1Char('\n')) || shown.contains(QLatin1Char('\r')))
                shown = shown.simplified(); // a cell is one line high
            line(box, shown, align, it.font);
            return;
        }
        // Lines break only at the newlines in the text, and each gets an equal share of the box:
        // three lines in 60 pixels get 20 each. Empty text has returned above, and split gives at
        // least one entry, so the division is never by zero.
        const QStringList lines = it.text.split(QLatin1Char('\n'));
        const double height = box.height() / lines.size();
        for (int i = 0; i < lines.size(); ++i)
            line(QRectF(box.left(), box.top() + i * height, box.width(), height), lines[i], align,
                 it.font);
    }

    void line(const QRectF &box, const QString &shown, Qt::Alignment align, int font)
    {
        // Text wider than its cell is cut at the cell's edge, as a printed grid does.
        const bool tooWide = metrics_.at(std::size_t(font)).horizontalAdvance(shown) > box.width();
        if (tooWide) {
            // Save and restore confine the clipping to this one text.
            painter_.save();
            painter_.setClipRect(box);
            // Its start stays in view whatever the alignment.
            painter_.drawText(box, int(Qt::AlignVCenter | Qt::AlignLeft) | Qt::TextSingleLine,
                              shown);
            painter_.restore();
            currentFont_ = -1;
        } else {
            painter_.drawText(box, int(align) | Qt::TextSingleLine, shown);
        }
    }
};

} // namespace

void setUpPage(const ReportDocument &doc, QPagedPaintDevice &device)
{
    device.setPageLayout(pageLayout(doc));
}

void paintPage(QPainter &painter, const ReportDocument &doc, int page)
{
    Canvas(painter, doc).paint(page);
}

void printDocument(const ReportDocument &doc, QPrinter &printer)
{
    // Puts the origin at the paper's corner instead of the corner of the printable area.
    printer.setFullPage(true);
    printer.setDocName(doc.title);
    setUpPage(doc, printer);
    paintPages(doc, printer);
}

void paintPages(const ReportDocument &doc, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw InOutError(QStringLiteral("The printer could not be started."));
    Canvas canvas(painter, doc);
    for (int p = 0; p < doc.pages.size(); ++p) {
        if (p > 0)
            printer.newPage();
        canvas.paint(p);
    }
    painter.end();
}

void writePdf(const ReportDocument &doc, const QString &path)
{
    {
        // Opening the file first yields an error text to report. It also creates the file or
        // empties an existing one, and the block closes it before the writer uses the same path.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw InOutError(QStringLiteral("Cannot write %1: %2").arg(path, probe.errorString()));
    }
    QPdfWriter writer(path);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Quillowen"));
    // Must come before the painter starts, because Canvas takes its scale from the resolution.
    writer.setResolution(600);
    setUpPage(doc, writer);
    QPainter painter;
    if (!painter.begin(&writer))
        throw InOutError(QStringLiteral("Cannot write %1.").arg(path));
    Canvas canvas(painter, doc);
    for (int p = 0; p < doc.pages.size(); ++p) {
        if (p > 0)
            writer.newPage();
        canvas.paint(p);
    }
    if (!painter.end())
        throw InOutError(QStringLiteral("Cannot write %1.").arg(path));
}

} // namespace qw::report
