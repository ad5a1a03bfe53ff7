/*
 * Turns a report template plus rows, a picture or a title into a document of pages holding
 * positioned items. Template bands are first built relative to their own corner, then a composer
 * shifts them onto the page, opening columns and pages as room runs out. For a grid the order
 * matters: columns are read, their texts made and measured, widths and titles fitted, and only
 * then are bands built and flowed. Fonts are registered in the shared document along the way and
 * items refer to them by index. Footers come last, once the number of pages is known.
 */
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
    // Kept in lower case because Builder::fixed() lowers an object's name before looking it up
    // here; an entry with a capital letter would never match.
    static const QSet<QString> names = {
        QStringLiteral("frttitle"),     QStringLiteral("frtsubtitle"),
        QStringLiteral("frtfarmowner"), QStringLiteral("frtfarmlocation"),
        QStringLiteral("fre"),          QStringLiteral("fret"),
        QStringLiteral("mcount"),       QStringLiteral("mcountlabel"),
        QStringLiteral("ssummary"),     QStringLiteral("img"),
    };
    return names;
}

// A name ending in "#" marks a pattern that is copied once per column, so "frd#" yields frd0, frd1
// and so on. The pattern itself is not printed by Builder::fixed().
bool isPattern(const TemplateObject &o)
{
    return o.name.endsWith(QLatin1Char('#'));
}

[[noreturn]] void missing(const ReportTemplate &t, const QString &object)
{
    throw InvalidInput(
        QStringLiteral("The report template %1 has no object %2.").arg(t.name, object));
}

// Turns an absent object into an InvalidInput that names the template and the object, so callers
// can use the result without a null check.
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

// Makes report items out of template objects, still in band coordinates. Its methods are const yet
// add fonts to the document, which is possible because doc_ is a reference.
class Builder {
public:
    Builder(const ReportTemplate &t, ReportDocument &doc) : t_(t), doc_(doc) {}

    ReportItem item(const TemplateObject &o, double bandWidth) const
    {
        ReportItem it;
        it.kind = o.kind;
        it.name = o.name;
        // A negative template width means "up to the band's right edge": left 10 in a band 360
        // wide gives 350.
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
            // Hidden objects, column patterns and the objects the engine fills are left out;
            // callers append the last two themselves with their own text and place.
            if (o.visible && !isPattern(o) && !engineObjects().contains(o.name.toLower()))
                b.items.append(item(o, bandWidth));
        }
        return b;
    }

    // A text object the engine sets: its text, and its left edge and width when given.
    ReportItem text(const TemplateObject &o, const QString &text, double left, double width,
                    Align align) const
    {
        // Top, height, font and colours stay as the template has them; only the horizontal place,
        // text and alignment are replaced.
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
    // Keeps references to the template, the document and both header bands, so all of them must
    // outlive the composer; passing a temporary band would leave a dangling reference. columns
    // must be at least 1, as the printable width is divided by it.
    Composer(const ReportTemplate &t, ReportDocument &doc, int columns, const BandItems &pageHeader,
             const BandItems &columnHeader)
        : t_(t),
          doc_(doc),
          columns_(columns),
          pageHeader_(pageHeader),
          columnHeader_(columnHeader)
    {
        const QMarginsF &m = t.margins;
        printableWidth_ = doc.pageSize.width() - m.left() - m.right();
        columnWidth_ = printableWidth_ / columns;
        bodyTop_ = m.top() + pageHeader.height;
        // Room for the footer is reserved from the start, though finish() fills it in only at the
        // end.
        bodyBottom_ =
            doc.pageSize.height() - m.bottom() - (t.pageFooter.present ? t.pageFooter.height : 0);
        // Has to stay last: opening a page places the headers and uses the widths and the body top
        // worked out above.
        newPage();
    }

    double columnWidth() const { return columnWidth_; }
    double printableWidth() const { return printableWidth_; }

    // Places a band in the current column, moving on first when it (with keepWith more below
    // it) does not fit and the column holds more than its titles.
    void flow(const BandItems &band, double keepWith = 0)
    {
        // With the body ending at 1000, y_ at 970 and a band of 18 that must keep 18 more with it,
        // 1006 is too far and the band moves on. The columnEmpty_ test places a band too tall for
        // any column whole, instead of leaving a column with nothing but titles behind.
        if (y_ + band.height + keepWith > bodyBottom_ && !columnEmpty_)
            nextColumn();
        put(band, t_.margins.left() + column_ * columnWidth_, y_);
        y_ += band.height;
        columnEmpty_ = false;
    }

    // Call it once, after the last flow(): the page total is final only then, and a second call
    // would add the footers again.
    void finish(const std::function<BandItems(int page, int pages)> &footer)
    {
        const int pages = int(doc_.pages.size());
        if (!t_.pageFooter.present)
            return;
        const double top = doc_.pageSize.height() - t_.margins.bottom() - t_.pageFooter.height;
        for (int p = 0; p < pages; ++p) {
            // put() writes to the page that page_ points at, so it is aimed at each page in turn.
            // It ends on the last page.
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
    // True while the column holds at most its titles; flow() reads it to decide whether moving on
    // would gain any room.
    bool columnEmpty_ = true;

    // Copies each item before shifting it from band to page coordinates, so the same band can be
    // placed on many pages without its own positions drifting.
    void put(const BandItems &band, double x, double y)
    {
        QList<ReportItem> &items = doc_.pages[page_].items;
        for (ReportItem it : band.items) {
            it.rect.translate(x, y);
            items.append(std::move(it));
        }
    }

    // The column index is reset before startColumn(), which derives the left edge of the titles
    // from it.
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
        // With two columns, column 0 is followed by column 1; the next step reaches 2 and opens a
        // new page at column 0.
        if (++column_ >= columns_)
            newPage();
        else
            startColumn();
    }

    // Repeats the column titles at the top of every column. They do not count as content, so
    // columnEmpty_ is set after they are placed.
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
    // Holds build and t by reference, so both must live until Composer::finish() has run; width
    // and date are copied. The band is built anew for each call because its texts differ from page
    // to page.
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
    // The four title lines are not in this band yet, since fixed() skips engine objects. They are
    // added below with set left edges and widths, while top and height come from the template.
    BandItems band = build.fixed(t.pageHeader, width);
    const TemplateBand &b = t.pageHeader;
    band.items.append(
        build.text(need(t, b, QStringLiteral("frtTitle")), h.title, 162, 440, Align::Center));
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
    // Index into each data row, or -1 when the data has no such field; the column then prints
    // empty cells.
    int field = -1;
    FieldKind kind = FieldKind::Text;
    // Measured from the left edge of the newspaper column, not of the page.
    double left = 0;
    // Holds the definition's width until placeColumns() replaces it with the fitted one.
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
    // Each distinct text is measured once, which saves work in columns that repeat few values over
    // many rows. Summary texts count too, so a total longer than any single value still has its
    // say in the width.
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
ColumnFit placeColumns(QList<Cell> &cells, const QList<QStringList> &values,
                       const ColumnFonts &fonts, double room)
{
    // values must run parallel to cells, one list of texts per column. The cells' widths go in as
    // the wanted widths and come out as the fitted ones, so a second call would start from widths
    // already fitted.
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
        // Copied rather than referenced, because fontIndex() may add to doc.fonts, and a reference
        // into a growing list can become invalid.
        const ReportFont font = doc.fonts.at(it.font);
        it.font = doc.fontIndex(scaledFont(font, scale));
    }
}

// Room for titles of more than one line: the title object grows by a line for each further
// line, and what the band holds below it moves down with the band's bottom.
double extraTitleHeight(const ColumnFit &fit, const ReportFont &titleFont)
{
    // Three title lines of height 12 give 24 extra; a single line gives 0.
    return (fit.titleLines - 1) * lineHeight(scaledFont(titleFont, fit.titleScale));
}

// The tiny tolerance keeps an item that starts exactly at the title's bottom among those that
// move, despite rounding. With below at 20 and extra 12, an item at 20 goes to 32 and one at 19
// stays.
void moveDownBelow(QList<ReportItem> &items, double below, double extra)
{
    for (ReportItem &it : items)
        if (it.rect.top() >= below - 1e-9)
            it.rect.translate(0, extra);
}

// Any value other than 1 to 3, including the 0 a Cell starts with, keeps the template's alignment.
Align alignOf(int justify, Align fallback)
{
    switch (justify) {
    case 1: return Align::Left;
    case 2: return Align::Center;
    case 3: return Align::Right;
    default: return fallback;
    }
}

QString numberFormatOf(const QString &mask)
{
    // An empty result means no number format, and evaluateText() is then called without one.
    return isNumericMask(mask) ? MaskToFormat(mask) : QString();
}

// A list laid out through a definition: its columns placed once their texts are known, a detail
// row per data row with a group header wherever the grouping value changes, then the summary.
class GridReport {
public:
    // Reads doc.pageSize at once to work out the widths, so the caller must set the page size and
    // orientation first. Template, definition, data and document are held by reference.
    GridReport(const ReportTemplate &t, const ReportDefinition &definition, const ReportData &data,
               int columns, ReportDocument &doc)
        : t_(t),
          definition_(definition),
          data_(data),
          doc_(doc),
          build_(t, doc),
          grouped_(!definition.group.isEmpty()),
          columns_(columns),
          printable_(doc.pageSize.width() - t.margins.left() - t.margins.right()),
          columnWidth_(printable_ / columns)
    {
    }

    // readColumns() must come before measureColumns(), whose fitted places and scales the titles
    // and the detail and group bands then use. header and titles are named locals declared before
    // the composer because it refers to them until finish().
    void layOut(const ReportHeading &heading)
    {
        readColumns();
        const BandItems header = pageHeader(build_, t_, printable_, heading, 540);
        measureColumns();
        const BandItems titles = columnTitles();
        Composer composer(t_, doc_, columns_, header, titles);
        prepareDetailBand();
        prepareGroupBand();
        flowRows(composer);
        flowSummary(composer);
        composer.finish(footerMaker(build_, t_, printable_, heading.printed));
    }

private:
    const ReportTemplate &t_;
    const ReportDefinition &definition_;
    const ReportData &data_;
    ReportDocument &doc_;
    const Builder build_;
    const bool grouped_;
    const int columns_;
    // Has to be declared before columnWidth_: members are initialized in the order of declaration,
    // and columnWidth_ is computed from this one.
    const double printable_;
    const double columnWidth_;

    // A column's index in these lists is also its index in the matching texts and fitted places,
    // so the lists must not be reordered once measured.
    QList<Cell> detail_, group_;
    // Every cell's text, once: the widths are measured on them and the rows print them.
    QList<QStringList> detailTexts_, groupTexts_;
    ColumnFonts detailFonts_, groupFonts_;
    ColumnFit detailFit_, groupFit_;
    // The detail band and the group header, made afresh for each row from these.
    BandItems detailFixed_;
    // One finished item per detail column with empty text; detailBand() copies them and fills in
    // the text, so place and font are worked out once and not for each row.
    QList<ReportItem> detailCells_;
    BandItems groupFixed_;
    // Both pointers stay null unless the report is grouped and has group columns. groupBand() uses
    // them only inside its loop over those columns.
    const TemplateObject *frgt_ = nullptr;
    const TemplateObject *frg_ = nullptr;
    double groupExtra_ = 0;

    // The columns, left to right by position; their places are set once their texts are known.
    void readColumns()
    {
        // Columns not selected are dropped. The rest go to the group header only when the
        // definition names a grouping field and the column is marked for it; without a grouping
        // field a marked column prints in the detail row.
        for (const ReportColumn &c : definition_.byPosition()) {
            if (!c.selected)
                continue;
            Cell cell;
            cell.title = c.name;
            cell.field = data_.fieldIndex(c.data);
            cell.kind = cell.field >= 0 ? data_.kinds[cell.field] : FieldKind::Text;
            cell.width = c.width;
            cell.justify = c.justify;
            cell.mask = c.mask;
            cell.expression = c.expression;
            cell.totalExpression = c.totalExpression;
            (grouped_ && c.groupBy ? group_ : detail_).append(cell);
        }
    }

    QList<QStringList> textsOf(const QList<Cell> &cells) const
    {
        // Indexed by column, then by row in the order of the data. A column without a field still
        // gets an empty text per row, so a lookup by row number stays in range.
        QList<QStringList> byColumn(cells.size());
        for (int i = 0; i < cells.size(); ++i) {
            const Cell &c = cells[i];
            QStringList &column = byColumn[i];
            column.reserve(data_.rows.size());
            for (const QVariantList &row : data_.rows)
                column.append(c.field >= 0 ? cellText(row[c.field], c.kind, c.mask) : QString());
        }
        return byColumn;
    }

    ReportFont fontOf(const TemplateBand &band, const QString &name) const
    {
        // Unlike need(), this accepts a missing object and asks for the font of an empty name, so
        // measuring works on a template without a group header. Objects that are really needed are
        // demanded when their band is built.
        const TemplateObject *o = band.object(name);
        return t_.font(o ? o->font : QString());
    }

    // The texts of the cells and of the summary rows, and the columns placed to hold them.
    void measureColumns()
    {
        detailTexts_ = textsOf(detail_);
        groupTexts_ = textsOf(group_);
        // Summary texts are made before the columns are placed because they take part in the
        // widths. Only detail columns get them; the summary rows never print a group column.
        for (Cell &c : detail_) {
            if (!c.expression.isEmpty())
                c.average = evaluateText(ConvertExpression(c.expression, data_.fields), data_,
                                         numberFormatOf(c.mask));
            if (!c.totalExpression.isEmpty())
                c.total = evaluateText(ConvertExpression(c.totalExpression, data_.fields), data_,
                                       numberFormatOf(c.mask));
        }
        const TemplateBand &s = t_.summary;
        detailFonts_ = {fontOf(t_.columnHeader, QStringLiteral("frt#")),
                        fontOf(t_.masterData, QStringLiteral("frd#")),
                        fontOf(s, QStringLiteral("fre#")), fontOf(s, QStringLiteral("fret#"))};
        // Group columns have no summary texts, so the average and total fonts are left at their
        // defaults.
        groupFonts_ = {fontOf(t_.groupHeader, QStringLiteral("frgt#")),
                       fontOf(t_.groupHeader, QStringLiteral("frg#")),
                       {},
                       {}};
        detailFit_ = placeColumns(detail_, detailTexts_, detailFonts_, columnWidth_);
        groupFit_ = placeColumns(group_, groupTexts_, groupFonts_, columnWidth_);
    }

    // A text object of a column: its place, its font at the column's print size and the height
    // of its titles' lines.
    ReportItem cellItem(const TemplateObject &o, const Cell &c, const QString &text, double scale,
                        double extraHeight) const
    {
        // Widens the box downwards by extraHeight, which is nonzero only for titles; value and
        // summary cells pass 0.
        ReportItem it = build_.text(o, text, c.left, c.width, alignOf(c.justify, o.align));
        scaleFont(it, doc_, scale);
        it.rect.setHeight(it.rect.height() + extraHeight);
        return it;
    }

    BandItems columnTitles() const
    {
        BandItems titles = build_.fixed(t_.columnHeader, columnWidth_);
        // Without detail columns the pattern "frt#" is not asked for, so a template lacking it
        // raises no error here.
        if (detail_.isEmpty())
            return titles;
        const TemplateObject &frt = need(t_, t_.columnHeader, QStringLiteral("frt#"));
        const double extra = extraTitleHeight(detailFit_, detailFonts_.title);
        // Done before the titles are appended, so only the template's own objects, such as a line
        // under the titles, move down. The band grows by the same amount, which makes the composer
        // start the rows lower.
        moveDownBelow(titles.items, frt.top + frt.height, extra);
        titles.height += extra;
        for (int i = 0; i < detail_.size(); ++i) {
            titles.items.append(
                cellItem(frt, detail_[i], detail_[i].title, detailFit_.titleScale, extra));
            titles.items.last().name = QStringLiteral("frt%1").arg(i);
            // Only a title that the fitting broke with a line feed, or that already held one, is
            // marked as wrapped.
            titles.items.last().wrapped = detail_[i].title.contains(QLatin1Char('\n'));
        }
        return titles;
    }

    void prepareDetailBand()
    {
        detailFixed_ = build_.fixed(t_.masterData, columnWidth_);
        // The pattern is demanded only when there are columns to print; the loop below does not
        // run otherwise, so the null pointer is never followed.
        const TemplateObject *frd =
            detail_.isEmpty() ? nullptr : &need(t_, t_.masterData, QStringLiteral("frd#"));
        for (int i = 0; i < detail_.size(); ++i) {
            detailCells_.append(cellItem(*frd, detail_[i], {}, detailFit_.valueScale, 0));
            detailCells_.last().name = QStringLiteral("frd%1").arg(i);
        }
    }

    // Row r supplies the text only. The band's height is the template's and does not depend on the
    // data.
    BandItems detailBand(int r) const
    {
        BandItems band = detailFixed_;
        band.items.reserve(band.items.size() + detail_.size());
        for (int i = 0; i < detail_.size(); ++i) {
            band.items.append(detailCells_[i]);
            band.items.last().text = detailTexts_[i][r];
        }
        return band;
    }

    void prepareGroupBand()
    {
        if (!grouped_)
            return;
        // A grouped report needs this band even when none of its columns is marked for the group,
        // since flowRows() places it at each change of group.
        if (!t_.groupHeader.present)
            missing(t_, QStringLiteral("GroupHeader1"));
        groupFixed_ = build_.fixed(t_.groupHeader, columnWidth_);
        if (group_.isEmpty())
            return;
        frgt_ = &need(t_, t_.groupHeader, QStringLiteral("frgt#"));
        frg_ = &need(t_, t_.groupHeader, QStringLiteral("frg#"));
        groupExtra_ = extraTitleHeight(groupFit_, groupFonts_.title);
        moveDownBelow(groupFixed_.items, frgt_->top + frgt_->height, groupExtra_);
        groupFixed_.height += groupExtra_;
    }

    // The values come from row r, the first row of the new group; later rows of the group do not
    // affect the header.
    BandItems groupBand(int r) const
    {
        BandItems band = groupFixed_;
        for (int i = 0; i < group_.size(); ++i) {
            const Cell &c = group_[i];
            band.items.append(cellItem(*frgt_, c, c.title, groupFit_.titleScale, groupExtra_));
            band.items.last().name = QStringLiteral("frgt%1").arg(i);
            band.items.last().wrapped = c.title.contains(QLatin1Char('\n'));
            ReportItem value = cellItem(*frg_, c, groupTexts_[i][r], groupFit_.valueScale, 0);
            // A value that stands below its title moves down with the title's extra lines, while
            // one beside it stays. With a title from 0 to 16 and 12 extra, a value at 16 lands at
            // 28.
            if (frg_->top >= frgt_->top + frgt_->height - 1e-9)
                value.rect.translate(0, groupExtra_);
            band.items.append(value);
            band.items.last().name = QStringLiteral("frg%1").arg(i);
        }
        return band;
    }

    void flowRows(Composer &composer) const
    {
        // If the data lacks the grouping field, every row compares equal and a single header
        // appears above the first row.
        const int groupField = grouped_ ? data_.fieldIndex(definition_.group) : -1;
        QVariant previousGroup;
        for (int r = 0; r < data_.rows.size(); ++r) {
            const QVariantList &row = data_.rows[r];
            BandItems rowBand = detailBand(r);
            if (grouped_) {
                const QVariant value = groupField >= 0 ? row[groupField] : QVariant();
                // The test for row 0 gives the first group its header even when its value equals
                // the empty QVariant in previousGroup. Rows are taken as they come, not sorted:
                // values A, A, B, A give three headers.
                if (r == 0 || value != previousGroup) {
                    // Asking for the row's height as well keeps a group header from standing alone
                    // at the foot of a column.
                    composer.flow(groupBand(r), rowBand.height);
                    previousGroup = value;
                }
            }
            composer.flow(rowBand);
        }
    }

    // Takes a pointer to a member so that one loop serves both the average and the total
    // expressions.
    bool anySummary(QString Cell::*expression) const
    {
        for (const Cell &c : detail_) {
            if (!(c.*expression).isEmpty())
                return true;
        }
        return false;
    }

    // One summary row at top: its label, and the text of each column that has the expression.
    void summaryRow(BandItems &summary, double top, const QString &prefix, const QString &label,
                    QString Cell::*expression, QString Cell::*text) const
    {
        // For prefix "fre" the label is object "fre", the pattern "fre#" and the cells fre0, fre1
        // and so on. The index is that of the detail column, so fre2 belongs under frd2 and a
        // column without an expression leaves a gap.
        const TemplateBand &s = t_.summary;
        ReportItem it = build_.item(need(t_, s, prefix), columnWidth_);
        it.text = label;
        // Overrides the template's top, so that the rows stack without holes when one of them is
        // left out.
        it.rect.moveTop(top);
        summary.items.append(it);
        const TemplateObject &pattern = need(t_, s, prefix + QLatin1Char('#'));
        for (int i = 0; i < detail_.size(); ++i) {
            const Cell &c = detail_[i];
            if ((c.*expression).isEmpty())
                continue;
            ReportItem cell = cellItem(pattern, c, c.*text, detailFit_.valueScale, 0);
            cell.rect.moveTop(top);
            cell.name = prefix + QString::number(i);
            summary.items.append(cell);
        }
    }

    // The count line at top: the definition's label and the number of rows.
    void countRow(BandItems &summary, double top) const
    {
        const TemplateBand &s = t_.summary;
        ReportItem label = build_.item(need(t_, s, QStringLiteral("mCountLabel")), columnWidth_);
        label.text = definition_.count;
        label.rect.moveTop(top);
        ReportItem count = build_.item(need(t_, s, QStringLiteral("mCount")), columnWidth_);
        // Counts through the same evaluator as the column expressions, without a number format.
        count.text = evaluateText(QStringLiteral("[COUNT(MasterData1)]"), data_);
        count.rect.moveTop(top);
        // A newspaper column narrower than the template's places: the count follows its label's
        // text, and both stay inside the column.
        if (count.rect.right() > columnWidth_) {
            const double labelEnd = label.rect.left()
                                    + textWidth(doc_.fonts.at(label.font), label.text)
                                    + 2 * kTextPadding;
            // In a column 180 wide, a count at 120 with width 80 would end at 200. If the label
            // starts at 4 and its text and padding end at 58, the count moves to 58 and keeps its
            // 80, and the label is cut to 54. The max with 0 prevents negative widths.
            count.rect.moveLeft(std::min(count.rect.left(), labelEnd));
            count.rect.setWidth(
                std::max(0.0, std::min(count.rect.width(), columnWidth_ - count.rect.left())));
            label.rect.setWidth(
                std::max(0.0, std::min(label.rect.width(), count.rect.left() - label.rect.left())));
        }
        summary.items << label << count;
    }

    // The summary rows: "Avg", "Total" and the count line, each only when something is in it.
    void flowSummary(Composer &composer) const
    {
        BandItems summary = build_.fixed(t_.summary, columnWidth_);
        // Serves both as the place of the next row and as the sign that there is one: if it is
        // still 0 at the end, nothing is printed, not even the band's fixed objects.
        double top = 0;
        if (anySummary(&Cell::expression)) {
            summaryRow(summary, top, QStringLiteral("fre"), QStringLiteral("Avg"),
                       &Cell::expression, &Cell::average);
            top += kSummaryRowStep;
        }
        if (anySummary(&Cell::totalExpression)) {
            summaryRow(summary, top, QStringLiteral("fret"), QStringLiteral("Total"),
                       &Cell::totalExpression, &Cell::total);
            top += kSummaryRowStep;
        }
        if (!definition_.count.isEmpty()) {
            countRow(summary, top);
            top += kSummaryRowStep;
        }
        if (top <= 0)
            return;
        // Replaces the template's height by that of the rows present: with all three, 3 * 18 + 3 =
        // 57.
        summary.height = top + kSummaryPadding;
        ReportItem frame =
            build_.item(need(t_, t_.summary, QStringLiteral("sSummary")), columnWidth_);
        frame.rect.setHeight(summary.height);
        frame.rect.setWidth(columnWidth_);
        // Put first in the list so that a painter going through the items in order draws the frame
        // before the texts inside it.
        summary.items.prepend(frame);
        // The whole summary is one band, so its rows stay together and move on to the next column
        // as a block.
        composer.flow(summary);
    }
};

} // namespace

// The position in this table is the layout number that layOutGridReport() takes, so the order must
// not change. The last value is the widest report a newspaper column holds: 721 upright or 1047
// across, divided by the number of columns and rounded down.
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

// The result runs parallel to printLayouts(), and a width equal to the limit is allowed. A report
// 300 wide passes layouts 0, 1, 2, 3 and 5, but not those limited to 240, 180 or 261.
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
    // Checked before the table is indexed, since operator[] of std::array does no range check. The
    // bounds must follow the table's size.
    if (layout < 0 || layout > 7)
        throw InvalidInput(QStringLiteral("There is no print layout %1.").arg(layout));
    const PrintLayout &pl = printLayouts()[std::size_t(layout)];
    ReportDocument doc;
    doc.title = heading.title;
    doc.landscape = pl.landscape;
    // Set before GridReport is constructed, which takes its widths from it. For landscape the
    // template's sides are swapped: 800 by 1100 becomes 1100 by 800.
    doc.pageSize = pl.landscape ? t.pageSize.transposed() : t.pageSize;
    GridReport(t, definition, data, pl.columns, doc).layOut(heading);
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
    // A named empty band rather than a temporary, because the composer refers to it each time it
    // starts a column. Its height of 0 puts the body right under the page header.
    const BandItems noTitles;
    Composer composer(t, doc, 1, header, noTitles);

    BandItems body = build.fixed(t.masterData, printable);
    ReportItem img = build.item(need(t, t.masterData, QStringLiteral("img")), printable);
    // A size with no width or height cannot give proportions, so the template's box is kept as it
    // is.
    if (!pictureSize.isEmpty()) {
        // Fits the picture into the box, enlarging it if need be, then centres it across while the
        // top stays. A picture of 200 by 300 in a box of 600 by 450 becomes 300 by 450 and moves
        // 150 to the right.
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

// Builds a single page without a composer, headers or footer. Every visible object prints with the
// template's own text, engine names and patterns included; title goes only into the document's
// title.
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
        // Does by hand what Composer::put() does for the other reports: moves the item from band
        // to page coordinates.
        it.rect.translate(t.margins.left(), t.margins.top());
        page.items.append(it);
    }
    doc.pages.append(page);
    return doc;
}

} // namespace qw::report
