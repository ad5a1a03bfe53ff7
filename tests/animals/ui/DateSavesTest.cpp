// Every dialog and page of the animal records with a date box saves the date typed into it, key
// by key, whichever way the farmer saves, and refuses a text that is no date (or an emptied box
// that needs one) rather than save under the date the box showed before.

#include "animals/bulls/BullEditors.h"
#include "animals/cow/CowEditor.h"
#include "animals/cow/CowFixture.h"
#include "animals/lact/FactoryReceipts.h"
#include "animals/lact/MilkPrices.h"
#include "animals/ui/AddEditCow.h"
#include "animals/ui/AddEditReceipt.h"
#include "animals/ui/BullEditorsUi.h"
#include "animals/ui/CowFrame.h"
#include "animals/ui/MilkPrice.h"
#include "shell/ui/DateBox.h"
#include "support/DateTyping.h"
#include "support/WhenShown.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace qw::test {
namespace {

// The row's date: nullopt without the row, a null date for a row without one.
std::optional<QDate> dateOfRow(const QList<QVariantMap> &rows, const QString &column)
{
    // The tests below find a row by a value made for a single save, or empty the table first, so
    // no row here means that the save was refused.
    if (rows.isEmpty())
        return std::nullopt;
    // Turns a missing saved date into a null QDate, so a row stored without a date stays distinct
    // from a refused save, which gives nullopt.
    return savedDate(rows.first().value(column)).value_or(QDate());
}

// Each test hands expectDateSaves a label, the outcome expected of an emptied box and a callback.
// The callback takes a text and a way of saving, fills in a form, types and saves, then reads the
// date back from the database. What counts is the stored row, not what the dialog returns.
class DateSaves : public CowPageTest {
protected:
    // Raised before use, so the first save of a test is number 1. GoogleTest builds a new fixture
    // for each test, so the count starts again there.
    int made = 0; // each save gets a number of its own to find it by
};

TEST_F(DateSaves, ACowsDateOfBirth)
{
    dm->qHerdList.open();
    // A cow may go without a date of birth: an emptied box is expected to give a row with a null
    // date, and no message.
    expectDateSaves(
        "cow's date of birth", {QString(), QDate(), {}}, [this](const QString &typed, SaveBy by) {
            // The first save makes cow 131, the next 132, so the query below cannot pick up the
            // row of an earlier save in this test.
            const int cowId = 130 + ++made;
            CowEditorForm form = CowEditor::ForAdd(QStringLiteral("1234567"));
            form.cowId = QString::number(cowId);
            form.name = QStringLiteral("NEW");
            // The date the box shows before the typing. A save that fell back on it would store 31
            // March 2024 and not the typed date, and the comparison would show that.
            form.dateOfBirth = QDate(2024, 3, 31);
            TfrmAddEditCow dialog(form, host);
            // Arranged before exec(), which does not return until the dialog closes; typing placed
            // after it would come too late.
            inDialog(dialog, [&] { typeDateAndSave(dialog.deDoB, dialog.btnSave, typed, by); });
            dialog.exec();
            return dateOfRow(
                farm.rows(
                    QStringLiteral("SELECT DateOfBirth FROM Cow WHERE CowID = %1").arg(cowId)),
                QStringLiteral("DateOfBirth"));
        });
}

TEST_F(DateSaves, ABullsDateOfBirth)
{
    expectDateSaves(
        "bull's date of birth", {QString(), QDate(), {}}, [this](const QString &typed, SaveBy by) {
            // Bull ids are text (B1, B2 and so on), hence the quotes round the value in the query,
            // unlike the cow's number.
            const QString bullId = QStringLiteral("B%1").arg(++made);
            BullForm form;
            form.caption = QStringLiteral("Add Bull");
            form.herdCode = form.damHerdCode = QStringLiteral("1234567");
            form.bullId = bullId;
            form.name = QStringLiteral("NEW");
            form.dateOfBirth = QDate(2024, 3, 31);
            TfrmAddEditBull dialog(form, {});
            inDialog(dialog, [&] { typeDateAndSave(dialog.deDoB, dialog.btnSave, typed, by); });
            dialog.exec();
            return dateOfRow(
                farm.rows(
                    QStringLiteral("SELECT DateOfBirth FROM Bull WHERE BullID = '%1'").arg(bullId)),
                QStringLiteral("DateOfBirth"));
        });
}

TEST_F(DateSaves, ASemenPurchase)
{
    // A purchase needs its date: nullopt says that the emptied box must leave no row at all, and
    // the text is the message the farmer gets.
    expectDateSaves(
        "semen purchase", {QString(), std::nullopt, QStringLiteral("No Date Entered.")},
        [this](const QString &typed, SaveBy by) {
            // The notes carry the save's number (S1, S2) and serve as the key to find the receipt
            // by.
            const QString notes = QStringLiteral("S%1").arg(++made);
            SemenForm form;
            form.caption = QStringLiteral("Add Semen");
            form.nationalId = sample.aiBull;
            form.bullId = QStringLiteral("AIBULL");
            form.date = QDate(2024, 3, 31);
            form.straws = QStringLiteral("2");
            form.notes = notes;
            TfrmAddEditSemen dialog(form);
            inDialog(dialog, [&] { typeDateAndSave(dialog.deDate, dialog.btnSave, typed, by); });
            dialog.exec();
            return dateOfRow(farm.rows(QStringLiteral("SELECT ReceiptDate FROM SemenReceipt "
                                                      "WHERE Notes = '%1'")
                                           .arg(notes)),
                             QStringLiteral("ReceiptDate"));
        });
}

TEST_F(DateSaves, AMilkPrice)
{
    // A price needs its start date, so an emptied box is refused with a message of its own.
    expectDateSaves(
        "milk price start",
        {QString(), std::nullopt, QStringLiteral("Start Date Can Not Be Left Blank")},
        [this](const QString &typed, SaveBy by) {
            // The volume doubles as the search key: 1 for the first save, 2 for the next. It goes
            // into the query unquoted, as a number.
            const QString volume = QString::number(++made);
            MilkPriceForm form = NewMilkPriceForm();
            form.dateFrom = QDate(2024, 3, 31);
            // The end stays the same for each save while the start is typed, so a typed start
            // after 30 June 2025 would turn the period round.
            form.dateTo = QDate(2025, 6, 30);
            form.fat = form.protein = QStringLiteral("1");
            form.volume = volume;
            TfrmAddEditMilkPrice dialog(form);
            inDialog(dialog, [&] { typeDateAndSave(dialog.deStart, dialog.btnSave, typed, by); });
            dialog.exec();
            return dateOfRow(farm.rows(QStringLiteral("SELECT DateFrom FROM FactoryPrice "
                                                      "WHERE Volume = %1")
                                           .arg(volume)),
                             QStringLiteral("DateFrom"));
        });
}

TEST_F(DateSaves, AFactoryReceipt)
{
    expectDateSaves(
        "factory receipt", {QString(), std::nullopt, QStringLiteral("Date Can Not Be Left Blank")},
        [this](const QString &typed, SaveBy by) {
            // The milk figure is the key here: 1001 for the first receipt, 1002 for the second.
            const QString milk = QString::number(1000 + ++made);
            ReceiptForm form;
            form.date = QDate(2024, 3, 31);
            form.milk = milk;
            TfrmAddEditReceipt dialog(form);
            inDialog(dialog, [&] { typeDateAndSave(dialog.deDate, dialog.btnSave, typed, by); });
            dialog.exec();
            return dateOfRow(farm.rows(QStringLiteral("SELECT ReceiptDate FROM FactoryReceipt "
                                                      "WHERE Milk = %1")
                                           .arg(milk)),
                             QStringLiteral("ReceiptDate"));
        });
}

// Answers false to both requests without opening a window, so the Cows page can be given its
// dialogs and no modal box can hold up the test.
class NoCowDialogs final : public CowDialogs {
public:
    bool EditCow(CowEditorForm &) override { return false; }
    bool EditAward(AwardForm &) override { return false; }
};

TEST_F(DateSaves, AWeighing)
{
    // Unlike the dialogs, one page serves all the weighings of this test, so the callback has to
    // put back whatever the save before it changed.
    NoCowDialogs dialogs;
    TfraCow frame(&dialogs, &host);
    frame.resize(1200, 800);
    frame.show();
    frame.activateWindow();
    // Typed keys and focus changes need an active window, so the test stops here if the page never
    // becomes one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    select(4);
    // The tab is looked up by its caption, so the test does not depend on the order of the tabs.
    for (int i = 0; i < frame.pcCow->count(); ++i)
        if (frame.pcCow->tabText(i) == QStringLiteral("Liveweight"))
            frame.pcCow->setCurrentIndex(i);
    frame.ChangePage();
    expectDateSaves(
        "weighing", {QString(), std::nullopt, QStringLiteral("No Date Entered.")},
        [&](const QString &typed, SaveBy by) {
            // Emptying the table stands in for a numbered key: whatever row the query below finds
            // was written by this save, so it needs no WHERE.
            dm->RunSQL(QStringLiteral("DELETE FROM LiveWeight"));
            frame.PutCow(QStringLiteral("4"), QStringLiteral("Daisy"), QStringLiteral("In Milk"));
            frame.edtWeight->setText(QStringLiteral("420"));
            // The box still holds what the last round left in it. Setting it back gives each round
            // the same old date to be told apart from the typed one.
            setDateBoxValue(frame.deWDate, QDate(2024, 3, 31));
            typeDateAndSave(frame.deWDate, frame.btnWSave, typed, by);
            return dateOfRow(farm.rows(QStringLiteral("SELECT WeightDate FROM LiveWeight")),
                             QStringLiteral("WeightDate"));
        });
}

} // namespace
} // namespace qw::test
