/*
 * Holds the state of the entry panel and switches its boxes in groups, one bit to a group. A table
 * ties each bit to its boxes and to the way it acts on them, by showing or by enabling, and both
 * the constructor and SwitchFields work from it. SetEntryFields walks the whole table, so each
 * group ends up on or off and nothing is left over from the event before. RememberLastEntry copies
 * the boxes in use into last, which sameCode compares with the code box.
 */
#include "events/EventEntry.h"

#include <initializer_list>

namespace qw {

namespace {

using F = EntryField;

// The boxes switched by each bit, and whether the bit shows them (rather than enabling them).
struct Group {
    int flag;
    std::initializer_list<EntryField> boxes;
    bool shows;
};

const Group groups[] = {
    {FieldFlag::Disease, {F::Disease}, false},
    {FieldFlag::Drug, {F::Drug, F::DrugAmount, F::DrugMeasure, F::TreatedBy, F::Session}, false},
    {FieldFlag::Sire, {F::Sire}, false},
    {FieldFlag::CalfDetails, {F::Sex, F::Size, F::Fate}, false},
    {FieldFlag::CalfId, {F::CalfId}, false},
    {FieldFlag::CalfId2, {F::CalfId2}, false},
    {FieldFlag::Weeks, {F::Weeks, F::MatingDate}, true},
    {FieldFlag::Technician, {F::Technician}, true},
    {FieldFlag::TransferHerd, {F::TransferHerd}, true},
    {FieldFlag::Condition, {F::Condition}, true},
    {FieldFlag::VetCheck, {F::VetCheck}, true},
};

// The unit and the AM/PM buttons of the drug group are shown with it rather than enabled.
bool shownWithDrug(EntryField field)
{
    return field == F::DrugMeasure || field == F::Session;
}

} // namespace

EventEntry::EventEntry()
{
    // All groups start switched off: Weeks is enabled but hidden, Disease is visible but disabled.
    // The unit and the session start hidden, and the loop below enables them again because only
    // their visibility is ever switched.
    for (const Group &g : groups)
        for (EntryField f : g.boxes) {
            setEnabled(f, g.shows);
            setVisible(f, !g.shows && !shownWithDrug(f));
        }
    for (EntryField f : {F::DrugMeasure, F::Session})
        setEnabled(f, true);
}

void EventEntry::setText(EntryField field, const QString &text)
{
    QString value = text;
    // Cut after the upper-casing, which can lengthen a text ("ß" becomes "SS").
    if (field == F::Notes)
        value = value.toUpper().left(NotesLength);
    else if (field == F::Event)
        value = value.toUpper();
    // Fields after Notes, such as Tree or Save, have no box, and at() throws for them.
    boxes_.at(std::size_t(field)).text = value;
}

void EventEntry::SwitchFields(int flag, bool on)
{
    for (const Group &g : groups) {
        // Compared whole, so a mask of several bits matches no group here; SetEntryFields takes
        // those apart.
        if (g.flag != flag)
            continue;
        for (EntryField f : g.boxes) {
            if (g.shows) {
                setVisible(f, on);
                // Weeks shown again keep what was typed; only the mating date worked out goes.
                if (!on || f != F::Weeks)
                    setText(f, QString());
            } else if (shownWithDrug(f)) {
                setVisible(f, on);
                if (f == F::DrugMeasure)
                    setText(f, QString());
            } else {
                setEnabled(f, on);
                setVisible(f, true);
                // The sire and the calf details keep their value when switched on.
                if (!on || (flag != FieldFlag::Sire && flag != FieldFlag::CalfDetails))
                    setText(f, QString());
            }
        }
        // Runs after the loop, so these defaults replace whatever the three boxes held.
        if (flag == FieldFlag::CalfDetails && on) {
            setText(F::Sex, QStringLiteral("F"));
            setText(F::Size, QStringLiteral("N"));
            setText(F::Fate, QStringLiteral("L"));
        }
    }
}

void EventEntry::SetEntryFields(int flags)
{
    // With flags 5, Disease (1) and Sire (4) go on and the other groups go off.
    for (const Group &g : groups)
        SwitchFields(g.flag, (flags & g.flag) != 0);
    setText(F::Notes, QString());
}

void EventEntry::WeeksOnOff(bool on)
{
    SwitchFields(FieldFlag::Weeks, on);
}

void EventEntry::RememberLastEntry()
{
    // toInt gives 0 for an empty or non-numeric text, so only a real key is remembered.
    const auto keyAboveZero = [this](EntryField f) {
        return enabled(f) && text(f).toInt() > 0 ? text(f) : QString();
    };
    const auto shownValue = [this](EntryField f) { return visible(f) ? text(f) : QString(); };
    // Filled from new and assigned whole, so no value of an earlier save survives in a box not
    // used this time.
    LastEntry l;
    l.event = text(F::Event);
    l.disease = keyAboveZero(F::Disease);
    l.drug = keyAboveZero(F::Drug);
    l.amount = enabled(F::DrugAmount) ? text(F::DrugAmount) : QString();
    l.sire = enabled(F::Sire) ? text(F::Sire) : QString();
    l.treatedBy = enabled(F::TreatedBy) ? text(F::TreatedBy) : QString();
    l.technician = shownValue(F::Technician);
    l.transfer = shownValue(F::TransferHerd);
    l.vetCheck = shownValue(F::VetCheck);
    l.condition = shownValue(F::Condition);
    l.notes = text(F::Notes);
    last = l;
}

} // namespace qw
