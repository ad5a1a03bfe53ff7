/*
 * Lays out numbers and dates by display masks, and falls back to plain forms when the mask is
 * empty. A numeric mask is cut into sections, formatFloat picks one by the value's sign, and
 * applyNumericSection fills its placeholders. A date mask is read left to right in runs of the
 * same letter, with one flag remembering whether an m means minute or month. Column dates first
 * pass the mask tests, which decide between the short date and the mask itself. Nothing is kept
 * between calls.
 */
#include "core/DisplayFormat.h"

#include "core/SharedGlobals.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace qw {
namespace {

// Splits a mask into its sections at the semicolons outside quoted text.
QStringList maskSections(const QString &mask)
{
    // The quotes stay in the sections, because later steps must still tell quoted characters from
    // placeholders. There is at least one section, and empty ones are kept: "0;;" gives three.
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.')
           || c == QLatin1Char(',');
}

// The literal text of a piece of mask, quotes removed.
QString literalText(const QString &piece)
{
    QString out;
    QChar quote;
    for (const QChar c : piece) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

QString applyNumericSection(const QString &section, double value, bool showSign)
{
    // Locate the placeholders outside quotes.
    int first = -1;
    int last = -1;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        if (isPlaceholder(c)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A section without placeholders is pure text, so a zero section of "nil" in quotes prints nil
    // and no digits.
    if (first < 0)
        return literalText(section);

    // For "$0.000" first is 1 and last is 5, so the body is "0.000" and "$" is the literal text in
    // front.
    const QString body = section.mid(first, last - first + 1);
    int intZeros = 0;
    int decZeros = 0;
    int decHashes = 0;
    bool thousands = false;
    bool point = false;
    for (const QChar c : body) {
        if (c == QLatin1Char('.')) {
            point = true;
        } else if (c == QLatin1Char(',')) {
            if (!point)
                thousands = true;
        } else if (c == QLatin1Char('0')) {
            point ? ++decZeros : ++intZeros;
        } else if (c == QLatin1Char('#')) {
            if (point)
                ++decHashes;
        }
    }

    const int decimals = decZeros + decHashes;
    // Half away from zero, as a farmer rounds.
    const double scale = std::pow(10.0, decimals);
    const double magnitude = std::fabs(value);
    // Works on the magnitude, so 2.5 and -2.5 both round to 3 under "0"; the sign is added at the
    // end. If scaling overflows, the unrounded magnitude is used.
    double rounded = std::round(magnitude * scale) / scale;
    if (!std::isfinite(rounded))
        rounded = magnitude;
    QString digits = QString::number(rounded, 'f', decimals);
    QString intPart = digits;
    QString fracPart;
    const int dot = digits.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        intPart = digits.left(dot);
        fracPart = digits.mid(dot + 1);
    }
    // Digits beyond the required zeros are dropped only while they are 0: 2.5 under "0.0#" is
    // first "2.50", then "2.5". Under "0.##" a 3 loses its whole fraction, and the point with it.
    while (fracPart.size() > decZeros && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    // Without a 0 before the point, a lone zero is not shown: 0.5 under "#.00" gives ".50".
    if (intPart == QLatin1String("0") && intZeros == 0)
        intPart.clear();
    while (intPart.size() < intZeros)
        intPart.prepend(QLatin1Char('0'));
    // Runs after the padding so that padded zeros are grouped too: 12 under "0,000" becomes
    // "0012", then "0,012". Inserting from the right keeps the remaining positions valid.
    if (thousands) {
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, QLatin1Char(','));
    }
    QString number = intPart;
    if (!fracPart.isEmpty())
        number += QLatin1Char('.') + fracPart;
    // Tests the digits as shown, not the value, so -0.001 under "0.00" gives "0.00" without a
    // minus.
    const bool allZero = !std::any_of(number.cbegin(), number.cend(),
                                      [](QChar c) { return c.isDigit() && c != QLatin1Char('0'); });
    const bool negative = showSign && value < 0 && !allZero;
    // The minus goes before the leading text: -5 under "$0.00" is "-$5.00".
    return (negative ? QStringLiteral("-") : QString()) + literalText(section.left(first)) + number
           + literalText(section.mid(last + 1));
}

} // namespace

QString formatFloat(const QString &mask, double value)
{
    if (mask.isEmpty())
        return displayNumber(value);
    const QStringList sections = maskSections(mask);
    // The section is chosen from the value before rounding, so 0.001 does not use the zero
    // section. An empty section falls through to the first one.
    if (value == 0 && sections.size() >= 3 && !sections.at(2).isEmpty())
        return applyNumericSection(sections.at(2), value, false);
    // The negative section writes its own sign, hence showSign is false: -5 under "0.00;(0.00)"
    // gives "(5.00)".
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        return applyNumericSection(sections.at(1), value, false);
    return applyNumericSection(sections.at(0), value, true);
}

QString formatDateTime(const QString &mask, const QDateTime &value)
{
    if (!value.isValid())
        return {};
    if (mask.isEmpty())
        return displayDate(value);
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    // Set by h and cleared by the other date and time letters. Separators, quoted text and am/pm
    // markers leave it alone.
    bool afterHour = false; // an m right after an hour is the minute
    const int n = mask.size();
    // The lowered copy serves only to recognise letters; literal text and the case of the marker
    // are taken from mask.
    const QString lower = mask.toLower();
    for (int i = 0; i < n;) {
        const QChar c = lower.at(i);
        int run = 1;
        while (i + run < n && lower.at(i + run) == c)
            ++run;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = mask.indexOf(mask.at(i), i + 1);
            // A quote that is never closed runs to the end of the mask.
            out += end < 0 ? mask.mid(i + 1) : mask.mid(i + 1, end - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        // The markers are tested before the letter switch, since their m would otherwise be read
        // as a month or minute.
        if (lower.mid(i, 5) == QLatin1String("am/pm")) {
            out += time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            // The case of the marker's first letter decides: "AM/PM" turns the two letters just
            // added into capitals.
            if (mask.at(i).isUpper())
                out = out.left(out.size() - 2) + out.right(2).toUpper();
            i += 5;
            continue;
        }
        if (lower.mid(i, 3) == QLatin1String("a/p")) {
            out += time.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            i += 3;
            continue;
        }
        switch (c.unicode()) {
        case 'd':
            if (run == 1)
                out += QString::number(date.day());
            else if (run == 2)
                out += QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
            else if (run == 3)
                out += QLocale::c().dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                out += QLocale::c().dayName(date.dayOfWeek(), QLocale::LongFormat);
            afterHour = false;
            break;
        case 'm':
            // At 14:05 on 5 March "hh:mm" gives "14:05", while "dd/mm" gives "05/03". Three or
            // more m name the month even after an hour.
            if (afterHour && run <= 2) {
                out += run == 1 ? QString::number(time.minute())
                                : QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'));
            } else if (run == 1) {
                out += QString::number(date.month());
            } else if (run == 2) {
                out += QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
            } else if (run == 3) {
                out += QLocale::c().monthName(date.month(), QLocale::ShortFormat);
            } else {
                out += QLocale::c().monthName(date.month(), QLocale::LongFormat);
            }
            afterHour = false;
            break;
        case 'y':
            out += run <= 2 ? QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'))
                            : QString::number(date.year());
            afterHour = false;
            break;
        case 'h': {
            int hour = time.hour();
            // A marker from here on in the mask switches to the 12-hour clock: hour 0 shows as 12
            // and 13 as 1.
            if (lower.indexOf(QLatin1String("am/pm"), i) >= 0
                || lower.indexOf(QLatin1String("a/p"), i) >= 0) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += run == 1 ? QString::number(hour)
                            : QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
            afterHour = true;
            break;
        }
        case 'n':
            out += run == 1 ? QString::number(time.minute())
                            : QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'));
            afterHour = false;
            break;
        case 's':
            out += run == 1 ? QString::number(time.second())
                            : QStringLiteral("%1").arg(time.second(), 2, 10, QLatin1Char('0'));
            afterHour = false;
            break;
        case 'z':
            out += run < 3 ? QString::number(time.msec())
                           : QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
            afterHour = false;
            break;
        default:
            // Separators and other characters stand as written; a separator keeps the
            // hour-minute link (hh:mm).
            out += mask.mid(i, run);
            break;
        }
        i += run;
    }
    return out;
}

bool isNumericMask(const QString &mask)
{
    // Only the first character counts, so "0.00" and "$0.000" answer false although formatFloat
    // can lay them out.
    return mask.startsWith(QLatin1Char('#'));
}

bool isDateMask(const QString &mask)
{
    return mask.startsWith(QLatin1String("hh"), Qt::CaseInsensitive)
           || mask.startsWith(QLatin1String("dd"), Qt::CaseInsensitive);
}

bool isDayMask(const QString &mask)
{
    // A mask starting with "ddd" is refused here, so that formatColumnDate leaves it to
    // formatDateTime, which writes the weekday name.
    if (!mask.startsWith(QLatin1String("dd"), Qt::CaseInsensitive)
        || mask.startsWith(QLatin1String("ddd"), Qt::CaseInsensitive))
        return false;
    // Hours, minutes, seconds or a morning/afternoon marker make it a time as well.
    for (const QChar c : mask)
        if (QStringLiteral("hnsapz").contains(c.toLower()))
            return false;
    return true;
}

QString formatColumnDate(const QString &mask, const QDateTime &value)
{
    if (!value.isValid())
        return {};
    // A date under a numeric mask has no usable layout, so it is shown as if no mask were given.
    if (mask.isEmpty() || isNumericMask(mask))
        return displayDate(value);
    if (isDayMask(mask))
        return QLocale::c().toString(value.date(), LocalDateFormat);
    return formatDateTime(mask, value);
}

QString displayDate(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    QString text = QLocale::c().toString(value.date(), LocalDateFormat);
    // Midnight stands for no time of day, so a real midnight reading also shows the date alone.
    if (value.time() != QTime(0, 0))
        text += QLatin1Char(' ') + value.time().toString(QStringLiteral("HH:mm:ss"));
    return text;
}

QString displayNumber(double value)
{
    // Below 1e15 a whole double converts to an integer exactly, and -0.0 loses its minus. Other
    // values get 15 digits, which hides binary noise: 0.1 + 0.2 shows as 0.3.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qlonglong>(value));
    return QString::number(value, 'g', 15);
}

} // namespace qw
