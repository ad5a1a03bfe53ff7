// Time of the farm-data imports on generated farms.
//
//     imports_bench FARMFOLDER...
//
// On a working copy of each farm, with its largest herd: a calvings CSV file of 10,000 rows and
// a weights CSV file of 10,000 rows, each imported as a spreadsheet saves it; and the herd's whole
// record-file set written and imported as a new herd into an empty farm. One column of seconds
// per farm. With QW_BENCH_KEEP=DIR the databases and files the imports left are copied into DIR
// (one folder per farm), to compare the rows two builds give.

#include "core/Common.h"
#include "BenchSupport.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/NewFarm.h"
#include "exchange/dif/DifWriter.h"
#include "exchange/imports/CsvImports.h"
#include "exchange/imports/NewHerdImport.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <optional>

using namespace qw;
using bench::copyFolder;
using bench::QuietPrompter;

namespace {

// Notes how long each status of the import window stood, for QW_BENCH_STEPS=1: seconds on the
// clock, then seconds of processor time (less than the first where the step waited for the disk or
// for the processor).
class StepTimer : public SilentProgress {
public:
    void setStatus(const QString &text) override
    {
        const QString previous = current_;
        finish();
        // A cleared status still times what follows, under the step it followed.
        current_ =
            text.isEmpty() && !previous.isEmpty() ? QStringLiteral("after ") + previous : text;
        timer_.start();
        cpu_ = std::clock();
    }
    void finish()
    {
        if (!current_.isEmpty() && timer_.elapsed() >= 50
            && qEnvironmentVariableIntValue("QW_BENCH_STEPS"))
            std::fprintf(stderr, "    %-40s %6.3f %6.3f\n", qPrintable(current_),
                         timer_.elapsed() / 1000.0, double(std::clock() - cpu_) / CLOCKS_PER_SEC);
        current_.clear();
    }

private:
    QString current_;
    QElapsedTimer timer_;
    std::clock_t cpu_ = 0;
};

struct Figures {
    double calvings = 0, weights = 0, newHerd = 0;
    int cows = 0;
};

void writeCsv(const QString &path, const QStringList &lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw InOutError(QStringLiteral("cannot write ") + path);
    f.write(text::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// The farm after the CSV imports, their rewritten files and the new herd's farm, for QW_BENCH_KEEP.
void keep(const QString &farmFolder, const QTemporaryDir &work)
{
    const QString to = qEnvironmentVariable("QW_BENCH_KEEP");
    if (to.isEmpty())
        return;
    const QString folder = QDir(to).filePath(QDir(farmFolder).dirName());
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const char *name :
         {"data/Data/Master.db", "empty/Data/Master.db", "Calvings.csv", "Weights.csv"})
        QFile::copy(work.filePath(QLatin1String(name)),
                    QDir(folder).filePath(
                        QString::fromLatin1(name).replace(QLatin1Char('/'), QLatin1Char('-'))));
}

Figures measure(const QString &farmFolder, QTemporaryDir &work, QuietPrompter &quiet)
{
    Figures f;
    const QString data = work.filePath(QStringLiteral("data"));
    const QString farmFile = bench::useFarmCopy(farmFolder, data);
    StepTimer progress;
    QString herd;
    {
        Tdm dm;
        dm.SetDB(farmFile);
        dm.OpenDatabase();
        Tdm *previous = qw::dm;
        qw::dm = &dm;
        db::Statement largest = dm.db.prepare(QStringLiteral(
            "SELECT HerdCode, Count(*) AS n FROM Cow GROUP BY HerdCode ORDER BY n DESC"));
        largest.step();
        herd = largest.value(0).toString();
        largest = db::Statement();
        QList<int> cows;
        db::Statement st = dm.db.prepare(
            QStringLiteral("SELECT CowID FROM Cow WHERE HerdCode = ? ORDER BY CowID"));
        st.bind(1, herd);
        while (st.step())
            cows << st.value(0).toInt();
        st = db::Statement();
        f.cows = int(cows.size());

        QStringList calvings{QStringLiteral("CowID,CalvingDate,CalfID")};
        QStringList weights{QStringLiteral("CowID,WeightDate,Weight")};
        const QDate day(2030, 1, 1);
        for (int i = 0; i < 10000; ++i) {
            const int cow = cows.at(i % cows.size());
            const QString date = day.addDays(i / cows.size()).toString(QStringLiteral("d/MM/yyyy"));
            calvings << QStringLiteral("%1,%2,").arg(cow).arg(date);
            weights << QStringLiteral("%1,%2,%3").arg(cow).arg(date).arg(400 + i % 200);
        }
        const QString calvingFile = work.filePath(QStringLiteral("Calvings.csv"));
        const QString weightFile = work.filePath(QStringLiteral("Weights.csv"));
        writeCsv(calvingFile, calvings);
        writeCsv(weightFile, weights);
        const ImportContext context{dm, quiet, progress, herd, [] {}};
        QElapsedTimer timer;
        timer.start();
        ImportCalvingsCSV(context, calvingFile);
        f.calvings = timer.elapsed() / 1000.0;
        progress.finish();
        timer.restart();
        ImportWeightCSV(context, weightFile);
        f.weights = timer.elapsed() / 1000.0;
        progress.finish();

        QDir().mkpath(work.filePath(QStringLiteral("set")));
        dif::CreateDIF(dm, work.filePath(QStringLiteral("set/Herd.101")), dif::difSetTypes(), true,
                       herd);
        dm.CloseDatabase();
        qw::dm = previous;
    }

    const QString empty = work.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty + QStringLiteral("/Data"));
    DataPath = empty;
    Tdm dm;
    {
        db::Database fresh;
        fresh.open(empty + QStringLiteral("/Data/Master.db"));
        db::createFarmDatabase(fresh);
    }
    dm.SetDB(empty + QStringLiteral("/Data/Master.db"));
    dm.OpenDatabase();
    Tdm *previous = qw::dm;
    qw::dm = &dm;
    QElapsedTimer timer;
    timer.start();
    ImportDIF(ImportContext{dm, quiet, progress, {}, {}},
              work.filePath(QStringLiteral("set/Herd.101")), [] {});
    f.newHerd = timer.elapsed() / 1000.0;
    progress.finish();
    qw::dm = previous;
    keep(farmFolder, work);
    return f;
}

} // namespace

int benchMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList farms = app.arguments().mid(1);
    if (farms.isEmpty()) {
        std::fprintf(stderr, "usage: imports_bench FARMFOLDER...\n");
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
            figures << measure(farm, work, quiet);
        }
    } catch (const Error &e) {
        std::fprintf(stderr, "imports_bench: %s\n", qPrintable(e.message()));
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
    row("ImportCalvingsCSV, 10,000 rows, largest herd",
        [](const Figures &f) { return f.calvings; });
    row("ImportWeightCSV, 10,000 rows, largest herd", [](const Figures &f) { return f.weights; });
    row("ImportDIF, largest herd's set into an empty farm",
        [](const Figures &f) { return f.newHerd; });
    std::printf("%-52s", "  cows of that herd");
    for (const Figures &f : figures)
        std::printf(" %10d", f.cows);
    std::printf("\n");
    return 0;
}

int main(int argc, char **argv)
{
    return qw::bench::reportFailures(argv[0], [&] { return benchMain(argc, argv); });
}
