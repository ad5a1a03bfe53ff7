#include "core/SharedGlobals.h"
#include "platform/SingleInstance.h"
#include "shell/ProgramEntry.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolders.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qw;
using qw::test::ScriptedPrompter;

TEST(ProgramEntry, OnlyTheFirstArgumentCounts)
{
    struct Case { QStringList arguments; bool skips, traces; };
    const Case cases[] = {
        {{"quillowen"}, false, false},
        {{"quillowen", "sxs"}, true, false},
        {{"quillowen", "SXS"}, false, false},
        {{"quillowen", "Sxs"}, false, false},
        {{"quillowen", "CHECK"}, false, true},
        {{"quillowen", "check"}, false, true},
        {{"quillowen", "other", "CHECK"}, false, false},
        {{"quillowen", "sxs", "CHECK"}, true, false},
    };
    for (const Case &c : cases) {
        const CommandLine commandLine = CommandLine::fromArguments(c.arguments);
        EXPECT_EQ(commandLine.skipsSingleInstanceCheck(), c.skips) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(commandLine.showsStartupTrace(), c.traces) << c.arguments.join(' ').toStdString();
    }
}

TEST(ProgramEntry, ASecondCopyIsToldAndEndsWithExitCodeOne)
{
    QTemporaryDir dir;
    SingleInstance first(singleInstanceName(), dir.path());
    ASSERT_FALSE(refuseSecondCopy(CommandLine{}, first).has_value());

    {
        ScriptedPrompter prompts;
        prompts.expectInformation(
            "Quillowen Already Running\r\rPlease Click On Quillowen In Your Task Bar");
        SingleInstance second(singleInstanceName(), dir.path());
        EXPECT_EQ(refuseSecondCopy(CommandLine{}, second), 1);
    }
    {
        ScriptedPrompter prompts;
        prompts.expectInformation(
            "Quillowen Already Running\r\rPlease Click On Quillowen In Your Task Bar");
        SingleInstance second(singleInstanceName(), dir.path());
        EXPECT_EQ(refuseSecondCopy(CommandLine{"SXS"}, second), 1);
    }
    {
        ScriptedPrompter prompts; // nothing shown
        SingleInstance second(singleInstanceName(), dir.path());
        EXPECT_FALSE(refuseSecondCopy(CommandLine{"sxs"}, second).has_value());
    }
    EXPECT_TRUE(first.isAcquired()); // the first copy is untouched
}

TEST(ProgramEntry, TheFirstStartMakesAnEmptyConfigIni)
{
    test::TempFolders folders;
    const QString config = folders.programFolder() + "/Config.Ini";
    prepareProgramFolder(folders.programFolder());
    EXPECT_EQ(ProgramFolder, folders.programFolder());
    ASSERT_TRUE(QFile::exists(config));
    EXPECT_EQ(QFile(config).size(), 0);

    test::TempFolders::writeFile(config, "[Settings]\r\nDataLocation=/farm\r\n");
    prepareProgramFolder(folders.programFolder());
    EXPECT_EQ(test::TempFolders::readFile(config), "[Settings]\r\nDataLocation=/farm\r\n");
}
