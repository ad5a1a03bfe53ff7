#pragma once

#include "shell/EditForm.h"

#include <QString>

namespace qw {

class Progress;
class Tdm;

// The small reference tables the lists of the program offer: the farm team (Staff), the herds,
// the user status words and the vet-check reasons. Each save or delete is one action, whole or
// not at all; a key that changes is carried into the rows that refer to it in that same action,
// and a new key another row already holds is refused with "ID Alredy Used." so two rows are
// never merged. Values are bound, never spliced into the statements. Saves return whether they
// wrote (the dialog closes only then); the messages go through the prompter.

inline const QString kIdAlreadyUsed = QStringLiteral("ID Alredy Used.");

struct StaffForm : EditForm {
    QString id;   // upper case, at most 3 characters
    QString name; // at most 30
};
bool SaveStaff(Tdm &data, const StaffForm &form);
// Asks first; the events that name the member keep the ID.
bool DeleteStaff(Tdm &data, const QString &staffId);

struct HerdForm : EditForm {
    QString code, name, address1, address2, town, postcode, phone;
    bool hidden = false;
};
// A new herd stores the time of its addition as LastDPC. A code that is empty or held by another
// herd, or a postcode that is not digits, is refused with a message and nothing is written.
bool SaveHerd(Tdm &data, const HerdForm &form, Progress &progress);
// Refused while cows stand in the herd; otherwise the herd, its test averages and its bulls'
// link to it go.
bool DeleteHerd(Tdm &data, const QString &herdCode);
// The herd with its cows and every row left without its cow (lactations, tests, breeding values,
// events, inbreeding, pedigree, workability).
bool DeleteHerdWithAnimals(Tdm &data, const QString &herdCode);

struct WordForm : EditForm {
    QString word;
};
// A rename reaches the cows that carry the old word.
bool SaveUserStatus(Tdm &data, const WordForm &form);
bool DeleteUserStatus(Tdm &data, const QString &userStatus);

// A fixed reason can be neither edited nor deleted. A rename reaches the cows and the events.
bool VetCheckFixed(Tdm &data, const QString &reason);
// Shows the refusal when the reason is fixed; true when it may be edited.
bool VetCheckEditable(Tdm &data, const QString &reason);
bool SaveVetCheck(Tdm &data, const WordForm &form);
// Events keep the reason's text.
bool DeleteVetCheck(Tdm &data, const QString &reason);

} // namespace qw
