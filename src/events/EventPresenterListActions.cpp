/*
 * Deletes one event from a cow's list and brings the page back into step with the database. A
 * deletion that goes through reopens the cow list, finds the cow again by the text in the cow box
 * and redraws her entry and events, while the page stays marked busy until the focus is set.
 */
#include "core/Tdm.h"
#include "events/EventDeletion.h"
#include "events/EventPresenter.h"

namespace qw {

void EventPresenter::DeleteClicked(qint64 eventId)
{
    view_.SetBusy(true);
    struct NotBusy {
        EventView &view;
        ~NotBusy() { view.SetBusy(false); }
    } notBusy{view_};
    EventDeletion deletion;
    if (deletion.btnDeleteClick(eventId))
        RefreshAfterListChange();
    Focus(entry_.singleCow() ? EntryField::CowId : EntryField::Date);
}

void EventPresenter::RefreshAfterListChange()
{
    db::Dataset &cows = host_.Cows();
    const QString typed = entry_.text(EntryField::CowId);
    host_.DisableControls();
    bool resumed = false;
    try {
        cows.close();
        if (!cows.sql().isEmpty())
            cows.open();
        if (!typed.isEmpty()) {
            // Set before the call because from here on LocateCow is relied on to switch the
            // controls back on, even when it throws.
            resumed = true;
            if (host_.LocateCow(host_.CurrentHerd(), cowLookupField(), typed)) {
                entry_.setText(EntryField::Name, cows.asString(QStringLiteral("Name")));
                entry_.setText(EntryField::Status, cows.asString(QStringLiteral("Status")));
            } else {
                Focus(EntryField::CowId);
            }
        }
    } catch (...) {
        if (!resumed)
            host_.EnableControls();
        throw;
    }
    if (!resumed)
        host_.EnableControls();
    host_.ShowGroupCount();
    if (entry_.singleCow() && cows.isOpen() && cows.currentRow() >= 0)
        entry_.setText(EntryField::CowId, cows.asString(cowLookupField()));
    view_.ShowEntry();
    view_.RefreshCowEvents();
}

} // namespace qw
