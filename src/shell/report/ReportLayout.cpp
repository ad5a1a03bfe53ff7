#include "shell/report/ReportLayout.h"

#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/DisplayFormat.h"
#include "shell/report/ColumnFitting.h"
#include "shell/report/ReportExpression.h"
#include "shell/report/TextWidth.h"

#include <QSet>
#include <algorithm>
#include <functional>

namespace qw::report {
namespace {

// Room between summary rows, and what the summary band adds below its last row.
constexpr double kSummaryRowStep = 18;
constexpr double kSummaryPadding = 3;

// Objects whose place and text the engine sets; every other named object of a band stands as
// the template has it.
const QSet<QString> &engineObjects()
{
    static const QSet<QString> names = {
        QStringLiteral("frttitle"), QStringLiteral("frtsubtitle"), QStringLiteral("frtfarmowner"),
        QStringLiteral("frtfarmlocation"), QStringLiteral("fre"), QStringLiteral("fret"),
        QStringLiteral("mcount"), QStringLiteral("mcountlabel"), QStringLiteral("ssummary"),
        QStringLiteral("img"),
    };
    return names;
}

bool isPattern(const TemplateObject &o) { return o.name.endsWith(QLatin1Char('#')); }

[[noreturn]] void missing(const ReportTemplate &t, const QString &object)
{
    throw InvalidInput(QStringLiteral("The report template %1 has no object %2.").arg(t.name, object));
}

const TemplateObject &need(const ReportTemplate &t, const TemplateBand &band, const QString &name)
{
    const TemplateObject *o = band.object(name);
    if (!o)
        missing(t, name);
    return *o;
}

// A band's items relative to its own top left corner.
struct BandItems {
    double height = 0;
    QList<ReportItem> items;
};

class Builder {
public:
    Builder(const ReportTemplate &t, ReportDocument &doc) : t_(t), doc_(doc) {}

    ReportItem item(const TemplateObject &o, double bandWidth) const
    {
        ReportItem it;
        it.kind = o.kind;
        it.name = o.name;
        const double width = o.width < 0 ? bandWidth - o.left : o.width;
        it.rect = QRectF(o.left, o.top, width, o.height);
        it.font = doc_.fontIndex(t_.font(o.font));
        it.align = o.align;
        it.text = o.text;
        it.pen = o.pen;
        it.color = o.color;
        it.fill = o.fill;
        return it;
    }

    // The objects the template places on its own.
    BandItems fixed(const TemplateBand &band, double bandWidth) const
    {
        BandItems b;
        b.height = band.height;
        for (const TemplateObject &o : band.objects) {
            if (o.visible && !isPattern(o) && !engineObjects().contains(o.name.toLower()))
                b.items.append(item(o, bandWidth));
        }
        return b;
    }

    // A text object the engine sets: its text, and its left edge and width when given.
    ReportItem text(const TemplateObject &o, const QString &text, double left, double width,
                    Align align) const
    {
        ReportItem it = item(o, width);
        it.rect.moveLeft(left);
        it.rect.setWidth(width);
        it.text = text;
        it.align = align;
        it.name = o.name;
        return it;
    }

private:
    const ReportTemplate &t_;
    ReportDocument &doc_;
};

// Lays bands down the newspaper columns of page after page.
class Composer {
public:
    Composer(const ReportTemplate &t, ReportDocument &doc, int columns, const BandItems &pageHeader,
             const BandItems &columnHeader)
        : t_(t), doc_(doc), columns_(columns), pageHeader_(pageHeader), columnHeader_(columnHeader)
    {
        const QMarginsF &m = t.margins;
        printableWidth_ = doc.pageSize.width() - m.left() - m.right();
        columnWidth_ = printableWidth_ / columns;
        bodyTop_ = m.top() + pageHeader.height;
        bodyBottom_ = doc.pageSize.height() - m.bottom()
            - (t.pageFooter.present ? t.pageFooter.height : 0);
        newPage();
    }

    double columnWidth() const { return columnWidth_; }
    double printableWidth() const { return printableWidth_; }

    // Places a band in the current column, moving on first when it (with keepWith more below
    // it) does not fit and the column holds more than its titles.
    void flow(const BandItems &band, double keepWith = 0)
    {
        if (y_ + band.height + keepWith > bodyBottom_ && !columnEmpty_)
            nextColumn();
        put(band, t_.margins.left() + column_ * columnWidth_, y_);
        y_ += band.height;
        columnEmpty_ = false;
    }

    void finish(const std::function<BandItems(int page, int pages)> &footer)
    {
        const int pages = int(doc_.pages.size());
        if (!t_.pageFooter.present)
            return;
        const double top = doc_.pageSize.height() - t_.margins.bottom() - t_.pageFooter.height;
        for (int p = 0; p < pages; ++p) {
            page_ = p;
            put(footer(p + 1, pages), t_.margins.left(), top);
        }
    }

private:
    const ReportTemplate &t_;
    ReportDocument &doc_;
    const int columns_;
    const BandItems &pageHeader_;
    const BandItems &columnHeader_;
    double printableWidth_ = 0, columnWidth_ = 0, bodyTop_ = 0, bodyBottom_ = 0;
    int page_ = -1;
    int column_ = 0;
    double y_ = 0;
    bool columnEmpty_ = true;

    void put(const BandItems &band, double x, double y)
    {
        QList<ReportItem> &items = doc_.pages[page_].items;
        for (ReportItem it : band.items) {
            it.rect.translate(x, y);
            items.append(std::move(it));
        }
    }

    void newPage()
    {
        doc_.pages.append(ReportPage{});
        page_ = int(doc_.pages.size() - 1);
        column_ = 0;
        put(pageHeader_, t_.margins.left(), t_.margins.top());
        startColumn();
    }

    void nextColumn()
    {
        if (++column_ >= columns_)
            newPage();
        else
            startColumn();
    }

    void startColumn()
    {
        y_ = bodyTop_;
        put(columnHeader_, t_.margins.left() + column_ * columnWidth_, y_);
        y_ += columnHeader_.height;
        columnEmpty_ = true;
    }
};

QString replaceMacros(QString text, int page, int pages, const QDate &printed)
{
    text.replace(QLatin1String("[Page#]"), QString::number(page));
    text.replace(QLatin1String("[TotalPages#]"), QString::number(pages));
    text.replace(QLatin1String("[Date]"), printed.toString(LocalDateFormat));
    return text;
}

std::function<BandItems(int, int)> footerMaker(const Builder &build, const ReportTemplate &t,
                                               double width, const QDate &printed)
{
    return [&build, &t, width, printed](int page, int pages) {
        BandItems band = build.fixed(t.pageFooter, width);
        for (ReportItem &it : band.items)
            it.text = replaceMacros(it.text, page, pages, printed);
        return band;
    };
}

// The page header with the four title lines where the system puts them.
BandItems pageHeader(const Builder &build, const ReportTemplate &t, double width,
                     const ReportHeading &h, double subTitleWidth)
{
    BandItems band = build.fixed(t.pageHeader, width);
    const TemplateBand &b = t.pageHeader;
    band.items.append(build.text(need(t, b, QStringLiteral("frtTitle")), h.title, 162, 440, Align::Center));
    band.items.append(build.text(need(t, b, QStringLiteral("frtSubTitle")), h.subTitle, 162,
                                 subTitleWidth, Align::Center));
    band.items.append(build.text(need(t, b, QStringLiteral("frtFarmOwner")), h.farmOwner, 149, 415,
                                 Align::Center));
    band.items.append(build.text(need(t, b, QStringLiteral("frtFarmLocation")), h.farmLocation, 149,
                                 415, Align::Center));
    for (ReportItem &it : band.items)
        it.text = replaceMacros(it.text, 1, 1, h.printed);
    return band;
}

// One printed column of the detail row or the group header.
struct Cell {
    QString title;
    int field = -1;
    FieldKind kind = FieldKind::Text;
    double left = 0;
    double width = 0;
    int justify = 0;
    QString mask;
    QString expression;
    QString totalExpression;
    QString average; // the texts its summary rows print
    QString total;
};

// The fonts a column's texts print in, at the template's sizes.
struct ColumnFonts {
    ReportFont title, value, average, total;
};

// The widest of a column's values and summary texts, each in the font it prints in.
double widestValue(const Cell &c, const QStringList &values, const ColumnFonts &fonts)
{
    double widest = 0;
    QSet<QString> seen;
    for (const QString &value : values)
        if (!seen.contains(value)) {
            seen.insert(value);
            widest = std::max(widest, textWidth(fonts.value, value));
        }
    widest = std::max(widest, textWidth(fonts.average, c.average));
    return std::max(widest, textWidth(fonts.total, c.total));
}

// Places the columns in a newspaper column of that width (ColumnFitting.h): their left edges,
// widths and titles, wrapped where they must be.
ColumnFit placeColumns(QList<Cell> &cells, const QList<QStringList> &values, const ColumnFonts &fonts,
                       double room)
{
    QList<ColumnText> texts;
    for (int i = 0; i < cells.size(); ++i)
        texts.append({cells[i].width, cells[i].title, widestValue(cells[i], values[i], fonts)});
    const ColumnFit fit = fitColumns(texts, fonts.title, room);
    for (int i = 0; i < cells.size(); ++i) {
        cells[i].left = fit.lefts[i];
        cells[i].width = fit.widths[i];
        cells[i].title = fit.titles[i];
    }
    return fit;
}

// Prints an item in its font at a share of its size.
void scaleFont(ReportItem &it, ReportDocument &doc, double scale)
{
    if (scale != 1.0) {
        const ReportFont font = doc.fonts.at(it.font);
        it.font = doc.fontIndex(scaledFont(font, scale));
    }
}

// Room for titles of more than one line: the title object grows by a line for each further
// line, and what the band holds below it moves down with the band's bottom.
double extraTitleHeight(const ColumnFit &fit, const ReportFont &titleFont)
{
    return (fit.titleLines - 1) * lineHeight(scaledFont(titleFont, fit.titleScale));
}

void moveDownBelow(QList<ReportItem> &items, double below, double extra)
{
    for (ReportItem &it : items)
        if (it.rect.top() >= below - 1e-9)
            it.rect.translate(0, extra);
}

Align alignOf(int justify, Align fallback)
{
    switch (justify) {
    case 1:
        return Align::Left;
    case 2:
        return Align::Center;
    case 3:
        return Align::Right;
    default:
        return fallback;
    }
}

QString numberFormatOf(const QString &mask)
{
    return isNumericMask(mask) ? MaskToFormat(mask) : QString();
}

} // namespace

const std::array<PrintLayout, 8> &printLayouts()
{
    static const std::array<PrintLayout, 8> layouts = {{
        {"Portrait", false, 1, 721},
        {"Landscape", true, 1, 1047},
        {"2 Column Portrait", false, 2, 360},
        {"2 Column Landscape", true, 2, 523},
        {"3 Column Portrait", false, 3, 240},
        {"3 Column Landscape", true, 3, 349},
        {"4 Column Portrait", false, 4, 180},
        {"4 Column Landscape", true, 4, 261},
    }};
    return layouts;
}

std::array<bool, 8> layoutsAllowed(int reportWidth)
{
    std::array<bool, 8> allowed{};
    for (std::size_t i = 0; i < allowed.size(); ++i)
        allowed[i] = printLayouts()[i].widest >= reportWidth;
    return allowed;
}

ReportDocument layOutGridReport(const ReportTemplate &t, const ReportDefinition &definition,
                                const ReportData &data, int layout, const ReportHeading &heading)
{
    if (layout < 0 || layout > 7)
        throw InvalidInput(QStringLiteral("There is no print layout %1.").arg(layout));
    const PrintLayout &pl = printLayouts()[std::size_t(layout)];
    ReportDocument doc;
    doc.title = heading.title;
    doc.landscape = pl.landscape;
    doc.pageSize = pl.landscape ? t.pageSize.transposed() : t.pageSize;
    const Builder build(t, doc);
    const bool grouped = !definition.group.isEmpty();

    // The columns, left to right by position; their places are set once their texts are known.
    QList<Cell> detail, group;
    for (const ReportColumn &c : definition.byPosition()) {
        if (!c.selected)
            continue;
        Cell cell;
        cell.title = c.name;
        cell.field = data.fieldIndex(c.data);
        cell.kind = cell.field >= 0 ? data.kinds[cell.field] : FieldKind::Text;
        cell.width = c.width;
        cell.justify = c.justify;
        cell.mask = c.mask;
        cell.expression = c.expression;
        cell.totalExpression = c.totalExpression;
        (grouped && c.groupBy ? group : detail).append(cell);
    }

    const double printable = doc.pageSize.width() - t.margins.left() - t.margins.right();
    const double columnWidth = printable / pl.columns;
    const BandItems header = pageHeader(build, t, printable, heading, 540);

    // Every cell's text, once: the widths are measured on them and the rows print them.
    const auto texts = [&](const QList<Cell> &cells) {
        QList<QStringList> byColumn(cells.size());
        for (int i = 0; i < cells.size(); ++i) {
            const Cell &c = cells[i];
            QStringList &column = byColumn[i];
            column.reserve(data.rows.size());
            for (const QVariantList &row : data.rows)
                column.append(c.field >= 0 ? cellText(row[c.field], c.kind, c.mask) : QString());
        }
        return byColumn;
    };
    const QList<QStringList> detailTexts = texts(detail);
    const QList<QStringList> groupTexts = texts(group);

    const TemplateBand &s = t.summary;
    for (Cell &c : detail) {
        if (!c.expression.isEmpty())
            c.average = evaluateText(ConvertExpression(c.expression, data.fields), data,
                                     numberFormatOf(c.mask));
        if (!c.totalExpression.isEmpty())
            c.total = evaluateText(ConvertExpression(c.totalExpression, data.fields), data,
                                   numberFormatOf(c.mask));
    }
    const auto fontOf = [&](const TemplateBand &band, const QString &name) {
        const TemplateObject *o = band.object(name);
        return t.font(o ? o->font : QString());
    };
    const ColumnFonts detailFonts{fontOf(t.columnHeader, QStringLiteral("frt#")),
                                  fontOf(t.masterData, QStringLiteral("frd#")),
                                  fontOf(s, QStringLiteral("fre#")), fontOf(s, QStringLiteral("fret#"))};
    const ColumnFonts groupFonts{fontOf(t.groupHeader, QStringLiteral("frgt#")),
                                 fontOf(t.groupHeader, QStringLiteral("frg#")), {}, {}};
    const ColumnFit detailFit = placeColumns(detail, detailTexts, detailFonts, columnWidth);
    const ColumnFit groupFit = placeColumns(group, groupTexts, groupFonts, columnWidth);

    // A text object of a column: its place, its font at the column's print size and the height
    // of its titles' lines.
    const auto cellItem = [&](const TemplateObject &o, const Cell &c, const QString &text,
                              double scale, double extraHeight) {
        ReportItem it = build.text(o, text, c.left, c.width, alignOf(c.justify, o.align));
        scaleFont(it, doc, scale);
        it.rect.setHeight(it.rect.height() + extraHeight);
        return it;
    };

    BandItems titles = build.fixed(t.columnHeader, columnWidth);
    if (!detail.isEmpty()) {
        const TemplateObject &frt = need(t, t.columnHeader, QStringLiteral("frt#"));
        const double extra = extraTitleHeight(detailFit, detailFonts.title);
        moveDownBelow(titles.items, frt.top + frt.height, extra);
        titles.height += extra;
        for (int i = 0; i < detail.size(); ++i) {
            titles.items.append(cellItem(frt, detail[i], detail[i].title, detailFit.titleScale, extra));
            titles.items.last().name = QStringLiteral("frt%1").arg(i);
            titles.items.last().wrapped = detail[i].title.contains(QLatin1Char('\n'));
        }
    }

    Composer composer(t, doc, pl.columns, header, titles);

    // The detail band and the group header, made afresh for each row.
    const BandItems detailFixed = build.fixed(t.masterData, columnWidth);
    const TemplateObject *frd = detail.isEmpty() ? nullptr : &need(t, t.masterData, QStringLiteral("frd#"));
    QList<ReportItem> detailCells;
    for (int i = 0; i < detail.size(); ++i) {
        detailCells.append(cellItem(*frd, detail[i], {}, detailFit.valueScale, 0));
        detailCells.last().name = QStringLiteral("frd%1").arg(i);
    }
    const auto detailBand = [&](int r) {
        BandItems band = detailFixed;
        band.items.reserve(band.items.size() + detail.size());
        for (int i = 0; i < detail.size(); ++i) {
            band.items.append(detailCells[i]);
            band.items.last().text = detailTexts[i][r];
        }
        return band;
    };
    const int groupField = grouped ? data.fieldIndex(definition.group) : -1;
    BandItems groupFixed;
    const TemplateObject *frgt = nullptr;
    const TemplateObject *frg = nullptr;
    double groupExtra = 0;
    if (grouped) {
        if (!t.groupHeader.present)
            missing(t, QStringLiteral("GroupHeader1"));
        groupFixed = build.fixed(t.groupHeader, columnWidth);
        if (!group.isEmpty()) {
            frgt = &need(t, t.groupHeader, QStringLiteral("frgt#"));
            frg = &need(t, t.groupHeader, QStringLiteral("frg#"));
            groupExtra = extraTitleHeight(groupFit, groupFonts.title);
            moveDownBelow(groupFixed.items, frgt->top + frgt->height, groupExtra);
            groupFixed.height += groupExtra;
        }
    }
    const auto groupBand = [&](int r) {
        BandItems band = groupFixed;
        for (int i = 0; i < group.size(); ++i) {
            const Cell &c = group[i];
            band.items.append(cellItem(*frgt, c, c.title, groupFit.titleScale, groupExtra));
            band.items.last().name = QStringLiteral("frgt%1").arg(i);
            band.items.last().wrapped = c.title.contains(QLatin1Char('\n'));
            ReportItem value = cellItem(*frg, c, groupTexts[i][r], groupFit.valueScale, 0);
            if (frg->top >= frgt->top + frgt->height - 1e-9)
                value.rect.translate(0, groupExtra);
            band.items.append(value);
            band.items.last().name = QStringLiteral("frg%1").arg(i);
        }
        return band;
    };

    QVariant previousGroup;
    for (int r = 0; r < data.rows.size(); ++r) {
        const QVariantList &row = data.rows[r];
        BandItems rowBand = detailBand(r);
        if (grouped) {
            const QVariant value = groupField >= 0 ? row[groupField] : QVariant();
            if (r == 0 || value != previousGroup) {
                composer.flow(groupBand(r), rowBand.height);
                previousGroup = value;
            }
        }
        composer.flow(rowBand);
    }

    // The summary rows: "Avg", "Total" and the count line, each only when something is in it.
    BandItems summary = build.fixed(s, columnWidth);
    double top = 0;
    const auto summaryRow = [&](const QString &prefix, const QString &label,
                                QString Cell::*expression, QString Cell::*text) {
        const TemplateObject &labelObject = need(t, s, prefix);
        ReportItem it = build.item(labelObject, columnWidth);
        it.text = label;
        it.rect.moveTop(top);
        summary.items.append(it);
        const TemplateObject &pattern = need(t, s, prefix + QLatin1Char('#'));
        for (int i = 0; i < detail.size(); ++i) {
            const Cell &c = detail[i];
            if ((c.*expression).isEmpty())
                continue;
            ReportItem cell = cellItem(pattern, c, c.*text, detailFit.valueScale, 0);
            cell.rect.moveTop(top);
            cell.name = prefix + QString::number(i);
            summary.items.append(cell);
        }
        top += kSummaryRowStep;
    };
    const auto any = [&](QString Cell::*expression) {
        for (const Cell &c : detail) {
            if (!(c.*expression).isEmpty())
                return true;
        }
        return false;
    };
    if (any(&Cell::expression))
        summaryRow(QStringLiteral("fre"), QStringLiteral("Avg"), &Cell::expression, &Cell::average);
    if (any(&Cell::totalExpression))
        summaryRow(QStringLiteral("fret"), QStringLiteral("Total"), &Cell::totalExpression, &Cell::total);
    if (!definition.count.isEmpty()) {
        ReportItem label = build.item(need(t, s, QStringLiteral("mCountLabel")), columnWidth);
        label.text = definition.count;
        label.rect.moveTop(top);
        ReportItem count = build.item(need(t, s, QStringLiteral("mCount")), columnWidth);
        count.text = evaluateText(QStringLiteral("[COUNT(MasterData1)]"), data);
        count.rect.moveTop(top);
        // A newspaper column narrower than the template's places: the count follows its label's
        // text, and both stay inside the column.
        if (count.rect.right() > columnWidth) {
            const double labelEnd = label.rect.left()
                + textWidth(doc.fonts.at(label.font), label.text) + 2 * kTextPadding;
            count.rect.moveLeft(std::min(count.rect.left(), labelEnd));
            count.rect.setWidth(std::max(0.0, std::min(count.rect.width(), columnWidth - count.rect.left())));
            label.rect.setWidth(std::max(0.0, std::min(label.rect.width(), count.rect.left() - label.rect.left())));
        }
        summary.items << label << count;
        top += kSummaryRowStep;
    }
    if (top > 0) {
        summary.height = top + kSummaryPadding;
        ReportItem frame = build.item(need(t, s, QStringLiteral("sSummary")), columnWidth);
        frame.rect.setHeight(summary.height);
        frame.rect.setWidth(columnWidth);
        summary.items.prepend(frame);
        composer.flow(summary);
    }

    composer.finish(footerMaker(build, t, printable, heading.printed));
    return doc;
}

ReportDocument layOutImageReport(const ReportTemplate &t, const QByteArray &picture,
                                 const QSizeF &pictureSize, const ReportHeading &heading)
{
    ReportDocument doc;
    doc.title = heading.title;
    doc.pageSize = t.pageSize;
    const Builder build(t, doc);
    const double printable = doc.pageSize.width() - t.margins.left() - t.margins.right();
    const BandItems header = pageHeader(build, t, printable, heading, 440);
    const BandItems noTitles;
    Composer composer(t, doc, 1, header, noTitles);

    BandItems body = build.fixed(t.masterData, printable);
    ReportItem img = build.item(need(t, t.masterData, QStringLiteral("img")), printable);
    if (!pictureSize.isEmpty()) {
        const QSizeF fitted = pictureSize.scaled(img.rect.size(), Qt::KeepAspectRatio);
        img.rect = QRectF(img.rect.left() + (img.rect.width() - fitted.width()) / 2, img.rect.top(),
                          fitted.width(), fitted.height());
    }
    img.picture = picture;
    body.items.append(img);
    composer.flow(body);
    composer.finish(footerMaker(build, t, printable, heading.printed));
    return doc;
}

ReportDocument layOutTitleReport(const ReportTemplate &t, const QString &title)
{
    ReportDocument doc;
    doc.title = title;
    doc.pageSize = t.pageSize;
    doc.landscape = t.pageSize.width() > t.pageSize.height();
    const Builder build(t, doc);
    const double printable = doc.pageSize.width() - t.margins.left() - t.margins.right();
    ReportPage page;
    for (const TemplateObject &o : t.reportTitle.objects) {
        if (!o.visible)
            continue;
        ReportItem it = build.item(o, printable);
        it.rect.translate(t.margins.left(), t.margins.top());
        page.items.append(it);
    }
    doc.pages.append(page);
    return doc;
}

} // namespace qw::report
