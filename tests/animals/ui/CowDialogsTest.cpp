/*
 * Works through the cow editor and the bull search as modal dialogs on a database with sample
 * animals. Each test registers its steps with whenShown and then calls exec, which runs them while
 * the dialog is open and returns once a step closes it. Afterwards the test checks the outcome in
 * the database or in the dialog's own query. Much of the behaviour hangs on leaving a box, so
 * focus is moved for real.
 */
#include "animals/cow/CowFixture.h"
#include "animals/ui/AddEditCow.h"
#include "animals/ui/BullSearchDialog.h"
#include "shell/ui/LookupCombo.h"
#include "support/WhenShown.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace qw::test {
namespace {

class CowDialogsTest : public CowPageTest {
protected:
    // The farmer types into a box and moves on to the next one.
    void typeAndLeave(QLineEdit *box, const QString &text, QWidget *next)
    {
        // Events are processed after each focus change, so that what the box does on entry or on
        // leaving has finished before the caller checks it.
        box->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(box, text);
        next->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
};

TEST_F(CowDialogsTest, TheEditorAddsACowTypedByTheFarmer)
{
    farm.addBull({.nationalId = QStringLiteral("AU0000JJJ"),
                  .bullId = QStringLiteral("JERSEY1"),
                  .name = QStringLiteral("JERSEY ONE"),
                  .breed = QStringLiteral("JJJJ")});
    dm->qHerdList.open();
    CowEditorForm form = CowEditor::ForAdd(QStringLiteral("1234567"));
    TfrmAddEditCow dialog(form, host);
    bool checked = false;
    whenShown(&dialog, [&] {
        EXPECT_EQ(QApplication::focusWidget(), dialog.edtCowID);
        EXPECT_EQ(dialog.edtStatus->text(), QStringLiteral("Dry"));
        // A number in use is emptied when the box is left.
        prompts.expectInformation(QStringLiteral("Cow ID Used"));
        typeAndLeave(dialog.edtCowID, QStringLiteral("4"), dialog.edtName);
        EXPECT_TRUE(dialog.edtCowID->text().isEmpty());
        typeAndLeave(dialog.edtCowID, QStringLiteral("130"), dialog.edtName);
        typeAndLeave(dialog.edtName, QStringLiteral("o'hara"), dialog.edtSireID);
        EXPECT_EQ(dialog.edtName->text(), QStringLiteral("O'HARA"));
        typeAndLeave(dialog.edtSireID, QStringLiteral("jersey1"), dialog.edtDamID);
        // The sire gives half the breed, JJ from his JJJJ. No dam has been entered, so the other
        // half is XX.
        EXPECT_EQ(dialog.edtBreed->text(), QStringLiteral("JJXX"));
        // Set just before saving, this proves that the steps ran and got as far as Save.
        checked = true;
        dialog.btnSave->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(checked);
    // The new cow is read by her national ID, which ends in the 130 that was typed. Her sire was
    // entered as a Bull ID in small letters but is stored by his national ID.
    const QVariantMap cow = farm.cow(QStringLiteral("#67000130"));
    EXPECT_EQ(cow.value(QStringLiteral("Name")), QStringLiteral("O'HARA"));
    EXPECT_EQ(cow.value(QStringLiteral("SireNationalID")), QStringLiteral("AU0000JJJ"));
}

TEST_F(CowDialogsTest, TheBullSearchListsAiBullsOnlyOnceSomethingIsTyped)
{
    farm.addBull({.nationalId = QStringLiteral("AI0000077"),
                  .bullId = QStringLiteral("077HO9"),
                  .name = QStringLiteral("O'KANE")});
    TfrmBullSearch search(QStringLiteral("1234567"));
    whenShown(&search, [&] {
        EXPECT_FALSE(search.qBullSearch.isOpen());
        QTest::keyClicks(search.edtSearch, QStringLiteral("o'k"));
        EXPECT_EQ(search.edtSearch->text(), QStringLiteral("O'K"));
        ASSERT_TRUE(search.qBullSearch.isOpen());
        ASSERT_EQ(search.qBullSearch.recordCount(), 1);
        // Changing to natural bulls empties the search box and lists them at once, with no typing
        // needed.
        search.btnNatural->click();
        EXPECT_TRUE(search.edtSearch->text().isEmpty());
        EXPECT_EQ(search.qBullSearch.recordCount(), 1); // the sample's farm bull
        const QModelIndex first = search.dbgBulls->model()->index(0, 0);
        // Clicking a row chooses the bull and accepts the dialog, which lets exec return.
        QTest::mouseClick(search.dbgBulls->viewport(), Qt::LeftButton, {},
                          search.dbgBulls->visualRect(first).center());
    });
    EXPECT_EQ(search.exec(), QDialog::Accepted);
    // The query stays open on the chosen row after the dialog closes, and the choice is read from
    // there.
    EXPECT_EQ(search.qBullSearch.asString(QStringLiteral("NationalID")), sample.farmBull);
}

} // namespace
} // namespace qw::test
