#include "shell/FilterSQL.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "shell/ReportDefinitionFile.h"

#include <array>

namespace qw {

namespace {

constexpr std::array<const char *, 6> kOperators = {
    " = ", " > ", " >= ", " < ", " <= ", " BETWEEN "};

// A text value as a literal. The value a farmer typed may already stand in quotes; those are not
// part of it. Quotes inside it are doubled, so a name such as O'Brien filters as itself.
QString textLiteral(QString value)
{
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\''))
        && value.endsWith(QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
    return QuoteSQL(value);
}

QString valueLiteral(const QString &value, const QString &dataType)
{
    if (dataType == QLatin1String("String"))
        return textLiteral(value);
    if (dataType == QLatin1String("Number")) {
        bool ok = false;
        value.trimmed().toDouble(&ok);
        if (!ok)
            throw InvalidInput(QStringLiteral("\"%1\" is not a number.").arg(value));
        return value.trimmed();
    }
    if (dataType == QLatin1String("Date")) {
        const QDateTime when = parseLocalDateTime(value);
        if (!when.isValid())
            throw InvalidInput(QStringLiteral("\"%1\" is not a valid date.").arg(value));
        return SQLDate(when.date());
    }
    // A column without a data type: the value as typed.
    return value;
}

} // namespace

QString FilterSQL(const QString &folder, const QString &reportName, const QString &filterText,
                  int operatorIndex, const QString &strStart, const QString &strEnd)
{
    const ReportDefinition definition = ReadReportDefinition(folder, reportName);
    const ReportColumn *column = definition.column(filterText);
    const QString orderSql = column ? column->orderSql : QString();
    const QString dataType = column ? column->dataType : QString();

    QString clause = QStringLiteral("AND (") + orderSql;
    if (operatorIndex >= 0 && operatorIndex < int(kOperators.size()))
        clause += QLatin1String(kOperators.at(std::size_t(operatorIndex)));
    if (!strStart.isEmpty())
        clause += valueLiteral(strStart, dataType);
    if (operatorIndex == FilterBetween && !strStart.isEmpty() && !strEnd.isEmpty())
        clause += QStringLiteral(" AND ") + valueLiteral(strEnd, dataType);
    return clause + QLatin1Char(')');
}

} // namespace qw
