/*
 * Builds database tables from record definitions, fills them by SQL or with the definition's own
 * rows, and copies rows between tables. Both creating functions end in createAndFill, which loads
 * the definition, checks that the sections it needs are present, creates the table and then runs
 * the fill statements in file order. GetIniData and MoveData learn the columns from the live table
 * through columnsOf instead, and bind the values as parameters inside one transaction. There a row
 * the table refuses is passed over and the remaining rows go on.
 */
#include "exchange/dif/WorkTables.h"

#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "exchange/dif/RecordDefinition.h"
#include "platform/Progress.h"
#include "core/Common.h"
#include "core/SwallowedFailures.h"

#include <QRegularExpression>
#include <cmath>

namespace qw::dif {

namespace {

// A table name cannot be a bound parameter, so it goes into the SQL as text. A name holding a
// quote or a bracket, which would end the quoted name early, raises InvalidInput here.
void requireSafeTable(const QString &tableName)
{
    if (!isSafeTableName(tableName))
        throw InvalidInput(QStringLiteral("\"%1\" is not a table name.").arg(tableName));
}

struct ColumnInfo {
    QString name;
    QString type; // declared type, upper case
};

QList<ColumnInfo> columnsOf(Tdm &dm, const QString &tableName)
{
    requireSafeTable(tableName);
    db::Statement st = dm.db.prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(tableName));
    QList<ColumnInfo> columns;
    while (st.step())
        columns.append({st.value(1).toString(), st.value(2).toString().toUpper()});
    if (columns.isEmpty())
        throw DatabaseError(QStringLiteral("The table %1 does not exist.").arg(tableName));
    return columns;
}

// placeholders(3) gives "?,?,?".
QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// The declared type of the destination column decides the conversion, whatever the source column
// was. Null stays Null for every type.
QVariant moveValue(const QVariant &value, const QString &destType)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (destType.startsWith(QLatin1String("YESNO")) || destType == QLatin1String("BIT")
        || destType.startsWith(QLatin1String("BOOL"))) {
        // The number is tried first, so the text "0" gives 0 and "2" gives -1. Words are looked at
        // only when that conversion fails: "Yes" gives -1 and "no" gives 0.
        bool isNumber = false;
        const double d = value.toDouble(&isNumber);
        if (isNumber)
            return d != 0 ? -1 : 0;
        const QString s = value.toString().trimmed().toLower();
        return (s == QLatin1String("true") || s == QLatin1String("yes") || s == QLatin1String("y"))
                   ? -1
                   : 0;
    }
    if (destType.startsWith(QLatin1String("DATE"))) {
        // A number is taken as a date serial whose fraction is the time of day: 45000.75 is stored
        // as 45000. Other values go through variantToDateTime, and one that yields no valid date
        // becomes Null.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong)
            return std::floor(value.toDouble());
        const QDateTime when = variantToDateTime(value);
        return when.isValid() ? QVariant(toSerial(when.date())) : QVariant();
    }
    return value;
}

} // namespace

// Digits may come first, since tables are named after record types such as "103"; the statements
// therefore have to quote or bracket the name.
bool isSafeTableName(const QString &tableName)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return safe.match(tableName).hasMatch();
}

namespace {

// Creates the table of a definition; with temporary, as a temporary table of this connection
// when its statement translates into one plain CREATE TABLE (otherwise as a table of the farm).
void createTable(Tdm &dm, const RecordDefinition &def, bool temporary)
{
    if (temporary) {
        static const QLatin1StringView create("CREATE TABLE ");
        QString native;
        try {
            // If the translation throws, native stays empty, the prefix test below fails and the
            // table is created the ordinary way.
            native = db::jet::translate(def.createTableSql);
        } catch (const DatabaseError &) {
        }
        // Only the leading words are exchanged, so the text must be a single statement; a
        // semicolon may mean that a second one follows, which the exchange would not reach.
        if (native.startsWith(create, Qt::CaseInsensitive) && !native.contains(QLatin1Char(';'))) {
            try {
                dm.db.exec(QStringLiteral("CREATE TEMP TABLE ") + native.mid(create.size()));
            } catch (const DatabaseError &) {
                // an existing table stays as it is
            }
            return;
        }
    }
    // The failure expected here is that the table already exists, so the object has to live until
    // RunSQL has returned.
    SwallowedFailures::Expected existing(dm.swallowed);
    dm.RunSQL(def.createTableSql);
}

void createAndFill(Tdm &dm, const QString &defName, bool insertData, bool exportInternalId,
                   const QString &herdCode, Progress *gauge, bool temporary)
{
    const RecordDefinition def = GetImportDef(defName);
    // Both section checks come before createTable, so an incomplete definition raises its error
    // without leaving an empty table behind.
    if (!def.hasCreateTable)
        throw InvalidInput(
            QStringLiteral("The record definition %1 has no [CreateTable] SQL.").arg(def.path));
    if (insertData && !def.hasInsertData)
        throw InvalidInput(
            QStringLiteral("The record definition %1 has no [InsertData] section.").arg(def.path));
    if (gauge) {
        gauge->start(def.gaugeTitle, int(def.insertData.size()));
    }
    createTable(dm, def, temporary);
    if (insertData) {
        static const QRegularExpression herdMark(QStringLiteral("&Herdcode&"),
                                                 QRegularExpression::CaseInsensitiveOption);
        for (QString statement : def.insertData) {
            // QuoteSQL supplies the quotes, so a definition writes the mark bare, as in HerdCode =
            // &Herdcode&. The loop variable is a copy because replace changes it.
            statement.replace(herdMark, QuoteSQL(herdCode));
            dm.RunSQL(statement);
            if (gauge)
                gauge->step();
        }
        // These statements blank IDs in rows that the inserts have just stored, so they must run
        // last. They are not counted in the gauge's total.
        if (!exportInternalId)
            for (const QString &statement : def.clearNationalCodes)
                dm.RunSQL(statement);
    }
    if (gauge)
        gauge->hide();
}

} // namespace

void CreateIOTable(Tdm &dm, const QString &defName, bool insertData, bool exportInternalId,
                   const QString &herdCode, Progress *gauge)
{
    createAndFill(dm, defName, insertData, exportInternalId, herdCode, gauge, false);
}

void CreateExportTable(Tdm &dm, const QString &defName, bool exportInternalId,
                       const QString &herdCode)
{
    createAndFill(dm, defName, true, exportInternalId, herdCode, nullptr, true);
}

int GetIniData(Tdm &dm, const QString &tableName, const QString &defName)
{
    const RecordDefinition def = GetImportDef(defName);
    // This also checks tableName, before the name is put into the statements below.
    const QList<ColumnInfo> columns = columnsOf(dm, tableName);
    db::Transaction transaction(dm.db);
    db::jet::exec(dm.db, QStringLiteral("DELETE * FROM [%1]").arg(tableName));
    int stored = 0;
    for (const QStringList &row : def.dataRows) {
        // The shorter side wins: with three columns, a row of five items stores its first three,
        // and a row of two items leaves the third column out of the insert.
        const int n = int(std::min(row.size(), columns.size()));
        if (n == 0)
            continue;
        QStringList names;
        QVariantList values;
        for (int i = 0; i < n; ++i) {
            names << QLatin1Char('[') + columns.at(i).name + QLatin1Char(']');
            values << (row.at(i).isEmpty() ? QVariant() : QVariant(row.at(i)));
        }
        try {
            db::jet::exec(dm.db,
                          QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                              .arg(tableName, names.join(QLatin1Char(',')), placeholders(n)),
                          values);
            ++stored;
        } catch (const DatabaseError &) {
        }
    }
    transaction.commit();
    return stored;
}

QStringList GetFieldList(Tdm &dm, const QString &tableName)
{
    QStringList names;
    for (const ColumnInfo &c : columnsOf(dm, tableName))
        names << c.name;
    return names;
}

MoveCount MoveData(Tdm &dm, const QString &sourceTable, const QString &destTable,
                   const QString &statusMsg, Progress *progress)
{
    const QList<ColumnInfo> source = columnsOf(dm, sourceTable);
    const QList<ColumnInfo> dest = columnsOf(dm, destTable);
    QStringList names;
    QStringList destTypes;
    // names and destTypes grow together: index i stands for the same column in the select list,
    // the placeholders and the type given to moveValue.
    for (const ColumnInfo &s : source)
        for (const ColumnInfo &d : dest)
            if (s.name.compare(d.name, Qt::CaseInsensitive) == 0) {
                names << s.name;
                destTypes << d.type;
            }
    MoveCount count;
    if (names.isEmpty())
        return count;
    QStringList bracketed;
    for (const QString &n : names)
        bracketed << QLatin1Char('[') + n + QLatin1Char(']');
    const QString list = bracketed.join(QLatin1Char(','));

    db::Transaction transaction(dm.db);
    const int rows = int(dm.GetRecordCount(QStringLiteral("SELECT * FROM [%1]").arg(sourceTable)));
    if (progress)
        progress->start(statusMsg, std::max(0, rows - 1));
    db::Statement read =
        db::jet::prepare(dm.db, QStringLiteral("SELECT %1 FROM [%2]").arg(list, sourceTable));
    // This statement is prepared without the jet layer, so the bracketed list is rewritten with
    // double quotes: [CowID],[Name] becomes "CowID","Name".
    db::Statement write = dm.db.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                            .arg(destTable,
                                                 QString(list)
                                                     .replace(QLatin1Char('['), QLatin1Char('"'))
                                                     .replace(QLatin1Char(']'), QLatin1Char('"')),
                                                 placeholders(int(names.size()))));
    while (read.step()) {
        // Result columns count from 0 and parameters from 1.
        for (int i = 0; i < names.size(); ++i)
            write.bind(i + 1, moveValue(read.value(i), destTypes.at(i)));
        try {
            write.run();
            ++count.moved;
        } catch (const DatabaseError &) {
            ++count.failed;
        }
        // The reset is needed after a refused row as well, because a statement must be reset
        // before new values can be bound to it.
        write.reset();
        if (progress)
            progress->step();
    }
    transaction.commit();
    return count;
}

} // namespace qw::dif
