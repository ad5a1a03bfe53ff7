/*
 * Records the event on the entry page for one cow or for a group of cows. ProcessEvent copies the
 * code, date and notes into members, and recordAll adds the cows, the event data and the sire.
 * processCow then hands each cow to the handler for the event number, inside a transaction of her
 * own. The handlers rely on those shared members being filled first; they do their own checks, may
 * question the user, and write through TTransactions. closingSteps follows in a try block of its
 * own, so the page and cow list are brought up to date even after a failed recording.
 */
#include "events/EventProcessing.h"

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/ErrorHandler.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/transactions/Transactions.h"
#include "events/EventPresenter.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QList>

namespace qw {

using F = EntryField;

namespace {

// Dates compare as the herd transactions compare them: no date is the earliest of all.
bool onOrAfter(const QDate &date, const QDate &other)
{
    // An invalid other gives true whatever date holds, so a cow with no mating date passes the
    // test.
    return !other.isValid() || date >= other;
}
bool after(const QDate &date, const QDate &other)
{
    // Strict, unlike onOrAfter: an event on 5 March is not after a mating on 5 March.
    return !other.isValid() || date > other;
}

} // namespace

QString EventProcessing::cowText(const TCowData &cow)
{
    return QStringLiteral("Cow ") + QString::number(cow.CowID);
}

// Both members are references, so the page and its entry must outlive this object.
EventProcessing::EventProcessing(EventPresenter &page) : page_(page), entry_(page.entry()) {}

bool EventProcessing::proceed(const QString &question)
{
    return prompter().yesNo(Risk::Harmless, question) == Prompter::Answer::Yes;
}

// --- the save ----------------------------------------------------------------------------------

void EventProcessing::ProcessEvent()
{
    EventView &view = page_.view();
    view.SetBusy(true);
    // Code, date and notes are read once, so a whole group is recorded with the same values.
    code_ = entry_.text(F::Event);
    date_ = entry_.date;
    notes_ = entry_.text(F::Notes);
    try {
        // Zero means the code has no event number: nothing is recorded, but the closing steps
        // still run.
        const int number = GetEventNumber(code_);
        if (number == 0) {
            prompter().information(QStringLiteral("Incomplete Event Code"));
            page_.Focus(F::Event);
        } else {
            recordAll(number);
        }
    } catch (...) {
        // recordAll hides the gauge only when it reaches its end, so a failure has to hide it
        // here. The busy state is also lifted before the error is reported.
        dm->gaugeProgress().hide();
        view.SetBusy(false);
        HandleApplicationException(std::current_exception());
    }
    // Kept apart from the recording, so a failure there cannot prevent these steps. A failure here
    // gets a report of its own, so one save can give two.
    try {
        closingSteps();
    } catch (...) {
        view.SetBusy(false);
        HandleApplicationException(std::current_exception());
    }
    view.SetBusy(false);
}

// Gathers the cows and everything they share, then records them one by one. The ids are copied out
// of the query before the first event is written, so the loop does not depend on an open dataset
// while the herd's tables change.
void EventProcessing::recordAll(int eventNumber)
{
    struct Listed {
        QString nationalId;
        int cowId = 0;
    };
    QList<Listed> cows;
    const bool group = !entry_.singleCow();
    Progress &gauge = dm->gaugeProgress();
    if (group) {
        std::unique_ptr<db::Dataset> listed = dm->NewQuery();
        // The inner join leaves out list entries that match no cow, and the order by CowID is the
        // order in which the group is recorded.
        listed->setSql(QStringLiteral("SELECT Cow.* FROM List INNER JOIN Cow ON List.NationalID = "
                                      "Cow.NationalID ORDER BY CowID"));
        listed->open();
        for (listed->first(); !listed->eof(); listed->next())
            cows.append({listed->asString(QStringLiteral("NationalID")),
                         int(listed->asInteger(QStringLiteral("CowID")))});
        // An empty list ends before the gauge starts. The page call made here is the one that also
        // ends a normal group save.
        if (cows.isEmpty()) {
            prompter().information(QStringLiteral("No Cows In List."));
            page_.CowDetailsONOFF(true);
            return;
        }
        gauge.start(QStringLiteral("Processing Group Request"), int(cows.size()));
    } else {
        // A single save takes the row the cow list stands on, so the list must already be
        // positioned on the wanted cow.
        const db::Dataset &current = page_.host().Cows();
        cows.append({current.asString(QStringLiteral("NationalID")),
                     int(current.asInteger(QStringLiteral("CowID")))});
    }
    // Filled before anything is recorded, so that after a failure halfway closingSteps still reads
    // again the cows already saved. Cows that end up skipped are in it too.
    touched_.clear();
    for (const Listed &cow : std::as_const(cows))
        touched_ << cow.nationalId;

    // GetEventData does not set the event number, and processCow chooses the handler by it, so it
    // is added straight after.
    ev_ = GetEventData(entry_, page_.donor());
    ev_.EventNumber = eventNumber;
    sire_ = TeamBullByDisplayName(entry_.text(F::Sire));
    joining_ = page_.pregTestTag;

    // The joining picked (or the weeks) served every cow of the save: the next in-calf test
    // starts afresh, also after a save that failed part way once a cow has been recorded.
    const auto joiningUsed = [&] {
        // Only an in-calf test (PI) uses up the joining; the other pregnancy codes leave the
        // page's choice alone.
        if (eventNumber == EventNumber::PregnancyTest && code_ == QLatin1String("PI")) {
            page_.pregTestTag = -1;
            entry_.conceptionDate = {};
            entry_.technician.clear();
        }
    };
    for (qsizetype i = 0; i < cows.size(); ++i) {
        // Her row is looked up just before her event and not when the list was built, so the
        // checks work on her state at that moment.
        const TCowData cow = GetCowData(cows.at(i).nationalId, cows.at(i).cowId, date_);
        try {
            TTransactions::Atomic([&] { processCow(cow); });
        } catch (...) {
            // When the very first cow fails, nothing was recorded and the joining is kept, so the
            // user can correct the entry and save again. From the second cow on it has been used.
            if (i > 0)
                joiningUsed();
            throw;
        }
        if (group && i + 1 < cows.size()) {
            // The position is that of the cow about to be recorded, counted from 1: after the
            // first of three cows (i = 0) it becomes 2, after the second 3. The last cow moves it
            // no further.
            gauge.setPosition(int(i) + 2);
            gauge.breathe();
        }
    }
    joiningUsed();
    if (group) {
        page_.CowDetailsONOFF(true);
        gauge.hide();
    }
}

void EventProcessing::processCow(const TCowData &cow)
{
    // The termination day itself is closed as well: for a cow terminated on 10 May, an event of 10
    // May is skipped and one of 9 May goes on. Only this cow is passed over; a group continues
    // with the next.
    if (cow.TerminationDate.isValid() && date_ >= cow.TerminationDate) {
        prompter().information(cowText(cow)
                               + QStringLiteral(" Event Date On Or After Cow "
                                                "Termination Date\r\rSkipping"));
        return;
    }
    switch (ev_.EventNumber) {
    case EventNumber::Calving: ProcessCalving(cow); break;
    case EventNumber::DryOff: ProcessDryOff(cow); break;
    case EventNumber::Flush: ProcessFlush(cow); break;
    case EventNumber::Heat: ProcessHeat(cow); break;
    case EventNumber::Mating: ProcessMating(cow); break;
    case EventNumber::PregnancyTest: ProcessPregTest(cow); break;
    // Both share one handler; the code passed on to TerminateCow tells them apart.
    case EventNumber::Sold:
    case EventNumber::Died: ProcessTermination(cow); break;
    case EventNumber::Treatment: ProcessTreatment(cow); break;
    case EventNumber::ConditionOrTransfer: ProcessConditionTransfer(cow); break;
    case EventNumber::VetCheck: ProcessVetCheck(cow); break;
    default: break;
    }
}

void EventProcessing::closingSteps()
{
    // Must come before the fields below are cleared, while the entry still holds what was saved.
    entry_.RememberLastEntry();
    entry_.SwitchFields(FieldFlag::CalfId, false);
    entry_.SwitchFields(FieldFlag::CalfId2, false);
    entry_.setText(F::Name, QString());
    entry_.setText(F::Status, QString());
    page_.Focus(F::CowId);

    EventHost &host = page_.host();
    db::Dataset &cows = host.Cows();
    const QString field = EventPresenter::cowLookupField();
    // Taken before the list is read again, because the cow is searched for by this text
    // afterwards.
    const QString typed = entry_.text(F::CowId);
    host.DisableControls();
    // Set just before LocateCow is called. From then on neither the error path nor the normal path
    // calls EnableControls here, even if LocateCow itself throws.
    bool resumed = false;
    try {
        // Only the cows the event was recorded for are read again: the rest of the herd's list
        // did not change. A long group, or a list not open, is read whole.
        QVariantList keys;
        for (const QString &id : std::as_const(touched_))
            keys << id;
        // One to 50 cows are read again by key; 51 or more, or none at all as after an incomplete
        // code, lead to a full read.
        const bool few = !keys.isEmpty() && keys.size() <= 50;
        if (!(few && cows.refreshRows(QStringLiteral("NationalID"), keys))) {
            cows.close();
            // A list without a query stays closed, which is why the current row is checked for
            // further down before it is used.
            if (!cows.sql().isEmpty())
                cows.open();
        }
        touched_.clear();
        if (!typed.isEmpty()) {
            resumed = true;
            // A successful search leaves the list on the found cow, so her name and status can be
            // read from the current row.
            if (host.LocateCow(host.CurrentHerd(), field, typed)) {
                entry_.setText(F::Name, cows.asString(QStringLiteral("Name")));
                entry_.setText(F::Status, cows.asString(QStringLiteral("Status")));
            } else {
                page_.Focus(F::CowId);
            }
        }
    } catch (...) {
        if (!resumed)
            host.EnableControls();
        throw;
    }
    if (!resumed)
        host.EnableControls();
    host.ShowGroupCount();
    // After a single save the entry follows the row the list now stands on, even where the search
    // found nothing. After a group the typed number is left as it was.
    if (entry_.singleCow() && cows.isOpen() && cows.currentRow() >= 0) {
        entry_.setText(F::CowId, cows.asString(field));
        entry_.setText(F::Name, cows.asString(QStringLiteral("Name")));
        entry_.setText(F::Status, cows.asString(QStringLiteral("Status")));
    }
    page_.view().ShowEntry();
    page_.view().SelectCowIdText();
    page_.view().RefreshCowEvents();
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), QStringLiteral("Y"));
}

void EventProcessing::drawDrug(QString &batch, QString &expiry, QList<BatchDraw> &draws)
{
    // Emptied first, so that without a drug the caller gets blanks and no draws, and nothing is
    // carried over from an earlier use of the same variables.
    batch.clear();
    expiry.clear();
    draws.clear();
    if (ev_.DrugID > 0)
        TTransactions::GetDrugDetail(ev_.DrugID, batch, expiry, ev_.DrugAmount, &draws);
}

void EventProcessing::rememberDraws(qint64 eventId, const QList<BatchDraw> &draws)
{
    // Draws are kept only when there are some and an event row exists to hold them.
    if (!draws.isEmpty() && eventId > 0)
        RememberBatchDraws(eventId, draws);
}

// Handlers call this after writing their event, since the result is worked out from her events and
// would otherwise miss the new one. The calving date passed is the one read before the event.
void EventProcessing::recountVetCheck(const TCowData &cow)
{
    TTransactions::SetLastVetCheck(cow.NationalID, cow.CalvingDate, NoVisibleOestrusDays,
                                   RepeatNoVisibleOestrusDays, PregTestDueDays, VetCheckAll);
}

// --- dry-off, flush, heat, mating ----------------------------------------------------------------

void EventProcessing::ProcessDryOff(const TCowData &cow)
{
    // A dry-off date still on her row blocks a second dry-off, whatever the date of the new event.
    if (cow.DryOffDate.isValid()) {
        prompter().information(cowText(cow) + QStringLiteral(" Already Dry\r\rSkipping"));
        return;
    }
    QString batch, expiry;
    QList<BatchDraw> draws;
    // The draw comes before DryOff, which stores the batch and expiry with the event. The draws
    // themselves can be kept only afterwards, under the event id that DryOff returns.
    drawDrug(batch, expiry, draws);
    const qint64 eventId = TTransactions::DryOff(
        cow.NationalID, date_, code_, ev_.DrugID, ev_.DrugAmount, ev_.EventSession, ev_.WHMilk,
        ev_.WHMeat, batch, expiry, ev_.TreatedBy, cow.CalvingDate, cow.CalvingCode, notes_);
    rememberDraws(eventId, draws);
}

void EventProcessing::ProcessFlush(const TCowData &cow)
{
    TTransactions::FlushEvent(cow.NationalID, date_, notes_);
    // A flush dated before her last mating leaves that mating alone. For a cow mated on 10 June, a
    // flush on 3 June clears nothing, while one on 10 June does.
    if (onOrAfter(date_, cow.LastMatingDate))
        TTransactions::ClearCowMating(cow.NationalID, false);
}

void EventProcessing::ProcessHeat(const TCowData &cow)
{
    // Asked only when the heat is later than the joining she was confirmed to, or when she is
    // confirmed without a mating date. A heat entered for an earlier day cannot contradict the
    // test and is recorded without a question. No leaves her without any change.
    if (after(date_, cow.LastMatingDate) && cow.ConfirmPreg
        && !proceed(cowText(cow)
                    + QStringLiteral(" has been Pregnancy Tested in calf to an "
                                     "earlier joining.\r\rProceed?")))
        return;
    TTransactions::HeatEvent(cow.NationalID, date_, notes_);
    TTransactions::HeatCow(cow.NationalID, date_, cow.LastMatingDate, cow.CalvingDate, false, true);
    recountVetCheck(cow);
}

void EventProcessing::ProcessMating(const TCowData &cow)
{
    // Every question is asked; any No skips the cow.
    bool go = true;
    // Any code beginning with MA is checked here, while MS and MN below must match exactly. MA
    // with a bull of type N asks, and MA with type A does not.
    if (code_.startsWith(QLatin1String("MA")) && sire_.type != QLatin1String("A"))
        go &= proceed(QStringLiteral("You have selected MA Mating Artificial using Natural bull: ")
                      + sire_.bullId + QStringLiteral("\r\rProceed?"));
    if (code_ == QLatin1String("MS") && sire_.type != QLatin1String("A"))
        go &= proceed(QStringLiteral("You have selected MS Mating Sexed using Natural bull: ")
                      + sire_.bullId + QStringLiteral("\r\rProceed?"));
    if (code_ == QLatin1String("MN") && sire_.type != QLatin1String("N"))
        go &= proceed(QStringLiteral("You have selected MN Mating Natural using Artificial bull: ")
                      + sire_.bullId + QStringLiteral("\r\rProceed?"));
    if (after(date_, cow.LastMatingDate) && cow.ConfirmPreg)
        go &= proceed(cowText(cow)
                      + QStringLiteral(" has been Pregnancy Tested in calf to an "
                                       "earlier joining.\r\rProceed?"));
    if (go) {
        TTransactions::DoMating(cow.NationalID, date_, code_, sire_.bullId, sire_.nationalId,
                                sire_.name, sire_.type, cow.LastMatingDate, cow.CalvingDate, false,
                                ev_.Technician, ev_.DonorNationalID, ev_.DonorHerd, ev_.DonorID,
                                ev_.DonorName, ev_.EmbryoRecovery, notes_);
        recountVetCheck(cow);
    }
    // ev_ holds its own copy of the donor, so the remaining cows of a group still get her details.
    // The page's donor is dropped even when the user answered No.
    if (code_ == QLatin1String("ME"))
        page_.donor().nationalId.clear();
}

// --- pregnancy tests ---------------------------------------------------------------------------

void EventProcessing::ProcessPregTest(const TCowData &cow)
{
    if (code_ == QLatin1String("PI"))
        ProcessPregInCalf(cow);
    else if (code_ == QLatin1String("PE"))
        ProcessPregEmpty(cow);
    else if (code_ == QLatin1String("PR"))
        ProcessPregRecheck(cow);
    else if (code_ == QLatin1String("PC"))
        ProcessPregConfirm(cow);
    else
        throw Error(QStringLiteral("Unsupported PregTest type ") + code_);
}

// There are two ways to know the service. With a picked joining, its date, code and donor are
// taken from the page and no new mating event is written. Otherwise the date is counted back from
// the weeks in calf and a mating event is added for it. Both update the cow through MateCow and
// then share the recording of the test.
void EventProcessing::ProcessPregInCalf(const TCowData &cow)
{
    QString serviceCode;
    QString donor;
    if (joining_ > 0) {
        // The entry must already hold the picked joining's service code and donor; only the date
        // comes from the serial in joining_.
        serviceCode = entry_.eventCode;
        const QDate serviceDate = dateFromSerial(joining_);
        donor = entry_.donorNationalId;
        QString donorHerd = ev_.DonorHerd;
        int donorId = ev_.DonorID;
        QString donorName = ev_.DonorName;
        QDate recovery = ev_.EmbryoRecovery;
        // A donor on the picked joining replaces the donor details typed for this event, including
        // the recovery date, so that they all belong to the same animal.
        if (!donor.isEmpty()) {
            TTransactions::GetDonorDetails(donor, donorHerd, donorId, donorName);
            recovery = entry_.embryoRecovery.date();
        }
        TTransactions::MateCow(cow.NationalID, serviceDate, serviceCode, sire_.bullId, sire_.name,
                               cow.LastMatingDate, cow.CalvingDate, true, donor, donorHerd, donorId,
                               donorName, recovery, true, false);
    } else {
        const QString typed = entry_.text(F::Weeks).trimmed();
        const std::optional<int> days = DaysOfWeeks(typed);
        // The error is thrown before the first write for this cow and, unlike a skipped cow, ends
        // the save for the whole group. A blank field gets its own message.
        if (!days) {
            page_.Focus(F::Weeks);
            throw EMistakeByUser(typed.isEmpty()
                                     ? QStringLiteral("Weeks In Calf Can Not Be Left Blank")
                                     : QStringLiteral("Weeks In Calf must be a number of weeks, "
                                                      "such as 6 or 6.5."));
        }
        // The service code is built from the bull's type: A gives MA and N gives MN.
        serviceCode = QStringLiteral("M") + sire_.type;
        // With 42 days, a test on 12 August puts the service on 1 July.
        const QDate serviceDate = date_.addDays(-*days);
        // The shared recording below reads the conception date from the entry, where a picked
        // joining already has it.
        entry_.conceptionDate = serviceDate;
        donor = ev_.DonorNationalID;
        TTransactions::MatingEvent(cow.NationalID, serviceDate, serviceCode, sire_.nationalId,
                                   sire_.bullId, ev_.Technician, ev_.DonorNationalID,
                                   ev_.EmbryoRecovery, sire_.name);
        TTransactions::MateCow(cow.NationalID, serviceDate, serviceCode, sire_.bullId, sire_.name,
                               cow.LastMatingDate, cow.CalvingDate, true, ev_.DonorNationalID,
                               ev_.DonorHerd, ev_.DonorID, ev_.DonorName, ev_.EmbryoRecovery, true,
                               true);
    }
    // An embryo's conception is a week before its transfer.
    QDate conception = entry_.conceptionDate;
    // Only the local copy is moved: a transfer on 15 March gives a conception on 8 March. Changing
    // the entry's own date would take off another week for each further cow of a group served by
    // the same joining.
    if (serviceCode == QLatin1String("ME") && conception.isValid())
        conception = conception.addDays(-7);
    TTransactions::PregInCalfEvent(cow.NationalID, cow.CalvingDate, date_, code_, sire_.nationalId,
                                   sire_.bullId, conception, entry_.technician, donor, notes_);
}

void EventProcessing::ProcessPregEmpty(const TCowData &cow)
{
    TTransactions::PregEmptyEvent(cow.NationalID, date_, notes_);
    // A test dated before her last mating says nothing about that mating, so it is then kept.
    if (onOrAfter(date_, cow.LastMatingDate))
        TTransactions::ClearCowMating(cow.NationalID, false);
    TTransactions::SetVetCheck(cow.NationalID, QString());
    TTransactions::CalcNVO(cow.NationalID, NoVisibleOestrusDays, RepeatNoVisibleOestrusDays);
}

// Writes the event alone; unlike the in-calf and empty results, it leaves her joining and vet
// check as they are.
void EventProcessing::ProcessPregRecheck(const TCowData &cow)
{
    TTransactions::PregRecheckEvent(cow.NationalID, date_, notes_);
}

void EventProcessing::ProcessPregConfirm(const TCowData &cow)
{
    // The sire on her row is what gets confirmed, so without one nothing is recorded and a group
    // goes on with the next cow.
    if (cow.MatedSireID.isEmpty()) {
        prompter().information(cowText(cow)
                               + QStringLiteral(" Not Joined\r\r Can Not Confirm "
                                                "Pregnant Without Joining"));
        return;
    }
    // Her row holds the sire's bull id, while the event also needs his national id.
    const QString sireNationalId =
        FirstRow(QStringLiteral("SELECT * FROM Team WHERE BullID=") + QuoteSQL(cow.MatedSireID))
            .value(QStringLiteral("NationalID"))
            .toString();
    QString technician;
    if (cow.LastMatingDate.isValid()) {
        // An embryo transfer is dated a week after the conception the cow holds.
        const QDate served =
            cow.MatedDonorNationalID.isEmpty() ? cow.LastMatingDate : cow.LastMatingDate.addDays(7);
        // The technician comes from the mating event with the same cow, sire and date. If she has
        // a donor and her row says 1 May, the event is looked for on 8 May. Without a mating date
        // the technician stays blank.
        technician =
            FirstRow(QStringLiteral("SELECT StaffID FROM Event WHERE (Event LIKE \"M%\") "
                                    "AND (NationalID = ?) AND (SireID = ?) AND (EventDate = ?)"),
                     {cow.NationalID, cow.MatedSireID, served})
                .value(QStringLiteral("StaffID"))
                .toString();
    }
    TTransactions::PregInCalfEvent(cow.NationalID, cow.CalvingDate, date_, code_, sireNationalId,
                                   cow.MatedSireID, cow.LastMatingDate, technician,
                                   cow.MatedDonorNationalID, cow.MatedSireName);
    TTransactions::ConfirmCow(cow.NationalID, true);
}

// --- termination, treatment, condition and transfer, vet check ---------------------------------

void EventProcessing::ProcessTermination(const TCowData &cow)
{
    // processCow has already stopped events on or after the termination date, so this catches an
    // earlier one: a cow terminated on 10 May cannot also be sold on 3 May.
    if (cow.TerminationDate.isValid()) {
        prompter().information(cowText(cow) + QStringLiteral(" Already Terminated\r\rSkipping"));
        return;
    }
    TTransactions::TerminateCow(cow.NationalID, date_, code_, notes_);
}

void EventProcessing::ProcessTreatment(const TCowData &cow)
{
    // Each cow's dose is drawn from the purchase batches as it is booked from the stock on hand,
    // so that the two stay equal for a group too.
    QString batch, expiry;
    QList<BatchDraw> draws;
    drawDrug(batch, expiry, draws);
    const qint64 eventId = TTransactions::TreatCow(
        cow.NationalID, date_, code_, ev_.DiseaseID, ev_.DrugID, ev_.DrugAmount, ev_.EventSession,
        ev_.WHMilk, ev_.WHMeat, batch, expiry, ev_.TreatedBy, notes_);
    rememberDraws(eventId, draws);
    // Follow-up by treatment code, after the event is written so that the mastitis count can
    // include it. TUP and TUR put a vet check reason on the cow; other codes need nothing more.
    if (code_ == QLatin1String("TM"))
        TTransactions::CalcMastitisCount(cow.NationalID, cow.CalvingDate);
    else if (code_ == QLatin1String("TUP"))
        TTransactions::SetVetCheck(cow.NationalID, QStringLiteral("Prolapse"));
    else if (code_ == QLatin1String("TUR"))
        TTransactions::SetVetCheck(cow.NationalID, QStringLiteral("RFM"));
}

void EventProcessing::ProcessConditionTransfer(const TCowData &cow)
{
    if (code_ == QLatin1String("LC")) {
        const QString score = entry_.text(F::Condition);
        // The field is read for each cow, so a blank score in a group warns once per cow and
        // records none of them.
        if (score.isEmpty()) {
            prompter().warning(QStringLiteral("Condition score can not be left blank."));
            return;
        }
        TTransactions::Condition(cow.NationalID, date_, score.toDouble(), notes_);
    } else if (code_ == QLatin1String("LT")) {
        const QString herd = entry_.text(F::TransferHerd);
        // A cow number may occur only once in a herd, so cow 12 cannot move to a herd that already
        // has a cow 12. The rest of a group can still be transferred.
        if (CowExistsInHerd(herd, cow.CowID)) {
            prompter().warning(
                QStringLiteral("Can not transfer cow %1\r\rA cow with the same number "
                               "already exists in selected herd.")
                    .arg(cow.CowID));
            return;
        }
        TTransactions::Transfer(cow.NationalID, date_, cow.HerdCode, herd, notes_);
    }
}

void EventProcessing::ProcessVetCheck(const TCowData &cow)
{
    // Only VN carries a reason, which goes both on the event and on the cow. Other codes are
    // recorded with a blank reason and do not set one on her row directly.
    if (code_ == QLatin1String("VN")) {
        const QString reason = entry_.text(F::VetCheck);
        TTransactions::VetCheckEvent(cow.NationalID, date_, code_, reason, notes_);
        TTransactions::SetVetCheck(cow.NationalID, reason);
    } else {
        TTransactions::VetCheckEvent(cow.NationalID, date_, code_, QString(), notes_);
    }
    recountVetCheck(cow);
}

} // namespace qw
