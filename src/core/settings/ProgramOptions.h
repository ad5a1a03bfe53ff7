#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace qw {

class Tdm;

// The program-wide settings the configuration dialog edits, as its boxes show them: the periods
// of table Options and the Settings keys of Config.Ini.
struct ProgramOptions {
    QString gestation, daysDry, daysLead;   // table Options, whole days
    QString yearlingAge, heiferAge, dryAge; // months
    QString backupUses;
    QString startupGroup, startupHerd;
    QString nvo, repeatNvo, ptDue; // days
    bool duplicateNames = false;
    bool useDpcPi = true;
    bool vetCheckAll = false;
    bool helpToolButton = true;
    bool diaryToolButton = false;
    int cowNavDisplay = 0; // 0 "Cow ID", 1 "Cow ID & Name", 2 "Cow Name"
    int herdbookDisplay = 0;
    QString lowCC, highCC;
    QString lowIndicator, mediumIndicator, highIndicator;
    QString farmId; // NLISFarmID, up to 8 upper-case characters
    QString scaleBy = QStringLiteral("100");
    int workabilityIndex = 0; // 0 Never, 1 30, 2 60, 3 90 days; -1 none
    int eventCowSelect = 0;   // 0 "Cow ID", 1 "Cow Name"
    QString dataFolder;
};

// What changed while the dialog was open; each change asks for its own recalculation.
struct OptionsChanges {
    bool cellCounts = false; // the thresholds, the indicators or the farm ID
    bool eventCowSelect = false;
    bool statusAges = false;
    bool nvo = false, repeatNvo = false, ptDue = false;
    bool vetCheckAll = false;
};

// What a save reaches outside the settings: the main window and its recalculations. A hook left
// empty is skipped.
struct OptionsSaveHooks {
    std::function<void(bool helpVisible, bool diaryVisible)> toolButtons;
    std::function<void()> checkMastitis; // every herd's cell-count indicators
    std::function<void()> groupChange;   // re-applies the current group
    std::function<void()> resetStatus;   // the age-based statuses of every cow
    std::function<void()> setVetCheck;   // every cow's vet-check reminder, recounted
    std::function<void()> cowChange;     // the current cow into the page's boxes
};

// The values the dialog shows: Config.Ini, the periods held in memory, DataPath.
ProgramOptions LoadProgramOptions();

// The workability item of a stored WorkabilityDays value ("0", "30", "60", "90"); -1 for any
// other value.
int WorkabilityIndex(const QString &stored);

// Checks every number first: a box that is not a whole number raises InvalidInput naming its
// label, and nothing is written. Then writes table Options (one transaction), the settings in
// memory and Config.Ini, and runs the recalculations the changes need. Returns true when the
// data folder changed (compared as a path), which takes a restart.
bool SaveProgramOptions(Tdm &dm, const ProgramOptions &options, const OptionsChanges &changes,
                        const OptionsSaveHooks &hooks);

// Stores a herd's last upload time to its herd-test centre; hour and minute must be in range
// (InvalidInput otherwise, nothing written).
void SetLastUpload(Tdm &dm, const QString &herdCode, const QDate &date, const QString &hour,
                   const QString &minute);
// Stores a herd's herd-test centre.
void SetHerdCentre(Tdm &dm, const QString &herdCode, const QString &centre);

} // namespace qw
