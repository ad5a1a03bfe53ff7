// The entry fields' helpers: the notes written from what was chosen, the calf numbers proposed
// and checked, and calf sex and fate kept consistent.

#include "events/EventPresenter.h"

#include "core/Common.h"
#include "events/EventLookups.h"
#include "platform/Prompter.h"

namespace qw {

using F = EntryField;

// --- notes -------------------------------------------------------------------------------------

void EventPresenter::FillDrugNotes()
{
    const QString session = entry_.am ? QStringLiteral("AM") : QStringLiteral("PM");
    const StockDrug drug = StockDrugById(entry_.text(F::Drug).toInt());
    const QString code = entry_.text(F::Event);
    // Without a drug the notes stay as they are, but still name the legs or quarters treated.
    QString notes = entry_.text(F::Notes);
    if (drug.found()) {
        const QString amount = entry_.text(F::DrugAmount);
        notes = amount.isEmpty() ? drug.shortName
                                 : QStringLiteral("%1 (%2 %3 %4)")
                                       .arg(drug.shortName, amount, drug.measure, session);
        if (code == QLatin1String("TI"))
            notes = DiseaseName(entry_.text(F::Disease).toInt()) + QStringLiteral(" - ") + notes;
    }
    if ((code == QLatin1String("TM") || code.startsWith(QLatin1String("TL")))
        && !notes.startsWith(QLatin1Char('[')))
        notes = legsTreated + QStringLiteral(" - ") + notes;
    entry_.setText(F::Notes, notes);
}

void EventPresenter::FillMatingNotes()
{
    const TeamBull sire = TeamBullByDisplayName(entry_.text(F::Sire));
    QString notes = entry_.text(F::Notes);
    // The notes keep what the farmer or a picker wrote about this sire ("[6 Weeks] ..."); they
    // start again from the sire's name when they do not name him.
    if (notes.isEmpty() || !notes.contains(sire.name, Qt::CaseInsensitive))
        notes = sire.name;
    const QString code = entry_.text(F::Event);
    if (code == QLatin1String("ME")) {
        const QString implant =
            QStringLiteral(" Implant ") + donor_.cowId + QStringLiteral(" : ") + donor_.name;
        if (!notes.contains(implant, Qt::CaseInsensitive))
            notes += implant;
    }
    if (code.startsWith(QLatin1Char('C')) && !entry_.donorCowId.isEmpty())
        notes = sire.name + QStringLiteral(" Donor : ") + entry_.donorCowId;
    entry_.setText(F::Notes, notes);
}

void EventPresenter::SireListClosed()
{
    if (!entry_.text(F::Sire).isEmpty())
        entry_.setText(F::Notes, sireTeamName());
    show();
}

void EventPresenter::SireExited(EntryField towards)
{
    if (towards == F::Event || towards == F::Date)
        entry_.SetEntryFields(0);
    if (!entry_.text(F::Sire).isEmpty())
        FillMatingNotes();
    else
        entry_.setText(F::Notes, QString());
    const QString code = entry_.text(F::Event);
    if (code == QLatin1String("PI") && pregTestTag == 0 && towards != F::Event) {
        entry_.SetEntryFields(FieldFlag::Sire | FieldFlag::Weeks);
        Focus(F::Weeks);
    }
    if (code.startsWith(QLatin1Char('C')) && entry_.eventCode.isEmpty())
        entry_.eventCode = QStringLiteral("M") + TeamBullByDisplayName(entry_.text(F::Sire)).type;
}

void EventPresenter::WeeksExited(EntryField towards)
{
    if (towards == F::Sire) {
        entry_.WeeksOnOff(false);
        return;
    }
    // Part weeks count too: 6.5 weeks is 46 days, rounded to a whole day.
    const std::optional<int> days = DaysOfWeeks(entry_.text(F::Weeks));
    if (!days)
        return;
    const QDate mated = entry_.date.addDays(-*days);
    entry_.setText(F::MatingDate, QStringLiteral("Mated : ") + LocalDateStr(mated));
    entry_.setText(F::Notes, QStringLiteral("[%1 Weeks] %2")
                                 .arg(entry_.text(F::Weeks).trimmed().toDouble())
                                 .arg(sireTeamName()));
}

void EventPresenter::DrugExited(EntryField towards)
{
    if (towards == F::Event) {
        entry_.SwitchFields(FieldFlag::Drug, false);
        return;
    }
    const StockDrug drug = StockDrugById(entry_.text(F::Drug).toInt());
    if (drug.found()) {
        entry_.setText(F::DrugMeasure, drug.measure);
        FillDrugNotes();
    } else if (entry_.text(F::Disease).isEmpty()) {
        entry_.setText(F::Notes, QString());
    }
}

void EventPresenter::DiseaseExited(EntryField towards)
{
    if (towards == F::Event) {
        entry_.SwitchFields(FieldFlag::Disease, false);
        entry_.SwitchFields(FieldFlag::Drug, false);
        return;
    }
    entry_.setText(F::Notes, DiseaseName(entry_.text(F::Disease).toInt()));
}

void EventPresenter::ConditionExited(EntryField towards)
{
    if (towards == F::Event) {
        entry_.SwitchFields(FieldFlag::Condition, false);
        return;
    }
    const QString score = entry_.text(F::Condition);
    entry_.setText(F::Notes,
                   score.isEmpty() ? QString() : QStringLiteral("Condition Score ") + score);
}

void EventPresenter::TransferHerdExited(EntryField towards)
{
    if (towards == F::Event) {
        entry_.SwitchFields(FieldFlag::TransferHerd, false);
        return;
    }
    const QString herd = entry_.text(F::TransferHerd);
    entry_.setText(F::Notes,
                   herd.isEmpty()
                       ? QString()
                       : QStringLiteral("Transfer %1 To %2").arg(host_.CurrentHerd(), herd));
}

void EventPresenter::VetCheckExited(EntryField towards)
{
    if (towards == F::Event) {
        entry_.SwitchFields(FieldFlag::VetCheck, false);
        return;
    }
    entry_.setText(F::Notes, entry_.text(F::VetCheck));
}

// --- calf sex, fate and numbers ----------------------------------------------------------------

void EventPresenter::ChoiceMade(EntryField field)
{
    if (field != F::Sex && field != F::Fate)
        return;
    if (field == F::Sex)
        SexExited();
    // Only a choice that fits the other box: a mismatch is told when the box is left.
    const QString sex = entry_.text(F::Sex);
    const QString fate = entry_.text(F::Fate);
    if (!sex.isEmpty() && sex.size() == fate.size())
        FateExited();
    show();
}

void EventPresenter::SexListClosed()
{
    SexExited();
    show();
}

void EventPresenter::SexExited()
{
    const QString fate = DefaultFateOf(entry_.text(F::Sex));
    if (!fate.isEmpty())
        entry_.setText(F::Fate, fate);
}

void EventPresenter::FateExited()
{
    if (calfFatesFitSexes()) {
        ProposeCalfNumbers();
        return;
    }
    entry_.SwitchFields(FieldFlag::CalfId, false);
    entry_.SwitchFields(FieldFlag::CalfId2, false);
}

bool EventPresenter::calfFatesFitSexes()
{
    const QString sex = entry_.text(F::Sex);
    const QString fate = entry_.text(F::Fate);
    if (fate.size() == 2 && sex.size() == 1) {
        prompter().information(QStringLiteral("More than one fate selected for one calf"));
        Focus(F::Sex);
        return false;
    }
    if (fate.size() == 1 && sex.size() == 2) {
        prompter().information(QStringLiteral("Twins selected but only one fate"));
        Focus(F::Sex);
        return false;
    }
    return true;
}

void EventPresenter::ProposeCalfNumbers()
{
    entry_.SwitchFields(FieldFlag::CalfId, false);
    entry_.SwitchFields(FieldFlag::CalfId2, false);
    const QString sex = entry_.text(F::Sex);
    const QString fate = entry_.text(F::Fate);
    const QString numbered = DefaultIdOf(fate);
    const auto cowOrBull = [](const QString &sexLetter) {
        return sexLetter == QLatin1String("M") ? QStringLiteral("Bull") : QStringLiteral("Cow");
    };
    QString first;
    if (numbered.mid(0, 1) == QLatin1String("Y")) {
        entry_.SwitchFields(FieldFlag::CalfId, true);
        first = CheckID(cowOrBull(sex.mid(0, 1)), QString());
        entry_.setText(F::CalfId, first);
    }
    if (numbered.mid(1, 1) == QLatin1String("Y")) {
        entry_.SwitchFields(FieldFlag::CalfId2, true);
        // The second calf follows the first when both come from one run of numbers: the same
        // kind, or cows and bulls numbered together (SequenceID). A bull twin of a heifer takes
        // the herd's next bull number, as does a second calf after a first without a number (born
        // dead).
        const QString secondKind = cowOrBull(sex.mid(1, 1));
        const bool oneRun =
            secondKind == cowOrBull(sex.mid(0, 1))
            || ReadConfig(QStringLiteral("Settings"), QStringLiteral("SequenceID"), QString())
                   == QLatin1String("Y");
        entry_.setText(F::CalfId2,
                       CheckID(secondKind, first.isEmpty() || !oneRun
                                               ? QString()
                                               : QString::number(first.toLongLong() + 1)));
    }
    calfProposal_ = {sex + QLatin1Char('|') + fate,
                     {entry_.text(F::CalfId), entry_.text(F::CalfId2)}};
}

bool EventPresenter::CalfNumbersStand()
{
    if (!entry_.text(F::Event).startsWith(QLatin1Char('C')) || !entry_.enabled(F::Fate))
        return true;
    // A proposal made for this sex and fate, whose boxes are still on, stands as the farmer left
    // it, numbers emptied on purpose included. The boxes go off after every save.
    const QString numbered = DefaultIdOf(entry_.text(F::Fate));
    const bool boxesOn =
        (numbered.mid(0, 1) != QLatin1String("Y") || entry_.enabled(F::CalfId))
        && (numbered.mid(1, 1) != QLatin1String("Y") || entry_.enabled(F::CalfId2));
    if (boxesOn
        && calfProposal_.sexAndFate
               == entry_.text(F::Sex) + QLatin1Char('|') + entry_.text(F::Fate))
        return true;
    if (!calfFatesFitSexes())
        return false;
    // Numbers the farmer typed stay; boxes empty, or still holding what was proposed for another
    // sex or fate, get the numbers of this one.
    const auto untyped = [this](EntryField box, const QString &proposed) {
        const QString number = entry_.text(box);
        return number.isEmpty() || number == proposed;
    };
    if (untyped(F::CalfId, calfProposal_.numbers[0])
        && untyped(F::CalfId2, calfProposal_.numbers[1]))
        ProposeCalfNumbers();
    show();
    return true;
}

bool EventPresenter::calfNumberFree(const QString &number, const QString &sexLetter)
{
    const bool heifer = sexLetter == QLatin1String("F");
    const QString free = CheckID(heifer ? QStringLiteral("Cow") : QStringLiteral("Bull"), number);
    bool whole = false;
    const qint64 typed = number.toLongLong(&whole);
    if (free.isEmpty() || (whole ? free.toLongLong() == typed : free == number))
        return true;
    prompter().information(heifer ? QStringLiteral("Cow ID Used") : QStringLiteral("Bull ID Used"));
    return false;
}

void EventPresenter::CalfIdExited()
{
    const QString number = entry_.text(F::CalfId);
    if (number.isEmpty() || calfNumberFree(number, entry_.text(F::Sex).mid(0, 1)))
        return;
    entry_.setText(F::CalfId, QString());
    Focus(F::CalfId);
}

void EventPresenter::CalfId2Exited()
{
    const QString first = entry_.text(F::CalfId);
    const QString second = entry_.text(F::CalfId2);
    // A second calf numbered without a first (the first born dead) is checked all the same.
    if (!first.isEmpty() && second == first) {
        prompter().information(QStringLiteral("Calf ID's Same"));
    } else if (second.isEmpty() || calfNumberFree(second, entry_.text(F::Sex).mid(1, 1))) {
        return;
    }
    entry_.setText(F::CalfId2, QString());
    Focus(F::CalfId2);
}

} // namespace qw
