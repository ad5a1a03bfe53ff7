#pragma once

#include <QString>

namespace qw {

// The details of one calf of a calving, as the calf dialog shows and edits them. The Events page
// prepares them (sire and dam, breed, twin, NLIS farm prefix, ear tag); the farmer names the calf.
struct CalfDetailsForm {
    QString calfId{};   // read only
    QString breed{};    // at most 4 characters
    QString studName{}; // 40; a bull calf's name
    QString name{};     // 16; heifers only
    QString tattoo{};   // 26
    QString nlis{};     // NLIS visual ID, 16
    QString earTag{};   // 14
    // Hidden: where the calf comes from.
    QString sireNationalId{};
    QString sireBreed{};
    QString damNationalId{};
    QString damBreed{};
    QString damStudName{};
    QString sexLetter{}; // "F" heifer, anything else a bull
    bool twin = false;

    bool heifer() const { return sexLetter == QLatin1String("F"); }
};

// Where the focus goes in the calf dialog; None when it may move on (or close).
enum class CalfFocus { None, Name, Breed, StudName, Nlis };

// On activation: a heifer's name box gets the focus; a bull calf gets its stud details and the
// breed box the focus.
CalfFocus ActivateCalf(CalfDetailsForm &calf);
// Stud name and tattoo from the first stud of the calf's breed whose prefix begins the dam's
// stud name, else from the DefaultStud and DefaultTattoo settings.
void GetStudDetail(CalfDetailsForm &calf);
// Leaving the name: a name already used ("Name Used.") keeps the focus unless duplicate names are
// allowed; otherwise the stud details follow.
CalfFocus LeaveCalfName(CalfDetailsForm &calf);
// Leaving the stud name: one already used ("Stud Name Used.") keeps the focus unless duplicate
// names are allowed.
CalfFocus LeaveCalfStudName(const CalfDetailsForm &calf);
// Leaving the NLIS visual ID: empty, the 8-character farm prefix or a whole ID of 15 or more
// characters pass.
CalfFocus LeaveCalfNlis(const CalfDetailsForm &calf);
// "&Save": None when the calf may be saved; a bull calf needs a name.
CalfFocus SaveCalf(CalfDetailsForm &calf);

// The longest values the calf's boxes take (those of the columns they are stored in).
namespace CalfLength {
inline constexpr int Breed = 4;
inline constexpr int StudName = 40;
inline constexpr int Name = 16;
inline constexpr int Tattoo = 26;
inline constexpr int Nlis = 16;
inline constexpr int EarTag = 14;
inline constexpr int CalfId = 6;
} // namespace CalfLength

} // namespace qw
