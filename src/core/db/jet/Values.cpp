/*
 * Converts text to dates and numbers, and numbers to text, by fixed rules that do not depend on
 * the computer's regional settings. parseDateText tries the whole text as a time, then as a date,
 * then as a date and a time split at a blank or a T; parseTime and parseDatePart read the pieces
 * and serialOf joins them into one number. The parsing functions that return bool write their
 * result only on success, so one reading can be tried after another with the same variable. No
 * state is kept between calls.
 */
#include "core/db/jet/Values.h"

#include "core/DateSerial.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace qw::db::jet {
namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// A beginning of three letters or more will do, as no two months share their first three: "mar"
// gives 3 and "sept" gives 9, while "ma" and "marches" give 0.
int monthFromName(QStringView word)
{
    static const char *const names[] = {"january",   "february", "march",    "april",
                                        "may",       "june",     "july",     "august",
                                        "september", "october",  "november", "december"};
    if (word.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        const QLatin1StringView name(names[m]);
        if (word.size() <= name.size()
            && name.left(word.size()).compare(word, Qt::CaseInsensitive) == 0)
            return m + 1;
    }
    return 0;
}

int fullYear(int year, int digits)
{
    // Windows' two-digit year window: 00-29 are this century, 30-99 the last.
    if (digits <= 2)
        return year < 30 ? 2000 + year : 1900 + year;
    return year;
}

struct Part {
    enum Kind { Number, Word } kind;
    int value = 0;
    int digits = 0;
};

// The time part: "14:05", "14:05:09", "2:05 pm", "14.05.09" (dots only when allowDots).
bool parseTime(QStringView text, bool allowDots, double *fraction)
{
    int i = 0;
    const int n = int(text.size());
    int fields[3] = {0, 0, 0};
    int count = 0;
    QChar separator;
    while (i < n && count < 3) {
        int digits = 0;
        int v = 0;
        while (i < n && text[i].isDigit() && digits < 4) {
            v = v * 10 + text[i].digitValue();
            ++i;
            ++digits;
        }
        if (digits == 0)
            return false;
        fields[count++] = v;
        if (i < n && (text[i] == u':' || (allowDots && text[i] == u'.'))) {
            if (!separator.isNull() && text[i] != separator)
                return false;
            separator = text[i];
            ++i;
            continue;
        }
        break;
    }
    // A lone number counts as a time only when something follows it, which must then prove to be
    // an AM or PM marker: "2 pm" passes, "14" does not.
    if (count < 2 && !(count == 1 && i < n))
        return false;
    while (i < n && isBlank(text[i]))
        ++i;
    int hour = fields[0];
    if (i < n) {
        const QStringView rest = text.mid(i).trimmed();
        const bool am = rest.compare(u"am", Qt::CaseInsensitive) == 0
                        || rest.compare(u"a", Qt::CaseInsensitive) == 0;
        const bool pm = rest.compare(u"pm", Qt::CaseInsensitive) == 0
                        || rest.compare(u"p", Qt::CaseInsensitive) == 0;
        if (!am && !pm)
            return false;
        // With a marker the hour must be 1 to 12. Below, 12 am becomes 0, 12 pm stays 12 and 2 pm
        // becomes 14.
        if (hour < 1 || hour > 12)
            return false;
        if (am && hour == 12)
            hour = 0;
        if (pm && hour != 12)
            hour += 12;
    } else if (count < 2) {
        return false;
    }
    // Upper bounds are enough, since a sign is not a digit and no field can be negative. 14:05
    // gives 50700 of 86400 seconds, about 0.5868 of a day.
    if (hour > 23 || fields[1] > 59 || fields[2] > 59)
        return false;
    *fraction = (hour * 3600 + fields[1] * 60 + fields[2]) / 86400.0;
    return true;
}

// QDate refuses days such as 31 April. *date is then left alone, which lets parseDatePart try two
// orders joined by ||.
bool makeDate(int year, int month, int day, QDate *date)
{
    const QDate d(year, month, day);
    if (!d.isValid())
        return false;
    *date = d;
    return true;
}

// The date part: three numbers, or two numbers and a month name, in any of Jet's orders.
bool parseDatePart(QStringView text, DayOrder order, QDate *date)
{
    Part parts[3];
    int count = 0;
    int i = 0;
    const int n = int(text.size());
    bool iso = false;
    while (i < n) {
        if (count == 3)
            return false;
        if (text[i].isDigit()) {
            int v = 0;
            int digits = 0;
            while (i < n && text[i].isDigit()) {
                // Digits after the fifth no longer add to the value, so a long run cannot overflow
                // it; they still count in digits.
                if (digits < 5)
                    v = v * 10 + text[i].digitValue();
                ++i;
                ++digits;
            }
            if (count == 0 && digits == 4)
                iso = true;
            parts[count++] = {Part::Number, v, digits};
        } else if (text[i].isLetter()) {
            const int start = i;
            while (i < n && text[i].isLetter())
                ++i;
            const int month = monthFromName(text.mid(start, i - start));
            if (month == 0)
                return false;
            parts[count++] = {Part::Word, month, 0};
        } else {
            return false;
        }
        // separators: / - . blank and the comma of "March 5, 2024"
        int separators = 0;
        while (i < n
               && (text[i] == u'/' || text[i] == u'-' || text[i] == u'.' || text[i] == u','
                   || isBlank(text[i]))) {
            ++i;
            ++separators;
        }
        // Parts have to be separated, so "5Mar2024" is refused. A run of separators counts as one,
        // and trailing ones are ignored.
        if (i < n && separators == 0)
            return false;
    }
    if (count != 3)
        return false;
    int words = 0;
    for (const Part &p : parts)
        words += p.kind == Part::Word;
    if (words > 1)
        return false;
    if (words == 1) {
        // "5 Mar 2024", "Mar 5 2024", "2024 Mar 5"
        int month = 0;
        int numbers[2];
        int digits[2];
        int k = 0;
        int wordAt = 0;
        for (int p = 0; p < 3; ++p) {
            if (parts[p].kind == Part::Word) {
                month = parts[p].value;
                wordAt = p;
            } else {
                digits[k] = parts[p].digits;
                numbers[k++] = parts[p].value;
            }
        }
        // The year is the first number when the month name comes last or that number has four
        // digits, as in "24 5 Mar" and "2024 Mar 5". Otherwise it is the second, as in "5 Mar 24".
        if (wordAt == 2 || digits[0] == 4)
            return makeDate(fullYear(numbers[0], digits[0]), month, numbers[1], date);
        return makeDate(fullYear(numbers[1], digits[1]), month, numbers[0], date);
    }
    if (iso)
        return makeDate(parts[0].value, parts[1].value, parts[2].value, date);
    const int year = fullYear(parts[2].value, parts[2].digits);
    const int first = parts[0].value;
    const int second = parts[1].value;
    // The other order is tried only when the preferred one is no real date. DayFirst reads
    // 3/5/2024 as 3 May, but 5/13/2024 as 13 May because there is no month 13.
    if (order == DayOrder::DayFirst)
        return makeDate(year, second, first, date) || makeDate(year, first, second, date);
    return makeDate(year, first, second, date) || makeDate(year, second, first, date);
}

// Before day zero the time is subtracted: day -2 at 18:00 is -2.75, so the whole part still names
// the day and the rest the time.
double serialOf(const QDate &date, double fraction)
{
    const double day = qw::toSerial(date);
    return day >= 0 ? day + fraction : day - fraction;
}

} // namespace

bool parseDateText(QStringView text, DayOrder order, double *serial)
{
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    // Dots are not allowed in a time standing alone, so "5.3.24" goes on to be read as a date.
    double fraction = 0;
    // A time alone.
    if (parseTime(text, false, &fraction)) {
        *serial = fraction;
        return true;
    }
    // Date, or date and time: the time starts after the last blank that precedes a digit group
    // containing ':' or '.', or an AM/PM word.
    QDate date;
    if (parseDatePart(text, order, &date)) {
        *serial = serialOf(date, 0);
        return true;
    }
    // Cuts are tried from the right until both sides can be read. In "5/3/2024 2:05 pm" the cut
    // before pm is passed over because that piece does not begin with a digit; the next cut splits
    // date from time. The T serves "2024-03-05T14:05".
    for (qsizetype cut = text.size() - 1; cut > 0; --cut) {
        if (!isBlank(text[cut]) && text[cut] != u'T')
            continue;
        const QStringView datePart = text.left(cut).trimmed();
        const QStringView timePart = text.mid(cut + 1).trimmed();
        if (timePart.isEmpty() || !timePart[0].isDigit())
            continue;
        if (parseTime(timePart, true, &fraction) && parseDatePart(datePart, order, &date)) {
            *serial = serialOf(date, fraction);
            return true;
        }
    }
    return false;
}

QString numberText(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    // Going through an integer keeps whole numbers free of an exponent and turns negative zero
    // into "0". From 1e15 on, whole numbers take the exponent form below.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(u'e');
    if (e >= 0) {
        text[e] = u'E';
        // "1E+05" is written "1E+5" by Jet
        qsizetype digit = e + 2;
        while (digit < text.size() - 1 && text[digit] == u'0')
            text.remove(digit, 1);
    }
    return text;
}

bool parseNumberText(QStringView text, double *value)
{
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    QString clean;
    clean.reserve(text.size());
    qsizetype i = 0;
    if (text[0] == u'+' || text[0] == u'-') {
        clean += text[0];
        ++i;
    }
    // The sign comes before the $: "-$5" is read, "$-5" is refused.
    if (i < text.size() && text[i] == u'$')
        ++i;
    bool digits = false;
    bool point = false;
    bool exponent = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit()) {
            digits = true;
            clean += c;
        } else if (c == u',' && !point && !exponent && digits) {
            // Commas are dropped after a digit and before any point or exponent. Their spacing is
            // not checked, so "12,34" reads as 1234.
            continue;
        } else if (c == u'.' && !point && !exponent) {
            point = true;
            clean += c;
        } else if ((c == u'e' || c == u'E') && digits && !exponent) {
            exponent = true;
            clean += u'e';
            if (i + 1 < text.size() && (text[i + 1] == u'+' || text[i + 1] == u'-'))
                clean += text[++i];
            if (i + 1 >= text.size() || !text[i + 1].isDigit())
                return false;
        } else {
            return false;
        }
    }
    if (!digits)
        return false;
    bool ok = false;
    const double v = clean.toDouble(&ok);
    // A number too large for a double, such as 1e999, is refused here.
    if (!ok)
        return false;
    *value = v;
    return true;
}

double leadingNumber(QStringView text)
{
    QString clean;
    clean.reserve(text.size());
    bool digits = false;
    bool point = false;
    bool exponent = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isBlank(c))
            continue;
        if (c.isDigit()) {
            digits = true;
            clean += c;
        } else if ((c == u'+' || c == u'-') && clean.isEmpty()) {
            clean += c;
        } else if (c == u'.' && !point && !exponent) {
            point = true;
            clean += c;
        } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && digits && !exponent) {
            // only an exponent when digits follow
            qsizetype j = i + 1;
            while (j < text.size() && isBlank(text[j]))
                ++j;
            if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
                ++j;
            while (j < text.size() && isBlank(text[j]))
                ++j;
            // The letter ends the number when no digit follows: "3 days" gives 3, while "5d2"
            // gives 500.
            if (j >= text.size() || !text[j].isDigit())
                break;
            exponent = true;
            clean += u'e';
        } else if ((c == u'+' || c == u'-') && clean.endsWith(u'e')) {
            clean += c;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    return clean.toDouble();
}

double roundHalfEven(double value, int digits)
{
    if (std::isnan(value) || std::isinf(value))
        return value;
    digits = std::clamp(digits, 0, 15);
    const double scale = std::pow(10.0, digits);
    const double x = value * scale;
    // floor goes down for negative values too, so one test for an even floor serves both sides of
    // zero: -2.5 has the floor -3, which is odd, and becomes -2.
    const double floor = std::floor(x);
    const double fraction = x - floor;
    double rounded;
    // A fraction within rounding noise of one half is the half of the decimal value written.
    if (std::fabs(fraction - 0.5) <= 1e-9 * std::max(1.0, std::fabs(x)))
        rounded = std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
    else
        rounded = std::round(x);
    return digits == 0 ? rounded : rounded / scale;
}

} // namespace qw::db::jet
