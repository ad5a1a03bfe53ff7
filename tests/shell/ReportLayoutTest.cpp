/*
 * Checks where each text of a printed list ends up: its page, newspaper column, position, width
 * and font. Most tests build a definition and made-up rows, pass them with a shipped template and
 * a layout number to layOutGridReport, and look up the placed items by name. Those names carry the
 * column's place in print, counted from 0: frt for titles, frd for row values, frg and frgt for
 * group values and their titles, fre and fret for averages and totals. The later tests print a
 * wide list in all eight layouts and check that no text is cut.
 */
#include "ReportTestSupport.h"

#include "platform/IniDocument.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/report/ListPrinting.h"
#include "shell/report/ReportLayout.h"
#include "shell/report/TextWidth.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

using namespace qw;
using namespace qw::report;

namespace {

// Litres runs 10, 11, 12 and so on, which makes sums easy to work out. The whole-number division
// deals the cows into herds in unbroken runs: six cows in three herds give H0, H0, H1, H1, H2, H2.
// The runs matter because a group header starts at each change of herd.
ReportData cows(int count, int herds = 1)
{
    ReportData data;
    data.fields = {"CowID", "Name", "Litres", "HerdCode"};
    data.kinds = {FieldKind::Whole, FieldKind::Text, FieldKind::Real, FieldKind::Text};
    for (int i = 0; i < count; ++i)
        data.rows << QVariantList{i + 1, QStringLiteral("Cow %1").arg(i + 1), 10.0 + i,
                                  QStringLiteral("H%1").arg(i * herds / count)};
    return data;
}

// The order of this list is not the order in print. Litres is at index 2 but has position 1, so a
// test sets it through columns[2] and finds it as frd1 or frt1. Herd is not selected and prints
// only if a test turns it on.
ReportDefinition threeColumns()
{
    ReportDefinition d;
    d.columns = {column("Name", 2, "Name", 120), column("Cow ID", 0, "CowID", 60),
                 column("Litres", 1, "Litres", 60), column("Herd", 3, "HerdCode", 50, false)};
    return d;
}

const ReportHeading kHeading{"Production Report", "All cows", "H1 - Green Acres",
                             "Kaponga - Ph: 06 555 1234", QDate(2024, 3, 5)};

// Gives the distance from the left edge of the item's own newspaper column, by taking off the page
// margin and the whole columns before it. For column 0 the column width has no effect.
double leftInColumn(const ReportItem &it, const ReportTemplate &t, double columnWidth,
                    int column = 0)
{
    return it.rect.left() - t.margins.left() - column * columnWidth;
}

} // namespace

TEST(ReportLayout, ColumnsGoLeftToRightByPositionWithTheirTitles)
{
    const ReportTemplate t = shippedTemplate("frStandard");
    const ReportDocument doc = layOutGridReport(t, threeColumns(), cows(3), 0, kHeading);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_FALSE(doc.landscape);
    const ReportPage &page = doc.pages[0];
    const double w = doc.pageSize.width() - t.margins.left() - t.margins.right();

    struct Expect {
        const char *name, *text;
        double left, width;
    };
    // The first column starts at 2 and each next one 2 after the end of the last: 2 + 60 + 2 = 64,
    // then 64 + 60 + 2 = 126.
    const Expect titles[] = {
        {"frt0", "Cow ID", 2, 60}, {"frt1", "Litres", 64, 60}, {"frt2", "Name", 126, 120}};
    for (const Expect &e : titles) {
        const QList<ReportItem> found = itemsNamed(page, e.name);
        ASSERT_EQ(found.size(), 1) << e.name;
        EXPECT_EQ(found[0].text, e.text);
        EXPECT_DOUBLE_EQ(leftInColumn(found[0], t, w), e.left) << e.name;
        EXPECT_DOUBLE_EQ(found[0].rect.width(), e.width) << e.name;
    }
    EXPECT_TRUE(itemsNamed(page, "frt3").isEmpty()); // unselected: no room, nothing printed

    // An item's name tells its column and not its row, so three cows give three items named frd2,
    // listed from the top down.
    const QList<ReportItem> names = itemsNamed(page, "frd2");
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[0].text, "Cow 1");
    EXPECT_EQ(names[2].text, "Cow 3");
    EXPECT_LT(names[0].rect.top(), names[1].rect.top());

    const QList<ReportItem> title = itemsNamed(page, "frtTitle");
    ASSERT_EQ(title.size(), 1);
    EXPECT_EQ(title[0].text, "Production Report");
    EXPECT_DOUBLE_EQ(title[0].rect.left() - t.margins.left(), 162);
    EXPECT_EQ(title[0].align, Align::Center);
    EXPECT_EQ(itemsNamed(page, "frtFarmLocation").value(0).text, "Kaponga - Ph: 06 555 1234");
    EXPECT_EQ(itemsNamed(page, "pageNumber").value(0).text, "Page 1 of 1");
}

TEST(ReportLayout, JustifyAndMasksShapeTheCells)
{
    ReportDefinition d = threeColumns();
    d.columns[2].justify = 3;
    d.columns[2].mask = "#,##0.00";
    d.columns[0].justify = 0; // keeps the template's alignment
    const ReportDocument doc =
        layOutGridReport(shippedTemplate("frStandard"), d, cows(1200), 1, kHeading);
    const QList<ReportItem> litres = itemsNamed(doc.pages.last(), "frd1");
    ASSERT_FALSE(litres.isEmpty());
    // The last of 1200 cows gives 10 + 1199 = 1209 litres, enough to need the thousands separator.
    EXPECT_EQ(litres.last().text, "1,209.00");
    EXPECT_EQ(litres.last().align, Align::Right);
    EXPECT_EQ(itemsNamed(doc.pages[0], "frd2").value(0).align, Align::Left);
}

TEST(ReportLayout, RowsFlowDownNewspaperColumnsThenOntoNewPages)
{
    const ReportTemplate t = shippedTemplate("frStandard");
    // Rows that fit one column of a portrait page under the titles.
    const double body = t.pageSize.height() - t.margins.top() - t.margins.bottom()
                        - t.pageHeader.height - t.pageFooter.height - t.columnHeader.height;
    const int perColumn = int(body / t.masterData.height);
    // The division drops the part of a row that does not fit. Pinning the result to 53 makes a
    // change in the template's heights show here first, before it appears as puzzling page counts
    // below.
    ASSERT_EQ(perColumn, 53);

    struct Case {
        int layout, rows, pages;
    };
    // Layouts 0, 2 and 6 have one, two and four newspaper columns. In layout 6 a page takes 4 * 53
    // = 212 rows, so 425 rows fill two pages and leave one row for a third. A list without rows
    // still prints one page.
    const Case cases[] = {
        {0, perColumn, 1},
        {0, perColumn + 1, 2},
        {2, 2 * perColumn, 1},
        {2, 2 * perColumn + 1, 2},
        {6, 4 * perColumn, 1},
        {6, 8 * perColumn + 1, 3},
        {0, 0, 1},
    };
    for (const Case &c : cases) {
        const ReportDocument doc =
            layOutGridReport(t, threeColumns(), cows(c.rows), c.layout, kHeading);
        EXPECT_EQ(doc.pages.size(), c.pages) << "layout " << c.layout << ", " << c.rows << " rows";
    }

    // In two columns the row after a full column starts the second column at the top, under
    // its own column titles.
    const ReportDocument doc =
        layOutGridReport(t, threeColumns(), cows(perColumn + 1), 2, kHeading);
    const double columnWidth = (t.pageSize.width() - t.margins.left() - t.margins.right()) / 2;
    const QList<ReportItem> ids = itemsNamed(doc.pages[0], "frd0");
    // The items are listed in print order, down the first column and then down the second, so
    // index 53 is the first row of the second column and holds cow 54.
    ASSERT_EQ(ids.size(), perColumn + 1);
    EXPECT_EQ(ids[perColumn].text, QString::number(perColumn + 1));
    EXPECT_DOUBLE_EQ(leftInColumn(ids[perColumn], t, columnWidth, 1), 2);
    EXPECT_DOUBLE_EQ(ids[perColumn].rect.top(), ids[0].rect.top());
    EXPECT_EQ(itemsNamed(doc.pages[0], "frt0").size(), 2);

    const ReportDocument four =
        layOutGridReport(t, threeColumns(), cows(8 * perColumn + 1), 6, kHeading);
    // The page count in the footer depends on where the last row falls, so the text on page 2
    // already relies on the whole list having been laid out.
    EXPECT_EQ(itemsNamed(four.pages[1], "pageNumber").value(0).text, "Page 2 of 3");
    EXPECT_EQ(itemsNamed(four.pages[2], "frd0").size(), 1);
}

TEST(ReportLayout, GroupHeadersStartAgainWhenTheGroupFieldChanges)
{
    const ReportTemplate t = shippedTemplate("frGroups");
    ReportDefinition d = threeColumns();
    // group names the field whose change starts a new header, while groupBy marks the columns that
    // print in that header. Those leave the detail row and are numbered from 0 on their own, so
    // Herd becomes frg0 and not frd3.
    d.group = "HerdCode";
    d.columns[3].selected = true;
    d.columns[3].groupBy = true;
    d.columns[3].width = 100;
    ReportColumn herdName = column("Herd Name", 4, "Name", 60);
    herdName.groupBy = true;
    d.columns << herdName;
    // Group columns of widths 100 and 60 sit at 2 and 104; the detail row starts again at 2.
    const ReportDocument doc = layOutGridReport(t, d, cows(6, 3), 0, kHeading);
    ASSERT_EQ(doc.pages.size(), 1);
    const ReportPage &page = doc.pages[0];
    const double w = doc.pageSize.width() - t.margins.left() - t.margins.right();
    const QList<ReportItem> herds = itemsNamed(page, "frg0");
    ASSERT_EQ(herds.size(), 3);
    EXPECT_EQ(herds[0].text, "H0");
    EXPECT_EQ(herds[2].text, "H2");
    EXPECT_DOUBLE_EQ(leftInColumn(herds[0], t, w), 2);
    EXPECT_DOUBLE_EQ(leftInColumn(itemsNamed(page, "frg1").value(0), t, w), 104);
    EXPECT_EQ(itemsNamed(page, "frgt1").value(0).text, "Herd Name");
    EXPECT_DOUBLE_EQ(leftInColumn(itemsNamed(page, "frd0").value(0), t, w), 2);
    // Each group header stands above its first row.
    const QList<ReportItem> ids = itemsNamed(page, "frd0");
    // The header of H1 belongs to cows 3 and 4. ids[1] is the last cow of H0 and ids[2] the first
    // of H1, so the header has to lie between the two.
    EXPECT_LT(herds[1].rect.top(), ids[2].rect.top());
    EXPECT_GT(herds[1].rect.top(), ids[1].rect.top());

    // A group header at the foot of a column moves on with its first row.
    const int perColumn =
        int((t.pageSize.height() - t.margins.top() - t.margins.bottom() - t.pageHeader.height
             - t.pageFooter.height - t.columnHeader.height - t.groupHeader.height)
            / t.masterData.height);
    // With one herd every cow is in H0, and changing the last row's HerdCode, value 3, makes that
    // cow a group of its own. The rows before it already fill the first page under their single
    // header.
    ReportData data = cows(perColumn + 1, 1);
    data.rows.last()[3] = QStringLiteral("H9");
    const ReportDocument two = layOutGridReport(t, d, data, 0, kHeading);
    ASSERT_EQ(two.pages.size(), 2);
    EXPECT_EQ(itemsNamed(two.pages[1], "frg0").value(0).text, "H9");
    EXPECT_EQ(itemsNamed(two.pages[1], "frd0").size(), 1);
}

// Group titles too narrow for their columns wrap, and their values and the rows move down
// under them.
TEST(ReportLayout, GroupTitlesWrapAboveTheirValues)
{
    const ReportTemplate t = shippedTemplate("frGroups");
    ReportDefinition d = threeColumns();
    d.group = "HerdCode";
    ReportColumn herd = column("Herd The Cow Was Born In", 4, "HerdCode", 40);
    herd.groupBy = true;
    d.columns << herd;
    const ReportDocument doc = layOutGridReport(t, d, cows(12, 2), 6, kHeading);
    const ReportPage &page = doc.pages[0];
    // cutTexts returns a text, empty when nothing is cut, so a failed comparison prints what it
    // found.
    EXPECT_EQ(cutTexts(doc, page), "");
    const ReportItem title = itemsNamed(page, "frgt0").value(0);
    EXPECT_TRUE(title.wrapped);
    // One line break means the title stands on two lines.
    EXPECT_EQ(title.text.count('\n'), 1);
    const ReportItem value = itemsNamed(page, "frg0").value(0);
    EXPECT_EQ(value.text, "H0");
    // Title, value and first row must follow each other down the page. The small allowance is for
    // rounding where two edges touch.
    EXPECT_GE(value.rect.top(), title.rect.bottom() - 1e-6);
    EXPECT_GE(itemsNamed(page, "frd0").value(0).rect.top(), value.rect.bottom() - 1e-6);
}

TEST(ReportLayout, SummaryRowsPrintOnlyWhereTheDefinitionHasThem)
{
    const ReportTemplate t = shippedTemplate("frStandard");
    ReportDefinition d = threeColumns();

    // Nothing to summarise: no summary band.
    ReportDocument doc = layOutGridReport(t, d, cows(4), 0, kHeading);
    EXPECT_TRUE(itemsNamed(doc.pages[0], "sSummary").isEmpty());
    EXPECT_TRUE(itemsNamed(doc.pages[0], "fre").isEmpty());

    // One Avg expression and a count line: the band is 39 high, Avg at 0, the count at 18, and
    // only the Litres column shows a value.
    d.columns[2].expression = "AVERAGE(Litres)";
    // Litres of the four cows are 10, 11, 12 and 13, so the average prints as 11.5 and the total
    // further down as 46.0.
    d.columns[2].mask = "#0.0";
    d.count = "Cows";
    doc = layOutGridReport(t, d, cows(4), 0, kHeading);
    const ReportPage &page = doc.pages[0];
    const QList<ReportItem> frame = itemsNamed(page, "sSummary");
    ASSERT_EQ(frame.size(), 1);
    EXPECT_DOUBLE_EQ(frame[0].rect.height(), 39);
    EXPECT_NEAR(frame[0].rect.width(), 718.1107, 0.001);
    const double top = frame[0].rect.top();
    // The name without a number is the label of the line; fre1 is the value under print column 1.
    // Columns that have no expression get no item at all, not an empty one.
    EXPECT_EQ(itemsNamed(page, "fre").value(0).text, "Avg");
    EXPECT_DOUBLE_EQ(itemsNamed(page, "fre").value(0).rect.top(), top);
    EXPECT_EQ(itemsNamed(page, "fre1").value(0).text, "11.5");
    EXPECT_TRUE(itemsNamed(page, "fre0").isEmpty());
    EXPECT_TRUE(itemsNamed(page, "fre2").isEmpty());
    EXPECT_TRUE(itemsNamed(page, "fret").isEmpty());
    EXPECT_EQ(itemsNamed(page, "mCountLabel").value(0).text, "Cows");
    EXPECT_EQ(itemsNamed(page, "mCount").value(0).text, "4");
    EXPECT_DOUBLE_EQ(itemsNamed(page, "mCount").value(0).rect.top(), top + 18);

    // Avg, Total and count in landscape thirds.
    d.columns[2].totalExpression = "SUM(Litres)";
    doc = layOutGridReport(t, d, cows(4), 5, kHeading);
    EXPECT_TRUE(doc.landscape);
    const QList<ReportItem> wide = itemsNamed(doc.pages[0], "sSummary");
    ASSERT_EQ(wide.size(), 1);
    // Layout 5 has three columns in landscape, so the frame takes a third of the width between the
    // margins.
    EXPECT_NEAR(wide[0].rect.width(), 1046.92981 / 3, 0.001);
    // Each summary line takes 18 and 3 more are left over: average and count make 2 * 18 + 3 = 39,
    // and with the total 3 * 18 + 3 = 57. The total takes the second line, at 18.
    EXPECT_DOUBLE_EQ(wide[0].rect.height(), 57);
    EXPECT_EQ(itemsNamed(doc.pages[0], "fret1").value(0).text, "46.0");
    EXPECT_DOUBLE_EQ(itemsNamed(doc.pages[0], "fret").value(0).rect.top(), wide[0].rect.top() + 18);
}

TEST(ReportLayout, ColumnsWidenToTheirTitlesValuesAndSummariesAsFarAsThereIsRoom)
{
    // Widths too narrow for the fonts: the titles, the values, the average and the total must
    // still print whole, each in its own font.
    const ReportTemplate t = shippedTemplate("frStandard");
    ReportDefinition d;
    d.columns = {column("Cow ID", 0, "CowID", 10), column("Litres", 1, "Litres", 10),
                 column("Name", 2, "Name", 120)};
    d.columns[1].mask = "#,##0.0";
    d.columns[1].expression = "AVERAGE(Litres)";
    d.columns[1].totalExpression = "SUM(Litres)";
    const auto fontOf = [&](const TemplateBand &band, const char *name) {
        return t.font(band.object(name)->font);
    };
    // Fonts and name prefixes are matched by index, so the two arrays must keep the same order.
    // Each kind of text is measured in its own font, because the same words can need different
    // widths as title, value or summary.
    const ReportFont fonts[] = {fontOf(t.columnHeader, "frt#"), fontOf(t.masterData, "frd#"),
                                fontOf(t.summary, "fre#"), fontOf(t.summary, "fret#")};
    const char *prefixes[] = {"frt", "frd", "fre", "fret"};

    const ReportDocument doc = layOutGridReport(t, d, cows(1200), 0, kHeading);
    // The summary prints at the end of the list, so only the last page has titles, values, average
    // and total together.
    const ReportPage &last = doc.pages.last();
    // The litres run from 10 to 1209, and 1200 * (10 + 1209) / 2 = 731,400. This is far wider than
    // the designed width of 10, so the column must grow for its total.
    EXPECT_EQ(itemsNamed(last, "fret1").value(0).text, "731,400.0");
    for (int kind = 0; kind < 4; ++kind)
        for (int c = 0; c < 3; ++c)
            for (const ReportItem &it : itemsNamed(last, prefixes[kind] + QString::number(c)))
                EXPECT_GE(it.rect.width(), textWidth(fonts[kind], it.text))
                    << qPrintable(it.name + " " + it.text);
    // The columns still stand side by side.
    const QRectF cowId = itemsNamed(last, "frt0").value(0).rect;
    const QRectF litres = itemsNamed(last, "frt1").value(0).rect;
    const QRectF name = itemsNamed(last, "frt2").value(0).rect;
    // Widening a column pushes the later ones to the right, and the gap of 2 between them stays.
    EXPECT_DOUBLE_EQ(litres.left(), cowId.right() + 2);
    EXPECT_DOUBLE_EQ(name.left(), litres.right() + 2);
    EXPECT_DOUBLE_EQ(name.width(), 120); // wide enough as designed

    // Four newspaper columns leave less room than the texts want: the wide Name column gives up
    // what its names do not need, and every text still prints whole inside its column.
    d.columns[2].width = 140;
    const ReportDocument narrow = layOutGridReport(t, d, cows(1200), 6, kHeading);
    const ReportPage &first = narrow.pages[0];
    // Layout 6 shares the width between the margins among four columns, and the three report
    // columns together have to stay within one such share.
    const double room = (narrow.pageSize.width() - t.margins.left() - t.margins.right()) / 4;
    EXPECT_EQ(cutTexts(narrow, first), "");
    const QRectF n = itemsNamed(first, "frt2").value(0).rect;
    EXPECT_LT(n.width(), 140);
    EXPECT_LE(n.right() - t.margins.left(), room);
}

namespace {

// The milking cows' layout as a farmer may keep it: the shipped one with the date of birth and
// the age shown too, wider than a landscape page.
ReportDefinition milkingCowsWithAges()
{
    ReportDefinition d = ReportDefinitionFromDocument(IniDocument::load(
        QDir(reportsResourceDir()).filePath(QStringLiteral("../Groups/Milking Cows.ini"))));
    for (ReportColumn &c : d.columns)
        if (c.section == QLatin1String("Date Of Birth")
            || c.section == QLatin1String("Age In Months"))
            c.selected = true;
    return d;
}

// A row of what a herd's list holds in each of those columns.
ReportData milkingCows(const ReportDefinition &d, int count)
{
    ReportData data;
    // Every column of the definition gets a field, selected or not, and in the same order, so the
    // value at place f of a row always belongs to data.fields[f].
    for (const ReportColumn &c : d.columns) {
        data.fields << c.data;
        data.kinds << (c.dataType == QLatin1String("Date")     ? FieldKind::Date
                       : c.dataType == QLatin1String("Number") ? FieldKind::Whole
                                                               : FieldKind::Text);
    }
    const QStringList words = {"Buttercup", "Marigold", "Dandelion", "Rosie", "Clementine"};
    for (int r = 0; r < count; ++r) {
        QVariantList row;
        for (int f = 0; f < data.fields.size(); ++f) {
            const QString &field = data.fields[f];
            // The order of these tests matters. Sample and LastCellCount need values of their own
            // and are asked for by name before the general case for whole numbers could take them.
            // Dates are given as day numbers that differ from row to row and from field to field.
            if (data.kinds[f] == FieldKind::Date)
                row << 45000.0 + 37 * r + f;
            else if (field == QLatin1String("Sample"))
                row << r + 1;
            else if (data.kinds[f] == FieldKind::Whole)
                row << (field == QLatin1String("LastCellCount") ? 1000 + 97 * r
                                                                : 1 + 13 * r % 4000);
            else if (field == QLatin1String("Name") || field == QLatin1String("SireName"))
                row << QStringLiteral("%1 %2").arg(words[r % words.size()]).arg(r + 1);
            else if (field == QLatin1String("Status"))
                row << QStringLiteral("In Milk");
            else
                row << QStringLiteral("WAW%1").arg(r % 7);
        }
        data.rows << row;
    }
    return data;
}

// Every text inside its box, every box inside its own newspaper column.
void expectNothingCut(const ReportTemplate &t, const ReportDocument &doc, int columns)
{
    // The number of columns must be that of the layout really printed, since the limit for each
    // text is worked out from it.
    const double columnWidth =
        (doc.pageSize.width() - t.margins.left() - t.margins.right()) / columns;
    for (const ReportPage &page : doc.pages) {
        EXPECT_EQ(cutTexts(doc, page), "");
        // Names that end in a number, such as frt0 or frd12, belong to a newspaper column.
        // frtTitle and the summary label fre have no number and are held only to the right margin
        // of the page.
        for (const ReportItem &it : page.items) {
            // The title lines and the footer span the page; the rest belongs to a column.
            if (!QRegularExpression(QStringLiteral("^(fr[a-z]+\\d+|mCount|mCountLabel)$"))
                     .match(it.name)
                     .hasMatch()) {
                EXPECT_LE(it.rect.right(), doc.pageSize.width() - t.margins.right() + 1e-6)
                    << it.name.toStdString();
                continue;
            }
            const double left = it.rect.left() - t.margins.left();
            // Finds the right edge of the newspaper column in which the item starts. With columns
            // 350 wide, an item at 352 is in the second, and its limit is 700. The tiny addition
            // keeps an item that starts exactly on an edge from being counted in the column before
            // it through rounding.
            const double columnRight = columnWidth * (1 + std::floor(left / columnWidth + 1e-9));
            EXPECT_LE(it.rect.right() - t.margins.left(), columnRight + 1e-6)
                << it.name.toStdString() << " " << it.text.toStdString();
        }
    }
}

} // namespace

// In each of the eight layouts, as many of the milking cows' columns as the layout allows: their
// titles want more room than the designed widths give, and still no title or value is cut.
TEST(ReportLayout, NoTitleOrValueIsCutInAnyLayout)
{
    const ReportTemplate t = shippedTemplate("frStandard");
    const ReportDefinition all = milkingCowsWithAges();
    for (int layout = 0; layout < 8; ++layout) {
        const PrintLayout &pl = printLayouts()[std::size_t(layout)];
        SCOPED_TRACE(pl.caption);
        ReportDefinition d = all;
        // All columns are turned off in the copy and then added one by one, while the definition
        // in all keeps the flags that tell which ones may be tried.
        for (ReportColumn &c : d.columns)
            c.selected = false;
        int shown = 0;
        // Columns are tried in print order, and one that would make the list too wide is left out
        // without ending the search, so a narrower one after it can still be taken.
        for (const ReportColumn &next : all.byPosition()) {
            if (!next.selected)
                continue;
            for (ReportColumn &c : d.columns)
                if (c.section == next.section) {
                    // GetReportWidth counts selected columns only, so the column must be turned on
                    // before the width is measured and turned off again when it is too wide.
                    c.selected = true;
                    if (GetReportWidth(d) > pl.widest)
                        c.selected = false;
                    else
                        ++shown;
                }
        }
        // Guards against a test that passes because hardly any column was left to check.
        ASSERT_GE(shown, 3);
        const ReportDocument doc = layOutGridReport(t, d, milkingCows(d, 150), layout, kHeading);
        expectNothingCut(t, doc, pl.columns);
        // The layout has room for the designed widths: every column keeps its width and the
        // values their print; only the titles give way.
        int i = 0;
        for (const ReportColumn &c : d.byPosition()) {
            if (!c.selected)
                continue;
            EXPECT_GE(
                itemsNamed(doc.pages[0], QStringLiteral("frt%1").arg(i)).value(0).rect.width(),
                c.width)
                << c.name.toStdString();
            const ReportItem value =
                itemsNamed(doc.pages[0], QStringLiteral("frd%1").arg(i++)).value(0);
            // An item's font is an index into the document's own list. Equality with the
            // template's font shows that the values were not made smaller to fit.
            EXPECT_EQ(doc.fonts.at(value.font), t.font(t.masterData.object("frd#")->font))
                << c.name.toStdString();
        }
    }
}

// A layout wider than the page, printed as each of the eight Print items prints it (the widest
// the page allows): every title and value whole. On a landscape page the titles wrap, the title
// band grows by a line to hold them, and the print is a little smaller.
TEST(ReportLayout, ALayoutWiderThanThePagePrintsEveryTitleAndValueWhole)
{
    const ReportTemplate t = shippedTemplate("frStandard");
    const ReportDefinition d = milkingCowsWithAges();
    // Layout 1 is the single landscape column. If the list fitted there, nothing would have to
    // wrap or shrink and the checks below would prove nothing.
    ASSERT_GT(GetReportWidth(d), printLayouts()[1].widest);
    const ReportData data = milkingCows(d, 120);
    for (int item = 0; item < 8; ++item) {
        // A list too wide for the chosen item is printed in another layout. The number of columns
        // to check against is therefore taken from layout, while the trace names the item that was
        // asked for.
        const int layout = FittingLayout(item, GetReportWidth(d));
        SCOPED_TRACE(printLayouts()[std::size_t(item)].caption);
        const ReportDocument doc = layOutGridReport(t, d, data, layout, kHeading);
        expectNothingCut(t, doc, printLayouts()[std::size_t(layout)].columns);
        QStringList titles;
        // Going past the last printed column does no harm: the lookup finds nothing and adds an
        // empty title. Line breaks become blanks so that a wrapped title still matches its plain
        // name.
        for (int i = 0; i < 18; ++i)
            titles << itemsNamed(doc.pages[0], QStringLiteral("frt%1").arg(i))
                          .value(0)
                          .text.replace('\n', ' ');
        EXPECT_TRUE(titles.contains("Date Of Birth") && titles.contains("Age In Months")
                    && titles.contains("Preg Confirmed") && titles.contains("Last Cell Count"))
            << titles.join(", ").toStdString();
    }

    const ReportFont titleFont = t.font(t.columnHeader.object("frt#")->font);
    const ReportDocument landscape = layOutGridReport(t, d, data, 1, kHeading);
    const ReportPage &page = landscape.pages[0];
    // The title is looked for by its words, since its number in print depends on the positions in
    // the shipped file. If none is found the item stays empty and the next check fails.
    ReportItem dateOfBirth;
    for (const ReportItem &it : page.items)
        if (it.name.startsWith(QLatin1String("frt"))
            && it.text.startsWith(QLatin1String("Date Of")))
            dateOfBirth = it;
    EXPECT_EQ(dateOfBirth.text, "Date Of\nBirth");
    EXPECT_TRUE(dateOfBirth.wrapped);
    const double titleSize = landscape.fonts.at(dateOfBirth.font).pixelSize;
    // The titles may shrink to make room, but not below three quarters of the template's size.
    EXPECT_LT(titleSize, titleFont.pixelSize);
    EXPECT_GE(titleSize, titleFont.pixelSize * 0.75);
    EXPECT_GE(dateOfBirth.rect.height(), 2 * lineHeight(landscape.fonts.at(dateOfBirth.font)));
    // The title band must grow with its tallest title, or the second line would run into the first
    // row.
    EXPECT_GE(itemsNamed(page, "frd0").value(0).rect.top(), dateOfBirth.rect.bottom());

    // With room enough nothing changes: one line, the template's size.
    ReportDefinition shipped = ReportDefinitionFromDocument(IniDocument::load(
        QDir(reportsResourceDir()).filePath(QStringLiteral("../Groups/Milking Cows.ini"))));
    shipped.columns.erase(std::remove_if(shipped.columns.begin(), shipped.columns.end(),
                                         [](const ReportColumn &c) { return c.position > 3; }),
                          shipped.columns.end());
    // The rows are made from the shortened definition, so their fields match the four positions
    // that are left.
    const ReportDocument roomy = layOutGridReport(t, shipped, milkingCows(shipped, 5), 1, kHeading);
    const ReportItem cowId = itemsNamed(roomy.pages[0], "frt1").value(0);
    EXPECT_EQ(cowId.text, "Cow ID");
    EXPECT_FALSE(cowId.wrapped);
    EXPECT_EQ(roomy.fonts.at(cowId.font), titleFont);
}

TEST(ReportLayout, AllowedLayoutsFollowTheDefinitionsWidth)
{
    ReportDefinition d;
    d.columns = {column("A", 0, "A", 200), column("B", 1, "B", 194),
                 column("C", 2, "C", 500, false)};
    // 2 + (200 + 2) + (194 + 2) = 400; C is not selected, so its 500 does not count.
    EXPECT_EQ(GetReportWidth(d), 400);
    const std::array<bool, 8> allowed = layoutsAllowed(GetReportWidth(d));
    // The place in the array is the layout number: a list 400 wide may be printed in layouts 0, 1
    // and 3 only.
    EXPECT_EQ(allowed, (std::array<bool, 8>{true, true, false, true, false, false, false, false}));
    EXPECT_EQ(printLayouts()[5].caption, std::string("3 Column Landscape"));
}

TEST(ReportLayout, PictureFitsItsBoxUnderTheTitles)
{
    const ReportTemplate t = shippedTemplate("frImage");
    // The bytes are no real picture; the layout goes by the size passed beside them and does not
    // need to decode anything.
    const ReportDocument doc = layOutImageReport(t, QByteArray("png"), QSizeF(1000, 500), kHeading);
    ASSERT_EQ(doc.pages.size(), 1);
    const QList<ReportItem> img = itemsNamed(doc.pages[0], "img");
    ASSERT_EQ(img.size(), 1);
    EXPECT_EQ(img[0].kind, ReportItem::Kind::Picture);
    // The picture keeps its shape of 1000 by 500 while it is scaled to the width of 718, which
    // makes it 359 high.
    EXPECT_NEAR(img[0].rect.width() / img[0].rect.height(), 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(img[0].rect.width(), 718);
    EXPECT_EQ(itemsNamed(doc.pages[0], "frtSubTitle").value(0).rect.width(), 440);
}
