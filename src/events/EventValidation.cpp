/*
 * Checks an event entry before it is saved, and asks for what is missing. ValidateEvent runs the
 * checks in turn; a check that fails tells the farmer, brings up the field or dialog concerned and
 * returns false. The checks work on the page's shared entry and donor and are not purely tests:
 * they can make another cow current, change which fields are offered and fill in values.
 */
#include "events/EventValidation.h"

#include "core/DateSerial.h"
#include "core/db/Dataset.h"
#include "events/EventPresenter.h"
#include "platform/Prompter.h"

namespace qw {

using F = EntryField;

// && stops at the first failure, so one problem is dealt with per attempt. The cow comes first, so
// nothing else is asked for until she is found.
bool EventValidation::ValidateEvent()
{
    return CheckCowEntered() && CheckDrugAmount() && CheckPISire() && CheckMatingSire()
           && CheckWeeksInCalf() && CheckPIJoining() && CheckTransferHerd() && CheckVetCheckReason()
           && CheckEmbryoDonor();
}

bool EventValidation::CheckCowEntered()
{
    EventEntry &entry = page_.entry();
    if (!entry.singleCow())
        return true;
    const QString typed = entry.text(F::CowId);
    if (typed.isEmpty()) {
        prompter().information(QStringLiteral("No Cow Selected"));
        page_.Focus(F::CowId);
        return false;
    }
    // The event is recorded for the current cow: she must be the cow in the box, or the event
    // would go to whichever cow was current before the box was typed into.
    EventHost &host = page_.host();
    const QString field = EventPresenter::cowLookupField();
    db::Dataset &cows = host.Cows();
    // The order matters: the field is read only when the list is open and stands on a row.
    const bool current = cows.isOpen() && cows.currentRow() >= 0
                         && cows.asString(field).compare(typed, Qt::CaseInsensitive) == 0;
    if (!current && !host.LocateCow(host.CurrentHerd(), field, typed)) {
        prompter().error(QStringLiteral("Cow Not Found"));
        page_.Focus(F::CowId);
        return false;
    }
    // cows is the host's own list, so after LocateCow it is read at the cow found, and the entry
    // shows her details rather than the previous cow's.
    entry.setText(F::Name, cows.asString(QStringLiteral("Name")));
    entry.setText(F::Status, cows.asString(QStringLiteral("Status")));
    return true;
}

// An amount is required once a drug is chosen. Just blankness is tested, so "0" passes.
bool EventValidation::CheckDrugAmount()
{
    const EventEntry &entry = page_.entry();
    if (entry.text(F::Drug).isEmpty() || !entry.text(F::DrugAmount).isEmpty())
        return true;
    prompter().information(QStringLiteral("No drug amount selected"));
    page_.Focus(F::DrugAmount);
    return false;
}

// A disabled sire box is let through here; CheckPIJoining still asks for a joining.
bool EventValidation::CheckPISire()
{
    const EventEntry &entry = page_.entry();
    if (entry.text(F::Event) != QLatin1String("PI") || !entry.enabled(F::Sire)
        || !entry.text(F::Sire).isEmpty())
        return true;
    prompter().information(QStringLiteral("No Sire Selected"));
    page_.Focus(F::Sire);
    return false;
}

// Applies to event codes that begin with M or C.
bool EventValidation::CheckMatingSire()
{
    EventEntry &entry = page_.entry();
    const QString code = entry.text(F::Event);
    if ((!code.startsWith(QLatin1Char('M')) && !code.startsWith(QLatin1Char('C')))
        || !entry.text(F::Sire).isEmpty())
        return true;
    prompter().information(QStringLiteral("No Sire Selected"));
    if (code.startsWith(QLatin1Char('C'))) {
        // A calving keeps its calf details: only the sire is asked for.
        entry.SwitchFields(FieldFlag::Sire, true);
    } else {
        entry.SetEntryFields(FieldFlag::Sire);
    }
    // The last sire is offered, but the check still fails, so the farmer sees the value before
    // saving again.
    if (entry.sameCode())
        entry.setText(F::Sire, entry.last.sire);
    page_.Focus(F::Sire);
    return false;
}

// Visibility decides whether the field is required: a hidden box is not asked for. The herd and
// vet check tests below follow the same rule.
bool EventValidation::CheckWeeksInCalf()
{
    const EventEntry &entry = page_.entry();
    if (!entry.visible(F::Weeks) || !entry.text(F::Weeks).isEmpty())
        return true;
    prompter().information(QStringLiteral("Weeks In Calf Can Not Be Left Blank"));
    page_.Focus(F::Weeks);
    return false;
}

bool EventValidation::CheckPIJoining()
{
    EventEntry &entry = page_.entry();
    // -1 is the one tag value that stops a PI event here.
    if (entry.text(F::Event) != QLatin1String("PI") || page_.pregTestTag != -1)
        return true;
    prompter().information(QStringLiteral("You must select a joining from the list or set Sire "
                                          "and Weeks In Calf for each PI Event."));
    // The sire field is offered along with the picker because the farmer may enter sire and weeks
    // instead of picking a joining.
    entry.SetEntryFields(FieldFlag::Sire);
    page_.OpenPregTestPicker();
    page_.Focus(F::Sire);
    return false;
}

bool EventValidation::CheckTransferHerd()
{
    const EventEntry &entry = page_.entry();
    if (!entry.visible(F::TransferHerd) || !entry.text(F::TransferHerd).isEmpty())
        return true;
    prompter().information(QStringLiteral("No Herd Selected"));
    page_.Focus(F::TransferHerd);
    return false;
}

bool EventValidation::CheckVetCheckReason()
{
    const EventEntry &entry = page_.entry();
    if (!entry.visible(F::VetCheck) || !entry.text(F::VetCheck).isEmpty())
        return true;
    prompter().information(QStringLiteral("No Vet Check Reason Selected"));
    page_.Focus(F::VetCheck);
    return false;
}

// Both messages can appear in one pass, as the donor and the recovery date are tested separately.
bool EventValidation::CheckEmbryoDonor()
{
    const EventEntry &entry = page_.entry();
    DonorSelection &donor = page_.donor();
    if (entry.text(F::Event) != QLatin1String("ME") || donor.complete())
        return true;
    if (donor.nationalId.isEmpty())
        prompter().information(QStringLiteral("No Embryo Donor Selected"));
    if (!donor.recovery.isValid()) {
        prompter().information(QStringLiteral("No Embryo Recovery Date Entered"));
        // The event date is put in before the dialog opens, as a starting value.
        donor.recovery = entry.date;
    }
    page_.OpenDonorDialog();
    // donor is a reference, so this sees what the dialog filled in, and a completed donor lets the
    // same save go on.
    return donor.complete();
}

} // namespace qw
