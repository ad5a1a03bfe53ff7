/*
 * Tests the milk recording page with its receipt, price and band dialogs against a small database
 * filled by each test. Records go in first, then the page is built on a fake host and shown;
 * choosing a tab opens its query and fills its grid, boxes and charts. The tabs share the data
 * module's datasets, so moving through the lactations also moves the test days and redraws their
 * chart. Dialogs are driven by keys while exec() runs, and printing is caught by a recording
 * viewer put in place of the real one.
 */
#include "animals/lact/LactFixture.h"
#include "animals/lact/LactPresenter.h"
#include "animals/ui/AddEditReceipt.h"
#include "animals/ui/BandCombo.h"
#include "animals/ui/HerdTestAvgTab.h"
#include "animals/ui/LactFrame.h"
#include "animals/ui/LactationCowTab.h"
#include "animals/ui/MilkPrice.h"
#include "animals/ui/ProductionTab.h"
#include "animals/ui/ReceiptTab.h"
#include "core/ui/DatasetModel.h"
#include "shell/ui/ChartView.h"
#include <QChart>
#include <QValueAxis>
#include "shell/report/ReportViewer.h"
#include "support/FakeHost.h"
#include "support/RecordingViewer.h"
#include "support/WhenShown.h"
#include "support/CheckedModels.h"

#include <QLabel>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace qw::test {
namespace {

using LactFrame = LactTest;

TEST_F(LactFrame, EachTabShowsItsListWhenChosen)
{
    addHerdTest("1234567", QDate(2024, 3, 10), 100, 20.0, 4.0, 3.0, 150);
    addReceipt(QDate(2024, 3, 3), 10000, 4.0, 3.0, 400, 2, 4.0);
    // Declared before the frame, so it is destroyed after the frame that holds a pointer to it.
    FakeHost host;
    TfraLact frame(&host, nullptr);
    EXPECT_GT(checkGridModels(frame), 0);
    frame.resize(1200, 800);
    frame.show();
    EXPECT_EQ(frame.ActiveTab(), "Production Report");
    QStringList captions;
    for (int i = 0; i < frame.pcLact->count(); ++i)
        captions << frame.pcLact->tabText(i);
    EXPECT_EQ(captions, (QStringList{"Production Report", "Lactation", "Test Day Averages",
                                     "Factory Receipts", "Season End Report"}));

    frame.pcLact->setCurrentWidget(frame.tsTestDayAvg);
    EXPECT_EQ(frame.tsTestDayAvg->dbgHTAvg->model()->rowCount(), 1);
    EXPECT_EQ(frame.tsTestDayAvg->avgPanels.at(0)->text(), "100");
    EXPECT_EQ(frame.tsTestDayAvg->herdBoxes.at(0)->text(), "");

    frame.pcLact->setCurrentWidget(frame.tsReceipts);
    // Leaving the averages tab closes its query; the receipts tab has opened its own.
    EXPECT_FALSE(dm->qHerdTestAvg.isOpen());
    EXPECT_EQ(frame.tsReceipts->dbgReceipts->model()->rowCount(), 1);
    // Changing the index in code does not emit activated(), which Qt keeps for a choice made by
    // the user, so the test emits it itself.
    frame.tsReceipts->cmbTotalAvg->activated(1);
    EXPECT_EQ(frame.tsReceipts->pnlTotalAvg->currentIndex(), 1);
    // Worked out from the receipt added above: 10000 litres / 400 cows / 2 days = 12.5.
    EXPECT_EQ(frame.tsReceipts->averagePanels.at(9)->text(), "12.5"); // litres per cow per day

    // "305 Day" shows the 305-day columns in place of the totals.
    frame.pcLact->setCurrentWidget(frame.tsLactation);
    QTableView *grid = frame.tsLactation->dbgLactation;
    // The cast is unchecked and holds as long as the grid is set directly on a DatasetModel, with
    // no proxy between. Columns are then found by field name, whatever their position.
    auto *model = static_cast<DatasetModel *>(grid->model());
    EXPECT_FALSE(grid->isColumnHidden(model->gridColumn("TotalMilk")));
    EXPECT_TRUE(grid->isColumnHidden(model->gridColumn("StandardMilk")));
    frame.tsLactation->tabTotals->setCurrentIndex(1);
    EXPECT_TRUE(grid->isColumnHidden(model->gridColumn("TotalMilk")));
    EXPECT_FALSE(grid->isColumnHidden(model->gridColumn("StandardMilk")));
}

TEST_F(LactFrame, TheReceiptDialogWorksOutKgAndSavesWhatWasTyped)
{
    ReceiptForm form;
    form.date = QDate(2024, 3, 3);
    TfrmAddEditReceipt dialog(form);
    EXPECT_EQ(dialog.windowTitle(), "Add Factory Receipt");
    EXPECT_EQ(dialog.lblTitle->text(), "Add Factory Receipt.");
    // The steps are set up before exec() blocks and run once the dialog is on screen, where focus
    // and keys work.
    whenShown(&dialog, [&] {
        dialog.edtMilk->setFocus();
        QTest::keyClicks(dialog.edtMilk, "10000");
        QTest::keyClick(dialog.edtMilk, Qt::Key_Return); // to Fat %
        // Typed into whichever box has the focus, so the test also proves that Return moved on
        // from the milk box to the fat percentage.
        QTest::keyClicks(QApplication::focusWidget(), "4.25");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // 4.25 % of 10000 is 425, shown with two decimals.
        EXPECT_EQ(dialog.edtFatKg->text(), "425.00");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // back, not closed
        EXPECT_TRUE(dialog.isVisible());
        // An apostrophe ends a text in SQL unless it is escaped, so a note with one shows whether
        // the save copes with it.
        dialog.edtNotes->setText("O'Brien's tanker");
        dialog.btnSave->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    const auto rows = farm.rows("SELECT * FROM FactoryReceipt");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["Milk"].toInt(), 10000);
    EXPECT_DOUBLE_EQ(rows[0]["FatPercent"].toDouble(), 4.25);
    EXPECT_EQ(rows[0]["Notes"].toString(), "O'Brien's tanker");
}

TEST_F(LactFrame, ARenamedBandShowsInThePriceDialogAtOnce)
{
    // The dialog is built before the band is renamed, so its list has been filled with the old
    // name.
    TfrmAddEditMilkPrice dialog(NewMilkPriceForm());
    TfrmBands bands;
    bands.edtBands.at(2)->setText("Premium");
    bands.Save();
    // The open dialog picks up the new name through this call.
    dialog.dblcBand->reload();
    // Band ids start at 1 and the edit boxes at index 0, so the box at index 2 belongs to band 3.
    dialog.dblcBand->setBandId(3);
    EXPECT_EQ(dialog.dblcBand->currentText(), "Premium");
    EXPECT_EQ(dialog.windowTitle(), "Add Milk Price");
}

TEST_F(LactFrame, TheChartsFollowTheCowsLactationsWithOneSetOfAxes)
{
    const QString daisy = farm.addCow({.cowId = 10});
    addLactation({.cow = daisy, .calving = QDate(2023, 1, 10)});
    addLactation({.cow = daisy, .calving = QDate(2024, 1, 10), .lactationNo = 2});
    // Each test day names its lactation by the calving date: two go to the 2023 lactation and one
    // to that of 2024, so the record count tells which lactation is being followed.
    addTest(daisy, QDate(2023, 1, 10), QDate(2023, 3, 10), 20.0);
    addTest(daisy, QDate(2023, 1, 10), QDate(2023, 4, 10), 21.0);
    addTest(daisy, QDate(2024, 1, 10), QDate(2024, 3, 10), 25.0);
    dm->qCow.setSql(QStringLiteral("SELECT * FROM Cow ORDER BY CowID"));
    dm->qCow.open();
    FakeHost host;
    TfraLact frame(&host, nullptr);
    EXPECT_GT(checkGridModels(frame), 0);
    frame.resize(1200, 800);
    frame.show();
    frame.pcLact->setCurrentWidget(frame.tsLactation);
    ChartView *tests = frame.tsLactation->chtTestDay;
    EXPECT_EQ(tests->chart()->axes().size(), 3);
    // The lactations run from the newest to the oldest, so the last row is the one that began in
    // 2023, with its two test days.
    dm->qLactation.last(); // the first lactation: its test days follow
    EXPECT_EQ(dm->qTestDay.recordCount(), 2);
    // Still three axes after the redraw: axes left over from the drawing before would raise the
    // count.
    EXPECT_EQ(tests->chart()->axes().size(), 3);
    EXPECT_EQ(tests->chart()->series().size(), 3);
    // The other set of lines has two series where the first had three, and names the right-hand
    // axis after what it measures.
    frame.tsLactation->tabTestLines->setCurrentIndex(1); // cell count
    EXPECT_EQ(tests->chart()->series().size(), 2);
    EXPECT_EQ(tests->rightAxis()->titleText(), "Cell Count");
}

TEST_F(LactFrame, TheChartPrintsAsAPictureUnderTheFarmsHeading)
{
    addHerdTest("1234567", QDate(2024, 2, 10), 100, 21.0, 4.2, 3.3, 140);
    addHerdTest("1234567", QDate(2024, 3, 10), 100, 20.0, 4.0, 3.0, 150);
    dm->qHerdList.open();
    FakeHost host;
    TfraLact frame(&host, nullptr);
    EXPECT_GT(checkGridModels(frame), 0);
    frame.resize(1200, 800);
    frame.show();
    frame.pcLact->setCurrentWidget(frame.tsTestDayAvg);
    EXPECT_EQ(frame.tsTestDayAvg->chtHTAvg->chart()->series().size(), 3);
    RecordingViewer viewer;
    // The viewer is set for the whole program, not just for this frame, and points to a local
    // variable. It is taken out again before the first ASSERT, which would leave the test early
    // and the pointer dangling.
    report::setReportViewer(&viewer);
    frame.tsTestDayAvg->btnHTGraph->click();
    report::setReportViewer(nullptr);
    ASSERT_EQ(viewer.shown.size(), 1);
    bool picture = false, title = false;
    // Heading and chart are separate items on the first page, in no order the test relies on, so
    // each flag stays set once its item has been met.
    for (const report::ReportItem &item : viewer.shown[0].pages.at(0).items) {
        picture =
            picture || (item.kind == report::ReportItem::Kind::Picture && !item.picture.isEmpty());
        title = title || item.text == QLatin1String("Test Day Averages");
    }
    EXPECT_TRUE(picture);
    EXPECT_TRUE(title);
}

TEST_F(LactFrame, AChangeOfGroupKeepsTheChosenTestDate)
{
    const QString cow = farm.addCow({.cowId = 5});
    addLactation({.cow = cow, .calving = QDate(2024, 1, 10)});
    addTest(cow, QDate(2024, 1, 10), QDate(2024, 2, 10), 20.0);
    addTest(cow, QDate(2024, 1, 10), QDate(2024, 3, 10), 22.0);
    addHerdTest("1234567", QDate(2024, 2, 10), 1, 20, 4, 3, 100);
    addHerdTest("1234567", QDate(2024, 3, 10), 1, 22, 4, 3, 100);
    FakeHost host;
    TfraLact frame(&host, nullptr);
    EXPECT_GT(checkGridModels(frame), 0);
    frame.show();
    frame.ChangePage();
    ProductionTab *tab = frame.tsProduction;
    EXPECT_EQ(tab->dblcTestDate->count(), 2);
    // The dates are listed newest first: index 1 is 10 February and index 0 is 10 March. Setting
    // the index does not emit activated(), hence the next line.
    tab->dblcTestDate->setCurrentIndex(1);
    tab->dblcTestDate->activated(1);
    EXPECT_EQ(tab->avgPanels.at(3)->text(), "20.0"); // Milk of the February test
    // The group change must not throw the choice away. A fall back to the newest test would show
    // the March milk of 22.0 in place of 20.0.
    frame.GroupChanged();
    EXPECT_EQ(frame.presenter().production.testDate, QDate(2024, 2, 10));
    EXPECT_EQ(tab->avgPanels.at(3)->text(), "20.0");
}

} // namespace
} // namespace qw::test
