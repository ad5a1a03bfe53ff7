// The current cows' matings, heats, calvings, dry-offs, last service, pregnancy confirmation and
// vet-check reminder, recounted from their events. The herd and its events are read once and each
// cow's changed columns are written with one prepared statement; the results are those of running
// the single-cow recounts cow by cow.

#include "core/recalc/Recalc.h"

#include "core/DateSerial.h"
#include "core/recalc/RecalcCows.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/transactions/Transactions.h"
#include "platform/Progress.h"

#include <functional>
#include <optional>

namespace qw {

using namespace recalc;

namespace {

const QString currentCows = QStringLiteral("Cow.Status IN ('In Milk','Dry','Heifer')");
// The events the service recounts read: matings, heats and pregnancy tests.
const QByteArray serviceEvents("MHP");

// Recounts the cows that cowCondition selects from their events of the given kinds, and writes
// each cow's changed columns with one statement; raise tells whether a failing write ends the
// job, as the single-cow statements it stands for would. The rules run after the last cow, in the
// same transaction.
struct Recount {
    QString cowCondition = currentCows;
    QVariantList params;
    // When set, only the cows among these.
    std::optional<QStringList> only;
    QByteArray families;
    QList<QByteArray> codes;
    bool raise = false;
    std::function<void(CowRow &, ServiceLookups &)> cow;
    std::function<void()> rules;
};

void recount(Tdm &dm, Progress *progress, const QString &status, const Recount &r)
{
    CowEvents herd(dm.db, r.cowCondition, r.params);
    if (r.only)
        herd.keepOnly(*r.only);
    herd.loadEvents(r.families, r.codes);
    if (progress) {
        progress->setStatus(status);
        progress->setPosition(0);
        progress->setMaximum(int(herd.cows().size()));
    }
    BulkJob job(dm.db);
    CowWriter writer(dm.db);
    ServiceLookups lookups(dm.db);
    for (CowRow &cow : herd.cows()) {
        r.cow(cow, lookups);
        writer.write(cow, r.raise);
        if (progress)
            progress->step();
    }
    if (r.rules)
        r.rules();
    job.commit();
}

} // namespace

void HerdRecalc::UpdateAllMatings(bool doLastMating)
{
    Recount r;
    r.families = serviceEvents;
    r.cow = [&](CowRow &cow, ServiceLookups &lookups) {
        const double calving = cow.day(CalvingDate);
        cow.set(Matings, countAfter(cow, calving, 'M'));
        cow.set(Heats, countAfter(cow, calving, 'H'));
        if (doLastMating)
            applyLastMated(cow, calving, lookups);
    };
    recount(dm_, &progress_, QStringLiteral("Updating Matings"), r);
}

namespace {

Recount calvingDry()
{
    Recount r;
    r.families = "CDMHP";
    r.cow = [](CowRow &cow, ServiceLookups &lookups) {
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
    };
    return r;
}

} // namespace

void HerdRecalc::UpdateAllCalvingDry()
{
    recount(dm_, &progress_, QStringLiteral("Updating Calvings and Dry Offs"), calvingDry());
}

void HerdRecalc::UpdateCalvingDry(const QStringList &nationalIds)
{
    Recount r = calvingDry();
    r.only = nationalIds;
    recount(dm_, &progress_, QStringLiteral("Updating Calvings and Dry Offs"), r);
}

void HerdRecalc::UpdateAllPregTests()
{
    Recount r;
    // Services and tests, and the events that give a vet-check reason.
    r.families = "MHPCV";
    r.codes = {"A", "TUP", "TUR"};
    // The last-service statements of a single cow raise on failure; so does this one.
    r.raise = true;
    r.cow = [](CowRow &cow, ServiceLookups &lookups) {
        const double calving = cow.day(CalvingDate);
        applyLastMatingPregTest(cow, calving, lookups);
        applyLastVetCheck(cow, calving, VetCheckAll);
    };
    // The no-visible-oestrus and pregnancy-test-due rules that follow each cow's reason concern
    // her row alone: applied to every current cow at once, they give the same reminders.
    r.rules = [] {
        TTransactions::CalcNVO({}, NoVisibleOestrusDays, RepeatNoVisibleOestrusDays);
        TTransactions::CalcPregTest({}, PregTestDueDays);
    };
    recount(dm_, &progress_, QStringLiteral("Updating Pregnancy Tests"), r);
}

void HerdRecalc::UpdateLastMated(const QString &nationalId, const QDate &calvingDate)
{
    Recount r;
    r.cowCondition = QStringLiteral("Cow.NationalID = ?");
    r.params = {nationalId};
    r.families = serviceEvents;
    const double calving = calvingDate.isValid() ? toSerial(calvingDate) : 0;
    r.cow = [calving](CowRow &cow, ServiceLookups &lookups) {
        applyLastMated(cow, calving, lookups);
    };
    recount(dm_, nullptr, {}, r);
}

} // namespace qw
