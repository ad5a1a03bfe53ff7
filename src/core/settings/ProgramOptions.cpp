/*
 * Moves the program's options between the configuration dialog and the three places that hold
 * them: table Options, global variables and the Settings section of Config.Ini. LoadProgramOptions
 * fills the boxes; SaveProgramOptions checks them, stores them in the order database, memory,
 * file, and then calls the hooks for the recalculations. That order matters, since the database
 * step can still fail with an exception, and the hooks run when the new values are already in
 * memory. The two functions at the end update a single herd's row and share nothing with the
 * options.
 */
#include "core/settings/ProgramOptions.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/settings/NumericSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace qw {
namespace {

const QString settingsSection = QStringLiteral("Settings");

QString read(const char *key, const QString &defaultValue = {})
{
    return ReadConfig(settingsSection, QLatin1String(key), defaultValue);
}

void write(const char *key, const QString &value)
{
    WriteConfig(settingsSection, QLatin1String(key), value);
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("Y") : QStringLiteral("N");
}

// A box that must hold a whole number. Raises InvalidInput naming the box and, for one kept in
// Config.Ini, the setting and the file; nothing has been written then.
int wholeNumber(const QString &text, const char *label, const char *key = nullptr)
{
    // key stays null for the three periods, which live in table Options, so their message names
    // the box alone. An empty box fails here too, since toInt rejects empty text.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw InvalidInput(
            QStringLiteral("'%1' is not a valid whole number for \"%2\"%3; nothing was saved.")
                .arg(text, QLatin1String(label),
                     key ? QStringLiteral(" (the setting %1 in %2)")
                               .arg(QLatin1String(key), QDir::toNativeSeparators(configFilePath()))
                         : QString()));
    return value;
}

// An optional number is stored as the number it is, or as nothing.
QString numberText(const QString &text, const char *label, const char *key)
{
    // " 030 " becomes "30", and a box of spaces becomes an empty text.
    return text.trimmed().isEmpty() ? QString() : QString::number(wholeNumber(text, label, key));
}

QString cleanFolder(const QString &folder)
{
    // Makes two spellings of one folder comparable: "C:\Farm\" and "C:/Farm" both end up as
    // "C:/Farm" on Windows. A relative path is resolved against the current directory.
    QString path = folder.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QDir(path).absolutePath());
}

} // namespace

int WorkabilityIndex(const QString &stored)
{
    // The positions must match the workability array in SaveProgramOptions, which turns the index
    // back into text. The comparison is exact, so "030" gives -1 like an unknown value.
    static const QStringList values = {QStringLiteral("0"), QStringLiteral("30"),
                                       QStringLiteral("60"), QStringLiteral("90")};
    return int(values.indexOf(stored));
}

ProgramOptions LoadProgramOptions()
{
    ProgramOptions o;
    // The periods come from memory, not from the file; SaveProgramOptions keeps these variables in
    // step with table Options.
    o.gestation = QString::number(GestationDays);
    o.daysDry = QString::number(DryPeriodDays);
    o.daysLead = QString::number(LeadFeedDays);
    // Ages never set show the ones in use, so that Save does not stop at an empty box.
    o.yearlingAge = read("YearlingAge", QString::number(YearlingAgeMonths));
    o.heiferAge = read("HeiferAge", QString::number(HeiferAgeMonths));
    o.dryAge = read("DryAge", QString::number(DryAgeMonths));
    o.backupUses = read("BackupUses");
    o.startupGroup = read("StartupGroup");
    o.startupHerd = read("StartupHerd");
    o.nvo = read("NVO");
    o.repeatNvo = read("RepeatNVO");
    o.ptDue = read("PTDue");
    // A flag is on for exactly "Y". The fallback decides for a key that is not there: UseDPCPI
    // then counts as on, and DuplicateNames, whose fallback is empty, as off.
    o.duplicateNames = read("DuplicateNames") == QLatin1String("Y");
    o.useDpcPi = read("UseDPCPI", QStringLiteral("Y")) == QLatin1String("Y");
    o.vetCheckAll = read("VetCheck", QStringLiteral("N")) == QLatin1String("Y");
    o.helpToolButton = read("HelpToolButton", QStringLiteral("Y")) == QLatin1String("Y");
    o.diaryToolButton = read("DiaryToolButton", QStringLiteral("N")) == QLatin1String("Y");
    // A missing or unreadable display mode shows as start-up treats it: the first item.
    o.cowNavDisplay = SettingNumber(settingsSection, QStringLiteral("CowNavDisplay"));
    o.herdbookDisplay = SettingNumber(settingsSection, QStringLiteral("HerdbookDisplay"));
    o.lowCC = read("LowCC");
    o.highCC = read("HighCC");
    o.lowIndicator = read("LowIndicator");
    o.mediumIndicator = read("MediumIndicator");
    o.highIndicator = read("HighIndicator");
    o.farmId = read("NLISFarmID");
    o.scaleBy = read("ScaleBy", QStringLiteral("100"));
    // A stored value outside the four gives -1, which SaveProgramOptions leaves unwritten instead
    // of replacing.
    o.workabilityIndex = WorkabilityIndex(read("WorkabilityDays", QStringLiteral("0")));
    o.eventCowSelect = SettingNumber(settingsSection, QStringLiteral("EventCowSelect"));
    o.dataFolder = DataPath;
    return o;
}

bool SaveProgramOptions(Tdm &dm, const ProgramOptions &o, const OptionsChanges &changes,
                        const OptionsSaveHooks &hooks)
{
    // Every number is checked before anything is written, so a bad box leaves everything as it
    // was.
    const int gestation = wholeNumber(o.gestation, "Gestation Days");
    const int daysDry = wholeNumber(o.daysDry, "Days Dry");
    const int daysLead = wholeNumber(o.daysLead, "Lead Feeding Days");
    const int yearling = wholeNumber(o.yearlingAge, "Calf -> Yearling Age", "YearlingAge");
    const int heifer = wholeNumber(o.heiferAge, "Yearling -> Heifer Age", "HeiferAge");
    const int dry = wholeNumber(o.dryAge, "Heifer -> Dry Cow Age", "DryAge");
    // These boxes may be left empty, unlike the periods and ages above.
    const QString backupUses = numberText(o.backupUses, "Prompt For Backup After", "BackupUses");
    const QString nvo = numberText(o.nvo, "Mark As No Visible Oestrus", "NVO");
    const QString repeatNvo = numberText(o.repeatNvo, "Repeat No Visible Oestrus", "RepeatNVO");
    const QString ptDue = numberText(o.ptDue, "Mark As Preg Test Due", "PTDue");
    // The cell-count indicators worked out after a change of theirs need both thresholds.
    const auto threshold = [&changes](const QString &text, const char *label, const char *key) {
        // With the thresholds unchanged an empty one is accepted and stays empty; after a change
        // it raises InvalidInput here, before the first write.
        return changes.cellCounts ? QString::number(wholeNumber(text, label, key))
                                  : numberText(text, label, key);
    };
    const QString lowCC = threshold(o.lowCC, "Low = Cell Counts Below", "LowCC");
    const QString highCC = threshold(o.highCC, "High = Cell Counts Above", "HighCC");
    const QString scaleBy = numberText(o.scaleBy, "Scale Screens By", "ScaleBy");

    {
        // The three periods are stored together: commit is reached only when all three updates
        // succeeded, and a failure leaves by the exception before memory or Config.Ini is touched.
        db::Transaction action(dm.db);
        for (const auto &[column, value] :
             {std::pair{"Gestation", gestation}, {"DaysDry", daysDry}, {"DaysLead", daysLead}}) {
            if (!dm.RunSQL(QStringLiteral("UPDATE Options SET %1 = %2")
                               .arg(QLatin1String(column))
                               .arg(value)))
                throw DatabaseError(QStringLiteral("The periods could not be saved."));
        }
        action.commit();
    }
    GestationDays = gestation;
    DryPeriodDays = daysDry;
    LeadFeedDays = daysLead;
    YearlingAgeMonths = yearling;
    HeiferAgeMonths = heifer;
    DryAgeMonths = dry;
    EventCowLookupMode = o.eventCowSelect;
    CowNavMode = o.cowNavDisplay;
    HerdbookMode = o.herdbookDisplay;

    write("YearlingAge", QString::number(yearling));
    write("HeiferAge", QString::number(heifer));
    write("DryAge", QString::number(dry));
    write("BackupUses", backupUses);
    write("StartupGroup", o.startupGroup);
    write("StartupHerd", o.startupHerd);
    write("NVO", nvo);
    write("RepeatNVO", repeatNvo);
    write("PTDue", ptDue);
    write("DuplicateNames", yesNo(o.duplicateNames));
    write("UseDPCPI", yesNo(o.useDpcPi));
    write("VetCheck", yesNo(o.vetCheckAll));
    write("HelpToolButton", yesNo(o.helpToolButton));
    write("DiaryToolButton", yesNo(o.diaryToolButton));
    if (hooks.toolButtons)
        hooks.toolButtons(o.helpToolButton, o.diaryToolButton);
    write("CowNavDisplay", QString::number(o.cowNavDisplay));
    write("HerdbookDisplay", QString::number(o.herdbookDisplay));
    write("LowCC", lowCC);
    write("HighCC", highCC);
    write("LowIndicator", o.lowIndicator);
    write("MediumIndicator", o.mediumIndicator);
    write("HighIndicator", o.highIndicator);
    // "ab123456789" is stored as "AB123456".
    write("NLISFarmID", o.farmId.toUpper().left(8));
    write("ScaleBy", scaleBy);

    const auto run = [](const std::function<void()> &hook) {
        if (hook)
            hook();
    };
    // The new thresholds and indicators are in Config.Ini by now, and the ages and the lookup mode
    // in memory, for the recalculations that follow.
    if (changes.cellCounts)
        run(hooks.checkMastitis);
    if (changes.eventCowSelect)
        run(hooks.groupChange);
    if (changes.statusAges)
        run(hooks.resetStatus);
    // The four share one recount. An empty box gives 0 through toInt, while Config.Ini keeps it as
    // empty. The variables are set before the hook runs.
    if (changes.nvo || changes.repeatNvo || changes.ptDue || changes.vetCheckAll) {
        NoVisibleOestrusDays = nvo.toInt();
        RepeatNoVisibleOestrusDays = repeatNvo.toInt();
        PregTestDueDays = ptDue.toInt();
        VetCheckAll = o.vetCheckAll;
        run(hooks.setVetCheck);
    }
    // Runs on every save, after the recalculations, whatever changed.
    run(hooks.cowChange);

    write("RecalcGroups", QStringLiteral("Y"));
    static const char *workability[] = {"0", "30", "60", "90"};
    // The bounds keep an index of -1 from reading outside the array; the stored WorkabilityDays
    // then stays as it was.
    if (o.workabilityIndex >= 0 && o.workabilityIndex < 4)
        write("WorkabilityDays", QLatin1String(workability[o.workabilityIndex]));
    write("EventCowSelect", QString::number(o.eventCowSelect));

    // An emptied box keeps the current folder. The cleaned paths serve for the comparison alone:
    // what is stored is the trimmed text as entered.
    if (o.dataFolder.trimmed().isEmpty() || cleanFolder(o.dataFolder) == cleanFolder(DataPath))
        return false;
    DataPath = o.dataFolder.trimmed();
    write("DataLocation", DataPath);
    return true;
}

void SetLastUpload(Tdm &dm, const QString &herdCode, const QDate &date, const QString &hour,
                   const QString &minute)
{
    // An hour of 0 to 23 and a minute of 0 to 59 pass; empty or non-numeric text leaves its flag
    // false. All the tests come before the update, so a refused time changes nothing.
    bool hourOk = false, minuteOk = false;
    const int h = hour.trimmed().toInt(&hourOk);
    const int m = minute.trimmed().toInt(&minuteOk);
    if (!date.isValid() || !hourOk || !minuteOk || h < 0 || h > 23 || m < 0 || m > 59)
        throw InvalidInput(QStringLiteral("'%1:%2' is not a valid time.").arg(hour, minute));
    const QDateTime when(date, QTime(h, m, 0));
    if (!dm.RunSQL(QStringLiteral("UPDATE Herd SET LastDPC = %1 WHERE HerdCode = %2")
                       .arg(SQLDateTime(when), QuoteSQL(herdCode))))
        throw DatabaseError(QStringLiteral("The upload date could not be saved."));
}

void SetHerdCentre(Tdm &dm, const QString &herdCode, const QString &centre)
{
    // Both texts go through QuoteSQL before they become part of the statement.
    dm.RunSQL(QStringLiteral("UPDATE Herd SET DPCName = %1 WHERE Herdcode = %2")
                  .arg(QuoteSQL(centre), QuoteSQL(herdCode)));
}

} // namespace qw
