#include "core/Tdm.h"
#include "core/db/Database.h"
#include "core/db/DatabaseFiles.h"
#include "core/db/RestoreSwap.h"
#include "core/pending/PendingSteps.h"
#include "core/pending/PendingWork.h"
#include "core/pending/StartupWork.h"
#include "support/RecordingPrompter.h"
#include "support/SmallFarm.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qw;
using namespace qw::test;

namespace {

// The identity a swap journal records of a replacement.
QString identityOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return QStringLiteral("%1:%2").arg(qulonglong(st.st_dev)).arg(qulonglong(st.st_ino));
}

// One start finds work in every store: a restore cut off while it swapped the farm's database
// (whose replacement holds a noted file rename), and a notice for the farmer. The step does all of
// it, the swap first and the notice last, and leaves the restored farm open.
TEST(StartupWork, TheStartDoesTheWorkOfEveryStoreInItsOrder)
{
    SmallFarm farm;
    farm.addHerd({.herdCode = "1234567"});
    Tdm &dm = farm.data();
    const QString dataDir = QFileInfo(dm.DatabaseFile()).absolutePath();
    const QString rewritten = QDir(dataDir).filePath("Calvings - Rewritten.tmp");
    const QString farmersFile = farm.folders().dataFile("Calvings.csv");
    TempFolders::writeFile(rewritten, "rewritten");
    TempFolders::writeFile(farmersFile, "original");
    pending::NoteFileRename(dm, rewritten, farmersFile);

    // The restored database, staged with a herd of its own, and the journal of a swap cut off
    // before its exchange.
    const QString staged = QDir(db::restoreStagingFolder(dataDir)).filePath("New.db");
    QDir().mkpath(db::restoreStagingFolder(dataDir));
    db::snapshotDatabase(dm.db, staged);
    {
        db::Database restored;
        restored.open(staged);
        restored.exec("INSERT INTO Herd (HerdCode) VALUES ('7654321')");
    }
    for (const QString &companion : db::companionFiles(staged))
        QFile::remove(companion);
    TempFolders::writeFile(db::restoreSwapJournal(dataDir),
                           dm.DatabaseFile() + "\t" + staged + "\t" + identityOf(staged) + "\n");
    pending::add(dm.DatabaseFile(), pending::NoticeKind, "Your damaged farm was set aside.");
    TempFolders::writeFile(QDir(dataDir).filePath("Backup-compact-Master.db.tmp"), "half");

    RecordingPrompter prompts;
    QStringList seenAtNotice;
    prompts.onShow = [&](const QString &) {
        seenAtNotice
            << farm.scalar("SELECT Count(*) FROM Herd WHERE HerdCode = '7654321'").toString()
            << TempFolders::readFile(farmersFile);
    };
    pending::FinishAtStartup(dm);

    EXPECT_EQ(prompts.shown, QStringList{"Your damaged farm was set aside."});
    EXPECT_EQ(seenAtNotice, QStringList({"1", "rewritten"}));
    ASSERT_TRUE(dm.DatabaseOpen());
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Herd").toInt(), 2);
    EXPECT_FALSE(dm.TableExists("PendingWork"));
    EXPECT_FALSE(QFileInfo::exists(rewritten));
    EXPECT_FALSE(QFileInfo::exists(db::restoreStagingFolder(dataDir)));
    EXPECT_TRUE(pending::steps(dm.DatabaseFile()).isEmpty());
    EXPECT_EQ(QDir(dataDir).entryList({"Backup-*", "PendingSteps.json"}), QStringList{});

    // Nothing is left for the start after.
    prompts.shown.clear();
    pending::FinishAtStartup(dm);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

} // namespace
