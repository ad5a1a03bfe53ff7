#pragma once

#include "core/transactions/BatchDraws.h"
#include "core/transactions/CalfCounters.h"
#include "events/EventLookups.h"
#include "events/EventRecords.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace qw {

class EventPresenter;
class EventEntry;
struct CalfDetailsForm;

// Records the entered event once the entry checks have passed: for the one cow, or for every cow
// of table List in group entry, it reads her state, makes the checks of that cow, and applies the
// event through the herd transactions. Each cow's event is one atomic action: a cow whose event
// fails part way is left as she was. A failure ends the save at that cow and is reported by the
// application error handler; the cows before stay recorded. The closing steps (the last entry
// remembered, the cow list reopened, the cow found again, her events shown, the groups marked
// for a recount) always run.
class EventProcessing {
public:
    // The days from the service a calving assumes (none was known) to the calving: fixed, not the
    // gestation setting.
    static constexpr int AssumedGestationDays = 283;

    explicit EventProcessing(EventPresenter &page);

    void ProcessEvent();

    // The steps of each kind of event for one cow.
    void ProcessCalving(const TCowData &cow);
    void ProcessDryOff(const TCowData &cow);
    void ProcessFlush(const TCowData &cow);
    void ProcessHeat(const TCowData &cow);
    void ProcessMating(const TCowData &cow);
    void ProcessPregTest(const TCowData &cow);
    void ProcessPregInCalf(const TCowData &cow);
    void ProcessPregEmpty(const TCowData &cow);
    void ProcessPregRecheck(const TCowData &cow);
    void ProcessPregConfirm(const TCowData &cow);
    void ProcessTermination(const TCowData &cow);
    void ProcessTreatment(const TCowData &cow);
    void ProcessConditionTransfer(const TCowData &cow);
    void ProcessVetCheck(const TCowData &cow);

private:
    // The checks of a calving; what they decided.
    enum class CalvingCheck { GoOn, Skip, AbortionRecorded };
    CalvingCheck CheckCalving(const TCowData &cow, QString &reminder);
    // The calves: false when the first calf's dialog was cancelled (no calving then).
    bool AddCalves(const TCowData &cow, QString calfNationalIds[2], bool added[2]);
    QString AddHeiferCalf(const TCowData &cow, const QString &calfId, const CalfDetailsForm &calf);
    QString AddBullCalf(const TCowData &cow, const QString &calfId, const CalfDetailsForm &calf);
    // Prepares and shows the calf dialog for a calf; false when cancelled.
    bool GetCalfDetails(const TCowData &cow, const QString &calfId, const QString &sexLetter,
                        CalfDetailsForm &calf);
    void RecordCalving(const TCowData &cow, const QString calfNationalIds[2], const bool added[2]);
    void SetCalvingVetCheck(const TCowData &cow, QString reminder);

    void recordAll(int eventNumber);
    void processCow(const TCowData &cow);
    void closingSteps();
    // The drug's batch and expiry for one cow's treatment, drawn from its purchase batches.
    // The dose drawn from the drug's purchase batches; what each gave goes into draws.
    void drawDrug(QString &batch, QString &expiry, QList<BatchDraw> &draws);
    // Keeps the draws with the event just recorded, the row eventId.
    static void rememberDraws(qint64 eventId, const QList<BatchDraw> &draws);
    // The last vet check derived again from her events, with the reminder settings.
    void recountVetCheck(const TCowData &cow);
    // "Cow 12", as the messages about one cow begin.
    static QString cowText(const TCowData &cow);
    // Questions that, answered No, skip the cow; a Yes only lets her event be saved, so they
    // start on Yes.
    static bool proceed(const QString &question);

    EventPresenter &page_;
    EventEntry &entry_;
    TEventData ev_;
    QString code_;
    QDate date_;
    QString notes_;
    TeamBull sire_;
    // The pregnancy-test joining picked for this save (a day serial above 0), kept for every
    // cow of a group.
    double joining_ = -1;
    QDate piConception_;
    // The cows this save recorded for, read again in the cow list afterwards.
    QStringList touched_;
    // What the calves of the calving being recorded did to their herd's number counters.
    QList<CounterMove> counterMoves_;
};

} // namespace qw
