// The current cows' matings, heats, calvings, dry-offs, last service, pregnancy confirmation and
// vet-check reminder, recounted from their events. The herd and its events are read once and each
// cow's changed columns are written with one prepared statement; the results are those of running
// the single-cow recounts cow by cow.

#include "core/Recalc.h"

#include "core/DateSerial.h"
#include "core/RecalcCows.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "platform/Progress.h"

namespace qw {

using namespace recalc;

namespace {

const QString currentCows = QStringLiteral("Cow.Status IN ('In Milk','Dry','Heifer')");
// The events the service recounts read: matings, heats and pregnancy tests.
const QByteArray serviceEvents("MHP");

void startRows(Progress &progress, const QString &status, size_t rows)
{
    progress.setStatus(status);
    progress.setPosition(0);
    progress.setMaximum(int(rows));
}

// The no-visible-oestrus and pregnancy-test-due reminders of every current cow, the rules the
// vet-check recount applies to each cow after her reason.
void applyReminderRules(Tdm &dm)
{
    dm.RunSQL(QStringLiteral("UPDATE Cow SET Cow.VetCheck = \"No Visible Oestrus\" WHERE "
                             "(((Cow.LastMatingDate) Is Null) AND ((Cow.TerminationDate) Is Null) "
                             "AND ((Cow.Status)=\"In Milk\") AND ((Round(Now()-[CalvingDate]))> ")
              + QString::number(NoVisibleOestrusDays) + QStringLiteral("))"));
    dm.RunSQL(QStringLiteral("UPDATE Cow SET Cow.VetCheck = \"No Visible Oestrus\" WHERE "
                             "(((Cow.LastMatingSireID) Is Null) AND ((Cow.TerminationDate) Is Null) "
                             "AND ((Cow.Status) in (\"In Milk\",\"Dry\",\"Heifer\")) AND "
                             "((Round(Now()-[LastMatingDate]))> ")
              + QString::number(RepeatNoVisibleOestrusDays) + QStringLiteral("))"));
    dm.RunSQL(QStringLiteral("UPDATE Cow SET Cow.VetCheck = \"Preg Test Due\" WHERE "
                             "(((Cow.ConfirmPreg)=False) AND ((Cow.LastMatingSireID) Is Not Null) "
                             "AND ((Cow.LastMatingDate)<Now()-")
              + QString::number(PregTestDueDays)
              + QStringLiteral(") AND ((Cow.Status) In (\"In Milk\",\"Dry\",\"Heifer\")))"));
}

} // namespace

void HerdRecalc::UpdateAllMatings(bool doLastMating)
{
    CowEvents herd(dm_.db, currentCows, {});
    herd.loadEvents(serviceEvents);
    startRows(progress_, QStringLiteral("Updating Matings"), herd.cows().size());
    BulkJob job(dm_.db);
    CowWriter writer(dm_.db);
    ServiceLookups lookups(dm_.db);
    for (CowRow &cow : herd.cows()) {
        const double calving = cow.day(CalvingDate);
        cow.set(Matings, countAfter(cow, calving, 'M'));
        cow.set(Heats, countAfter(cow, calving, 'H'));
        if (doLastMating)
            applyLastMated(cow, calving, lookups);
        writer.write(cow, false);
        progress_.step();
    }
    job.commit();
}

void HerdRecalc::UpdateAllCalvingDry()
{
    CowEvents herd(dm_.db, currentCows, {});
    herd.loadEvents("CDMHP");
    startRows(progress_, QStringLiteral("Updating Calvings and Dry Offs"), herd.cows().size());
    BulkJob job(dm_.db);
    CowWriter writer(dm_.db);
    ServiceLookups lookups(dm_.db);
    for (CowRow &cow : herd.cows()) {
        // The newest calving, and the newest dry-off after it.
        double calving = 0;
        double dryOff = 0;
        for (const CowEvent &e : cow.events) {
            if (e.family('C'))
                calving = e.date;
        }
        for (const CowEvent &e : cow.events) {
            if (calving > 0 && e.family('D') && e.date > calving)
                dryOff = e.date;
        }
        cow.set(CalvingDate, dateValue(calving));
        cow.set(DryOffDate, dateValue(dryOff));
        // A cow without calvings keeps her status, and so does a terminated one.
        if (calving > 0 && !cow.terminated)
            cow.set(Status, dryOff > 0 ? QStringLiteral("Dry") : QStringLiteral("In Milk"));
        cow.set(Matings, countAfter(cow, calving, 'M'));
        cow.set(Heats, countAfter(cow, calving, 'H'));
        applyLastMated(cow, calving, lookups);
        writer.write(cow, false);
        progress_.step();
    }
    job.commit();
}

void HerdRecalc::UpdateAllPregTests()
{
    // Services and tests, and the events that give a vet-check reason.
    CowEvents herd(dm_.db, currentCows, {});
    herd.loadEvents("MHPCV", {"A", "TUP", "TUR"});
    startRows(progress_, QStringLiteral("Updating Pregnancy Tests"), herd.cows().size());
    BulkJob job(dm_.db);
    CowWriter writer(dm_.db);
    ServiceLookups lookups(dm_.db);
    for (CowRow &cow : herd.cows()) {
        const double calving = cow.day(CalvingDate);
        applyLastMatingPregTest(cow, calving, lookups);
        applyLastVetCheck(cow, calving, VetCheckAll);
        // The last-service statements of a single cow raise on failure; so does this one.
        writer.write(cow, true);
        progress_.step();
    }
    applyReminderRules(dm_);
    job.commit();
}

void HerdRecalc::UpdateLastMated(const QString &nationalId, const QDate &calvingDate)
{
    CowEvents one(dm_.db, QStringLiteral("Cow.NationalID = ?"), {nationalId});
    one.loadEvents(serviceEvents);
    BulkJob job(dm_.db);
    CowWriter writer(dm_.db);
    ServiceLookups lookups(dm_.db);
    for (CowRow &cow : one.cows()) {
        applyLastMated(cow, calvingDate.isValid() ? toSerial(calvingDate) : 0, lookups);
        writer.write(cow, false);
    }
    job.commit();
}

} // namespace qw
