/*
 * Checks how the program starts: what the first argument switches on, how a second running copy is
 * turned away, how the program folder gets its Config.Ini and how an unreadable one stops the
 * start. The functions that can refuse return an empty optional when the start may go on, and
 * otherwise the exit code to end with, which is 1 in each refusal here. A message to the user is
 * announced to a ScriptedPrompter before the call that shows it.
 */
#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "platform/SingleInstance.h"
#include "shell/ProgramEntry.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qw;
using qw::test::ScriptedPrompter;

TEST(ProgramEntry, OnlyTheFirstArgumentCounts)
{
    // Entry 0 of the list is the program's own name, so the argument that counts is entry 1; a
    // CHECK behind "other" or "sxs" changes nothing. "sxs" is matched in lower case only, while
    // "check" is taken in capitals or small letters.
    struct Case {
        QStringList arguments;
        bool skips, traces;
    };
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
        EXPECT_EQ(commandLine.skipsSingleInstanceCheck(), c.skips)
            << c.arguments.join(' ').toStdString();
        EXPECT_EQ(commandLine.showsStartupTrace(), c.traces) << c.arguments.join(' ').toStdString();
    }
}

TEST(ProgramEntry, ASecondCopyIsToldAndEndsWithExitCodeOne)
{
    QTemporaryDir dir;
    // The copies compete because they share one name and one folder. This one has to stay alive
    // through the three blocks below, which test what happens while it holds its place.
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
        // In capitals the argument is not the switch, so this copy is refused like one started
        // with no argument.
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

    // Preparing the folder again must only fill a gap: a file that holds settings comes back byte
    // for byte, where a second blank file would lose the farm's location.
    test::TempFolders::writeFile(config, "[Settings]\r\nDataLocation=/farm\r\n");
    prepareProgramFolder(folders.programFolder());
    EXPECT_EQ(test::TempFolders::readFile(config), "[Settings]\r\nDataLocation=/farm\r\n");
}

TEST(ProgramEntry, ASettingsFileThatCannotBeReadIsNamedAndTheProgramEnds)
{
    test::TempFolders folders;
    const QString config = folders.programFile("Config.Ini");
    const QString where = QDir::toNativeSeparators(config);
    // The first case leaves a folder at this path, and a file cannot be opened for writing until
    // it is gone. When a file stands there instead, rmdir fails and its result is ignored.
    const auto writeBytes = [&](const QByteArray &bytes) {
        QDir().rmdir(config);
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // The binary sample needs its length of 16 spelled out, because it holds zero bytes and would
    // otherwise end at the first. Its literal is split after \x7f because the E that follows is a
    // hex digit and would be read into the escape.
    const struct {
        const char *what;
        QByteArray content; // empty: a folder in its place
        QString says;       // empty: the file is good
    } cases[] = {
        {"a folder", {}, where + " is a folder, not a file."},
        {"binary data",
         QByteArray("\x7f"
                    "ELF\0\0\x01\x02 garbage",
                    16),
         where + " is not a settings file: it holds binary data."},
        {"text that is no setting", "[Settings]\r\nDataLocation C:\\Farm\r\n",
         where + " is damaged: its line 2 is not a setting (\"DataLocation C:\\Farm\")."},
        {"keys before any section", "DataLocation=/farm\r\n",
         where + " is damaged: its line 1 is not a setting (\"DataLocation=/farm\")."},
        {"a good file",
         "; mine\r\n\r\n[Settings]\r\nDataLocation=/farm\r\n[FTP]\r\nHost=x=y\r\n",
         {}},
        {"an empty file", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The case is picked by its name, since the empty file has empty content as well and must
        // still be written as a file.
        if (QByteArray(c.what) == "a folder") {
            QFile::remove(config);
            QDir().mkpath(config);
        } else {
            writeBytes(c.content);
        }
        EXPECT_EQ(ConfigFileProblem(),
                  c.says.isEmpty() ? QString() : "The settings file " + c.says);
        ScriptedPrompter prompts;
        if (!c.says.isEmpty())
            prompts.expectError("The settings file " + c.says
                                + "\r\rQuillowen cannot tell which farm to open. Mend or replace "
                                  "the file, then start Quillowen again.");
        EXPECT_EQ(refuseUnreadableSettings(),
                  c.says.isEmpty() ? std::nullopt : std::optional<int>(1));
    }
    QFile::remove(config);
    EXPECT_EQ(ConfigFileProblem(), QString()); // a first start makes it
}
