/*
 * Runs the drugs page, the drug purchase dialog and the diary against a small farm, and checks
 * both what they show and what reaches the tables. Drugs and cows are stored before a page or
 * dialog is built, because it reads them as it opens. Prompts are scripted just before the action
 * that raises them, and work inside a modal dialog is queued before exec().
 */
#include "../drugs/DrugsFixture.h"

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/ui/DatasetModel.h"
#include "events/diary/Diary.h"
#include "events/drugs/DrugStock.h"
#include "events/ui/AddEditDrugReceipt.h"
#include "events/ui/Diary.h"
#include "events/ui/DiaryTimeline.h"
#include "events/ui/DrugFrame.h"
#include "shell/ui/DateBox.h"
#include "shell/ui/ListReportPanel.h"
#include "support/WhenShown.h"

#include <QComboBox>
#include "shell/ui/DateEntry.h"
#include "support/CheckedModels.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace qw;
using namespace qw::test;

namespace {

using DrugFrame = DrugsTest;

TEST_F(DrugFrame, TheTabsOpenWhatTheyShowAndDisplayChoosesTheCows)
{
    farm.addDrug({.productId = 1, .shortName = "MILKOUT", .whMilk = 3});
    farm.addCow({.cowId = 7,
                 .status = "In Milk",
                 .whMilk = farm.today(),
                 .whMilkDrug = 1,
                 .drugSession = 1});
    // The two cows differ in status, so choosing "Dry" must cut the list from 2 to 1.
    farm.addCow(
        {.cowId = 8, .status = "Dry", .whMilk = farm.today(), .whMilkDrug = 1, .drugSession = 2});
    TfraDrugs frame(&host, nullptr);
    EXPECT_GT(checkGridModels(frame), 0);
    frame.resize(1000, 600);
    frame.show();
    frame.ChangePage();
    EXPECT_EQ(frame.ActiveTab(), "Drug Stocks");
    EXPECT_EQ(frame.drugModel->rowCount(), 1);
    EXPECT_EQ(frame.drugModel->headerData(0, Qt::Horizontal).toString(), "Name");

    frame.pcDrugs->setCurrentIndex(1); // runs the list
    EXPECT_EQ(frame.ActiveTab(), "Withholding Report");
    EXPECT_EQ(frame.withholdingPanel->pnlCount->text(), "2");
    EXPECT_EQ(frame.withholdingPanel->lblCount->text(), "Withheld Cows");
    frame.cmbDisplay->setCurrentText("Dry");
    EXPECT_EQ(frame.withholdingPanel->pnlCount->text(), "1");
    // A missing column gives a negative number, so the test stops here rather than read an invalid
    // index.
    ASSERT_TRUE(frame.withholdingPanel->model->gridColumn("MilkFree") >= 0);
    const QModelIndex free = frame.withholdingPanel->model->index(
        0, frame.withholdingPanel->model->gridColumn("MilkFree"));
    // Date columns read in the program's short date.
    EXPECT_EQ(free.data().toString(), LocalDateStr(farm.today().addDays(4)));
}

TEST_F(DrugFrame, CtrlShiftAndAClickOnTheDrugGridAsksForTheCorrectNumber)
{
    farm.addDrug({.productId = 1, .shortName = "MILKOUT"});
    TfraDrugs frame(&host, nullptr);
    EXPECT_GT(checkGridModels(frame), 0);
    frame.resize(1000, 600);
    frame.show();
    frame.ChangePage();
    const QPoint cell = frame.dbgDrugStock->visualRect(frame.drugModel->index(0, 0)).center();
    // No prompt is scripted yet, because a click without the modifier keys should ask nothing.
    QTest::mouseClick(frame.dbgDrugStock->viewport(), Qt::LeftButton, {}, cell); // a plain click
    // nullopt stands for a cancelled prompt, after which the drug must keep its number, 1.
    prompts.expectInput("Enter Correct Drug ID", std::nullopt);
    QTest::mouseClick(frame.dbgDrugStock->viewport(), Qt::LeftButton,
                      Qt::ControlModifier | Qt::ShiftModifier, cell);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM DrugStock WHERE ProductID = 1").toInt(), 1);
}

TEST_F(DrugFrame, ThePurchaseDialogOffersWhatIsLeftAndSavesOnlyWhole)
{
    farm.addDrug({.productId = 1, .shortName = "MILKOUT", .stockOnHand = -2});
    // The new form is filled from the current row of qDrugStock, so the drug has to be opened
    // first.
    openOn(1);
    DrugReceiptForm form = NewDrugReceiptForm(dm->qDrugStock);
    TfrmAddEditDrugReceipt dialog(form);
    whenShown(&dialog, [&] {
        // The first save has no date: it is refused, the dialog stays open and the focus goes to
        // the date box.
        prompts.expectInformation("No Purchase Date Entered.");
        dialog.btnSave->click();
        EXPECT_TRUE(dialog.deDate->hasFocus());
        setDateBoxValue(dialog.deDate, QDate(2024, 6, 1));
        dialog.edtQuantity->setFocus();
        // The x is dropped, leaving 10. With the stock at -2, the amount proposed as available is
        // 10 - 2 = 8.
        QTest::keyClicks(dialog.edtQuantity, "1x0");
        QTest::keyClick(dialog.edtQuantity, Qt::Key_Return); // Enter moves on
        EXPECT_EQ(dialog.edtAvailable->text(), "8");
        // What is typed next replaces the proposal rather than running on from its end.
        QTest::keyClicks(dialog.edtAvailable, "7");
        EXPECT_EQ(dialog.edtAvailable->text(), "7");
        QTest::keyClick(dialog.edtAvailable, Qt::Key_Return);
        QTest::keyClicks(dialog.edtBatch, "ab1");
        dialog.btnSave->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // Stock rises by the quantity bought, -2 + 10 = 8, whatever was typed as available; the 7 is
    // kept on the receipt alone.
    EXPECT_EQ(stockOf(1), 8);
    EXPECT_EQ(farm.scalar("SELECT QuantityAvailable FROM DrugReceipt").toInt(), 7);
    // The batch was typed as ab1 and is stored in capitals.
    EXPECT_EQ(farm.scalar("SELECT Batch FROM DrugReceipt"), "AB1");
}

TEST_F(DrugFrame, TheDiaryShowsTheDayItsPictureAndItsLines)
{
    const QDate today = farm.today();
    DiaryEntryForm line;
    line.caption = "Add Diary Entry";
    line.date = today;
    line.text = "Silage \"pit\" opened";
    // The line must be saved before the diary is built, which opens on today and loads that day's
    // lines.
    ASSERT_TRUE(SaveDiaryEntry(line));
    TfrmDiary diary;
    EXPECT_EQ(diary.tl->selected(), today);
    EXPECT_EQ(diary.tl->start(), today.addDays(-16));
    EXPECT_EQ(diary.lblDate->text(), DiaryLongDate(today));
    EXPECT_EQ(diary.model->rowCount(), 1);
    diary.cmbImage->setCurrentIndex(3);
    // The picture is set by the button; it must then appear both on the timeline and in the stored
    // diary images.
    diary.btnSetImage->click();
    EXPECT_EQ(diary.tl->imageOf(today), 3);
    EXPECT_EQ(DiaryBook::Images().value(today), 3);

    // The next day has no lines, so Edit has nothing to open and says so.
    diary.ShowDay(today.addDays(1));
    EXPECT_EQ(diary.model->rowCount(), 0);
    prompts.expectInformation("No diary entry selected.");
    diary.btnEdit->click();
}

} // namespace
