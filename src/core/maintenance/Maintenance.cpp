/*
 * Runs upkeep jobs on a farm database: giving identifiers to rows without one, recalculating or
 * rebuilding lactations, loading lists from the Settings folder, and clearing the data behind a
 * checked backup. The identifier jobs share one path: fetch copies the rows into memory, giveUUIDs
 * goes through them in one transaction, and a function passed in writes each row. Where a job
 * opens a transaction, it commits after its last write, so an exception on the way leaves before
 * the commit. SupportCode stands apart and needs only a date.
 */
#include "core/maintenance/Maintenance.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/backup/InternalBackup.h"
#include "core/csv/CsvImport.h"
#include "core/db/DatabaseFiles.h"
#include "core/db/Dataset.h"
#include "core/db/NewFarm.h"
#include "core/recalc/Recalc.h"
#include "platform/Clock.h"
#include "platform/Progress.h"

#include <QFileInfo>
#include <QVariantMap>
#include <functional>

namespace qw::maintenance {
namespace {

// Every row of a statement, the named columns by name.
QList<QVariantMap> fetch(Tdm &dm, const QString &sql, const QStringList &fields)
{
    auto query = dm.NewQuery();
    query->setSql(sql);
    query->open();
    // The rows are copied out before the query closes, so callers can change the same table while
    // going through the list.
    QList<QVariantMap> rows;
    for (int row = 0; row < query->recordCount(); ++row) {
        query->setCurrentRow(row);
        QVariantMap values;
        for (const QString &field : fields) {
            const int column = query->fieldIndex(field);
            // Date columns are read with asDateTime so that callers can use toDate(). A field
            // missing from the result has a negative index, which is kept from isDateField.
            values.insert(field, column >= 0 && query->isDateField(column)
                                     ? QVariant(query->asDateTime(field))
                                     : query->value(field));
        }
        rows.append(values);
    }
    query->close();
    return rows;
}

// Gives every row of the query a new identifier (without its braces), written by `write` with
// the row's key, in one transaction; returns the rows found.
int giveUUIDs(Tdm &dm, const QString &select, const QString &keyField,
              const std::function<void(const QString &uuid, const QVariant &key)> &write)
{
    const QList<QVariantMap> rows = fetch(dm, select, {keyField});
    db::Transaction action(dm.db);
    for (const QVariantMap &row : rows) {
        const QString uuid = Tdm::GenerateUUID();
        // A row for which no identifier was made is left as it is, though the result still counts
        // it.
        if (uuid.isEmpty())
            continue;
        // Drops the first and last character: {ab-cd} becomes ab-cd.
        write(uuid.mid(1, uuid.length() - 2), row.value(keyField));
    }
    action.commit();
    return int(rows.size());
}

// giveUUIDs for a table keyed by text.
int addUUIDs(Tdm &dm, const QString &table, const QString &select, const QString &keyField)
{
    // Table and field names go into the text unquoted, so they have to be names fixed in code, as
    // the three callers here pass. Filling all places in one arg call keeps a % in a key from
    // being taken for a place marker.
    return giveUUIDs(dm, select, keyField, [&](const QString &uuid, const QVariant &key) {
        dm.RunSQL(QStringLiteral("UPDATE %1 SET UUID = %2 WHERE %3 = %4")
                      .arg(table, QuoteSQL(uuid), keyField, QuoteSQL(key.toString())));
    });
}

} // namespace

int AddUUIDsToCows(Tdm &dm)
{
    return addUUIDs(dm, QStringLiteral("Cow"),
                    QStringLiteral("SELECT * FROM Cow WHERE UUID IS NULL"),
                    QStringLiteral("NationalID"));
}

int AddUUIDsToBulls(Tdm &dm)
{
    return addUUIDs(
        dm, QStringLiteral("Bull"),
        QStringLiteral("SELECT * FROM Bull WHERE (LocalBullID IS NOT NULL) AND (UUID IS NULL)"),
        QStringLiteral("NationalID"));
}

int AddUUIDsToHerds(Tdm &dm)
{
    return addUUIDs(dm, QStringLiteral("Herd"),
                    QStringLiteral("SELECT * FROM Herd WHERE UUID IS NULL"),
                    QStringLiteral("HerdCode"));
}

int AddUUIDsToDrugs(Tdm &dm)
{
    // ProductID is a number: it is written as the number the row holds, never as typed text.
    return giveUUIDs(
        dm, QStringLiteral("SELECT * FROM DrugList WHERE UUID IS NULL"),
        QStringLiteral("ProductID"), [&dm](const QString &uuid, const QVariant &id) {
            dm.RunSQLParams(
                QStringLiteral("UPDATE DrugList SET UUID = :uuid WHERE ProductID = :id"),
                {uuid, id});
        });
}

bool CalcLactTotalsLastTest(Tdm &dm, const QString &herdCode)
{
    // The newest test comes first, so tests.first() is the latest. The herd code only serves to
    // find that date; the recalculation is given the date alone.
    const QList<QVariantMap> tests =
        fetch(dm,
              QStringLiteral("SELECT * FROM HerdTestAvg WHERE HerdCode = %1 ORDER BY TestDate DESC")
                  .arg(QuoteSQL(herdCode)),
              {QStringLiteral("TestDate")});
    if (tests.isEmpty())
        return false;
    SilentProgress quiet;
    HerdRecalc(dm, quiet).CalcLactForTest(tests.first().value(QStringLiteral("TestDate")).toDate());
    return true;
}

// Works back from the lactation in the Cow row, taking 365 days between calvings and a dry-off 305
// days after calving. Lactation 3 with calving on 10 March 2024 gives lactation 2 from 11 March
// 2023 to 10 January 2024, then lactation 1 from 11 March 2022. The result counts the rows added.
int CreateLactationsFromCows(Tdm &dm)
{
    const QString nationalIdField = QStringLiteral("NationalID");
    const QList<QVariantMap> cows = fetch(
        dm,
        QStringLiteral("SELECT * FROM Cow WHERE (CalvingDate IS NOT NULL) and (LactationNo > 0)"),
        {nationalIdField, QStringLiteral("LactationNo"), QStringLiteral("CalvingDate"),
         QStringLiteral("DryOffDate")});
    int added = 0;
    db::Transaction action(dm.db);
    for (const QVariantMap &cow : cows) {
        const QString id = cow.value(nationalIdField).toString();
        int number = cow.value(QStringLiteral("LactationNo")).toInt();
        QDate calving = cow.value(QStringLiteral("CalvingDate")).toDate();
        QDate dryOff = cow.value(QStringLiteral("DryOffDate")).toDate();
        while (number > 0 && calving.isValid()) {
            // A cow's lactation is known by its number and by its calving date: a row that has
            // either already stands, so a second run adds nothing.
            const int existing = int(dm.GetSQLInteger(
                QStringLiteral("SELECT Count(*) AS N FROM Lactation WHERE NationalID = %1 AND "
                               "(LactationNo = %2 OR CalvingDate = %3)")
                    .arg(QuoteSQL(id))
                    .arg(number)
                    .arg(SQLDate(calving)),
                QStringLiteral("N")));
            if (existing == 0) {
                // Fills two columns through one marker: a date with its code, or two Nulls. Only
                // the lactation from the Cow row can lack a dry-off date, as the estimated ones
                // get theirs below.
                const QString ending = dryOff.isValid() ? SQLDate(dryOff) + QStringLiteral(", ")
                                                              + QuoteSQL(QStringLiteral("D4"))
                                                        : QStringLiteral("Null, Null");
                if (dm.RunSQL(
                        QStringLiteral(
                            "INSERT INTO Lactation ( NationalID, LactationNo, CalvingDate, "
                            "CalvingCode, TerminationDate, TerminationCode ) VALUES (%1, %2, %3, %4, %5)")
                            .arg(QuoteSQL(id))
                            .arg(number)
                            .arg(SQLDate(calving), QuoteSQL(QStringLiteral("N")), ending)))
                    ++added;
            }
            // The step back is taken even when the row already stood, so gaps further back are
            // still filled.
            --number;
            calving = calving.addDays(-365);
            // Has to follow the line above, because it counts from the earlier calving just set.
            dryOff = calving.addDays(305);
        }
    }
    action.commit();
    return added;
}

int ImportMailServers(Tdm &dm)
{
    const QString file = programFile(QStringLiteral("Settings\\MailServers.csv"));
    // Checked before the transaction opens, so a missing file changes nothing.
    if (!QFileInfo(file).isFile())
        throw InOutError(QStringLiteral("File not found: %1").arg(file));
    db::Transaction action(dm.db);
    CsvImportCount count;
    if (!ImportCSV(dm.db, file, &dm.gaugeProgress(), QString(),
                   QStringLiteral("CREATE TABLE MailServers (ISP TEXT(20), Server TEXT(35))"),
                   false, &count))
        throw DatabaseError(QStringLiteral("The mail-server list could not be made."));
    action.commit();
    return count.inserted;
}

void SetVetCheck(Tdm &dm, const std::function<void()> &calcVetCheck)
{
    db::Transaction action(dm.db);
    if (!dm.RunSQL(QStringLiteral("UPDATE Cow SET VetCheck = Null")))
        throw DatabaseError(QStringLiteral("The vet-check reminders could not be cleared."));
    // Runs with the transaction still open, so the clearing and the new reminders share one
    // commit. Without a function the reminders are just cleared.
    if (calcVetCheck)
        calcVetCheck();
    action.commit();
}

void CalculatePIs(Tdm &dm, Progress &progress)
{
    // One table to load: its name, the CSV file with its rows, the status text and the statement
    // that makes it. The table named in create must be the one in name, since name decides whether
    // it already exists.
    struct Table {
        const char *name, *file, *status, *create;
    };
    static const Table tables[] = {
        {"PICFAge", "Settings\\CFAge.csv", "Creating PI Age Correction Table",
         "CREATE TABLE PICFAge (AgeInDays INTEGER, HolMilk FLOAT4,HolFat FLOAT4,HolProt FLOAT4,JerMilk FLOAT4,"
         "JerFat FLOAT4,JerProt FLOAT4,RedMilk FLOAT4, RedFat FLOAT4, RedProt FLOAT4, AgeInYears FLOAT4)"},
        {"PICFStage", "Settings\\CFStage.csv", "Creating PI Lactation Stage Correction Table",
         "CREATE TABLE PICFStage (DaysInMilk INTEGER, HolMilk FLOAT4,HolFat FLOAT4,HolProt FLOAT4,JerMilk FLOAT4,"
         "JerFat FLOAT4,JerProt FLOAT4,RedMilk FLOAT4, RedFat FLOAT4, RedProt FLOAT4)"},
        {"PIIntercept", "Settings\\PIIntercept.csv", "Creating PI Intercept Table",
         "CREATE TABLE PIIntercept (NoOfTestDays INTEGER, TestDayNo INTEGER, InterceptMilk INTEGER, "
         "CoefficientMilk FLOAT4, InterceptFat INTEGER, CoefficientFat FLOAT4, InterceptProtein INTEGER, "
         "CoefficientProtein FLOAT4)"},
    };
    for (const Table &table : tables) {
        // An existing table is kept as it is, so a changed CSV file has no effect until the table
        // is dropped.
        if (dm.TableExists(QLatin1String(table.name)))
            continue;
        ImportCSV(dm.db, programFile(QLatin1String(table.file)), &progress,
                  QLatin1String(table.status), QLatin1String(table.create), true);
    }
    dm.RunFileSQLByLine(programFile(QStringLiteral("Settings\\PICalcs.SQL")), false,
                        QStringLiteral("Calculating PI"));
}

void ClearAllDataAfterBackup(Tdm &dm)
{
    // True only when this run's copy took the day's name (and the live file was compacted).
    const bool copied = InternalBackup(dm, true);
    const QString live =
        dm.DatabaseFile().isEmpty() ? db::farmDatabasePath(DataPath) : dm.DatabaseFile();
    const QString dated =
        QFileInfo(live).absolutePath() + QLatin1Char('/') + datedCopyName(clock().today());
    dm.OpenDatabase();
    // Both tests guard the clearing: copied shows that this run made the copy, and the probe looks
    // at the file itself. An older copy under the same name is not enough, and the probe is
    // skipped when copied is false.
    if (!copied || !db::probeDatabase(dated, true).sound)
        throw InOutError(
            QStringLiteral("The backup of the farm could not be made; nothing was cleared."));
    dm.ClearAllData();
}

QString SupportCode(const QDate &day)
{
    // Day, month and year multiplied together and by 7, then the day of the year added:
    // a whole number whose length varies with the date, worked out the same by support.
    const qint64 code = qint64(day.day()) * day.month() * day.year() * 7 + day.dayOfYear();
    // For 5 March 2024, 5 * 3 * 2024 * 7 is 212520, and day 65 of the year makes it 212585. An
    // invalid date gives 0, since QDate returns 0 for each of its parts.
    return QString::number(code);
}

} // namespace qw::maintenance
