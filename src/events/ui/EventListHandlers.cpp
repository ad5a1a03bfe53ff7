/*
 * Turns mouse and key input on the cow's event list into deletions and corrections of single
 * events. The grid only yields a row; selectedEventId and eventIdAt look up that row's ID in
 * dm->qEvent, with 0 standing for no event. The presenter and its corrections do the work, run
 * inside handle. eventListEvent answers true for input it has used and false for input left to the
 * grid.
 */
#include "core/Tdm.h"
#include "events/EventPresenter.h"
#include "events/ui/EventFrame.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>

namespace qw {

namespace {

constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;

// Only the wanted bits are compared, so further modifiers do no harm: Ctrl+Shift+Alt also passes
// as Ctrl+Shift.
bool held(Qt::KeyboardModifiers now, Qt::KeyboardModifiers wanted)
{
    return (now & wanted) == wanted;
}

} // namespace

qint64 TfraEvent::selectedEventId() const
{
    const db::Dataset &events = dm->qEvent;
    const QModelIndex current = dbgEvents->currentIndex();
    // The view's row doubles as the record number, so it is checked against the dataset too: with
    // 5 records, rows 0 to 4 count and row 5 gives 0.
    if (!events.isOpen() || !current.isValid() || current.row() >= events.recordCount())
        return 0;
    return events.value(current.row(), events.fieldIndex(QStringLiteral("ID"))).toLongLong();
}

qint64 TfraEvent::eventIdAt(const QPoint &point) const
{
    const db::Dataset &events = dm->qEvent;
    const QModelIndex at = dbgEvents->indexAt(point);
    if (!events.isOpen() || !at.isValid() || at.row() >= events.recordCount())
        return 0;
    return events.value(at.row(), events.fieldIndex(QStringLiteral("ID"))).toLongLong();
}

void TfraEvent::btnDeleteClick()
{
    const qint64 id = selectedEventId();
    handle([this, id] { presenter_->DeleteClicked(id); });
}

bool TfraEvent::eventListEvent(QEvent *event)
{
    if (!dm)
        return false;
    EventCorrections &corrections = presenter_->corrections();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // While a service correction waits, the next row pressed is the mating.
        if (corrections.MatingCorrectionEventID <= 0)
            return false;
        // A press beside the rows passes 0 on to MatingClicked.
        const qint64 id = eventIdAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        handle([this, &corrections, id] {
            if (corrections.MatingClicked(id))
                RefreshCowEvents();
        });
        // The press is not used up, so the grid can still select the row.
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const qint64 id = eventIdAt(mouse->position().toPoint());
        if (id <= 0)
            return false;
        // Tested before the right button, so a right click with Ctrl+Shift held moves the event
        // instead of showing its entry.
        if (held(mouse->modifiers(), ctrlShift) || held(mouse->modifiers(), ctrlAlt)) {
            handle([this, &corrections, id] {
                if (corrections.MoveEvent(id))
                    presenter_->RefreshAfterListChange();
            });
            return true;
        }
        if (mouse->button() == Qt::RightButton) {
            handle([&corrections, id] { corrections.ShowEntered(id); });
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!held(key->modifiers(), ctrlShift))
            return false;
        // Keys act on the current row, wherever the mouse is.
        const qint64 id = selectedEventId();
        if (id <= 0)
            return false;
        if (key->key() == Qt::Key_M) {
            handle([&corrections, id] { corrections.StartMatingCorrection(id); });
            return true;
        }
        if (key->key() == Qt::Key_S) {
            handle([this, &corrections, id] {
                if (corrections.CorrectSire(id))
                    RefreshCowEvents();
            });
            return true;
        }
        return false;
    }
    default: return false;
    }
}

} // namespace qw
