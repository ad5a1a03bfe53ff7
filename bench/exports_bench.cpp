// Times the files the farm sends out, for the largest herd of each farm: the centre upload
// (tables built from every row, as after a first send, and the files written), the InCalf, GMS,
// Optimate and ST Genetics files and the whole DIF set. Prints one line per farm.

#include "BenchSupport.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/NewFarm.h"
#include "exchange/dif/DifWriter.h"
#include "exchange/dif/WorkTables.h"
#include "exchange/exports/CentreUpload.h"
#include "exchange/exports/CorrectiveMating.h"
#include "exchange/exports/FertilityExports.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace qw;
using bench::copyFolder;

namespace {

double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList farms = app.arguments().mid(1);
    if (farms.isEmpty()) {
        std::fprintf(stderr, "usage: exports_bench FARMFOLDER...\n");
        return 2;
    }
    QTemporaryDir programFolder;
    ProgramFolder = programFolder.path();
    for (const char *folder : {"Defs", "Settings"})
        copyFolder(QStringLiteral(QW_SOURCE_DIR "/resources/") + QString::fromLatin1(folder),
                   ProgramFolder + u'/' + QString::fromLatin1(folder));
    QTemporaryDir workRoot(QFileInfo(farms.first()).absolutePath() + QStringLiteral("/work-XXXXXX"));
    std::printf("exports of the largest herd, seconds\n");
    std::printf("%-12s %6s %8s %8s %8s %8s %8s %8s\n", "farm", "cows", "upload", "InCalf", "GMS", "Optimate",
                "STGen", "DIF set");
    try {
        for (const QString &farm : farms) {
            const QString work = workRoot.path() + u'/' + QFileInfo(farm).fileName();
            QDir().mkpath(work + QStringLiteral("/Data"));
            if (!QFile::copy(db::farmDatabasePath(farm), work + QStringLiteral("/Data/Master.db")))
                throw InOutError(QStringLiteral("cannot copy the database of %1").arg(farm));
            DataPath = work;
            Tdm dm;
            qw::dm = &dm;
            dm.SetDB(work + QStringLiteral("/Data/Master.db"));
            dm.OpenDatabase();
            const QString herd = dm.GetSQLString(
                QStringLiteral("SELECT TOP 1 HerdCode, Count(*) AS N FROM Cow GROUP BY HerdCode ORDER BY Count(*) DESC"),
                QStringLiteral("HerdCode"));
            const qint64 cows = dm.GetSQLInteger(
                QStringLiteral("SELECT Count(*) AS N FROM Cow WHERE HerdCode = '%1'").arg(herd), QStringLiteral("N"));
            dm.RunSQL(QStringLiteral("UPDATE Herd SET LastDPC = Null"));
            const QString out = work + QStringLiteral("/out");
            QDir().mkpath(out);
            double tables = 0;
            const double upload = seconds([&] {
                tables = seconds([&] { exports::CreateUpload(dm, herd, true); });
                exports::UploadFiles(dm, herd);
            });
            if (qEnvironmentVariableIsSet("QW_BENCH_DETAIL")) {
                const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
                for (const char *t : {"102", "103", "106", "108", "112"}) {
                    exports::DropUploadTables(dm);
                    const QString type = QString::fromLatin1(t);
                    dif::CreateIOTable(dm, QStringLiteral("EDIF") + type + QStringLiteral("A"), false, false, herd);
                    const double s = seconds([&] {
                        if (type == u"102") exports::Upload102(dm, herd, zero);
                        if (type == u"103") exports::Upload103(dm, herd, zero, false);
                        if (type == u"106") exports::Upload106(dm, herd, zero);
                        if (type == u"108") exports::Upload108(dm, herd, zero);
                        if (type == u"112") exports::Upload112(dm, herd, zero);
                    });
                    std::printf("  %s %.3f rows %lld\n", t, s, static_cast<long long>(dm.GetSQLInteger(
                        QStringLiteral("SELECT Count(*) AS N FROM [%1]").arg(type), QStringLiteral("N"))));
                }
                std::printf("  tables %.3f\n", tables);
            }
            exports::DropUploadTables(dm);
            const double inCalf = seconds([&] { exports::WriteInCalfFile(dm, herd, true, out + QStringLiteral("/i.csv")); });
            const double gms = seconds(
                [&] { exports::WriteGMSFile(dm, herd, exports::GmsCows::All, {}, out + QStringLiteral("/g.csv")); });
            const double optimate = seconds([&] { exports::ExportOptimateData(dm, herd, out + QStringLiteral("/o.csv")); });
            const double st = seconds([&] { exports::ExportSTGeneticsData(dm, herd, out + QStringLiteral("/s.csv")); });
            const double difSet
                = seconds([&] { dif::CreateDIF(dm, out + QStringLiteral("/d"), dif::difSetTypes(), false, herd); });
            std::printf("%-12s %6lld %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f\n", qPrintable(QFileInfo(farm).fileName()),
                        static_cast<long long>(cows), upload, inCalf, gms, optimate, st, difSet);
            dm.CloseDatabase();
            qw::dm = nullptr;
        }
    } catch (const Error &e) {
        std::fprintf(stderr, "exports_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
