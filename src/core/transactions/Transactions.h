#pragma once

#include "core/transactions/BatchDraws.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace qw {

// The herd transactions service: class methods that each apply one kind of change to the herd
// records as SQL through the data module dm. Nothing is kept between calls.
//
// Conventions of every operation:
// - The animal is passed by NationalID; dates are whole days, a null QDate standing for "none"
//   (it compares as the earliest day, so a cow without a service counts as served before any
//   date). Text values are stored as given: a name, note or sire name may hold an apostrophe.
// - Statements on the shared scratch query dm->qTemp raise DatabaseError when the database
//   refuses them, ending the caller's processing; statements run through dm->RunSQL, GetSQLDate
//   and the like fail silently, as their callers expect. Neither kind leaves anything open on
//   qTemp: a caller must not hold a result on it across a call.
// - One operation is not a transaction by itself; event processing wraps each cow's event in
//   Atomic (below), which undoes the whole event when any statement of it fails, silent or not.
class TTransactions {
public:
    TTransactions() = delete;

    // Runs one event's processing for one cow (or any other user action) whole or not at all;
    // see core/AtomicAction.h.
    static void Atomic(const std::function<void()> &action);

    // --- animals ------------------------------------------------------------------------------

    // A made-up national ID has room for this many digits of the cow or bull number.
    static constexpr int MadeUpNumberDigits = 6;
    // How many two-digit prefixes AddCow tries when the natural made-up ID is taken: all of them.
    static constexpr int MadeUpPrefixes = 100;

    // Inserts a Cow row and returns the NationalID used. Without a national ID one is made up:
    // "#" + the last two characters of the herd code + the cow number as six digits, on a clash
    // "#" + two random digits + the six digits. A cow number that does not fit in six digits, or
    // a number whose 100 made-up IDs are all taken, is refused with EMistakeByUser.
    static QString AddCow(const QString &nationalId, const QString &herdCode, int cowId, int userId,
                          const QString &cowName, const QString &status, const QDate &dateOfBirth,
                          const QDate &purchaseDate, const QString &breed, const QString &studName,
                          const QString &nlisId, const QString &nlisRf, const QString &herdBook,
                          const QString &appendix, const QString &earTag, const QString &tattoo,
                          const QString &sireNationalId, const QString &damNationalId,
                          const QString &aiet, bool twin);
    // The made-up national ID AddCow gives a cow of that herd and number when none is free under
    // the herd's own digits: each prefix is tried once, then EMistakeByUser says none is free.
    static QString MadeUpCowNationalID(const QString &herdCode, int cowId);
    // True when no Cow row has this NationalID.
    static bool CheckNationalID(const QString &nationalId);
    // Rewrites a cow's details (CowID, UserID, AIET and Twin stay); Altered becomes now.
    static void UpdateCow(const QString &nationalId, const QString &herdCode,
                          const QString &cowName, const QString &status, const QDate &dateOfBirth,
                          const QDate &purchaseDate, const QString &breed, const QString &studName,
                          const QString &nlisId, const QString &nlisRf, const QString &herdBook,
                          const QString &appendix, const QString &earTag, const QString &tattoo,
                          const QString &sireNationalId, const QString &damNationalId);
    // Inserts a natural farm bull (LocalBullID = BullID) and returns the NationalID used; made up
    // as "#B" + the herd code's last character + the bull ID padded to six with "0". A bull ID
    // longer than six characters cannot make an ID and is refused with EMistakeByUser.
    static QString AddBull(const QString &nationalId, const QString &herdCode,
                           const QDate &dateOfBirth, const QString &breed,
                           const QString &sireNationalId, const QString &damNationalId,
                           const QString &mgsNationalId, const QString &bullName,
                           const QString &bullId, const QString &nlisId, const QString &nlisRf,
                           const QString &herdbook, const QString &earTag, const QString &tattoo,
                           const QString &aiet, bool twin);
    // Inserts a weighing with the animal's age at it, then recomputes the previous weighings.
    static void AddWeight(const QString &nationalId, const QDate &dateOfBirth,
                          const QDate &eventDate, double weight);
    // Recomputes the age in months of every weighing of the animal.
    static void CalcWeightsAIM(const QString &nationalId, const QDate &dob);
    // Recomputes PrevWeight and PrevDate of the animal's weighings.
    static void CalcPrevWeights(const QString &nationalId);
    // Replaces the cow's workability scores.
    static void AddWorkability(const QString &nationalId, const QString &likability,
                               const QString &temperament, const QString &milkingSpeed);

    // --- calving, dry-off, termination, transfer, condition -------------------------------------

    // Inserts the calving event. The code, sire code, sire national ID and the calf's sex, size
    // and fate are required: a calving without one of them raises DatabaseError. Returns the ID
    // of the event's row.
    static qint64 Calving(const QString &nationalId, const QDate &eventDate,
                          const QString &eventCode, const QString &sireId,
                          const QString &sireNationalId, const QString &calfSex,
                          const QString &calfSize, const QString &calfFate, const QString &calfId,
                          const QString &calfNationalId, const QString &calfId2,
                          const QString &calfNationalId2, const QDate &conceptionDate,
                          const QString &donorNationalId, const QDate &embryoRecovery,
                          const QString &notes);
    // Applies a calving to the cow's row: calving date and code, in milk, no dry-off; the mating
    // state is reset when the calving is on or after the last service and recounted otherwise.
    static void CalveCow(const QString &nationalId, const QDate &calvingDate,
                         const QString &eventCode, const QDate &lastMatingDate);
    // Inserts the dry-off event, dries the cow off ("D5" also clears her last service) and books
    // the dry-off drug when one was given with an amount. Returns the ID of the event's row.
    static qint64 DryOff(const QString &nationalId, const QDate &eventDate,
                         const QString &eventCode, int drugId, double drugAmount, int drugSession,
                         double whMilk, int whMeat, const QString &batch, const QString &expiry,
                         const QString &treatedBy, const QDate &lastCalvingDate,
                         const QString &lastCalvingCode, const QString &notes);
    // Records a sale (code beginning "S") or death (any other code).
    static void TerminateCow(const QString &nationalId, const QDate &eventDate,
                             const QString &eventCode, const QString &notes);
    // Moves the cow to another herd and records the move (both statements fail silently).
    static void Transfer(const QString &nationalId, const QDate &eventDate, const QString &oldHerd,
                         const QString &newHerd, const QString &notes);
    // Records a condition score.
    static void Condition(const QString &nationalId, const QDate &eventDate, double condition,
                          const QString &notes);

    // --- mating, heat, pregnancy test, flush, abortion ---------------------------------------

    // Records a mating: the straws used from the team bull, the event and the cow's last service.
    static void DoMating(const QString &nationalId, const QDate &matingDate,
                         const QString &eventCode, const QString &sireId,
                         const QString &sireNationalId, const QString &sireName,
                         const QString &sireType, const QDate &lastMatingDate,
                         const QDate &calvingDate, bool confirm, const QString &technician,
                         const QString &donorNationalId, const QString &donorHerd, int donorId,
                         const QString &donorName, const QDate &embryoRecovery,
                         const QString &notes);
    // Inserts a mating event; an empty sire is stored as none.
    static void MatingEvent(const QString &nationalId, const QDate &eventDate,
                            const QString &eventCode, const QString &sireNationalId,
                            const QString &sireId, const QString &technician,
                            const QString &donorNationalId, const QDate &embryoRecovery,
                            const QString &notes);
    // Makes the mating the cow's last service when it is the newest since calving (or when
    // forced) and counts it when it is after the calving and incCount.
    static void MateCow(const QString &nationalId, const QDate &matingDate,
                        const QString &eventCode, const QString &sireId, const QString &sireName,
                        const QDate &lastMatingDate, const QDate &calvingDate, bool confirm,
                        const QString &donorNationalId, const QString &donorHerd, int donorId,
                        const QString &donorName, const QDate &embryoRecovery, bool force,
                        bool incCount);
    // Adds straws used to the team bull (a bull with no count yet starts from 0).
    static void UpdateSemenUsage(const QString &sireNationalId, double amount);
    // Clears the last-service state (its date too when clearDate); the counts stay.
    static void ClearCowMating(const QString &nationalId, bool clearDate);
    static void HeatEvent(const QString &nationalId, const QDate &heatDate, const QString &notes);
    // Makes the heat the last service (sire emptied) and counts it after the calving.
    static void HeatCow(const QString &nationalId, const QDate &heatDate,
                        const QDate &lastMatingDate, const QDate &calvingDate, bool force,
                        bool incCount);
    // Inserts an in-calf pregnancy test (an empty sire, one no longer in the team, is stored as
    // none); after the calving it clears the vet-check reminder.
    static void PregInCalfEvent(const QString &nationalId, const QDate &calvingDate,
                                const QDate &eventDate, const QString &eventCode,
                                const QString &sireNationalId, const QString &sireId,
                                const QDate &conceptionDate, const QString &matedTechnician,
                                const QString &donorNationalId, const QString &notes);
    static void PregEmptyEvent(const QString &nationalId, const QDate &eventDate,
                               const QString &notes);
    static void PregRecheckEvent(const QString &nationalId, const QDate &eventDate,
                                 const QString &notes);
    static void AbortedEvent(const QString &nationalId, const QDate &eventDate,
                             const QString &notes);
    static void FlushEvent(const QString &nationalId, const QDate &eventDate, const QString &notes);
    static void ConfirmCow(const QString &nationalId, bool confirm);
    // A donor cow's herd code, number and name; empty texts and -1 when there is no such cow.
    static void GetDonorDetails(const QString &nationalId, QString &donorHerdcode, int &donorCowId,
                                QString &donorName);

    // --- treatment, drug stock, withholding, vet check --------------------------------------

    // Inserts the treatment event and books the drug when one was given with an amount. Returns
    // the ID of the event's row.
    static qint64 TreatCow(const QString &nationalId, const QDate &eventDate,
                           const QString &eventCode, int diseaseId, int drugId, double drugAmount,
                           int drugSession, double whMilk, int whMeat, const QString &batch,
                           const QString &expiry, const QString &treatedBy, const QString &notes);
    // Replaces the cow's milk and meat withholding by this treatment's where it ends no earlier
    // (and not before today), and deducts amount from the drug's stock.
    static void SetDrugUsage(const QString &nationalId, const QDate &useDate, int drug,
                             double amount, double whMilk, int whMeat, int eventSession);
    // Adds amount (negative to deduct) to the drug's stock on hand (none yet counts as 0).
    static void UpdateDrugStock(int drugId, double amount);
    // Takes required from the drug's purchase batches, oldest first, and gives the batch and
    // expiry of the last batch drawn from (empty when there is none with quantity left). What the
    // batches cannot cover is not booked on any batch. With draws, what each batch gave is added
    // to it (see BatchDraws.h).
    static void GetDrugDetail(int drugId, QString &batch, QString &expiry, double required,
                              QList<BatchDraw> *draws = nullptr);
    // Inserts a vet-check event; "VO" clears the reminder.
    static void VetCheckEvent(const QString &nationalId, const QDate &eventDate,
                              const QString &eventCode, const QString &vetCheck,
                              const QString &notes);
    // Sets the cow's vet-check reminder, or clears it when reason is empty.
    static void SetVetCheck(const QString &nationalId, const QString &reason);

    // --- recounts from the events (callable without any window) --------------------------------

    // Derives the cow's vet-check reminder from her events since calving, then applies the
    // no-visible-oestrus and pregnancy-test-due rules to her.
    static void SetLastVetCheck(const QString &nationalId, const QDate &calvingDate, int nvoDays,
                                int repeatNvoDays, int ptDays, bool vetCheckAllCows);
    // Sets "No Visible Oestrus" where due, for one cow or (empty ID) for all.
    static void CalcNVO(const QString &nationalId, int nvoDays, int repeatNvoDays);
    // Sets "Preg Test Due" where due, for one cow or (empty ID) for all.
    static void CalcPregTest(const QString &nationalId, int ptDays);
    // Recounts the clinical mastitis cases since calving ("TM" events within 7 days of a counted
    // case belong to it).
    static void CalcMastitisCount(const QString &nationalId, const QDate &calvingDate);
    // Recount the matings and heats after the calving date (all of them without one).
    static void UpdateMatings(const QString &nationalId, const QDate &calvingDate);
    static void UpdateHeats(const QString &nationalId, const QDate &calvingDate);
    // Recomputes calving date, dry-off date and status ("In Milk" or "Dry") from the events and
    // returns the calving date (null for none). A sold or dead cow keeps her status; a cow
    // without calvings keeps hers.
    static QDate SetLastCalvingDryOff(const QString &nationalId);
    // Recomputes the last-service state from the newest mating, heat or pregnancy test since
    // calving and returns a description of it.
    static QString SetLastMatingPregTest(const QString &nationalId, const QDate &calvingDate,
                                         const QDate &lastMatingDate);
};

} // namespace qw
