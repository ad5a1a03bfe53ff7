/*
 * Shows an application-wide busy cursor and removes it exactly once, on an explicit end, on loss
 * of focus, at the time limit or when the last holder lets go.
 */
#include "core/ui/BusyCursor.h"

#include <QApplication>
#include <QTimer>

namespace qw {

std::shared_ptr<BusyCursor> BusyCursor::start(int limitMilliseconds)
{
    std::shared_ptr<BusyCursor> busy(new BusyCursor);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    busy->showing_ = true;
    // The timer and the signal hold only a weak pointer, so they don't prolong the cursor's life.
    const std::weak_ptr<BusyCursor> weak = busy;
    const auto endIfHeld = [weak] {
        if (const std::shared_ptr<BusyCursor> held = weak.lock())
            held->end();
    };
    busy->focusLost_ = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp,
                                        [endIfHeld](Qt::ApplicationState state) {
                                            if (state != Qt::ApplicationActive)
                                                endIfHeld();
                                        });
    QTimer::singleShot(limitMilliseconds, qApp, endIfHeld);
    return busy;
}

BusyCursor::~BusyCursor()
{
    end();
}

void BusyCursor::end()
{
    // Qt stacks override cursors, so a second restore would remove one set elsewhere.
    if (!showing_)
        return;
    showing_ = false;
    QObject::disconnect(focusLost_);
    QApplication::restoreOverrideCursor();
}

} // namespace qw
