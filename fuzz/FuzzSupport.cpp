/*
 * Sets up the shared state of the fuzz targets on first use and keeps it for the rest of the
 * process. Each of the two databases is built without limits, then gets a text cap and a progress
 * handler. Asking for either one again resets the step count they share, so a target must fetch
 * its database anew for each input. Undoing an input's changes is left to the target's own
 * transaction.
 */
#include "FuzzSupport.h"

#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/NewFarm.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace qw::fuzz {

QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

const QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

namespace {

int steps = 0;

int stopLongStatements(void *)
{
    // Past 2,000 calls, or about two million steps, the nonzero result makes SQLite interrupt the
    // running statement.
    return ++steps > 2000; // called every 1,000 virtual-machine steps
}

void startApplication()
{
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Caps texts at 1 MB; the step count starts anew for each input.
void bound(sqlite3 *handle, bool first)
{
    if (first) {
        sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, 1000000);
        sqlite3_progress_handler(handle, 1000, stopLongStatements, nullptr);
    }
    steps = 0;
}

} // namespace

db::Database &farm()
{
    static db::Database *db = [] {
        startApplication();
        auto *d = new db::Database;
        d->open(scratch().filePath(QStringLiteral("Master.db")));
        db::createFarmDatabase(*d);
        // Bounded only now, so that creating the tables does not count against the limits.
        bound(d->handle(), true);
        return d;
    }();
    bound(db->handle(), false);
    return *db;
}

void restoreShipped(const QString &folder)
{
    QDir target(programFile(folder));
    target.removeRecursively();
    QDir().mkpath(target.path());
    const QDir shipped(QStringLiteral(QW_FUZZ_RESOURCES "/") + folder);
    for (const QString &name : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(name), target.filePath(name));
}

Tdm &dataModule()
{
    static Tdm *module = [] {
        startApplication();
        static FixedClock today(QDateTime(QDate(2024, 6, 15), QTime(9, 30)));
        setClock(&today);
        // Both paths must be set before the shipped files are copied and the database is opened,
        // as both steps depend on them.
        ProgramFolder = scratch().filePath(QStringLiteral("Program"));
        DataPath = scratch().filePath(QStringLiteral("Farm"));
        for (const char *folder : {"Defs", "Settings", "Queries"})
            restoreShipped(QString::fromLatin1(folder));
        auto *m = new Tdm;
        m->SetDB(DataPath + QStringLiteral("/Data/Master.db"));
        m->OpenDatabase();
        bound(m->db.handle(), true);
        dm = m;
        return m;
    }();
    bound(module->db.handle(), false);
    return *module;
}

void require(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "==fuzz== %s\n", what);
    std::abort();
}

} // namespace qw::fuzz
