// What leaving the code box prepares for each kind of event: the fields the event needs, the
// last entry of the same code, the pickers, and the checks of the cow entered.

#include "events/EventPresenter.h"

#include "core/CalcFields.h"
#include "core/DateSerial.h"
#include "core/SharedGlobals.h"
#include "events/EventLookups.h"
#include "events/MatingPickers.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

namespace qw {

using F = EntryField;

namespace {

// The cow's calculated dates (expected calving, withholding ends) from her row.
calc::CowFields cowFieldsOf(const QVariantMap &cow)
{
    // A termination code that is not empty marks the cow as gone, and a last sire ID that is not
    // empty marks her last service as a mating.
    calc::CowInputs in;
    in.terminated = !cow.value(QStringLiteral("TerminationCode")).toString().isEmpty();
    in.dateOfBirth = calc::serialOf(cow.value(QStringLiteral("DateOfBirth")));
    in.calvingDate = calc::serialOf(cow.value(QStringLiteral("CalvingDate")));
    in.dryOffDate = calc::serialOf(cow.value(QStringLiteral("DryOffDate")));
    in.lastMatingDate = calc::serialOf(cow.value(QStringLiteral("LastMatingDate")));
    in.lastServiceWasMating = !cow.value(QStringLiteral("LastMatingSireID")).toString().isEmpty();
    in.status = cow.value(QStringLiteral("Status")).toString();
    return calc::cowFields(in, clock().today(), {GestationDays, DryPeriodDays});
}

// Whether her milk or meat withholding is still running today.
bool onWithholding(const QVariantMap &cow, bool milk)
{
    const QString start = milk ? QStringLiteral("WHMilk") : QStringLiteral("WHMeat");
    const QString drugColumn = milk ? QStringLiteral("WHMilkDrug") : QStringLiteral("WHMeatDrug");
    // Only the milk or the meat half is filled, so the other result must not be read. The drug
    // session counts for milk alone.
    calc::WithholdingInputs in;
    const StockDrug drug = StockDrugById(cow.value(drugColumn).toInt());
    if (milk) {
        in.milkStart = calc::serialOf(cow.value(start));
        in.milkDays = drug.whMilk;
        in.drugSession = cow.value(QStringLiteral("DrugSession")).toInt();
    } else {
        in.meatStart = calc::serialOf(cow.value(start));
        in.meatDays = drug.whMeat;
    }
    // The withholding is judged against today, not the date of the entry, so an event entered for
    // an earlier day gets the same answer.
    const calc::WithholdingFields out = calc::withholdingFields(in, clock().today());
    const double today = toSerial(clock().today());
    // No end date means no withholding. An end date equal to today still counts: with an end
    // serial of 45000 the cow is held on day 45000 and clear on 45001.
    if (milk)
        return out.milkFree && *out.milkFree >= today;
    return out.meatFree && *out.meatFree >= today;
}

QDate dateOf(const QVariantMap &row, const char *field)
{
    return DateValue(row.value(QString::fromLatin1(field)));
}

} // namespace

// Chooses the set-up by the first letter of the code, and for L codes by the second letter too.
// Nothing is set up when the box is empty or the farmer goes to the tree or the date box, since
// the code or the date may still change. Letters without a case leave the boxes as they are.
void EventPresenter::EventCodeExited(EntryField towards)
{
    const QString code = entry_.text(F::Event);
    if (code.isEmpty() || towards == F::Tree || towards == F::Date)
        return;
    switch (code.at(0).toLatin1()) {
    case 'C': SetupCalving(); break;
    case 'D': SetupDryOff(); break;
    case 'F':
    case 'H': SetupFlushHeat(); break;
    case 'L':
        if (code.mid(1, 1) == QLatin1String("C"))
            SetupCondition();
        else if (code.mid(1, 1) == QLatin1String("T"))
            SetupTransfer();
        break;
    case 'M':
        // The mating boxes come first, because SetupDonor opens a dialog for ME and returns at
        // once for the other M codes.
        SetupMating();
        SetupDonor();
        break;
    case 'P': SetupPregTest(); break;
    case 'S':
    case 'X': SetupTermination(); break;
    case 'T':
        // The order matters: the last drug must be back in its box before SetupLegsTreated writes
        // the notes from it.
        SetupTreatment();
        SetupLegsTreated();
        break;
    case 'V': SetupVetCheck(); break;
    default: break;
    }
    show();
}

// Callers must return straight after this, or the rest of their set-up would run for a code that
// is no longer there. The emptied code also makes the next exit from the code box do nothing.
void EventPresenter::refuseCode(const QString &message)
{
    prompter().information(message);
    entry_.setText(F::Event, QString());
    SetupFocus(F::CowId);
}

// Refusals come before any field is changed, then the boxes and calf numbers are set up, and last
// the service behind this calving is found. That service comes from the cow's own row when the
// dates agree, otherwise from the picker.
void EventPresenter::SetupCalving()
{
    const QString code = entry_.text(F::Event);
    // The service of this calving is worked out below, from the cow or the picker: nothing of an
    // earlier entry's service (another cow's donor, a picked joining) may carry over to it.
    entry_.conceptionDate = {};
    entry_.eventCode.clear();
    entry_.donorNationalId.clear();
    entry_.donorCowId.clear();
    entry_.embryoRecovery = {};
    // A group has no one cow to look at: only the fields are set up.
    const bool single = entry_.singleCow();
    const QVariantMap cow = single ? currentCowRow() : QVariantMap();
    if (single) {
        const QDate calved = dateOf(cow, "CalvingDate");
        const QDate dried = dateOf(cow, "DryOffDate");
        // A calving date without a dry-off date means she is in milk, which rules out another
        // calving under every C code but CA.
        if (calved.isValid() && !dried.isValid() && code != QLatin1String("CA")) {
            refuseCode(QStringLiteral("Cow Currently In Milk"));
            return;
        }
        // Only an earlier date is refused; calving on the dry-off day itself passes.
        if (dried.isValid() && entry_.date < dried) {
            refuseCode(QStringLiteral("Calving Earlier Than Last Dry Off Date."));
            return;
        }
        if (onWithholding(cow, true))
            prompter().warning(QStringLiteral("This Cow Is Currently On Milk Withholding!"));
    }
    // This has to come before ProposeCalfNumbers, which reads the Sex and Fate boxes and then
    // switches the Calf ID boxes itself.
    entry_.SetEntryFields(FieldFlag::Sire | FieldFlag::CalfDetails);
    // The calf sex and fate start as a live heifer: her number is proposed at once, so that a
    // calving saved without leaving the Fate box still creates her.
    ProposeCalfNumbers();
    show();
    if (single) {
        const calc::CowFields fields = cowFieldsOf(cow);
        const QDate expected =
            fields.exCalvingDate ? dateFromSerial(*fields.exCalvingDate) : QDate();
        if (!expected.isValid()) {
            // Without an expected date there is no service to compare with. Most C codes just tell
            // the farmer and leave the sire to be chosen by hand; CA still offers the picker, with
            // an invalid expected date.
            if (code != QLatin1String("CA"))
                prompter().information(QStringLiteral("No Last Mating For This Cow"));
            else
                OpenCalvingPicker(expected);
        } else if (qAbs(expected.daysTo(entry_.date)) > 10) {
            // More than ten days off in either direction, the last service is not taken for
            // granted. Expected on 20 March, a calving on 30 March uses that service, while one on
            // 31 March opens the picker.
            OpenCalvingPicker(expected);
        } else {
            // Calved about when expected: the cow's last service is the one.
            const QString donorId = cow.value(QStringLiteral("DonorNationalID")).toString();
            const QDate mated = dateOf(cow, "LastMatingDate");
            entry_.donorNationalId = donorId;
            entry_.donorCowId = cow.value(QStringLiteral("DonorID")).isNull()
                                    ? QString()
                                    : cow.value(QStringLiteral("DonorID")).toString();
            entry_.conceptionDate = donorId.isEmpty() ? mated : mated.addDays(7);
            const QDate recovery = dateOf(cow, "EmbryoRecovery");
            entry_.embryoRecovery =
                recovery.isValid() ? QDateTime(recovery, QTime(0, 0)) : QDateTime();
            const TeamBull bull =
                TeamBullById(cow.value(QStringLiteral("LastMatingSireID")).toString());
            // The box holds the display name, not the ID, because the notes and the bull's type
            // are later looked up by that name.
            entry_.setText(F::Sire, bull.displayName);
            // Without a donor the code is M plus the bull's type, so type A gives MA; with a donor
            // it is ME. SireExited fills this code only while it is empty, so the value set here
            // survives leaving the Sire box.
            entry_.eventCode =
                donorId.isEmpty() ? QStringLiteral("M") + bull.type : QStringLiteral("ME");
        }
    }
    SetupFocus(F::Sire);
}

// Used only in single-cow entry, as the request is built on the current cow's national ID. The
// picked service replaces what the entry holds, its date being taken as the conception date
// unchanged.
void EventPresenter::OpenCalvingPicker(const QDate &expectedCalving)
{
    MatingPickRequest request;
    request.nationalId = currentNationalId();
    request.eventDate = entry_.date;
    request.code = entry_.text(F::Event);
    request.expectedCalving = expectedCalving;
    const std::optional<PickedMating> picked = dialogs_.PickCalvingMating(request);
    if (picked) {
        entry_.setText(F::Sire, picked->displayName);
        entry_.conceptionDate = picked->eventDate;
        entry_.eventCode = picked->event;
        entry_.donorNationalId = picked->donorNationalId;
        entry_.embryoRecovery = picked->embryoRecovery;
    } else {
        // Without a pick no service may linger. The empty event code lets SireExited work it out
        // from the sire the farmer then chooses.
        entry_.setText(F::Sire, QString());
        entry_.conceptionDate = {};
        entry_.eventCode.clear();
        entry_.donorNationalId.clear();
        entry_.embryoRecovery = {};
    }
    show();
}

void EventPresenter::SetupDryOff()
{
    if (entry_.singleCow()) {
        const QVariantMap cow = currentCowRow();
        // A dry-off date on her row is what marks her as dry. This refusal also clears the entry
        // fields, which refuseCode does not do.
        if (dateOf(cow, "DryOffDate").isValid()) {
            prompter().information(QStringLiteral("Cow Currently Dry"));
            entry_.setText(F::Event, QString());
            entry_.SetEntryFields(0);
            SetupFocus(F::CowId);
            return;
        }
        const QDate calved = dateOf(cow, "CalvingDate");
        // Drying off on the calving day itself is accepted; only an earlier date is refused.
        if (calved.isValid() && entry_.date < calved) {
            refuseCode(QStringLiteral("Dry Off Earlier Than Last Calving Date."));
            return;
        }
    }
    entry_.SetEntryFields(FieldFlag::Drug);
    restoreLastDrug();
    SetupFocus(F::Drug);
}

void EventPresenter::SetupFlushHeat()
{
    entry_.SetEntryFields(0);
    if (entry_.sameCode())
        entry_.setText(F::Notes, entry_.last.notes);
    SetupFocus(F::Notes);
}

// The caller passes the last value, as each box has its own place in the last entry. The notes
// brought back hold only until the box is left for somewhere other than the code box, when its
// exit helper writes them anew.
void EventPresenter::setupWithBox(int flag, EntryField box, const QString &lastValue)
{
    entry_.SetEntryFields(flag);
    if (entry_.sameCode()) {
        entry_.setText(box, lastValue);
        entry_.setText(F::Notes, entry_.last.notes);
    }
    SetupFocus(box);
}

// The measure is not brought back here: SetupTreatment sets it from the drug, and after a dry-off
// set-up DrugExited does so when the Drug box is left.
void EventPresenter::restoreLastDrug()
{
    if (!entry_.sameCode())
        return;
    entry_.setText(F::Drug, entry_.last.drug);
    entry_.setText(F::DrugAmount, entry_.last.amount);
    entry_.setText(F::TreatedBy, entry_.last.treatedBy);
}

void EventPresenter::SetupCondition()
{
    setupWithBox(FieldFlag::Condition, F::Condition, entry_.last.condition);
}

void EventPresenter::SetupTransfer()
{
    setupWithBox(FieldFlag::TransferHerd, F::TransferHerd, entry_.last.transfer);
}

void EventPresenter::SetupMating()
{
    const QString second = entry_.text(F::Event).mid(1, 1);
    // Codes with A or S as second letter also record a technician: MA shows both boxes, ME only
    // the sire.
    if (second == QLatin1String("A") || second == QLatin1String("S"))
        entry_.SetEntryFields(FieldFlag::Sire | FieldFlag::Technician);
    else
        entry_.SetEntryFields(FieldFlag::Sire);
    if (entry_.sameCode()) {
        entry_.setText(F::Sire, entry_.last.sire);
        // The visibility follows from the fields just set, so a technician is never put into a box
        // this code does not show.
        if (entry_.visible(F::Technician))
            entry_.setText(F::Technician, entry_.last.technician);
    }
    SetupFocus(F::Sire);
}

void EventPresenter::SetupDonor()
{
    if (entry_.text(F::Event) != QLatin1String("ME"))
        return;
    // A recovery date already held for the donor is kept; the entry's date only fills a gap.
    if (!donor_.recovery.isValid())
        donor_.recovery = entry_.date;
    // Drawn before the dialog opens, so that the page behind it already shows the mating boxes.
    show();
    OpenDonorDialog();
}

void EventPresenter::SetupPregTest()
{
    const QString code = entry_.text(F::Event);
    if (code == QLatin1String("PI")) {
        entry_.SetEntryFields(FieldFlag::Sire);
        show();
        // The picker leaves its outcome in pregTestTag. After Close the tag is 0, and leaving the
        // Sire box then brings up the Weeks box, from which the mating date is worked out.
        OpenPregTestPicker();
        SetupFocus(F::Sire);
    } else if (code == QLatin1String("PE")) {
        entry_.SetEntryFields(0);
        entry_.setText(F::Notes, QStringLiteral("Not In Calf"));
        SetupFocus(F::Notes);
    } else if (code == QLatin1String("PC")) {
        entry_.SetEntryFields(0);
        // A group has no single last sire, so its notes are left alone.
        if (entry_.singleCow())
            entry_.setText(F::Notes,
                           currentCowRow().value(QStringLiteral("LastMatingSireName")).toString());
        SetupFocus(F::Notes);
    }
}

void EventPresenter::SetupTermination()
{
    // The checks look at the cow entered; a group's cows are checked as each is recorded.
    const bool single = entry_.singleCow();
    const QVariantMap cow = single ? currentCowRow() : QVariantMap();
    if (single && onWithholding(cow, false))
        prompter().warning(QStringLiteral("This Cow Is Currently On Meat Withholding!"));
    // Cleared before the check below, so a refused code leaves no boxes of an earlier event
    // switched on.
    entry_.SetEntryFields(0);
    if (single && dateOf(cow, "TerminationDate").isValid()) {
        refuseCode(QStringLiteral("Cow Already Terminated"));
        return;
    }
    if (entry_.sameCode())
        entry_.setText(F::Notes, entry_.last.notes);
    SetupFocus(F::Notes);
}

void EventPresenter::SetupTreatment()
{
    if (entry_.text(F::Event) == QLatin1String("TI")) {
        entry_.SetEntryFields(FieldFlag::Disease | FieldFlag::Drug);
        restoreLastDrug();
        if (entry_.sameCode())
            entry_.setText(F::Disease, entry_.last.disease);
        SetupFocus(F::Disease);
    } else {
        entry_.SetEntryFields(FieldFlag::Drug);
        restoreLastDrug();
        SetupFocus(F::Drug);
    }
    // Read after both branches, so the measure matches the drug now in the box, whether brought
    // back or already there. An empty box is looked up as 0.
    const StockDrug drug = StockDrugById(entry_.text(F::Drug).toInt());
    entry_.setText(F::DrugMeasure, drug.measure);
}

void EventPresenter::SetupLegsTreated()
{
    const QString code = entry_.text(F::Event);
    if (code != QLatin1String("TM") && !code.startsWith(QLatin1String("TL")))
        return;
    show();
    // The answer replaces the one held before, and must be stored before FillDrugNotes, which
    // reads it from there.
    legsTreated =
        dialogs_.LegsTreated(code == QLatin1String("TM") ? QStringLiteral("Quarter(s) Treated")
                                                         : QStringLiteral("Leg(s) Treated"));
    // Puts the answer in front of the drug text: with "[FL BR]", amount 10, measure ml and a
    // morning session, the notes become "[FL BR] - Name (10 ml AM)".
    FillDrugNotes();
}

void EventPresenter::SetupVetCheck()
{
    // VN alone has a box of its own; the other V codes are described by their notes only.
    if (entry_.text(F::Event) == QLatin1String("VN")) {
        setupWithBox(FieldFlag::VetCheck, F::VetCheck, entry_.last.vetCheck);
    } else {
        entry_.SetEntryFields(0);
        if (entry_.sameCode())
            entry_.setText(F::Notes, entry_.last.notes);
        SetupFocus(F::Notes);
    }
}

} // namespace qw
