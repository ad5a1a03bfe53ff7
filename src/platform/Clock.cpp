#include "platform/Clock.h"

namespace qw {
namespace {
SystemClock systemClock;
const Clock *installed = nullptr;
} // namespace

QDateTime SystemClock::now() const
{
    // Each local reading asks the C library for the time zone, which looks at the zone file on
    // disk every time: a statement that reads Now() or Date() on every row of a large table
    // spent most of its time there. A reading is kept for the millisecond it was taken in (per
    // thread), so such a statement asks once or a few times.
    thread_local qint64 readAt = -1;
    thread_local QDateTime reading;
    const qint64 millisecond = QDateTime::currentMSecsSinceEpoch();
    if (millisecond != readAt) {
        const QDateTime local = QDateTime::currentDateTime();
        reading = QDateTime(local.date(), local.time());
        readAt = millisecond;
    }
    return reading;
}

const Clock &clock()
{
    return installed ? *installed : systemClock;
}

void setClock(const Clock *c)
{
    installed = c;
}

} // namespace qw
