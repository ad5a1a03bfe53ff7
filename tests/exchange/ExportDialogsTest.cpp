/*
 * Drives the export windows as a user would, by ticking boxes, pressing keys and typing dates, and
 * checks what they show, send or store. The windows share the fixture's farm database, and the
 * prompts, the mail sender and the address book are replaced so that no test waits for a person or
 * sends anything. Windows run with exec block the test, so their steps are queued with whenShown
 * beforehand, and each queued step must also make sure the window closes.
 */
#include "DifFixture.h"

#include "exchange/exports/CentreUpload.h"
#include "exchange/exports/ExportFiles.h"
#include "exchange/exports/UploadList.h"
#include "exchange/ui/ExportDialogs.h"
#include "exchange/ui/UploadListDialogs.h"
#include "shell/ui/DateEntry.h"
#include "shell/ui/LookupCombo.h"
#include "support/DateTyping.h"
#include "support/RecordingPrompter.h"
#include "support/WhenShown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::exports;
using namespace qw::test;

namespace {

class ExportDialogsTest : public ::testing::Test, public DifFixture {
protected:
    // The shipped data files are copied before any window is built, and the herd added here is the
    // 1234567 that the tests pass to the windows.
    void SetUp() override
    {
        farm.folders().copyShippedDataFiles();
        farm.addHerd();
    }
};

// Columns are checked by position because the grid shows them in this order. An unknown list name
// gives an empty list and no error.
TEST_F(ExportDialogsTest, UploadColumnsAreReadInTheirPlaces)
{
    const QList<ListColumn> columns = ReadListColumns(QStringLiteral("FERegColumns"));
    ASSERT_EQ(columns.size(), 12);
    EXPECT_EQ(columns[0].data, QStringLiteral("CalfSex"));
    EXPECT_EQ(columns[1].justify, 3);
    EXPECT_EQ(columns[11].data, QStringLiteral("TwinYN"));
    EXPECT_TRUE(ReadListColumns(QStringLiteral("Missing")).isEmpty());
}

TEST_F(ExportDialogsTest, MailingTicksZipAndAsksForARecipient)
{
    // Must exist before the window is used, so that messages are recorded in it and do not stop
    // the test.
    RecordingPrompter prompter;
    TfrmDIFExport dialog(dm, QStringLiteral("1234567"));
    ASSERT_EQ(dialog.typeBoxes.size(), 11);
    // The doubled ampersand is Qt's way to show a single one. A lone ampersand marks the shortcut
    // letter, as in &Send below.
    EXPECT_EQ(dialog.typeBoxes[7]->text(), QStringLiteral("Mating && Preg Testing Records"));
    EXPECT_FALSE(dialog.cmbTo->isEnabled());
    dialog.ckbEMail->setChecked(true);
    EXPECT_TRUE(dialog.ckbZip->isChecked());
    EXPECT_EQ(dialog.btnSave->text(), QStringLiteral("&Send"));
    dialog.saveOrSend();
    EXPECT_EQ(prompter.shown.value(0),
              QStringLiteral("Send by e-Mail selected, Please select a recipient."));
}

// The herd's files go to the breeding company only on purpose: Enter on the window just opened
// presses Close, which holds the focus.
TEST_F(ExportDialogsTest, EnterOnTheCorrectiveMatingWindowSendsNothing)
{
    RecordingPrompter prompter;
    QList<AddressBookMail> sent;
    addressBookSender() = [&sent](const AddressBookMail &mail) {
        sent << mail;
        return true;
    };
    TfrmCorrectiveMating dialog(dm, QStringLiteral("1234567"), QStringLiteral("Optimate Export"));
    whenShown(&dialog, [&dialog] {
        QWidget *focus = dialog.focusWidget();
        EXPECT_EQ(focus ? focus->property("text").toString() : QString(), QStringLiteral("&Close"));
        // The key goes to the widget with the focus, as a real key press would, or to the window
        // when nothing has it.
        QTest::keyClick(focus ? focus : &dialog, Qt::Key_Return);
        // If Enter did not close the window, it is ended with 2, which is neither Accepted nor
        // Rejected. The check after exec then fails, where otherwise the test would hang.
        if (dialog.isVisible())
            dialog.done(2);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    addressBookSender() = {};
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(ExportDialogsTest, TheAddressBookButtonOffersTheEntriesAddedThere)
{
    dm.RunSQL(QStringLiteral(
        "INSERT INTO DataTrans (CentreName, EMail) VALUES ('Centre', 'c@test.example')"));
    const auto addAdviser = [this] {
        dm.RunSQL(QStringLiteral(
            "INSERT INTO DataTrans (CentreName, EMail) VALUES ('Adviser', 'a@test.example')"));
    };
    TfrmDIFExport dif(dm, QStringLiteral("1234567"));
    TfrmInCalfExport inCalf(dm, QStringLiteral("1234567"));
    // Both windows have the same mail controls but no shared type is used here, so pointers to the
    // four parts let one loop test both. The last points to the function that opens the address
    // book, which the loop replaces.
    struct Case {
        QCheckBox *mail;
        QComboBox *to;
        QPushButton *book;
        std::function<void()> *open;
    };
    for (const Case &c :
         {Case{dif.ckbEMail, dif.cmbTo, dif.btnAddressBook, &dif.openAddressBook},
          Case{inCalf.ckbEMail, inCalf.cmbTo, inCalf.btnAddressBook, &inCalf.openAddressBook}}) {
        c.mail->setChecked(true);
        EXPECT_TRUE(c.book->isEnabled());
        c.to->setCurrentText(QStringLiteral("Centre"));
        *c.open = addAdviser;
        // The click runs addAdviser in place of the real address book. The window must then read
        // the list again, sorted by name with a blank entry first, and keep the recipient already
        // chosen.
        c.book->click();
        QStringList offered;
        for (int i = 0; i < c.to->count(); ++i)
            offered << c.to->itemText(i);
        EXPECT_EQ(offered,
                  (QStringList{QString(), QStringLiteral("Adviser"), QStringLiteral("Centre")}));
        EXPECT_EQ(c.to->currentText(), QStringLiteral("Centre")) << "the choice stays";
        c.mail->setChecked(false);
        EXPECT_FALSE(c.book->isEnabled());
        // Without this the second pass would add Adviser again, and the list would no longer
        // match.
        dm.RunSQL(QStringLiteral("DELETE FROM DataTrans WHERE CentreName = 'Adviser'"));
    }
}

TEST_F(ExportDialogsTest, TheUploadListShowsTheRowsToSend)
{
    farm.addCow({.cowId = 4, .calvingDate = QDate(2024, 6, 1)});
    // Creates the Upload table that the list window reads, with the one cow added above.
    dm.RunSQL(QStringLiteral(
        "SELECT NationalID, CowID, CalvingDate, TerminationDate, TerminationCode INTO Upload FROM Cow"));
    TfrmDataList list(dm, QStringLiteral("1234567"));
    list.SetGridColumns(QStringLiteral("UploadColumns"), QStringLiteral("Grid"));
    list.DisplayUpload(farm.clock().now());
    ASSERT_EQ(list.dbgList->rowCount(), 1);
    EXPECT_EQ(list.dbgList->item(0, 0)->text(), QStringLiteral("4"));
    EXPECT_EQ(list.dbgList->item(0, 2)->text(), QStringLiteral("01/06/2024"));
    EXPECT_EQ(list.btnCreate->text(), QStringLiteral("Save Files"));
    // Widths are compared with the header's own font, so a title that is too long for its column
    // is found whatever font the machine uses.
    const QFontMetrics titles = list.dbgList->horizontalHeader()->fontMetrics();
    for (int c = 0; c < list.dbgList->columnCount(); ++c) {
        const QString title = list.dbgList->horizontalHeaderItem(c)->text();
        EXPECT_GT(list.dbgList->columnWidth(c), titles.horizontalAdvance(title))
            << qPrintable(title) << " is cut";
    }
    EXPECT_FALSE(list.imgTop->pixmap().isNull()) << "the heading's picture ships";
}

TEST_F(ExportDialogsTest, AStudsLastRegistrationIsTypedDayFirst)
{
    // An ID of 0 marks a stud not yet stored. After save, editor.id() gives the new one, which is
    // used to read the row back.
    StudRow stud{0,
                 QStringLiteral("1234567"),
                 QStringLiteral("M7"),
                 QStringLiteral("Pat"),
                 QStringLiteral("HILL"),
                 QStringLiteral("FFFF"),
                 QString(),
                 {}};
    TfrmAddEditStud editor(dm, stud);
    // The breed and herd boxes show each code with its name and keep the code.
    EXPECT_EQ(editor.cmbBreed->currentText(), QStringLiteral("FFFF  Friesian"));
    EXPECT_TRUE(editor.cmbHerd->currentText().startsWith(QStringLiteral("1234567")));
    // Read day first with a two-digit year, this is 3 February 2020. Month first would give 2
    // March.
    editor.dteEReg->setText(QStringLiteral("3/2/20"));
    editor.save();
    const StudRow saved = studById(dm, editor.id());
    EXPECT_EQ(saved.eReg.date(), QDate(2020, 2, 3));
    EXPECT_EQ(saved.breed, QStringLiteral("FFFF"));
    EXPECT_EQ(saved.herdCode, QStringLiteral("1234567"));
}

TEST_F(ExportDialogsTest, AStudsLastRegistrationIsSavedAsTyped)
{
    const StudRow stud{0,
                       QStringLiteral("1234567"),
                       QStringLiteral("M7"),
                       QStringLiteral("Pat"),
                       QStringLiteral("HILL"),
                       QStringLiteral("FFFF"),
                       QString(),
                       QDateTime(QDate(2024, 3, 31), QTime())};
    // The function below is called with a typed text and a way of saving, and answers with the
    // stored date or with nothing. Each call opens a new editor on the same unsaved stud, dated 31
    // March 2024, so one attempt cannot affect the next.
    expectDateSaves("stud's last registration",
                    {QString(), std::nullopt, QStringLiteral("No Date Entered.")},
                    [&](const QString &typed, SaveBy by) -> std::optional<QDate> {
                        TfrmAddEditStud editor(dm, stud);
                        QPushButton *save = nullptr;
                        // The Save button is found by its caption, so changing the caption leaves
                        // save null.
                        for (QPushButton *button : editor.findChildren<QPushButton *>())
                            if (button->text() == QStringLiteral("&Save"))
                                save = button;
                        whenShown(&editor, [&] {
                            editor.activateWindow();
                            if (QTest::qWaitForWindowActive(&editor))
                                typeDateAndSave(editor.dteEReg, save, typed, by);
                            // A refused date leaves the editor open. Rejecting it lets exec
                            // return, and the ID stays at 0, which is reported as nothing saved.
                            if (editor.isVisible())
                                editor.reject();
                        });
                        editor.exec();
                        if (editor.id() <= 0)
                            return std::nullopt;
                        return studById(dm, editor.id()).eReg.date();
                    });
}

} // namespace
