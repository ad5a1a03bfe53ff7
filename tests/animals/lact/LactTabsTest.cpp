/*
 * Drives the Lactation page through its presenter, with a counting view, a scripted receipt dialog
 * and a fake host in place of the user interface. A test calls ChangePage or a tab's own action,
 * then looks at the shared datasets in dm, the saved settings and the summary figures. Because the
 * datasets and settings are shared, a second presenter sees what the first one left. The printing
 * test swaps in a recording report viewer and has to take it out again before that viewer goes out
 * of scope.
 */
#include "animals/lact/LactFixture.h"
#include "animals/lact/LactPresenter.h"
#include "animals/lact/ProductionReport.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "support/TempFolders.h"
#include "core/SharedGlobals.h"
#include "core/db/Dataset.h"
#include "shell/ReportTestSupport.h"
#include "shell/report/ReportViewer.h"
#include "support/FakeHost.h"
#include "support/RecordingViewer.h"

#include <functional>

namespace qw::test {
namespace {

// Overrides only the notifications these tabs send; the rest of LactView keeps its base behaviour.
class CountingView final : public LactView {
public:
    void ShowTestDayAverages() override { ++averagesShown; }
    void ShowReceipts() override { ++receiptsShown; }
    int averagesShown = 0;
    int receiptsShown = 0;
};

// The receipt dialog as a script: what the farmer changes before Save, or Cancel.
class ScriptedDialogs final : public LactDialogs {
public:
    bool EditReceipt(const ReceiptForm &form) override
    {
        // The form is recorded before the script decides anything, so a cancelled dialog still
        // shows what was offered. The script then edits a copy, and the result is true only when
        // SaveReceipt accepts it, as with a real Save.
        offered << form;
        if (!fill)
            return false;
        ReceiptForm f = form;
        fill(f);
        return SaveReceipt(f) == ReceiptBox::None;
    }
    // An empty function means Cancel, which is also the state at the start.
    std::function<void(ReceiptForm &)> fill;
    QList<ReceiptForm> offered;
};

class LactTabs : public LactTest {
protected:
    // Saving through the dialog changes these globals, so they are cleared here and in the
    // destructor to keep one test's proposals out of the next.
    LactTabs() { LastReceiptDate = {}, LastReceiptCows = 0, LastReceiptPickupDays = 0; }
    ~LactTabs() override { LastReceiptDate = {}, LastReceiptCows = 0, LastReceiptPickupDays = 0; }
    CountingView view;
    ScriptedDialogs dialogs;
    FakeHost host;
    // Declared last because it is built from the view, dialogs and host above it, and members are
    // constructed in order of declaration.
    LactPresenter page{view, dialogs, host};
};

TEST_F(LactTabs, StartDatesSurviveInTheSettingsAndABadOneIsIgnored)
{
    addHerdTest("1234567", QDate(2024, 1, 10), 100, 20, 4, 3, 150);
    addHerdTest("1234567", QDate(2024, 3, 10), 100, 20, 4, 3, 150);
    page.testDayAverages.start = QDate(2024, 2, 1);
    page.testDayAverages.end = QDate(2024, 2, 2); // not kept, and an end alone filters nothing
    // Apply writes the start date to the settings. The range of 1 to 2 February would hold neither
    // herd test, so the end date must not come back with the start.
    page.testDayAverages.Apply();
    EXPECT_EQ(ReadConfig("Settings", "HerdTestStart", "?"), "1/02/2024");

    // A fresh presenter can know the start date only from the settings. From 1 February it lists
    // the March test and leaves out the one in January.
    LactPresenter again{view, dialogs, host};
    again.ChangePage("Test Day Averages");
    EXPECT_EQ(again.testDayAverages.start, QDate(2024, 2, 1));
    EXPECT_EQ(dm->qHerdTestAvg.recordCount(), 1);
    EXPECT_EQ(again.testDayAverages.panels.cows, "100");

    // February has no 31st, so the text cannot become a date and the tab opens without a start.
    WriteConfig("Settings", "FactoryReceiptStart", "31/02/2024");
    again.ChangePage("Factory Receipts");
    EXPECT_FALSE(again.receipts.start.isValid());
    EXPECT_FALSE(dm->qHerdTestAvg.isOpen()); // the other tabs' lists are closed

    // Clear empties the saved setting and reopens the list without a range, which brings back both
    // herd tests although the Receipts tab was the last one chosen.
    again.testDayAverages.Clear();
    EXPECT_EQ(ReadConfig("Settings", "HerdTestStart", "?"), "");
    EXPECT_EQ(dm->qHerdTestAvg.recordCount(), 2);
}

TEST_F(LactTabs, AReceiptAddedInTheDialogIsListedAndItsDetailsOfferedNext)
{
    page.ChangePage("Factory Receipts");
    dialogs.fill = [](ReceiptForm &f) {
        f.date = QDate(2024, 3, 3);
        f.milk = "12000";
        f.cows = "320";
        f.pickupDays = "2";
    };
    page.receipts.Add();
    EXPECT_EQ(dm->qReceipt.recordCount(), 1);
    EXPECT_EQ(page.receipts.summary.totals.milk, "12,000");

    dialogs.fill = nullptr; // Cancel
    // Cancelling stores nothing, but the offered form already carries the date and cows of the
    // receipt saved just before.
    page.receipts.Add();
    ASSERT_EQ(dialogs.offered.size(), 2);
    EXPECT_EQ(dialogs.offered[1].date, QDate(2024, 3, 3));
    EXPECT_EQ(dialogs.offered[1].cows, "320");
    EXPECT_EQ(dialogs.offered[1].caption, "Add Factory Receipt");

    // Edit takes its values from the current row of dm->qReceipt, here the only receipt.
    page.receipts.Edit();
    EXPECT_EQ(dialogs.offered.last().caption, "Edit Factory Receipt");
    EXPECT_EQ(dialogs.offered.last().milk, "12000");

    // Delete asks first and then refreshes list and summary together, so the totals go blank with
    // the last receipt.
    prompts.expectYesNo("Are You Sure?", Prompter::Answer::Yes);
    page.receipts.Delete();
    EXPECT_EQ(dm->qReceipt.recordCount(), 0);
    EXPECT_EQ(page.receipts.summary.totals.milk, "");

    page.receipts.SetTotalAvg(1);
    EXPECT_EQ(ReadConfig("Settings", "ReceiptDisplayAvgTotal", "?"), "1");
}

TEST_F(LactTabs, TheLactationTabFollowsTheCowAndMovesHerLactation)
{
    const QString daisy = farm.addCow({.cowId = 10});
    farm.addCow({.cowId = 20});
    addLactation({.cow = daisy, .calving = QDate(2023, 1, 10)});
    addLactation({.cow = daisy, .calving = QDate(2024, 1, 10), .lactationNo = 2});
    addTest(daisy, QDate(2023, 1, 10), QDate(2023, 3, 10), 20.0);
    addTest(daisy, QDate(2024, 1, 10), QDate(2024, 3, 10), 25.0);
    addTest(daisy, QDate(2024, 1, 10), QDate(2024, 4, 10), 24.0);
    // The Lactation tab follows the current row of dm->qCow, so that list must be open before
    // ChangePage. Sorting by CowID puts Daisy, cow 10, on the current row.
    dm->qCow.setSql(QStringLiteral("SELECT * FROM Cow ORDER BY CowID"));
    dm->qCow.open();

    page.ChangePage("Lactation");
    EXPECT_EQ(dm->qLactation.recordCount(), 2);
    EXPECT_EQ(dm->qTestDay.recordCount(), 2); // the newest lactation's
    // Two lactations at the default 6,000 litres each.
    EXPECT_DOUBLE_EQ(dm->qLife.asDouble("LifeMilk"), 12000);
    page.lactation.SetAllLactations(true);
    EXPECT_EQ(dm->qTestDay.recordCount(), 3);
    page.lactation.SetAllLactations(false);
    EXPECT_EQ(dm->qTestDay.recordCount(), 2);

    prompts.expectInput("Enter Cow ID to move to", QString("20"));
    // The newest lactation is current, so the one of 2024 moves with its two tests. The page then
    // asks the host to locate cow 10 again, and Daisy is left with one lactation and one test.
    page.lactation.MoveCurrent();
    EXPECT_EQ(host.lastLocated, "10");
    EXPECT_EQ(dm->qLactation.recordCount(), 1); // Daisy keeps her first lactation
    EXPECT_EQ(
        farm.scalar("SELECT Count(*) FROM TestDay WHERE NationalID = '" + daisy + "'").toInt(), 1);
}

TEST_F(LactTabs, TheNewestHerdTestOfTheHerdIsChosenAndNoneLeavesNoDate)
{
    ProductionReport report(view, host);
    // A band from an earlier choice must not survive SetTestDates, even when the herd has no test
    // to offer.
    report.band = 3;
    report.SetTestDates();
    EXPECT_FALSE(report.testDate.isValid());
    EXPECT_EQ(report.band, 1);
    EXPECT_EQ(report.qBands.recordCount(), 5);

    addHerdTest("1234567", QDate(2024, 1, 10), 100, 20, 4, 3, 150);
    addHerdTest("1234567", QDate(2024, 3, 10), 100, 20, 4, 3, 150);
    // This test is newer than the others but belongs to another herd, so it must affect neither
    // the chosen date nor the list of two.
    addHerdTest("7654321", QDate(2024, 5, 10), 100, 20, 4, 3, 150);
    report.SetTestDates();
    EXPECT_EQ(report.testDate, QDate(2024, 3, 10));
    EXPECT_EQ(report.qTestDates.recordCount(), 2);
}

TEST_F(LactTabs, TheReceiptAndAverageListsPrintTheirRangeFromTheirFiles)
{
    RecordingViewer viewer;
    // The viewer is global and points at a local object, so it is set back to nullptr before the
    // first ASSERT that could leave the test early.
    report::setReportViewer(&viewer);
    addPrice(1, QDate(2024, 1, 1), QDate(2024, 12, 31), 6.0, 12.0, 0.05);
    addPrice(1, QDate(2024, 3, 1), QDate(2024, 12, 31), 1.0, 1.0, 0.0); // newer, and wins
    addReceipt(QDate(2024, 2, 1), 1000);
    addReceipt(QDate(2024, 3, 3), 1000);
    addHerdTest("1234567", QDate(2024, 3, 10), 100, 20, 4, 3, 150);
    page.receipts.start = QDate(2024, 3, 1);
    page.receipts.FactoryReceiptReport();
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Report").toInt(), 1);
    // 1,000 litres at 4% and 3% give 40 kg and 30 kg, each at 1 dollar with no volume charge. The
    // older price would have given 240 + 360 - 50 = 550.
    EXPECT_NEAR(farm.scalar("SELECT Dollars FROM Report").toDouble(), 40 + 30, 1e-9);
    page.testDayAverages.start = QDate(2024, 3, 1);
    page.testDayAverages.end = QDate(2024, 3, 31);
    page.testDayAverages.TestDayAvgReport();
    report::setReportViewer(nullptr);

    ASSERT_EQ(viewer.shown.size(), 2);
    // Joins the text of the items with that name on the first page, so a missing or repeated title
    // also fails the comparison.
    auto text = [&](int doc, const char *name) {
        QStringList out;
        for (const auto &item : itemsNamed(viewer.shown[doc].pages.at(0), name))
            out << item.text;
        return out.join('|');
    };
    EXPECT_EQ(text(0, "frtTitle"), "Factory Receipt Report");
    // No end was set, yet the printed range still closes with a date.
    EXPECT_EQ(text(0, "frtSubTitle"), "1/03/2024 -> 15/06/2024");
    EXPECT_EQ(text(1, "frtTitle"), "Herd Test Avg Report");
    EXPECT_EQ(text(1, "frtSubTitle"), "1/03/2024 -> 31/03/2024");
    EXPECT_FALSE(viewer.shown[0].landscape);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Report").toInt(), 1); // the averages now

    // A statement that cannot run prints nothing, not the averages left in table Report.
    TempFolders::writeFile(farm.folders().programFile("Queries/FactoryReceipt.SQL"),
                           "SELECT NoSuchColumn\r\nINTO Report\r\nFROM FactoryReceipt\r\n");
    // The rewritten file keeps its INTO line, so it gets past the check on the file and fails only
    // when the database runs it.
    report::setReportViewer(&viewer);
    EXPECT_THROW(page.receipts.FactoryReceiptReport(), DatabaseError);
    report::setReportViewer(nullptr);
    EXPECT_EQ(viewer.shown.size(), 2);
}

} // namespace
} // namespace qw::test
