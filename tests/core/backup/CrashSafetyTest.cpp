// Backup, restore and internal backup of a generated farm, each killed (SIGKILL) at many points
// spread over the job: after every kill the farm must open as the next start would open it, pass
// its integrity check and hold exactly what it held before the job or what the job was to make
// of it, and so must its Groups and Reports folders.

#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/backup/BackupArchive.h"
#include "core/backup/InternalBackup.h"
#include "core/db/Database.h"
#include "core/db/NewFarm.h"
#include "platform/Archive.h"
#include "platform/Progress.h"
#include "support/QtPrinting.h"
#include "support/TableDump.h"
#include "support/TempFolders.h"
#include "tools/farmgen/FarmGenerator.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace qw;
using qw::test::TempFolders;

namespace {

constexpr int KillsPerJob = 30;

void copyTree(const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    QDir().mkpath(to);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        if (QFileInfo(path).isDir())
            QDir().mkpath(target);
        else if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(path, target))
            ADD_FAILURE() << "cannot copy " << path.toStdString();
    }
}

// The files of a farm's Groups and Reports folders with their content, the folders separated
// by a line "--".
QString foldersState(const QString &farm)
{
    QString out;
    for (const char *folder : {"Groups", "Reports"}) {
        if (!out.isEmpty())
            out += QStringLiteral("--\n");
        const QDir dir(farm + QLatin1Char('/') + QLatin1String(folder));
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            out += QStringLiteral("%1/%2: %3\n")
                       .arg(QLatin1String(folder), name, TempFolders::readFile(dir.filePath(name)));
    }
    return out;
}

// The farm as the next start finds it: its database opened by the data module, or why not.
QString databaseState(const QString &farm, QString *problem)
{
    const QString master = db::farmDatabasePath(farm);
    if (!QFileInfo(master).isFile()) {
        *problem = QStringLiteral("no Master.db");
        return {};
    }
    Tdm tdm;
    tdm.SetDB(master);
    try {
        tdm.OpenDatabase();
        db::Statement check = tdm.db.prepare(QStringLiteral("PRAGMA integrity_check"));
        check.step();
        if (check.value(0).toString() != QLatin1String("ok"))
            *problem = QStringLiteral("integrity check: ") + check.value(0).toString();
    } catch (const std::exception &e) {
        *problem = QString::fromUtf8(e.what());
        return {};
    }
    const QString dump = test::dumpTables(tdm.db);
    tdm.CloseDatabase();
    return dump;
}

class CrashSafetyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folders_ = new TempFolders;
        root_ = new QString(QFileInfo(folders_->dataFolder()).absolutePath());
        farmgen::FarmShape small;
        small.milkingCows = 120;
        small.years = 3;
        farmgen::generateFarmFolder(pristine(), small);
        TempFolders::writeFile(pristine() + "/Groups/Milkers.txt", "SELECT * FROM Cow\r\n");
        TempFolders::writeFile(pristine() + "/Reports/rptEvent.Ini", "[Settings]\r\n");
        farmgen::FarmShape other = small;
        other.seed = 2;
        other.milkingCows = 90;
        const QString farmB = *root_ + "/FarmB";
        farmgen::generateFarmFolder(farmB, other);
        TempFolders::writeFile(farmB + "/Groups/Dry Cows.txt",
                               "SELECT * FROM Cow WHERE Status = 'Dry'\r\n");
        TempFolders::writeFile(farmB + "/Reports/rptEvent.Ini", "[Settings]\r\nSort1=CowID\r\n");
        // The archive a restore brings back, and the states before and after it.
        DataPath = farmB;
        Tdm tdm;
        tdm.SetDB(db::farmDatabasePath(farmB));
        tdm.OpenDatabase();
        SilentProgress progress;
        Backup(tdm, progress, archiveB());
        tdm.CloseDatabase();
        QString problem;
        farmBState_ = databaseState(farmB, &problem);
        farmBFolders_ = foldersState(farmB);
        pristineState_ = databaseState(pristine(), &problem);
        pristineFolders_ = foldersState(pristine());
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete folders_;
        delete root_;
    }

    static QString pristine() { return *root_ + "/Pristine"; }
    static QString archiveB() { return *root_ + "/FarmB.QWX"; }
    static QString work() { return *root_ + "/Farm"; }

    // Runs the job on a fresh copy of the pristine farm in a child process; killed after
    // killAfterMs milliseconds of the job (never when negative). Returns the job's own run time
    // in milliseconds when it ran to its end, -1 when it was killed.
    qint64 runJob(const std::function<void(Tdm &)> &job, qint64 killAfterUs)
    {
        copyTree(pristine(), work());
        QFile::remove(work() + "/Backup.QWX");
        int ready[2];
        if (::pipe(ready) != 0)
            return -2;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            DataPath = work();
            Tdm tdm;
            dm = &tdm;
            tdm.SetDB(db::farmDatabasePath(work()));
            tdm.OpenDatabase();
            QElapsedTimer timer;
            (void)!::write(ready[1], "s", 1);
            timer.start();
            job(tdm);
            const qint64 us = timer.nsecsElapsed() / 1000;
            (void)!::write(ready[1], &us, sizeof us);
            ::_exit(0);
        }
        ::close(ready[1]);
        char started = 0;
        (void)!::read(ready[0], &started, 1);
        if (killAfterUs >= 0) {
            ::usleep(useconds_t(killAfterUs));
            ::kill(child, SIGKILL);
        }
        qint64 us = -1;
        const bool finished = ::read(ready[0], &us, sizeof us) == sizeof us;
        ::close(ready[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return finished && WIFEXITED(status) ? us : -1;
    }

    // Kills the job at points spread over its run and checks the farm after each kill.
    void killAllOver(const char *what, const std::function<void(Tdm &)> &job,
                     const QString &afterState, const QString &afterFolders,
                     const std::function<void()> &extraCheck = {})
    {
        const qint64 runUs = runJob(job, -1);
        ASSERT_GT(runUs, 0) << what << ": the job did not run to its end";
        QString problem;
        const QString finished = databaseState(work(), &problem);
        ASSERT_TRUE(problem.isEmpty()) << what << ": " << problem.toStdString();
        EXPECT_TRUE(finished == afterState) << what << ": the finished job left another farm";
        EXPECT_EQ(foldersState(work()), afterFolders) << what;

        int before = 0, after = 0;
        for (int k = 1; k <= KillsPerJob; ++k) {
            const qint64 at = runUs * k / (KillsPerJob + 1);
            runJob(job, at);
            QString why;
            const QString state = databaseState(work(), &why);
            ASSERT_TRUE(why.isEmpty())
                << what << ", killed at " << at << " us: " << why.toStdString();
            const bool isBefore = state == pristineState_;
            const bool isAfter = state == afterState;
            EXPECT_TRUE(isBefore || isAfter) << what << ", killed at " << at << " us: another farm";
            before += isBefore;
            after += isAfter && !isBefore;
            // The folders go with the database: all as they were, or all as the job makes them
            // (a swap cut off is finished when the farm is next opened).
            const QString folders = foldersState(work());
            EXPECT_TRUE(isAfter ? folders == afterFolders : folders == pristineFolders_)
                << what << ", killed at " << at << " us: " << folders.toStdString();
            if (extraCheck)
                extraCheck();
        }
        std::printf("%s: %lld us a run, %d kills: %d left the farm as before, %d as after\n", what,
                    static_cast<long long>(runUs), KillsPerJob, before, after);
    }

    static TempFolders *folders_;
    static QString *root_;
    static QString pristineState_, pristineFolders_, farmBState_, farmBFolders_;
};

TempFolders *CrashSafetyTest::folders_ = nullptr;
QString *CrashSafetyTest::root_ = nullptr;
QString CrashSafetyTest::pristineState_, CrashSafetyTest::pristineFolders_,
    CrashSafetyTest::farmBState_, CrashSafetyTest::farmBFolders_;

} // namespace

TEST_F(CrashSafetyTest, AnInternalBackupKilledAnywhereLeavesTheFarmWhole)
{
    killAllOver(
        "internal backup", [](Tdm &tdm) { InternalBackup(tdm, false); }, pristineState_,
        pristineFolders_);
}

TEST_F(CrashSafetyTest, ABackupKilledAnywhereLeavesTheFarmWholeAndNoHalfArchive)
{
    const QString archive = work() + "/Backup.QWX";
    killAllOver(
        "backup",
        [archive](Tdm &tdm) {
            SilentProgress progress;
            Backup(tdm, progress, archive);
        },
        pristineState_, pristineFolders_,
        [archive] {
            // The archive is there whole or not at all.
            if (QFileInfo::exists(archive)) {
                EXPECT_NO_THROW(archive::verify(archive));
                EXPECT_EQ(archive::listEntries(archive).size(), 3);
            }
        });
}

TEST_F(CrashSafetyTest, ARestoreKilledAnywhereLeavesOneFarmOrTheOther)
{
    const QString archive = archiveB();
    killAllOver(
        "restore",
        [archive](Tdm &tdm) {
            SilentProgress progress;
            RestoreQWX(tdm, progress, archive);
        },
        farmBState_, farmBFolders_);
}
