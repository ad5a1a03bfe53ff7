/*
 * Lists the cows whose lactations need work, by means of triggers on Event and Lactation that put
 * a row's NationalID in table LactationChanges. The primary key with INSERT OR IGNORE holds a cow
 * there once, however often she changes. The update triggers note the old and the new NationalID,
 * so a row moved from one cow to another marks both. The triggers array is the one source for the
 * check, the making and the dropping.
 */
#include "shell/LactationChanges.h"

#include "core/db/Database.h"

#include <QStringList>

namespace qw {
namespace {

// An event matters when it is a calving (its code begins with C) or ends a lactation (it names
// the calving date of one); a lactation when its key, calving code or termination changes.
const char *const triggers[][2] = {
    {"LactationChanges_EventInsert",
     "AFTER INSERT ON Event WHEN NEW.NationalID IS NOT NULL AND (NEW.Event LIKE 'C%' OR "
     "NEW.CalvingDate IS NOT NULL) BEGIN INSERT OR IGNORE INTO LactationChanges VALUES "
     "(NEW.NationalID); END"},
    {"LactationChanges_EventUpdate",
     "AFTER UPDATE OF NationalID, EventDate, Event, CalvingDate ON Event WHEN (OLD.Event LIKE 'C%' "
     "OR OLD.CalvingDate IS NOT NULL OR NEW.Event LIKE 'C%' OR NEW.CalvingDate IS NOT NULL) BEGIN "
     "INSERT OR IGNORE INTO LactationChanges SELECT OLD.NationalID WHERE OLD.NationalID IS NOT "
     "NULL; INSERT OR IGNORE INTO LactationChanges SELECT NEW.NationalID WHERE NEW.NationalID IS "
     "NOT NULL; END"},
    {"LactationChanges_EventDelete",
     "AFTER DELETE ON Event WHEN OLD.NationalID IS NOT NULL AND (OLD.Event LIKE 'C%' OR "
     "OLD.CalvingDate IS NOT NULL) BEGIN INSERT OR IGNORE INTO LactationChanges VALUES "
     "(OLD.NationalID); END"},
    {"LactationChanges_LactationInsert",
     "AFTER INSERT ON Lactation WHEN NEW.NationalID IS NOT NULL BEGIN INSERT OR IGNORE INTO "
     "LactationChanges VALUES (NEW.NationalID); END"},
    {"LactationChanges_LactationUpdate",
     "AFTER UPDATE OF NationalID, CalvingDate, CalvingCode, TerminationDate, TerminationCode ON "
     "Lactation BEGIN INSERT OR IGNORE INTO LactationChanges SELECT OLD.NationalID WHERE "
     "OLD.NationalID IS NOT NULL; INSERT OR IGNORE INTO LactationChanges SELECT NEW.NationalID "
     "WHERE NEW.NationalID IS NOT NULL; END"},
    {"LactationChanges_LactationDelete",
     "AFTER DELETE ON Lactation WHEN OLD.NationalID IS NOT NULL BEGIN INSERT OR IGNORE INTO "
     "LactationChanges VALUES (OLD.NationalID); END"},
};

// Triggers are counted by name and their bodies are not compared: one whose text changes under the
// same name still counts as in place.
bool allInPlace(db::Database &db)
{
    if (!db.hasTable(QStringLiteral("LactationChanges")))
        return false;
    // The underscore is escaped because LIKE takes a bare one for any single character.
    db::Statement st = db.prepare(QStringLiteral(
        "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'LactationChanges\\_%' ESCAPE '\\'"));
    st.step();
    return st.value(0).toInt() == int(std::size(triggers));
}

} // namespace

bool WatchLactationChanges(db::Database &db)
{
    if (allInPlace(db))
        return true;
    // Changes made while a trigger was missing are not in the list, so what it holds is dropped as
    // incomplete.
    QStringList sql{
        QStringLiteral("CREATE TABLE IF NOT EXISTS LactationChanges (NationalID TEXT PRIMARY KEY)"),
        QStringLiteral("DELETE FROM LactationChanges")};
    // Each trigger is dropped first, so a set of five out of six is remade whole without a name
    // clash.
    for (const auto &[name, body] : triggers) {
        sql << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(name))
            << QStringLiteral("CREATE TRIGGER %1 %2").arg(QLatin1String(name), QLatin1String(body));
    }
    db.exec(sql.join(QStringLiteral(";\n")));
    return false;
}

void ForgetLactationChanges(db::Database &db)
{
    // The triggers go before the table: one left behind would insert into a missing table, and the
    // write to Event or Lactation that fired it would fail.
    QStringList sql;
    for (const auto &[name, body] : triggers)
        sql << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(name));
    sql << QStringLiteral("DROP TABLE IF EXISTS LactationChanges");
    db.exec(sql.join(QStringLiteral(";\n")));
}

} // namespace qw
