// Time of the Calendar & Statistics page on generated farms.
//
//     calendar_bench FARMFOLDER...
//
// On a working copy of each farm's database (the farm itself is never changed), for its largest
// herd on 30 June 2024: a year of the calving calendar (the grid's counts and a month's list),
// herd statistics over twelve months, the fertility table for a mating start on 1 July 2024,
// and the reproduction statistics of the season that ends that day. The shortest of
// QW_BENCH_ROUNDS rounds (default 3) is shown, in seconds.

#include "BenchSupport.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/NewFarm.h"
#include "events/calendar/CalendarPorts.h"
#include "events/calendar/CalendarPresenter.h"
#include "platform/Clock.h"
#include "shell/PageHost.h"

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

// Stands in for the program's window: the herd is a plain field set by runFarm, and Cows() looks
// up dm at each call, so dm must point to an open data module while the page works.
class BenchHost final : public PageHost {
public:
    QString CurrentHerd() const override { return herd; }
    QString CurrentGroup() const override { return {}; }
    db::Dataset &Cows() override { return dm->qCow; }
    bool LocateCow(const QString &, const QString &, const QString &) override { return false; }
    void DisableControls() override {}
    void EnableControls() override {}
    void ShowGroupCount() override {}
    QString herd;
};

// The times start at 1e9 so that the first round's std::min replaces them. The counts are
// overwritten each round, so those of the last round are printed; each round starts from a fresh
// copy of the same farm.
struct Figures {
    double calendar = 1e9, herdStats = 1e9, fertility = 1e9, repro = 1e9;
    int due = 0, candidates = 0, seasonCows = 0;
};

// Reads the timer without restarting it, so each measured section calls timer.start() itself.
// 1,500,000,000 ns gives 1.5.
double since(QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e9;
}

// One round on one farm. The copy lives in a temporary folder of its own, so no round sees tables
// filled by an earlier one, while `best` carries the shortest times from round to round.
void runFarm(const QString &farm, Figures &best)
{
    QTemporaryDir work;
    // QFile::copy makes no folders, so Data must exist before the database is copied into it.
    QDir(work.path()).mkpath(QStringLiteral("Data"));
    const QString copy = db::farmDatabasePath(work.path());
    if (!QFile::copy(db::farmDatabasePath(farm), copy))
        throw InOutError(QStringLiteral("Cannot copy the farm database of ") + farm);
    DataPath = work.path();
    QDir(work.path()).mkpath(QStringLiteral("Reports"));
    for (const QFileInfo &definition : QDir(bench::shippedFolder(QStringLiteral("Reports")))
                                           .entryInfoList({QStringLiteral("rpt*.Ini")}))
        QFile::copy(definition.filePath(),
                    work.path() + QStringLiteral("/Reports/") + definition.fileName());

    // Declared after `work`, so it is destroyed first and the temporary folder is removed only
    // once the data module is gone.
    Tdm data;
    dm = &data;
    data.SetDB(copy);
    data.OpenDatabase();
    BenchHost host;
    {
        // The herd with the most rows in Cow comes first. It is put into the host before the
        // presenter is built on that host.
        auto herds = data.NewQuery();
        herds->setSql(
            QStringLiteral("SELECT HerdCode FROM Cow GROUP BY HerdCode ORDER BY Count(*) DESC"));
        herds->open();
        host.herd = herds->asString(QStringLiteral("HerdCode"));
    }
    CalendarView view;
    CalendarPresenter page(view, host);
    page.SetDefaults();
    QElapsedTimer timer;

    timer.start();
    page.calendar.SetGridData();
    // The list this press leaves in qCDList is what the result line calls "due in August". Its
    // records are counted after the time is taken.
    page.calendar.MousePressed(8, DueCalendar::kTotalColumn, false);
    best.calendar = std::min(best.calendar, since(timer));
    best.due = page.calendar.qCDList.recordCount();

    timer.start();
    page.herdStats.Generate();
    best.herdStats = std::min(best.herdStats, since(timer));

    // The criterion is set before the clock starts, so only Generate is timed; the candidates are
    // then counted from the Fertility table.
    page.fertility.criteria.matingStart = QDate(2024, 7, 1);
    timer.start();
    page.fertility.Generate();
    best.fertility = std::min(best.fertility, since(timer));
    best.candidates = int(data.GetSQLInteger(QStringLiteral("SELECT Count(*) AS N FROM Fertility"),
                                             QStringLiteral("N")));

    timer.start();
    page.repro.Generate();
    best.repro = std::min(best.repro, since(timer));
    best.seasonCows = page.repro.totals.totalCows;

    // The page's datasets read from this database, so they are closed before it, and dm is cleared
    // last because the host still reaches the cows through it.
    for (db::Dataset *query : page.datasets())
        query->close();
    data.CloseDatabase();
    dm = nullptr;
}

} // namespace

int benchMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList farms = app.arguments().mid(1);
    if (farms.isEmpty()) {
        std::fprintf(stderr, "usage: calendar_bench FARMFOLDER...\n");
        return 2;
    }
    // An unset, unreadable, zero or negative value gives 3 rounds; "5" gives 5.
    const int rounds = std::max(1, qEnvironmentVariableIntValue("QW_BENCH_ROUNDS") > 0
                                       ? qEnvironmentVariableIntValue("QW_BENCH_ROUNDS")
                                       : 3);
    // A program folder of its own: the shipped settings, and a configuration nobody else reads.
    QTemporaryDir program;
    ProgramFolder = program.path();
    bench::copyFolder(bench::shippedFolder(QStringLiteral("Settings")),
                      program.filePath(QStringLiteral("Settings")));
    // A fixed day keeps the figures independent of the date of the run. The clock is a local
    // object, so both returns below take it out again with setClock(nullptr).
    FixedClock clock(QDateTime(QDate(2024, 6, 30), QTime(9, 0)));
    setClock(&clock);
    GestationDays = db::DefaultGestationDays;
    DryPeriodDays = db::DefaultDaysDry;
    LeadFeedDays = db::DefaultDaysLead;
    std::printf("calendar page, seconds (the best of %d rounds)\n", rounds);
    std::printf("%-12s %10s %10s %10s %10s\n", "farm", "calendar", "herdstats", "fertility",
                "repro");
    try {
        for (const QString &farm : farms) {
            // New for each farm, so that a small farm's short times cannot stand as the best of a
            // larger one.
            Figures best;
            for (int round = 0; round < rounds; ++round)
                runFarm(farm, best);
            std::printf(
                "%-12s %10.3f %10.3f %10.3f %10.3f   (%d due in August, %d candidates, %d cows calved)\n",
                qPrintable(QFileInfo(farm).fileName()), best.calendar, best.herdStats,
                best.fertility, best.repro, best.due, best.candidates, best.seasonCows);
        }
    } catch (const Error &e) {
        // The first farm that fails ends the run. Lines of farms already measured stay printed, as
        // each is written once all its rounds are done.
        std::fprintf(stderr, "calendar_bench: %s\n", qPrintable(e.message()));
        setClock(nullptr);
        return 1;
    }
    setClock(nullptr);
    return 0;
}

int main(int argc, char **argv)
{
    return qw::bench::reportFailures(argv[0], [&] { return benchMain(argc, argv); });
}
