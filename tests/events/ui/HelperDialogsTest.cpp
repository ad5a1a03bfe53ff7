/*
 * Drives the small helper dialogs of the Events page the way a user would and checks what they
 * hand back to the caller. Every test queues its clicks and checks with whenShown before it makes
 * the call that opens the dialog, because that call returns its answer after the queued steps have
 * closed the window. The tests reopen the same dialog object, so they also cover what it keeps or
 * clears between two runs. The tests that need farm data share the EventPageTest fixture with its
 * sample cows and recorded prompts.
 */
#include "../EventFixture.h"

#include "events/ui/AddCalf.h"
#include "events/ui/BullListC.h"
#include "events/ui/BullListP.h"
#include "events/ui/Donor.h"
#include "events/ui/Position.h"
#include "shell/ui/LookupCombo.h"
#include "support/WhenShown.h"

#include <QCheckBox>
#include "shell/ui/DateEntry.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace qw;
using namespace qw::test;

namespace {

TEST(PositionDialog, KeysTickTheLegsAndTheTicksStay)
{
    TfrmPosition dialog;
    whenShown(&dialog, [&] {
        QTest::keyClick(&dialog, Qt::Key_1);
        QTest::keyClick(&dialog, Qt::Key_4);
        dialog.BitBtn1->click();
    });
    EXPECT_EQ(dialog.Choose("Quarter(s) Treated"), "[FL BR]");
    EXPECT_EQ(dialog.lblHeading->text(), "Quarter(s) Treated");
    // Key 1 flips a tick rather than setting it. The first run left FL and BR ticked, so pressing
    // 1 again takes FL off and the answer is "[BR]"; a dialog that started empty would give
    // "[FL]".
    whenShown(&dialog, [&] {
        QTest::keyClick(&dialog, Qt::Key_1);
        dialog.BitBtn1->click();
    });
    EXPECT_EQ(dialog.Choose("Leg(s) Treated"), "[BR]");
}

using HelperDialogs = EventPageTest;

TEST_F(HelperDialogs, CalfDialogEditsTheCalfAndNeedsABullsName)
{
    TfrmAddCalf dialog;
    CalfDetailsForm calf{
        .calfId = "9", .breed = "HXHX", .nlis = "982A1234", .earTag = "9", .sexLetter = "M"};
    whenShown(&dialog, [&] {
        EXPECT_FALSE(dialog.edtName->isEnabled());
        EXPECT_EQ(dialog.edtCalfID->text(), "9");
        EXPECT_EQ(dialog.edtNLIS->text(), "982A1234");
        // The expected message has to be registered before the click that raises it. The refused
        // save leaves the dialog open with the focus on the stud name, so the same run can fill it
        // in and save again.
        prompts.expectInformation("Bull Must Have A Stud Name.");
        dialog.btnSave->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.edtStudName);
        dialog.edtStudName->setText("Bruno");
        dialog.edtTattoo->setText("T9");
        dialog.btnSave->click();
    });
    EXPECT_TRUE(dialog.Edit(calf));
    EXPECT_EQ(dialog.Tag, 1);
    EXPECT_EQ(calf.studName, "Bruno");
    EXPECT_EQ(calf.tattoo, "T9");

    whenShown(&dialog, [&] { dialog.btnCancel->click(); });
    EXPECT_FALSE(dialog.Edit(calf));
}

TEST_F(HelperDialogs, DonorDialogFindsTheDonorAndCancelLeavesNone)
{
    farm.addCow({.cowId = 30, .name = "Donna"});
    TfrmDonor dialog;
    DonorSelection donor;
    donor.herd = "1234567";
    donor.cowId = "30";
    donor.recovery = today();
    whenShown(&dialog, [&] {
        EXPECT_EQ(dialog.dblcDonorHerd->key(), "1234567");
        dialog.btnSave->click();
    });
    dialog.Edit(donor);
    EXPECT_EQ(donor.nationalId, idOf(30));
    EXPECT_EQ(donor.name, "Donna");

    // Cancelling a second run on the same selection clears the national ID found before, so a
    // caller can tell that no donor was chosen, while the typed cow number stays.
    whenShown(&dialog, [&] { dialog.btnCancel->click(); });
    dialog.Edit(donor);
    EXPECT_TRUE(donor.nationalId.isEmpty());
    EXPECT_EQ(donor.cowId, "30");
}

TEST_F(HelperDialogs, PregnancyTestPickerPicksARowOrCloses)
{
    TfrmBullListP picker;
    MatingPickRequest request{.nationalId = sample.inMilk, .eventDate = today()};
    whenShown(&picker, [&] {
        ASSERT_EQ(picker.DBGrid1->model()->rowCount(), 1);
        const QRect cell = picker.DBGrid1->visualRect(picker.DBGrid1->model()->index(0, 0));
        QTest::mouseClick(picker.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    });
    const std::optional<PickedMating> picked = picker.Pick(request);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->displayName, "AIBULL");
    EXPECT_EQ(picked->eventDate, today().addDays(-20));
    // The mating lies 20 days back, which is 2.86 weeks, so the expected 3 shows that the part
    // week is not cut off.
    EXPECT_EQ(picked->weeksInCalf, 3);

    whenShown(&picker, [&] { picker.btnClose->click(); });
    EXPECT_FALSE(picker.Pick(request).has_value());
    // The list's query must be closed again once the picker has returned.
    EXPECT_FALSE(picker.matings().isOpen());
}

TEST_F(HelperDialogs, CalvingPickerShowsHowLateTheCalvingIs)
{
    TfrmBullListC picker;
    // Calving is entered for day 270 and was expected on day 263, which gives the 7 days in the
    // label.
    MatingPickRequest request{.nationalId = sample.inMilk,
                              .eventDate = today().addDays(270),
                              .code = "CN",
                              .expectedCalving = today().addDays(263)};
    whenShown(&picker, [&] {
        EXPECT_EQ(picker.Label1->text(), "Cow Has Calved 7 Days Later Than Expected Calving Date");
        EXPECT_EQ(picker.DBGrid1->model()->rowCount(), 1);
        picker.btnClose->click();
    });
    EXPECT_FALSE(picker.Pick(request).has_value());
}

} // namespace
