/*
 * Deletes one event and puts back what recording it had changed on the cow, her calves, the herd's
 * counters, semen and drug stock. btnDeleteClick asks, lets refusal object, then runs deleteByCode
 * inside one AtomicAction; deleteByCode picks the steps by the letters of the code. Its branches
 * take the row out through DeleteEventRow, which also returns drugs, and any recount of the cow
 * follows from the events left. Values needed from a row are therefore read before it goes.
 * Messages gathered in messages_ during the work are shown after the commit.
 */
#include "events/EventDeletion.h"

#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/recalc/Recalc.h"
#include "core/transactions/BatchDraws.h"
#include "core/transactions/CalfCounters.h"
#include "core/transactions/Transactions.h"
#include "events/EventLookups.h"
#include "events/EventProcessing.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/NextFreeNumber.h"

#include <memory>

namespace qw {

namespace {

QString quoted(const QString &text)
{
    return QuoteSQL(text);
}

QVariantMap eventRow(qint64 id)
{
    return FirstRow(QStringLiteral("SELECT Event.*, EventCodes.Description AS CodeDescription "
                                   "FROM Event LEFT JOIN EventCodes ON Event.Event = "
                                   "EventCodes.Code WHERE Event.ID = %1")
                        .arg(id));
}

QString text(const QVariantMap &row, const char *field)
{
    return row.value(QLatin1String(field)).toString().trimmed();
}

QDate date(const QVariantMap &row, const char *field)
{
    return DateValue(row.value(QLatin1String(field)));
}

int ageInMonths(const QVariantMap &cow)
{
    const QDate born = date(cow, "DateOfBirth");
    return born.isValid() ? CalcMonths(born, clock().today()) : 0;
}

} // namespace

bool EventDeletion::btnDeleteClick(qint64 eventId)
{
    messages_.clear();
    // An ID of 0 or less, or one with no row, gives an empty code, which ends in the warning
    // below. deleteByCode relies on this, as it reads the first letter without a test.
    const QVariantMap event = eventId > 0 ? eventRow(eventId) : QVariantMap();
    const QString code = text(event, "Event");
    if (code.isEmpty()) {
        prompter().warning(QStringLiteral("No Event Selected To Delete!"));
        return false;
    }
    QString description = text(event, "CodeDescription");
    if (description.isEmpty())
        description = text(event, "Description");
    if (prompter().yesNo(Risk::Destructive,
                         QStringLiteral("Delete : %1 %2\r\rAre You Sure?")
                             .arg(LocalDateStr(date(event, "EventDate")), description))
        != Prompter::Answer::Yes)
        return false;
    const QString nationalId = text(event, "NationalID");
    // Asked after the confirmation and before the AtomicAction, so a refused deletion has written
    // nothing.
    if (const QString refused = refusal(code, nationalId, eventId); !refused.isEmpty()) {
        prompter().warning(refused);
        return false;
    }
    AtomicAction action;
    deleteByCode(code, nationalId, eventId);
    action.commit();
    // Shown once the changes are committed, so these boxes do not hold the action open or report
    // something that was not kept.
    for (const QString &message : std::as_const(messages_))
        prompter().information(message);
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), QStringLiteral("Y"));
    return true;
}

// Returns the reason for a refusal, or empty text when the deletion may go on. A calving is held
// back only when it is the cow's current one and she has a dry-off date; an older calving passes.
QString EventDeletion::refusal(const QString &code, const QString &nationalId, qint64 id) const
{
    const QVariantMap cow = CowRow(nationalId);
    const QVariantMap event = eventRow(id);
    if (code.startsWith(QLatin1Char('C')) && date(event, "EventDate") == date(cow, "CalvingDate")
        && date(cow, "DryOffDate").isValid())
        return QStringLiteral(
            "Can Not Delete Current Calving Date If Cow Dry, Delete Dry Off First");
    if (code == QLatin1String("LT")) {
        const int cowId = cow.value(QStringLiteral("CowID")).toInt();
        // The cow would return to the herd she came from, where another cow may have her number by
        // now. Without a TransferFrom there is no herd to return to.
        const QString from = text(event, "TransferFrom");
        if (!from.isEmpty() && CowExistsInHerd(from, cowId))
            return QStringLiteral(
                "Can not delete transfer.\r\rA cow with the same number exists in previous herd.");
    }
    return {};
}

void EventDeletion::deleteByCode(const QString &code, const QString &nationalId, qint64 id)
{
    const QVariantMap cow = CowRow(nationalId);
    const QDate calving = date(cow, "CalvingDate");
    const QChar first = code.at(0).toUpper();
    if (first == QLatin1Char('A')) {
        DeleteEventRow(nationalId, id);
        setLastMating(nationalId, calving);
        setLastVetCheck(nationalId, calving);
    } else if (first == QLatin1Char('C')) {
        DeleteCalving(nationalId, id);
    } else if (first == QLatin1Char('D')) {
        DeleteDryOff(nationalId, id);
    } else if (code == QLatin1String("LT")) {
        UndoTransfer(nationalId, id);
    } else if (code == QLatin1String("LC")) {
        DeleteCondition(nationalId, id);
    } else if (QStringLiteral("FHMP").contains(first)) {
        if (code.startsWith(QLatin1String("MA")) || code == QLatin1String("MS")) {
            // An artificial service gives its straws back; "MA2" used half a straw.
            double straws = 1;
            // The third character tells how many services shared the straw: MA4 gives back 1 / 4 =
            // 0.25. A letter or a 0 there counts as a whole straw, which also avoids dividing by
            // zero.
            if (code.size() > 2) {
                bool number = false;
                const int shared = code.mid(2, 1).toInt(&number);
                straws = number && shared > 0 ? 1.0 / shared : 1;
            }
            // The sire must be read now, since DeleteServiceEvent removes the row. The minus sign
            // takes the usage back.
            const QString sire = text(eventRow(id), "SireNationalID");
            if (!sire.isEmpty())
                TTransactions::UpdateSemenUsage(sire, -straws);
        }
        DeleteServiceEvent(nationalId, id);
        if (first == QLatin1Char('H'))
            TTransactions::UpdateHeats(nationalId, calving);
        // The mating counted when it was recorded is not counted any more.
        if (first == QLatin1Char('M'))
            TTransactions::UpdateMatings(nationalId, calving);
        setLastVetCheck(nationalId, calving);
    } else if (first == QLatin1Char('T')) {
        DeleteEventRow(nationalId, id);
        // The second letter tells what the treatment counted towards: with M the mastitis count,
        // with U the vet check. Other letters need only the row and its drugs undone.
        if (code.mid(1, 1) == QLatin1String("M"))
            TTransactions::CalcMastitisCount(nationalId, calving);
        else if (code.mid(1, 1) == QLatin1String("U"))
            setLastVetCheck(nationalId, calving);
    } else if (first == QLatin1Char('V')) {
        DeleteEventRow(nationalId, id);
        setLastVetCheck(nationalId, calving);
    } else if (first == QLatin1Char('S') || first == QLatin1Char('X')) {
        UndoTermination(nationalId, id);
    }
}

void EventDeletion::setLastMating(const QString &nationalId, const QDate &calvingDate)
{
    const QDate lastMating = date(CowRow(nationalId), "LastMatingDate");
    const QString lastService =
        TTransactions::SetLastMatingPregTest(nationalId, calvingDate, lastMating);
    // With no service left the recount describes nothing: the farmer is told so in words.
    if (lastService.isEmpty() && !date(CowRow(nationalId), "LastMatingDate").isValid())
        messages_ << QStringLiteral("No Last Mating For This Cow");
    else
        messages_ << QStringLiteral("Last Mating Set To : \r\r") + lastService;
}

void EventDeletion::setLastVetCheck(const QString &nationalId, const QDate &calvingDate)
{
    TTransactions::SetLastVetCheck(nationalId, calvingDate, NoVisibleOestrusDays,
                                   RepeatNoVisibleOestrusDays, PregTestDueDays, VetCheckAll);
}

void EventDeletion::DeleteCalving(const QString &nationalId, qint64 id)
{
    const QVariantMap cow = CowRow(nationalId);
    const QVariantMap event = eventRow(id);
    // An older calving loses only its row. Calves, counters and the cow's dates are worked on only
    // for the calving that her CalvingDate points to.
    if (date(event, "EventDate") != date(cow, "CalvingDate")) {
        DeleteEventRow(nationalId, id);
        return;
    }
    if (date(cow, "DryOffDate").isValid()) {
        prompter().warning(
            QStringLiteral("Can Not Delete Current Calving Date If Cow Dry, Delete Dry Off First"));
        return;
    }
    // Each calf is removed by what is recorded of her own: a twin calving whose first calf got
    // no number still removes the second.
    const QString sex = text(event, "CalfSex");
    // The second calf goes first so that the herd's counter can step back over both numbers. Say
    // two heifers took 101 and 102, the counter stands on 102 and no counter move was kept:
    // removing 102 sets it to 101 while the first calf still holds that number, and removing 101
    // then sets it to 100 if a cow holds 100. The other way round, 101 would not match the counter
    // and 102 would find 101 already free, so the counter would stay on 102.
    if (!text(event, "CalfID2").isEmpty())
        RemoveCalf(text(event, "CalfNationalID2"), text(event, "CalfID2"), sex.mid(1, 1), id);
    if (!text(event, "CalfID").isEmpty())
        RemoveCalf(text(event, "CalfNationalID"), text(event, "CalfID"), sex.mid(0, 1), id);
    // Comes after both calves, because RemoveCalf looks the counter moves up by this calving's ID.
    ForgetCounterMoves(id);
    DeleteEventRow(nationalId, id);
    // The calving's row has to be gone by now: it carries the same ConceptionDate, and the count
    // in RemoveAssumedService would take it for another event that needs the service. The values
    // come from the copy in event.
    RemoveAssumedService(nationalId, event);
    const QDate calving = TTransactions::SetLastCalvingDryOff(nationalId);
    if (!calving.isValid()) {
        const QString status = HerdRecalc::GetStatus(ageInMonths(CowRow(nationalId)), QString());
        dm->RunSQL(QStringLiteral("UPDATE Cow SET Status = %1 WHERE NationalID = %2")
                       .arg(quoted(status), quoted(nationalId)));
    }
    setLastMating(nationalId, calving);
    TTransactions::UpdateMatings(nationalId, calving);
    TTransactions::UpdateHeats(nationalId, calving);
    setLastVetCheck(nationalId, calving);
    TTransactions::CalcMastitisCount(nationalId, calving);
}

void EventDeletion::RemoveAssumedService(const QString &nationalId, const QVariantMap &calving)
{
    // A calving without a known service recorded one a fixed gestation before it, just before
    // the calving itself: to the calving's sire, with its notes, and nobody's technician or donor.
    const QDate conception = date(calving, "ConceptionDate");
    if (!conception.isValid()
        || conception != date(calving, "EventDate").addDays(-EventProcessing::AssumedGestationDays))
        return;
    // Only the cow's event with the next lower ID is considered; a service further back stays even
    // if it would fit.
    const QVariantMap service = FirstRow(
        QStringLiteral(
            "SELECT TOP 1 * FROM Event WHERE (NationalID = %1) AND (ID < %2) ORDER BY ID DESC")
            .arg(quoted(nationalId))
            .arg(calving.value(QStringLiteral("ID")).toLongLong()));
    const QString code = text(service, "Event");
    // With no earlier event the code is empty and this returns. The code may have at most two
    // characters, so MA2, a service with a shared straw, is kept.
    if (!code.startsWith(QLatin1Char('M')) || code.size() > 2
        || date(service, "EventDate") != conception
        || text(service, "SireNationalID") != text(calving, "SireNationalID")
        || text(service, "Notes") != text(calving, "Notes") || !text(service, "StaffID").isEmpty()
        || !text(service, "DonorNationalID").isEmpty())
        return;
    // Kept when a pregnancy test or another calving names it as the conception.
    if (dm->GetRecordCount(
            QStringLiteral("SELECT ID FROM Event WHERE (NationalID = %1) AND (ID <> %2) "
                           "AND (ConceptionDate = %3)")
                .arg(quoted(nationalId))
                .arg(service.value(QStringLiteral("ID")).toLongLong())
                .arg(SQLDate(conception)))
        > 0)
        return;
    DeleteEventRow(nationalId, service.value(QStringLiteral("ID")).toLongLong());
}

void EventDeletion::RemoveCalf(const QString &calfNationalId, const QString &calfId,
                               const QString &sexLetter, qint64 calvingId)
{
    const bool heifer = sexLetter == QLatin1String("F");
    // When the calving kept a record of how it moved the counter, that record decides. Otherwise
    // the value to go back to is worked out from the calf's number.
    if (const std::optional<CounterMove> move = CounterMoveOf(calvingId, calfNationalId)) {
        PutBackCounter(*move);
    } else {
        const QString herd =
            dm->qHerdList.isOpen() ? dm->qHerdList.asString(QStringLiteral("HerdCode")) : QString();
        // Without the herd list, the herd the calf was added to.
        const QString herdCode =
            herd.isEmpty()
                ? FirstRow(QStringLiteral("SELECT HerdCode FROM %1 WHERE NationalID = %2")
                               .arg(heifer ? QStringLiteral("Cow") : QStringLiteral("Bull"),
                                    quoted(calfNationalId)))
                      .value(QStringLiteral("HerdCode"))
                      .toString()
                : herd;
        bool whole = false;
        // whole is false for a calf ID that is not a plain number, and the counter is then not
        // touched. The same goes for number 1, which has no number before it.
        const qint64 number = calfId.toLongLong(&whole);
        // A bull calf advanced the herd's cow numbers when they share one run.
        const bool shared =
            ReadConfig(QStringLiteral("Settings"), QStringLiteral("SequenceID"), QString())
            == QLatin1String("Y");
        const bool cows = heifer || shared;
        const QString counter = cows ? QStringLiteral("LastCowID") : QStringLiteral("LastBullID");
        // A calving recorded before the counter's value was kept with it: the counter standing on
        // the calf's number goes back to the number before, but only when an animal of that run
        // holds it. The next proposal is then the calf's number again, as it was before the
        // calving, whatever the counter stood on. A number before that nobody holds may never have
        // been the counter's (the calf's number was free while the counter already stood on it):
        // the counter is left alone.
        if (whole && number > 1
            && NextFreeNumber(herdCode, cows ? QStringLiteral("Cow") : QStringLiteral("Bull"),
                              QString::number(number - 1))
                   != QString::number(number - 1))
            dm->RunSQL(QStringLiteral("UPDATE Herd SET %1 = %2 WHERE (HerdCode = %3) AND (%1 = %4)")
                           .arg(counter)
                           .arg(number - 1)
                           .arg(quoted(herdCode))
                           .arg(number));
    }
    // The animal goes last, because the fallback above may need its row to find the herd. A calf
    // without a national ID has no row to look for, but the counter has still been dealt with.
    if (!calfNationalId.isEmpty()) {
        if (heifer)
            dm->DeleteCow(calfNationalId);
        else
            dm->RunSQL(QStringLiteral("DELETE FROM Bull WHERE NationalID = %1")
                           .arg(quoted(calfNationalId)));
    }
    if (dm->qHerdList.isOpen())
        dm->qHerdList.refresh();
}

void EventDeletion::DeleteDryOff(const QString &nationalId, qint64 id)
{
    // The date is read before the row goes. The cow is put back In Milk only when her DryOffDate
    // matches this event; deleting an older dry-off leaves her present state alone.
    const QDate eventDate = date(eventRow(id), "EventDate");
    DeleteEventRow(nationalId, id);
    if (eventDate.isValid() && eventDate == date(CowRow(nationalId), "DryOffDate"))
        ClearDryOff(nationalId, QStringLiteral("In Milk"));
}

void EventDeletion::DeleteServiceEvent(const QString &nationalId, qint64 id)
{
    DeleteEventRow(nationalId, id);
    setLastMating(nationalId, date(CowRow(nationalId), "CalvingDate"));
}

void EventDeletion::UndoTermination(const QString &nationalId, qint64 id)
{
    DeleteEventRow(nationalId, id);
    const QVariantMap cow = CowRow(nationalId);
    const QDate calving = date(cow, "CalvingDate");
    const QDate dryOff = date(cow, "DryOffDate");
    QString status;
    bool clearDryOff = false;
    // The first rule that fits decides. Calved and not dried off gives In Milk; never calved goes
    // by age. Dried off and sold both on 10 May means the sale dried her off, so she is In Milk
    // and the dry-off date is cleared; dried off on 1 May and sold on 10 May leaves her Dry. The
    // comparison needs her TerminationDate, so ClearTermination comes last.
    if (calving.isValid() && !dryOff.isValid())
        status = QStringLiteral("In Milk");
    if (status.isEmpty() && !calving.isValid())
        status = HerdRecalc::GetStatus(ageInMonths(cow), QString());
    if (status.isEmpty() && dryOff.isValid() && dryOff == date(cow, "TerminationDate")) {
        // She was dried off by the sale or death.
        status = QStringLiteral("In Milk");
        clearDryOff = true;
    }
    if (status.isEmpty())
        status = QStringLiteral("Dry");
    ClearTermination(nationalId, status, clearDryOff);
}

void EventDeletion::UndoTransfer(const QString &nationalId, qint64 id)
{
    const QVariantMap event = eventRow(id);
    const QString from = text(event, "TransferFrom");
    const QString to = text(event, "TransferTo");
    // Herd codes are compared without regard to case. An event that names no TransferTo cannot
    // show a later move, so the cow goes back in that case too.
    const QString herdNow = text(CowRow(nationalId), "HerdCode");
    // Only a cow still in the herd the transfer took her to goes back; a later move stands.
    if (!from.isEmpty() && (to.isEmpty() || herdNow.compare(to, Qt::CaseInsensitive) == 0))
        dm->RunSQL(QStringLiteral("UPDATE Cow SET Herdcode = %1 WHERE NationalID = %2")
                       .arg(quoted(from), quoted(nationalId)));
    DeleteEventRow(nationalId, id);
}

void EventDeletion::DeleteCondition(const QString &nationalId, qint64 id)
{
    DeleteEventRow(nationalId, id);
    RestoreLastCondition(nationalId);
}

// Also used by EventCorrections after a condition event has moved. The newest LC event left sets
// the cow's date and score; with none, both become Null so that the old score does not linger.
void EventDeletion::RestoreLastCondition(const QString &nationalId)
{
    const QVariantMap last = FirstRow(
        QStringLiteral("SELECT TOP 1 EventDate, Condition FROM Event WHERE (NationalID=%1) "
                       "AND (Event='LC') ORDER BY EventDate DESC")
            .arg(quoted(nationalId)));
    const QDate lastDate = date(last, "EventDate");
    if (lastDate.isValid())
        dm->RunSQLParams(QStringLiteral("UPDATE Cow SET ConditionDate = ?, ConditionScore = ? "
                                        "WHERE NationalID = ?"),
                         {last.value(QStringLiteral("EventDate")),
                          last.value(QStringLiteral("Condition")), nationalId});
    else
        dm->RunSQL(QStringLiteral("UPDATE Cow SET ConditionDate = Null, ConditionScore = Null "
                                  "WHERE NationalID = %1")
                       .arg(quoted(nationalId)));
}

void EventDeletion::ClearDryOff(const QString &nationalId, const QString &status)
{
    dm->RunSQL(QStringLiteral("UPDATE Cow SET DryOffDate = Null,Status = %1 WHERE NationalID = %2")
                   .arg(quoted(status), quoted(nationalId)));
}

void EventDeletion::ClearTermination(const QString &nationalId, const QString &status,
                                     bool clearDryOff)
{
    dm->RunSQL(QStringLiteral("UPDATE Cow SET TerminationDate = Null,TerminationCode = Null,"
                              "Status = %1%2 WHERE NationalID = %3")
                   .arg(quoted(status),
                        clearDryOff ? QStringLiteral(",DryOffDate = Null") : QString(),
                        quoted(nationalId)));
}

void EventDeletion::GiveBackToBatches(qint64 id, qint64 drugId, const QString &batch,
                                      const QString &expiry, double amount)
{
    // A dose drawn from several batches gives each what it took from it.
    const QList<BatchDraw> draws = BatchDrawsOf(id);
    // A dose of 30 drawn as 20 and 10 returns 20 to the one receipt and 10 to the other; amount is
    // not used here. Nz turns a Null quantity into 0, since Null plus a number would stay Null.
    if (!draws.isEmpty()) {
        for (const BatchDraw &draw : draws)
            dm->RunSQLParams(QStringLiteral("UPDATE DrugReceipt SET QuantityAvailable = "
                                            "Nz([QuantityAvailable],0) + ? WHERE (ID = ?) AND "
                                            "(ProductID = ?)"),
                             {draw.amount, draw.receiptId, drugId});
        ForgetBatchDraws(id);
        return;
    }
    // Without them the whole dose goes back to the purchase the event names.
    QString receiptSql =
        QStringLiteral("SELECT TOP 1 * FROM DrugReceipt WHERE (ProductID = %1)").arg(drugId);
    // Each detail the event lacks widens the search: with neither batch nor expiry, the first
    // receipt found for the product takes the dose. When no receipt matches, none is changed.
    if (!batch.isEmpty())
        receiptSql += QStringLiteral(" AND (Batch = %1)").arg(quoted(batch));
    if (!expiry.isEmpty())
        receiptSql += QStringLiteral(" AND (Expiry = %1)").arg(quoted(expiry));
    const QVariantMap receipt = FirstRow(receiptSql);
    if (!receipt.isEmpty())
        dm->RunSQLParams(QStringLiteral("UPDATE DrugReceipt SET QuantityAvailable = "
                                        "Nz([QuantityAvailable],0) + ? WHERE ID = ?"),
                         {amount, receipt.value(QStringLiteral("ID"))});
}

void EventDeletion::DeleteEventRow(const QString &nationalId, qint64 id)
{
    const QVariantMap event = FirstRow(QStringLiteral("SELECT * FROM Event WHERE ID = %1").arg(id));
    const qint64 drugId = event.value(QStringLiteral("DrugID")).toLongLong();
    const QString where = QStringLiteral(" WHERE ID = %1").arg(id);
    if (drugId <= 0) {
        dm->RunSQL(QStringLiteral("DELETE * FROM Event") + where);
        return;
    }
    const double amount = event.value(QStringLiteral("DrugAmount")).toDouble();
    // The batches and the withholding are dealt with while the event still exists, because
    // ClearWithholdingSetBy joins on its row.
    GiveBackToBatches(id, drugId, text(event, "Batch"), text(event, "Expiry"), amount);
    ClearWithholdingSetBy(nationalId, id);
    TTransactions::UpdateDrugStock(int(drugId), amount);
    dm->RunSQL(QStringLiteral("DELETE * FROM Event") + where);
    // Runs after the DELETE, so the removed treatment is not among those still running and another
    // treatment's withholding can come back.
    ReapplyWithholding(nationalId);
}

void EventDeletion::ClearWithholdingSetBy(const QString &nationalId, qint64 id)
{
    // The joins compare the cow's stored drug and date with the event's, so withholding set by
    // another drug or on another day stays. Milk and meat are separate statements because each may
    // stem from a different treatment.
    const QString condition = QStringLiteral("WHERE Event.NationalID = %1 AND Event.ID = %2")
                                  .arg(quoted(nationalId))
                                  .arg(id);
    dm->RunSQL(
        QStringLiteral("UPDATE Event INNER JOIN Cow ON (Event.NationalID = Cow.NationalID) "
                       "AND (Event.DrugID = Cow.WHMilkDrug) AND (Event.EventDate = Cow.WHMilk) "
                       "SET Cow.WHMilk = Null, Cow.WHMilkDrug = Null, Cow.DrugSession = Null ")
        + condition);
    dm->RunSQL(
        QStringLiteral("UPDATE Event INNER JOIN Cow ON (Event.NationalID = Cow.NationalID) "
                       "AND (Event.DrugID = Cow.WHMeatDrug) AND (Event.EventDate = Cow.WHMeat) "
                       "SET Cow.WHMeat = Null, Cow.WHMeatDrug = Null ")
        + condition);
}

void EventDeletion::ReapplyWithholding(const QString &nationalId)
{
    // Her treatments still running set her withholding again; nothing is deducted.
    std::unique_ptr<db::Dataset> running = dm->NewQuery();
    // A treatment is picked while either of its periods, in days from EventDate, still runs. Given
    // on 1 June with WHMilk 3 and WHMeat 10, it is selected at noon on 5 June: 4 June has passed
    // for milk, 11 June has not for meat. The cow's ID stands in both halves of the OR, as a half
    // without it would bring in other cows' treatments.
    running->setSql(QStringList{
        QStringLiteral("SELECT Event.EventDate, DrugStock.ProductID, DrugStock.WHMeat, "
                       "DrugStock.WHMilk, Event.NationalID, Event.DrugSession"),
        QStringLiteral("FROM Event INNER JOIN DrugStock ON Event.DrugID = DrugStock.ProductID"),
        QStringLiteral("WHERE (((Event.EventDate+DrugStock.WHMeat)>Now()) AND "
                       "((Event.NationalID)= %1)) OR (((Event.EventDate+DrugStock.WHMilk)>Now())")
            .arg(quoted(nationalId)),
        QStringLiteral("AND ((Event.NationalID)= %1))").arg(quoted(nationalId))});
    running->open();
    // The 0 stands where the amount used goes, so the stock stays as it is while the withholding
    // is set.
    for (running->first(); !running->eof(); running->next())
        TTransactions::SetDrugUsage(running->asString(QStringLiteral("NationalID")),
                                    running->asDate(QStringLiteral("EventDate")),
                                    int(running->asInteger(QStringLiteral("ProductID"))), 0,
                                    running->asDouble(QStringLiteral("WHMilk")),
                                    int(running->asInteger(QStringLiteral("WHMeat"))),
                                    int(running->asInteger(QStringLiteral("DrugSession"))));
}

} // namespace qw
