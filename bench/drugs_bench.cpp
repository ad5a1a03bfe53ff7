// Times the Drugs page on large farms: the withholding report (every withheld cow of every herd
// with her dates, sorted by the definition) and one purchase saved with its stock. Prints one
// line per farm.

#include "BenchSupport.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "core/db/NewFarm.h"
#include "events/drugs/DrugStock.h"
#include "events/drugs/WithholdingReport.h"
#include "platform/Clock.h"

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

QVariant firstValue(Tdm &dm, const QString &sql)
{
    auto q = dm.NewQuery();
    q->setSql(sql);
    q->open();
    return q->isEmpty() ? QVariant() : q->value(0);
}

// A working copy of the farm's database, with the shipped withholding definition.
QString copyFarm(const QString &farm, const QString &workRoot)
{
    const QString work = workRoot + u'/' + QFileInfo(farm).fileName();
    QDir().mkpath(work + QStringLiteral("/Data"));
    QDir().mkpath(work + QStringLiteral("/Reports"));
    // QFile::copy never overwrites an existing file, so a database left under the same folder name
    // has to go first.
    QFile::remove(work + QStringLiteral("/Data/Master.db"));
    if (!QFile::copy(db::farmDatabasePath(farm), work + QStringLiteral("/Data/Master.db")))
        throw InOutError(QStringLiteral("cannot copy the database of %1").arg(farm));
    QFile::copy(bench::shippedFolder(QStringLiteral("Reports"))
                    + QStringLiteral("/rptWithholding.Ini"),
                work + QStringLiteral("/Reports/rptWithholding.Ini"));
    return work;
}

// Both times are in seconds and start at 1e9, so the first round's std::min replaces them with a
// real measurement.
struct Figures {
    int withheld = 0;
    double report = 1e9;
    double purchase = 1e9;
};

Figures runFarm(const QString &farm, const QString &workRoot)
{
    Figures f;
    const QString work = copyFarm(farm, workRoot);
    DataPath = work;
    Tdm dm;
    // The parameterless calls below get no Tdm, so the global is pointed at this local one; it
    // needs the qualified name because the local variable hides it.
    qw::dm = &dm;
    dm.SetDB(work + QStringLiteral("/Data/Master.db"));
    dm.OpenDatabase();
    const double lastDay =
        firstValue(dm, QStringLiteral("SELECT Max(EventDate) FROM Event")).toDouble();
    // The added half day puts the clock at noon: a last event on serial day 45000 gives 45000.5,
    // still the same date and far from either midnight.
    FixedClock farmToday(fromSerial(lastDay + 0.5));
    setClock(&farmToday);
    {
        // The inner block destroys the report before the clock is reset and the database closed.
        WithholdingReport report;
        QElapsedTimer timer;
        for (int round = 0; round < 3; ++round) {
            timer.start();
            report.DisplayWithholdingReport();
            f.report = std::min(f.report, double(timer.nsecsElapsed()) / 1e9);
        }
        f.withheld = report.qWithholding.recordCount();

        dm.qDrugStock.open();
        for (int round = 0; round < 3; ++round) {
            // Filling in the form stays outside the timing; only SaveDrugReceipt is measured. Each
            // round saves another purchase of 10 into the same working copy, so later rounds run
            // on slightly more data.
            DrugReceiptForm form = NewDrugReceiptForm(dm.qDrugStock);
            form.date = farmToday.today();
            form.quantity = QStringLiteral("10");
            LeaveQuantity(form);
            timer.start();
            SaveDrugReceipt(form);
            f.purchase = std::min(f.purchase, double(timer.nsecsElapsed()) / 1e9);
        }
        dm.qDrugStock.close();
    }
    // The clock and the global Tdm pointer both refer to locals of this function, so they are
    // cleared before it returns.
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
        std::fprintf(stderr, "usage: drugs_bench FARMFOLDER...\n");
        return 2;
    }
    QTemporaryDir programFolder;
    ProgramFolder = programFolder.path();
    // Qt replaces XXXXXX with a unique suffix and deletes the folder when the object is destroyed.
    // The copies are made beside the first farm given.
    QTemporaryDir workRoot(QFileInfo(farms.first()).absolutePath()
                           + QStringLiteral("/work-XXXXXX"));
    std::printf("drugs page, seconds (the best of 3 rounds)\n");
    std::printf("%-12s %10s %18s %16s\n", "farm", "withheld", "withholding list", "purchase saved");
    try {
        for (const QString &farm : farms) {
            const Figures f = runFarm(farm, workRoot.path());
            std::printf("%-12s %10d %18.3f %16.3f\n", qPrintable(QFileInfo(farm).fileName()),
                        f.withheld, f.report, f.purchase);
        }
    } catch (const Error &e) {
        // An Error ends the whole run, so farms after the failing one are not measured; lines
        // already printed stay.
        std::fprintf(stderr, "drugs_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    return qw::bench::reportFailures(argv[0], [&] { return benchMain(argc, argv); });
}
