/*
 * Checks the production and season-end lists on screen and in print, over one herd of twenty cows
 * and a second herd that must stay out of the results. A report object takes its herd and group
 * from the host, builds its SQL, fills its own dataset and works out its panels, then tells the
 * view. Production needs SetTestDates before its list is made, because that picks the herd's
 * newest test. Printing fills the Report table and hands pages to a recording viewer, whose named
 * items are compared with the panels.
 */
#include "animals/lact/EndSeasonReport.h"
#include "animals/lact/LactFixture.h"
#include "animals/lact/ProductionReport.h"
#include "core/Errors.h"
#include "support/TempFolders.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/ReportTestSupport.h"
#include "shell/report/ReportLayout.h"
#include "shell/report/ReportViewer.h"
#include "support/FakeHost.h"
#include "support/RecordingViewer.h"

namespace qw::test {
namespace {

const QDate kCalved(2024, 1, 10);
const QDate kTested(2024, 3, 10);

class CountingView final : public LactView {
public:
    void ShowProductionList() override { ++productionShown; }
    void ShowEndSeasonList() override { ++endSeasonShown; }
    int productionShown = 0, endSeasonShown = 0;
};

// Keeps one entry for each item of that name, so a comparison with a whole list also catches
// repeats.
QStringList texts(const report::ReportPage &page, const QString &name)
{
    QStringList out;
    for (const report::ReportItem &it : itemsNamed(page, name))
        out << it.text;
    return out;
}

class LactLists : public LactTest {
protected:
    LactLists()
    {
        farm.addHerd({.herdCode = "7654321"});
        // Cow n gives 10 + n litres, so the herd runs from 11 to 30 with a mean of 20.5. Cows 1 to
        // 5 are dried off on 1 May and the others are still open.
        for (int id = 1; id <= 20; ++id) {
            const QString cow = farm.addCow({.cowId = id, .dateOfBirth = QDate(2020, 1, 1)});
            addLactation({.cow = cow,
                          .calving = kCalved,
                          .totalMilk = 5000 + id * 100,
                          .termination = id <= 5 ? QDate(2024, 5, 1) : QDate()});
            addTest(cow, kCalved, kTested, 10.0 + id, 4.0, 3.0, 100, 20.0);
        }
        // Shares CowID 1, the calving date and the test date with the main herd. If it slipped in,
        // its 99 litres would lift the mean from 20.5 to about 24.2.
        const QString stranger = farm.addCow({.herdCode = "7654321", .cowId = 1});
        addLactation({.cow = stranger, .calving = kCalved});
        addTest(stranger, kCalved, kTested, 99.0);
        addHerdTest("1234567", kTested, 20, 20, 4, 3, 100);
        report::setReportViewer(&viewer);
    }
    // Runs before the viewer member is destroyed, so the global pointer never outlives it.
    ~LactLists() override { report::setReportViewer(nullptr); }
    CountingView view;
    FakeHost host;
    RecordingViewer viewer;
};

TEST_F(LactLists, TheProductionReportListsTheHerdsCowsOfTheTestAndTheTopCount)
{
    ProductionReport report(view, host);
    report.SetTestDates();
    report.DisplayProductionReport();
    EXPECT_EQ(report.qProdRep.recordCount(), 20);
    EXPECT_EQ(report.panels.cowCount, "20");
    EXPECT_EQ(report.panels.milk, "20.5");
    EXPECT_FALSE(report.SetProductionSQL(false).last().startsWith("ORDER BY"));

    // A tenth of 20 cows is 2, those with 30 and 29 litres, hence 29.5. TOP picks by sort order,
    // so this statement must end in ORDER BY, while the full list above goes without one.
    report.list.display = "10%";
    const QStringList lines = report.SetProductionSQL(false);
    EXPECT_EQ(lines.first(), "SELECT TOP 10 PERCENT");
    EXPECT_TRUE(lines.last().startsWith("ORDER BY")) << lines.last().toStdString();
    report.DisplayProductionReport();
    ASSERT_EQ(report.qProdRep.recordCount(), 2); // the best milkers: the definition sorts on milk
    EXPECT_EQ(report.panels.milk, "29.5");

    // The limit is cleared so that the filter alone decides how many rows remain.
    report.list.display.clear();
    report.list.filter1 = {.field = "Cow ID", .op = 4, .start = "3"};
    report.DisplayProductionReport();
    EXPECT_EQ(report.qProdRep.recordCount(), 3);
}

TEST_F(LactLists, AHerdWithoutTestsShowsNoListAndNoFigures)
{
    ProductionReport report(view, host);
    report.SetTestDates();
    report.DisplayProductionReport();
    ASSERT_TRUE(report.qProdRep.isOpen());
    // The second herd has a tested cow but no HerdTestAvg row, so SetTestDates finds no date. The
    // list opened for the first herd must then be closed, and the view is still told so that it
    // can clear itself.
    host.herd = "7654321";
    report.SetTestDates();
    report.DisplayProductionReport();
    EXPECT_FALSE(report.qProdRep.isOpen());
    EXPECT_EQ(report.panels.cowCount, "");
    EXPECT_EQ(view.productionShown, 2);
}

TEST_F(LactLists, TheProductionPrintoutSaysItsDateAndOrder)
{
    ProductionReport report(view, host);
    report.SetTestDates();
    report.Print(0);
    ASSERT_EQ(viewer.shown.size(), 1);
    const report::ReportPage &page = viewer.shown[0].pages.at(0);
    EXPECT_EQ(texts(page, "frtTitle"), QStringList{"Production Report 10/03/2024"});
    EXPECT_EQ(texts(page, "frtSubTitle"),
              QStringList{"All Animals Currently In Herd   Order: Milk Descending"});
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Report").toInt(), 20);
    // The averages row under the list: milk 11 to 30 litres.
    EXPECT_TRUE(texts(page, "fre5").contains("20.5"))
        << texts(page, "fre5").join('|').toStdString();
}

TEST_F(LactLists, TheSeasonEndReportTakesItsRangeOnTheChosenDate)
{
    EndSeasonReport report(view, host);
    // The default range begins 182 days before today, which takes in the dry-off date of 1 May.
    EXPECT_EQ(report.start, farm.today().addDays(-182));
    report.DisplayEndSeasonReport();
    EXPECT_EQ(report.qEOS.recordCount(), 5); // dried off on 1 May
    EXPECT_EQ(report.panels.cowCount, "5");

    // From here the range applies to the calving date, 10 January for the whole herd, so open
    // lactations can be listed too.
    report.onDryOff = false;
    report.start = {};
    report.end = QDate(2023, 1, 1); // an end alone: no range
    report.DisplayEndSeasonReport();
    EXPECT_EQ(report.qEOS.recordCount(), 20);
    // This start is one day after the calvings, so no cow is left.
    report.start = QDate(2024, 1, 11);
    report.DisplayEndSeasonReport();
    EXPECT_EQ(report.qEOS.recordCount(), 0);
    EXPECT_EQ(report.panels.totalMilk, ""); // an empty list clears its figures

    report.start = QDate(2024, 1, 1);
    report.end = {};
    // Print works from the current range without a display call first, and an unset end still
    // prints as a date.
    report.Print(1);
    ASSERT_EQ(viewer.shown.size(), 1);
    EXPECT_EQ(texts(viewer.shown[0].pages.at(0), "frtTitle"),
              QStringList{"Season End 1/01/2024 -> 15/06/2024"});
}

TEST_F(LactLists, AGroupOfOrConditionsKeepsBothListsInTheHerdAndOnTheTestDate)
{
    // Written by hand: cow 1 of the other herd was tested that day too.
    TempFolders::writeFile(farm.folders().dataFile("Groups/Either.txt"),
                           "SELECT Cow.*\r\nFROM Cow,Options\r\n"
                           "WHERE (Cow.CowID = 1) OR (Cow.CowID = 2)\r\nORDER BY Cow.CowID\r\n");
    // And cow 1 on another test date.
    addTest(farm.scalar("SELECT NationalID FROM Cow WHERE HerdCode = '1234567' AND CowID = 1")
                .toString(),
            kCalved, QDate(2024, 2, 10), 15.0);
    // AND binds tighter than OR, so herd and date conditions added without brackets around the
    // group's own would apply to one side only. The other herd's cow 1 or the extra test of 15
    // litres would then get in. The right answer is two rows, (11 + 12) / 2 = 11.5.
    host.group = "Either";
    ProductionReport production(view, host);
    production.SetTestDates();
    production.DisplayProductionReport();
    EXPECT_EQ(production.qProdRep.recordCount(), 2);
    EXPECT_EQ(production.panels.milk, "11.5");

    EndSeasonReport endSeason(view, host);
    endSeason.onDryOff = false;
    endSeason.start = QDate(2024, 1, 1);
    endSeason.DisplayEndSeasonReport();
    EXPECT_EQ(endSeason.qEOS.recordCount(), 2);
}

TEST_F(LactLists, AListThatCannotBeMadeLeavesNoFiguresOfTheLastOne)
{
    ProductionReport production(view, host);
    production.SetTestDates();
    // A good list comes first, so that figures left behind by the failed one would be noticed.
    production.DisplayProductionReport();
    ASSERT_EQ(production.panels.cowCount, "20");
    TempFolders::writeFile(farm.folders().dataFile("Groups/Broken.txt"),
                           "SELECT Cow.*\r\nFROM Cow,Options\r\nWHERE (Cow.NoSuchColumn = 1)\r\n");
    host.group = "Broken";
    EXPECT_THROW(production.DisplayProductionReport(), DatabaseError);
    EXPECT_FALSE(production.qProdRep.isOpen());
    EXPECT_EQ(production.panels.cowCount, "");
    EXPECT_EQ(production.panels.milk, "");
    // The view is told about the failed attempt as well, or it would go on showing the old list.
    EXPECT_EQ(view.productionShown, 2);

    EndSeasonReport endSeason(view, host);
    // The broken group is still set on the shared host, so a working one is put back before the
    // first season-end list.
    host.group = AllAnimalsCurrentlyInHerd();
    endSeason.DisplayEndSeasonReport();
    ASSERT_EQ(endSeason.panels.cowCount, "5");
    host.group = "Broken";
    EXPECT_THROW(endSeason.DisplayEndSeasonReport(), DatabaseError);
    EXPECT_EQ(endSeason.panels.cowCount, "");
}

TEST_F(LactLists, ThePrintedAveragesAreTheFiguresOnTheScreen)
{
    // Fat and protein differ between cows, so a plain mean of the percentages is not the
    // milk-weighted one; one cow has no previous test and one no cell count.
    dm->RunSQL("UPDATE TestDay SET FatPercent = 5.5, ProteinPercent = 3.9, CellCount = 400 "
               "WHERE Milk > 25");
    // The raised figures reach the five cows with 26 to 30 litres. Weighted by milk, fat is (270 x
    // 4.0 + 140 x 5.5) / 410, about 4.51, against a plain mean of 4.375, so screen and print agree
    // only if both weight it.
    dm->RunSQL("UPDATE TestDay SET PreviousMilk = Null WHERE Milk = 12");
    dm->RunSQL("UPDATE TestDay SET CellCount = Null WHERE Milk = 13");
    ProductionReport report(view, host);
    report.SetTestDates();
    report.DisplayProductionReport();
    report.Print(1);
    ASSERT_EQ(viewer.shown.size(), 1);
    const report::ReportPage &page = viewer.shown[0].pages.at(0);
    QStringList selected;
    // Printed items are numbered by the place of their column among the selected ones, so the
    // definition must be read in position order and unselected columns skipped before counting.
    for (const ReportColumn &c : ReadReportDefinition("Reports", "rptProduction").byPosition())
        if (c.selected)
            selected << c.section;
    // Finds a column's printed text by its section name; value(0) gives an empty string when the
    // page has no such item.
    const auto printed = [&](const char *section) {
        const qsizetype column = selected.indexOf(QString::fromLatin1(section));
        const QStringList cell = texts(page, QStringLiteral("fre%1").arg(column));
        return cell.value(0).trimmed();
    };
    const ProductionPanels &screen = report.panels;
    const struct {
        const char *section;
        QString shown;
    } figures[] = {
        {"Days", screen.days},     {"Milk", screen.milk},         {"F%", screen.fatPercent},
        {"FKg", screen.fatKg},     {"P%", screen.proteinPercent}, {"PKg", screen.proteinKg},
        {"SCC", screen.cellCount}, {"%Ch", screen.percentChange}, {"CPI", screen.cpi}};
    for (const auto &f : figures) {
        // A column that is not selected would give index -1 and an empty text, which could pass as
        // equal to a blank figure, so its presence is checked first.
        ASSERT_GE(selected.indexOf(QString::fromLatin1(f.section)), 0) << f.section;
        EXPECT_EQ(printed(f.section), f.shown) << f.section;
    }
}

// The receipts and test-day averages print in portrait; the production list should fit it too.
TEST_F(LactLists, TheShippedListsFitThePaperTheyPrintOn)
{
    // layout is the index into what layoutsAllowed returns for the report's width. Widening or
    // adding a column in a shipped definition can push the list off its paper and fail here.
    const struct {
        const char *report;
        int layout;
    } lists[] = {
        {"rptProduction", 0}, {"rptTestDayAvg", 0}, {"rptFactoryReceipt", 0}, {"rptEndSeason", 1}};
    for (const auto &l : lists) {
        const int width = GetReportWidth("Reports", QString::fromLatin1(l.report));
        EXPECT_TRUE(report::layoutsAllowed(width)[std::size_t(l.layout)])
            << l.report << " " << width;
    }
}

} // namespace
} // namespace qw::test
