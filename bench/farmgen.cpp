// farmgen: writes a deterministic farm into a new data folder, for benchmarks and trials.
//
//     farmgen [--seed N] [--cows N] [--years N] [--end YYYY-MM-DD] [--program-folder DIR]
//             [--herd-test-files DIR] DATAFOLDER
//
// The same seed and size give the same farm. DATAFOLDER/Data/Master.db must not exist yet. With
// a program folder, the data folder receives the report and group templates of its NewData, and
// the program's scripts build the pedigrees and the team's inbreeding.
// With --herd-test-files (and a program folder, whose record definitions write them), the last
// herd test of every herd is also written into DIR as the centre sends it: <herd>.102, .103,
// .104 and .107.

#include "BenchSupport.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/DateSerial.h"
#include "exchange/HerdTestFiles.h"
#include "tools/farmgen/FarmGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

using namespace qw;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: farmgen [--seed N] [--cows N] [--years N] [--end YYYY-MM-DD] "
                         "[--program-folder DIR] [--herd-test-files DIR] DATAFOLDER\n");
    return 2;
}

// The last herd test of every herd, written through the program's own definitions and writer.
void writeHerdTests(const QString &dataFolder, const QString &programFolder,
                    const QString &outFolder)
{
    ProgramFolder = programFolder;
    QDir().mkpath(outFolder);
    Tdm data;
    data.SetDB(QDir(dataFolder).filePath(QStringLiteral("Data/Master.db")));
    data.OpenDatabase();
    db::Statement herds = data.db.prepare(QStringLiteral(
        "SELECT HerdCode, Max(TestDate) FROM HerdTestAvg GROUP BY HerdCode ORDER BY HerdCode"));
    QList<QPair<QString, QDate>> tests;
    while (herds.step())
        tests.append({herds.value(0).toString(), dateFromSerial(herds.value(1).toDouble())});
    for (const auto &[herd, day] : tests) {
        const QStringList files =
            WriteHerdTestFiles(data, herd, day, QDir(outFolder).filePath(herd));
        std::printf("  herd test of %s on %s: %lld files in %s\n", qPrintable(herd),
                    qPrintable(day.toString(Qt::ISODate)), static_cast<long long>(files.size()),
                    qPrintable(outFolder));
    }
    data.CloseDatabase();
}

} // namespace

int benchMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    farmgen::FarmShape shape;
    QString folder;
    QString programFolder;
    QString herdTestFolder;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == QLatin1String("--seed") && hasValue)
            shape.seed = args.at(++i).toULongLong(&ok);
        else if (a == QLatin1String("--cows") && hasValue)
            shape.milkingCows = args.at(++i).toInt(&ok);
        else if (a == QLatin1String("--years") && hasValue)
            shape.years = args.at(++i).toInt(&ok);
        else if (a == QLatin1String("--end") && hasValue) {
            shape.endDate = QDate::fromString(args.at(++i), Qt::ISODate);
            ok = shape.endDate.isValid();
        } else if (a == QLatin1String("--program-folder") && hasValue) {
            programFolder = args.at(++i);
        } else if (a == QLatin1String("--herd-test-files") && hasValue) {
            herdTestFolder = args.at(++i);
        } else if (!a.startsWith(QLatin1String("--")) && folder.isEmpty())
            folder = a;
        else
            ok = false;
        if (!ok)
            return usage();
    }
    if (folder.isEmpty() || shape.milkingCows < 10 || shape.years < 1
        || (!herdTestFolder.isEmpty() && programFolder.isEmpty()))
        return usage();

    try {
        const farmgen::FarmStats s = farmgen::generateFarmFolder(
            QFileInfo(folder).absoluteFilePath(), shape,
            programFolder.isEmpty() ? QString() : QFileInfo(programFolder).absoluteFilePath());
        std::printf("farm of %d milking cows, seed %llu, %d years to %s in %s\n", shape.milkingCows,
                    static_cast<unsigned long long>(shape.seed), shape.years,
                    qPrintable(shape.endDate.toString(Qt::ISODate)), qPrintable(folder));
        std::printf("  herds %d, animals %d (current %d), bulls %d (team %d), national dams %d\n",
                    s.herds, s.cows, s.currentCows, s.bulls, s.teamBulls, s.nasisDams);
        std::printf(
            "  events %lld, lactations %d, test days %lld, herd tests %d, factory receipts %d\n",
            static_cast<long long>(s.events), s.lactations, static_cast<long long>(s.testDays),
            s.herdTests, s.factoryReceipts);
        std::printf("  generated in %.1f s", s.seconds);
        if (s.pedigreeSeconds > 0)
            std::printf(" (pedigrees and inbreeding %.1f s)", s.pedigreeSeconds);
        std::printf("\n");
        if (!herdTestFolder.isEmpty())
            writeHerdTests(QFileInfo(folder).absoluteFilePath(),
                           QFileInfo(programFolder).absoluteFilePath(),
                           QFileInfo(herdTestFolder).absoluteFilePath());
    } catch (const Error &e) {
        std::fprintf(stderr, "farmgen: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    return qw::bench::reportFailures(argv[0], [&] { return benchMain(argc, argv); });
}
