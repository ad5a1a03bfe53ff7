/*
 * Turns the panels' figures into text: plain fixed decimals, grouped thousands, currency or whole
 * numbers.
 */
#include "animals/lact/PanelFormat.h"

#include "core/CalcFields.h"
#include "core/DisplayFormat.h"

namespace qw::panel {

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString number(double value, int decimals)
{
    // Two decimals make the mask "#,##0.00"; with none the decimal point goes too.
    return formatFloat(decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0'))
                                    : QStringLiteral("#,##0"),
                       value);
}

QString money(double value)
{
    return formatFloat(QStringLiteral("$#,##0.00;-$#,##0.00"), value);
}

qint64 roundEven(double value)
{
    // 2.5 gives 2 and 3.5 gives 4.
    return qint64(calc::roundHalfEven(value));
}

QString whole(double value)
{
    return QString::number(roundEven(value));
}

} // namespace qw::panel
