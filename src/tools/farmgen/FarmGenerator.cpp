#include "tools/farmgen/FarmGenerator.h"

#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/recalc/Recalc.h"
#include "core/db/Database.h"
#include "core/db/NewFarm.h"
#include "core/db/Schema.h"
#include "platform/Progress.h"
#include "tools/farmgen/FarmModel.h"
#include "tools/farmgen/FarmWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace qw::farmgen {

namespace {

// The big tables are filled without their indexes, which are built once at the end: much faster
// than keeping them up to date row by row.
const char *const bulkTables[] = {"Event", "TestDay"};

void dropIndexes(db::Database &db, const QString &table)
{
    QStringList names;
    db::Statement st = db.prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL"));
    st.bind(1, table);
    while (st.step())
        names << st.value(0).toString();
    st.reset();
    for (const QString &name : names)
        db.exec(QStringLiteral("DROP INDEX \"%1\"").arg(name));
}

// The tables the program derives from the records with the shipped scripts of the program
// folder: every animal's pedigree with the sire and dam copies, and the inbreeding of the current
// cows against the team, as the maintenance functions leave them.
void buildPedigrees(const QString &file, const QString &programFolder)
{
    const QString savedProgramFolder = ProgramFolder;
    ProgramFolder = programFolder;
    struct Restore {
        const QString &saved;
        ~Restore() { ProgramFolder = saved; }
    } restore{savedProgramFolder};
    Tdm data;
    data.SetDB(file);
    data.OpenDatabase();
    SilentProgress progress;
    HerdRecalc recalc(data, progress);
    recalc.BuildAllPedigree();
    recalc.Inbreed(false);
    data.CloseDatabase();
}

} // namespace

FarmStats generateFarm(db::Database &db, const FarmShape &shape)
{
    QElapsedTimer timer;
    timer.start();
    FarmStats stats;
    db.exec(QStringLiteral("PRAGMA cache_size = -262144"));
    {
        db::Transaction job(db);
        for (const char *table : bulkTables)
            dropIndexes(db, QString::fromLatin1(table));
        FarmWriter writer(db);
        FarmModel model(shape, writer);
        writer.setModel(&model);
        model.run();
        writer.writeFarm(stats);
        for (const char *table : bulkTables)
            for (const QString &sql : db::schema::findTable(QString::fromLatin1(table))->indexSql())
                db.exec(sql);
        job.commit();
    }
    db.exec(QStringLiteral("PRAGMA cache_size = -2000"));
    stats.seconds = double(timer.nsecsElapsed()) / 1e9;
    return stats;
}

FarmStats generateFarmFolder(const QString &dataFolder, const FarmShape &shape,
                             const QString &programFolder)
{
    const QString file = db::farmDatabasePath(dataFolder);
    if (QFileInfo::exists(file))
        throw InvalidInput(QStringLiteral("%1 holds a farm already; the generator writes only into "
                                          "a new data folder.")
                               .arg(QDir::toNativeSeparators(dataFolder)));
    db::ensureFarmDatabase(dataFolder, programFolder);
    FarmStats stats;
    {
        db::Database db;
        db.open(file, false);
        stats = generateFarm(db, shape);
        db.close();
    }
    if (!programFolder.isEmpty()) {
        QElapsedTimer timer;
        timer.start();
        buildPedigrees(file, programFolder);
        stats.pedigreeSeconds = double(timer.nsecsElapsed()) / 1e9;
        stats.seconds += stats.pedigreeSeconds;
    }
    return stats;
}

} // namespace qw::farmgen
