/*
 * Tests the test double itself: a ScriptedPrompter takes over as the global prompter() when it is
 * built, answers each message from the script in order, and hands back the previous prompter when
 * it is destroyed. Mistakes show up as ordinary gtest failures, so the tests for them catch the
 * failure with EXPECT_NONFATAL_FAILURE and compare its text.
 */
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
    EXPECT_EQ(prompter().yesNoCancel(qw::Risk::Harmless, "Backup now?"), Prompter::Answer::No);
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
    // The texts differ after the \r, which the failure message prints as a visible escape, hence
    // the double backslash.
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
            prompter().yesNoCancel(qw::Risk::Harmless, "Sure?");
        },
        "but got Yes/No/Cancel question");
    // No message is shown here, so the failure comes from the destructor at the end of the block,
    // which is why the prompter has to live inside it.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter prompts;
            prompts.expectInformation("Never shown");
        },
        "was never shown: \"Never shown\"");
}

TEST(ScriptedPrompter, EnterGivesTheAnswerTheBoxStartsOnForItsRisk)
{
    using qw::Risk;
    using Kind = ScriptedPrompter::Kind;
    ScriptedPrompter prompts;
    // The check compares the risk passed in with the one known for the text, which is not what
    // these short made-up questions are about.
    prompts.skipRiskCheck();
    prompts.expectEnter(Kind::YesNo, "Delete?")
        .expectEnter(Kind::YesNo, "Go on?")
        .expectEnter(Kind::YesNo, "Clear all?")
        .expectEnter(Kind::YesNoCancel, "Delete the row?")
        .expectEnter(Kind::YesNoNoToAll, "Replace?");
    // Enter takes the button the box starts on: Yes for a harmless question, otherwise No, or
    // Cancel where the box has one. yesCancel() is scripted as Kind::YesNo but still answers
    // Cancel.
    EXPECT_EQ(prompter().yesNo(Risk::Destructive, "Delete?"), Prompter::Answer::No);
    EXPECT_EQ(prompter().yesNo(Risk::Harmless, "Go on?"), Prompter::Answer::Yes);
    EXPECT_EQ(prompter().yesCancel(Risk::Destructive, "Clear all?"), Prompter::Answer::Cancel);
    EXPECT_EQ(prompter().yesNoCancel(Risk::Destructive, "Delete the row?"),
              Prompter::Answer::Cancel);
    EXPECT_EQ(prompter().yesNoNoToAll(Risk::Destructive, "Replace?"), Prompter::Answer::No);
    EXPECT_EQ(prompts.riskOf("Delete?"), Risk::Destructive);
    EXPECT_EQ(prompts.riskOf("Go on?"), Risk::Harmless);
    EXPECT_EQ(prompts.riskOf("Never asked"), std::nullopt);
}

TEST(ScriptedPrompter, FailsAQuestionAskedWithTheWrongRisk)
{
    using qw::Risk;
    // The risk is checked by the question's text in both directions: a deletion asked as harmless
    // fails here, and a question asked as destructive without being listed as such fails below.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter prompts;
            prompts.expectYesNo("Are You Sure You Wish To Delete This Cow?\r\r5 - Daisy",
                                Prompter::Answer::No);
            prompter().yesNo(Risk::Harmless,
                             "Are You Sure You Wish To Delete This Cow?\r\r5 - Daisy");
        },
        "asked as harmless");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter prompts;
            prompts.expectYesNo("Copy Bull 55 to BULLS Herd?", Prompter::Answer::No);
            prompter().yesNo(Risk::Destructive, "Copy Bull 55 to BULLS Herd?");
        },
        "missing from the destructive questions");
}

TEST(ScriptedPrompter, PutsBackThePreviousPrompter)
{
    Prompter *before = &prompter();
    {
        ScriptedPrompter outer;
        {
            ScriptedPrompter inner;
            // Each prompter puts back the one before it, so they must be destroyed in reverse
            // order of creation, as nested scopes do.
            EXPECT_EQ(&prompter(), &inner);
        }
        EXPECT_EQ(&prompter(), &outer);
    }
    EXPECT_EQ(&prompter(), before);
}
