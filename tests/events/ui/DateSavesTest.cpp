// Every page and dialog of the events, drugs and diary with a date box saves the date typed into
// it, key by key, whichever way the farmer saves, and refuses a text that is no date or an
// emptied box rather than save under the date the box showed before.

#include "../EventFixture.h"

#include "events/ui/AddEditDrugReceipt.h"
#include "events/ui/Diary.h"
#include "events/ui/Donor.h"
#include "events/ui/EventFrame.h"
#include "events/ui/EventReportTab.h"
#include "events/EventReports.h"
#include "support/DateTyping.h"
#include "support/WhenShown.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace qw;
using namespace qw::test;

namespace {

// Each test gives expectDateSaves what an emptied box should lead to, and a callback that types a
// text, saves in the way asked and returns the date that was stored, or nullopt when the save was
// refused.
class DateSaves : public EventPageTest {
protected:
    int made = 0; // each save gets a note of its own to find it by
};

TEST_F(DateSaves, ADrugPurchase)
{
    expectDateSaves(
        "drug purchase", {QString(), std::nullopt, "No Purchase Date Entered."},
        [this](const QString &typed, SaveBy by) {
            const QString notes = QStringLiteral("P%1").arg(++made);
            DrugReceiptForm form;
            form.caption = "Add Drug Receipt";
            form.productId = 1001;
            // The box starts on a valid date, so a refused text that was saved under the old date
            // would come back as 31 March.
            form.date = QDate(2024, 3, 31);
            form.quantity = form.available = "5";
            form.notes = notes;
            TfrmAddEditDrugReceipt dialog(form);
            // exec() blocks until the dialog closes, so the typing has to be handed over before it
            // is called.
            inDialog(dialog, [&] { typeDateAndSave(dialog.deDate, dialog.btnSave, typed, by); });
            dialog.exec();
            // The row is found by its note, P1, P2 and so on, so a receipt from an earlier round
            // cannot be mistaken for this one.
            return savedDate(
                farm.scalar("SELECT PurchaseDate FROM DrugReceipt WHERE Notes = '" + notes + "'"));
        });
}

TEST_F(DateSaves, ADiaryLine)
{
    expectDateSaves(
        "diary line", {QString(), std::nullopt, "No Date Entered."},
        [this](const QString &typed, SaveBy by) {
            const QString note = QStringLiteral("Line %1").arg(++made);
            DiaryEntryForm form;
            form.caption = "Add Diary Entry";
            form.date = QDate(2024, 6, 10);
            form.text = note;
            TfrmAddEditDiary dialog(form);
            inDialog(dialog, [&] { typeDateAndSave(dialog.deDate, dialog.btnSave, typed, by); });
            dialog.exec();
            // Looked up by this round's own text, as an earlier round may have left a line in the
            // same table.
            return savedDate(
                farm.scalar("SELECT DiaryDate FROM Diary WHERE DiaryText = '" + note + "'"));
        });
}

TEST_F(DateSaves, AnEmbryoRecovery)
{
    // The donor below names this cow by her number, 30.
    farm.addCow({.cowId = 30, .name = "Donna"});
    expectDateSaves(
        "embryo donor", {QString(), std::nullopt, "No Embryo Recovery Date Entered."},
        [](const QString &typed, SaveBy by) {
            TfrmDonor dialog;
            DonorSelection donor{.herd = "1234567", .cowId = "30", .recovery = QDate(2024, 3, 31)};
            inDialog(dialog, [&] { typeDateAndSave(dialog.deDate, dialog.btnSave, typed, by); });
            dialog.Edit(donor);
            // The result comes back in the donor rather than from a table. Its recovery date was
            // filled in from the start, so complete() has to tell an accepted donor from a refused
            // one.
            return donor.complete() ? std::optional<QDate>(donor.recovery) : std::nullopt;
        });
}

TEST_F(DateSaves, AnEventOnTheEventsPage)
{
    // One page serves all the rounds, unlike the dialogs, so the callback must put the cow, date
    // and event back each time.
    TfraEvent frame(&dialogs, &host);
    frame.resize(1000, 700);
    frame.SetDefaults();
    frame.show();
    frame.activateWindow();
    // Keys typed into a box need the window to be active, not merely shown.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    frame.ChangePage();
    const QString heifer = idOf(3);
    expectDateSaves("event", {QString(), std::nullopt, "No Date Entered."},
                    [&](const QString &typed, SaveBy by) {
                        // Events with a higher ID than this were saved in this round; if the last
                        // was 12, the query looks from 13 on. Nz gives 0 when the table is empty.
                        const qint64 last =
                            farm.scalar("SELECT Nz(Max(ID),0) FROM Event").toLongLong();
                        // The heifer, a recheck, and the date shown before the farmer types over it.
                        frame.deDate->setDate(QDate(2024, 3, 31));
                        // The box and the presenter are both set to the old date, so neither still
                        // holds the date of the round before.
                        frame.presenter().DateEdited(QDate(2024, 3, 31));
                        frame.edtCowID->setText("3");
                        frame.presenter().FieldEdited(EntryField::CowId, "3");
                        // Leaving the cow box is reported by hand, since no focus moves here.
                        frame.presenter().FieldExited(EntryField::CowId, EntryField::Date);
                        frame.presenter().entry().setText(EntryField::Event, "PR");
                        // The event code was set in the entry, so the boxes must be drawn again
                        // from it before the typing starts.
                        frame.ShowEntry();
                        typeDateAndSave(frame.deDate, frame.btnSave, typed, by);
                        return savedDate(farm.scalar(
                            QStringLiteral("SELECT EventDate FROM Event WHERE ID > %1 AND "
                                           "NationalID = '%2'")
                                .arg(last)
                                .arg(heifer)));
                    });
}

TEST_F(DateSaves, TheEventReportsDateRange)
{
    farm.folders().copyShippedDataFiles();
    TfraEvent frame(&dialogs, &host);
    frame.resize(1000, 700);
    frame.SetDefaults();
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    frame.pcEvent->setCurrentWidget(frame.reportTab);
    EventReportTab &tab = *frame.reportTab;
    // New() asks for the name at once, so the answer has to be ready before the call.
    prompts.expectInput("Enter New Report Name", QString("Range"));
    tab.reports().New();
    // "&Apply" takes the range; an emptied start is no start, said of nothing.
    const QDate before(2024, 3, 31);
    expectDateSaves("event report start", {QString(), QDate(), {}},
                    [&](const QString &typed, SaveBy by) {
                        tab.deStart->setDate(before);
                        tab.reports().start = before;
                        // The button is "&Apply", so its shortcut letter A is passed for the save
                        // by keyboard.
                        typeDateAndSave(tab.deStart, tab.btnApply, typed, by, Qt::Key_A);
                        const QDate start = tab.reports().start;
                        // An unchanged start counts as refused, so a typed text must not itself
                        // mean 31 March 2024. An emptied box gives a null QDate inside the
                        // optional, which differs from nullopt.
                        return start == before ? std::nullopt : std::optional<QDate>(start);
                    });
}

} // namespace
