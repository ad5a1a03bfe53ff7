/*
 * Drives CloseMainWindow against a temporary farm and checks what a close leaves behind: the use
 * counter, the dated internal backup, the connection and the return value. Two settings decide the
 * path: while UsesSinceBackup is below BackupUses the close goes through silently, otherwise the
 * backup question comes first and its answer decides whether the program may leave. Scripted
 * prompters supply the answers, so each must exist before the close it serves.
 */
#include "core/Common.h"
#include "core/ErrorHandler.h"
#include "core/Tdm.h"
#include "core/backup/CloseDown.h"
#include "support/RecordingPrompter.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFarm.h"

#include <QDir>
#include <QFileInfo>
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace qw;
using Answer = qw::Prompter::Answer;
using qw::test::ScriptedPrompter;
using qw::test::TestFarm;

namespace {

// One cow and one List row are enough to show both the backup and the clearing of List. The date
// is pinned because the internal backup's file name is built from it, which datedCopy() relies on.
struct CloseFarm : TestFarm {
    CloseFarm()
    {
        setToday(QDate(2024, 6, 15));
        addHerd("H1");
        addCow("H1", 1, "Daisy", "In Milk");
        exec("INSERT INTO List (NationalID) VALUES ('H1-1')");
    }
    bool datedCopy() { return QFileInfo::exists(folders().dataFile("Data/2024-06-15.db")); }
    QString uses() { return ReadConfig("Settings", "UsesSinceBackup", "<none>"); }
    // Reopens the connection when a close has shut it, so calling this changes what DatabaseOpen()
    // reports afterwards.
    int listRows()
    {
        if (!dm().DatabaseOpen())
            dm().OpenDatabase();
        return scalar("SELECT Count(*) FROM List").toInt();
    }
};

} // namespace

TEST(CloseDown, BelowTheSettingTheUseIsCountedAndTheInternalBackupMade)
{
    CloseFarm farm;
    WriteConfig("Settings", "BackupUses", "5");
    // 4 is below 5, so this close asks nothing and raises the counter to 5; the second close then
    // finds 5 against 5 and asks.
    WriteConfig("Settings", "UsesSinceBackup", "4");
    {
        ScriptedPrompter prompts; // nothing is asked
        EXPECT_TRUE(CloseMainWindow(farm.dm()));
    }
    EXPECT_EQ(farm.uses(), "5");
    EXPECT_TRUE(farm.datedCopy());
    // Has to be checked before listRows(), which opens the database again.
    EXPECT_FALSE(farm.dm().DatabaseOpen());
    // The row inserted by the fixture is gone after a close. The reopening done here also gives
    // the second close an open connection to keep.
    EXPECT_EQ(farm.listRows(), 0);

    // The next close asks, with the count.
    ScriptedPrompter prompts;
    prompts.expectYesNoCancel(BackupReminderText(5), Answer::Cancel);
    EXPECT_FALSE(CloseMainWindow(farm.dm()));
    EXPECT_EQ(farm.uses(), "5");
    EXPECT_TRUE(farm.dm().DatabaseOpen());
}

TEST(CloseDown, TheAnswersToTheBackupQuestion)
{
    EXPECT_EQ(BackupReminderText(3), "You have used Quillowen 3 times since you last backed up\r\r"
                                     "Would you like to backup Quillowen now?");
    const struct {
        const char *what;
        const char *backupUses;
        const char *usesBefore;
        Answer answer;
        QString saveAs; // the save dialog's answer after Yes ("" cancels)
        bool closes;
        const char *usesAfter;
        bool datedCopy;
        int asked; // the count the question reports
    } cases[] = {
        {"No counts the use and backs up", "", "", Answer::No, {}, true, "1", true, 0},
        {"unreadable counters count as 0", "abc", "x9", Answer::No, {}, true, "1", true, 0},
        {"Cancel keeps the program open", "2", "3", Answer::Cancel, {}, false, "3", false, 3},
        {"Yes, then the save dialog cancelled", "2", "2", Answer::Yes, "", true, "2", false, 2},
        {"Yes, and the archive written", "2", "2", Answer::Yes, "farm", true, "0", true, 2},
    };
    for (const auto &c : cases) {
        // A new farm for each row keeps the counter and dated copy of one case out of the next.
        CloseFarm farm;
        WriteConfig("Settings", "BackupUses", c.backupUses);
        WriteConfig("Settings", "UsesSinceBackup", c.usesBefore);
        {
            ScriptedPrompter prompts;
            prompts.expectYesNoCancel(BackupReminderText(c.asked), c.answer);
            if (c.answer == Answer::Yes)
                prompts.expectSaveFile(
                    "Backup", c.saveAs.isEmpty() ? c.saveAs : farm.folders().programFile(c.saveAs));
            // The message is expected only when a name was chosen. The dialog's answer has no
            // extension, so "farm" must come back as farm.QWX.
            if (!c.saveAs.isEmpty())
                prompts.expectInformation(
                    "Backup written to "
                    + QDir::toNativeSeparators(farm.folders().programFile(c.saveAs + ".QWX"))
                    + ".");
            EXPECT_EQ(CloseMainWindow(farm.dm()), c.closes) << c.what;
            prompts.verify();
        }
        EXPECT_EQ(farm.uses(), QLatin1String(c.usesAfter)) << c.what;
        EXPECT_EQ(farm.datedCopy(), c.datedCopy) << c.what;
        // The program leaves with its connection closed; one that stays open keeps it open.
        EXPECT_EQ(farm.dm().DatabaseOpen(), !c.closes) << c.what;
        if (c.saveAs == QLatin1String("farm")) {
            EXPECT_TRUE(QFileInfo::exists(farm.folders().programFile("farm.QWX"))) << c.what;
        }
    }
}

TEST(CloseDown, AnArchiveThatCannotBeWrittenKeepsTheProgramOpenAndCountsNothing)
{
    CloseFarm farm;
    WriteConfig("Settings", "BackupUses", "2");
    WriteConfig("Settings", "UsesSinceBackup", "2");
    test::RecordingPrompter prompts(Answer::Yes, "/no/such/folder/farm.QWX");
    EXPECT_FALSE(CloseMainWindow(farm.dm()));
    // Stops the test on a wrong count, since last() below needs a list that is not empty.
    ASSERT_EQ(prompts.shown.size(), 3); // the question, the save dialog, the error
    EXPECT_TRUE(prompts.shown.last().startsWith("An Error Has Occurred.\r\rError: Cannot write"))
        << prompts.shown.last().toStdString();
    // A failed archive neither resets the counter to 0 nor adds the use, so the next close asks
    // again with 2.
    EXPECT_EQ(farm.uses(), "2");
    EXPECT_TRUE(farm.dm().DatabaseOpen());
    EXPECT_FALSE(QFileInfo::exists("/no/such/folder"));
}
