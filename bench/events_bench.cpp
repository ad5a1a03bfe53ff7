// Time of the Events page's work on generated farms: a heat saved through the page (its refresh
// included), an event report over one season, deleting a calving with twins (recounts included)
// and opening the cow-list picker on the largest group.
//
//     events_bench FARMFOLDER...
//
// Each farm runs on a working copy of its data folder; the clock stands at the farm's last
// recorded day. The series runs QW_BENCH_ROUNDS times (default 3) and the shortest time of each
// is shown, in milliseconds.

#include "BenchSupport.h"
#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/NewFarm.h"
#include "core/transactions/Transactions.h"
#include "events/CalfDetails.h"
#include "events/CowListPicker.h"
#include "events/EventDeletion.h"
#include "events/EventPresenter.h"
#include "events/EventReportSql.h"
#include "events/MatingPickers.h"
#include "platform/Clock.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "shell/GroupFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qw;

namespace {

// Draws nothing, so the times hold the work behind the page and no painting, yet reports the page
// as visible.
class QuietView final : public EventView {
public:
    void ShowEntry() override {}
    void ShowTree() override {}
    void FocusField(EntryField) override {}
    bool PageVisible() const override { return true; }
};

// Stands in for the page's dialogs and returns at once, with no mating picked and no calf details
// given, so a timed step never waits for a user.
class NoDialogs final : public EventDialogs {
public:
    std::optional<PickedMating> PickPregTestMating(const MatingPickRequest &) override
    {
        return {};
    }
    std::optional<PickedMating> PickCalvingMating(const MatingPickRequest &) override { return {}; }
    bool GetCalfDetails(CalfDetailsForm &) override { return false; }
    QString LegsTreated(const QString &) override { return QStringLiteral("[]"); }
    void EditDonor(DonorSelection &) override {}
};

// Gives the presenter a fixed herd and its current animals. The cows come from the global dm's
// qCow, so dm must be set and that dataset open while the host is in use.
class BenchHost final : public EventHost {
public:
    explicit BenchHost(QString herd) : herd_(std::move(herd)) {}
    QString CurrentHerd() const override { return herd_; }
    QString CurrentGroup() const override { return AllAnimalsCurrentlyInHerd(); }
    db::Dataset &Cows() override { return dm->qCow; }
    bool LocateCow(const QString &herdCode, const QString &field, const QString &id) override
    {
        // A request for another herd fails before locate is called, so the cow list keeps its
        // current record.
        return herdCode == herd_ && dm->qCow.locate(field, id);
    }
    void DisableControls() override {}
    void EnableControls() override {}
    void ShowGroupCount() override {}

private:
    QString herd_;
};

// Answers every question Yes and shows nothing.
class YesPrompter final : public Prompter {
public:
    void information(const QString &) override {}
    void warning(const QString &) override {}
    void error(const QString &) override {}
    Answer yesNo(Risk, const QString &) override { return Answer::Yes; }
    Answer yesNoCancel(Risk, const QString &) override { return Answer::Yes; }
    Answer yesNoNoToAll(Risk, const QString &) override { return Answer::Yes; }
    // Requests for text get no value and those for a file or folder an empty string; only the
    // yes/no questions are answered with Yes.
    std::optional<QString> inputText(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
};

// Returns the first column of the first row, or an invalid QVariant when there are no rows; the
// callers' conversions turn that into 0 or an empty string.
QVariant firstValue(Tdm &dm, const QString &jetSql)
{
    auto q = dm.NewQuery();
    q->setSql(jetSql);
    q->open();
    return q->recordCount() > 0 ? q->value(0) : QVariant();
}

// Labels for the times runFarm returns, matched by position: two from the heat loop, then one each
// for report, deletion and picker. A measurement added, dropped or moved there needs the same
// change here, since benchMain indexes the times by this array's length.
const char *const kNames[] = {"save a heat through the page", "the next heat saved",
                              "event report, one season", "delete a calving with twins",
                              "open the picker, largest group"};

// Runs the whole series once and returns its times in milliseconds, in the order of kNames; size
// receives the farm's animal and event counts. Each call works on a fresh copy, because the series
// itself adds heats, calves and a calving and would otherwise change the next round's data.
std::vector<double> runFarm(const QString &farmFolder, const QString &workRoot, QString &size)
{
    const QString work = workRoot + QLatin1Char('/') + QFileInfo(farmFolder).fileName();
    // QFile::copy refuses to overwrite, so anything left from an earlier round is cleared first.
    QDir(work).removeRecursively();
    QDir().mkpath(work + QStringLiteral("/Data"));
    QDir().mkpath(work + QStringLiteral("/Groups"));
    if (!QFile::copy(db::farmDatabasePath(farmFolder), work + QStringLiteral("/Data/Master.db")))
        throw InOutError(QStringLiteral("%1 holds no farm database").arg(farmFolder));
    // A farm without a Groups folder gives an empty list here, and the run goes on without group
    // files.
    for (const QString &name : QDir(farmFolder + QStringLiteral("/Groups")).entryList(QDir::Files))
        QFile::copy(farmFolder + QStringLiteral("/Groups/") + name,
                    work + QStringLiteral("/Groups/") + name);

    Tdm data;
    // BenchHost and other code reach the database through the global dm, so it is set before
    // anything else is built.
    dm = &data;
    DataPath = work;
    data.SetDB(work + QStringLiteral("/Data/Master.db"));
    data.OpenDatabase();
    const double lastDay =
        firstValue(data, QStringLiteral("SELECT Max(EventDate) FROM Event")).toDouble();
    // Half a day is added so the clock stands at noon of the last event's day: serial 45000
    // becomes 45000.5, the same date, well away from midnight.
    FixedClock farmToday(fromSerial(lastDay + 0.5));
    setClock(&farmToday);
    const QDate today = farmToday.today();
    const QString herd =
        firstValue(data, QStringLiteral("SELECT Min(HerdCode) FROM Herd")).toString();
    // Counted before the series adds its own animals and events, so the figures describe the farm
    // as it was given.
    size = QStringLiteral("%1 animals, %2 events")
               .arg(firstValue(data, QStringLiteral("SELECT Count(*) FROM Cow")).toLongLong())
               .arg(firstValue(data, QStringLiteral("SELECT Count(*) FROM Event")).toLongLong());
    data.qHerdList.open();
    // The ordering is appended as a last line to the group's query, so the cow list is opened
    // sorted by CowID.
    data.qCow.setSql(GroupCowListLines(AllAnimalsCurrentlyInHerd(), herd)
                     << QStringLiteral("ORDER BY Cow.CowID"));
    data.qCow.open();
    // The gauge and the prompter are handed over as plain pointers to locals, so they must outlive
    // every step below and be detached before the function returns.
    SilentProgress gauge;
    data.setGaugeProgress(&gauge);
    YesPrompter yes;
    setPrompter(&yes);
    std::vector<double> ms;
    QElapsedTimer timer;

    // A heat for a cow in milk, saved as the farmer saves it.
    {
        QuietView view;
        NoDialogs dialogs;
        BenchHost host(herd);
        EventPresenter page(view, dialogs, host);
        page.SetDefaults();
        // PutCow is fed from the current record of qCow, so the cow has to be located first.
        data.qCow.locate(QStringLiteral("Status"), QStringLiteral("In Milk"));
        page.PutCow(data.qCow.asString(QStringLiteral("CowID")),
                    data.qCow.asString(QStringLiteral("Name")),
                    data.qCow.asString(QStringLiteral("Status")));
        // The first save of a run also prepares the statements; the farmer's next ones do not.
        for (int time = 0; time < 2; ++time) {
            // The first heat is dated today and the second yesterday, so the two saves do not
            // enter the same event for the cow on one day.
            page.DateEdited(today.addDays(-time));
            page.entry().setText(EntryField::Event, QStringLiteral("H"));
            // Leaving the event field follows setting its text, as when the code is typed on the
            // page. This happens before the timer starts, so only SaveClicked is measured.
            page.FieldExited(EntryField::Event, EntryField::Other);
            timer.start();
            page.SaveClicked();
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }

    // Every event of the herd's cows in the last season.
    {
        EventReportQuery query;
        // Ticks every item the report offers, so no kind of event is left out through the filter.
        for (const QString &item : EventReportItems())
            query.filter.ticked.insert(item);
        query.groupConditions = GroupSQL(AllAnimalsCurrentlyInHerd());
        query.herd = herd;
        query.start = today.addDays(-365);
        query.end = today;
        db::Dataset report(&data.db, QStringLiteral("qEventRep"));
        // The time covers building the SQL as well as opening the dataset.
        timer.start();
        report.setSql(BuildEventReportSQL(false, query));
        report.open();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    // A twin calving recorded for a cow in milk, then deleted.
    {
        // Uses the record qCow stands on after the heats were saved; no new search is made here.
        const QString cow = data.qCow.asString(QStringLiteral("NationalID"));
        // The calves are added before the calving because Calving takes the values AddCow and
        // AddBull return. Both are given the cow's NationalID, and their numbers 990001 and 990002
        // are repeated in the Calving call.
        const QString heifer = TTransactions::AddCow(
            {}, herd, 990001, 990001, QStringLiteral("Twin"), QStringLiteral("Calf"), today, {},
            QStringLiteral("HF"), {}, {}, {}, {}, {}, {}, {}, {}, cow, {}, false);
        const QString bull = TTransactions::AddBull(
            {}, herd, today, QStringLiteral("HF"), {}, cow, {}, QStringLiteral("Twin"),
            QStringLiteral("990002"), {}, {}, {}, {}, {}, {}, true);
        TTransactions::Calving(cow, today, QStringLiteral("CN"), QStringLiteral("UNKNOWN"),
                               QStringLiteral("#UNKNOWN"), QStringLiteral("FM"),
                               QStringLiteral("M"), QStringLiteral("LL"), QStringLiteral("990001"),
                               heifer, QStringLiteral("990002"), bull, {}, {}, {}, {});
        TTransactions::CalveCow(cow, today, QStringLiteral("CN"), {});
        // The highest event ID is taken to be the calving just recorded, so nothing that adds an
        // event may be put between the calls above and this query.
        const qint64 id =
            firstValue(data, QStringLiteral("SELECT Max(ID) FROM Event")).toLongLong();
        EventDeletion deletion;
        // Recording the twins is preparation and is not timed; only the deletion is.
        timer.start();
        deletion.btnDeleteClick(id);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    // The picker on every animal the herd ever had.
    {
        CowListPicker picker(data);
        timer.start();
        // Reading the group file names is part of the measured time, as it is evaluated after the
        // timer starts. The group here is every animal ever in the herd, wider than the current
        // animals used above.
        picker.FormShow(GroupFileNames(), AllAnimalsEverInHerd(), herd);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    // Detaches the shared pointers while their targets still exist. The gauge needs this most:
    // declared after data, it is destroyed before it.
    setPrompter(nullptr);
    setClock(nullptr);
    data.setGaugeProgress(nullptr);
    data.CloseDatabase();
    dm = nullptr;
    QDir(work).removeRecursively();
    return ms;
}

} // namespace

int benchMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList farms = app.arguments().mid(1);
    if (farms.isEmpty()) {
        std::fprintf(stderr, "usage: events_bench FARMFOLDER...\n");
        return 2;
    }
    QTemporaryDir programFolder;
    ProgramFolder = programFolder.path();
    QTemporaryDir workRoot(QFileInfo(farms.first()).absolutePath()
                           + QStringLiteral("/work-XXXXXX"));
    // An unset, non-numeric, zero or negative setting falls back to 3: "5" gives 5 rounds, while
    // "abc" converts to 0 and gives 3.
    const int rounds = std::max(1, qEnvironmentVariableIntValue("QW_BENCH_ROUNDS") > 0
                                       ? qEnvironmentVariableIntValue("QW_BENCH_ROUNDS")
                                       : 3);
    std::vector<std::vector<double>> best;
    QStringList sizes;
    try {
        for (const QString &farm : farms) {
            QString size;
            std::vector<double> ms = runFarm(farm, workRoot.path(), size);
            // The first run has already filled ms, so the loop starts at 1: with 3 rounds, two
            // more runs follow.
            for (int round = 1; round < rounds; ++round) {
                const std::vector<double> again = runFarm(farm, workRoot.path(), size);
                for (size_t i = 0; i < ms.size(); ++i)
                    ms[i] = std::min(ms[i], again[i]);
            }
            best.push_back(ms);
            sizes << QFileInfo(farm).fileName() + QStringLiteral(": ") + size;
        }
    } catch (const Error &e) {
        // The table is printed only after every farm has finished, so an Error in a later farm
        // also discards the times of the earlier ones.
        std::fprintf(stderr, "events_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("Events page, milliseconds (the best of %d rounds)\n", rounds);
    for (const QString &s : sizes)
        std::printf("  %s\n", qPrintable(s));
    // Prints one row per measurement and one column per farm. The columns carry no heading; they
    // follow the order of the size lines above.
    for (size_t i = 0; i < std::size(kNames); ++i) {
        std::printf("%-34s", kNames[i]);
        for (const auto &farm : best)
            std::printf(" %10.1f", farm[i]);
        std::printf("\n");
    }
    return 0;
}

int main(int argc, char **argv)
{
    // benchMain handles Error itself and returns 1; any other exception passes through it to
    // reportFailures.
    return qw::bench::reportFailures(argv[0], [&] { return benchMain(argc, argv); });
}
