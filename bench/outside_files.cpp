// Memory and time of reading the files that come from outside, and the largest real ones.
//
//     outside_files [FARMFOLDER...]
//
// Each reader, in a process of its own, on a file generated just under the limit of the
// files the program reads (kLargestOutsideFile): a test-day record file read into its work table
// (dif::ImportFile, as every record file is read), a combined DIF file split by record type
// (SplitDIF, sorted in runs), a CSV file read into the scratch table (ImportCSV, as every CSV
// import and the data copy read theirs) and one read as a cow-transfer file would be
// (csv::RecordReader); and a file of the limit that is one line of NUL bytes, and one a byte
// over the limit, both refused. Each with its seconds, the memory the process began with (the
// benchmark's own) and its peak memory (the process's maximum resident set);
// QW_BENCH_MEMORY_LIMIT_MB (default 300) fails the benchmark when a reader takes more.
//
// Then, for each farm, the largest real outside files it would send or receive: its largest
// herd's whole DIF set (every record type, as a new-herd import reads it, and the combined ".DIF"
// file of them all) and the largest file of a data copy of the whole farm (its events).

#include "BenchSupport.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/OutsideFiles.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/csv/CsvExport.h"
#include "core/csv/CsvImport.h"
#include "core/csv/CsvText.h"
#include "core/db/NewFarm.h"
#include "exchange/dif/DifReader.h"
#include "exchange/dif/DifSplit.h"
#include "exchange/dif/DifWriter.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qw;

namespace {

double megabytes(qint64 bytes)
{
    return double(bytes) / (1 << 20);
}

// The largest real outside files of a farm.
void largestRealFiles(const QString &farmFolder, QTemporaryDir &work)
{
    const QString data = work.filePath(QStringLiteral("data"));
    const QString farmFile = bench::useFarmCopy(farmFolder, data);
    Tdm dm;
    dm.SetDB(farmFile);
    dm.OpenDatabase();

    db::Statement largest = dm.db.prepare(QStringLiteral(
        "SELECT HerdCode, Count(*) AS n FROM Cow GROUP BY HerdCode ORDER BY n DESC"));
    largest.step();
    const QString herd = largest.value(0).toString();
    const int animals = largest.value(1).toInt();
    largest = db::Statement();

    const QString set = work.filePath(QStringLiteral("set/") + herd + QStringLiteral(".dif"));
    QDir().mkpath(work.filePath(QStringLiteral("set")));
    qint64 combined = 0, biggest = 0;
    QString biggestName;
    for (const QString &file : dif::CreateDIF(dm, set, dif::difSetTypes(), false, herd)) {
        const qint64 size = QFileInfo(file).size();
        combined += size;
        if (size > biggest)
            biggest = size, biggestName = QFileInfo(file).fileName();
    }
    const QString events = work.filePath(QStringLiteral("Event.qwx"));
    ExportCSV(dm.db, QStringLiteral("SELECT * FROM Event"), events, true);
    std::printf(
        "%-12s herd %s (%d animals): DIF set %.1f MB (largest %s, %.1f MB); data copy's events %.1f MB\n",
        qPrintable(QDir(farmFolder).dirName()), qPrintable(herd), animals, megabytes(combined),
        qPrintable(biggestName), megabytes(biggest), megabytes(QFileInfo(events).size()));
    dm.CloseDatabase();
}

// Writes lines made by line(i) until the file holds just under size bytes.
QString generate(const QString &path, qint64 size, const std::function<QByteArray(qint64)> &line,
                 const QByteArray &first = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw InOutError(QStringLiteral("cannot write %1").arg(path));
    QByteArray buffer = first;
    qint64 written = 0;
    for (qint64 i = 0;; ++i) {
        const QByteArray next = line(i);
        if (written + buffer.size() + next.size() > size)
            break;
        buffer += next;
        if (buffer.size() >= (4 << 20)) {
            file.write(buffer);
            written += buffer.size();
            buffer.clear();
        }
    }
    file.write(buffer);
    return path;
}

QByteArray field(qint64 value, int width)
{
    return QByteArray::number(value).rightJustified(width, ' ', true);
}

// A line of the shipped test-day layout (104, layout A): herd, cow, national ID, calving, test.
QByteArray testDayLine(qint64 i)
{
    const qint64 cow = i % 200000;
    const int day = int(i / 200000);
    return "104" + QByteArray("1234567") + field(cow + 1, 6)
           + ("N" + QByteArray::number(cow)).leftJustified(9, ' ') + "20150701"
           + QDate(2015, 8, 1).addDays(day).toString(QStringLiteral("yyyyMMdd")).toLatin1()
           + field(200 + i % 150, 4) + field(420, 3) + field(330, 3) + field(120, 5) + "\r\n";
}

// A line of a combined file: animals, lactations and test days mixed, as a centre sends them.
QByteArray combinedLine(qint64 i)
{
    QByteArray line = testDayLine(i);
    if (i % 5 == 1)
        line.replace(0, 3, "103");
    else if (i % 5 == 2)
        line.replace(0, 3, "102");
    return line;
}

// A row of events as a transfer archive or a data copy writes them.
QByteArray eventRow(qint64 i)
{
    return field(i + 1, 0) + ",\"N" + QByteArray::number(i % 200000)
           + "\",\"1/08/2015\",\"MA\",\"AIBULL" + QByteArray::number(i % 40)
           + "\",\"#UNKNOWN\",\"Ready to mate, good heat\",,\"120\",\"" + QByteArray::number(i % 7)
           + "\",,,\"Smith, John\"\r\n";
}
const QByteArray kEventTitles =
    "ID,NationalID,EventDate,Event,SireID,SireNationalID,Notes,Batch,Dose,Staff,"
    "CalfID,CalfID2,Technician\r\n";

struct Result {
    qint64 bytes = 0;
    double seconds = 0;
    double startMb = 0; // the process when it began, as the benchmark left it
    double peakMb = 0;
    QString outcome;
};

// The resident memory of this process now.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

// Runs work in a process of its own and takes its time and peak memory.
Result inChild(const QString &file, const std::function<QString()> &work)
{
    Result r;
    r.bytes = QFileInfo(file).size();
    r.startMb = residentMb();
    std::fflush(stdout);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw InOutError(QStringLiteral("no pipe"));
    QElapsedTimer clock;
    clock.start();
    const pid_t child = fork();
    if (child < 0)
        throw InOutError(QStringLiteral("cannot start a process"));
    if (child == 0) {
        close(pipeEnds[0]);
        QByteArray outcome;
        try {
            outcome = work().toUtf8();
        } catch (const std::exception &e) {
            outcome = QByteArray("refused: ") + e.what();
        }
        (void)!write(pipeEnds[1], outcome.constData(), size_t(outcome.size()));
        _exit(0);
    }
    close(pipeEnds[1]);
    QByteArray outcome;
    char buffer[512];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        outcome.append(buffer, got);
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    r.seconds = clock.elapsed() / 1000.0;
    r.peakMb = usage.ru_maxrss / 1024.0;
    r.outcome = WIFEXITED(status) && WEXITSTATUS(status) == 0
                    ? QString::fromUtf8(outcome).left(90)
                    : QStringLiteral("the process failed");
    return r;
}

// A new empty farm in folder, opened.
void newFarm(Tdm &dm, const QString &folder)
{
    QDir().mkpath(folder + QStringLiteral("/Data"));
    DataPath = folder;
    dm.SetDB(folder + QStringLiteral("/Data/Master.db"));
    dm.OpenDatabase();
}

} // namespace

int benchMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir program;
    ProgramFolder = program.path();
    for (const char *folder : {"Settings", "Defs"})
        bench::copyFolder(bench::shippedFolder(QLatin1String(folder)),
                          program.filePath(QLatin1String(folder)));
    bench::QuietPrompter quiet;
    setPrompter(&quiet);

    QTemporaryDir work;
    const qint64 size = kLargestOutsideFile - (1 << 20);
    struct Case {
        const char *name;
        QString file;
        std::function<QString(const QString &file, const QString &farm)> read;
    };
    QList<Case> cases;
    cases.append({"record file into its work table",
                  generate(work.filePath(QStringLiteral("tests.104")), size, testDayLine),
                  [](const QString &file, const QString &farm) {
                      Tdm dm;
                      newFarm(dm, farm);
                      const dif::ReadCount n = dif::ImportFile(dm, file, QStringLiteral("IDIF104"),
                                                               QStringLiteral("104"), {}, true);
                      return QStringLiteral("%1 lines, %2 rows").arg(n.lines).arg(n.inserted);
                  }});
    cases.append({"combined DIF file split by type",
                  generate(work.filePath(QStringLiteral("herd.dif")), size, combinedLine),
                  [](const QString &file, const QString &farm) {
                      QDir().mkpath(farm);
                      const QStringList parts = dif::SplitDIF(file, farm);
                      return QStringLiteral("%1 files").arg(parts.size());
                  }});
    const QString events =
        generate(work.filePath(QStringLiteral("cowEvent.csv")), size, eventRow, kEventTitles);
    cases.append(
        {"CSV file into the scratch table", events, [](const QString &file, const QString &farm) {
             Tdm dm;
             newFarm(dm, farm);
             CsvImportCount n;
             ImportCSV(dm.db, file, nullptr, {}, {}, true, &n);
             return QStringLiteral("%1 rows").arg(n.inserted);
         }});
    cases.append(
        {"CSV file read a record at a time", events, [](const QString &file, const QString &) {
             csv::RecordReader reader(file);
             csv::Record record;
             qint64 n = 0;
             while (reader.next(record))
                 ++n;
             return QStringLiteral("%1 records").arg(n);
         }});
    QFile nuls(work.filePath(QStringLiteral("nuls.103")));
    if (!nuls.open(QIODevice::WriteOnly) || !nuls.resize(kLargestOutsideFile))
        throw InOutError(QStringLiteral("cannot write %1").arg(nuls.fileName()));
    nuls.close();
    const auto readRecordFile = [](const QString &file, const QString &farm) {
        Tdm dm;
        newFarm(dm, farm);
        dif::ImportFile(dm, file, QStringLiteral("IDIF103"), QStringLiteral("103"), {}, true);
        return QStringLiteral("read");
    };
    cases.append({"one line of NUL bytes (refused)", nuls.fileName(), readRecordFile});
    QFile over(work.filePath(QStringLiteral("over.103")));
    if (!over.open(QIODevice::WriteOnly) || !over.resize(kLargestOutsideFile + 1))
        throw InOutError(QStringLiteral("cannot write %1").arg(over.fileName()));
    over.close();
    cases.append({"a byte over the limit (refused)", over.fileName(), readRecordFile});

    const double limitMb = qEnvironmentVariableIsSet("QW_BENCH_MEMORY_LIMIT_MB")
                               ? qEnvironmentVariableIntValue("QW_BENCH_MEMORY_LIMIT_MB")
                               : 300.0;
    std::printf("reading a file of the limit (%lld MB), each in a process of its own\n",
                kLargestOutsideFile >> 20);
    std::printf("%-36s %8s %8s %9s %8s  %s\n", "reader", "file MB", "seconds", "start MB",
                "peak MB", "outcome");
    bool within = true;
    int n = 0;
    for (const Case &c : cases) {
        const QString farm = work.filePath(QStringLiteral("farm%1").arg(++n));
        const Result r = inChild(c.file, [&] { return c.read(c.file, farm); });
        std::printf("%-36s %8.1f %8.2f %9.1f %8.1f  %s\n", c.name, megabytes(r.bytes), r.seconds,
                    r.startMb, r.peakMb, qPrintable(r.outcome));
        std::fflush(stdout);
        within = within && r.peakMb <= limitMb && r.outcome != QLatin1String("the process failed");
        QDir(farm).removeRecursively();
    }
    // Removed before the farms are read, which need room of their own.
    work.remove();

    if (app.arguments().size() > 1)
        std::printf("\nthe largest real outside files of each farm\n");
    for (const QString &farm : app.arguments().mid(1)) {
        QTemporaryDir farmWork;
        largestRealFiles(farm, farmWork);
    }
    if (!within)
        std::fprintf(stderr, "outside_files: a reader took more than %.0f MB or failed\n", limitMb);
    return within ? 0 : 1;
}

int main(int argc, char **argv)
{
    return qw::bench::reportFailures(argv[0], [&] { return benchMain(argc, argv); });
}
