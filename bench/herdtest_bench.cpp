// Time of the herd-test import and the DIF files on generated farms.
//
//     herdtest_bench FARMFOLDER...
//
// On a working copy of each farm, with the largest herd: its last herd test written as the
// centre sends it (102, 103, 104 and 107 files), that test's results removed, then imported again
// with every recalculation but without the internal backup and the main window's reopening of
// its datasets; a test-day file of 100,000 lines read into its work table; and the herd's whole
// DIF file set written. One column of seconds per farm.

#include "core/Common.h"
#include "core/DateSerial.h"
#include "BenchSupport.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "exchange/HerdTestFiles.h"
#include "exchange/HerdTestImport.h"
#include "exchange/dif/DifReader.h"
#include "exchange/dif/DifWriter.h"
#include "platform/Clock.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

using namespace qw;
using bench::copyFolder;
using bench::QuietPrompter;

namespace {

// Answers every question as a farmer keen to finish would, and says nothing.
// Notes how long each status of the import window stood, for QW_BENCH_STEPS=1.
class StepTimer : public SilentProgress {
public:
    void setStatus(const QString &text) override
    {
        finish();
        current_ = text;
        timer_.start();
    }
    void finish()
    {
        if (!current_.isEmpty() && timer_.elapsed() >= 50)
            std::fprintf(stderr, "    %-40s %6.3f\n", qPrintable(current_),
                         timer_.elapsed() / 1000.0);
        current_.clear();
    }

private:
    QString current_;
    QElapsedTimer timer_;
};

struct Figures {
    double import = 0, read = 0, create = 0, createSet = 0;
    int testDays = 0;
};

Figures measure(const QString &farmFolder, QTemporaryDir &work)
{
    Figures f;
    const QString data = work.filePath(QStringLiteral("data"));
    const QString farmFile = bench::useFarmCopy(farmFolder, data);
    Tdm dm;
    dm.SetDB(farmFile);
    dm.OpenDatabase();
    dm.db.exec(QStringLiteral("PRAGMA journal_mode=WAL"));

    db::Statement largest = dm.db.prepare(QStringLiteral(
        "SELECT HerdCode, Count(*) AS n FROM Cow GROUP BY HerdCode ORDER BY n DESC"));
    largest.step();
    const QString herd = largest.value(0).toString();
    largest = db::Statement();
    db::Statement last =
        dm.db.prepare(QStringLiteral("SELECT Max(TestDate) FROM HerdTestAvg WHERE HerdCode = ?"));
    last.bind(1, herd);
    last.step();
    const QDate test = dateFromSerial(last.value(0).toDouble());
    last = db::Statement();
    FixedClock fixed(QDateTime(test.addDays(3), QTime(12, 0)));
    setClock(&fixed);
    struct RestoreClock {
        ~RestoreClock() { setClock(nullptr); }
    } restore;

    const QString base = work.filePath(QStringLiteral("centre/") + herd);
    QDir().mkpath(work.filePath(QStringLiteral("centre")));
    WriteHerdTestFiles(dm, herd, test, base);
    dm.RunSQLParams(QStringLiteral("DELETE * FROM TestDay WHERE TestDate = ?"), {test});
    dm.RunSQLParams(QStringLiteral("DELETE * FROM HerdTestAvg WHERE TestDate = ?"), {test});

    StepTimer steps;
    if (qEnvironmentVariableIntValue("QW_BENCH_STEPS"))
        dm.setImportProgress(&steps);
    HerdTestServices services = HerdTestServices::forProgram(dm);
    services.internalBackup = {};
    // Without a main window the program's reopening would load every cow of the farm into the
    // cow dataset; the window reopens its herd's group instead, which group_bench times.
    services.reopenDatasets = {};
    QElapsedTimer timer;
    timer.start();
    HerdTestImport(dm, services).ImportHT(base + QStringLiteral(".103"));
    f.import = timer.elapsed() / 1000.0;
    steps.finish();
    dm.setImportProgress(nullptr);

    const QString set = work.filePath(QStringLiteral("export/") + herd + QStringLiteral(".dif"));
    QDir().mkpath(work.filePath(QStringLiteral("export")));
    // With QW_BENCH_STEPS=1 each record type's time is noted too.
    Progress *typeSteps = qEnvironmentVariableIntValue("QW_BENCH_STEPS") ? &steps : nullptr;
    timer.restart();
    dif::CreateDIF(dm, set,
                   {QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("104"),
                    QStringLiteral("107")},
                   false, herd, typeSteps);
    steps.finish();
    f.createSet = timer.elapsed() / 1000.0;
    timer.restart();
    dif::CreateDIF(dm, set, dif::difSetTypes(), false, herd, typeSteps);
    steps.finish();
    f.create = timer.elapsed() / 1000.0;

    QStringList lines;
    text::readLines(work.filePath(QStringLiteral("export/") + herd + QStringLiteral(".104")),
                    lines);
    lines = lines.mid(0, 100000);
    f.testDays = int(lines.size());
    const QString big = work.filePath(QStringLiteral("big.104"));
    text::writeLines(big, lines);
    dm.RunSQL(QStringLiteral("DROP TABLE [104]"));
    timer.restart();
    dif::ImportFile(dm, big, QStringLiteral("IDIF104"), QStringLiteral("104"), {}, true);
    f.read = timer.elapsed() / 1000.0;
    dm.CloseDatabase();
    return f;
}

} // namespace

int benchMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList farms = app.arguments().mid(1);
    if (farms.isEmpty()) {
        std::fprintf(stderr, "usage: herdtest_bench FARMFOLDER...\n");
        return 2;
    }
    QTemporaryDir program;
    ProgramFolder = program.path();
    for (const char *folder : {"Settings", "Defs"})
        copyFolder(bench::shippedFolder(QLatin1String(folder)),
                   program.filePath(QLatin1String(folder)));
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("LowCC"), QStringLiteral("150"));
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("HighCC"), QStringLiteral("400"));
    QuietPrompter quiet;
    setPrompter(&quiet);

    QList<Figures> figures;
    try {
        for (const QString &farm : farms) {
            QTemporaryDir work;
            figures << measure(farm, work);
        }
    } catch (const Error &e) {
        std::fprintf(stderr, "herdtest_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("%-52s", "operation (seconds)");
    for (const QString &farm : farms)
        std::printf(" %10s", qPrintable(QDir(farm).dirName()));
    std::printf("\n");
    const auto row = [&](const char *name, auto get) {
        std::printf("%-52s", name);
        for (const Figures &f : figures)
            std::printf(" %10.3f", get(f));
        std::printf("\n");
    };
    row("ImportHT, largest herd's last test (no backup)",
        [](const Figures &f) { return f.import; });
    row("ImportFile, test-day file into its work table", [](const Figures &f) { return f.read; });
    row("CreateDIF, largest herd, 102 103 104 107", [](const Figures &f) { return f.createSet; });
    row("CreateDIF, largest herd, every record type", [](const Figures &f) { return f.create; });
    std::printf("%-52s", "  lines of that test-day file");
    for (const Figures &f : figures)
        std::printf(" %10d", f.testDays);
    std::printf("\n");
    return 0;
}

int main(int argc, char **argv)
{
    return qw::bench::reportFailures(argv[0], [&] { return benchMain(argc, argv); });
}
