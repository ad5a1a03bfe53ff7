/*
 * Turns values into SQL fragments and runs the finished statements, either on the data module's
 * one shared query or on a query local to the call. While a caller builds its lines, a Dates
 * object collects the dates and hands back placeholders; the same object then goes to the run
 * function, which binds them. The shared query holds one statement at a time, so an opened result
 * must be read before anything else uses that query.
 */
#include "core/transactions/TransactionsSupport.h"

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/Tdm.h"

#include <QLocale>
#include <cmath>

namespace qw::txn {

Tdm &data()
{
    if (!dm)
        throw DatabaseError(QStringLiteral("The data module has not been created."));
    return *dm;
}

QString text(const QString &value)
{
    return QuoteSQL(value);
}

QString textOrNull(const QString &value)
{
    return SQLTextOrNull(value);
}

QString number(double value)
{
    // SQL has no number literal for NaN or infinity, so both are written as Null.
    if (std::isnan(value) || std::isinf(value))
        return QStringLiteral("Null");
    // Whole values go through qint64 because the 'g' format may switch to an exponent, 1000000
    // becoming 1e+06; the limit keeps the cast in range.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString integer(qint64 value)
{
    return QString::number(value);
}

QString positiveOrNull(double value)
{
    return value > 0 ? number(value) : QStringLiteral("Null");
}

QString boolean(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString values(const QStringList &items)
{
    return QStringLiteral("VALUES (") + items.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString whereCow(const QString &nationalId)
{
    return QStringLiteral("WHERE NationalID = ") + text(nationalId);
}

double day(const QDate &date)
{
    return date.isValid() ? toSerial(date) : 0.0;
}

QDate dateOf(double serial)
{
    // The fraction is the time of day and is dropped: 45000.75 gives the date of day 45000.
    return serial > 0 ? dateFromSerial(std::floor(serial)) : QDate();
}

QDate dateOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    bool ok = false;
    const double serial = value.toDouble(&ok);
    if (ok)
        return dateOf(serial);
    return variantToDateTime(value).date();
}

QString Dates::operator()(const QDate &date)
{
    if (!date.isValid())
        return QStringLiteral("Null");
    dates_ << date;
    // The size is read after the append, so the first date is :Date1; bindTo counts from i + 1 to
    // match, and a null date uses up no number.
    return QStringLiteral(":Date%1").arg(dates_.size());
}

void Dates::bindTo(db::Dataset &statement) const
{
    for (qsizetype i = 0; i < dates_.size(); ++i)
        statement.setParam(QStringLiteral("Date%1").arg(i + 1), dates_.at(i));
}

void closeTemp()
{
    db::Dataset &temp = data().qTemp;
    temp.close();
    temp.clearParams();
    temp.clearSql();
}

void execTemp(const QStringList &lines, const Dates &dates)
{
    db::Dataset &temp = data().qTemp;
    temp.close();
    temp.clearParams();
    temp.setSql(lines);
    dates.bindTo(temp);
    try {
        temp.execSql();
    } catch (...) {
        temp.clearSql();
        throw;
    }
    temp.clearSql();
}

qint64 insertTemp(const QStringList &lines, const Dates &dates)
{
    execTemp(lines, dates);
    // Read straight after the insert, since a further insert on this connection would replace the
    // ID.
    return data().db.lastInsertRowId();
}

db::Dataset &openTemp(const QStringList &lines, const Dates &dates)
{
    db::Dataset &temp = data().qTemp;
    temp.close();
    temp.clearParams();
    temp.setSql(lines);
    dates.bindTo(temp);
    temp.open();
    return temp;
}

bool runSilently(const QString &sql, const Dates &dates)
{
    Tdm &dm = data();
    if (dates.isEmpty())
        return dm.RunSQL(sql);
    try {
        // A local query carries the dates here, so a result still open on qTemp is left alone.
        db::Dataset statement(&dm.db, QStringLiteral("qSilent"));
        statement.setSql(sql);
        dates.bindTo(statement);
        statement.execSql();
        return true;
    } catch (const std::exception &e) {
        dm.swallowed.note(messageOf(e));
        return false;
    }
}

QDate firstDateSilently(const QString &sql, const QString &field, const Dates &dates)
{
    Tdm &dm = data();
    try {
        db::Dataset query(&dm.db, QStringLiteral("qSilent"));
        query.setSql(sql);
        dates.bindTo(query);
        query.open();
        return query.isEmpty() ? QDate() : dateOf(query.value(field));
    } catch (const std::exception &e) {
        dm.swallowed.note(messageOf(e));
        return {};
    }
}

} // namespace qw::txn
