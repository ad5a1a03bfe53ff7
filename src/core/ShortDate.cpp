/*
 * Turns typed dates into QDateTime values and back into text by a Qt date format. parseShortDate
 * splits off the time at the first blank, reads three numbers and gives each its meaning from the
 * order partOrder finds in the format. Text that does not fit yields an invalid QDateTime, the
 * only sign of failure. The program's own format is one static string, which serves as the default
 * argument of both conversions.
 */
#include "core/ShortDate.h"

#include <QRegularExpression>

namespace qw {
namespace {

// The order of day, month and year in a Qt date format: "dmy", "mdy" or "ymd".
QString partOrder(const QString &format)
{
    // Each part counts at its first letter, so d/MM/yyyy gives "dmy". A small m means minutes to
    // Qt and is passed over; a format without all three parts falls back to "dmy".
    QString order;
    for (const QChar c : format) {
        const QChar part = c == QLatin1Char('d') ? QLatin1Char('d')
            : c == QLatin1Char('M')              ? QLatin1Char('m')
            : c == QLatin1Char('y')              ? QLatin1Char('y')
                                                 : QChar();
        if (!part.isNull() && !order.contains(part))
            order.append(part);
    }
    return order.size() == 3 ? order : QStringLiteral("dmy");
}

QTime parseTime(QString text)
{
    text = text.trimmed().toUpper();
    int shift = -1; // no AM/PM
    if (text.endsWith(QLatin1String("AM")) || text.endsWith(QLatin1String("PM"))) {
        shift = text.endsWith(QLatin1String("PM")) ? 12 : 0;
        text = text.chopped(2).trimmed();
    }
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[:.]")));
    if (parts.size() < 2 || parts.size() > 3)
        return {};
    bool ok[3] = {true, true, true};
    int h = parts[0].toInt(&ok[0]);
    const int m = parts[1].toInt(&ok[1]);
    const int sec = parts.size() == 3 ? parts[2].toInt(&ok[2]) : 0;
    if (!ok[0] || !ok[1] || !ok[2])
        return {};
    if (shift >= 0) {
        if (h < 1 || h > 12)
            return {};
        // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 3 + 12 = 15.
        h = h % 12 + shift;
    }
    // An hour of 25 gets this far, but makes an invalid QTime, which the caller rejects.
    return QTime(h, m, sec);
}

} // namespace

QDateTime parseShortDate(const QString &text, const QString &format)
{
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    const QString datePart = blank < 0 ? trimmed : trimmed.left(blank);
    QTime time(0, 0);
    if (blank >= 0) {
        time = parseTime(trimmed.mid(blank + 1));
        if (!time.isValid())
            return {};
    }
    const QStringList parts = datePart.split(QRegularExpression(QStringLiteral("[/.-]")));
    if (parts.size() != 3)
        return {};
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok || parts[i].isEmpty())
            return {};
    }
    // Four digits in front settle the order whatever the format says: 2024-03-05 is 5 March.
    const QString order = parts[0].size() == 4 ? QStringLiteral("ymd") : partOrder(format);
    int day = 0, month = 0, year = 0;
    // A year of one or two digits gets its century here: 49 becomes 2049 and 50 becomes 1950.
    for (int i = 0; i < 3; ++i) {
        const QChar part = order[i];
        if (part == QLatin1Char('d'))
            day = numbers[i];
        else if (part == QLatin1Char('m'))
            month = numbers[i];
        else
            year = numbers[i] + (parts[i].size() <= 2 ? (numbers[i] < 50 ? 2000 : 1900) : 0);
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return {};
    return QDateTime(date, time);
}

namespace {

QString &programFormat()
{
    static QString format = QString::fromLatin1(kDefaultShortDateFormat);
    return format;
}

} // namespace

QString shortDateFormat() { return programFormat(); }

void setShortDateFormat(const QString &format)
{
    programFormat() = format.isEmpty() ? QString::fromLatin1(kDefaultShortDateFormat) : format;
}

QString shortDateText(const QDateTime &when, const QString &format)
{
    QString text = when.date().toString(format);
    // Midnight stands for "no time given", so such a value shows the date alone.
    if (when.time() != QTime(0, 0))
        text += QLatin1Char(' ') + when.time().toString(QStringLiteral("hh:mm:ss"));
    return text;
}

} // namespace qw
