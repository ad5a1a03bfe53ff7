/*
 * Tests the rules for scoring cows without any window: which cows are due, what a save accepts and
 * stores, and how the settings and score letters map to positions in their lists. A test adds
 * heifers that calved a given number of days ago, then reads the due list or fills in a form and
 * saves it. SaveWorkability returns the box that still needs a score, or None, so one call shows
 * both a refusal and its cause. The prompts are scripted before the call that raises them.
 */
#include "animals/workability/Workability.h"
#include "core/Common.h"
#include "core/Tdm.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::test;

namespace {

// Today is 15 June 2024. An AI bull and a farm bull; heifers that calved some days ago.
class WorkabilityTest : public ::testing::Test {
protected:
    // Two sires are kept because the due list tells them apart: daughters of the AI bull are
    // wanted, those of the natural one are not.
    void SetUp() override
    {
        farm.addHerd();
        aiBull = farm.addBull({.bullId = "AI1"});
        farmBull = farm.addBull({.bullId = "FARM1", .natural = true});
        WriteConfig("Settings", "WorkabilityDays", "60");
    }

    // Fills in what a due heifer needs wherever the given details leave it open: two years old, AI
    // sire, lactation 1. A lactation number of 0 counts as not given and becomes 1. The cow number
    // and calving date are overwritten in any case.
    QString heifer(int cowId, int daysSinceCalving, const CowSpec &more = {})
    {
        CowSpec cow = more;
        cow.cowId = cowId;
        cow.dateOfBirth = cow.dateOfBirth.isValid() ? cow.dateOfBirth : farm.today().addYears(-2);
        cow.calvingDate = farm.today().addDays(-daysSinceCalving);
        cow.lactationNo = cow.lactationNo ? cow.lactationNo : 1;
        cow.more.insert("SireNationalID", cow.more.value("SireNationalID", aiBull));
        return farm.addCow(cow);
    }

    // Builds a new collection on each call, so the answer reflects the rows and settings as they
    // are now and not an earlier reading.
    QStringList due()
    {
        WorkabilityCollection list(farm.data());
        list.DisplayWorkabilityReport();
        QStringList ids;
        for (list.qWorkability.first(); !list.qWorkability.eof(); list.qWorkability.next())
            ids << list.qWorkability.asString("CowID");
        return ids;
    }

    ScriptedPrompter prompts;
    SmallFarm farm;
    QString aiBull, farmBull;
};

} // namespace

TEST_F(WorkabilityTest, ListsYoungFirstCalversOfAnAiSireOnceTheDaysHavePassed)
{
    // The setting is 60 days, so 59 is too early and 61 is due.
    heifer(1, 59);
    heifer(2, 61);
    // 1461 days are four years with one leap day (4 x 365 + 1), so this cow turns four today and
    // is too old for the list.
    heifer(3, 90, {.dateOfBirth = farm.today().addDays(-1461)});
    heifer(4, 90, {.lactationNo = 2});
    heifer(5, 90, {.status = "Sold"});
    heifer(6, 90, {.more = {{"SireNationalID", farmBull}}});
    // A sire with no record of his own cannot be known as an AI bull, so his daughter is left out.
    heifer(7, 90, {.more = {{"SireNationalID", "NOTONFILE"}}});
    heifer(8, 90, {.lactationNo = 0});
    EXPECT_EQ(due(), QStringList({"2", "8"}));

    // A setting that is not a number counts as 0 days.
    WriteConfig("Settings", "WorkabilityDays", "soon");
    EXPECT_EQ(WorkabilityDaysSetting(), 0);
    // With 0 days only cow 1 joins, at 59 days. The others stay out, as age, lactation, status and
    // sire still apply.
    EXPECT_EQ(due(), QStringList({"1", "2", "8"}));
}

TEST_F(WorkabilityTest, ScoredCowsLeaveTheListAndAResaveEditsTheirRow)
{
    const QString cow = heifer(2, 61);
    WorkabilityCollection list(farm.data());
    list.DisplayWorkabilityReport();
    // The form is made from the list's current row, which is the only cow here.
    WorkabilityForm form = NewWorkabilityForm(list.qWorkability);
    EXPECT_EQ(form.calvingDate, LocalDateStr(farm.today().addDays(-61)));
    EXPECT_EQ(form.likability + form.temperament + form.milkingSpeed, "CCC");
    form.likability = "A";
    EXPECT_EQ(SaveWorkability(form), ScoreBox::None);
    EXPECT_TRUE(due().isEmpty());

    // Saves the same form a second time. One row holding A, C and E shows that the cow's row was
    // updated and no second one added.
    form.milkingSpeed = "E";
    EXPECT_EQ(SaveWorkability(form), ScoreBox::None);
    const auto rows = farm.rows("SELECT * FROM Workability");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["Likability"].toString() + rows[0]["Temperament"].toString()
                  + rows[0]["MilkingSpeed"].toString(),
              "ACE");
    EXPECT_EQ(rows[0]["LactationNo"].toInt(), 1);
    EXPECT_EQ(SmallFarm::dateOf(rows[0]["CalvingDate"]), farm.today().addDays(-61));
    EXPECT_EQ(rows[0]["NationalID"].toString(), cow);
}

TEST_F(WorkabilityTest, ABlankScoreIsRefusedAndAFailedSaveKeepsTheOldScores)
{
    const QString cow = heifer(2, 61);
    WorkabilityForm form;
    form.nationalId = cow;
    // Neither this text nor the empty lactation can be read as a value, and temperament is left
    // out altogether; only the blank score stops the save.
    form.calvingDate = "not a date";
    form.lactationNo = "";
    form.likability = "B";
    form.milkingSpeed = "B";
    prompts.expectInformation("Temperament can not be left blank.");
    EXPECT_EQ(SaveWorkability(form), ScoreBox::Temperament);
    EXPECT_TRUE(farm.rows("SELECT * FROM Workability").isEmpty());

    // Unreadable date and lactation are stored empty.
    form.temperament = "B";
    SaveWorkability(form);
    EXPECT_TRUE(farm.scalar("SELECT CalvingDate FROM Workability").isNull());

    form.likability = "E";
    {
        // Makes updates of the table fail until the end of this block. The cow already has a row,
        // so saving again goes through UPDATE and meets the failure.
        const auto failure = farm.failOn("UPDATE", "Workability");
        EXPECT_ANY_THROW(SaveWorkability(form));
    }
    // The E never reached the table: the stored score is still the B of the save before.
    EXPECT_EQ(farm.scalar("SELECT Likability FROM Workability").toString(), "B");

    prompts.expectYesNo("Are you sure you wish to clear this cows workabilities?.",
                        Prompter::Answer::Yes);
    EXPECT_TRUE(ClearWorkability(cow));
    EXPECT_TRUE(farm.rows("SELECT * FROM Workability").isEmpty());
}

TEST_F(WorkabilityTest, PromptEntriesMatchTheSetting)
{
    EXPECT_EQ(WorkabilityPromptIndex("60"), 2);
    // -1 stands for no entry in both directions: a setting that is not in the list gives -1, and
    // -1 gives an empty setting.
    EXPECT_EQ(WorkabilityPromptIndex("45"), -1);
    EXPECT_EQ(WorkabilityPromptSetting(0), "0");
    EXPECT_EQ(WorkabilityPromptSetting(-1), "");
    // Letters count from A at 0, in either case, so d is 3.
    EXPECT_EQ(ScoreIndex("d"), 3);
    EXPECT_EQ(ScoreIndex(""), -1);
}

TEST_F(WorkabilityTest, TheCowCardAddsOnlyForACowWithoutScoresAndEditsAnyStoredRow)
{
    const QString cow = heifer(2, 61);
    // Makes the form afresh on each call, so the same line gives an adding form now and an editing
    // one once a row exists.
    const auto formFor = [&] { return CowWorkabilityForm(cow, "2", "Two", farm.today(), "1"); };
    EXPECT_TRUE(formFor().adding());
    EXPECT_EQ(formFor().likability + formFor().temperament + formFor().milkingSpeed, "CCC");

    // A, A and a blank add up below nothing; the stored scores are still edited, never replaced
    // by three C's.
    farm.data().RunSQL("INSERT INTO Workability (NationalID, Likability, Temperament) VALUES ('"
                       + cow + "', 'A', 'A')");
    WorkabilityForm edit = formFor();
    EXPECT_FALSE(edit.adding());
    EXPECT_EQ(edit.caption, "Edit Workabilities");
    // The bars show which score is blank; plain joining would give AA whichever one was missing.
    EXPECT_EQ(edit.likability + "|" + edit.temperament + "|" + edit.milkingSpeed, "A|A|");
    // The blank score must be chosen before Save writes anything.
    prompts.expectInformation("Milking Speed can not be left blank.");
    EXPECT_EQ(SaveWorkability(edit), ScoreBox::MilkingSpeed);
    edit.milkingSpeed = "B";
    SaveWorkability(edit);
    // The two stored A's are kept and the chosen B fills the gap.
    EXPECT_EQ(
        farm.scalar("SELECT Likability & Temperament & MilkingSpeed FROM Workability").toString(),
        "AAB");
}
