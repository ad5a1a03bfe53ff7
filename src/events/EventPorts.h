#pragma once

#include "events/EventEntry.h"
#include "shell/PageHost.h"

#include <QString>
#include <optional>

namespace qw {

struct CalfDetailsForm;
struct DonorSelection;
struct MatingPickRequest;
struct PickedMating;
namespace db {
class Dataset;
}

// What the Events page's logic asks of its window: show the entry again after a change, move
// the focus, and a few things about the page itself.
class EventView {
public:
    virtual ~EventView() = default;
    // The entry (values, enabled and shown states) or the code tree changed.
    virtual void ShowEntry() = 0;
    virtual void ShowTree() = 0;
    virtual void FocusField(EntryField field) = 0;
    // The cow box's text selected (after a save).
    virtual void SelectCowIdText() {}
    // The page is showing on its "Events" tab.
    virtual bool PageVisible() const = 0;
    // The cow's event list under the entry.
    virtual void RefreshCowEvents() {}
    // The hourglass cursor while a save runs.
    virtual void SetBusy(bool busy) { (void)busy; }
};

// The five helper dialogs of event entry. Each shows itself modally and returns what the farmer
// chose; none records anything.
class EventDialogs {
public:
    virtual ~EventDialogs() = default;
    // The mating picker at a pregnancy test; nothing when the farmer closes it.
    virtual std::optional<PickedMating> PickPregTestMating(const MatingPickRequest &request) = 0;
    // The mating picker at a calving or abortion; nothing when the farmer closes it.
    virtual std::optional<PickedMating> PickCalvingMating(const MatingPickRequest &request) = 0;
    // The calf dialog on prepared details; true when the farmer saved the calf.
    virtual bool GetCalfDetails(CalfDetailsForm &calf) = 0;
    // The legs or quarters treated, under the heading given; "[FL BR]", "[]" for none.
    virtual QString LegsTreated(const QString &heading) = 0;
    // The embryo donor dialog on the donor chosen so far; it saves or cancels into it.
    virtual void EditDonor(DonorSelection &donor) = 0;
};

// What the Events page asks of the main window: what every page asks of it.
using EventHost = PageHost;

} // namespace qw
