#include "FuzzSupport.h"

#include "core/db/NewFarm.h"

#include <QCoreApplication>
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

int stopLongStatements(void *steps)
{
    return ++*static_cast<int *>(steps) > 2000; // called every 1,000 virtual-machine steps
}

} // namespace

db::Database &farm()
{
    static db::Database *db = [] {
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        auto *d = new db::Database;
        d->open(scratch().filePath(QStringLiteral("Master.db")));
        db::createFarmDatabase(*d);
        sqlite3_limit(d->handle(), SQLITE_LIMIT_LENGTH, 1000000);
        return d;
    }();
    static int steps = 0;
    steps = 0;
    sqlite3_progress_handler(db->handle(), 1000, stopLongStatements, &steps);
    return *db;
}

} // namespace qw::fuzz
