// Times the files the farm sends out, for the largest herd of each farm: the centre upload
// (tables built from every row, as after a first send, and the files written), the InCalf, GMS,
// Optimate and ST Genetics files and the whole DIF set. Prints one line per farm.
//
// The upload's processor time is printed too. QW_BENCH_DETAIL=1 adds the seconds of each upload
// statement group; QW_BENCH_TRACE=1 prints every SQL statement of the upload and of the DIF set that takes 5 ms or
// more, with its time (its first 300 characters; QW_BENCH_TRACE=full prints it whole). QW_BENCH_OUT=<folder> keeps what the upload built, to compare two builds
// byte for byte: for each farm, <folder>/<farm>/first (every row, as at a first send) and
// <folder>/<farm>/later (a send 120 days after the last change of an event of the farm, with
// LastDPC at that day) each get the upload tables' rows (<type>.rows, in table order) and the
// Upload files; <folder>/<farm>/exports gets the InCalf, GMS, Optimate and ST Genetics files and the
// DIF set.

#include "BenchSupport.h"
#include "core/Common.h"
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
#include <ctime>
#include <functional>
#include <sqlite3.h>

using namespace qw;
using bench::copyFolder;

namespace {

// Seconds of processor time of this thread: on a shared machine it varies far less than the
// time on the clock, which counts the waits for a core other programs hold.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

int traceStatement(unsigned, void *, void *stmt, void *nanoseconds)
{
    const auto ns = *static_cast<sqlite3_int64 *>(nanoseconds);
    if (ns >= 5'000'000) {
        char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(stmt));
        static const bool whole = qEnvironmentVariable("QW_BENCH_TRACE") == u"full";
        std::printf("    %7.3f s  %.*s\n", double(ns) / 1e9, whole ? 1 << 20 : 300,
                    sql ? sql : "?");
        sqlite3_free(sql);
    }
    return 0;
}

// Every row of the table, in table order, every value with its storage class.
void dumpTable(Tdm &dm, const QString &table, const QString &file)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw InOutError(QStringLiteral("cannot write %1").arg(file));
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql =
        QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table).toUtf8();
    if (sqlite3_prepare_v2(dm.db.handle(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw InOutError(QStringLiteral("cannot read %1").arg(table));
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QByteArray line;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const int type = sqlite3_column_type(stmt, c);
            line += "NIRTB"[type == SQLITE_NULL      ? 0
                            : type == SQLITE_INTEGER ? 1
                            : type == SQLITE_FLOAT   ? 2
                            : type == SQLITE_TEXT    ? 3
                                                     : 4];
            if (type == SQLITE_FLOAT)
                line += QByteArray::number(sqlite3_column_double(stmt, c), 'g', 17);
            else if (type != SQLITE_NULL)
                line += reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
            line += '|';
        }
        out.write(line + '\n');
    }
    sqlite3_finalize(stmt);
}

// Builds the upload and its files and keeps both in folder.
void keepUpload(Tdm &dm, const QString &herd, const QString &folder)
{
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("UploadAllFiles"),
                QStringLiteral("Yes"));
    exports::CreateUpload(dm, herd, true);
    const QStringList files = exports::UploadFiles(dm, herd);
    QDir().mkpath(folder);
    for (const char *t : {"102", "103", "106", "108", "112"})
        if (dm.TableExists(QString::fromLatin1(t)))
            dumpTable(dm, QString::fromLatin1(t),
                      folder + u'/' + QString::fromLatin1(t) + QStringLiteral(".rows"));
    for (const QString &f : files)
        QFile::copy(f, folder + u'/' + QFileInfo(f).fileName());
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("UploadAllFiles"), QStringLiteral("No"));
}

} // namespace

int benchMain(int argc, char **argv)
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
        copyFolder(bench::shippedFolder(QString::fromLatin1(folder)),
                   ProgramFolder + u'/' + QString::fromLatin1(folder));
    QTemporaryDir workRoot(QFileInfo(farms.first()).absolutePath()
                           + QStringLiteral("/work-XXXXXX"));
    std::printf("exports of the largest herd, seconds\n");
    std::printf("%-12s %6s %8s %8s %8s %8s %8s %8s\n", "farm", "cows", "upload", "InCalf", "GMS",
                "Optimate", "STGen", "DIF set");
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
                QStringLiteral(
                    "SELECT TOP 1 HerdCode, Count(*) AS N FROM Cow GROUP BY HerdCode ORDER BY Count(*) DESC"),
                QStringLiteral("HerdCode"));
            const qint64 cows = dm.GetSQLInteger(
                QStringLiteral("SELECT Count(*) AS N FROM Cow WHERE HerdCode = '%1'").arg(herd),
                QStringLiteral("N"));
            dm.RunSQL(QStringLiteral("UPDATE Herd SET LastDPC = Null"));
            const QString out = work + QStringLiteral("/out");
            QDir().mkpath(out);
            if (qEnvironmentVariableIsSet("QW_BENCH_TRACE"))
                sqlite3_trace_v2(dm.db.handle(), SQLITE_TRACE_PROFILE, traceStatement, nullptr);
            double tables = 0;
            const double cpuBefore = cpuSeconds();
            const double upload = seconds([&] {
                tables = seconds([&] { exports::CreateUpload(dm, herd, true); });
                exports::UploadFiles(dm, herd);
            });
            const double uploadCpu = cpuSeconds() - cpuBefore;
            std::printf("  upload, processor time %.3f\n", uploadCpu);
            sqlite3_trace_v2(dm.db.handle(), 0, nullptr, nullptr);
            const QString keep = qEnvironmentVariable("QW_BENCH_OUT");
            if (!keep.isEmpty()) {
                const QString folder = keep + u'/' + QFileInfo(farm).fileName();
                keepUpload(dm, herd, folder + QStringLiteral("/first"));
                const double lastChange = dm.GetSQLDate(
                    QStringLiteral("SELECT Max(Altered) AS A FROM Event"), QStringLiteral("A"));
                dm.RunSQL(QStringLiteral("UPDATE Herd SET LastDPC = %1")
                              .arg(lastChange - 120, 0, 'f', 6));
                keepUpload(dm, herd, folder + QStringLiteral("/later"));
                dm.RunSQL(QStringLiteral("UPDATE Herd SET LastDPC = Null"));
            }
            if (qEnvironmentVariableIsSet("QW_BENCH_DETAIL")) {
                const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
                for (const char *t : {"102", "103", "106", "108", "112"}) {
                    exports::DropUploadTables(dm);
                    const QString type = QString::fromLatin1(t);
                    dif::CreateIOTable(dm, QStringLiteral("EDIF") + type + QStringLiteral("A"),
                                       false, false, herd);
                    const double s = seconds([&] {
                        if (type == u"102")
                            exports::Upload102(dm, herd, zero);
                        if (type == u"103")
                            exports::Upload103(dm, herd, zero, false);
                        if (type == u"106")
                            exports::Upload106(dm, herd, zero);
                        if (type == u"108")
                            exports::Upload108(dm, herd, zero);
                        if (type == u"112")
                            exports::Upload112(dm, herd, zero);
                    });
                    std::printf("  %s %.3f rows %lld\n", t, s,
                                static_cast<long long>(dm.GetSQLInteger(
                                    QStringLiteral("SELECT Count(*) AS N FROM [%1]").arg(type),
                                    QStringLiteral("N"))));
                }
                std::printf("  tables %.3f\n", tables);
            }
            exports::DropUploadTables(dm);
            const double inCalf = seconds(
                [&] { exports::WriteInCalfFile(dm, herd, true, out + QStringLiteral("/i.csv")); });
            const double gms = seconds([&] {
                exports::WriteGMSFile(dm, herd, exports::GmsCows::All, {},
                                      out + QStringLiteral("/g.csv"));
            });
            const double optimate = seconds(
                [&] { exports::ExportOptimateData(dm, herd, out + QStringLiteral("/o.csv")); });
            const double st = seconds(
                [&] { exports::ExportSTGeneticsData(dm, herd, out + QStringLiteral("/s.csv")); });
            if (qEnvironmentVariableIsSet("QW_BENCH_TRACE")) {
                std::printf("  DIF set:\n");
                sqlite3_trace_v2(dm.db.handle(), SQLITE_TRACE_PROFILE, traceStatement, nullptr);
            }
            const double difSet = seconds([&] {
                dif::CreateDIF(dm, out + QStringLiteral("/d"), dif::difSetTypes(), false, herd);
            });
            sqlite3_trace_v2(dm.db.handle(), 0, nullptr, nullptr);
            if (!keep.isEmpty()) {
                const QString folder =
                    keep + u'/' + QFileInfo(farm).fileName() + QStringLiteral("/exports");
                QDir().mkpath(folder);
                bench::copyFolder(out, folder);
            }
            std::printf("%-12s %6lld %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f\n",
                        qPrintable(QFileInfo(farm).fileName()), static_cast<long long>(cows),
                        upload, inCalf, gms, optimate, st, difSet);
            dm.CloseDatabase();
            qw::dm = nullptr;
        }
    } catch (const Error &e) {
        std::fprintf(stderr, "exports_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    return qw::bench::reportFailures(argv[0], [&] { return benchMain(argc, argv); });
}
