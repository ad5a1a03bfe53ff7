/*
 * Lays out a number, a text or a date serial as text under a mask. formatValue settles Null and
 * passes the rest to formatAny, which tries the named formats first, then date masks, text masks
 * and number masks, in that order. A date mask is walked by formatDate one run of equal letters at
 * a time. A number mask is cut into sections by sign, and formatSection reads the chosen section
 * twice: once to count its places, once to write. Text that cannot be read as the mask needs comes
 * back unchanged. Nothing is kept between calls.
 */
#include "core/db/jet/Format.h"

#include "core/db/jet/FunctionSupport.h"
#include "core/db/jet/Values.h"

#include <QStringList>
#include <cmath>

namespace qw::db::jet {
namespace {

// Indexed by month - 1, while dayNames is indexed by dayOfWeek() % 7, so Sunday has to stay first
// there. The three-letter forms are cut from these names.
const char *const monthNames[] = {"January",   "February", "March",    "April",
                                  "May",       "June",     "July",     "August",
                                  "September", "October",  "November", "December"};
const char *const dayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                "Thursday", "Friday", "Saturday"};

// The program's own date forms (its default locale is day-month-year).
const QString shortDateMask = QStringLiteral("d/mm/yyyy");
const QString longDateMask = QStringLiteral("dddd, d mmmm yyyy");
const QString mediumDateMask = QStringLiteral("d-mmm-yy");
// Minutes are written nn, which means minutes wherever it stands; m does so only after an hour.
const QString longTimeMask = QStringLiteral("h:nn:ss AM/PM");

// Place of the day in a week that starts on firstDay (1 = Sunday, 7 = Saturday), from 1 to 7. With
// Monday first (2), a Wednesday gives (3 - 1 + 7) % 7 + 1 = 3. The + 7 keeps the dividend from
// going negative: a Sunday gives (0 - 1 + 7) % 7 + 1 = 7.
int weekdayOf(const QDate &d, int firstDay)
{
    const int sundayBased = d.dayOfWeek() % 7; // 0 = Sunday
    return (sundayBased - (firstDay - 1) + 7) % 7 + 1;
}

QString pad2(int v)
{
    return v < 10 ? u'0' + QString::number(v) : QString::number(v);
}

// Declared here because generalDate and formatDate call each other. The recursion ends because the
// masks generalDate passes hold no c.
QString formatDate(double serial, const QString &mask, int firstDay);

QString generalDate(double serial)
{
    const fn::DateParts p = fn::split(serial);
    const bool hasDate = std::trunc(serial) != 0;
    QString out;
    if (hasDate)
        out = formatDate(serial, shortDateMask, 1);
    // Midnight is left out after a date, but day 0 has no date to show, so its time is written
    // even when it is 0: serial 0 gives "12:00:00 AM".
    if (p.seconds != 0 || !hasDate) {
        if (!out.isEmpty())
            out += u' ';
        out += formatDate(serial, longTimeMask, 1);
    }
    return out;
}

QString formatDate(double serial, const QString &mask, int firstDay)
{
    const fn::DateParts p = fn::split(serial);
    const QDate &d = p.date;
    const int hour = p.seconds / 3600;
    const int minute = p.seconds / 60 % 60;
    const int second = p.seconds % 60;
    // Looked up in the whole mask before the walk, since the hour normally comes before the marker
    // that changes how it is shown.
    const bool twelveHour = mask.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive)
                            || mask.contains(QLatin1String("A/P"), Qt::CaseInsensitive)
                            || mask.contains(QLatin1String("AMPM"), Qt::CaseInsensitive);
    // On the twelve-hour clock 0 and 12 both show as 12, and 15 shows as 3.
    const int shownHour = twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
    QString out;
    // Makes a following m or mm mean minutes. Literals such as the colon leave it set, so "h:mm"
    // works; the next date or time token clears it.
    bool afterHour = false;
    const qsizetype n = mask.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = mask[i];
        if (c == u'"') {
            const qsizetype close = mask.indexOf(u'"', i + 1);
            // A quote that is never closed takes in the rest of the mask.
            const qsizetype end = close < 0 ? n : close;
            out += QStringView(mask).mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // A backslash at the very end has nothing to escape and is written as a literal further
        // down.
        if (c == u'\\' && i + 1 < n) {
            out += mask[i + 1];
            i += 2;
            continue;
        }
        const QChar lower = c.toLower();
        // The length of the run selects the form, and letter case does not matter: "Dd" counts as
        // two.
        qsizetype run = 1;
        while (i + run < n && mask[i + run].toLower() == lower)
            ++run;
        bool token = true;
        switch (lower.unicode()) {
        // Five letters stand for the whole short date and six or more for the long one. The serial
        // is cut to its day, as these forms carry no time.
        case 'd':
            if (run == 1)
                out += QString::number(d.day());
            else if (run == 2)
                out += pad2(d.day());
            else if (run == 3)
                out += QLatin1StringView(dayNames[d.dayOfWeek() % 7]).left(3);
            else if (run == 4)
                out += QLatin1StringView(dayNames[d.dayOfWeek() % 7]);
            else if (run == 5)
                out += formatDate(std::trunc(serial), shortDateMask, firstDay);
            else
                out += formatDate(std::trunc(serial), longDateMask, firstDay);
            break;
        case 'm':
            // Three or more letters are a month name even straight after an hour.
            if (afterHour && run <= 2) {
                out += run == 1 ? QString::number(minute) : pad2(minute);
            } else if (run == 1) {
                out += QString::number(d.month());
            } else if (run == 2) {
                out += pad2(d.month());
            } else if (run == 3) {
                out += QLatin1StringView(monthNames[d.month() - 1]).left(3);
            } else {
                out += QLatin1StringView(monthNames[d.month() - 1]);
            }
            break;
        case 'y':
            // A single y is the day of the year, not a short year; three letters give the full
            // year just as four do.
            if (run == 1)
                out += QString::number(d.dayOfYear());
            else if (run == 2)
                out += pad2(d.year() % 100);
            else
                out += QString::number(d.year());
            break;
        case 'h':
            out += run == 1 ? QString::number(shownHour) : pad2(shownHour);
            afterHour = true;
            // Advances by itself and skips the end of the loop, where afterHour would be cleared
            // again.
            i += run;
            continue;
        case 'n': out += run == 1 ? QString::number(minute) : pad2(minute); break;
        case 's': out += run == 1 ? QString::number(second) : pad2(second); break;
        case 'w':
            if (run == 1) {
                out += QString::number(weekdayOf(d, firstDay));
            } else {
                // Week 1 is the week holding 1 January, however short. If that is a Wednesday and
                // weeks start on Sunday, offset is 3: Saturday the 4th gives (3 + 3) / 7 + 1 = 1
                // and Sunday the 5th gives (4 + 3) / 7 + 1 = 2.
                const QDate jan1(d.year(), 1, 1);
                const int offset = weekdayOf(jan1, firstDay) - 1;
                out += QString::number((d.dayOfYear() - 1 + offset) / 7 + 1);
            }
            break;
        // Integer division groups the months by three: March gives 2 / 3 + 1 = 1, April 3 / 3 + 1
        // = 2.
        case 'q': out += QString::number((d.month() - 1) / 3 + 1); break;
        case 'c': out += generalDate(serial); break;
        case 't':
            // Fewer than five letters are no token and are copied as they stand.
            if (run >= 5)
                out += formatDate(serial, longTimeMask, firstDay);
            else
                token = false;
            break;
        case 'a': {
            // The marker is matched on the text from here, not on the run, because its letters
            // differ. AM/PM and A/P take the letter case of their first character in the mask;
            // AMPM is written in capitals. Any other a is a literal.
            const QStringView rest = QStringView(mask).mid(i);
            const bool pm = hour >= 12;
            if (rest.startsWith(u"AM/PM", Qt::CaseInsensitive)) {
                const QString word = pm ? QStringLiteral("PM") : QStringLiteral("AM");
                out += rest[0].isUpper() ? word : word.toLower();
                i += 5;
                continue;
            }
            if (rest.startsWith(u"A/P", Qt::CaseInsensitive)) {
                const QChar letter = pm ? u'P' : u'A';
                out += rest[0].isUpper() ? letter : letter.toLower();
                i += 3;
                continue;
            }
            if (rest.startsWith(u"AMPM", Qt::CaseInsensitive)) {
                out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
                i += 4;
                continue;
            }
            token = false;
            break;
        }
        default: token = false;
        }
        // A literal moves on by one character even when its run is longer, so "--" is copied in
        // two turns.
        if (token) {
            afterHour = false;
            i += run;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Calls visit(i) for each character of the mask outside "quoted text" and \-escapes; visit
// returns how many further characters it took, or -1 to stop.
template <typename Visit>
void scanMask(const QString &mask, Visit visit)
{
    // A quote left open hides everything after it from visit.
    bool quoted = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\\') {
            // Steps onto the escaped character; the loop's own increment then passes it.
            ++i;
        } else {
            const qsizetype taken = visit(i);
            if (taken < 0)
                return;
            i += taken;
        }
    }
}

// The first telling character decides: a digit placeholder makes it a number mask, a date letter a
// date mask. So "dd 0" is a date and "0 d" a number. Other characters are passed over, and a mask
// with neither is not a date.
bool hasDateTokens(const QString &mask)
{
    bool date = false;
    scanMask(mask, [&](qsizetype i) -> qsizetype {
        const QChar c = mask[i];
        if (c == u'0' || c == u'#')
            return -1;
        switch (c.toLower().unicode()) {
        case 'd':
        case 'm':
        case 'y':
        case 'h':
        case 'n':
        case 's':
        case 'w':
        case 'q':
        case 'c': date = true; return -1;
        default: return 0;
        }
    });
    return date;
}

// Cuts the mask at semicolons that are neither quoted nor escaped. Quotes and backslashes stay in
// the pieces, because formatSection interprets them itself. The list has at least one entry, even
// for an empty mask, so taking the first is valid; "0;;0" gives an empty middle one.
QStringList sections(const QString &mask)
{
    QStringList out;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'"')
            quoted = !quoted;
        if (c == u'\\' && i + 1 < mask.size()) {
            current += c;
            current += mask[++i];
            continue;
        }
        if (c == u';' && !quoted) {
            out << current;
            current.clear();
            continue;
        }
        current += c;
    }
    out << current;
    return out;
}

// Rounds half away from zero at the given decimals, as Format does, on the decimal value.
double roundHalfUp(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double x = value * scale;
    // Adding 1 to the floor moves away from zero only for values that are not negative, so callers
    // pass magnitudes.
    const double floor = std::floor(x);
    const double fraction = x - floor;
    // The margin catches halves that binary storage puts just below .5, and it grows with x as the
    // spacing of doubles does. 1.005 at two decimals becomes about 100.49999999999999, which
    // passes the test and gives 1.01.
    if (fraction >= 0.5 - 1e-9 * std::max(1.0, std::fabs(x)))
        return (floor + 1) / scale;
    return floor / scale;
}

// Returns the digits before the point and puts those after it in fraction: 12.5 at two decimals
// gives "12" and "50". The caller rounds first, so this step only lays out digits.
QString digitsOf(double value, int decimals, QString *fraction)
{
    const QString all = QString::number(value, 'f', decimals);
    const qsizetype point = all.indexOf(u'.');
    if (point < 0) {
        fraction->clear();
        return all;
    }
    *fraction = all.mid(point + 1);
    return all.left(point);
}

// A comma goes before a digit when the digits left, itself included, are a multiple of three:
// "1234567" gets them at indexes 1 and 4. Testing i keeps one from leading "123".
QString group(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

// One section of a number mask applied to a value that is not negative (the sign is the
// caller's).
QString formatSection(double value, const QString &section)
{
    // First pass: the counts must be known before anything is written, since the first placeholder
    // already prints all the integer digits. "#,##0.00" gives intPlaces 4, intZeros 1, fracPlaces
    // 2, fracZeros 2 and grouping.
    int intZeros = 0, intPlaces = 0, fracZeros = 0, fracPlaces = 0, percents = 0, expDigits = 0;
    bool point = false, grouping = false, exponent = false, expPlus = false;
    scanMask(section, [&](qsizetype i) -> qsizetype {
        const QChar c = section[i];
        // Once E+ or E- is passed, placeholders count towards the width of the exponent and no
        // longer towards the number.
        if (exponent) {
            if (c == u'0' || c == u'#')
                ++expDigits;
            return 0;
        }
        if (c == u'0' || c == u'#') {
            if (point) {
                ++fracPlaces;
                fracZeros += c == u'0' ? 1 : 0;
            } else {
                ++intPlaces;
                intZeros += c == u'0' ? 1 : 0;
            }
        } else if (c == u'.') {
            point = true;
        } else if (c == u',' && !point && intPlaces > 0) {
            // A comma asks for grouping only between an integer placeholder and the point.
            grouping = true;
        } else if (c == u'%') {
            ++percents;
        } else if ((c == u'E' || c == u'e') && i + 1 < section.size()
                   && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            exponent = true;
            expPlus = section[i + 1] == u'+';
            return 1;
        }
        return 0;
    });
    // Scaled before rounding, so the decimals of the mask apply to the percentage.
    for (int k = 0; k < percents; ++k)
        value *= 100;
    int exp = 0;
    // Zero has no logarithm, so it keeps exponent 0.
    if (exponent && value != 0) {
        // Leaves as many digits before the point as the mask has integer places, at least one.
        // 12345 under "0.00E+00" gives exponent 4 and value 1.2345, written "1.23E+04".
        exp = int(std::floor(std::log10(value))) - (std::max(intPlaces, 1) - 1);
        value /= std::pow(10.0, exp);
        // Rounding can add a digit: 99999 becomes 9.9999, which would round to 10.00. Dividing
        // once more and raising the exponent gives "1.00E+05".
        if (roundHalfUp(value, fracPlaces) >= std::pow(10.0, std::max(intPlaces, 1))) {
            value /= 10;
            ++exp;
        }
    }
    // Rounded before the digits are split, so a carry reaches the integer part: 9.996 at two
    // decimals becomes 10.00.
    value = roundHalfUp(value, fracPlaces);
    QString fraction;
    QString integer = digitsOf(value, fracPlaces, &fraction);
    // Without a 0 before the point a lone zero is not shown: 0.5 under "#.##" gives ".5".
    if (integer == QLatin1String("0") && intZeros == 0)
        integer.clear();
    // Padding comes before grouping so that the added zeros get commas too: 12 under "0,000" gives
    // "0,012".
    while (integer.size() < intZeros)
        integer.prepend(u'0');
    if (grouping)
        integer = group(integer);
    // Places marked # drop trailing zeros, down to the number of 0 places: 1.5 under "0.0##" stays
    // "1.5".
    while (fraction.size() > fracZeros && fraction.endsWith(u'0'))
        fraction.chop(1);

    // Second pass: the mask is copied with its literals, and the prepared digits go in at the
    // first placeholder on each side of the point. Later placeholders write nothing.
    QString out;
    bool intDone = false, fracDone = false, inExponent = false;
    bool quoted = false;
    point = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted) {
            out += c;
            continue;
        }
        if (c == u'\\' && i + 1 < section.size()) {
            out += section[++i];
            continue;
        }
        if (inExponent) {
            // The exponent digits were all written at the E.
            if (c == u'0' || c == u'#')
                continue;
            out += c;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (!point && !intDone) {
                out += integer;
                intDone = true;
            } else if (point && !fracDone) {
                out += fraction;
                fracDone = true;
            }
        } else if (c == u'.') {
            // A mask such as ".00" has no integer placeholder, yet the integer digits must not be
            // lost: 1.5 gives "1.50".
            if (!intDone) {
                out += integer;
                intDone = true;
            }
            point = true;
            // The point is written even when no decimals follow: 2 under "0.##" gives "2."
            out += u'.';
        } else if (c == u',' && !point) {
            // The commas are already in the grouped digits.
            continue;
        } else if ((c == u'E' || c == u'e') && i + 1 < section.size()
                   && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            out += c;
            // A negative exponent shows its sign under both E+ and E-, a positive one only under
            // E+.
            if (exp < 0)
                out += u'-';
            else if (expPlus)
                out += u'+';
            QString e = QString::number(std::abs(exp));
            while (e.size() < expDigits)
                e.prepend(u'0');
            out += e;
            ++i;
            inExponent = true;
        } else {
            out += c;
        }
    }
    return out;
}

QString formatNumber(double value, const QString &mask)
{
    if (!std::isfinite(value)) // no digits to lay out (a sum past the largest number)
        return numberText(value);
    const QStringList parts = sections(mask);
    const auto decimalsOf = [](const QString &section) {
        const qsizetype point = section.indexOf(u'.');
        int places = 0;
        if (point >= 0)
            for (qsizetype i = point + 1; i < section.size(); ++i)
                places += section[i] == u'0' || section[i] == u'#';
        return places;
    };
    // The magnitude as the first section would show it; each percent sign counts for two more
    // decimals, so "0.00%" rounds at four. The choice of the zero section and the minus sign below
    // go by this, not by the raw value.
    const double shown =
        roundHalfUp(std::fabs(value), decimalsOf(parts[0]) + 2 * int(parts[0].count(u'%')));
    if (shown == 0 && parts.size() > 2 && !parts[2].isEmpty())
        return formatSection(0, parts[2]);
    // The negative section gets the magnitude and brings its own sign: -5 under "0;(0)" gives
    // "(5)". When it is empty the first section serves, with a minus in front.
    if (value < 0 && parts.size() > 1 && !parts[1].isEmpty())
        return formatSection(-value, parts[1]);
    const QString out = formatSection(std::fabs(value), parts[0]);
    // No minus before a result that rounds to zero: -0.004 under "0.00" gives "0.00".
    if (value < 0 && shown != 0)
        return u'-' + out;
    return out;
}

QString formatText(const QString &text, const QString &mask)
{
    QString value = text;
    int placeholders = 0;
    // The case marks act on the whole text wherever they stand in the mask; if both occur, the
    // last one wins.
    for (QChar c : mask) {
        if (c == u'>')
            value = value.toUpper();
        else if (c == u'<')
            value = value.toLower();
        else if (c == u'@' || c == u'&')
            ++placeholders;
    }
    if (placeholders == 0)
        return value;
    // placeholders fill from the right; @ shows a blank where there is no character
    QString out;
    // Both walks go backwards. "ab" under "@@@@" gives two blanks and "ab", under "&&&&" just
    // "ab".
    qsizetype next = value.size() - 1;
    for (qsizetype i = mask.size() - 1; i >= 0; --i) {
        const QChar c = mask[i];
        if (c == u'@' || c == u'&') {
            if (next >= 0)
                out.prepend(value[next--]);
            else if (c == u'@')
                out.prepend(u' ');
        } else if (c != u'<' && c != u'>' && c != u'!') {
            out.prepend(c);
        }
    }
    // Text longer than its placeholders is kept in front: "abcde" under "@@-@@" gives "abc-de".
    if (next >= 0)
        out.prepend(value.left(next + 1));
    return out;
}

bool isTextMask(const QString &mask)
{
    for (QChar c : mask)
        if (c == u'@' || c == u'&' || c == u'<' || c == u'>')
            return true;
    return false;
}

QString formatAny(const FormatValue &value, const QString &mask, int firstDayOfWeek);

} // namespace

QString dateText(double serial)
{
    return generalDate(serial);
}

QString formatValue(const FormatValue &value, const QString &mask, int firstDayOfWeek)
{
    // Null only for Null without a Null section; an empty result is an empty text.
    if (value.kind == FormatValue::Null && sections(mask).size() <= 3)
        return QString();
    const QString result = formatAny(value, mask, firstDayOfWeek);
    // A QString to which nothing was added can be null, and callers read null as the Null value.
    return result.isNull() ? QStringLiteral("") : result;
}

namespace {
QString formatAny(const FormatValue &value, const QString &mask, int firstDayOfWeek)
{
    // Trimmed for comparing names only; custom masks are used with their blanks.
    const QString m = mask.trimmed();
    const auto named = [&](const char *name) {
        return m.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
    };

    // The fourth section exists here because formatValue has already returned for masks with
    // fewer. A digit placeholder in it would print a zero.
    if (value.kind == FormatValue::Null)
        return formatSection(0, sections(mask)[3]);
    double number = value.number;
    bool isNumber = value.kind == FormatValue::Number;
    // Text that reads as a number is treated as one, except under a text mask, which works on its
    // characters, or an empty mask, which returns it as it is.
    if (!isNumber && !isTextMask(mask) && !m.isEmpty())
        isNumber = parseNumberText(value.text, &number);

    if (m.isEmpty() || named("General Number"))
        return isNumber ? numberText(number) : value.text;
    // Names are tested before masks are analysed, because their letters would otherwise count as
    // date tokens, like the y and s of "Yes/No".
    if (named("Yes/No") || named("True/False") || named("On/Off")) {
        if (!isNumber)
            return value.text;
        const bool yes = number != 0;
        if (named("Yes/No"))
            return yes ? QStringLiteral("Yes") : QStringLiteral("No");
        if (named("True/False"))
            return yes ? QStringLiteral("True") : QStringLiteral("False");
        return yes ? QStringLiteral("On") : QStringLiteral("Off");
    }
    QString numberMask;
    if (named("Currency"))
        numberMask = QStringLiteral("$#,##0.00;($#,##0.00)");
    else if (named("Fixed"))
        numberMask = QStringLiteral("0.00");
    else if (named("Standard"))
        numberMask = QStringLiteral("#,##0.00");
    else if (named("Percent"))
        numberMask = QStringLiteral("0.00%");
    else if (named("Scientific"))
        numberMask = QStringLiteral("0.00E+00");
    if (!numberMask.isEmpty())
        return isNumber ? formatNumber(number, numberMask) : value.text;

    // A custom mask is searched for date letters only after all the names have failed.
    QString dateMask;
    if (named("General Date"))
        dateMask = QStringLiteral("c");
    else if (named("Long Date"))
        dateMask = longDateMask;
    else if (named("Medium Date"))
        dateMask = mediumDateMask;
    else if (named("Short Date"))
        dateMask = shortDateMask;
    else if (named("Long Time"))
        dateMask = longTimeMask;
    else if (named("Medium Time"))
        dateMask = QStringLiteral("hh:nn AM/PM");
    else if (named("Short Time"))
        dateMask = QStringLiteral("hh:nn");
    else if (hasDateTokens(mask))
        dateMask = mask;
    if (!dateMask.isEmpty()) {
        double serial = number;
        // Text is read afresh as a date here, even if it was read as a number above; a number is
        // already a serial.
        if (value.kind == FormatValue::Text
            && !parseDateText(value.text, DayOrder::DayFirst, &serial))
            return value.text;
        return formatDate(serial, dateMask, firstDayOfWeek);
    }
    if (value.kind == FormatValue::Text && isTextMask(mask))
        return formatText(value.text, mask);
    if (!isNumber)
        return value.text;
    return formatNumber(number, mask);
}
} // namespace

} // namespace qw::db::jet
