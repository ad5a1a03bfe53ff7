/*
 * Turns work tables into fixed-width record files. CreateDIF takes each chosen type through the
 * same path: it finds the layout, builds a work table named after the type, has ExportDIF render
 * the rows, and drops the table. The 103 type can instead be gathered from the herd's events,
 * which also writes calving details into the Event table. All database work shares one
 * transaction, committed after the last type, while the files are put in place one by one as each
 * type is done. ExportDIF does not build its table, so the table must be there before it is
 * called.
 */
#include "exchange/dif/DifWriter.h"

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "exchange/dif/DifLineWriter.h"
#include "exchange/dif/RecordDefinition.h"
#include "exchange/dif/WorkTables.h"
#include "platform/Progress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qw::dif {

namespace {

void dropQuietly(Tdm &dm, const QString &table)
{
    // The guard lasts to the end of this function, so the drop of a table that does not exist is
    // covered and nothing run after it is.
    SwallowedFailures::Expected missing(dm.swallowed);
    dm.RunSQL(QStringLiteral("DROP TABLE [%1]").arg(table));
}

QString withExtension(const QString &pathAndFile, const QString &type)
{
    // completeBaseName cuts at the last dot only: "herd.north.dif" with type "103" becomes
    // "herd.north.103" in the same folder.
    const QFileInfo info(pathAndFile);
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + type);
}

// The 103 work table of a herd built from its events: dry-offs, calvings and the sales and
// deaths of cows in milk since seven days before the herd's last test.
void lactationsFromEvents(Tdm &dm, const QString &defName, const QString &herdCode)
{
    dropQuietly(dm, QStringLiteral("103"));
    CreateIOTable(dm, defName, false, true, herdCode);
    const double lastTest = dm.GetSQLDate(
        QStringLiteral(
            "SELECT TestDate FROM HerdTestAvg WHERE HerdCode = %1 ORDER BY TestDate DESC")
            .arg(QuoteSQL(herdCode)),
        QStringLiteral("TestDate"));
    // The start day itself counts, since the statements compare with >=. A last test on 20 March
    // takes events from 13 March on; a herd with no test date takes those from 1980 on.
    const QDate start = lastTest > 0 ? dateFromSerial(lastTest).addDays(-7) : QDate(1980, 1, 1);
    const QString herd = QuoteSQL(herdCode);
    const QString from = SQLDate(start);
    const QStringList statements{
        QStringLiteral(
            "UPDATE Event INNER JOIN Lactation ON (Event.EventDate = Lactation.TerminationDate) "
            "AND (Event.NationalID = Lactation.NationalID) SET Event.CalvingDate = "
            "[Lactation].[CalvingDate], Event.CalvingCode = [Lactation].[CalvingCode] "
            "WHERE (((Event.CalvingDate) Is Null) AND ((Event.Event) Like \"D%\"))"),
        QStringLiteral(
            "INSERT INTO 103 ( NationalID, HerdCode, CowID, CalvingDate, CalvingCode, "
            "TerminationDate, TerminationCode ) SELECT Event.NationalID, Cow.HerdCode, "
            "Cow.CowID, IIf([Event].[CalvingDate]>0,[Event].[CalvingDate],Null) AS "
            "CalvingDate, Event.CalvingCode, Event.EventDate, Event.Event FROM Event "
            "INNER JOIN Cow ON Event.NationalID = Cow.NationalID WHERE (Event LIKE \"D%\") "
            "AND (HerdCode = %1) AND (Event.EventDate >= %2)")
            .arg(herd, from),
        QStringLiteral(
            "INSERT INTO 103 ( NationalID, HerdCode, CowID, CalvingDate, CalvingCode ) "
            "SELECT Event.NationalID, Cow.HerdCode, Cow.CowID, Event.EventDate, "
            "IIf(Right([Event].[Event],1) In (\"A\",\"I\"),Right([Event].[Event],1),\"N\") "
            "AS CalvingCode FROM (Event LEFT JOIN 103 ON (Event.NationalID = "
            "[103].NationalID) AND (Event.EventDate = [103].CalvingDate)) INNER JOIN Cow "
            "ON Event.NationalID = Cow.NationalID WHERE (([103].NationalID) Is Null) AND "
            "(Event LIKE \"C%\") AND (Cow.HerdCode = %1) AND (Event.EventDate >= %2)")
            .arg(herd, from),
        QStringLiteral(
            "UPDATE (Event INNER JOIN Cow ON Event.NationalID = Cow.NationalID) INNER JOIN "
            "103 ON Cow.NationalID = [103].NationalID SET [103].TerminationDate = "
            "[Event].[EventDate], [103].TerminationCode = [Event].[Event] WHERE "
            "(([103].TerminationDate Is Null) AND (Cow.HerdCode=%1) AND (Cow.CalvingDate "
            "Is Not Null) AND (Event.Event Like \"S%\" Or Event.Event Like \"X%\") AND "
            "(Event.EventDate >= %2) AND (Cow.DryOffDate Is Null))")
            .arg(herd, from),
        QStringLiteral("INSERT INTO 103 ( NationalID, HerdCode, CowID, CalvingDate, CalvingCode, "
                       "TerminationDate, TerminationCode ) SELECT Event.NationalID, Cow.HerdCode, "
                       "Cow.CowID, Cow.CalvingDate, Cow.CalvingCode, Event.EventDate, Event.Event "
                       "FROM (Event INNER JOIN Cow ON Event.NationalID = Cow.NationalID) LEFT JOIN "
                       "103 ON Cow.NationalID = [103].NationalID WHERE (((Cow.HerdCode)=%1) AND "
                       "((Cow.CalvingDate) Is Not Null) AND ((Event.Event) Like \"S%\" Or "
                       "(Event.Event) Like \"X%\") AND ((Event.EventDate) >= %2) AND "
                       "((Cow.DryOffDate) Is Null) AND (([103].NationalID) Is Null))")
            .arg(herd, from),
    };
    for (const QString &statement : statements)
        dm.RunSQL(statement);
    // The table 103 is needed twice. The rows gathered from events are set aside in 103Event, then
    // 103 is made again for Combined103.SQL to work on. SELECT INTO creates its target, so an old
    // 103Event has to go first.
    dropQuietly(dm, QStringLiteral("103Event"));
    dm.RunSQL(QStringLiteral("SELECT [103].* INTO 103Event FROM 103"));
    dropQuietly(dm, QStringLiteral("103"));
    CreateIOTable(dm, defName, true, true, herdCode);
    dm.RunFileSQLByLine(programFile(QStringLiteral("Settings\\Combined103.SQL")), false, QString());
}

} // namespace

bool ExportDIF(Tdm &dm, const QString &pathAndFile, const QString &tableName,
               const QString &defName, const QString &herdCode, Progress *progress)
{
    // A table name cannot be bound as a parameter and is spliced into the SELECT below, so it is
    // checked before any SQL is built from it.
    if (!isSafeTableName(tableName))
        throw InvalidInput(QStringLiteral("\"%1\" is not a table name.").arg(tableName));
    const RecordDefinition def = GetImportDef(defName);
    const QStringList columns = GetFieldList(dm, tableName);

    // The list runs parallel to def.fields and writers, so one index serves all three. The column
    // numbers count in the order of GetFieldList and are used on the row of a SELECT *, so both
    // must give the columns in the same order.
    QList<int> columnOf; // per definition row, its column in the row; -1 for a row of no type
    for (const FieldDef &f : def.fields) {
        int found = -1;
        for (int c = 0; c < columns.size(); ++c)
            if (columns.at(c).compare(f.recordName, Qt::CaseInsensitive) == 0)
                found = c;
        // A typed field without a column stops the export before any row is read: leaving it out
        // would shift every later field of the line. A field of no type may lack a column and then
        // adds nothing to the line.
        if (found < 0 && f.effectiveType() != NoType)
            throw InvalidInput(QStringLiteral("%1: the table %2 has no column %3.")
                                   .arg(def.path, tableName, f.recordName));
        columnOf << found;
    }

    // The herd code is bound as a value. There is no ORDER BY, so the lines come in whatever order
    // the database returns the rows.
    db::Statement rows =
        herdCode.isEmpty()
            ? db::jet::prepare(dm.db, QStringLiteral("SELECT * FROM [%1]").arg(tableName))
            : db::jet::prepare(
                dm.db, QStringLiteral("SELECT * FROM [%1] WHERE HerdCode = ?").arg(tableName));
    if (!herdCode.isEmpty())
        rows.bind(1, herdCode);

    QList<FieldWriter> writers;
    for (const FieldDef &f : def.fields)
        writers << FieldWriter(f);
    // The file's bytes, written straight from each row: no line or field becomes a QString.
    QByteArray bytes;
    int row = 0;
    QString why;
    // All rows are rendered in memory before the file is opened, so a value that does not fit,
    // even in the last row, leaves an earlier file as it was. Row numbers in the message count
    // from 1 in the order read.
    while (rows.step()) {
        ++row;
        for (int i = 0; i < def.fields.size(); ++i) {
            if (columnOf.at(i) < 0)
                continue;
            if (!writers.at(i).append(bytes, rows, columnOf.at(i), &why))
                throw InvalidInput(QStringLiteral("The file %1 was not written: in table %2, "
                                                  "column %3 of row %4, %5.")
                                       .arg(pathAndFile, tableName, def.fields.at(i).recordName)
                                       .arg(row)
                                       .arg(why));
        }
        bytes.append("\r\n", 2);
        // True at every 256th row, so the progress window stays responsive at little cost.
        if (progress && (row & 255) == 0)
            progress->breathe();
    }
    if (row == 0)
        return false;

    // QSaveFile writes to a temporary file and puts it in place of the target at commit. When the
    // write fails, commit is not reached and the target is not touched.
    QSaveFile file(pathAndFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        throw InOutError(
            QStringLiteral("Cannot write %1: %2").arg(pathAndFile, file.errorString()));
    return true;
}

// CreateDIF goes by this list both to choose what it writes and to drop work tables at the end. A
// requested type that is not in it is passed over without an error.
const QStringList &difSetTypes()
{
    static const QStringList types{
        QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("104"),
        QStringLiteral("105"), QStringLiteral("106"), QStringLiteral("107"), QStringLiteral("108"),
        QStringLiteral("112"), QStringLiteral("116"), QStringLiteral("211")};
    return types;
}

QStringList CreateDIF(Tdm &dm, const QString &pathAndFile, const QStringList &types,
                      bool internalId, const QString &herdCode, Progress *progress)
{
    QStringList written;
    if (progress)
        progress->show();
    // Locals are destroyed in reverse order, so the transaction declared below ends before this
    // destructor drops the tables. It must stay declared ahead of the transaction. It runs on a
    // normal return as well as on an exception.
    struct Cleanup {
        Tdm &dm;
        Progress *progress;
        ~Cleanup()
        {
            for (const QString &t : difSetTypes())
                dropQuietly(dm, t);
            dropQuietly(dm, QStringLiteral("103Event"));
            if (progress)
                progress->hide();
        }
    } cleanup{dm, progress};
    // One action, inside the clean-up so that the tables go even when it is undone: the work
    // tables (and, for the lactations from events, the calvings the dry-offs take from the
    // lactations) are written whole or not at all, and nothing commits statement by statement.
    db::Transaction action(dm.db);

    // Length 0 makes GetDIFInfo give the current layout: were the suffix for 103 "B", the
    // definition would be EDIF103B. The type is also the name of the work table and the extension
    // of the file.
    const auto exportType = [&](const QString &type, bool fromEvents) {
        const QString defName = QStringLiteral("EDIF") + type + GetDIFInfo(type, 0);
        if (progress)
            progress->setStatus(QStringLiteral("Exporting DIF ") + type
                                + (fromEvents ? QStringLiteral(" From Events") : QString()));
        dropQuietly(dm, type);
        if (fromEvents)
            lactationsFromEvents(dm, defName, herdCode);
        else
            CreateExportTable(dm, defName, internalId, herdCode);
        const QString file = withExtension(pathAndFile, type);
        // An empty herd code makes ExportDIF select without a WHERE, which is how 105 is written
        // whole. A false result means there were no rows; ExportDIF leaves the old file alone
        // then, so its removal falls to the branch below.
        if (ExportDIF(dm, file, type, defName, type == QLatin1String("105") ? QString() : herdCode,
                      progress))
            written << file;
        else if (QFileInfo::exists(file) && !QFile::remove(file))
            // A chosen type the herd has no rows of leaves no earlier file behind to be sent.
            throw InOutError(QStringLiteral("Cannot remove %1.").arg(file));
        dropQuietly(dm, type);
        dropQuietly(dm, QStringLiteral("103Event"));
        if (type == QLatin1String("108"))
            WriteConfig(QStringLiteral("Settings"), QStringLiteral("Export108"),
                        QStringLiteral("N"));
    };

    // With internalId the 103 file is built from events after the loop, so it comes last: types
    // 103 and 104 give the 104 file first. Without it, 103 is written at its place in the list.
    const bool with103 = types.contains(QStringLiteral("103"));
    for (const QString &type : difSetTypes()) {
        if (type == QLatin1String("103")) {
            if (with103 && !internalId)
                exportType(type, false);
        } else if (types.contains(type)) {
            exportType(type, false);
        }
    }
    if (with103 && internalId)
        exportType(QStringLiteral("103"), true);
    // An exception from any type passes this line by, so the database changes of the types already
    // done are not kept either.
    action.commit();
    return written;
}

} // namespace qw::dif
