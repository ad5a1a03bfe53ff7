/*
 * Drives the cow copy and import dialogs from code and checks which boxes are enabled, ticked or
 * filled. Ticks and clicks go straight to the widgets, and messages or file choices are answered
 * by a scripted prompter set up just before the click that raises them. The import test first
 * writes a real archive through the copy dialog, then opens it in the import dialog.
 */
#include "exchange/ui/CowTransferDialogs.h"

#include "core/Tdm.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::test;

namespace {

// The copy's boxes: a level's options only while it is ticked, test days only with
// lactations, and "&Send" with a recipient from the address book when mailing.
TEST(CowTransferDialogsTest, TheCopyBoxesFollowEachOther)
{
    SmallFarm farm;
    // Of these two centres one has no e-mail address, so the recipient list holds a single item.
    farm.data().RunSQL(
        "INSERT INTO DataTrans (CentreName, EMail) VALUES ('Buyer', 'buyer@example.com')");
    farm.data().RunSQL("INSERT INTO DataTrans (CentreName) VALUES ('No Mail')");
    TfrmCowCopy copy(farm.data(), "1234567", {});
    EXPECT_EQ(copy.windowTitle(), "Copy Cows To Another Quillowen");
    EXPECT_FALSE(copy.dams.chkEvents->isEnabled());
    copy.chkExportDams->setChecked(true);
    EXPECT_TRUE(copy.dams.chkEvents->isEnabled());
    EXPECT_FALSE(copy.grandDams.chkEvents->isEnabled());

    copy.cows.chkLactations->setChecked(true);
    copy.cows.chkTestDays->setChecked(true);
    // Unticking Lactations also unticks Test Days, so a tick made earlier does not stay set.
    copy.cows.chkLactations->setChecked(false);
    EXPECT_FALSE(copy.cows.chkTestDays->isChecked());

    EXPECT_FALSE(copy.cmbTo->isEnabled());
    copy.chkSendByEMail->setChecked(true);
    EXPECT_EQ(copy.btnSave->text(), "&Send");
    EXPECT_TRUE(copy.cmbTo->isEnabled());
    ASSERT_EQ(copy.cmbTo->count(), 1);
    EXPECT_EQ(copy.cmbTo->itemText(0), "Buyer");

    // Index -1 clears the chosen recipient, which makes Send complain instead of mailing.
    copy.cmbTo->setCurrentIndex(-1);
    ScriptedPrompter prompts;
    prompts.expectInformation("Send by e-Mail selected, Please select a recipient.");
    copy.btnSave->click();
}

// The import's boxes, and "&Import", are enabled as the archive's files were found; unticking a
// level disables its found options.
TEST(CowTransferDialogsTest, TheImportBoxesShowWhatTheArchiveHolds)
{
    QTemporaryDir outside;
    const QString zip = outside.filePath("t.zip");
    SmallFarm farm;
    farm.addHerd();
    farm.addCow({.nationalId = "C1"});
    farm.addEvent({.nationalId = "C1", .date = QDate(2024, 1, 1), .code = "HT"});
    // The copy takes its cows from List, so without this row C1 would not be sent.
    farm.data().RunSQL("INSERT INTO List (NationalID) VALUES ('C1')");
    {
        TfrmCowCopy copy(farm.data(), "1234567", {});
        copy.cows.chkEvents->setChecked(true);
        ScriptedPrompter prompts;
        prompts.expectSaveFile(copy.windowTitle(), zip);
        copy.btnSave->click();
    }

    TfrmTransferIn in(farm.data());
    EXPECT_FALSE(in.chkLevel[0]->isEnabled());
    EXPECT_FALSE(in.btnImport->isEnabled());
    in.SelectFile(zip);
    EXPECT_TRUE(in.btnImport->isEnabled());
    EXPECT_TRUE(in.chkLevel[0]->isChecked());
    EXPECT_TRUE(in.tables[0].chkEvents->isEnabled());
    EXPECT_FALSE(in.tables[0].chkLactations->isEnabled());
    // Neither dams nor grand-dams were ticked in the copy, so this level has no files.
    EXPECT_FALSE(in.chkLevel[1]->isEnabled());
    in.chkLevel[0]->setChecked(false);
    EXPECT_FALSE(in.tables[0].chkEvents->isEnabled());
    in.chkLevel[0]->setChecked(true);
    EXPECT_TRUE(in.tables[0].chkEvents->isEnabled());
}

} // namespace
