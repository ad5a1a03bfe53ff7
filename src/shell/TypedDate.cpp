/*
 * Reads typed text as a date by splitting it at separators, or by cutting a lone run of digits
 * according to its length, and then lets QDate judge whether such a day exists. Text that cannot
 * be read comes back as Invalid with a message quoting it.
 */
#include "shell/TypedDate.h"

#include <QRegularExpression>
#include <QStringList>

namespace qw {

namespace {

TypedDate invalid(const QString &text)
{
    TypedDate result;
    result.kind = TypedDate::Kind::Invalid;
    result.message = QStringLiteral("'%1' is not a valid date.\r\rPlease type the day, month and "
                                    "year, as in 20/07/24.")
                         .arg(text.trimmed());
    return result;
}

int fullYear(const QString &digits, const QDate &today)
{
    const int year = digits.toInt();
    if (digits.size() != 2)
        return year;
    // The century that puts the year nearest ahead of 80 years ago.
    const int earliest = today.year() - 80;
    // With today in 2024, earliest is 1944: "44" gives 1944 and stays, while "43" gives 1943,
    // which is too early and becomes 2043.
    int full = (earliest / 100) * 100 + year;
    if (full < earliest)
        full += 100;
    return full;
}

} // namespace

TypedDate ParseTypedDate(const QString &text, const QDate &today)
{
    static const QRegularExpression separators(QStringLiteral("[/\\-. ]+"));
    const QString trimmed = text.trimmed();
    QStringList parts = trimmed.split(separators, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    for (const QString &part : parts)
        for (QChar c : part)
            if (!c.isDigit())
                return invalid(text);
    if (parts.size() == 1) {
        const QString digits = parts.first();
        // Four digits are day and month, so "2007" is 20 July and not a year.
        if (digits.size() == 4)
            parts = {digits.left(2), digits.mid(2, 2)};
        else if (digits.size() == 6 || digits.size() == 8)
            parts = {digits.left(2), digits.mid(2, 2), digits.mid(4)};
        else
            return invalid(text);
    }
    // Goes in with four digits, so fullYear returns it unchanged.
    if (parts.size() == 2)
        parts << QString::number(today.year());
    if (parts.size() != 3 || parts[0].size() > 2 || parts[1].size() > 2
        || (parts[2].size() != 2 && parts[2].size() != 4))
        return invalid(text);
    const QDate date(fullYear(parts[2], today), parts[1].toInt(), parts[0].toInt());
    if (!date.isValid())
        return invalid(text);
    TypedDate result;
    result.kind = TypedDate::Kind::Valid;
    result.date = date;
    return result;
}

} // namespace qw
