#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>

// The settings and tables the whole program keeps in memory for one run. The data module and the
// main window fill them at start-up; afterwards they change only where a window says so.
namespace qw {

// From the Options table.
extern int GestationDays; // expected calving = last service + GestationDays
extern int DryPeriodDays; // dry-off due = expected calving - DryPeriodDays
extern int LeadFeedDays;  // lead feeding starts at expected calving - LeadFeedDays

// From Config.Ini, section Settings.
extern int YearlingAgeMonths;          // YearlingAge, default 7
extern int HeiferAgeMonths;            // HeiferAge, default 15
extern int DryAgeMonths;               // DryAge, default 36
extern int NoVisibleOestrusDays;       // NVO, default 0
extern int RepeatNoVisibleOestrusDays; // RepeatNVO, default 0
extern int PregTestDueDays;            // PTDue, default 0
extern bool VetCheckAll;               // VetCheck = "Y"
extern int CowNavMode;                 // CowNavDisplay, 0..2: what the cow-ID display shows
extern int HerdbookMode;               // HerdbookDisplay, 0..2
extern int EventCowLookupMode;         // EventCowSelect: 0 finds the typed cow by ID, 1 by name

// Text and background colour names of one event number, as the event-colour dialog keeps them
// ("clBlack", "clWhite", "$00FF8080" ...).
struct EventColourPair {
    QString text = QStringLiteral("clBlack");
    QString background = QStringLiteral("clWhite");
};
// Event numbers 1 to 11 at indexes 0 to 10 (see eventColours()).
extern std::array<EventColourPair, 11> EventColourTable;
// The colours of event number 1..11.
EventColourPair &eventColours(int eventNumber);

// The value list of the group condition being edited.
extern QStringList GroupValueList;

// The last factory receipt added in this run, offered for the next one.
extern QDateTime LastReceiptDate;
extern float LastReceiptPickupDays;
extern int LastReceiptCows;

// The dial-up state of this run.
extern QString InternetState;

// The data folder (its Data, Reports and Groups folders), without a trailing separator.
extern QString DataPath;
// The folder of the per-user settings file that keeps the scrambled e-mail settings.
extern QString UserStateFolder;
// The program folder: Config.Ini, Settings, Queries, Defs, Upload, Download and the logs.
// main() sets it to the executable's folder, tests to a temporary folder; it is never taken
// from the current directory.
extern QString ProgramFolder;

// How dates are shown to the farmer and written to CSV files (day-month-year order).
extern QString LocalDateFormat;

// The twelve English month names, "January" to "December".
extern const std::array<QString, 12> MonthNames;
// Days of each month of a common year (the calendar sets February for the year it shows).
extern const std::array<int, 12> MonthDays;
// The operators of the group query builder, in the order of its list.
extern const std::array<QString, 12> SQLOperators;

// A path the program writes with backslashes ("Settings\Pedigree.SQL") under the program folder
// or the data folder, each part found whatever its letter case.
QString programFile(const QString &relativePath);
QString dataFile(const QString &relativePath);
// Config.Ini in the program folder.
QString configFilePath();

// Every variable back to its value before start-up (tests).
void resetSharedGlobals();

} // namespace qw
