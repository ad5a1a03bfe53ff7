/*
 * Drives the bull page and the bull editor as a user would, with key presses and mouse clicks on
 * real widgets. Bulls, teams and cows are put in the database before the page is built; the tests
 * then change tabs or click rows and check the grids, the detail boxes and the queries behind
 * them. A click on a cow is reported to host, which records what it was asked to find. The editor
 * is modal, so its steps are handed over before exec is called.
 */
#include "../bulls/BullFixture.h"

#include "animals/ui/BullFrame.h"
#include "shell/ui/ListReportPanel.h"
#include "support/WhenShown.h"
#include "support/CheckedModels.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace qw::test {
namespace {

using BullFrameTest = BullFixture;

// Artificial bulls are listed once something is typed, natural ones as soon as their button is
// pressed. One bull of each kind is enough to tell the two lists apart.
TEST_F(BullFrameTest, EveryTabShowsItsListsAndTypingSearchesTheBulls)
{
    farm.addBull({.bullId = "HOL1", .name = "GOLDWYN", .more = {{"NASISActive", true}}});
    const QString natural = farm.addBull({.bullId = "55", .name = "HOME BULL", .natural = true});
    // Split straws leave a fraction used.
    farm.addTeam(
        {.bullId = "55", .nationalId = natural, .type = "N", .stock = 10, .used = 2.0 + 1.0 / 3});
    farm.addCow({.cowId = 1});
    TfraBull frame(&host, nullptr);
    // A count above zero is required so that the check cannot pass by finding no grids.
    EXPECT_GT(checkGridModels(frame), 0);
    frame.resize(1200, 800);
    frame.show();
    frame.ChangePage();
    EXPECT_EQ(frame.ActiveTab(), "Bulls");
    EXPECT_TRUE(frame.bulls->qBullSearch.isEmpty()); // no artificial bull without a search
    // From the first showing, before any kind button is pressed: the boxes of artificial bulls.
    EXPECT_TRUE(frame.details["Primary ID"]->isEnabled());
    for (const char *naturalOnly :
         {"Tattoo", "Ear Tag", "Herd Code", "NLIS Visual ID", "NLIS Electronic ID"})
        EXPECT_FALSE(frame.details[naturalOnly]->isEnabled()) << naturalOnly;

    // The typed text turns to capitals and finds the bull by his name, GOLDWYN, as his ID, HOL1,
    // does not hold it.
    QTest::keyClicks(frame.edtText, "gold");
    EXPECT_EQ(frame.edtText->text(), "GOLD");
    EXPECT_EQ(frame.bulls->qBullSearch.recordCount(), 1);

    frame.btnNatural->click();
    EXPECT_FALSE(frame.ArtificialBullsShown());
    // isVisibleTo asks whether the button would show with the frame, whatever the state of the
    // windows above it.
    EXPECT_TRUE(frame.btnAdd->isVisibleTo(&frame));
    ASSERT_EQ(frame.bulls->qBullSearch.recordCount(), 1);
    // A table view takes mouse events through its viewport, and visualRect gives the cell's place
    // in the viewport's coordinates. The click makes the row current, which fills the detail
    // boxes.
    QTest::mouseClick(
        frame.dbgBullSearch->viewport(), Qt::LeftButton, {},
        frame.dbgBullSearch->visualRect(frame.dbgBullSearch->model()->index(0, 0)).center());
    EXPECT_EQ(frame.details["Bull ID"]->text(), "55");

    frame.pcBull->setCurrentIndex(1);
    EXPECT_EQ(dm->qTeam.recordCount(), 1);
    // Bought, Used and On Hand as the semen totals show them: straws used to the hundredth.
    const QAbstractItemModel *teamGrid = frame.dbgBullTeam->model();
    // The three amounts sit in columns 5 to 7. With 10 bought and 2 1/3 used, 7.666... are left
    // and show as 7.67.
    EXPECT_EQ(teamGrid->headerData(6, Qt::Horizontal).toString(), "Used");
    EXPECT_EQ(teamGrid->index(0, 5).data().toString(), "10");
    EXPECT_EQ(teamGrid->index(0, 6).data().toString(), "2.33");
    EXPECT_EQ(teamGrid->index(0, 7).data().toString(), "7.67");
    frame.pcMatingInbreed->setCurrentIndex(2); // "Semen"
    // The semen query is opened by turning to its page.
    EXPECT_TRUE(frame.team->qSemen.isOpen());

    frame.pcBull->setCurrentIndex(2);
    EXPECT_EQ(frame.team->qPreferredSires.recordCount(), 1);
    EXPECT_EQ(frame.preferredPanel->pnlCount->text(), "1");
}

// The cow is in a herd other than the editor tests' 1234567, and was mated to a bull in the team,
// so she is listed as due. The host must be given her herd along with her Cow ID, since the ID by
// itself does not name the herd.
TEST_F(BullFrameTest, ACowClickedInTheTeamsListsIsFoundInHerOwnHerd)
{
    farm.addHerd({.herdCode = "7654321"});
    const QString bull = farm.addBull({.bullId = "HOL1", .name = "GOLDWYN"});
    farm.addTeam({.bullId = "HOL1", .nationalId = bull});
    farm.addCow({.herdCode = "7654321",
                 .cowId = 5,
                 .lastMatingDate = QDate(2024, 5, 1),
                 .lastMatingSireId = "HOL1"});
    TfraBull frame(&host, nullptr);
    EXPECT_GT(checkGridModels(frame), 0);
    frame.resize(1200, 800);
    frame.show();
    frame.pcBull->setCurrentIndex(1);
    // The row must exist before it is clicked, so a wrong count ends the test here.
    ASSERT_EQ(frame.team->qCalvingsDue.recordCount(), 1);
    QTest::mouseClick(
        frame.dbgCalvingsDue->viewport(), Qt::LeftButton, {},
        frame.dbgCalvingsDue->visualRect(frame.dbgCalvingsDue->model()->index(0, 0)).center());
    EXPECT_EQ(host.lastLocated, "5");
    EXPECT_EQ(host.lastLocatedHerd, "7654321");
}

TEST_F(BullFrameTest, TheBullEditorLooksUpTheSireWhenItIsLeftAndSaves)
{
    farm.addBull({.bullId = "SIRE1", .name = "BIG SIRE"});
    BullForm form;
    form.caption = "Add Bull";
    form.herdCode = "1234567";
    form.damHerdCode = "1234567";
    // The dialog works on the caller's form, which is why form.nationalId can be read after it
    // closes.
    TfrmAddEditBull dialog(form, {});
    // exec blocks until the dialog closes, so these steps are registered first and run while it is
    // open. They must end by closing it, here through Save, or exec would not return.
    whenShown(&dialog, [&] {
        EXPECT_EQ(QApplication::focusWidget(), dialog.edtBullID);
        QTest::keyClicks(dialog.edtBullID, "12");
        QTest::keyClick(dialog.edtBullID, Qt::Key_Return);
        QTest::keyClicks(dialog.edtName, "o'neill");
        dialog.edtSireID->setFocus();
        QTest::keyClicks(dialog.edtSireID, "sire1");
        // Return leaves the box and starts the lookup. The sire is found although his ID was typed
        // in small letters.
        QTest::keyClick(dialog.edtSireID, Qt::Key_Return);
        EXPECT_EQ(dialog.edtSireName->text(), "BIG SIRE");
        QTest::keyClick(dialog.edtSireID, Qt::Key_Escape); // Esc moves back, never closes
        EXPECT_TRUE(dialog.isVisible());
        dialog.btnSave->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(form.nationalId, "#B7000012");
    EXPECT_EQ(value("SELECT Name FROM Bull WHERE NationalID = '#B7000012'").toString(), "O'NEILL");
    // What is stored is the sire's national ID found by the lookup, not the Bull ID that was
    // typed.
    EXPECT_EQ(value("SELECT SireNationalID FROM Bull WHERE NationalID = '#B7000012'").toString(),
              value("SELECT NationalID FROM Bull WHERE BullID = 'SIRE1'").toString());
}

} // namespace
} // namespace qw::test
