#pragma once

#include <QDate>
#include <QString>

namespace qw {

// The embryo donor of an embryo-transfer mating, as the donor dialog keeps it between saves:
// the donor stays chosen until an "ME" mating is recorded or the dialog is cancelled.
struct DonorSelection {
    QString nationalId{}; // empty: no donor
    QString herd{};
    QString cowId{}; // the donor's number as typed
    QString name{};
    QDate recovery{}; // embryo recovery date

    bool complete() const { return !nationalId.isEmpty() && recovery.isValid(); }
};

// What the donor dialog does, without the dialog. Each step answers where the focus goes when
// the dialog must stay open.
enum class DonorFocus { None, Herd, DonorId, RecoveryDate };

// The dialog is shown: the donor is looked for again from the herd and number.
void ShowDonor(DonorSelection &donor);
// Finds the cow of the herd and number ("Donor Not Found." when there is none); needs both.
DonorFocus CheckDonor(DonorSelection &donor);
// "&Save": None when the dialog may close, with a donor and a recovery date.
DonorFocus SaveDonor(DonorSelection &donor);
// "&Cancel": no donor.
void CancelDonor(DonorSelection &donor);

} // namespace qw
