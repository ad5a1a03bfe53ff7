/*
 * Turns what the farmer does on the Events page into changes of entry_ and then has the window
 * show them. Leaving a box runs that box's rule through FieldExited, which also knows where the
 * focus is going and may send it back. The cow's key comes from the current row of the host's cow
 * list, so the typed cow has to be located there before anything reads that key. A save passes the
 * code, calf number and validation checks in turn before EventProcessing gets the entry. The
 * pregnancy test picker leaves its mating in entry_ for the recording.
 */
#include "events/EventPresenter.h"

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/SharedGlobals.h"
#include "core/db/Dataset.h"
#include "events/EventLookups.h"
#include "events/EventProcessing.h"
#include "events/EventValidation.h"
#include "events/MatingPickers.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/NextFreeNumber.h"

namespace qw {

using F = EntryField;

EventPresenter::EventPresenter(EventView &view, EventDialogs &dialogs, EventHost &host)
    : view_(view),
      dialogs_(dialogs),
      host_(host)
{
}

// --- the page ----------------------------------------------------------------------------------

void EventPresenter::SetDefaults()
{
    // Set before the call below, which already shows the entry.
    entry_.date = clock().today();
    CowDetailsONOFF(true);
}

void EventPresenter::ChangePage()
{
    if (entry_.singleCow()) {
        db::Dataset &cows = host_.Cows();
        // With the list closed or on no row, the cow boxes keep what they hold.
        if (cows.isOpen() && cows.currentRow() >= 0)
            PutCow(cows.asString(cowLookupField()), cows.asString(QStringLiteral("Name")),
                   cows.asString(QStringLiteral("Status")));
        Focus(F::CowId);
    } else {
        Focus(F::Date);
    }
}

// One cow and a group of cows have separate code trees, so the codes on offer depend on the mode.
void EventPresenter::loadTree(bool single)
{
    tree_.Load(programFile(single ? QStringLiteral("Settings\\TreeText.txt")
                                  : QStringLiteral("Settings\\GroupText.txt")));
}

void EventPresenter::CowDetailsONOFF(bool on)
{
    // singleCow() reads the enabled state of the cow box, so this loop is what changes the mode.
    // Going to a group also empties the cow's boxes.
    for (EntryField f : {F::CowId, F::Name, F::Status}) {
        entry_.setEnabled(f, on);
        if (!on)
            entry_.setText(f, QString());
    }
    loadTree(on);
    // Needs the tree just loaded: a code the group tree does not have is dropped, while one it has
    // stays entered.
    if (!on && tree_.FindCodeNode(entry_.text(F::Event)) < 0)
        entry_.setText(F::Event, QString());
    tree_.setCurrent(-1);
    show();
    view_.ShowTree();
}

void EventPresenter::WeeksOnOff(bool on)
{
    entry_.WeeksOnOff(on);
    show();
}

void EventPresenter::PutCow(const QString &cowId, const QString &name, const QString &status)
{
    entry_.setText(F::CowId, cowId);
    entry_.setText(F::Name, name);
    entry_.setText(F::Status, status);
    show();
}

// --- the code box and the tree -----------------------------------------------------------------

bool EventPresenter::CodeKey(QChar key, bool wholeSelected)
{
    // The tree decides whether the key may follow the code typed so far. A refused key leaves the
    // box as it was, but both the entry and the tree are shown again.
    const EventCodeTree::Typed typed = tree_.KeyTyped(entry_.text(F::Event), key, wholeSelected);
    if (typed.accepted)
        entry_.setText(F::Event, typed.code);
    show();
    view_.ShowTree();
    return typed.accepted;
}

void EventPresenter::TreeNodeClicked(int node)
{
    // A node that stands for no code gives an empty string, and the code already entered stays.
    const QString code = tree_.NodeClicked(node);
    if (code.isEmpty())
        return;
    entry_.setText(F::Event, code);
    show();
    view_.ShowTree();
    Focus(F::Event);
}

// --- the boxes ---------------------------------------------------------------------------------

void EventPresenter::FieldEdited(EntryField field, const QString &text)
{
    entry_.setText(field, text);
}

void EventPresenter::SessionClicked(bool am)
{
    entry_.am = am;
    FillDrugNotes();
    show();
}

// The rule of the box runs first and the entry is shown once more at the end, so the rules need
// not show their own changes. towards is the place the focus is moving to; some rules act
// differently by it.
void EventPresenter::FieldExited(EntryField field, EntryField towards)
{
    switch (field) {
    case F::Event: EventCodeExited(towards); break;
    case F::CowId: CowIdExited(towards); break;
    case F::Date: DateExited(); break;
    case F::Sire: SireExited(towards); break;
    case F::Weeks: WeeksExited(towards); break;
    case F::Drug: DrugExited(towards); break;
    case F::DrugAmount:
    case F::Session: FillDrugNotes(); break;
    case F::Disease: DiseaseExited(towards); break;
    case F::TreatedBy:
        // Going back to the code box may mean another event. Switching both groups off empties and
        // disables their boxes and hides the unit and session.
        if (towards == F::Event) {
            entry_.SwitchFields(FieldFlag::Disease, false);
            entry_.SwitchFields(FieldFlag::Drug, false);
        }
        break;
    case F::Condition: ConditionExited(towards); break;
    case F::TransferHerd: TransferHerdExited(towards); break;
    case F::VetCheck: VetCheckExited(towards); break;
    case F::Sex: SexExited(); break;
    case F::Fate: FateExited(); break;
    case F::CalfId: CalfIdExited(); break;
    case F::CalfId2: CalfId2Exited(); break;
    default: break;
    }
    show();
}

void EventPresenter::CowIdExited(EntryField towards)
{
    // Leaving for the cow list or the Delete button skips the check, so a half-typed number raises
    // no message there.
    if (!view_.PageVisible() || towards == F::CowList || towards == F::Delete
        || !entry_.singleCow())
        return;
    const QString typed = entry_.text(F::CowId);
    // Counts as no cow: the name and status go without a message and without a search of the list.
    if (typed.isEmpty() || typed == QLatin1String("0")) {
        entry_.setText(F::Name, QString());
        entry_.setText(F::Status, QString());
        return;
    }
    // Name and status are read only after LocateCow succeeded, because they come from the current
    // row of the list.
    if (host_.LocateCow(host_.CurrentHerd(), cowLookupField(), typed)) {
        const db::Dataset &cows = host_.Cows();
        entry_.setText(F::Name, cows.asString(QStringLiteral("Name")));
        entry_.setText(F::Status, cows.asString(QStringLiteral("Status")));
    } else {
        prompter().error(QStringLiteral("Cow Not Found"));
        Focus(F::CowId);
    }
}

void EventPresenter::DateExited()
{
    // Today itself is accepted, and a date that is not valid passes without this message.
    if (entry_.date.isValid() && entry_.date > clock().today()) {
        prompter().warning(QStringLiteral("Date Entered Is Greater Than Todays Date."));
        Focus(F::Date);
    }
}

void EventPresenter::DeleteKey(EntryField field)
{
    switch (field) {
    // The amount and the person who treated belong to the drug, so they go with it. The other
    // boxes here clear only themselves.
    case F::Drug:
        for (EntryField f : {F::Drug, F::DrugAmount, F::TreatedBy})
            entry_.setText(f, QString());
        break;
    case F::Disease:
    case F::TreatedBy:
    case F::Technician:
    case F::TransferHerd:
    case F::VetCheck: entry_.setText(field, QString()); break;
    default: return;
    }
    show();
}

// Follows the same mode as cowLookupField. By name, "b" becomes "B" and keys outside a to z pass
// unchanged; by number, only digits, Backspace, Enter and Escape pass, and other keys come back as
// a null QChar.
QChar EventPresenter::CowIdKey(QChar key) const
{
    if (EventCowLookupMode == 1)
        return key >= QLatin1Char('a') && key <= QLatin1Char('z') ? key.toUpper() : key;
    if (key.isDigit() || key == QLatin1Char('\b') || key == QLatin1Char('\r') || key == QChar(27))
        return key;
    return {};
}

QChar EventPresenter::FieldKey(EntryField field, const QString &text, QChar key) const
{
    switch (field) {
    case F::CowId: return CowIdKey(key);
    case F::DrugAmount: return key.isDigit() || key == QLatin1Char('.') ? key : QChar();
    case F::CalfId:
    case F::CalfId2: return key.isDigit() ? key : QChar();
    case F::Weeks:
        // Part weeks are weeks too ("6.5").
        return key.isDigit() || (key == QLatin1Char('.') && !text.contains(key)) ? key : QChar();
    case F::Condition: return CheckNumericKey(text, QStringLiteral("Number"), key);
    case F::Notes: return key == QLatin1Char(',') ? QChar() : key;
    default: return key;
    }
}

void EventPresenter::EventListClicked()
{
    Focus(entry_.singleCow() ? F::CowId : F::Date);
}

void EventPresenter::AfterGroupPicker()
{
    Focus(entry_.singleCow() ? F::CowId : F::Date);
}

// --- saving ------------------------------------------------------------------------------------

void EventPresenter::SaveClicked()
{
    if (entry_.text(F::Event).isEmpty()) {
        prompter().information(QStringLiteral("No Event Selected"));
        Focus(F::Event);
        return;
    }
    // Checked before the validation; when the calf numbers do not stand, neither validation nor
    // recording runs.
    if (!CalfNumbersStand())
        return;
    // Both work on this presenter, so they see the same entry, and nothing is processed unless the
    // validation returns true.
    if (EventValidation(*this).ValidateEvent())
        EventProcessing(*this).ProcessEvent();
}

QString EventPresenter::CheckID(const QString &cowBull, const QString &lastId) const
{
    return NextFreeNumber(host_.CurrentHerd(), cowBull, lastId);
}

// --- shared steps ------------------------------------------------------------------------------

void EventPresenter::Focus(EntryField field)
{
    // Shown before the focus moves, as a box just switched on must be enabled and visible in the
    // window before it can take the focus.
    show();
    view_.FocusField(field);
}

void EventPresenter::SetupFocus(EntryField field)
{
    // While the page is not showing, the focus stays where the farmer is working.
    if (view_.PageVisible())
        Focus(field);
}

// Empty when the list is closed or on no row; CowRow then gives an empty row without a query.
QString EventPresenter::currentNationalId()
{
    const db::Dataset &cows = host_.Cows();
    if (!cows.isOpen() || cows.currentRow() < 0)
        return {};
    return cows.asString(QStringLiteral("NationalID"));
}

QVariantMap EventPresenter::currentCowRow()
{
    // Read from the database by key, so it has every column of the cow and not just those of the
    // list.
    return CowRow(currentNationalId());
}

QString EventPresenter::cowLookupField()
{
    // CowIdKey tests the same mode; the two must agree, or the keys let through would not suit the
    // column searched.
    return EventCowLookupMode == 1 ? QStringLiteral("Name") : QStringLiteral("CowID");
}

QString EventPresenter::sireTeamName() const
{
    // The Sire box holds the display name, which is looked up to get the bull's own name; without
    // a match the result is empty.
    return TeamBullByDisplayName(entry_.text(F::Sire)).name;
}

void EventPresenter::OpenPregTestPicker()
{
    MatingPickRequest request;
    // A group has no one cow, so the picker gets an empty ID.
    request.nationalId = entry_.singleCow() ? currentNationalId() : QString();
    request.eventDate = entry_.date;
    request.code = entry_.text(F::Event);
    // Holds the event date while the picker is open, then the date of the picked mating, or 0 when
    // the farmer closed it.
    pregTestTag = toSerial(entry_.date);
    const std::optional<PickedMating> picked = dialogs_.PickPregTestMating(request);
    if (picked) {
        entry_.setText(F::Sire, picked->displayName);
        // The picked mating gives the conception date, so the weeks and mating date boxes are
        // emptied and hidden. This is the entry's own method, as the entry is shown once at the
        // end.
        entry_.WeeksOnOff(false);
        entry_.conceptionDate = picked->eventDate;
        entry_.technician = picked->staffId;
        entry_.eventCode = picked->event;
        entry_.donorNationalId = picked->donorNationalId;
        entry_.embryoRecovery = picked->embryoRecovery;
        // setText raises the notes to upper case: 6 weeks by "Rex" are kept as "[6 WEEKS] REX".
        entry_.setText(
            F::Notes,
            QStringLiteral("[%1 Weeks] %2").arg(picked->weeksInCalf).arg(picked->sireName));
        pregTestTag = toSerial(picked->eventDate);
    } else {
        // Without a pick, the sire, service code and donor of an earlier pick must not reach the
        // recording. The weeks box is shown so the farmer can type the weeks instead.
        entry_.setText(F::Sire, QString());
        entry_.setText(F::Notes, QString());
        entry_.eventCode.clear();
        entry_.donorNationalId.clear();
        entry_.embryoRecovery = {};
        entry_.WeeksOnOff(true);
        pregTestTag = 0;
    }
    show();
}

void EventPresenter::OpenDonorDialog()
{
    // The dialog works on donor_ itself, so a donor chosen earlier is offered again when it
    // reopens.
    dialogs_.EditDonor(donor_);
    show();
}

} // namespace qw
