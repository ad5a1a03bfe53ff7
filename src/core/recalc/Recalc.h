#pragma once

#include <QDate>
#include <QList>
#include <QVariant>
#include <QString>
#include <QStringList>
#include <functional>

namespace qw {

class Progress;
class Tdm;

// Bulk recalculation of the herd's derived data from its events, lactations and pedigrees:
// statuses, pedigrees and the sire and dam copies, matings, calvings and dry-offs, the last
// service, lactation numbers, lactation totals and mastitis indicators, the inbreeding table, the
// bull team and the renumbering of old cows. Imports, conversions, maintenance functions and
// start-up run them after they change many rows at once.
//
// Every whole-herd job reports on the progress window its caller gives (status, a gauge whose
// maximum is the row count, a step per row); the caller shows and hides the window. Each job runs
// in one transaction with statements prepared once: it happens whole or not at all. A row that
// cannot be written (a value too long for its column) is passed over and the job goes on, except
// where a job says it raises.
//
// Dates are whole days; a null QDate stands for "none".
class HerdRecalc {
public:
    // dm is the program's data module (qw::dm): the recounts share rules with the herd
    // transactions service, which works on it.
    HerdRecalc(Tdm &dm, Progress &progress);

    // Filled by the main window at start-up: suspend and restore the controls of its cow
    // datasets while pedigrees are rebuilt. Empty until then.
    static std::function<void()> DisableControls;
    static std::function<void()> EnableControls;

    // --- status ------------------------------------------------------------------------------

    // Terminates each cow that has a sale or death event but no termination date, from her
    // latest such event: the date, the code, and "Sold" (code beginning "S") or "Dead".
    void CheckSoldDead();
    // Corrects the age-based status of uncalved current animals ("Calf", "Yearling", "Heifer",
    // "Dry" by the month settings) and "Sold" / "Dead" of terminated ones.
    void CheckStatus();
    // The status an uncalved animal of that age has, or empty when it equals currentStatus.
    static QString GetStatus(int ageInMonths, const QString &currentStatus);
    // Resets the age-based status of every animal by whole calendar months, four statements.
    void ResetStatus();

    // --- pedigree ----------------------------------------------------------------------------

    // Rebuilds table Pedigree from Settings/Pedigree.SQL (one row per animal) and the sire and
    // dam copies of every cow. A missing or failing script leaves the old table as it was and
    // raises InOutError or DatabaseError with a message that says so.
    void BuildAllPedigree();
    // Rebuilds one animal's Pedigree row from Settings/PedigreeSingle.SQL and her copies;
    // raises when the script is missing or its insert fails (her old row is then kept).
    void BuildSinglePedigree(const QString &nationalId);
    // Refreshes SireBullID, SireName, DamHerdCode, DamCowID and DamName of one cow, or of all
    // when nationalId is empty; the dam's name is her stud name when she has one.
    void UpdateSireDam(const QString &nationalId = {});

    // --- services, calvings and dry-offs of the current cows ----------------------------------
    // Current cows are those whose status is "In Milk", "Dry" or "Heifer".

    // Recounts Matings and Heats since calving of every current cow, and with doLastMating her
    // last service as UpdateLastMated does.
    void UpdateAllMatings(bool doLastMating);
    // Recomputes calving date, dry-off date and status from the events of every current cow,
    // then her matings, heats and last service since that calving.
    void UpdateAllCalvingDry();
    // The same for the current cows among nationalIds only, for a job that changed the events of
    // those cows alone. A cow's recount reads nothing but her own row and events and the bulls and
    // donors they name, so the other cows would come out of the whole-herd recount as they are.
    void UpdateCalvingDry(const QStringList &nationalIds);
    // Recomputes the last-service state, pregnancy confirmation, matings count and vet-check
    // reminder of every current cow from her services and pregnancy tests since calving.
    void UpdateAllPregTests();
    // Moves one cow's last service date (and, where the event says, sire and donor) to her
    // newest mating, heat, empty or in-calf test after calvingDate.
    void UpdateLastMated(const QString &nationalId, const QDate &calvingDate);
    // Numbers every cow's lactations in calving order and takes her calving, dry-off,
    // termination and status from the newest one; a calving moved forward clears a dry-off date
    // that is not later than it.
    void UpdateLactations();

    // --- lactation totals and mastitis indicators ---------------------------------------------
    // The thresholds and indicator texts come from Config.Ini (LowCC, HighCC, LowIndicator,
    // MediumIndicator, HighIndicator); a missing or non-numeric threshold raises InvalidInput
    // naming it and Config.Ini before anything changes.

    // Raises that InvalidInput now: for a job that recalculates the indicators after other
    // changes (an import), checked before it changes anything.
    static void RequireMastitisSettings();

    // Recomputes one lactation's totals and its tests' PreviousMilk, and the cow's Mastitis
    // (the indicators of the last 16 tests) and PeakCellCount from the whole lactation.
    void UpdateLactDetail(const QString &nationalId, const QDate &calvingDate,
                          const QDate &dryOffDate);
    // UpdateLactDetail for every lactation with a test on testDate.
    void CalcLactForTest(const QDate &testDate);
    // Rebuilds Mastitis and PeakCellCount of a herd's cows (every herd's when herdCode is
    // empty) from the herd's last 10 test dates.
    void CheckMastitis(const QString &herdCode = {});
    // Copies each cow's newest test of the last 10 herd-test dates to her last-test columns.
    void LastTest();
    // LastTest for the cows of herdCodes and every cow tested on one of changedDates (dates that
    // entered or left the ten since the figures were last made): after a change to those herds'
    // tests alone, the other cows would come out of the whole-farm LastTest as they are.
    void LastTest(const QStringList &herdCodes, const QList<double> &changedDates);
    // Numbers the lactations of the cows of herdCodes 1, 2, 3 ... in calving order and sets each
    // of those cows' number of lactations: Settings\LactationNo.SQL for those herds alone, which
    // leaves the farm as the whole-farm script would when only their cows' lactations changed.
    void NumberLactations(const QStringList &herdCodes);
    // The herd-test dates LastTest reads (the newest ten rows of HerdTestAvg), oldest first, as
    // day serials.
    QList<double> LastTestWindow();
    // Sets TestDay.PreviousMilk from the previous herd test: for the two newest test dates up
    // to testDate, or for every test date of the last 365 days when testDate is null.
    void PercentChange(const QString &herdCode, const QDate &testDate);

    // --- inbreeding, bull team, renumbering ----------------------------------------------------

    // Rebuilds table InBreed: each current female's closest relationship to each team bull.
    // With useImportScreen the progress window is shown for the job and hidden after.
    void Inbreed(bool useImportScreen);
    // Adds to Team every sire of a current cow's last service that is not in it yet.
    void CreateBullTeam();
    // Copies each team bull's breed from Bull.
    void UpdateTeamBreed();
    // Adds the placeholder bull "#UNKNOWN" when it is missing.
    void CreateUnknownSire();
    // Renumbers the herd's terminated cows below 90000 to the free numbers from 90000 up.
    void RenumberOldCows(const QString &herdCode);
    // The first cow number at or above cowId that no cow of the herd has.
    int GetNextAvailable(const QString &herdCode, int cowId);

private:
    void lastTest(const QString &scope, const QVariantList &scopeValues);

    Tdm &dm_;
    Progress &progress_;
};

} // namespace qw
