// Times the Bulls page on generated farms: each keystroke of the bull search over every
// artificial bull (the list run again and counted, as the page does), and the bull team's
// "Inbreeding" tab shown (the inbreeding rebuilt for the team, then the shown bull's cows
// listed). Each farm is worked on in a copy, whose pedigrees are rebuilt first. Prints one line
// per figure: the mean and the slowest time in milliseconds.

#include "BenchSupport.h"
#include "animals/bulls/BullList.h"
#include "animals/bulls/BullTeam.h"
#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/NewFarm.h"
#include "core/recalc/Recalc.h"
#include "platform/Clock.h"
#include "platform/Progress.h"
#include "shell/PageHost.h"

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

struct Times {
    std::vector<double> ms;
    void add(const QElapsedTimer &t) { ms.push_back(double(t.nsecsElapsed()) / 1e6); }
    QString text() const
    {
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

// Writes the inbreeding table's rows, sorted, one a line: two builds' files compare equal when
// both rebuilt the same table.
void writeInbreedRows(Tdm &data, const QString &path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw InOutError(QStringLiteral("cannot write %1").arg(path));
    db::Statement st = data.db.prepare(
        "SELECT CNationalID, BNationalID, Herdcode, CowID, Name, Status, SirePos, DamPos, IBullID, "
        "IName, Inbreed FROM InBreed ORDER BY CNationalID, BNationalID, SirePos, DamPos");
    while (st.step()) {
        QStringList fields;
        for (int c = 0; c < 11; ++c)
            fields << st.value(c).toString();
        out.write(fields.join(u'|').toUtf8() + '\n');
    }
}

void runFarm(const QString &farmFolder, const QString &workRoot, const QString &rowsFile)
{
    const QString name = QFileInfo(farmFolder).fileName();
    const QString source = db::farmDatabasePath(farmFolder);
    if (!QFileInfo::exists(source))
        throw InvalidInput(QStringLiteral("%1 holds no farm database").arg(farmFolder));
    const QString work = workRoot + u'/' + name;
    QDir().mkpath(work + QStringLiteral("/Data"));
    const QString copy = work + QStringLiteral("/Data/Master.db");
    QFile::remove(copy);
    if (!QFile::copy(source, copy))
        throw InOutError(QStringLiteral("cannot copy %1").arg(source));
    layOutFolders(workRoot + QStringLiteral("/program"), work);

    Tdm data;
    qw::dm = &data;
    data.SetDB(copy);
    data.OpenDatabase();
    FixedClock farmToday(fromSerial(
        firstValue(data, QStringLiteral("SELECT Max(EventDate) FROM Event")).toDouble() + 0.5));
    setClock(&farmToday);
    SilentProgress progress;
    data.setGaugeProgress(&progress);
    data.setImportProgress(&progress);
    HerdRecalc(data, progress).BuildAllPedigree();

    BenchHost host;
    host.herd =
        firstValue(data, QStringLiteral("SELECT HerdCode FROM Herd ORDER BY HerdCode")).toString();
    QElapsedTimer timer;

    // The farmer types a bull's name letter by letter, with "Active Only" off so every
    // artificial bull is searched.
    BullList bulls(host);
    bulls.search.artificial = true;
    bulls.search.activeOnly = false;
    const QString typed =
        firstValue(data, QStringLiteral("SELECT Name FROM Bull WHERE LocalBullID "
                                        "Is Null AND Name Is Not Null ORDER BY BullID"))
            .toString()
            .toUpper()
            .left(6);
    Times search;
    long long listed = 0;
    for (int round = 0; round < 3; ++round) {
        for (int n = 1; n <= typed.size(); ++n) {
            timer.start();
            bulls.search.text = typed.left(n);
            bulls.Search();
            listed = bulls.qBullSearch.recordCount();
            search.add(timer);
        }
    }

    // The "Inbreeding" tab chosen on each team bull in turn: rebuilt when the farm changed in
    // between (a write to the database before each showing), else only the list opened.
    BullTeam team(host);
    team.OpenTeam();
    Times rebuilt, unchanged;
    for (bool changed : {true, false}) {
        long long teamBulls = 0;
        for (dm->qTeam.first(); !dm->qTeam.eof() && teamBulls < 10; dm->qTeam.next(), ++teamBulls) {
            if (changed)
                data.RunSQL(
                    QStringLiteral("UPDATE Herd SET HerdCode = HerdCode WHERE HerdCode = %1")
                        .arg(QuoteSQL(host.herd)));
            timer.start();
            team.RebuildInbreeding();
            team.qInBreed.close();
            team.qInBreed.open();
            (void)team.qInBreed.recordCount();
            (changed ? rebuilt : unchanged).add(timer);
        }
    }

    if (!rowsFile.isEmpty())
        writeInbreedRows(data, rowsFile);
    std::printf(
        "%s: %lld AI bulls, %lld team bulls, %lld inbreeding rows\n", qPrintable(name),
        firstValue(data, QStringLiteral("SELECT Count(*) FROM Bull WHERE LocalBullID Is Null"))
            .toLongLong(),
        firstValue(data, QStringLiteral("SELECT Count(*) FROM Team")).toLongLong(),
        firstValue(data, QStringLiteral("SELECT Count(*) FROM InBreed")).toLongLong());
    std::printf("  bull search per keystroke (\"%s\", %lld listed at the end): %s\n",
                qPrintable(typed), listed, qPrintable(search.text()));
    std::printf("  team's Inbreeding tab shown, the farm changed: %s\n",
                qPrintable(rebuilt.text()));
    std::printf("  team's Inbreeding tab shown again, nothing changed: %s\n",
                qPrintable(unchanged.text()));
    std::fflush(stdout);

    setClock(nullptr);
    data.setGaugeProgress(nullptr);
    data.setImportProgress(nullptr);
    dm->qTeam.close();
    data.CloseDatabase();
    qw::dm = nullptr;
    QFile::remove(copy);
}

} // namespace

int benchMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList farms = app.arguments().mid(1);
    // --inbreed-rows FILE: the inbreeding table of the (last) farm, for comparing two builds.
    QString rowsFile;
    if (const qsizetype at = farms.indexOf(QStringLiteral("--inbreed-rows"));
        at >= 0 && at + 1 < farms.size()) {
        rowsFile = farms.at(at + 1);
        farms.remove(at, 2);
    }
    if (farms.isEmpty()) {
        std::fprintf(stderr, "usage: bulls_bench [--inbreed-rows FILE] FARMFOLDER...\n");
        return 2;
    }
    QTemporaryDir workRoot(QFileInfo(farms.first()).absolutePath()
                           + QStringLiteral("/work-XXXXXX"));
    try {
        for (const QString &farm : farms)
            runFarm(farm, workRoot.path(), rowsFile);
    } catch (const Error &e) {
        std::fprintf(stderr, "bulls_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    return qw::bench::reportFailures(argv[0], [&] { return benchMain(argc, argv); });
}
