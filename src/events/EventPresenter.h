#pragma once

#include "events/DonorSelection.h"
#include "events/EventCorrections.h"
#include "events/EventCodeTree.h"
#include "events/EventEntry.h"
#include "events/EventPorts.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace qw {

struct MatingPickRequest;

// The logic of the Events page's entry panel, without its widgets: what happens when the farmer
// types or clicks an event code, leaves a box, presses a key in it, or saves. The page's window
// (TfraEvent) binds its widgets to the entry held here and forwards the farmer's actions; the
// messages go through the prompter, the helper dialogs and the main window through the ports.
class EventPresenter {
public:
    EventPresenter(EventView &view, EventDialogs &dialogs, EventHost &host);

    EventEntry &entry() { return entry_; }
    const EventEntry &entry() const { return entry_; }
    EventCodeTree &tree() { return tree_; }
    DonorSelection &donor() { return donor_; }
    EventView &view() { return view_; }
    EventDialogs &dialogs() { return dialogs_; }
    EventHost &host() { return host_; }

    // The pregnancy-test picker's state: -1 when nothing was chosen since the last in-calf test
    // was recorded, the test date while the picker is open, the picked service's date (a day
    // serial) after a pick, 0 after Close.
    double pregTestTag = -1;
    // What the legs dialog gave last ("[FL BR]"); kept for the next treatment.
    QString legsTreated;

    // --- the page ---
    // Once at start-up: today's date, single-cow entry.
    void SetDefaults();
    // After the page is shown on its "Events" tab: the current cow into the cow box.
    void ChangePage();
    // Single-cow entry (on) or group entry over table List (off), each with its code tree.
    void CowDetailsONOFF(bool on);
    void WeeksOnOff(bool on);
    // The main window puts a cow into the cow box.
    void PutCow(const QString &cowId, const QString &name, const QString &status);

    // --- the code box and the tree ---
    // A key typed into the code box (\b for Backspace); false when the key is refused.
    bool CodeKey(QChar key, bool wholeSelected);
    void TreeNodeClicked(int node);

    // --- the boxes ---
    // The farmer changed a box's value (a lookup box gives its key).
    void FieldEdited(EntryField field, const QString &text);
    void DateEdited(const QDate &date) { entry_.date = date; }
    // AM or PM clicked.
    void SessionClicked(bool am);
    // The focus left a box towards another place (only moves the farmer makes count).
    void FieldExited(EntryField field, EntryField towards);
    // A choice made in a box that other boxes depend on (the calf's sex and fate): the boxes it
    // enables follow at once, not only when the focus leaves it.
    void ChoiceMade(EntryField field);
    // A lookup's list closed on a choice.
    void SexListClosed();
    void SireListClosed();
    // The Delete key in a lookup box.
    void DeleteKey(EntryField field);
    // What a key typed into the cow box becomes (a null QChar: refused).
    QChar CowIdKey(QChar key) const;
    // What a printable key typed into a box holding text becomes (a null QChar: refused): the cow
    // box by its lookup mode, the amount a number with a point, the calf numbers and the weeks
    // digits, the condition score a number, the notes anything but a comma.
    QChar FieldKey(EntryField field, const QString &text, QChar key) const;
    // A click on the cow's event list, and the end of the cow-list picker.
    void EventListClicked();
    void AfterGroupPicker();

    // --- saving ---
    void SaveClicked();

    // --- the cow's event list ---
    // Delete: the event asked about, deleted with its effects undone, the page refreshed.
    void DeleteClicked(qint64 eventId);
    // The hidden corrections of the event list.
    EventCorrections &corrections() { return corrections_; }
    // After a deletion or a correction: the cow list reopened, the cow in the cow box found
    // again, her events shown, the cow box (or the date box in group entry) focused.
    void RefreshAfterListChange();

    // The calf numbers of the calf sex and fate chosen: the Calf ID boxes the fate numbers are
    // switched on and given the herd's next free numbers.
    void ProposeCalfNumbers();
    // Before a calving is saved: the calf numbers stand for the sex and fate chosen. A proposal
    // not made yet for them (the Fate box never left) is made now, unless the farmer typed
    // numbers; a sex and fate that do not fit are told and the save goes no further (false).
    bool CalfNumbersStand();

    // The next free cow ("Cow") or bull ("Bull") number of the current herd at or above lastId
    // (from the herd's last number when empty); empty when there is no start.
    QString CheckID(const QString &cowBull, const QString &lastId) const;

    // --- used by the checks and the recording ---
    // Moves the focus (a set-up only while the page shows).
    void Focus(EntryField field);
    void SetupFocus(EntryField field);
    // The pregnancy-test picker on the cow (or the listed cows), its choice put into the entry.
    void OpenPregTestPicker();
    // The embryo donor dialog.
    void OpenDonorDialog();
    // The current cow's national ID and row (single-cow entry).
    QString currentNationalId();
    QVariantMap currentCowRow();
    // The field a cow is found by in the cow box: "CowID", or "Name" in name lookup mode.
    static QString cowLookupField();
    // The sire's team row of the Sire box.
    QString sireTeamName() const;
    void FillDrugNotes();
    void FillMatingNotes();

private:
    void show() { view_.ShowEntry(); }
    void loadTree(bool single);
    void EventCodeExited(EntryField towards);
    void CowIdExited(EntryField towards);
    void DateExited();

    // The set-ups of each kind of event, on leaving the code box.
    void SetupCalving();
    void SetupDryOff();
    void SetupFlushHeat();
    void SetupCondition();
    void SetupTransfer();
    void SetupMating();
    void SetupDonor();
    void SetupPregTest();
    void SetupTermination();
    void SetupTreatment();
    void SetupLegsTreated();
    void SetupVetCheck();
    void OpenCalvingPicker(const QDate &expectedCalving);
    // The set-up of an event with one box of its own: that box and the notes come back for the
    // same code.
    void setupWithBox(int flag, EntryField box, const QString &lastValue);
    // For the same code: the drug, its amount and who gave it come back.
    void restoreLastDrug();
    // Stops a set-up: code emptied, cow box focused.
    void refuseCode(const QString &message);

    // The field helpers: notes, calf numbers.
    void SireExited(EntryField towards);
    void WeeksExited(EntryField towards);
    void DrugExited(EntryField towards);
    void DiseaseExited(EntryField towards);
    void ConditionExited(EntryField towards);
    void TransferHerdExited(EntryField towards);
    void VetCheckExited(EntryField towards);
    void SexExited();
    void FateExited();
    // Whether the number of fates fits the number of calves; when not, the farmer is told and the
    // Sex box focused.
    bool calfFatesFitSexes();
    void CalfIdExited();
    void CalfId2Exited();
    // Checks a calf number typed against the herd's cows (heifer) or bulls.
    bool calfNumberFree(const QString &number, const QString &sexLetter);

    EventView &view_;
    EventDialogs &dialogs_;
    EventHost &host_;
    EventEntry entry_;
    EventCodeTree tree_;
    DonorSelection donor_;
    EventCorrections corrections_{host_};
    // The calf sex and fate ("FM|LS") the calf numbers were last proposed for, and the numbers.
    struct CalfProposal {
        QString sexAndFate;
        QString numbers[2];
    } calfProposal_;
};

} // namespace qw
