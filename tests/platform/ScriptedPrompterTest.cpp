#include "support/ScriptedPrompter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using qw::Prompter;
using qw::prompter;
using qw::test::ScriptedPrompter;

TEST(ScriptedPrompter, PlaysTheScriptInOrder)
{
    ScriptedPrompter prompts;
    prompts.expectInformation("Done.")
        .expectYesNoCancel("Backup now?", Prompter::Answer::No)
        .expectInput("Herd Code", QStringLiteral("H1"))
        .expectSaveFile("Save Backup", "/tmp/x.QWX");
    EXPECT_EQ(&prompter(), &prompts);
    prompter().information("Done.");
    EXPECT_EQ(prompter().yesNoCancel("Backup now?"), Prompter::Answer::No);
    EXPECT_EQ(prompter().inputText("Quillowen", "Herd Code", ""), QStringLiteral("H1"));
    EXPECT_EQ(prompter().saveFile("Save Backup", "", ""), "/tmp/x.QWX");
    EXPECT_TRUE(prompts.allShown());
    EXPECT_EQ(prompts.shown(), QStringList({"Done.", "Backup now?", "Herd Code", "Save Backup"}));
}

TEST(ScriptedPrompter, FailsOnUnexpectedMismatchedAndUnshownMessages)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter prompts;
            prompter().warning("Out of the blue");
        },
        "unexpected warning: \"Out of the blue\"");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter prompts;
            prompts.expectError("Line one\rLine two");
            prompter().error("Line one\rLine 2");
        },
        "expected error: \"Line one\\rLine two\"");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter prompts;
            prompts.expectYesNo("Sure?", Prompter::Answer::Yes);
            prompter().yesNoCancel("Sure?");
        },
        "but got Yes/No/Cancel question");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter prompts;
            prompts.expectInformation("Never shown");
        },
        "was never shown: \"Never shown\"");
}

TEST(ScriptedPrompter, PutsBackThePreviousPrompter)
{
    Prompter *before = &prompter();
    {
        ScriptedPrompter outer;
        {
            ScriptedPrompter inner;
            EXPECT_EQ(&prompter(), &inner);
        }
        EXPECT_EQ(&prompter(), &outer);
    }
    EXPECT_EQ(&prompter(), before);
}
