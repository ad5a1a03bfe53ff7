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

QString text(const QString &value) { return QuoteSQL(value); }

QString textOrNull(const QString &value) { return SQLTextOrNull(value); }

QString dateOrNull(const QDate &date)
{
    return date.isValid() ? SQLDate(date) : QStringLiteral("Null");
}

QString number(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QStringLiteral("Null");
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString integer(qint64 value) { return QString::number(value); }

QString positiveOrNull(double value)
{
    return value > 0 ? number(value) : QStringLiteral("Null");
}

QString boolean(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

QString values(const QStringList &items)
{
    return QStringLiteral("VALUES (") + items.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString whereCow(const QString &nationalId)
{
    return QStringLiteral("WHERE NationalID = ") + text(nationalId);
}

double day(const QDate &date) { return date.isValid() ? toSerial(date) : 0.0; }

QDate dateOf(double serial)
{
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

void closeTemp()
{
    db::Dataset &temp = data().qTemp;
    temp.close();
    temp.clearParams();
    temp.clearSql();
}

void execTemp(const QStringList &lines)
{
    db::Dataset &temp = data().qTemp;
    temp.close();
    temp.clearParams();
    temp.setSql(lines);
    try {
        temp.execSql();
    } catch (...) {
        temp.clearSql();
        throw;
    }
    temp.clearSql();
}

db::Dataset &openTemp(const QStringList &lines)
{
    db::Dataset &temp = data().qTemp;
    temp.close();
    temp.clearParams();
    temp.setSql(lines);
    temp.open();
    return temp;
}

bool runSilently(const QString &sql) { return data().RunSQL(sql); }

} // namespace qw::txn
