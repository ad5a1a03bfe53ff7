// Recording a calving: the checks of the cow, the calves added as cows and bulls, the calving
// itself and the cow's vet-check reminder.

#include "events/CalfDetails.h"
#include "events/EventPresenter.h"
#include "events/EventProcessing.h"

#include "core/Common.h"
#include "core/recalc/Recalc.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/transactions/CalfCounters.h"
#include "core/transactions/Transactions.h"
#include "platform/Prompter.h"
#include "shell/BreedCode.h"

namespace qw {

using F = EntryField;

namespace {

// A calf number is a whole number from 1 to 999999 written without a leading 0.
bool validCalfNumber(const QString &number)
{
    // No number is allowed: such a calf is recorded with the calving but not added as an animal.
    if (number.isEmpty())
        return true;
    // This refuses a lone 0 as well as 012.
    if (number.startsWith(QLatin1Char('0')))
        return false;
    for (QChar c : number)
        if (!c.isDigit())
            return false;
    return number.size() <= CalfLength::CalfId;
}

} // namespace

// Runs the steps in order: CheckCalving decides, AddCalves creates the animals, RecordCalving
// writes the calving with their NationalIDs, and SetCalvingVetCheck sets the reminder. Only GoOn
// reaches the two middle steps.
void EventProcessing::ProcessCalving(const TCowData &cow)
{
    QString reminder;
    // CheckCalving fills reminder only when it has dried the cow off to begin a new lactation.
    const CalvingCheck check = CheckCalving(cow, reminder);
    // A cow skipped with nothing recorded gets no reminder either; one already dried off for a
    // new lactation keeps the reason she was.
    if (check == CalvingCheck::Skip && reminder.isEmpty())
        return;
    if (check == CalvingCheck::GoOn) {
        QString calves[2];
        bool added[2] = {false, false};
        // AddCalves comes first because the calving record holds the calves' NationalIDs. It
        // returns false when the first calf's details are refused, and then no calving is written.
        if (AddCalves(cow, calves, added))
            RecordCalving(cow, calves, added);
    }
    SetCalvingVetCheck(cow, reminder);
}

// Asks the questions and may already write to the database: an abortion or a dry-off recorded here
// stays, even if a later check stops the calving. goOn only ever changes from true to false, so a
// later Yes cannot undo an earlier refusal.
EventProcessing::CalvingCheck EventProcessing::CheckCalving(const TCowData &cow, QString &reminder)
{
    // Every check is made whatever the ones before decided.
    bool goOn = true;
    bool abortion = false;
    // A calving date without a dry-off date means the cow is in milk. Only code CA can go on from
    // there.
    if (cow.CalvingDate.isValid() && !cow.DryOffDate.isValid()) {
        if (code_ != QLatin1String("CA")) {
            prompter().information(cowText(cow) + QStringLiteral(" Currently In Milk\r\rSkipping"));
            goOn = false;
        } else {
            switch (prompter().yesNoCancel(
                Risk::Harmless,
                QStringLiteral(
                    "Aborted In Milk Cow\r\rYes : Continue current lactation.\rNo  : Begin new lactation"))) {
            case Prompter::Answer::Yes:
                TTransactions::AbortedEvent(cow.NationalID, date_, notes_);
                // A mating later than the abortion is kept: with an abortion on 1 May, a mating on
                // 10 May is not cleared.
                if (!cow.LastMatingDate.isValid() || date_ >= cow.LastMatingDate)
                    TTransactions::ClearCowMating(cow.NationalID, false);
                TTransactions::SetVetCheck(cow.NationalID, QStringLiteral("Aborted"));
                abortion = true;
                // The lactation continues, so no calving may be recorded after this.
                goOn = false;
                break;
            case Prompter::Answer::No:
                // The old lactation ends the day before the new one begins: an abortion on 10 May
                // dries her off on 9 May.
                TTransactions::DryOff(cow.NationalID, date_.addDays(-1), QStringLiteral("D5"), 0, 0,
                                      0, 0, 0, QString(), QString(), QString(), cow.CalvingDate,
                                      cow.CalvingCode, notes_);
                reminder = QStringLiteral("Aborted");
                break;
            default: goOn = false; break;
            }
        }
    }
    // The question comes at 19 months and below; at 20 the calving goes on without it.
    if (cow.AgeInMonths < 20
        && prompter().yesNo(
               Risk::Harmless,
               QStringLiteral("Cow Calving At %1 Months Of Age\r\rContinue With Calving?")
                   .arg(cow.AgeInMonths))
               != Prompter::Answer::Yes)
        goOn = false;
    // One letter for each calf by position: in "LD" the first calf is L and the second D.
    const QString fate = entry_.text(F::Fate);
    // Says what will happen: a twin that has a number is created all the same.
    QString numbered;
    // The question below is asked only when one of the numbers is missing, so at most one is left
    // to name.
    for (const QString &number : {entry_.text(F::CalfId), entry_.text(F::CalfId2)})
        if (!number.isEmpty())
            numbered = number;
    const QString liveCalfWithoutId =
        QStringLiteral(
            "You have selected a live calf but have not allocated an ID\r\rIf you proceed "
            "the calving will be recorded ")
        + (numbered.isEmpty() ? QStringLiteral("but no calf created")
                              : QStringLiteral("and only calf %1 created").arg(numbered))
        + QStringLiteral("\r\rProceed?");
    // Yes leaves a calf that was born unrecorded: the question starts on No.
    if (code_.startsWith(QLatin1Char('C'))) {
        if (fate.mid(0, 1) == QLatin1String("L") && entry_.text(F::CalfId).isEmpty()
            && prompter().yesNo(Risk::Destructive, liveCalfWithoutId) != Prompter::Answer::Yes)
            goOn = false;
        // For a single calf mid(1, 1) is empty, so this second question does not come up.
        if (fate.mid(1, 1) == QLatin1String("L") && entry_.text(F::CalfId2).isEmpty()
            && prompter().yesNo(Risk::Destructive, liveCalfWithoutId) != Prompter::Answer::Yes)
            goOn = false;
    }
    if (!validCalfNumber(entry_.text(F::CalfId)) || !validCalfNumber(entry_.text(F::CalfId2))) {
        prompter().information(QStringLiteral("Calf ID MUST Be A Number Between 1 && 999999, Calf "
                                              "ID Can NOT Start With 0"));
        goOn = false;
    }
    // Tested before goOn, which is false here too: the result would otherwise be Skip, which
    // ProcessCalving takes as nothing recorded.
    if (abortion)
        return CalvingCheck::AbortionRecorded;
    return goOn ? CalvingCheck::GoOn : CalvingCheck::Skip;
}

// Fills the form with what is known from the sire, the dam and the entry, then hands it to the
// dialog, whose answer is returned.
bool EventProcessing::GetCalfDetails(const TCowData &cow, const QString &calfId,
                                     const QString &sexLetter, CalfDetailsForm &calf)
{
    // Starts from an empty form, so nothing the caller left in it is carried over.
    calf = CalfDetailsForm();
    calf.sexLetter = sexLetter;
    calf.calfId = calfId;
    calf.sireNationalId = sire_.nationalId;
    calf.sireBreed = sire_.breed;
    // An implanted embryo's dam is its donor.
    const QString dam = entry_.donorNationalId.isEmpty() ? cow.NationalID : entry_.donorNationalId;
    const QVariantMap damRow = CowRow(dam);
    calf.damNationalId = dam;
    calf.damStudName = damRow.value(QStringLiteral("StudName")).toString();
    calf.damBreed = damRow.value(QStringLiteral("Breed")).toString();
    // Needs both parents' breeds, so it follows the lookup of the dam. With a donor, the breed
    // comes from her and not from the cow that calved.
    calf.breed = CalcBreed(calf.sireBreed, calf.damBreed);
    // Two sex letters mean two calves, even if only one of them has a number.
    calf.twin = entry_.text(F::Sex).size() >= 2;
    calf.nlis = ReadConfig(QStringLiteral("Settings"), QStringLiteral("NLISFarmID"), QString());
    calf.earTag = calfId;
    return page_.dialogs().GetCalfDetails(calf);
}

// Index 0 is the first calf and 1 the second in both arrays and in the sex letters. An entry of
// calfNationalIds is set only where added is true.
bool EventProcessing::AddCalves(const TCowData &cow, QString calfNationalIds[2], bool added[2])
{
    const QString sex = entry_.text(F::Sex);
    const QString numbers[2] = {entry_.text(F::CalfId), entry_.text(F::CalfId2)};
    // AddHeiferCalf and AddBullCalf append to this list and RecordCalving stores it with the
    // calving, so moves from an earlier calving must not remain.
    counterMoves_.clear();
    for (int calfNo = 0; calfNo < 2; ++calfNo) {
        // A calf without a number creates no animal and does not stop the other one.
        if (numbers[calfNo].isEmpty())
            continue;
        // With "FM" the first calf gets F and the second M.
        const QString letter = sex.mid(calfNo, 1);
        CalfDetailsForm calf;
        if (!GetCalfDetails(cow, numbers[calfNo], letter, calf)) {
            // Without the first calf there is no calving; a second calf is only left out.
            if (calfNo == 0)
                return false;
            continue;
        }
        calfNationalIds[calfNo] = calf.heifer() ? AddHeiferCalf(cow, numbers[calfNo], calf)
                                                : AddBullCalf(cow, numbers[calfNo], calf);
        added[calfNo] = true;
    }
    // A heifer calf is kept: her pedigree rows are built now, a bull calf's with the next
    // rebuild of all pedigrees.
    for (int calfNo = 0; calfNo < 2; ++calfNo)
        if (added[calfNo] && sex.mid(calfNo, 1) == QLatin1String("F"))
            HerdRecalc(*dm, dm->gaugeProgress()).BuildSinglePedigree(calfNationalIds[calfNo]);
    if (db::Dataset &cows = page_.host().Cows(); cows.isOpen())
        cows.refresh();
    return true;
}

QString EventProcessing::AddHeiferCalf(const TCowData &cow, const QString &calfId,
                                       const CalfDetailsForm &calf)
{
    // CheckCalving has let through only digits without a leading 0, so the conversion gives the
    // number as typed.
    const int number = calfId.toInt();
    const QString nationalId = TTransactions::AddCow(
        QString(), cow.HerdCode, number, number, calf.name, QStringLiteral("Calf"), date_, QDate(),
        calf.breed, calf.studName, calf.nlis, QString(), QString(), QString(), calf.earTag,
        calf.tattoo, sire_.nationalId, calf.damNationalId, entry_.eventCode.mid(1, 1), calf.twin);
    // Follows AddCow because the move is noted together with the new NationalID.
    counterMoves_ << MoveCalfCounter(cow.HerdCode, QStringLiteral("LastCowID"), number, nationalId);
    if (dm->qHerdList.isOpen())
        dm->qHerdList.refresh();
    return nationalId;
}

QString EventProcessing::AddBullCalf(const TCowData &cow, const QString &calfId,
                                     const CalfDetailsForm &calf)
{
    const QString nationalId = TTransactions::AddBull(
        QString(), cow.HerdCode, date_, calf.breed, sire_.nationalId, calf.damNationalId, QString(),
        calf.studName, calfId, calf.nlis, QString(), QString(), calf.earTag, calf.tattoo,
        entry_.eventCode.mid(1, 1), calf.twin);
    // With SequenceID the herd's cows and bulls share one run of numbers.
    const bool shared =
        ReadConfig(QStringLiteral("Settings"), QStringLiteral("SequenceID"), QString())
        == QLatin1String("Y");
    // The bull keeps his number as text, but the counter takes it as a whole number. Which counter
    // moves depends on SequenceID: LastCowID for "Y", otherwise LastBullID.
    counterMoves_ << MoveCalfCounter(
        cow.HerdCode, shared ? QStringLiteral("LastCowID") : QStringLiteral("LastBullID"),
        calfId.toInt(), nationalId);
    if (dm->qHerdList.isOpen())
        dm->qHerdList.refresh();
    return nationalId;
}

// Writes the calving and then brings the cow's own data up to date. The order matters: the counter
// moves are stored under the number that TTransactions::Calving returns.
void EventProcessing::RecordCalving(const TCowData &cow, const QString calfNationalIds[2],
                                    const bool added[2])
{
    // Taken from the entry when known; otherwise it is counted back from the calving date and a
    // mating is recorded for that day, so the calving has a service to refer to.
    QDate conception = entry_.conceptionDate;
    if (!conception.isValid()) {
        // No service known: one is assumed a fixed gestation before the calving, to the sire.
        conception = date_.addDays(-AssumedGestationDays);
        TTransactions::MatingEvent(cow.NationalID, conception, QStringLiteral("M") + sire_.type,
                                   sire_.nationalId, sire_.bullId, QString(), QString(), QDate(),
                                   notes_);
    }
    const QDate recovery = entry_.embryoRecovery.isValid() ? entry_.embryoRecovery.date() : QDate();
    // A calf left out was given no number.
    const qint64 calving = TTransactions::Calving(
        cow.NationalID, date_, code_, sire_.bullId, sire_.nationalId, entry_.text(F::Sex),
        entry_.text(F::Size), entry_.text(F::Fate), added[0] ? entry_.text(F::CalfId) : QString(),
        calfNationalIds[0], added[1] ? entry_.text(F::CalfId2) : QString(), calfNationalIds[1],
        conception, entry_.donorNationalId, recovery, notes_);
    // What the calves did to the herd's numbers, so that deleting the calving gives them back.
    RememberCounterMoves(calving, counterMoves_);
    TTransactions::CalveCow(cow.NationalID, date_, code_, cow.LastMatingDate);
    TTransactions::CalcMastitisCount(cow.NationalID, date_);
    // The entry outlives this call, and a date left here would be taken as the conception of the
    // next cow calving from it.
    entry_.conceptionDate = {};
}

// Picks one reminder for the cow. A reason passed in, such as "Aborted", is kept and the tests on
// the calves are skipped.
void EventProcessing::SetCalvingVetCheck(const TCowData &cow, QString reminder)
{
    if (reminder.isEmpty()) {
        const QString sex = entry_.text(F::Sex);
        const QString fate = entry_.text(F::Fate);
        // The three tests run in rising order of weight, each replacing the one before: twins with
        // fate "LD" and code CE end as "Assisted Calving".
        if (sex.size() == 2)
            reminder = QStringLiteral("Twins");
        if (fate.mid(0, 1) == QLatin1String("D") || fate.mid(1, 1) == QLatin1String("D"))
            reminder = QStringLiteral("Stillborn Calf");
        const QString how = code_.mid(1, 1);
        // The empty test is needed because contains is true for an empty string, so a one-letter
        // code would count as assisted.
        if (!how.isEmpty() && QStringLiteral("EHIMS").contains(how))
            reminder = QStringLiteral("Assisted Calving");
    }
    // "Unchecked" is used only when nothing above gave a reason and the VetCheck setting is "Y";
    // without the setting it counts as "N".
    if (reminder.isEmpty()
        && ReadConfig(QStringLiteral("Settings"), QStringLiteral("VetCheck"), QStringLiteral("N"))
               == QLatin1String("Y"))
        reminder = QStringLiteral("Unchecked");
    // Without a reminder the next check is worked out from the cow's dates and the day limits
    // instead.
    if (!reminder.isEmpty())
        TTransactions::SetVetCheck(cow.NationalID, reminder);
    else
        TTransactions::SetLastVetCheck(cow.NationalID, cow.CalvingDate, NoVisibleOestrusDays,
                                       RepeatNoVisibleOestrusDays, PregTestDueDays, VetCheckAll);
}

} // namespace qw
