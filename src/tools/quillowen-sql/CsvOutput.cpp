/*
 * Turns result values into CSV text in two steps: csvValue renders a value by its runtime type and
 * the declared type of its column, and csvField then quotes that text where it must. csvLine runs
 * csvField over its fields itself, so it takes raw text and not fields already quoted.
 */
#include "CsvOutput.h"

#include "core/DateSerial.h"
#include "core/DisplayFormat.h"
#include "core/db/ColumnTypes.h"

namespace qw::sqltool {

QString csvField(const QString &text)
{
    const bool needsQuotes = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
                             || text.contains(QLatin1Char('\n'))
                             || text.contains(QLatin1Char('\r'));
    if (!needsQuotes)
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair goes on, or the outer pair would be doubled
    // too: a"b ends as "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvLine(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields)
        out << csvField(f);
    return out.join(QLatin1Char(','));
}

QString csvValue(const QVariant &value, const QString &declaredType)
{
    if (!value.isValid() || value.isNull())
        return {};
    // The declared type counts only for numeric values, so text stored in a date or Yes/No column
    // goes to the switch and prints as it stands.
    const bool number =
        value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double;
    if (number && db::types::isYesNo(declaredType))
        return value.toDouble() != 0 ? QStringLiteral("-1") : QStringLiteral("0");
    if (number && db::types::isDate(declaredType)) {
        const QDateTime when = fromSerial(value.toDouble());
        return when.time() == QTime(0, 0) ? when.toString(QStringLiteral("yyyy-MM-dd"))
                                          : when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    switch (value.typeId()) {
    case QMetaType::LongLong: return QString::number(value.toLongLong());
    case QMetaType::Double: return displayNumber(value.toDouble());
    case QMetaType::QByteArray:
        return QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex().toUpper());
    default: return value.toString();
    }
}

} // namespace qw::sqltool
