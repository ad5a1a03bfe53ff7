// Times the management groups on large farms: the cow list of "All Animals Currently In Herd" of
// the largest herd, and the recount of every group of every herd. Prints one line per figure.

#include "BenchSupport.h"
#include "animals/herd/HerdGroups.h"
#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Database.h"
#include "core/db/NewFarm.h"
#include "core/db/Dataset.h"
#include "platform/Clock.h"
#include "platform/Progress.h"
#include "shell/GroupFiles.h"
#include "shell/MainServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace qw;

namespace {

// ShowCowList does nothing here, so the cow list figure holds no time spent drawing a window.
class NoView final : public HerdView {
public:
    void ShowCowList(const QString &) override {}
};

QVariant firstValue(Tdm &dm, const QString &sql)
{
    auto q = dm.NewQuery();
    q->setSql(sql);
    q->open();
    return q->isEmpty() ? QVariant() : q->value(0);
}

// A working copy of the farm: its database and its Groups folder.
QString copyFarm(const QString &farm, const QString &workRoot)
{
    const QString work = workRoot + u'/' + QFileInfo(farm).fileName();
    QDir().mkpath(work + QStringLiteral("/Data"));
    QDir().mkpath(work + QStringLiteral("/Groups"));
    // QFile::copy does not overwrite, so a database already at this path has to go before the
    // copy.
    QFile::remove(work + QStringLiteral("/Data/Master.db"));
    if (!QFile::copy(db::farmDatabasePath(farm), work + QStringLiteral("/Data/Master.db")))
        throw InOutError(QStringLiteral("cannot copy the database of %1").arg(farm));
    const QDir groups(farm + QStringLiteral("/Groups"));
    for (const QString &name : groups.entryList(QDir::Files))
        QFile::copy(groups.filePath(name), work + QStringLiteral("/Groups/") + name);
    return work;
}

struct Figures {
    QString largestHerd;
    int cows = 0;
    // Both times start far above a real round, so the first std::min takes the first measurement.
    double cowList = 1e9;
    double recount = 1e9;
};

// Measures one farm on its copy. The globals DataPath and qw::dm and the clock are set before the
// services are built; the clock and qw::dm point at locals of this function, so both are cleared
// before it returns.
Figures runFarm(const QString &farm, const QString &workRoot)
{
    Figures f;
    const QString work = copyFarm(farm, workRoot);
    DataPath = work;
    Tdm dm;
    qw::dm = &dm;
    SilentProgress progress;
    dm.setGaugeProgress(&progress);
    dm.SetDB(work + QStringLiteral("/Data/Master.db"));
    dm.OpenDatabase();
    const double lastDay =
        firstValue(dm, QStringLiteral("SELECT Max(EventDate) FROM Event")).toDouble();
    // A serial date counts whole days, so adding 0.5 to a last event on day 45000 gives noon of
    // that day. With the clock fixed there, results that depend on today's date do not change with
    // the day the benchmark is run.
    FixedClock farmToday(fromSerial(lastDay + 0.5));
    setClock(&farmToday);
    {
        // The inner block destroys the groups, the view and the services while the database is
        // still open and the clock still set.
        MainServices services(dm);
        NoView view;
        HerdGroups groups(view, services, dm);
        services.OpenHerdList();
        services.FillGroup();
        f.largestHerd =
            firstValue(
                dm,
                QStringLiteral(
                    "SELECT TOP 1 HerdCode FROM Cow WHERE TerminationDate IS NULL GROUP BY HerdCode "
                    "ORDER BY Count(*) DESC"))
                .toString();
        QStringList herds;
        for (int row = 0; row < dm.qHerdList.recordCount(); ++row)
            herds << dm.qHerdList
                         .value(row, dm.qHerdList.checkedFieldIndex(QStringLiteral("HerdCode")))
                         .toString();

        // Herd and group are chosen before the timer starts, so the cow list figure covers
        // DisplayCowListReport alone.
        services.SetHerd(f.largestHerd);
        services.SelectGroup(AllAnimalsCurrentlyInHerd());
        dm.qGroups.locate(QStringLiteral("GroupName"), AllAnimalsCurrentlyInHerd());
        QElapsedTimer timer;
        for (int round = 0; round < 3; ++round) {
            timer.start();
            groups.DisplayCowListReport();
            // The shortest round counts: 0.52, 0.47 and 0.49 s give 0.47.
            f.cowList = std::min(f.cowList, double(timer.nsecsElapsed()) / 1e9);
        }
        // Read before the recount below moves on to other herds.
        f.cows = dm.qCow.recordCount();

        for (int round = 0; round < 3; ++round) {
            timer.start();
            // One round is the sum over all herds, with the switch to each herd included.
            for (const QString &herd : herds) {
                services.SetHerd(herd);
                groups.FillGroupList();
            }
            f.recount = std::min(f.recount, double(timer.nsecsElapsed()) / 1e9);
        }
    }
    setClock(nullptr);
    dm.CloseDatabase();
    qw::dm = nullptr;
    return f;
}

} // namespace

int benchMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList farms = app.arguments().mid(1);
    if (farms.isEmpty()) {
        std::fprintf(stderr, "usage: group_bench FARMFOLDER...\n");
        return 2;
    }
    QTemporaryDir programFolder;
    ProgramFolder = programFolder.path();
    // The copies are made beside the first farm, in a folder whose XXXXXX Qt replaces with a
    // unique ending and which is removed when workRoot goes out of scope.
    QTemporaryDir workRoot(QFileInfo(farms.first()).absolutePath()
                           + QStringLiteral("/work-XXXXXX"));
    std::printf("management groups, seconds (the best of 3 rounds)\n");
    std::printf("%-12s %-10s %8s %12s %16s\n", "farm", "herd", "cows", "cow list", "recount (all)");
    try {
        for (const QString &farm : farms) {
            // Each farm's line is printed as soon as it is measured, so an Error on a later farm
            // leaves the earlier figures on the screen.
            const Figures f = runFarm(farm, workRoot.path());
            std::printf("%-12s %-10s %8d %12.3f %16.3f\n", qPrintable(QFileInfo(farm).fileName()),
                        qPrintable(f.largestHerd), f.cows, f.cowList, f.recount);
        }
    } catch (const Error &e) {
        std::fprintf(stderr, "group_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    return qw::bench::reportFailures(argv[0], [&] { return benchMain(argc, argv); });
}
