/*
 * Corrects events that were recorded for the wrong cow or with the wrong sire. The methods that
 * change data ask their questions first, then write inside an AtomicAction, commit, and only then
 * tell the farmer or go back to the cow. Correcting a mating takes two calls:
 * StartMatingCorrection keeps the calving's ID in MatingCorrectionEventID, and MatingClicked uses
 * it when an event is clicked. A move has both cows recounted from their events, while a change of
 * sire updates the calf and event rows and rebuilds the pedigree of calves found in the Cow table.
 */
#include "events/EventCorrections.h"

#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/recalc/Recalc.h"
#include "core/transactions/Transactions.h"
#include "events/EventDeletion.h"
#include "events/EventLookups.h"
#include "events/EventPorts.h"
#include "events/EventPresenter.h"
#include "platform/Prompter.h"

#include <QDateTime>

namespace qw {

namespace {

QVariantMap eventRow(qint64 id)
{
    return FirstRow(QStringLiteral("SELECT * FROM Event WHERE ID = %1").arg(id));
}

QString field(const QVariantMap &row, const char *name)
{
    return row.value(QLatin1String(name)).toString().trimmed();
}

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

// Everything of the cow that an event of this code counts towards, worked out again from her
// events: after a move, the cow that lost the event and the one that gained it.
void recount(const QString &nationalId, const QString &code, bool withDrug)
{
    const QChar kind = code.isEmpty() ? QChar() : code.at(0).toUpper();
    if (kind == QLatin1Char('C') || kind == QLatin1Char('D'))
        TTransactions::SetLastCalvingDryOff(nationalId);
    // Read after the step above, because the calving date handed to the recounts below must be the
    // one left once a calving or dry-off has changed hands.
    const QVariantMap cow = CowRow(nationalId);
    const QDate calving = DateValue(cow.value(QStringLiteral("CalvingDate")));
    TTransactions::SetLastMatingPregTest(nationalId, calving,
                                         DateValue(cow.value(QStringLiteral("LastMatingDate"))));
    TTransactions::UpdateMatings(nationalId, calving);
    TTransactions::UpdateHeats(nationalId, calving);
    TTransactions::CalcMastitisCount(nationalId, calving);
    TTransactions::SetLastVetCheck(nationalId, calving, NoVisibleOestrusDays,
                                   RepeatNoVisibleOestrusDays, PregTestDueDays, VetCheckAll);
    // A moved treatment takes its withholding with it: the old cow's was cleared before the move,
    // and here it is set again from the treatments each cow now has.
    if (withDrug)
        EventDeletion::ReapplyWithholding(nationalId);
    if (code.compare(QLatin1String("LC"), Qt::CaseInsensitive) == 0)
        EventDeletion::RestoreLastCondition(nationalId);
}

// Bull calves are stored in Bull and have no Cow row, so they are passed over here.
void buildPedigree(const QString &calfNationalId)
{
    if (!calfNationalId.isEmpty() && !CowRow(calfNationalId).isEmpty())
        HerdRecalc(*dm, dm->gaugeProgress()).BuildSinglePedigree(calfNationalId);
}

} // namespace

QString EventCorrections::GetEventField(qint64 id, const QString &fieldName)
{
    const QVariantMap row = eventRow(id);
    const QVariant value = row.value(fieldName);
    if (value.isNull())
        return {};
    return value.toString();
}

QString EventCorrections::GetBullField(const QString &bullId, const QString &fieldName)
{
    const QVariantMap row =
        FirstRow(QStringLiteral("SELECT * FROM Bull WHERE BullID = %1").arg(QuoteSQL(bullId)));
    return row.value(fieldName).toString();
}

void EventCorrections::ShowEntered(qint64 eventId)
{
    // An event without an Altered value, or with one that is not a valid date, shows the caption
    // with nothing after it.
    const QVariant altered = eventRow(eventId).value(QStringLiteral("Altered"));
    const QDateTime when = altered.isNull() ? QDateTime() : variantToDateTime(altered);
    prompter().information(QStringLiteral("Event Entered : ")
                           + (when.isValid()
                                  ? LocalDateStr(when.date()) + QLatin1Char(' ')
                                        + when.time().toString(QStringLiteral("h:mm:ss AP"))
                                  : QString()));
}

bool EventCorrections::MoveEvent(qint64 eventId)
{
    const QVariantMap event = eventRow(eventId);
    const QString from = field(event, "NationalID");
    if (from.isEmpty())
        return false;
    const QString ownNumber = field(CowRow(from), "CowID");
    // A cancelled box yields the cow's own number, which the next test treats as no move.
    const QString answer = prompter()
                               .inputText(QStringLiteral("Move Event."),
                                          QStringLiteral("Enter Cow ID to move to"), ownNumber)
                               .value_or(ownNumber)
                               .trimmed();
    if (answer == ownNumber)
        return false;
    // The number goes into the query below without quotes, so text other than digits must stop
    // here. Empty input is refused as well.
    if (!allDigits(answer)) {
        prompter().information(QStringLiteral("Cow ID must be a number."));
        return false;
    }
    const QVariantMap target =
        FirstRow(QStringLiteral("SELECT * FROM Cow WHERE (CowID = %1) and (Herdcode = %2)")
                     .arg(answer, QuoteSQL(host_.CurrentHerd())));
    if (target.isEmpty()) {
        prompter().information(QStringLiteral("Cow does not exist."));
        return false;
    }
    const QString to = field(target, "NationalID");
    const QString code = field(event, "Event");
    const bool withDrug = event.value(QStringLiteral("DrugID")).toLongLong() > 0;
    AtomicAction action;
    // Must come before the UPDATE: it finds the cow through the event's NationalID, and once the
    // event belongs to the other cow the pair of from and eventId matches no row.
    if (withDrug)
        EventDeletion::ClearWithholdingSetBy(from, eventId);
    dm->RunSQL(QStringLiteral("UPDATE Event SET NationalID = %1 WHERE (ID = %2)")
                   .arg(QuoteSQL(to))
                   .arg(eventId));
    // Both cows whole: the one that lost the event and the one that gained it.
    recount(to, code, withDrug);
    recount(from, code, withDrug);
    action.commit();
    // ownNumber belongs to the cow that lost the event, so the host is sent back to her and not to
    // the target.
    host_.LocateCow(host_.CurrentHerd(), QStringLiteral("CowID"), ownNumber);
    return true;
}

void EventCorrections::StartMatingCorrection(qint64 calvingId)
{
    if (prompter().yesNo(Risk::Harmless,
                         QStringLiteral("Would you like to correct the mating for Calf ")
                             + GetEventField(calvingId, QStringLiteral("CalfID")))
        != Prompter::Answer::Yes)
        return;
    MatingCorrectionEventID = calvingId;
    prompter().information(QStringLiteral("Please Select The Correct Mating"));
}

bool EventCorrections::MatingClicked(qint64 eventId)
{
    if (MatingCorrectionEventID <= 0)
        return false;
    const qint64 pending = MatingCorrectionEventID;
    const QString calfId = GetEventField(pending, QStringLiteral("CalfID")).trimmed();
    const QString calfNationalId = GetEventField(pending, QStringLiteral("CalfNationalID"));
    // The calf's number is needed for the question below. Without one the pending correction is
    // dropped, and later clicks return at the first test.
    if (!allDigits(calfId)) {
        prompter().information(QStringLiteral("Error - Cow ID not found from National ID."));
        MatingCorrectionEventID = 0;
        return false;
    }
    const QVariantMap mating = eventRow(eventId);
    // A click on another kind of event keeps the correction pending, so the farmer can try again
    // with the next click.
    if (!field(mating, "Event").startsWith(QLatin1Char('M'))) {
        prompter().information(QStringLiteral("Please select the correct mating."));
        return false;
    }
    const QString sireId = field(mating, "SireID");
    const auto answer = prompter().yesNo(
        Risk::Destructive,
        QStringLiteral("Are you sure you wish to change the Sire details for Calf %1 to %2\r\r"
                       " This will change all related information")
            .arg(calfId, sireId));
    // Cleared before the answer is looked at, so a refusal ends the correction too and the next
    // click does not ask again.
    MatingCorrectionEventID = 0;
    if (answer != Prompter::Answer::Yes)
        return false;
    const QVariant sireNationalId = mating.value(QStringLiteral("SireNationalID"));
    const QDate matingDate = DateValue(mating.value(QStringLiteral("EventDate")));
    // Both calves of a twin calving, heifer (Cow) or bull (Bull).
    const QStringList calves{calfNationalId,
                             GetEventField(pending, QStringLiteral("CalfNationalID2")).trimmed()};
    AtomicAction action;
    for (const QString &calf : calves) {
        if (calf.isEmpty())
            continue;
        // A calf is a row of either Cow or Bull. Both tables are updated by national ID, and the
        // one that does not hold the calf is left unchanged.
        dm->RunSQLParams(QStringLiteral("UPDATE Cow SET SireNationalID = ? WHERE NationalID = ?"),
                         {sireNationalId, calf});
        dm->RunSQLParams(QStringLiteral("UPDATE Bull SET SireNationalID = ? WHERE NationalID = ?"),
                         {sireNationalId, calf});
    }
    // The calving takes its conception date from the mating's EventDate. CorrectSire relies on
    // that link later: it finds the service by comparing its EventDate with the calving's
    // ConceptionDate.
    dm->RunSQLParams(QStringLiteral("UPDATE Event SET SireNationalID = ?, SireID = ?, "
                                    "ConceptionDate = ?, Notes = ? WHERE ID = ?"),
                     {sireNationalId, mating.value(QStringLiteral("SireID")),
                      mating.value(QStringLiteral("EventDate")),
                      mating.value(QStringLiteral("Notes")), pending});
    // The pedigrees come after the sire updates, so that they are built with the new sire.
    for (const QString &calf : calves)
        buildPedigree(calf);
    action.commit();
    prompter().information(
        QStringLiteral("Mating changed to %1 on %2").arg(sireId, LocalDateStr(matingDate)));
    return true;
}

bool EventCorrections::CorrectSire(qint64 calvingId)
{
    const QVariantMap calving = eventRow(calvingId);
    if (prompter().yesNo(Risk::Harmless,
                         QStringLiteral("Would you like to change the Sire for Calf ")
                             + field(calving, "CalfID"))
        != Prompter::Answer::Yes)
        return false;
    const QString bullId = prompter()
                               .inputText(QStringLiteral("Correct Sire"),
                                          QStringLiteral("Enter Correct Sire ID"), QString())
                               .value_or(QString())
                               .trimmed()
                               .toUpper();
    if (bullId.isEmpty())
        return false;
    const QString bullNationalId = GetBullField(bullId, QStringLiteral("NationalID"));
    if (bullNationalId.isEmpty()) {
        // A bull that is not on file would leave the calf without a sire.
        prompter().information(QStringLiteral("Bull %1 not found.").arg(bullId));
        return false;
    }
    const QString name = GetBullField(bullId, QStringLiteral("Name"));
    if (prompter().yesNo(Risk::Destructive, name + QStringLiteral("\r\rIs this the correct bull?"))
        != Prompter::Answer::Yes)
        return false;
    // The old sire and the conception date come from the row read at the start. The updates below
    // overwrite SireID, and the last one still needs the old value to find the service.
    const QString cow = field(calving, "NationalID");
    const QVariant conception = calving.value(QStringLiteral("ConceptionDate"));
    const QVariant oldSire = calving.value(QStringLiteral("SireID"));
    const QStringList calves{field(calving, "CalfNationalID"), field(calving, "CalfNationalID2")};

    AtomicAction action;
    for (const QString &calf : calves) {
        if (calf.isEmpty())
            continue;
        dm->RunSQLParams(QStringLiteral("UPDATE Cow SET SireNationalID = ? WHERE NationalID = ?"),
                         {bullNationalId, calf});
        dm->RunSQLParams(QStringLiteral("UPDATE Bull SET SireNationalID = ? WHERE NationalID = ?"),
                         {bullNationalId, calf});
        buildPedigree(calf);
    }
    dm->RunSQLParams(QStringLiteral("UPDATE Event SET SireNationalID = ?, SireID = ?, Notes = ? "
                                    "WHERE ID = ?"),
                     {bullNationalId, bullId, name, calvingId});
    // A calving without a conception date has nothing to tie it to a test or a service, so only
    // the calves and the calving itself change.
    if (!conception.isNull()) {
        // Rewrites the notes of this conception's pregnancy tests with the age of the pregnancy at
        // the test. A test 42 days after conception gives 42 / 7 = 6 and the note '[6 WEEKS] '
        // followed by the bull's name.
        dm->RunSQLParams(
            QStringLiteral("UPDATE Event SET Notes = '[' & ROUND((EventDate-ConceptionDate)/7) "
                           "& ' WEEKS] ' & ?, SireNationalID = ?, SireID = ? "
                           "WHERE (NationalID = ?) AND (ConceptionDate = ?) "
                           "AND (LEFT(Event,1) = 'P')"),
            {name, bullNationalId, bullId, cow, conception});
        // The service is this cow's event on the conception date that carries the old sire. The
        // values are bound by position, and the bull's two IDs come in the opposite order to the
        // update above.
        dm->RunSQLParams(
            QStringLiteral("UPDATE Event SET SireID = ?, SireNationalID = ?, Notes = ? "
                           "WHERE (EventDate = ?) AND (SireID = ?) AND (NationalID = ?)"),
            {bullId, bullNationalId, name, conception, oldSire, cow});
    }
    action.commit();
    prompter().information(QStringLiteral("Calving, Mating & Preg Test Events Sire changed to ")
                           + bullId);
    return true;
}

} // namespace qw
