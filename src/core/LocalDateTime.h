#pragma once

#include <QDateTime>
#include <QString>

namespace qw {

// A date as the farmer reads it (LocalDateStr), followed by the time of day ("hh:mm:ss") when it
// is not midnight: how lists print dates and CSV files carry them.
QString LocalDateTimeStr(const QDateTime &when);

} // namespace qw
