/*
 * Loads CSV records into a database table. ImportCSV reads the first record, makes the target
 * table inside a transaction, reads its columns back and hands the records to a CsvRowInserter,
 * which runs one prepared INSERT for them. columnValue converts each field by the kind of its
 * column. A value it refuses, or an error from the database, costs only that row, which is counted
 * as skipped while the load goes on. The new table and its rows stay only if action.commit() is
 * reached.
 */
#include "core/csv/CsvImport.h"

#include "core/csv/CsvText.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/Common.h"
#include "core/db/Database.h"
#include "core/db/Jet.h"
#include "core/db/ValueKind.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

namespace qw {
namespace {

// ImportCSV spells this name out again in its CREATE TABLE text; the two must stay the same.
const QString kScratchTable = QStringLiteral("CSVIn");

using Kind = db::ValueKind;

struct Column {
    QString name;
    Kind kind = Kind::Text;
};

// Quotes a name as an SQL identifier, doubling any quote inside it, so that blanks and reserved
// words can be used in names.
QString sqlName(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

std::vector<Column> tableColumns(db::Database &db, const QString &table)
{
    std::vector<Column> columns;
    db::Statement info = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(sqlName(table)));
    while (info.step())
        columns.push_back({info.value(1).toString(), db::valueKindOf(info.value(2).toString())});
    return columns;
}

// The table a "CREATE TABLE Name (" statement makes.
QString createdTable(const QString &createTableSQL)
{
    // For "CREATE TABLE [Crop List] (Id LONG)" this leaves "[Crop List]" after the cut at the
    // parenthesis, then "Crop List" without the brackets, as dropTable and sqlName add their own.
    static const QString prefix = QStringLiteral("CREATE TABLE ");
    QString rest = createTableSQL.trimmed();
    if (rest.startsWith(prefix, Qt::CaseInsensitive))
        rest = rest.mid(prefix.size());
    const qsizetype open = rest.indexOf(QLatin1Char('('));
    QString name = (open < 0 ? rest : rest.left(open)).trimmed();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    return name;
}

void dropTable(db::Database &db, const QString &table)
{
    try {
        db::jet::exec(db, QStringLiteral("DROP TABLE [%1]").arg(table));
    } catch (const DatabaseError &) {
        // A table that is not there yet.
    }
}

QString scratchColumn(QString title)
{
    title = title.trimmed();
    // The title keeps its own case: "Date" becomes [iDate].
    const bool reserved = title.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0
                          || title.compare(QLatin1String("TIME"), Qt::CaseInsensitive) == 0;
    return reserved ? QStringLiteral("[i%1] TEXT(150)").arg(title)
                    : QStringLiteral("[%1] TEXT(200)").arg(title);
}

std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    // Tried first because a double holds whole numbers exactly only up to 2^53; longer ones would
    // lose digits. Texts such as 12.0 or 1e3 fail here and go on to the double below.
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    const double real = text.toDouble(&ok);
    if (!ok || !std::isfinite(real))
        return std::nullopt;
    // Jet rounds a fraction that goes into a whole-number column half to even.
    const double rounded = std::nearbyint(real);
    // A number beyond the column's range is refused like any other value it cannot hold
    // (2^63 itself is already too large).
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

std::optional<int> yesNo(const QString &text)
{
    static const QStringList yes = {QStringLiteral("true"), QStringLiteral("yes"),
                                    QStringLiteral("on")};
    static const QStringList no = {QStringLiteral("false"), QStringLiteral("no"),
                                   QStringLiteral("off")};
    if (yes.contains(text, Qt::CaseInsensitive))
        return -1;
    if (no.contains(text, Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number != 0 ? -1 : 0;
}

bool isText(Kind kind)
{
    return kind == Kind::Text || kind == Kind::Undeclared;
}

// Thrown by columnValue and caught in CsvRowInserter::add, where it ends the current row only.
struct Refused {};

// The value a field puts into its column; Refused when the column cannot take it.
QVariant columnValue(const csv::Field &field, Kind kind, bool dropTime)
{
    QString text = field.text;
    bool quoted = field.quoted;
    // The parser marks a field as quoted only when a double quote is its very first character.
    // Text in single quotes, or with a blank before the quote, arrives here with its quotes still
    // on: 'Barley' becomes Barley and counts as quoted. The size test keeps a lone quote from
    // serving as both ends.
    if (!quoted) {
        const QString inner = text.trimmed();
        if (inner.size() >= 2
            && (inner.front() == QLatin1Char('\'') || inner.front() == QLatin1Char('"'))
            && inner.back() == inner.front()) {
            text = inner.mid(1, inner.size() - 2);
            quoted = true;
        }
    }
    text = text.trimmed();
    // Only a text column can hold the empty text; in a number or date column even a quoted empty
    // field becomes Null.
    if (text.isEmpty())
        return isText(kind) && quoted ? QVariant(QString()) : QVariant();
    // "2020-01-02 10:30" is cut to "2020-01-02", while a date of ten characters is left alone. The
    // text is already trimmed, so the blank is not at the start and something remains.
    if (dropTime && text.size() >= 11) {
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        if (blank >= 0)
            text.truncate(blank);
    }
    switch (kind) {
    case Kind::Whole:
        if (const auto n = wholeNumber(text))
            return QVariant::fromValue<qlonglong>(*n);
        throw Refused{};
    case Kind::Real:
    case Kind::Currency: {
        bool ok = false;
        // Reads the number with a decimal point whatever the system's locale, so "1.5" is taken
        // and "1,5" refused.
        const double n = text.toDouble(&ok);
        if (ok)
            return n;
        throw Refused{};
    }
    case Kind::Date: {
        // A date in the farmer's order, or written year first (ISO) as other programs often do.
        QDate day;
        QTime time;
        if (parseLocalDateParts(text, day, time))
            return toSerial(day, time);
        const QDateTime when = variantToDateTime(text);
        if (when.isValid())
            return toSerial(when);
        throw Refused{};
    }
    case Kind::YesNo:
        if (const auto b = yesNo(text))
            return *b;
        throw Refused{};
    default: return text;
    }
}

// A quoted empty field counts as content, so a line holding just "" is still inserted. An empty
// record is blank.
bool isBlank(const csv::Record &record)
{
    for (const csv::Field &f : record) {
        if (f.quoted || !f.text.trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

bool ImportCSV(db::Database &db, const QString &pathAndFile, Progress *progress,
               const QString &statusMsg, const QString &createTableSQL, bool firstRowHeader,
               CsvImportCount *count)
{
    // Opened, and the first record read, before the transaction starts, so a file that fails here
    // leaves the database as it was.
    csv::RecordReader reader(pathAndFile);
    csv::Record first;
    const bool hasFirst = reader.next(first);

    db::Transaction action(db);
    QString table;
    bool firstIsData = false;
    int shortenColumn = -1;
    if (!createTableSQL.trimmed().isEmpty()) {
        table = createdTable(createTableSQL);
        dropTable(db, table);
        try {
            db::jet::exec(db, createTableSQL);
        } catch (const DatabaseError &) {
            return false;
        }
        // Only this branch heeds firstRowHeader; the scratch table takes its titles from the first
        // record in either case.
        firstIsData = !firstRowHeader;
    } else {
        table = kScratchTable;
        dropTable(db, table);
        QStringList columns;
        // An empty file leaves the column list empty, so the CREATE TABLE below fails and the user
        // gets the message.
        if (hasFirst) {
            const csv::Record &titles = first;
            // Empty titles past the last named one are a spreadsheet's padding, as the empty
            // cells past it in the rows are: no columns.
            qsizetype named = titles.size();
            while (named > 0 && titles[named - 1].text.trimmed().isEmpty())
                --named;
            // Only titles at the end were dropped, so c is still the field's position in the rows,
            // as shortenColumn requires.
            for (qsizetype c = 0; c < named; ++c) {
                columns << scratchColumn(titles[c].text);
                const QString title = titles[c].text.trimmed();
                if (c > 0
                    && (title.compare(QLatin1String("ALTERED"), Qt::CaseInsensitive) == 0
                        || title.compare(QLatin1String("LASTDPC"), Qt::CaseInsensitive) == 0))
                    shortenColumn = int(c);
            }
        }
        try {
            db::jet::exec(
                db,
                QStringLiteral("CREATE TABLE CSVIn (%1)").arg(columns.join(QStringLiteral(", "))));
        } catch (const DatabaseError &) {
            prompter().error(QStringLiteral("Problem in data file."));
            return false;
        }
    }

    // Read back from the table itself, so both ways of making it go on alike. The inserter has to
    // come after the table exists, since its constructor looks up the columns and prepares the
    // INSERT.
    QStringList targets;
    for (const Column &column : tableColumns(db, table))
        targets << column.name;
    CsvRowInserter insert(db, table, targets, shortenColumn);
    const bool showProgress = progress && !statusMsg.isEmpty();
    if (showProgress)
        progress->start(statusMsg, int(std::clamp<qint64>(reader.lineCount() - 1, 0, INT_MAX)));
    if (hasFirst && firstIsData)
        insert.add(first);
    csv::Record record;
    while (reader.next(record)) {
        if (showProgress) {
            // Counts lines of the file, not records, to match the maximum set above; a quoted
            // field can spread one record over several lines.
            progress->setPosition(int(std::min<qint64>(reader.linesRead(), INT_MAX)));
            progress->breathe();
        }
        insert.add(record);
    }
    if (showProgress)
        progress->hide();
    action.commit();
    // Set only on success; the returns of false above leave the caller's count as it was.
    if (count)
        *count = insert.count();
    return true;
}

// Both vectors have one entry per target, so a field's position indexes either. Targets A, an
// empty name and B give bindOf 1, 0, 2, as SQL parameters count from 1.
struct CsvRowInserter::Columns {
    std::vector<int> bindOf; // field c goes to parameter bindOf[c] (0: left out)
    std::vector<Kind> kindOf;
};

CsvRowInserter::CsvRowInserter(db::Database &db, const QString &table, const QStringList &targets,
                               int shortenField)
    : columns_(std::make_unique<Columns>()),
      width_(int(targets.size())),
      shortenField_(shortenField)
{
    QHash<QString, Kind> kinds;
    // Keyed in lower case so that a target finds its column whatever its case.
    for (const Column &column : tableColumns(db, table))
        kinds.insert(column.name.toLower(), column.kind);
    QStringList names;
    for (const QString &target : targets) {
        if (target.isEmpty()) {
            columns_->bindOf.push_back(0);
            columns_->kindOf.push_back(Kind::Text);
            continue;
        }
        names << sqlName(target);
        columns_->bindOf.push_back(int(names.size()));
        columns_->kindOf.push_back(kinds.value(target.toLower(), Kind::Undeclared));
    }
    QStringList marks;
    for (qsizetype c = 0; c < names.size(); ++c)
        marks << QStringLiteral("?");
    insert_ = db.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(sqlName(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
}

// Defined here because the unique_ptr can delete Columns only where that type is complete.
CsvRowInserter::~CsvRowInserter() = default;

void CsvRowInserter::add(const csv::Record &record)
{
    if (isBlank(record))
        return;
    // Empty cells past the last title (a spreadsheet pads its rows to the widest one) hold
    // nothing to lose; a value there has no column to go to, so its row is not taken.
    if (record.size() > width_ && !isBlank(record.mid(width_))) {
        ++count_.skipped;
        return;
    }
    try {
        // The statement must be reset before it takes new values. Clearing the old ones makes the
        // missing fields of a short record Null; otherwise they would repeat the values of an
        // earlier row.
        insert_.reset();
        insert_.clearBindings();
        for (int c = 0; c < std::min(int(record.size()), width_); ++c) {
            if (const int parameter = columns_->bindOf[size_t(c)]; parameter > 0)
                insert_.bind(parameter, columnValue(record[c], columns_->kindOf[size_t(c)],
                                                    c == shortenField_));
        }
        insert_.run();
        // Reached only when the row went in. A Refused thrown while binding leaves before run(),
        // so no part of that row is stored.
        ++count_.inserted;
    } catch (const Refused &) {
        ++count_.skipped;
    } catch (const DatabaseError &) {
        ++count_.skipped;
    }
}

} // namespace qw
