// Time of each bulk recalculation on generated farms.
//
//     recalc_bench FARMFOLDER...
//
// Each farm folder holds a farm made by farmgen; the operations run on a working copy of its
// database, so the farm itself stays as generated. The clock stands at the farm's last recorded
// day. The whole series runs QW_BENCH_ROUNDS times (default 3), each on a fresh copy, and the
// shortest time of each operation is shown: other programs on the machine only ever add to it.
// One column of seconds per farm.

#include "BenchSupport.h"
#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/recalc/Recalc.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/NewFarm.h"
#include "platform/Clock.h"
#include "platform/Progress.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace qw;

namespace {

// Runs a fixed series of HerdRecalc calls on a copy of each farm's database and prints a table
// with a row per operation and a column per farm. benchMain lays out the program folder first,
// then calls runFarm for each farm and round; runFarm copies the database, sets the global dm and
// the clock, and times the operations in turn on that one copy. Each operation therefore works on
// what the earlier ones left behind. The index in the operations list ties names, times and totals
// together, so the list is built once and its order must stay the same throughout.
struct Operation {
    const char *name;
    // Takes the Tdm as well, since some operations must first look up their date or herd in the
    // farm.
    std::function<void(HerdRecalc &, Tdm &)> run;
};

// Gives the first column of the first row, or an invalid QVariant when there is no row; callers
// then see 0 or an empty string.
QVariant firstValue(Tdm &dm, const QString &sql)
{
    db::Statement st = dm.db.prepare(sql);
    return st.step() ? st.value(0) : QVariant();
}

// The operations in the order a whole-herd recalculation runs them.
std::vector<Operation> operations()
{
    // Moving an entry changes the data that later entries start from, and so their times.
    // UpdateAllMatings stands here twice, and its second run starts from the first one's results.
    return {
        {"CheckSoldDead", [](HerdRecalc &r, Tdm &) { r.CheckSoldDead(); }},
        {"CheckStatus", [](HerdRecalc &r, Tdm &) { r.CheckStatus(); }},
        {"ResetStatus", [](HerdRecalc &r, Tdm &) { r.ResetStatus(); }},
        {"BuildAllPedigree", [](HerdRecalc &r, Tdm &) { r.BuildAllPedigree(); }},
        {"UpdateSireDam (all)", [](HerdRecalc &r, Tdm &) { r.UpdateSireDam(); }},
        {"UpdateAllMatings", [](HerdRecalc &r, Tdm &) { r.UpdateAllMatings(false); }},
        {"UpdateAllMatings + last mated", [](HerdRecalc &r, Tdm &) { r.UpdateAllMatings(true); }},
        {"UpdateAllCalvingDry", [](HerdRecalc &r, Tdm &) { r.UpdateAllCalvingDry(); }},
        {"UpdateAllPregTests", [](HerdRecalc &r, Tdm &) { r.UpdateAllPregTests(); }},
        {"UpdateLactations", [](HerdRecalc &r, Tdm &) { r.UpdateLactations(); }},
        {"UpdateLactDetail, one herd test",
         [](HerdRecalc &r, Tdm &dm) {
             // This lookup runs inside the timed call, so its time counts towards the operation.
             const QVariant date =
                 firstValue(dm, QStringLiteral("SELECT Max(TestDate) FROM TestDay"));
             r.CalcLactForTest(dateFromSerial(date.toDouble()));
         }},
        {"CheckMastitis (all herds)", [](HerdRecalc &r, Tdm &) { r.CheckMastitis(); }},
        {"LastTest", [](HerdRecalc &r, Tdm &) { r.LastTest(); }},
        {"PercentChange (last 365 days)", [](HerdRecalc &r, Tdm &) { r.PercentChange({}, {}); }},
        {"Inbreed", [](HerdRecalc &r, Tdm &) { r.Inbreed(false); }},
        {"CreateBullTeam", [](HerdRecalc &r, Tdm &) { r.CreateBullTeam(); }},
        {"UpdateTeamBreed", [](HerdRecalc &r, Tdm &) { r.UpdateTeamBreed(); }},
        {"RenumberOldCows (one herd)",
         [](HerdRecalc &r, Tdm &dm) {
             // Takes the lowest herd code, which need not be the largest herd; this lookup is
             // timed too.
             r.RenumberOldCows(
                 firstValue(dm, QStringLiteral("SELECT Min(HerdCode) FROM Herd")).toString());
         }},
    };
}

// A program folder of its own: the shipped scripts and the mastitis settings.
void layOutProgramFolder(const QString &folder)
{
    const QString shipped = bench::shippedFolder(QStringLiteral("Settings"));
    QDir().mkpath(folder + QStringLiteral("/Settings"));
    // Takes only the files directly in the folder; subfolders are not copied.
    for (const QString &name : QDir(shipped).entryList(QDir::Files))
        QFile::copy(shipped + u'/' + name, folder + QStringLiteral("/Settings/") + name);
    // A global that stays set for the whole run, so this is done once, before the first farm.
    ProgramFolder = folder;
    // Fixed values, so every farm and round is calculated with the same cell count limits and
    // indicators.
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("LowCC"), QStringLiteral("150"));
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("HighCC"), QStringLiteral("400"));
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("LowIndicator"), QStringLiteral("L"));
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("MediumIndicator"), QStringLiteral("M"));
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("HighIndicator"), QStringLiteral("H"));
}

struct FarmRun {
    QString name;
    // seconds[i] is the time of operation i, in the order of the operations list.
    std::vector<double> seconds;
    QString size;
};

// Runs one round on one farm. The farm's own database is only copied from; all changes go to the
// copy under workRoot, which is removed at the end.
FarmRun runFarm(const QString &farmFolder, const std::vector<Operation> &ops,
                const QString &workRoot)
{
    FarmRun run;
    run.name = QFileInfo(farmFolder).fileName();
    const QString source = db::farmDatabasePath(farmFolder);
    // Checked before copying, so a wrong folder is reported as such and not as a failed copy.
    if (!QFileInfo::exists(source))
        throw InvalidInput(QStringLiteral("%1 holds no farm database").arg(farmFolder));
    const QString work = workRoot + QStringLiteral("/") + run.name;
    QDir().mkpath(work + QStringLiteral("/Data"));
    const QString copy = work + QStringLiteral("/Data/Master.db");
    // QFile::copy does not overwrite, so a file already at this path would make the copy fail.
    QFile::remove(copy);
    if (!QFile::copy(source, copy))
        throw InOutError(QStringLiteral("cannot copy %1").arg(source));

    Tdm dm;
    // The local dm hides the global one, hence the qualified name.
    qw::dm = &dm;
    dm.SetDB(copy);
    dm.OpenDatabase();
    const double lastDay =
        firstValue(dm, QStringLiteral("SELECT Max(EventDate) FROM Event")).toDouble();
    // Half a day is added to the serial of the last event, so the clock stands at midday: 45000
    // becomes 45000.5. Work that depends on today then does not vary with the day the benchmark is
    // run.
    FixedClock farmToday(fromSerial(lastDay + 0.5));
    setClock(&farmToday);
    // Counted before the operations run, so the text describes the farm as generated, and outside
    // the timers.
    run.size = QStringLiteral("%1 current of %2 animals, %3 events")
                   .arg(firstValue(dm, QStringLiteral("SELECT Count(*) FROM Cow WHERE Status IN "
                                                      "('In Milk','Dry','Heifer')"))
                            .toLongLong())
                   .arg(firstValue(dm, QStringLiteral("SELECT Count(*) FROM Cow")).toLongLong())
                   .arg(firstValue(dm, QStringLiteral("SELECT Count(*) FROM Event")).toLongLong());

    SilentProgress progress;
    HerdRecalc recalc(dm, progress);
    QElapsedTimer timer;
    for (const Operation &op : ops) {
        timer.start();
        op.run(recalc, dm);
        // Appended once per operation, which keeps the index in step with ops.
        run.seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    // farmToday and dm are locals, so both globals must let go of them before this method returns.
    // The database is closed before its file is removed.
    setClock(nullptr);
    dm.CloseDatabase();
    qw::dm = nullptr;
    QFile::remove(copy);
    return run;
}

} // namespace

int benchMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList farms = app.arguments().mid(1);
    if (farms.isEmpty()) {
        std::fprintf(stderr, "usage: recalc_bench FARMFOLDER...\n");
        return 2;
    }
    // QTemporaryDir deletes its folder when destroyed, so it has to live until the last operation
    // has run.
    QTemporaryDir programFolder;
    layOutProgramFolder(programFolder.path());
    // The working copies go beside the first farm, on the same disk as the farms.
    QTemporaryDir workRoot(QFileInfo(farms.first()).absolutePath()
                           + QStringLiteral("/work-XXXXXX"));

    const std::vector<Operation> ops = operations();
    const int rounds = std::max(1, qEnvironmentVariableIntValue("QW_BENCH_ROUNDS") > 0
                                       ? qEnvironmentVariableIntValue("QW_BENCH_ROUNDS")
                                       : 3);
    std::vector<FarmRun> runs;
    try {
        for (const QString &farm : farms) {
            // The first round supplies the name, the size text and the starting times; with 3
            // rounds the loop below adds two more.
            FarmRun best = runFarm(farm, ops, workRoot.path());
            for (int round = 1; round < rounds; ++round) {
                const FarmRun again = runFarm(farm, ops, workRoot.path());
                // The minimum is taken per operation: times of 2.1, 1.9 and 2.0 leave 1.9.
                for (size_t i = 0; i < ops.size(); ++i)
                    best.seconds[i] = std::min(best.seconds[i], again.seconds[i]);
            }
            runs.push_back(best);
        }
    } catch (const Error &e) {
        // The table is printed only after all farms are done, so an Error here leaves no partial
        // table.
        std::fprintf(stderr, "recalc_bench: %s\n", qPrintable(e.message()));
        return 1;
    }

    std::printf("bulk recalculation, seconds (the best of %d rounds)\n", rounds);
    for (const FarmRun &r : runs)
        std::printf("  %s: %s\n", qPrintable(r.name), qPrintable(r.size));
    std::printf("%-34s", "operation");
    // Only the last 12 characters fit the column: "generated-farm-large" is shown as
    // "d-farm-large".
    for (const FarmRun &r : runs)
        std::printf(" %12s", qPrintable(r.name.right(12)));
    std::printf("\n");
    // The totals add up the shortest times, so they can lie below any real round: with A at 2 and
    // 3 and B at 5 and 4, the total is 6 though both rounds took 7.
    std::vector<double> totals(runs.size(), 0.0);
    for (size_t i = 0; i < ops.size(); ++i) {
        std::printf("%-34s", ops[i].name);
        for (size_t f = 0; f < runs.size(); ++f) {
            std::printf(" %12.3f", runs[f].seconds[i]);
            totals[f] += runs[f].seconds[i];
        }
        std::printf("\n");
    }
    std::printf("%-34s", "all together");
    for (double t : totals)
        std::printf(" %12.3f", t);
    std::printf("\n");
    return 0;
}

int main(int argc, char **argv)
{
    return qw::bench::reportFailures(argv[0], [&] { return benchMain(argc, argv); });
}
