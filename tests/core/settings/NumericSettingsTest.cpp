#include "core/Common.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/settings/NumericSettings.h"
#include "support/TempFolders.h"

#include "support/QtPrinting.h"

#include <QDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace qw;
using qw::test::TempFolders;

namespace {

QString configFile()
{
    return QDir::toNativeSeparators(configFilePath());
}

} // namespace

// The start-up names, in one message, every whole-number setting any job reads that holds
// something else: those with a default as used in its place, the cell-count thresholds as refusing
// their work. A threshold that is missing altogether is left to the work that needs it.
TEST(NumericSettings, TheStartupNamesEverySettingThatIsNoWholeNumber)
{
    TempFolders folders;
    TempFolders::writeFile(
        folders.programFile("Config.Ini"),
        "[Settings]\r\nLowCC=lots\r\nNVO=x\r\nScaleBy=\r\nWorkabilityDays=60 days\r\n"
        "[Layout]\r\nGroupListWidth=wide\r\n[FTP]\r\nPort=ftp\r\n");
    EXPECT_EQ(NumericSettingsProblems(),
              QStringLiteral(
                  "These settings in %1 are not whole numbers, so Quillowen uses its defaults for "
                  "them:\r\rNVO=x\rWorkabilityDays=60 days\rGroupListWidth=wide (section Layout)\r"
                  "Port=ftp (section FTP)\r\r"
                  "These settings in %1 are not whole numbers and have no default: until they are "
                  "corrected, Quillowen refuses the work that needs them (the cows' cell-count "
                  "indicators), such as a herd-test import, before it changes anything:\r\r"
                  "LowCC=lots\r\rCorrect them in the configuration window.")
                  .arg(configFile()));
    EXPECT_EQ(SettingNumber("Settings", "NVO"), 0);
    EXPECT_EQ(SettingNumber("settings", "workabilitydays"), 0);
    EXPECT_EQ(SettingNumber("Layout", "GroupListWidth"), 240);
    EXPECT_EQ(SettingNumber("FTP", "Port"), 21);
    EXPECT_EQ(SettingNumber("Settings", "ScaleBy"), 100);

    WriteConfig("Settings", "LowCC", "");
    EXPECT_TRUE(NumericSettingsProblems().contains(
        "refuses the work that needs them (the cows' cell-count "
        "indicators), such as a herd-test import, before it changes "
        "anything:\r\rLowCC=\r\r"));
}

// A threshold is read only as a whole number; anything else names the setting, what it holds and
// Config.Ini with its path.
TEST(NumericSettings, ARequiredSettingIsAWholeNumberOrNamed)
{
    TempFolders folders;
    const struct {
        const char *value; // nullptr: not in Config.Ini
        QString says;
    } cases[] = {
        {nullptr, QStringLiteral("The setting HighCC is missing from %1")},
        {"", QStringLiteral("The setting HighCC in %1 is empty")},
        {"4OO", QStringLiteral("The setting HighCC in %1 is \"4OO\", not a whole number")},
    };
    for (const auto &c : cases) {
        if (c.value)
            WriteConfig("Settings", "HighCC", QLatin1String(c.value));
        try {
            RequiredSettingNumber("Settings", "HighCC");
            ADD_FAILURE() << "read " << c.value;
        } catch (const InvalidInput &e) {
            EXPECT_EQ(e.message(),
                      c.says.arg(configFile())
                          + "; the cows' cell-count indicators need it. Correct it in the "
                            "configuration window.");
        }
    }
    WriteConfig("Settings", "HighCC", " 400 ");
    EXPECT_EQ(RequiredSettingNumber("Settings", "HighCC"), 400);
}

// A number read from Config.Ini outside the list would escape the start-up check: the list refuses
// it, and a threshold cannot be read as if it had a default.
TEST(NumericSettings, OnlySettingsOfTheListAreRead)
{
    TempFolders folders;
    EXPECT_THROW(SettingNumber("Settings", "HerdTestDays"), std::logic_error);
    EXPECT_THROW(RequiredSettingNumber("Settings", "Unknown"), std::logic_error);
    EXPECT_THROW(SettingNumber("Settings", "LowCC"), std::logic_error);
}
