#pragma once

#include "events/EventPorts.h"

#include <QString>

namespace qw {

// The corrections the farmer reaches from the cow's event list without a button: when an event
// was entered, moving an event to another cow, correcting the service a calf came from by picking
// the right mating, and correcting a calf's sire by the bull's ID. Each correction is one atomic
// action and reports its success only after it was kept.
class EventCorrections {
public:
    explicit EventCorrections(EventHost &host) : host_(host) {}

    // The field of an event, empty when there is no such event.
    static QString GetEventField(qint64 id, const QString &fieldName);
    // The field of the bull with this BullID, empty when there is none.
    static QString GetBullField(const QString &bullId, const QString &fieldName);

    // A right click: when the event was entered.
    void ShowEntered(qint64 eventId);

    // Ctrl+Shift click: the event moved to another cow of the current herd; both cows' matings,
    // heats and vet-check reminders are counted again. True when it moved.
    bool MoveEvent(qint64 eventId);

    // The calving whose service is being corrected; 0 when none is pending.
    qint64 MatingCorrectionEventID = 0;
    // Ctrl+Shift+M on a calving: asks, then waits for the mating to be clicked.
    void StartMatingCorrection(qint64 calvingId);
    // The next click on the list while a correction is pending; true when the calving changed.
    bool MatingClicked(qint64 eventId);

    // Ctrl+Shift+S on a calving: the calves' sire (both calves of twins), the calving, the
    // pregnancy tests of that conception and the service with the old sire on that date.
    bool CorrectSire(qint64 calvingId);

private:
    EventHost &host_;
};

} // namespace qw
