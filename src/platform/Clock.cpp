#include "platform/Clock.h"

namespace qw {
namespace {
SystemClock systemClock;
const Clock *installed = nullptr;
} // namespace

QDateTime SystemClock::now() const
{
    const QDateTime local = QDateTime::currentDateTime();
    return QDateTime(local.date(), local.time());
}

const Clock &clock() { return installed ? *installed : systemClock; }

void setClock(const Clock *c) { installed = c; }

} // namespace qw
