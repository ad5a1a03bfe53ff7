// Time of the data-safety jobs on generated farms.
//
//     backup_bench FARMFOLDER...
//
// Each job runs on a working copy of the farm folder (database, groups and reports), so the farm
// itself stays as generated: the internal backup (dated copy and checked compaction), writing a
// backup archive (its internal backup included), restoring that archive (staging and checks
// included) and renaming one cow's national ID (the cow with the most events). The series runs
// QW_BENCH_ROUNDS times (default 3) and the shortest time of each job is shown. One column of
// seconds per farm.

#include "BenchSupport.h"
#include "core/KeyRenames.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/backup/BackupArchive.h"
#include "core/backup/InternalBackup.h"
#include "core/db/NewFarm.h"
#include "platform/Progress.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace qw;

namespace {

void copyTree(const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        if (QFileInfo(path).isDir())
            QDir().mkpath(target);
        else if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(path, target))
            qFatal("cannot copy %s", qPrintable(path));
    }
}

double seconds(const std::function<void()> &job)
{
    QElapsedTimer timer;
    timer.start();
    job();
    return double(timer.nsecsElapsed()) / 1e9;
}

QString busiestCow(Tdm &tdm)
{
    db::Statement st = tdm.db.prepare(QStringLiteral(
        "SELECT NationalID FROM Event GROUP BY NationalID ORDER BY count(*) DESC LIMIT 1"));
    return st.step() ? st.value(0).toString() : QString();
}

} // namespace

int benchMain(int argc, char **argv)
{
    const char *names[] = {"InternalBackup (dated copy + compaction)", "Backup archive written",
                           "RestoreQWX (checks included)", "ChangeCowNationalID (one cow)"};
    const int rounds = std::max(1, qEnvironmentVariableIntValue("QW_BENCH_ROUNDS") > 0
                                       ? qEnvironmentVariableIntValue("QW_BENCH_ROUNDS")
                                       : 3);
    QTemporaryDir work;
    ProgramFolder = work.filePath(QStringLiteral("Program"));
    QDir().mkpath(ProgramFolder);
    std::vector<std::vector<double>> columns;
    std::vector<QString> sizes;
    std::vector<double> firstRename(std::size_t(argc), 1e9);
    for (int a = 1; a < argc; ++a) {
        const QString farm = QFileInfo(QString::fromLocal8Bit(argv[a])).absoluteFilePath();
        std::vector<double> best(4, 1e9);
        const QString copy = work.filePath(QStringLiteral("Farm"));
        const QString archive = work.filePath(QStringLiteral("Farm.QWX"));
        for (int r = 0; r < rounds; ++r) {
            copyTree(farm, copy);
            // Written out before the clock starts: a farm at close has not just been copied, and
            // the copy's writing would otherwise be timed with the first job.
            ::sync();
            DataPath = copy;
            Tdm tdm;
            dm = &tdm;
            tdm.SetDB(db::farmDatabasePath(copy));
            tdm.OpenDatabase();
            SilentProgress progress;
            best[0] = std::min(best[0], seconds([&] { InternalBackup(tdm, false); }));
            tdm.OpenDatabase();
            best[1] = std::min(best[1], seconds([&] { Backup(tdm, progress, archive); }));
            best[2] = std::min(best[2], seconds([&] { RestoreQWX(tdm, progress, archive); }));
            // The first rename on a farm makes the lookup indexes it needs; the time is that of
            // every rename after it.
            const QString cow = busiestCow(tdm);
            firstRename[a - 1] = std::min(
                firstRename[a - 1],
                seconds([&] { ChangeCowNationalID(tdm, cow, QStringLiteral("#RENAMED")); }));
            best[3] = std::min(best[3], seconds([&] {
                                   ChangeCowNationalID(tdm, QStringLiteral("#RENAMED"), cow);
                               }));
            if (r == 0)
                sizes.push_back(QStringLiteral("%1 MB").arg(
                    QFileInfo(db::farmDatabasePath(copy)).size() / 1e6, 0, 'f', 0));
            tdm.CloseDatabase();
            dm = nullptr;
        }
        columns.push_back(best);
    }
    std::printf("%-44s", "database size");
    for (const QString &s : sizes)
        std::printf(" %10s", qPrintable(s));
    std::printf("\n");
    for (int j = 0; j < 4; ++j) {
        std::printf("%-44s", names[j]);
        for (const auto &c : columns)
            std::printf(" %10.3f", c[j]);
        std::printf("\n");
    }
    std::printf("%-44s", "first rename on a farm (indexes made)");
    for (std::size_t i = 0; i < columns.size(); ++i)
        std::printf(" %10.3f", firstRename[i]);
    std::printf("\n");
    return 0;
}

int main(int argc, char **argv)
{
    return qw::bench::reportFailures(argv[0], [&] { return benchMain(argc, argv); });
}
