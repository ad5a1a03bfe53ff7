// Times the Cows page on generated farms: showing the next cow on the card with the visible
// page's datasets (Cow Details / Statistics, and Pedigree), the bull search answering each
// keystroke over every AI bull, and laying out a 4-generation pedigree certificate. Each farm is
// worked on in a copy, whose pedigrees are rebuilt first. Prints one line per figure: the mean
// and the slowest time in milliseconds.

#include "BenchSupport.h"
#include "animals/bulls/BullSearch.h"
#include "animals/cow/CowPorts.h"
#include "animals/cow/CowPresenter.h"
#include "animals/cow/PedigreeCertificate.h"
#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/NewFarm.h"
#include "core/recalc/Recalc.h"
#include "platform/Clock.h"
#include "platform/Progress.h"

#include <QApplication>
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

// Stands in for the Cows page's surroundings. Unlike the group and control calls, which do
// nothing, LocateCow really moves the shared qCow dataset; it ignores its first argument and
// searches by the field and value alone.
class BenchHost final : public CowHost {
public:
    QString CurrentHerd() const override { return herd; }
    QString CurrentGroup() const override { return {}; }
    db::Dataset &Cows() override { return dm->qCow; }
    bool LocateCow(const QString &, const QString &field, const QString &id) override
    {
        return dm->qCow.locate(field, id);
    }
    void DisableControls() override {}
    void EnableControls() override {}
    void ShowGroupCount() override {}
    void GroupChange() override {}
    QString herd;
};

// Overrides nothing, so the presenter runs with the base class's own behaviour and no widget's
// drawing enters the times.
class NoView final : public CowView {};

// Collects one sample per timed step, in milliseconds. Samples of 2, 4 and 9 print as mean 5.0 and
// slowest 9.0.
struct Times {
    std::vector<double> ms;
    void add(const QElapsedTimer &t) { ms.push_back(double(t.nsecsElapsed()) / 1e6); }
    QString text() const
    {
        // Without samples the mean would divide by zero and max_element would return the end
        // iterator, which must not be read. A search text that is empty leads here.
        if (ms.empty())
            return QStringLiteral("-");
        double sum = 0;
        for (double m : ms)
            sum += m;
        return QStringLiteral("mean %1 ms, slowest %2 ms")
            .arg(sum / double(ms.size()), 0, 'f', 1)
            .arg(*std::max_element(ms.begin(), ms.end()), 0, 'f', 1);
    }
};

// Fills both folders, then points the globals ProgramFolder and DataPath at them, so it runs
// before the database is opened. The program folder is shared by the farms of a run; QFile::copy
// does not overwrite, so a later farm keeps the settings files the first one put there.
void layOutFolders(const QString &programFolder, const QString &dataFolder)
{
    for (const auto &[from, to] : {std::pair{qw::bench::shippedFolder(QStringLiteral("Settings")),
                                             programFolder + "/Settings"},
                                   std::pair{qw::bench::shippedFolder(QStringLiteral("Reports")),
                                             dataFolder + "/Reports"}}) {
        const QString &shipped = from;
        QDir().mkpath(to);
        for (const QString &name : QDir(shipped).entryList(QDir::Files))
            QFile::copy(shipped + u'/' + name, to + u'/' + name);
    }
    ProgramFolder = programFolder;
    DataPath = dataFolder;
}

QVariant firstValue(Tdm &data, const QString &sql)
{
    auto q = data.NewQuery();
    q->setSql(sql);
    q->open();
    return q->isEmpty() ? QVariant() : q->value(0);
}

// Copies the farm, rebuilds its pedigrees, then times the tabs, the search and the certificates in
// turn on one open database. The tab and certificate loops share the cursor of qCow, so each puts
// it back to the first cow before it starts.
void runFarm(const QString &farmFolder, const QString &workRoot)
{
    const QString name = QFileInfo(farmFolder).fileName();
    const QString source = db::farmDatabasePath(farmFolder);
    if (!QFileInfo::exists(source))
        throw InvalidInput(QStringLiteral("%1 holds no farm database").arg(farmFolder));
    const QString work = workRoot + u'/' + name;
    QDir().mkpath(work + QStringLiteral("/Data"));
    const QString copy = work + QStringLiteral("/Data/Master.db");
    // QFile::copy fails when the target exists, as it could if two farm folders of the same name
    // were given: both use the same work folder.
    QFile::remove(copy);
    if (!QFile::copy(source, copy))
        throw InOutError(QStringLiteral("cannot copy %1").arg(source));
    layOutFolders(workRoot + QStringLiteral("/program"), work);

    Tdm data;
    qw::dm = &data;
    data.SetDB(copy);
    data.OpenDatabase();
    // Today becomes half a day past the latest event's serial: 45000 gives 45000.5, the middle of
    // that day. The farm's age thus does not change with the date of the run.
    FixedClock farmToday(fromSerial(
        firstValue(data, QStringLiteral("SELECT Max(EventDate) FROM Event")).toDouble() + 0.5));
    setClock(&farmToday);
    SilentProgress progress;
    data.setGaugeProgress(&progress);
    // Done before any timer starts, so the rebuild is in none of the figures.
    HerdRecalc(data, progress).BuildAllPedigree();

    BenchHost host;
    host.herd =
        firstValue(data, QStringLiteral("SELECT HerdCode FROM Herd ORDER BY HerdCode")).toString();
    // Opened before the presenter is built, since the host hands out this same dataset as its
    // cows. QuoteSQL makes the herd code a literal for the statement.
    data.qCow.setSql(QStringLiteral("SELECT * FROM Cow WHERE HerdCode = %1 AND Status IN "
                                    "('In Milk','Dry','Heifer') ORDER BY CowID")
                         .arg(QuoteSQL(host.herd)));
    data.qCow.open();
    NoView view;
    CowPresenter page(view, host);
    QElapsedTimer timer;

    Times details, pedigree;
    // The pairs hold pointers, so each tab's samples land in its own Times rather than in a copy.
    for (const auto &[tab, times] : {std::pair{QStringLiteral("Cow Details"), &details},
                                     std::pair{QStringLiteral("Pedigree"), &pedigree}}) {
        // Without the rewind the second tab would start up to 200 cows further on than the first.
        // The page is changed before the timer starts, so opening the tab is not counted.
        data.qCow.first();
        page.ChangePage(tab, QStringLiteral("Statistics"), QString());
        for (int i = 0; i < 200 && !data.qCow.eof(); ++i) {
            timer.start();
            // Only the move is timed, so the figure holds whatever runs in answer to it. A herd
            // with fewer than 200 cows simply gives fewer samples.
            data.qCow.next();
            times->add(timer);
        }
    }

    Times search;
    BullSearch bulls;
    bulls.currentHerd = host.herd;
    const QString typed = firstValue(data, QStringLiteral("SELECT Name FROM Bull WHERE LocalBullID "
                                                          "Is Null AND Name Is Not Null"))
                              .toString()
                              .left(6);
    db::Dataset qBullSearch(&data.db, QStringLiteral("qBullSearch"));
    // Each prefix is one keystroke: a name beginning "KINGST" is searched as "K", "KI", "KIN" and
    // so on up to six letters. The time covers building the statement as well as closing and
    // reopening the dataset.
    for (int n = 1; n <= typed.size(); ++n) {
        timer.start();
        bulls.searchText = typed.left(n);
        qBullSearch.close();
        qBullSearch.setSql(bulls.statement());
        qBullSearch.open();
        search.add(timer);
    }

    Times certificate;
    data.qCow.first();
    data.qPedigree.open();
    // At most 20 cows. The time covers both gathering the ancestors' positions and laying out the
    // certificate; the step to the next cow falls outside it, and the result is dropped.
    for (int i = 0; i < 20 && !data.qCow.eof(); ++i, data.qCow.next()) {
        timer.start();
        PedigreeCertificate::Build(
            4, host.herd,
            PedigreeCertificate::PositionsOf(data.qCow.asString(QStringLiteral("NationalID")),
                                             data.qPedigree),
            QStringLiteral("Bench note"));
        certificate.add(timer);
    }

    std::printf(
        "%s: %lld current cows in herd %s, %lld AI bulls\n", qPrintable(name),
        static_cast<long long>(data.qCow.recordCount()), qPrintable(host.herd),
        firstValue(data, QStringLiteral("SELECT Count(*) FROM Bull WHERE LocalBullID Is Null"))
            .toLongLong());
    std::printf("  next cow, Cow Details / Statistics: %s\n", qPrintable(details.text()));
    std::printf("  next cow, Pedigree: %s\n", qPrintable(pedigree.text()));
    std::printf("  bull search per keystroke (\"%s\"): %s\n", qPrintable(typed),
                qPrintable(search.text()));
    std::printf("  4-generation certificate: %s\n", qPrintable(certificate.text()));
    // Shows a farm's lines before the next farm starts, even when the output goes to a file or
    // pipe.
    std::fflush(stdout);

    // The clock and the progress are locals of this function, so the globals and the data module
    // must let go of them before it returns. The copy is deleted once the database is closed.
    setClock(nullptr);
    data.setGaugeProgress(nullptr);
    data.CloseDatabase();
    qw::dm = nullptr;
    QFile::remove(copy);
}

} // namespace

int benchMain(int argc, char **argv)
{
    // Built after reportFailures has chosen the platform, which Qt reads here. Qt also takes its
    // own options out of the arguments, so what is left after the program name are farm folders.
    QApplication app(argc, argv);
    const QStringList farms = app.arguments().mid(1);
    if (farms.isEmpty()) {
        std::fprintf(stderr, "usage: cow_card_bench FARMFOLDER...\n");
        return 2;
    }
    // Made beside the first farm, with the X's replaced to give a free name, and deleted with
    // everything in it when benchMain returns.
    QTemporaryDir workRoot(QFileInfo(farms.first()).absolutePath()
                           + QStringLiteral("/work-XXXXXX"));
    try {
        for (const QString &farm : farms)
            runFarm(farm, workRoot.path());
    } catch (const Error &e) {
        std::fprintf(stderr, "cow_card_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    return qw::bench::reportFailures(argv[0], [&] { return benchMain(argc, argv); });
}
