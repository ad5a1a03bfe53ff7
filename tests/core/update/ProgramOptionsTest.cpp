/*
 * Checks how the program's options are loaded as the texts of their boxes, validated and stored,
 * and how a herd's last upload time and centre are set. A saved option can end up in the Options
 * table, in the settings of Config.Ini and in a global such as GestationDays, so the tests look in
 * each of these places. Saving validates before it writes, and the recalculations run through
 * hooks that the caller supplies. The hooks here just note their names in a list, which shows what
 * ran and in which order.
 */
#include "core/Common.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/settings/ProgramOptions.h"
#include "support/SmallFarm.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace qw;
using qw::test::SmallFarm;

namespace {

struct ProgramOptionsTest : ::testing::Test {
    SmallFarm farm;
    QStringList ran;
    OptionsSaveHooks hooks;

    ProgramOptionsTest()
    {
        // These globals outlive a test, and a save changes them (GestationDays becomes 283 below),
        // so they are set anew for each test.
        GestationDays = 282;
        DryPeriodDays = 60;
        LeadFeedDays = 21;
        hooks.checkMastitis = [this] { ran << "mastitis"; };
        hooks.groupChange = [this] { ran << "group"; };
        hooks.resetStatus = [this] { ran << "status"; };
        hooks.setVetCheck = [this] { ran << "vetcheck"; };
        hooks.toolButtons = [this](bool help, bool) { ran << (help ? "help on" : "help off"); };
    }
    // The loaded options with the three ages filled in. A save refuses a box such as dryAge when
    // it is empty, so a test that expects success has to start from numbers here.
    ProgramOptions shown()
    {
        ProgramOptions o = LoadProgramOptions();
        o.yearlingAge = "7";
        o.heiferAge = "15";
        o.dryAge = "36";
        return o;
    }
    // The fallback text tells a setting that was not written from one stored as empty, which
    // ReadConfig with an empty default could not do.
    QString setting(const char *key) { return ReadConfig("Settings", key, "<none>"); }
};

TEST_F(ProgramOptionsTest, ShownValuesHaveTheirDefaults)
{
    const ProgramOptions o = LoadProgramOptions();
    EXPECT_EQ(o.gestation, "282");
    EXPECT_TRUE(o.useDpcPi);
    EXPECT_TRUE(o.helpToolButton);
    EXPECT_FALSE(o.diaryToolButton);
    EXPECT_FALSE(o.vetCheckAll);
    EXPECT_EQ(o.scaleBy, "100");
    EXPECT_EQ(o.workabilityIndex, 0);
    EXPECT_EQ(o.dataFolder, DataPath);
    WriteConfig("Settings", "WorkabilityDays", "45");
    // A stored 45 corresponds to no entry of the choice, so the index is -1 instead of falling
    // back to the default 0.
    EXPECT_EQ(LoadProgramOptions().workabilityIndex, -1);
}

// A new installation starts from the shipped Config.Ini, so the cell-count thresholds a herd-test
// import needs are there before the farmer has opened the settings.
TEST_F(ProgramOptionsTest, TheShippedStartingSettingsHoldTheCellCountThresholds)
{
    const QString target = farm.folders().programFolder() + QStringLiteral("/Config.Ini");
    // QFile::copy does not overwrite an existing file, so the farm's own Config.Ini has to go
    // first.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(
        qEnvironmentVariable("QW_RESOURCES_DIR") + QStringLiteral("/Config.Ini"), target));
    const ProgramOptions o = LoadProgramOptions();
    EXPECT_EQ(o.lowCC, "150");
    EXPECT_EQ(o.highCC, "400");
    EXPECT_EQ(o.lowIndicator + o.mediumIndicator + o.highIndicator, "LMH");
}

TEST_F(ProgramOptionsTest, ABadNumberWritesNothing)
{
    const struct {
        // A pointer to member lets one loop put a bad text into a different box each time.
        QString ProgramOptions::*box;
        const char *text;
    } cases[] = {{&ProgramOptions::gestation, "28x"},
                 {&ProgramOptions::dryAge, ""},
                 {&ProgramOptions::nvo, "ten"},
                 {&ProgramOptions::lowCC, "1.5"}};
    for (const auto &c : cases) {
        ProgramOptions o = shown();
        // A valid change that travels with the bad one: if 70 reached the Options table, the save
        // would have written before it had checked every box.
        o.daysDry = "70";
        o.*c.box = c.text;
        EXPECT_THROW(SaveProgramOptions(farm.data(), o, {}, hooks), InvalidInput) << c.text;
        EXPECT_NE(farm.scalar("SELECT DaysDry FROM Options").toInt(), 70) << c.text;
        EXPECT_EQ(DryPeriodDays, 60);
        EXPECT_EQ(setting("YearlingAge"), "<none>");
    }
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(ProgramOptionsTest, SaveWritesNumbersAndRunsOnlyTheRecalculationsAsked)
{
    ProgramOptions o = shown();
    // These inputs are stored in a tidied form: " 283 " as 283, "0150" as 150, and the farm ID in
    // capitals and cut to eight characters, "ABC12345".
    o.gestation = " 283 ";
    o.lowCC = "0150";
    o.helpToolButton = false;
    o.farmId = "abc12345678";
    // With no entry chosen the save leaves the stored 45 alone, so a value outside the list
    // survives.
    o.workabilityIndex = -1;
    WriteConfig("Settings", "WorkabilityDays", "45");
    EXPECT_FALSE(SaveProgramOptions(farm.data(), o, {}, hooks));
    EXPECT_EQ(farm.scalar("SELECT Gestation FROM Options").toInt(), 283);
    EXPECT_EQ(GestationDays, 283);
    EXPECT_EQ(setting("LowCC"), "150");
    EXPECT_EQ(setting("HelpToolButton"), "N");
    EXPECT_EQ(setting("NLISFarmID"), "ABC12345");
    EXPECT_EQ(setting("WorkabilityDays"), "45");
    EXPECT_EQ(setting("RecalcGroups"), "Y");
    // No change was flagged, yet the tool buttons are refreshed; the four recalculations wait for
    // their flags.
    EXPECT_EQ(ran, QStringList({"help off"}));

    ran.clear();
    OptionsChanges changes;
    changes.cellCounts = changes.eventCowSelect = changes.statusAges = changes.vetCheckAll = true;
    o.vetCheckAll = true;
    o.nvo = "40";
    o.highCC = "400";
    SaveProgramOptions(farm.data(), o, changes, hooks);
    // The hooks run in a fixed order, whichever order the flags were set in.
    EXPECT_EQ(ran, QStringList({"help off", "mastitis", "group", "status", "vetcheck"}));
    EXPECT_TRUE(VetCheckAll);
    EXPECT_EQ(NoVisibleOestrusDays, 40);
}

// The indicators worked out after a change of the cell-count boxes need both thresholds: an empty
// one is refused, named with its setting and Config.Ini, before anything is written. Without that
// change an empty box is kept as none.
TEST_F(ProgramOptionsTest, TheIndicatorsAreWorkedOutOnlyWithBothThresholds)
{
    ProgramOptions o = shown();
    o.daysDry = "70";
    o.lowCC = "150";
    // A blank counts as empty, but the message quotes the box as it was typed.
    o.highCC = " ";
    OptionsChanges changes;
    changes.cellCounts = true;
    try {
        SaveProgramOptions(farm.data(), o, changes, hooks);
        ADD_FAILURE() << "saved without a high threshold";
    } catch (const InvalidInput &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("' ' is not a valid whole number for \"High = Cell Counts "
                                 "Above\" (the setting HighCC in %1); nothing was saved.")
                      .arg(QDir::toNativeSeparators(configFilePath())));
    }
    EXPECT_NE(farm.scalar("SELECT DaysDry FROM Options").toInt(), 70);
    EXPECT_EQ(setting("LowCC"), "<none>");
    EXPECT_TRUE(ran.isEmpty());

    // The same boxes pass once cellCounts is not flagged: HighCC is then stored as an empty text,
    // not left unwritten.
    EXPECT_FALSE(SaveProgramOptions(farm.data(), o, {}, hooks));
    EXPECT_EQ(setting("LowCC"), "150");
    EXPECT_EQ(setting("HighCC"), "");
}

TEST_F(ProgramOptionsTest, ADataFolderIsComparedAsAPath)
{
    ProgramOptions o = shown();
    // A trailing slash names the same folder, so the result is false; a folder below it is a real
    // change and gives true.
    o.dataFolder = DataPath + "/";
    EXPECT_FALSE(SaveProgramOptions(farm.data(), o, {}, hooks));
    o.dataFolder = DataPath + "/Other";
    EXPECT_TRUE(SaveProgramOptions(farm.data(), o, {}, hooks));
    EXPECT_EQ(setting("DataLocation"), o.dataFolder);
}

TEST_F(ProgramOptionsTest, LastUploadTimeIsCheckedBeforeItIsStored)
{
    farm.addHerd();
    // Hour 24 is one past the last, the second pair has no hour, and minute 60 is one past the
    // last.
    for (const auto &[hour, minute] : {std::pair{"24", "0"}, {"", "5"}, {"7", "60"}})
        EXPECT_THROW(SetLastUpload(farm.data(), "1234567", QDate(2024, 6, 1), hour, minute),
                     InvalidInput);
    EXPECT_TRUE(farm.scalar("SELECT LastDPC FROM Herd").isNull());
    SetLastUpload(farm.data(), "1234567", QDate(2024, 6, 1), "7", "5");
    EXPECT_EQ(SmallFarm::dateOf(farm.scalar("SELECT LastDPC FROM Herd")), QDate(2024, 6, 1));
    // In this format nn stands for minutes, so hour "7" and minute "5" come back as 07:05.
    EXPECT_EQ(farm.scalar("SELECT Format(LastDPC, 'hh:nn') AS T FROM Herd").toString(), "07:05");
    // The apostrophe would end an SQL text early if it were pasted in unescaped.
    SetHerdCentre(farm.data(), "1234567", "O'Brien Centre");
    EXPECT_EQ(farm.scalar("SELECT DPCName FROM Herd").toString(), "O'Brien Centre");
}

} // namespace
