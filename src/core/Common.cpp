#include "core/Common.h"

#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <QRegularExpression>

namespace qw {
namespace {

void removeEmpty(QStringList &list)
{
    list.removeIf([](const QString &item) { return item.isEmpty(); });
}

QString padTwo(const QString &part)
{
    return part.rightJustified(2, QLatin1Char('0'));
}

[[noreturn]] void notADate(const QString &text)
{
    throw InvalidInput(QStringLiteral("'%1' is not a valid date").arg(text));
}

// The order of day, month and year in LocalDateFormat, as the letters 'd', 'M', 'y'.
QString localDateOrder()
{
    QString order;
    for (const QChar c : std::as_const(LocalDateFormat)) {
        const QChar l = c == QLatin1Char('M') ? c : c.toLower();
        if ((l == QLatin1Char('d') || l == QLatin1Char('M') || l == QLatin1Char('y'))
            && !order.contains(l))
            order += l;
    }
    return order.size() == 3 ? order : QStringLiteral("dMy");
}

// A two-digit year falls within the fifty years either side of the current one.
int fullYear(int year, qsizetype digits)
{
    if (digits > 2)
        return year;
    const int thisYear = QDate::currentDate().year();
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

void mustWrite(bool ok, const IniFile &ini)
{
    if (!ok)
        throw InOutError(ini.errorString());
}

} // namespace

QString USDateStr(const QDate &date)
{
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
        if (parts.size() != 3)
            notADate(item);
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
        item = USDateStr(when);
    }
    if (deleteEmpty)
        removeEmpty(list);
}

void QuoteList(QStringList &list, QChar quoteChar, bool deleteEmpty)
{
    for (QString &item : list)
        if (!item.isEmpty())
            item = EndQuote(item, quoteChar);
    if (deleteEmpty)
        removeEmpty(list);
}

int DaysInAMonth(int year, int month)
{
    return QDate(year, month, 1).daysInMonth();
}

float MonthsBetweenDates(const QDate &startDate, const QDate &endDate)
{
    const int m = (endDate.year() - startDate.year()) * 12 + endDate.month() - startDate.month();
    if (endDate.day() >= startDate.day())
        return float(m) + float(endDate.day() - startDate.day()) / 30.0f;
    const int startMonthDays = DaysInAMonth(startDate.year(), startDate.month());
    return float(m - 1) + float(startMonthDays + endDate.day() - startDate.day()) / 30.0f;
}

QString LocalDateStr(const QDate &date)
{
    return date.toString(LocalDateFormat);
}

QDateTime parseLocalDateTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{1,4})[/.-](\d{1,2})[/.-](\d{1,4})(?:\s+(\d{1,2})[:.](\d{1,2})(?:[:.](\d{1,2}))?)?\s*$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    const QString order = localDateOrder();
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString part = match.captured(i + 1);
        switch (order.at(i).unicode()) {
        case 'd': day = part.toInt(); break;
        case 'M': month = part.toInt(); break;
        default: year = fullYear(part.toInt(), part.size()); break;
        }
    }
    const QDate date(year, month, day);
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QChar CheckNumericKey(const QString &text, const QString &kind, QChar key)
{
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    const bool common = key == QChar(8) || key == QChar(13) || digit;
    if (kind == QLatin1String("Number")) {
        if (common || key == QLatin1Char('-'))
            return key;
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

int ReadConfigInt(const QString &section, const QString &key, int defaultValue)
{
    return config().readInteger(section, key, defaultValue);
}

QString ReadScrambledIni(const QString &iniFile, const QString &section, const QString &key,
                         const QString &defaultValue)
{
    const auto value = IniFile(iniFile).document().value(section, key);
    return value ? ScrambleText(*value, false) : defaultValue;
}

void WriteScrambledIni(const QString &iniFile, const QString &section, const QString &key,
                       const QString &value)
{
    // Always one pair of quotes, which the reader strips: a scrambled text may itself begin or end
    // with a quote or a blank.
    const QString stored = QLatin1Char('\'') + ScrambleText(value, true) + QLatin1Char('\'');
    IniFile ini(iniFile);
    mustWrite(ini.writeString(section, key, stored), ini);
}

} // namespace qw
