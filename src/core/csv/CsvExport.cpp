/*
 * Formats rows as comma-separated text and passes them line by line to a csv::Writer, taking them
 * from either a Jet query or an item model. The query route fixes a ValueKind per column from its
 * declared type, and field() turns each raw value into text by that kind. The grid route writes
 * the model's display text and uses the edit value to decide on quoting. Both hold a guard that
 * hides the progress window on the way out, and both must reach commit(), which flushes the lines
 * still buffered.
 */
#include "core/csv/CsvExport.h"

#include "core/csv/CsvText.h"
#include "core/DateSerial.h"
#include "core/DisplayFormat.h"
#include "core/SharedGlobals.h"
#include "core/db/Database.h"
#include "core/db/Jet.h"
#include "core/db/ValueKind.h"
#include "platform/Progress.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QHash>
#include <vector>

namespace qw {
namespace {

using Kind = db::ValueKind;

// A day serial as the farmer reads it. Lists hold the same dates again and again, and making a
// date-time in the local time zone is slow, so the texts of the serials already seen are kept.
QString dateText(double serial)
{
    // Kept across calls, so a later export reuses it. The texts in it were all made under
    // seenFormat; once LocalDateFormat differs they are stale and go together. The size limit
    // bounds the memory: a call that finds more than 20000 entries starts again from none.
    static QHash<double, QString> seen;
    static QString seenFormat;
    if (seenFormat != LocalDateFormat || seen.size() > 20000) {
        seen.clear();
        seenFormat = LocalDateFormat;
    }
    const auto it = seen.constFind(serial);
    if (it != seen.constEnd())
        return *it;
    const QString text = displayDate(fromSerial(serial));
    seen.insert(serial, text);
    return text;
}

// A value as its storage says, for columns without a declared type (expressions).
QString byStorage(const QVariant &value)
{
    // A blob becomes an empty field. A real loses its trailing zeros as well: 3.14159 gives 3.14
    // and 2.50 gives 2.5.
    switch (value.typeId()) {
    case QMetaType::LongLong: return QString::number(value.toLongLong());
    case QMetaType::Double: return csv::twoDecimals(value.toDouble());
    case QMetaType::QByteArray: return {};
    default: return csv::quoted(value.toString());
    }
}

QString field(Kind kind, const QVariant &value)
{
    // Tested before the kind, so that Null comes out as nothing at all while an empty text becomes
    // a pair of quotes; columnValue in the import tells the two apart by those quotes.
    if (value.isNull())
        return {};
    // The declared kind does not settle how a value is stored, so a text found in a number or
    // Yes/No column is written as it stands.
    const bool number =
        value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double;
    switch (kind) {
    case Kind::Text: return csv::quoted(value.toString());
    case Kind::Date:
        if (number)
            return csv::quoted(dateText(value.toDouble()));
        if (const QDateTime when = variantToDateTime(value); when.isValid())
            return csv::quoted(displayDate(when));
        return csv::quoted(value.toString());
    case Kind::Whole:
        if (value.typeId() == QMetaType::Double)
            return csv::shortestNumber(value.toDouble());
        return csv::bare(value.toString());
    // Keeps the decimals that Real would round away: 1.2345 stays 1.2345 here and becomes 1.23
    // there.
    case Kind::Currency:
        return number ? csv::shortestNumber(value.toDouble()) : csv::bare(value.toString());
    case Kind::Real:
        return number ? csv::twoDecimals(value.toDouble()) : csv::bare(value.toString());
    case Kind::YesNo:
        if (!number)
            return csv::bare(value.toString());
        return value.toDouble() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Binary: return {};
    case Kind::Undeclared: break;
    }
    return byStorage(value);
}

// Hides the progress window however the export ends.
struct HideWhenDone {
    Progress *progress;
    ~HideWhenDone()
    {
        if (progress)
            progress->hide();
    }
};

// Evaluates the whole query a second time as a subquery, which is why ExportCSV asks for it only
// when there is a gauge to fill.
int countRows(db::Database &db, const QString &queryString)
{
    db::Statement count = db.prepare(
        QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(db::jet::translate(queryString)));
    return count.step() ? count.value(0).toInt() : 0;
}

} // namespace

int ExportCSV(db::Database &db, const QString &queryString, const QString &pathAndFile, bool titles,
              Progress *gauge)
{
    const HideWhenDone hide{gauge};
    if (gauge)
        gauge->start(QStringLiteral("Exporting Data."), 0);

    db::Statement query = db::jet::prepare(db, queryString);
    // The first step comes before the Writer is made, so an empty result returns without touching
    // the path.
    if (!query.step())
        return 0;
    if (gauge)
        gauge->setMaximum(countRows(db, queryString));

    const int columns = query.columnCount();
    std::vector<Kind> kinds(columns);
    for (int c = 0; c < columns; ++c)
        kinds[c] = db::valueKindOf(query.declaredType(c));

    csv::Writer out(pathAndFile);
    if (titles) {
        QStringList names;
        for (int c = 0; c < columns; ++c)
            names << csv::bare(query.columnName(c));
        out.writeLine(names.join(QLatin1Char(',')));
    }
    int rows = 0;
    QString line;
    // The step() above has already loaded the first row, so the body must run before the next
    // step; a plain while loop would lose that row.
    do {
        line.clear();
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                line.append(QLatin1Char(','));
            line.append(field(kinds[c], query.value(c)));
        }
        out.writeLine(line);
        ++rows;
        if (gauge)
            gauge->step();
    } while (query.step());
    out.commit();
    return rows;
}

void ExportGridCSV(const QAbstractItemModel &model, const QList<int> &columns,
                   const QString &pathAndFile, bool titles, Progress *progress)
{
    const HideWhenDone hide{progress};
    const int rows = model.rowCount();
    if (progress)
        progress->start(QStringLiteral("Exporting Data."), rows);

    csv::Writer out(pathAndFile);
    if (titles) {
        out.writeLine(QStringLiteral("Quillowen Excel Export"));
        QStringList captions;
        for (const int c : columns)
            captions << csv::bare(model.headerData(c, Qt::Horizontal).toString());
        out.writeLine(captions.join(QLatin1Char(',')));
    }
    QString line;
    for (int r = 0; r < rows; ++r) {
        line.clear();
        // The columns can come in an order such as 4, 1, so c does not tell which cell is first.
        // The comma goes in before the value is looked at, so a cell left empty below still holds
        // its place.
        bool first = true;
        for (const int c : columns) {
            if (!first)
                line.append(QLatin1Char(','));
            first = false;
            const QModelIndex index = model.index(r, c);
            const QVariant value = model.data(index, Qt::EditRole);
            if (value.typeId() == QMetaType::Bool) {
                // A Yes/No column may show a check mark and no text.
                line.append(value.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
                continue;
            }
            const QString text = model.data(index, Qt::DisplayRole).toString();
            if (value.isNull() || text.isEmpty())
                continue;
            // The edit value's type decides, since the display text alone does not show whether it
            // was a number. A number displayed as 1,234 still gets quotes from bare(), or it would
            // read back as two fields.
            switch (value.typeId()) {
            case QMetaType::QString:
            case QMetaType::QDate:
            case QMetaType::QDateTime:
            case QMetaType::QTime: line.append(csv::quoted(text)); break;
            case QMetaType::QByteArray: break;
            default: line.append(csv::bare(text));
            }
        }
        out.writeLine(line);
        if (progress)
            progress->step();
    }
    out.commit();
}

} // namespace qw
