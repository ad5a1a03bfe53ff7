/*
 * Turns numbers and date-times into the text that grids and printed lists show, by reading short
 * format masks. Picture masks and the "f" and "n" report formats share one helper that prints an
 * unsigned magnitude; the sign is settled afterwards from the finished digits, so a value that
 * rounds to zero gets no minus. A picture mask is cut into sections, and a section into literal
 * text around one run of placeholders. Date masks are read left to right in a single pass that
 * remembers whether an hour came before.
 */
#include "shell/DisplayFormat.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace qw::display {
namespace {

// Takes bare digits: a sign or a point would be counted as a digit and shift the commas. A comma
// goes in wherever the digits still to come are a multiple of three, so "1234567" gets one with
// six left and one with three left: "1,234,567".
QString groupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.append(QLatin1Char(','));
        out.append(digits[i]);
    }
    return out;
}

// Fixed decimals, the integer part grouped when asked; no sign.
QString fixed(double magnitude, int decimals, bool grouped, int minIntegerDigits)
{
    QString text = QString::number(magnitude, 'f', decimals);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    // The fraction keeps its point, so joining the two parts at the end needs no case for zero
    // decimals.
    const QString fraction = point < 0 ? QString() : text.mid(point);
    // Without a "0" before the point a lone zero is not shown: 0.5 through "#.00" gives ".50".
    if (whole == QLatin1String("0") && minIntegerDigits == 0)
        whole.clear();
    // Padding comes before grouping so that added zeros are grouped too: 12 with four digits
    // becomes "0012", then "0,012".
    while (whole.size() < minIntegerDigits)
        whole.prepend(QLatin1Char('0'));
    if (grouped)
        whole = groupThousands(whole);
    return whole + fraction;
}

// Looks at the rounded text, not the value, since only the text tells whether a minus would stand
// before nothing but zeros. Text with no digits counts as zero.
bool isZeroText(const QString &text)
{
    for (const QChar c : text) {
        if (c.isDigit() && c != QLatin1Char('0'))
            return false;
    }
    return true;
}

// Expects a magnitude of zero or more; callers deal with the sign. With "#,##0.00" and 1234.5 the
// pattern asks for two decimals, at least one integer digit and grouping, which gives "1,234.50".
QString numberSection(const QString &mask, double magnitude)
{
    // Literal text before and after the run of placeholders.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A section without placeholders is plain text and hides the number.
    if (first < 0)
        return mask;
    // A point or separator just before the first placeholder belongs to the pattern.
    while (first > 0 && (mask[first - 1] == QLatin1Char('.') || mask[first - 1] == QLatin1Char(',')))
        --first;
    const QString pattern = mask.mid(first, last - first + 1);
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    const QString fractionPart = point < 0 ? QString() : pattern.mid(point + 1);
    const int maxDecimals = int(fractionPart.count(QLatin1Char('0')) + fractionPart.count(QLatin1Char('#')));
    // Decimals up to the last "0" are compulsory: "0#" gives 1 of 2, and "##" gives 0 because
    // lastIndexOf returns -1.
    const int minDecimals = int(fractionPart.lastIndexOf(QLatin1Char('0')) + 1);
    const int minInteger = int(integerPart.count(QLatin1Char('0')));
    const bool grouped = integerPart.contains(QLatin1Char(','));

    QString text = fixed(magnitude, maxDecimals, grouped, minInteger);
    // Only zeros in optional places are dropped: through "#0.0#", 2.5 goes from "2.50" to "2.5",
    // while 2 stops at "2.0".
    if (maxDecimals > minDecimals) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        qsizetype keep = text.size();
        while (keep > dot + 1 + minDecimals && text[keep - 1] == QLatin1Char('0'))
            --keep;
        text.truncate(keep);
        // With no decimals left the point goes too: "#.##" shows 3 as "3", and 0 as empty text.
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return mask.left(first) + text + mask.mid(last + 1);
}

QString unquote(QString text)
{
    text.remove(QLatin1Char('"'));
    text.remove(QLatin1Char('\''));
    return text;
}

} // namespace

bool isNumberMask(const QString &mask) { return mask.startsWith(QLatin1Char('#')); }

bool isDateMask(const QString &mask)
{
    return mask.startsWith(QLatin1String("hh"), Qt::CaseInsensitive)
        || mask.startsWith(QLatin1String("dd"), Qt::CaseInsensitive);
}

QString formatNumber(const QString &mask, double value)
{
    const QStringList sections = mask.split(QLatin1Char(';'));
    // A negative section gets the magnitude and no added minus, so it must carry its own mark: -5
    // through "#0.00;(#0.00)" gives "(5.00)".
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty())
        return unquote(numberSection(sections[1], -value));
    // The third section serves exact zero; a small value that merely rounds to zero uses the
    // first.
    if (value == 0 && sections.size() > 2 && !sections[2].isEmpty())
        return unquote(numberSection(sections[2], 0));
    const QString text = numberSection(sections[0], std::fabs(value));
    // Through "#0.00", -0.004 becomes "0.00" and stays unsigned.
    const bool negative = value < 0 && !isZeroText(text);
    return unquote((negative ? QStringLiteral("-") : QString()) + text);
}

QString formatDateTime(const QString &mask, const QDateTime &when)
{
    // Day and month names stay English whatever the user's locale.
    static const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    const QDate date = when.date();
    const QTime time = when.time();
    // Searched for in advance, because the marker usually follows the hour it changes: 15:05
    // through "hh:nn am/pm" must already write "03".
    const bool twelveHour = mask.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
        || mask.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    QString out;
    // Decides whether "m" means minutes. Literal and quoted text leave it set, so the colon in
    // "hh:mm" does not turn minutes into a month.
    bool afterHour = false;
    const qsizetype n = mask.size();
    qsizetype i = 0;
    // Counts the same letter from i on, in either case. It is called with the letter at i, so the
    // result is at least 1 and the main loop moves on.
    const auto run = [&](QChar c) {
        qsizetype j = i;
        while (j < n && mask[j].toLower() == c)
            ++j;
        return int(j - i);
    };
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    while (i < n) {
        const QChar c = mask[i];
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Only the same kind of quote closes the text, so the other kind may stand inside. An
            // unclosed quote takes the rest of the mask.
            const qsizetype close = mask.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? n : close;
            out += mask.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // Must be tested before the letter runs, or its "m" would be read as a month or minutes.
        if (mask.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        if (mask.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            i += 3;
            continue;
        }
        const int len = run(lower);
        if (lower == QLatin1Char('d')) {
            if (len == 1) out += QString::number(date.day());
            else if (len == 2) out += two(date.day());
            else if (len == 3) out += english.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else out += english.dayName(date.dayOfWeek(), QLocale::LongFormat);
            afterHour = false;
        } else if (lower == QLatin1Char('m')) {
            // Three or more letters name the month even after an hour.
            if (afterHour && len <= 2) {
                out += len == 1 ? QString::number(time.minute()) : two(time.minute());
            } else if (len == 1) out += QString::number(date.month());
            else if (len == 2) out += two(date.month());
            else if (len == 3) out += english.monthName(date.month(), QLocale::ShortFormat);
            else out += english.monthName(date.month(), QLocale::LongFormat);
            afterHour = false;
        } else if (lower == QLatin1Char('y')) {
            out += len <= 2 ? two(date.year() % 100) : QString::number(date.year());
            afterHour = false;
        } else if (lower == QLatin1Char('h')) {
            int hour = time.hour();
            // Midnight and noon both show 12; 15 shows 3.
            if (twelveHour)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            out += len == 1 ? QString::number(hour) : two(hour);
            afterHour = true;
        } else if (lower == QLatin1Char('n')) {
            out += len == 1 ? QString::number(time.minute()) : two(time.minute());
            afterHour = false;
        } else if (lower == QLatin1Char('s')) {
            out += len == 1 ? QString::number(time.second()) : two(time.second());
            afterHour = false;
        } else if (lower == QLatin1Char('z')) {
            out += len >= 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'))
                            : QString::number(time.msec());
        } else {
            out += QString(len, c);
        }
        i += len;
    }
    return out;
}

QString formatReportNumber(const QString &format, double value)
{
    static const QRegularExpression pattern(
        QStringLiteral("^%(-?\\d*)(?:\\.(\\d+))?([fndeg])$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(format);
    if (!m.hasMatch())
        return QString::number(value, 'g', 15);
    const QChar kind = m.captured(3).at(0).toLower();
    // -1 marks a missing precision, so that each kind can apply its own default: 2 decimals for
    // "f" and "n", 15 digits for "e" and "g".
    const int precision = m.captured(2).isEmpty() ? -1 : m.captured(2).toInt();
    QString text;
    switch (kind.unicode()) {
    case 'd':
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. A precision has no effect
        // here.
        text = QString::number(static_cast<qlonglong>(std::llround(value)));
        break;
    case 'e':
        text = QString::number(value, 'e', precision < 0 ? 15 : precision);
        break;
    case 'g':
        text = QString::number(value, 'g', precision < 0 ? 15 : precision);
        break;
    // The pattern admits no other letters, so this is "f" or "n".
    default: {
        const int decimals = precision < 0 ? 2 : precision;
        text = fixed(std::fabs(value), decimals, kind == QLatin1Char('n'), 1);
        if (value < 0 && !isZeroText(text))
            text.prepend(QLatin1Char('-'));
    }
    }
    return text;
}

} // namespace qw::display
