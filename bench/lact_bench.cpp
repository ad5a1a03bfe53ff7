// Time of the Lactation page's lists on generated farms.
//
//     lact_bench FARMFOLDER...
//
// On each farm (read, never changed): the production report of the newest herd test of the
// largest herd with its averages, the season-end report of the last twelve months of dry-offs
// with its averages, and one step to the next cow with the "Lactation" tab's lactations, test
// days and lifetime totals following her and its two charts drawn afresh (the mean of 200
// steps; the charts are drawn off screen). The shortest of
// QW_BENCH_ROUNDS rounds (default 3) is shown, in seconds.

#include "BenchSupport.h"
#include "animals/lact/EndSeasonFigures.h"
#include "animals/lact/ProductionFigures.h"
#include "animals/ui/ProductionChart.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/NewFarm.h"
#include "platform/Clock.h"
#include "shell/GroupFiles.h"
#include "shell/ui/ChartView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

using namespace qw;

namespace {

// Runs the same database work and chart drawing on each farm for several rounds and prints one
// line of times per farm. benchMain calls runFarm once a round; runFarm opens the farm through a
// Tdm, publishes it in the globals dm and DataPath, picks herd and test date with firstValue, then
// times three sections one after another. One Figures passes through all rounds of a farm and each
// section lowers its own time in it, so the three printed times may come from different rounds.
QVariant firstValue(Tdm &data, const QString &sql)
{
    db::Statement st = data.db.prepare(sql);
    return st.step() ? st.value(0) : QVariant();
}

struct Figures {
    // The start value lies far above any real time, so the first round replaces it: std::min(1e9,
    // 0.25) is 0.25.
    double production = 1e9, endSeason = 1e9, cowStep = 1e9;
    int productionRows = 0, endSeasonRows = 0;
};

void runFarm(const QString &farm, Figures &best)
{
    // The globals are set before any query is built or opened, and dm points at a local object, so
    // it is cleared again before returning.
    DataPath = farm;
    Tdm data;
    dm = &data;
    data.SetDB(db::farmDatabasePath(farm));
    data.OpenDatabase();
    // Only the first row is read, so the descending sort decides: of herds with 120 and 450 cows,
    // the one with 450 is taken.
    const QString herd =
        firstValue(data, QStringLiteral(
                             "SELECT HerdCode FROM Cow GROUP BY HerdCode ORDER BY Count(*) DESC"))
            .toString();
    const QDate tested = dateFromSerial(
        firstValue(
            data,
            QStringLiteral("SELECT Max(TestDate) FROM HerdTestAvg WHERE HerdCode = '%1'").arg(herd))
            .toDouble());
    // Built before the clock starts, as both reports use the same group text.
    const QString group = GroupSQL(AllAnimalsCurrentlyInHerd());
    QElapsedTimer timer;

    // The section covers looking up the price, building the SQL, opening the query and working out
    // the averages.
    timer.start();
    auto production = data.NewQuery();
    production->setSql(QStringList{QStringLiteral("SELECT"),
                                   ProductionFields(GetFactoryPrice(1, tested)), ProductionFrom(),
                                   group, ProductionDateLine(tested), HerdConditionLine(herd)});
    production->open();
    DisplayProductionAverages(*production);
    // Nanoseconds become seconds here: 250,000,000 gives 0.25. The rows are counted after the
    // clock is read, so that is not part of the time.
    best.production = std::min(best.production, timer.nsecsElapsed() / 1e9);
    best.productionRows = production->recordCount();

    timer.start();
    auto endSeason = data.NewQuery();
    // The period ends at the newest herd test, not at today's date: a test on 5 March 2024 gives 6
    // March 2023 to 5 March 2024.
    endSeason->setSql(
        QStringList{QStringLiteral("SELECT"), EndSeasonFields(), EndSeasonFrom(), group}
        + EndSeasonDateLines(true, tested.addDays(-365), tested)
        + QStringList{HerdConditionLine(herd)});
    endSeason->open();
    DisplayEndSeasonAverages(*endSeason);
    best.endSeason = std::min(best.endSeason, timer.nsecsElapsed() / 1e9);
    best.endSeasonRows = endSeason->recordCount();

    // The cow list and the three queries that follow it are opened before the clock starts, so
    // only moving between cows is measured.
    data.qCow.setSql(GroupCowListLines(AllAnimalsCurrentlyInHerd(), herd));
    data.qCow.open();
    data.qLactation.open();
    data.qTestDay.open();
    data.qLife.open();
    // A list of n cows has n - 1 steps from its first row: 120 cows give 119 steps, 450 give 200.
    // An empty list gives -1 and the loop does not run.
    const int steps = std::min(200, data.qCow.recordCount() - 1);
    ChartView lactations, tests;
    lactations.resize(500, 300);
    tests.resize(500, 300);
    timer.start();
    for (int i = 0; i < steps; ++i) {
        data.qCow.next();
        FillProductionChart(&lactations, data.qLactation,
                            {.x = QStringLiteral("LactationNo"),
                             .milk = QStringLiteral("TotalMilk"),
                             .fatPercent = QStringLiteral("TotalFatPercent"),
                             .proteinPercent = QStringLiteral("TotalProteinPercent"),
                             .thickLines = true},
                            false);
        FillProductionChart(&tests, data.qTestDay,
                            {.x = QStringLiteral("TestDate"),
                             .milk = QStringLiteral("Milk"),
                             .fatPercent = QStringLiteral("FatPercent"),
                             .proteinPercent = QStringLiteral("ProteinPercent"),
                             .cellCount = QStringLiteral("CellCount")},
                            false);
        // grab() makes the widget paint itself into a pixmap though it is never shown; without it
        // the painting would not be in the time.
        lactations.grab();
        tests.grab();
    }
    // The divisor is at least 1, so a herd of one cow does not divide by zero. 200 steps in 1.5 s
    // give 0.0075 s a step.
    best.cowStep = std::min(best.cowStep, timer.nsecsElapsed() / 1e9 / std::max(1, steps));
    data.CloseDatabase();
    // data is destroyed on return, so the global must no longer point at it.
    dm = nullptr;
}

} // namespace

int benchMain(int argc, char **argv)
{
    // The charts are widgets, which need a QApplication and not just a QCoreApplication.
    QApplication app(argc, argv);
    const QStringList farms = app.arguments().mid(1);
    if (farms.isEmpty()) {
        std::fprintf(stderr, "usage: lact_bench FARMFOLDER...\n");
        return 2;
    }
    // An unset, non-numeric, zero or negative value reads as not above 0 and gives 3 rounds.
    const int rounds = std::max(1, qEnvironmentVariableIntValue("QW_BENCH_ROUNDS") > 0
                                       ? qEnvironmentVariableIntValue("QW_BENCH_ROUNDS")
                                       : 3);
    std::printf("lactation page, seconds (the best of %d rounds)\n", rounds);
    std::printf("%-40s %10s %10s %10s\n", "farm", "production", "seasonend", "cow step");
    try {
        for (const QString &farm : farms) {
            // Made anew for each farm, so one farm's times cannot lower another's.
            Figures best;
            for (int round = 0; round < rounds; ++round)
                runFarm(farm, best);
            std::printf("%-40s %10.3f %10.3f %10.4f   (%d cows tested, %d lactations)\n",
                        qPrintable(QFileInfo(farm).fileName()), best.production, best.endSeason,
                        best.cowStep, best.productionRows, best.endSeasonRows);
        }
    } catch (const Error &e) {
        // An Error ends the whole run with code 1; the lines of farms already finished have been
        // printed.
        std::fprintf(stderr, "lact_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    return qw::bench::reportFailures(argv[0], [&] { return benchMain(argc, argv); });
}
