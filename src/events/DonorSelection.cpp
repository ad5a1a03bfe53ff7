/*
 * Checks the embryo donor typed into a dialog and answers which field needs the focus. The
 * functions share the caller's DonorSelection; of them only CheckDonor fills nationalId, and
 * SaveDonor calls it after testing for empty fields and before testing the recovery date.
 */
#include "events/DonorSelection.h"

#include "core/Common.h"
#include "events/EventLookups.h"
#include "platform/Prompter.h"

namespace qw {

void ShowDonor(DonorSelection &donor)
{
    // Herd, number and date stay filled in, but complete() is false until CheckDonor finds the cow
    // again.
    donor.nationalId.clear();
}

DonorFocus CheckDonor(DonorSelection &donor)
{
    // Half an entry is passed over silently, which is why SaveDonor tests both fields first.
    if (donor.herd.isEmpty() || donor.cowId.isEmpty())
        return DonorFocus::None;
    bool number = false;
    const int cowId = donor.cowId.toInt(&number);
    // A number that does not convert, such as "12a", runs no query and counts as not found.
    const QVariantMap row =
        number ? FirstRow(QStringLiteral("SELECT * FROM Cow WHERE HerdCode = %1 AND CowID = %2")
                              .arg(QuoteSQL(donor.herd))
                              .arg(cowId))
               : QVariantMap();
    if (row.isEmpty()) {
        donor.nationalId.clear();
        donor.name.clear();
        prompter().information(QStringLiteral("Donor Not Found."));
        return DonorFocus::DonorId;
    }
    donor.name = row.value(QStringLiteral("Name")).toString();
    donor.nationalId = row.value(QStringLiteral("NationalID")).toString();
    return DonorFocus::None;
}

DonorFocus SaveDonor(DonorSelection &donor)
{
    if (!donor.cowId.isEmpty() && donor.herd.isEmpty()) {
        prompter().information(QStringLiteral("Please select Donor herd."));
        return DonorFocus::Herd;
    }
    if (donor.cowId.isEmpty() && !donor.herd.isEmpty()) {
        prompter().information(QStringLiteral("Please enter Donor ID."));
        return DonorFocus::DonorId;
    }
    if (donor.cowId.isEmpty() && donor.herd.isEmpty()) {
        prompter().information(QStringLiteral("No Donor selected."));
        return DonorFocus::Herd;
    }
    if (const DonorFocus focus = CheckDonor(donor); focus != DonorFocus::None)
        return focus;
    if (!donor.recovery.isValid()) {
        prompter().information(QStringLiteral("No Embryo Recovery Date Entered."));
        return DonorFocus::RecoveryDate;
    }
    return DonorFocus::None;
}

void CancelDonor(DonorSelection &donor)
{
    donor.nationalId.clear();
}

} // namespace qw
