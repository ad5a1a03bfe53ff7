#pragma once

#include <QString>
#include <functional>

// The work of the start-up steps that needs no window: proving the database opens, loading the
// settings the program keeps in memory and the event colours, the housekeeping statements.
namespace qw {

class MainServices;
class Tdm;

// Start-up work done by parts of the program built elsewhere. The main window runs each in its
// step; a hook left empty is skipped.
struct StartupHooks {
    // The farmer chose to stop at start-up (a data folder that is gone): the run ends with exit
    // code 1. The steps after it do not run.
    std::function<void()> Stopped;
    // The database is damaged (it does not open as a database, or fails its check): the
    // recovery window, then "Quillowen will now close...", and the run ends with exit code 1.
    // The steps after it do not run.
    std::function<void()> ConnectionFailed;
    // The database cannot be used although nothing shows it damaged (read-only, no permission,
    // held by another program): what is wrong is shown, naming the file, and the run ends with
    // exit code 1; no copy is offered in its place. The steps after it do not run.
    std::function<void(const QString &problem)> DatabaseUnavailable;
    // The update scripts beside the program (only when Update.SQL or Update.SSQ is there), then
    // the database version check.
    std::function<void()> RunUpdateFiles;
    // False when the database is older than the program: the program ends, and no later step
    // (none of the housekeeping that writes to the database) runs.
    std::function<bool()> CheckDBVersion;
    // The Events page's event-code tree from Settings\TreeText.txt.
    std::function<void()> LoadEventCodeTree;
    // The Herd & Groups page's panel widths from the Layout section.
    std::function<void()> ApplyLayout;
    // The Herd & Groups page recounts every group.
    std::function<void()> FillGroupList;
    // The Events page's event-code check list of its reports.
    std::function<void()> SetERepList;
    // A herd's lactation totals from its last farm test (one call per herd with unprocessed
    // farm tests).
    std::function<void(const QString &herdCode)> CalcLactTotalsLastTest;
};

// What opening the farm database at start-up found.
struct ConnectionCheck {
    enum class Outcome {
        Open,        // open, and its herd table reads
        Damaged,     // not a database, damaged, or not a farm: the recovery window's case
        Unavailable, // sound as far as can be told, but it cannot be used now (see problem)
    };
    Outcome outcome = Outcome::Open;
    QString problem; // what is wrong, naming the file; empty when open

    explicit operator bool() const { return outcome == Outcome::Open; }
};

// Opens the farm database and reads the herd table.
ConnectionCheck VerifyDatabaseConnection(Tdm &dm);
// The message before the program ends on a database it cannot use.
QString DatabaseUnavailableMessage(const QString &problem);

// The message shown before the program ends because the database would not open.
QString ConnectionFailedMessage();

// Update.SQL or Update.SSQ lies in the program folder.
bool UpdateFilesWaiting();

// Loads the settings the program keeps in memory: the gestation, dry and lead-feed days of table
// Options (-1 when unreadable) and the reminder, display and age settings of Config.Ini (a value
// that is not a whole number counts as its default, and the start-up names it: NumericSettings.h).
// Each setting writes its trace line. The transfer window's state (InternetState) is cleared.
void LoadUserOptions(Tdm &dm, const std::function<void(const QString &)> &trace);

// The event colours (font and background of event numbers 1 to 11) from
// Settings\EventColours.Ini: section FG (default clBlack), section BG (default clWhite).
void LoadEventColours();

// Selects the herd StartupHerd names when the herd list holds it.
void ApplyStartupHerd(MainServices &services);

// Empties the four reproduction work tables.
void ClearReproTables(Tdm &dm);

// Runs Settings\<script> through the data module when it lies in the program folder; byLine uses
// the line-by-line runner.
void RunHousekeepingScript(Tdm &dm, const QString &script, bool byLine);

// Lactation rows from calving events: a calving without its lactation gets one (CalvingCode 0),
// and the codes and termination of the lactations follow the events.
void UpdateLactationsFromEvents(Tdm &dm);
// A cow in milk without a lactation row for her calving date gets one.
void UpdateLactationsFromCows(Tdm &dm);
// The lactation totals of every herd with unprocessed farm tests, then those tests marked as
// processed. Without the totals calculation nothing is marked, so no test is skipped later; nor
// when a setting the totals need cannot be used, which is named in a warning.
void UpdateHerdTestFigures(Tdm &dm,
                           const std::function<void(const QString &herdCode)> &calcLactTotals);

} // namespace qw
