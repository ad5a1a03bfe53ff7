/*
 * Turns dates, texts and settings into the forms that SQL statements, entry boxes and Config.Ini
 * need, and back. The date-literal functions build on USDateStr, and the string-literal functions
 * on QuoteSQL. Local dates run through parseLocalDateParts, which tries a hand-written reader
 * first, falls back to a pattern, and then assigns the three numbers to day, month and year by the
 * shared LocalDateFormat. Config functions open the ini file for each call and send the result of
 * a write through mustWrite, so that a failure becomes an exception. The scrambled settings add
 * ScrambleText on top of the same file access.
 */
#include "core/Common.h"

#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstring>

namespace qw {
namespace {

void removeEmpty(QStringList &list)
{
    list.removeIf([](const QString &item) { return item.isEmpty(); });
}

QString padTwo(const QString &part)
{
    // Pads but does not cut: "5" becomes "05", while a part of two or more characters stays as it
    // is.
    return part.rightJustified(2, QLatin1Char('0'));
}

[[noreturn]] void notADate(const QString &text)
{
    throw InvalidInput(QStringLiteral("'%1' is not a valid date").arg(text));
}

// The order of day, month and year in LocalDateFormat, as the letters 'd', 'M', 'y'.
QString localDateOrder()
{
    // Takes each letter at its first appearance, so "dd/MM/yyyy" gives "dMy" and "yyyy-MM-dd"
    // gives "yMd". Only a capital M counts as the month, since a small one means minutes in a Qt
    // format.
    QString order;
    for (const QChar c : std::as_const(LocalDateFormat)) {
        const QChar l = c == QLatin1Char('M') ? c : c.toLower();
        if ((l == QLatin1Char('d') || l == QLatin1Char('M') || l == QLatin1Char('y'))
            && !order.contains(l))
            order += l;
    }
    // A format lacking one of the three parts can't order a date, so day-month-year is used;
    // callers may index three letters without a check.
    return order.size() == 3 ? order : QStringLiteral("dMy");
}

// A two-digit year falls within the fifty years either side of the current one.
int fullYear(int year, qsizetype digits)
{
    // A year written with three or four digits is taken literally.
    if (digits > 2)
        return year;
    const int thisYear = QDate::currentDate().year();
    // The year is first placed in the current century and then moved by at most one. With 2024 as
    // the current year, 74 gives 2074 and stays, while 75 gives 2075, which is beyond 2074 and
    // becomes 1975. The window is thus exactly 100 years wide, and each two-digit year has one
    // reading.
    int full = thisYear / 100 * 100 + year;
    if (full > thisYear + 50)
        full -= 100;
    else if (full <= thisYear - 50)
        full += 100;
    return full;
}

IniFile config()
{
    return IniFile(configFilePath());
}

// The write is made while the caller evaluates the first argument, so by the time this body runs
// ini holds the error text of that very write.
void mustWrite(bool ok, const IniFile &ini)
{
    if (!ok)
        throw InOutError(
            QStringLiteral("Cannot write %1: %2")
                .arg(QDir::toNativeSeparators(QFileInfo(ini.path()).absoluteFilePath()),
                     ini.errorString()));
}

} // namespace

QString USDateStr(const QDate &date)
{
    // Month first whatever LocalDateFormat says, and the numbers are formatted without the locale.
    // An invalid date gives "0/0/0", because QDate returns 0 for each of its parts.
    return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
}

QString USDateStr(const QDateTime &dateTime)
{
    return USDateStr(dateTime.date());
}

QString SQLDate(const QDate &date)
{
    return QLatin1Char('#') + USDateStr(date) + QLatin1Char('#');
}

QString SQLDate(const QDateTime &dateTime)
{
    return SQLDate(dateTime.date());
}

QString SQLDateTime(const QDateTime &dateTime)
{
    return QLatin1Char('#') + USDateStr(dateTime.date()) + QLatin1Char(' ')
           + dateTime.time().toString(QStringLiteral("HH.mm.ss")) + QLatin1Char('#');
}

QString EndQuote(const QString &text, QChar quote)
{
    QString result = text;
    if (!result.startsWith(quote))
        result.prepend(quote);
    // The length test covers a text that is a single quote character: it both starts and ends with
    // the quote, yet still needs a second one. An empty text reaches this point as one quote for
    // the same reason.
    if (result.size() < 2 || !result.endsWith(quote))
        result.append(quote);
    return result;
}

QString QuoteSQL(const QString &text, QChar quote)
{
    QString inner = text;
    inner.replace(quote, QString(2, quote));
    return quote + inner + quote;
}

QString SQLTextOrNull(const QString &text, QChar quote)
{
    return text.isEmpty() ? QStringLiteral("Null") : QuoteSQL(text, quote);
}

QString QuoteLikeAnywhere(const QString &text)
{
    QString pattern = text;
    // A "%" already at an end serves as the wildcard and is not doubled. An empty text becomes a
    // single "%", which matches any text.
    if (!pattern.startsWith(QLatin1Char('%')))
        pattern.prepend(QLatin1Char('%'));
    if (!pattern.endsWith(QLatin1Char('%')))
        pattern.append(QLatin1Char('%'));
    return QuoteSQL(pattern);
}

QString EscapeAmpersands(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('&'), QLatin1String("&&"));
    return result;
}

void SwapDayMonthList(QStringList &list, bool deleteEmpty)
{
    for (QString &item : list) {
        if (item.isEmpty())
            continue;
        const QStringList parts = item.split(QLatin1Char('/'));
        // Only the number of parts is checked, not their ranges. A bad item throws after the items
        // before it have been converted in place.
        if (parts.size() != 3)
            notADate(item);
        // "5/3/2024" becomes "03/05/2024". The third part is copied untouched, along with anything
        // written after the year.
        item = padTwo(parts.at(1)) + QLatin1Char('/') + padTwo(parts.at(0)) + QLatin1Char('/')
               + parts.at(2);
    }
    if (deleteEmpty)
        removeEmpty(list);
}

void DateListToUS(QStringList &list, bool deleteEmpty)
{
    for (QString &item : list) {
        if (item.isEmpty())
            continue;
        const QDateTime when = parseLocalDateTime(item);
        if (!when.isValid())
            notADate(item);
        // The time of day takes part in the check but is dropped from the result.
        item = USDateStr(when);
    }
    if (deleteEmpty)
        removeEmpty(list);
}

void QuoteList(QStringList &list, QChar quoteChar, bool deleteEmpty)
{
    // Empty items are skipped because EndQuote would turn them into two quote characters, and
    // removeEmpty would then no longer find them.
    for (QString &item : list)
        if (!item.isEmpty())
            item = EndQuote(item, quoteChar);
    if (deleteEmpty)
        removeEmpty(list);
}

int DaysInAMonth(int year, int month)
{
    // A month outside 1 to 12 makes the QDate invalid, and the result is then 0.
    return QDate(year, month, 1).daysInMonth();
}

float MonthsBetweenDates(const QDate &startDate, const QDate &endDate)
{
    const int m = (endDate.year() - startDate.year()) * 12 + endDate.month() - startDate.month();
    // From 10 January to 25 March, m is 2 and the 15 days over add 0.5, giving 2.5.
    if (endDate.day() >= startDate.day())
        return float(m) + float(endDate.day() - startDate.day()) / 30.0f;
    // The last month is not complete, so one is taken off and the days are counted across the end
    // of the start month. From 25 January to 10 March, m - 1 is 1 and 31 + 10 - 25 = 16 days are
    // left, giving about 1.53.
    const int startMonthDays = DaysInAMonth(startDate.year(), startDate.month());
    return float(m - 1) + float(startMonthDays + endDate.day() - startDate.day()) / 30.0f;
}

QString LocalDateStr(const QDate &date)
{
    return date.toString(LocalDateFormat);
}

namespace {

// The numbers of a date with an optional time ("5/3/2024", "05/03/24 14:05:00") and how many
// digits each had.
struct DateNumbers {
    // Slots 0 to 2 hold the date's numbers in the order written, and 3 to 5 the hour, minute and
    // second. Starting from zero makes a missing time midnight.
    int value[6] = {};
    int digits[6] = {};
};

// The plain shapes, ASCII digits and blanks only, read without the pattern below (a file of
// dates is read far faster); false for anything else, which the pattern then decides.
bool readPlainDate(const QString &text, DateNumbers &n)
{
    const QChar *p = text.constData();
    const QChar *const end = p + text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // Reads one run of digits into slot i and fails on an empty run or one longer than most. The
    // limit also keeps the value far from overflow.
    const auto number = [&](int i, int most) {
        while (p < end && p->unicode() >= '0' && p->unicode() <= '9') {
            if (++n.digits[i] > most)
                return false;
            n.value[i] = n.value[i] * 10 + (p->unicode() - '0');
            ++p;
        }
        return n.digits[i] > 0;
    };
    const auto separator = [&](const char *allowed) {
        if (p == end || p->unicode() > 127 || !std::strchr(allowed, char(p->unicode())))
            return false;
        ++p;
        return true;
    };
    while (p < end && blank(*p))
        ++p;
    // The tests run from left to right and each moves p on, so their order is the grammar. The
    // middle number has at most two digits, while either outer one may be a four-digit year.
    if (!number(0, 4) || !separator("/.-") || !number(1, 2) || !separator("/.-") || !number(2, 4))
        return false;
    const QChar *const afterDate = p;
    while (p < end && blank(*p))
        ++p;
    // A time needs at least one blank before it. If other text follows the date directly, p still
    // equals afterDate, this block is skipped, and the final test returns false.
    if (p != end && p != afterDate) {
        if (!number(3, 2) || !separator(":.") || !number(4, 2))
            return false;
        // After the minutes only the end, a blank or the seconds may follow.
        if (p != end && !blank(*p) && (!separator(":.") || !number(5, 2)))
            return false;
        while (p < end && blank(*p))
            ++p;
    }
    return p == end;
}

} // namespace

bool parseLocalDateParts(const QString &text, QDate &date, QTime &time)
{
    DateNumbers n;
    if (!readPlainDate(text, n)) {
        static const QRegularExpression pattern(QStringLiteral(
            R"(^\s*(\d{1,4})[/.-](\d{1,2})[/.-](\d{1,4})(?:\s+(\d{1,2})[:.](\d{1,2})(?:[:.](\d{1,2}))?)?\s*$)"));
        const auto match = pattern.match(text);
        if (!match.hasMatch())
            return false;
        n = DateNumbers();
        // The groups of an absent time capture empty strings, which read as 0 with no digits, just
        // as in the plain reader.
        for (int i = 0; i < 6; ++i) {
            n.value[i] = match.captured(i + 1).toInt();
            n.digits[i] = int(match.captured(i + 1).size());
        }
    }
    thread_local QString orderOf;
    thread_local QString order;
    // The order is worked out again only when LocalDateFormat has changed since this thread's last
    // call, which spares a file of dates the scan for each line.
    if (order.isEmpty() || orderOf != LocalDateFormat) {
        order = localDateOrder();
        orderOf = LocalDateFormat;
    }
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        switch (order.at(i).unicode()) {
        case 'd': day = n.value[i]; break;
        case 'M': month = n.value[i]; break;
        default: year = fullYear(n.value[i], n.digits[i]); break;
        }
    }
    // Range errors such as 31/2/2024 show up here as an invalid QDate. The outputs are then
    // already overwritten, so callers must go by the return value.
    date = QDate(year, month, day);
    time = QTime(n.value[3], n.value[4], n.value[5]);
    return date.isValid() && time.isValid();
}

QDateTime parseLocalDateTime(const QString &text)
{
    QDate date;
    QTime time;
    if (!parseLocalDateParts(text, date, time))
        return {};
    return QDateTime(date, time);
}

QChar CheckNumericKey(const QString &text, const QString &kind, QChar key)
{
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    // Codes 8 and 13 are Backspace and Enter, which must pass for the box to stay usable.
    const bool common = key == QChar(8) || key == QChar(13) || digit;
    if (kind == QLatin1String("Number")) {
        if (common || key == QLatin1Char('-'))
            return key;
        // The one-point rule looks at the text already in the box, so a second "." is swallowed
        // wherever it is typed.
        if (key == QLatin1Char('.') && !text.contains(QLatin1Char('.')))
            return key;
        return QChar();
    }
    if (kind == QLatin1String("Percent")) {
        if (common || key == QLatin1Char('%'))
            return key;
        return QChar();
    }
    return QChar();
}

QString ScrambleText(const QString &text, bool encode)
{
    if (encode) {
        // The whole text is checked before any of it is converted. The upper limit is needed
        // because the rotation has 94 places: "~" (126) would give the same code as a blank (32)
        // and be read back as one.
        for (const QChar c : text) {
            const QByteArray byte = text::toWindows1252(QString(c));
            const auto b = static_cast<unsigned char>(byte.at(0));
            if (!text::fitsWindows1252(QString(c)) || b < 32 || b > 125)
                throw InvalidInput(
                    QStringLiteral("The character \"%1\" can not be kept in this setting.\r\r"
                                   "Please use letters, digits, blanks and the usual punctuation.")
                        .arg(c));
        }
    }
    QByteArray bytes = text::toWindows1252(text);
    for (char &ch : bytes) {
        const int c = static_cast<unsigned char>(ch);
        // The two shifts, 69 and 25 places counted from 32, add up to the full circle of 94. "A"
        // (65) encodes to (65 + 37) % 94 + 32 = 40, and 40 decodes to (40 - 7) % 94 + 32 = 65.
        ch = char(encode ? ((c + 37) % 94) + 32 : ((c - 7) % 94) + 32);
    }
    return text::fromWindows1252(bytes);
}

QString StripTrailingBackslash(const QString &path)
{
    if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        return path.left(path.size() - 1);
    return path;
}

QString ReadConfig(const QString &section, const QString &key, const QString &defaultValue)
{
    return config().readString(section, key, defaultValue);
}

void WriteConfig(const QString &section, const QString &key, const QString &value)
{
    IniFile ini = config();
    mustWrite(ini.writeString(section, key, value), ini);
}

bool ConfigValueExists(const QString &section, const QString &key)
{
    return config().valueExists(section, key);
}

void ConfigDeleteKey(const QString &section, const QString &key)
{
    IniFile ini = config();
    mustWrite(ini.deleteKey(section, key), ini);
}

QString ConfigFileProblem()
{
    const QFileInfo info(configFilePath());
    const QString where = QDir::toNativeSeparators(info.absoluteFilePath());
    // A link whose target is gone does not "exist" either, but it goes on to the open below and is
    // reported instead of passing as a first start.
    if (!info.exists() && !info.isSymLink())
        return {};
    if (info.isDir())
        return QStringLiteral("The settings file %1 is a folder, not a file.").arg(where);
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The settings file %1 cannot be read: %2")
            .arg(where, file.errorString());
    const QByteArray bytes = file.readAll();
    // Checked on the raw bytes, before the text reader decodes them.
    if (bytes.contains('\0'))
        return QStringLiteral("The settings file %1 is not a settings file: it holds binary data.")
            .arg(where);
    QStringList lines;
    if (!text::readLines(info.absoluteFilePath(), lines))
        return QStringLiteral("The settings file %1 cannot be read.").arg(where);
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))
            || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = true;
            continue;
        }
        // The "=" may not come first, since a setting needs a key. A setting before the first
        // section counts as damage too.
        if (inSection && line.indexOf(QLatin1Char('=')) > 0)
            continue;
        return QStringLiteral(
                   "The settings file %1 is damaged: its line %2 is not a setting (\"%3\").")
            .arg(where)
            .arg(i + 1)
            .arg(line.left(80));
    }
    return {};
}

QString ReadScrambledIni(const QString &iniFile, const QString &section, const QString &key,
                         const QString &defaultValue)
{
    // The optional tells an absent key from one stored empty; only a stored value is unscrambled.
    const auto value = IniFile(iniFile).document().value(section, key);
    return value ? ScrambleText(*value, false) : defaultValue;
}

void WriteScrambledIni(const QString &iniFile, const QString &section, const QString &key,
                       const QString &value)
{
    // Always one pair of quotes, which the reader strips: a scrambled text may itself begin or end
    // with a quote or a blank.
    const QString stored = QLatin1Char('\'') + ScrambleText(value, true) + QLatin1Char('\'');
    // The text is already scrambled here, so a character it can't keep throws before any write.
    // The quotes matter for quite ordinary values: "9" is stored as a blank and "@" as a single
    // quote.
    IniFile ini(iniFile);
    mustWrite(ini.writeString(section, key, stored), ini);
}

} // namespace qw
