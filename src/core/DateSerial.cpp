/*
 * Converts between Qt dates and day serials, and reads loosely typed database values as dates.
 * Both directions go through serialEpoch, so toSerial and fromSerial undo each other to the
 * millisecond. The month arithmetic works on calendar dates and needs the epoch only to stand in
 * for a missing one.
 */
#include "core/DateSerial.h"

#include <cmath>

namespace qw {

QDate serialEpoch()
{
    return QDate(1899, 12, 30);
}

double toSerial(const QDate &date)
{
    // daysTo gives 0 when the date is invalid, so a missing date and the epoch itself share serial
    // 0.
    return static_cast<double>(serialEpoch().daysTo(date));
}

double toSerial(const QDateTime &dateTime)
{
    return toSerial(dateTime.date(), dateTime.time());
}

double toSerial(const QDate &date, const QTime &time)
{
    const double day = toSerial(date);
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction still runs forward: -1.25 is day -1 at 06:00.
    return day >= 0 ? day + fraction : day - fraction;
}

int CalcMonths(const QDate &dateStart, const QDate &dateEnd)
{
    // A missing date counts as day 0 of the serials, as it did in the stored values.
    const QDate start = dateStart.isValid() ? dateStart : serialEpoch();
    const QDate end = dateEnd.isValid() ? dateEnd : serialEpoch();
    // Only year and month enter: 31 January 2020 to 1 April 2022 is 2 * 12 + 4 - 1 = 27. An end
    // before the start gives a negative count.
    return (end.year() - start.year()) * 12 + end.month() - start.month();
}

QString AgeYM(const QDate &dob, const QDate &calvingDate)
{
    const int months = CalcMonths(dob, calvingDate);
    return QStringLiteral("%1y %2m").arg(months / 12).arg(months % 12);
}

QDateTime fromSerial(double serial)
{
    if (!(std::fabs(serial) < 1e8)) // far past any date (NaN too): no date
        return QDateTime();
    double whole = std::trunc(serial);
    double fraction = std::fabs(serial - whole);
    // Round to the millisecond so that 0.5 days is exactly 12:00 and not 11:59:59.999.
    qint64 ms = std::llround(fraction * 86400000.0);
    if (ms >= 86400000) {
        ms -= 86400000;
        whole += serial >= 0 ? 1 : -1;
    }
    const QDate date = serialEpoch().addDays(static_cast<qint64>(whole));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QDateTime variantToDateTime(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Only true numeric types are read as serials; a number held as text goes to the ISO parsing
    // below.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return fromSerial(value.toDouble());
    case QMetaType::QDate: return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QDateTime: return value.toDateTime();
    default: break;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!parsed.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            parsed = QDateTime(d, QTime(0, 0));
    }
    // Rebuilding from date and time drops a zone given in the text, so 06:30Z stays 06:30 on the
    // clock instead of shifting.
    if (parsed.isValid())
        parsed = QDateTime(parsed.date(), parsed.time());
    return parsed;
}

} // namespace qw
