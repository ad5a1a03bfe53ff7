#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>

namespace qw {

// The boxes of the Events page's entry panel, and the other places the focus can go that the
// entry rules care about (the tree, the buttons, the main window's cow list).
enum class EntryField {
    CowId,
    Name,
    Status,
    Date,
    Event,
    Disease,
    Drug,
    DrugAmount,
    DrugMeasure,
    Session,
    TreatedBy,
    Sire,
    Sex,
    Fate,
    Size,
    CalfId,
    CalfId2,
    Weeks,
    MatingDate,
    Technician,
    TransferHerd,
    Condition,
    VetCheck,
    Notes,
    // Not boxes of their own: where a focus move may go.
    Tree,
    Save,
    Delete,
    GroupEntry,
    CowList,
    EventList,
    Other
};
inline constexpr int EntryBoxCount = int(EntryField::Notes) + 1;

// The bits of SetEntryFields: which groups of fields an event needs.
namespace FieldFlag {
inline constexpr int Disease = 1;
inline constexpr int Drug = 2; // drug, amount, unit, treated by, AM/PM
inline constexpr int Sire = 4;
inline constexpr int CalfDetails = 8; // sex, size, fate
inline constexpr int CalfId = 16;
inline constexpr int CalfId2 = 32;
inline constexpr int Weeks = 64; // weeks in calf and the mating date worked out
inline constexpr int Technician = 128;
inline constexpr int TransferHerd = 256;
inline constexpr int Condition = 512;
inline constexpr int VetCheck = 1024;
} // namespace FieldFlag

// The last saved entry, offered again when the same code is entered.
struct LastEntry {
    QString event, disease, drug, amount, sire, treatedBy, technician, transfer, condition,
        vetCheck, notes;
};

// What the Events page's entry panel holds: each box's value, whether it is enabled and whether
// it is shown, and the values the pickers leave for the recording. Lookup boxes hold their key
// (the disease and drug IDs, the staff ID, the sire's display name, the calf sex, fate and size
// codes, the herd code, the vet-check reason). Nothing here reads the database.
class EventEntry {
public:
    struct Box {
        QString text;
        bool enabled = true;
        bool visible = true;
    };

    EventEntry();

    const Box &box(EntryField field) const { return boxes_.at(std::size_t(field)); }
    QString text(EntryField field) const { return box(field).text; }
    bool enabled(EntryField field) const { return box(field).enabled; }
    bool visible(EntryField field) const { return box(field).visible; }
    // Sets a box's text as the box would show it: the code and the notes in upper case, the
    // notes no longer than an event's notes may be.
    void setText(EntryField field, const QString &text);
    void setEnabled(EntryField field, bool enabled)
    {
        boxes_.at(std::size_t(field)).enabled = enabled;
    }
    void setVisible(EntryField field, bool visible)
    {
        boxes_.at(std::size_t(field)).visible = visible;
    }

    // The event date (kept between entries) and the session of a treatment.
    QDate date;
    bool am = true;

    // Left by the pickers and the set-ups for the recording.
    QDate conceptionDate;
    QString eventCode;  // the service picked or assumed ("MA", "ME" ...)
    QString technician; // staff of the picked service
    QString donorNationalId;
    QString donorCowId;
    QDateTime embryoRecovery;

    LastEntry last;

    // Switches every group of fields on or off by the bits of flags, then empties the notes.
    void SetEntryFields(int flags);
    // Switches one group of fields (one FieldFlag bit) on or off, as SetEntryFields does.
    void SwitchFields(int flag, bool on);
    // Shows or hides the weeks in calf and the mating date.
    void WeeksOnOff(bool on);
    // One cow is entered (the cow box is enabled); otherwise a group of cows.
    bool singleCow() const { return enabled(EntryField::CowId); }

    // Remembers this entry as the last one (after every save).
    void RememberLastEntry();
    // The code equals the last saved code.
    bool sameCode() const
    {
        return !text(EntryField::Event).isEmpty() && text(EntryField::Event) == last.event;
    }

    // The longest notes an event keeps.
    static constexpr int NotesLength = 100;

private:
    std::array<Box, EntryBoxCount> boxes_{};
};

} // namespace qw
