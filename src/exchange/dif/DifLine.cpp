/*
 * Turns fixed-width text into typed values and back, steered by a FieldDef. Reading takes two
 * steps: fieldText cuts the field out of the line, and decodeField makes a value and a status of
 * it. Writing is one step, encodeField, which pads to the width and reports what does not fit.
 * Both directions switch on effectiveType(), so a change to one type's layout has to be made in
 * both. No state is kept, but a view from fieldText is valid only while its line lives unchanged.
 */
#include "exchange/dif/DifLine.h"

#include "core/DateSerial.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace qw::dif {

namespace {

bool isBlankOrControl(QChar c)
{
    return c.isSpace() || c.unicode() < 32 || c.unicode() == 127;
}

// Counts without copying. Blanks inside the text count, so "a b" gives 3; in an all-blank string
// the first loop runs to the end and the result is 0.
int trimmedLength(const QString &s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && isBlankOrControl(s.at(start)))
        ++start;
    while (end > start && isBlankOrControl(s.at(end - 1)))
        --end;
    return int(end - start);
}

QDate dateOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong
        || value.typeId() == QMetaType::Int) {
        // The day of a serial: its whole part counts the days from 30 December 1899.
        const double serial = value.toDouble();
        // The cast below is undefined for infinity and NaN. 3e6 days is about 8,200 years either
        // side of the epoch; anything beyond counts as no date.
        if (!std::isfinite(serial) || std::fabs(serial) > 3e6)
            return {};
        // Truncation drops the time of day toward zero: 2.75 becomes day 2, 1 January 1900, and
        // -1.25 becomes day -1, 29 December 1899.
        return serialEpoch().addDays(qint64(std::trunc(serial)));
    }
    return variantToDateTime(value).date();
}

bool isNullValue(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

QString numberText(const QVariant &value)
{
    if (isNullValue(value))
        return {};
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        // A whole double below 1e15 is exact in a qlonglong, so 5.0 is written as 5 with nothing
        // lost. Other doubles get up to 15 significant digits.
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qlonglong(d));
        return QString::number(d, 'g', 15);
    }
    return value.toString().trimmed();
}

// "DECIMAL2" gives 2, "DECIMAL" with no readable number gives 0, and "DECIMAL20" is held to 15.
// isDecimal tells the 0 of a bare "DECIMAL" from the 0 of any other process.
int decimalsOf(const QString &process, bool *isDecimal)
{
    *isDecimal = process.startsWith(QLatin1String("DECIMAL"), Qt::CaseInsensitive);
    if (!*isDecimal)
        return 0;
    bool ok = false;
    const int n = process.mid(7).trimmed().toInt(&ok);
    return ok ? std::clamp(n, 0, 15) : 0;
}

} // namespace

bool isRecordLine(const QString &line)
{
    return trimmedLength(line) >= 3;
}

void RemoveShortStrings(QStringList &list, int trimLength)
{
    list.removeIf([trimLength](const QString &s) { return trimmedLength(s) < trimLength; });
}

QString StrStripNonNumeric(const QString &s)
{
    QString digits;
    for (QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

QStringView fieldText(const QString &line, const FieldDef &field)
{
    if (field.dataStart < 1 || field.dataLength < 1 || field.dataStart > line.size())
        return {};
    // dataStart counts from 1. A field running past the end of the line gives what is there: start
    // 9, length 5 in a line of 10 characters yields the last two.
    return QStringView(line).mid(field.dataStart - 1, field.dataLength).trimmed();
}

ReadValue decodeField(QStringView text, const FieldDef &field)
{
    // The status stays Empty until the end of the function, so an early return of r means nothing
    // to store, not an error.
    ReadValue r;
    if (text.isEmpty())
        return r;
    // Qt's own conversions of text read the C locale whatever the program's locale is.
    bool ok = false;
    switch (field.effectiveType()) {
    case Number: {
        // The whole number is tried first because a double would round long ones above 2^53. Text
        // such as 12.5 fails here and is read as a double.
        const qlonglong whole = text.toLongLong(&ok);
        if (ok) {
            r.value = whole;
        } else {
            const double d = text.toDouble(&ok);
            if (!ok || !std::isfinite(d))
                return {ReadValue::NotANumber, {}};
            r.value = d;
        }
        break;
    }
    case Date: {
        const QStringView digits = text;
        // The digits are checked first because toInt also accepts a sign. 20240229 is read as 29
        // February 2024; 20230229 has the right shape, but QDate finds it invalid and it ends as
        // BadDate.
        const bool allDigits = std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        const QDate d =
            digits.size() == 8 && allDigits
                ? QDate(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt())
                : QDate();
        if (!d.isValid())
            return {ReadValue::BadDate, {}};
        r.value = d;
        break;
    }
    case Float: {
        // With a modifier the text must be a whole number: 1234 with modifier 100 gives 12.34,
        // while the text 12.34 itself is BadFloat.
        if (field.modifier >= 1) {
            const qlonglong whole = text.toLongLong(&ok);
            if (!ok)
                return {ReadValue::BadFloat, {}};
            r.value = double(whole) / field.modifier;
        } else {
            const double d = text.toDouble(&ok);
            if (!ok || !std::isfinite(d))
                return {ReadValue::BadFloat, {}};
            r.value = d;
        }
        break;
    }
    case NoType: return r;
    default: {
        QString s = text.toString();
        s.remove(QLatin1Char('\''));
        // Text made up only of apostrophes is empty by now and is reported as Empty.
        if (s.isEmpty())
            return r;
        r.value = s;
    }
    }
    r.status = ReadValue::Ok;
    return r;
}

bool encodeField(const QVariant &value, const FieldDef &field, QString &out, QString *why)
{
    const int width = std::max(0, field.dataLength);
    const auto tooWide = [&](const QString &text) {
        if (why)
            *why = QStringLiteral("\"%1\" does not fit in %2 characters").arg(text).arg(width);
        return false;
    };
    switch (field.effectiveType()) {
    case NoType: out.clear(); return true;
    case Date: {
        const QDate d = dateOf(value);
        if (!d.isValid()) {
            // A date takes eight characters whatever dataLength says.
            out = QString(8, QLatin1Char(' '));
            return true;
        }
        if (d.year() < 1000 || d.year() > 9999)
            return tooWide(d.toString(Qt::ISODate));
        out = d.toString(QStringLiteral("yyyyMMdd"));
        return true;
    }
    case Number: {
        const QString text = numberText(value);
        if (text.size() > width)
            return tooWide(text);
        out = text.rightJustified(width, QLatin1Char(' '));
        return true;
    }
    case Float: {
        bool isDecimal = false;
        const int decimals = decimalsOf(field.process, &isDecimal);
        const double v = isNullValue(value) ? 0.0 : value.toDouble();
        QString text;
        // Only an exact zero is left blank: 0.004 with modifier 100 is not zero, rounds to 0 and
        // is written as "0".
        if (!isDecimal && v == 0.0) {
            text.clear();
        } else if (field.modifier >= 1) {
            // In the default rounding mode halves go to the even neighbour: with modifier 10, 0.25
            // is written as 2 and 0.75 as 8.
            text = QString::number(qlonglong(std::nearbyint(v * field.modifier)));
        } else if (isDecimal) {
            text = QLocale::c().toString(v, 'f', decimals);
        } else {
            // Decimal text, as few decimals as the width needs to hold the value.
            for (int d = 6; d >= 0; --d) {
                text = QLocale::c().toString(v, 'f', d);
                // Zeros are stripped only after a decimal point, or 100 at no decimals would
                // become 1. In width 5, 12.3456 is too long until two decimals, where it is
                // written as 12.35.
                if (text.contains(QLatin1Char('.'))) {
                    while (text.endsWith(QLatin1Char('0')))
                        text.chop(1);
                    if (text.endsWith(QLatin1Char('.')))
                        text.chop(1);
                }
                if (text.size() <= width)
                    break;
            }
        }
        if (text.size() > width)
            return tooWide(text);
        out = text.rightJustified(width, QLatin1Char(' '));
        return true;
    }
    default: {
        const QString text = isNullValue(value) ? QString() : value.toString().trimmed();
        // Text is cut where the other types refuse: ABCDEF in width 4 becomes ABCD. Null becomes
        // all blanks.
        out = text.left(width).leftJustified(width, QLatin1Char(' '));
        return true;
    }
    }
}

} // namespace qw::dif
