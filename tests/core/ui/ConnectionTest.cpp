/*
 * Opens the connection window on a data folder that holds one good dated copy and a damaged
 * Master.db, and checks that Enter alone never replaces the farm file. Enter is tried on the
 * window and then on the restore question, and at the end the copy is removed before the button is
 * pressed. After each step the bytes of Master.db are compared with what was first written.
 */
#include "core/SharedGlobals.h"
#include "core/backup/Recovery.h"
#include "core/db/Database.h"
#include "core/db/NewFarm.h"
#include "core/ui/Connection.h"
#include "platform/Clock.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qw;

namespace {

// Gives an empty array when the file can't be opened, so a Master.db that had vanished would fail
// the comparisons too.
QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ConnectionWindow, KeysAloneNeverReplaceTheFarm)
{
    test::TempFolders folders;
    const QString data = folders.dataFile("Data");
    {
        db::Database copy;
        // The date in the name is the one the window shows and the question repeats. The new farm
        // has no animals, hence the 0 cows and 0 events expected below.
        copy.open(data + "/2022-01-01.db");
        db::createFarmDatabase(copy);
    }
    // Done after the block has ended and the Database object is gone, so the copy is left as a
    // single file.
    QFile::remove(data + "/2022-01-01.db-wal");
    QFile::remove(data + "/2022-01-01.db-shm");
    test::TempFolders::writeFile(data + "/Master.db", "what a power cut left");

    TfrmConnection window;
    window.show();
    // The doubled ampersand is Qt's way to show one on a button instead of marking a shortcut key;
    // text() returns it still doubled.
    EXPECT_EQ(window.btnRestore->text(), "Restore Backup && Restart");
    EXPECT_TRUE(window.lblCompare->text().contains(
        "The copy 2022-01-01.db: made 1/01/2022, 0 cows, 0 events."))
        << window.lblCompare->text().toStdString();
    // Enter presses Close, the default button; nothing is asked.
    EXPECT_TRUE(window.btnClose->isDefault());
    EXPECT_FALSE(window.btnRestore->isDefault());
    {
        test::ScriptedPrompter prompts;
        QTest::keyClick(&window, Qt::Key_Return);
    }
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(bytes(data + "/Master.db"), "what a power cut left");

    // The question names both files; Enter on it keeps the farm.
    {
        test::ScriptedPrompter prompts;
        prompts.expectEnter(test::ScriptedPrompter::Kind::YesNo,
                            RestoreCopyQuestion(DataPath, QDate(2022, 1, 1), qw::clock().today()));
        window.btnRestoreClick();
    }
    EXPECT_EQ(bytes(data + "/Master.db"), "what a power cut left");

    // A copy that is gone by the time the button is pressed is said so.
    QFile::remove(data + "/2022-01-01.db");
    test::ScriptedPrompter prompts;
    prompts.expectWarning(CopyGoneMessage());
    window.btnRestoreClick();
    EXPECT_EQ(bytes(data + "/Master.db"), "what a power cut left");
}
