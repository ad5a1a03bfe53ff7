/*
 * Runs statements and scripts typed by the user, decides whether a query's result can be edited,
 * and builds the cell count table with the query that shows it. ConsoleUpdate and ConsoleRunScript
 * each work in one transaction, but a failed statement undoes the first while failed lines are
 * only counted in the second. ConsoleQueryEditable prepares the query without stepping it.
 * BuildCellCounts changes the database and leaves its returned query for the caller to run.
 */
#include "shell/maintenance/SqlConsole.h"

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "platform/Prompter.h"

#include <QDate>
#include <QFile>
#include <QSaveFile>

namespace qw {

bool ConsoleUpdate(Tdm &data, const QString &sql)
{
    const QString statement = sql.trimmed();
    try {
        // Declared inside the try block, so on an error it is gone, uncommitted, before the
        // failure message appears.
        db::Transaction transaction(data.db);
        const int rows = db::jet::exec(data.db, statement);
        transaction.commit();
        prompter().information(QStringLiteral("Update Successful.\r\rRows changed: %1").arg(rows));
        return true;
    } catch (const Error &e) {
        prompter().error(QStringLiteral("Update Failed.\r\r") + e.message());
        return false;
    }
}

void ConsoleRunScript(Tdm &data, const QStringList &lines)
{
    const QString file = programFile(QStringLiteral("SQLTemp.txt"));
    {
        // The inner block closes the file, which flushes it to disk before RunFileSQLByLine opens
        // it by name.
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw InOutError(QStringLiteral("Cannot write %1: %2").arg(file, out.errorString()));
        out.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    }
    int failed = 0;
    try {
        db::Transaction transaction(data.db);
        // The log has to exist before the script runs, to collect the failures swallowed during
        // it.
        SwallowedFailures::Log log(data.swallowed);
        data.RunFileSQLByLine(file, false, QString());
        failed = int(log.failures().size());
        // Commits even when lines failed, so the lines that worked are kept; an exception skips
        // this and undoes them all.
        transaction.commit();
    } catch (...) {
        // The temporary file is removed on this path too, and the exception passes on to the
        // caller.
        QFile::remove(file);
        throw;
    }
    QFile::remove(file);
    prompter().information(failed == 0
                               ? QStringLiteral("Finished.")
                               : QStringLiteral("Finished.\r\rLines that failed: %1").arg(failed));
}

bool ConsoleQueryEditable(Tdm &data, const QString &sql)
{
    try {
        db::Statement statement = db::jet::prepare(data.db, sql.trimmed());
        if (statement.readOnly() == false || statement.columnCount() == 0)
            return false; // not a query
        QString table;
        QStringList columns;
        for (int c = 0; c < statement.columnCount(); ++c) {
            const QString origin = statement.tableName(c);
            if (origin.isEmpty())
                return false; // an expression: nothing to write it back to
            if (table.isEmpty())
                table = origin;
            else if (origin.compare(table, Qt::CaseInsensitive) != 0)
                return false; // a join shows rows of several tables
            columns << statement.columnName(c).toLower();
        }
        // These forms can pass the column test, for example a table joined to itself or DISTINCT
        // over one table, yet a shown row need not stand for one stored row.
        const QString upper = sql.toUpper();
        if (upper.contains(QLatin1String(" JOIN ")) || upper.contains(QLatin1String("GROUP BY"))
            || upper.contains(QLatin1String("DISTINCT"))
            || upper.contains(QLatin1String(" UNION ")))
            return false;
        db::Statement info =
            data.db.prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        bool hasKey = false;
        // In SQLite's table_info, column 1 is the column's name and column 5 its place in the
        // primary key, 0 when outside it. Every key column must be in the result: with a key of
        // NationalID, a query showing only CowID is refused. A table without a key ends with
        // hasKey false.
        while (info.step()) {
            if (info.value(5).toInt() <= 0)
                continue;
            hasKey = true;
            if (!columns.contains(info.value(1).toString().toLower()))
                return false;
        }
        return hasKey;
    } catch (const Error &) {
        return false;
    }
}

QString BuildCellCounts(Tdm &data, const QString &herdCode)
{
    const QString herd = QuoteSQL(herdCode);
    {
        // On the first run there is no table to drop, so that failure is expected.
        SwallowedFailures::Expected missingTable(data.swallowed);
        data.RunSQL(QStringLiteral("DROP TABLE CellCounts"));
    }
    QList<QDate> dates;
    {
        db::Statement tests = db::jet::prepare(
            data.db, QStringLiteral("SELECT TOP 10 TestDate FROM HerdTestAvg WHERE HerdCode = ")
                         + herd + QStringLiteral(" ORDER BY TestDate DESC"));
        while (tests.step()) {
            const QVariant value = tests.value(0);
            const QDate date = variantToDateTime(value).date();
            if (date.isValid())
                dates << date;
        }
    }
    // CREATE TABLE and the updates must use the same column name: 5 March 2024 gives "05-03-24" in
    // both. The brackets around it are needed because of the hyphens.
    auto columnName = [](const QDate &date) { return date.toString(QStringLiteral("dd-MM-yy")); };
    QString columnList;
    for (const QDate &date : dates)
        columnList += QStringLiteral(", [%1] INTEGER").arg(columnName(date));
    data.RunSQL(QStringLiteral("CREATE TABLE CellCounts (NationalID TEXT(9) CONSTRAINT PrimaryKey "
                               "PRIMARY KEY")
                + columnList + QStringLiteral(")"));
    // DISTINCT is needed because a cow has a row for each test, while NationalID is the primary
    // key here. Matching CalvingDate limits the tests to those of the cow's present lactation.
    data.RunSQL(
        QStringLiteral("INSERT INTO CellCounts ( NationalID ) SELECT DISTINCT Cow.NationalID "
                       "FROM Cow INNER JOIN TestDay ON (Cow.NationalID = TestDay.NationalID) "
                       "AND (Cow.CalvingDate = TestDay.CalvingDate) WHERE (Herdcode = ")
        + herd + QStringLiteral(") AND (Cow.Status In ('In Milk'))"));
    // One update fills one date column; a cow without a test on that date keeps Null there.
    for (const QDate &date : dates)
        data.RunSQL(
            QStringLiteral("UPDATE (CellCounts INNER JOIN Cow ON CellCounts.NationalID = "
                           "Cow.NationalID) INNER JOIN TestDay ON (Cow.NationalID = "
                           "TestDay.NationalID) AND (Cow.CalvingDate = TestDay.CalvingDate) "
                           "SET CellCounts.[%1] = TestDay.CellCount WHERE (TestDay.TestDate= %2)")
                .arg(columnName(date), SQLDate(date)));
    return QStringLiteral(
        "SELECT Cow.CowID, Cow.DateOfBirth, Cow.LactationNo, Cow.CalvingDate, Cow.LastTestDate, "
        "[LastTestDate]-[CalvingDate] AS DIM, Cow.PeakCellCount, Cow.LastLitres, Cow.Mastitis, "
        "Cow.MastitisCount, CellCounts.* FROM Cow INNER JOIN CellCounts ON Cow.NationalID = "
        "CellCounts.NationalID ORDER BY Cow.CowID");
}

bool SaveConsoleScript(const QString &fileName, const QString &text, QString *why)
{
    QSaveFile out(fileName);
    // QSaveFile replaces the old file only at commit, so a failed open or write leaves the earlier
    // script as it was.
    if (out.open(QIODevice::WriteOnly) && out.write(text.toUtf8()) >= 0 && out.commit())
        return true;
    if (why)
        *why = out.errorString();
    return false;
}

} // namespace qw
