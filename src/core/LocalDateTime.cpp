/*
 * Builds the date text, then adds a space and the clock time unless it is midnight.
 */
#include "core/LocalDateTime.h"

#include "core/Common.h"

namespace qw {

QString LocalDateTimeStr(const QDateTime &when)
{
    QString text = LocalDateStr(when.date());
    // Milliseconds count: half a second past midnight still prints, as 00:00:00.
    if (when.time() != QTime(0, 0))
        text += QLatin1Char(' ') + when.time().toString(QStringLiteral("hh:mm:ss"));
    return text;
}

} // namespace qw
