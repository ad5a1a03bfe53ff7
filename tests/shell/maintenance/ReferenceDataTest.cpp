/*
 * Exercises the saving and deleting of reference data: staff, herds, user statuses and vet checks.
 * Each test fills a small farm database, passes a form or a key to the function under test, and
 * then queries the tables to see whether the change reached the rows that refer to the old key.
 * The questions and messages a user would see are queued on a ScriptedPrompter before the call
 * that raises them, together with the answer to give. Refusals are checked as closely as
 * successes, since a refused save or delete must leave the data alone.
 */
#include "shell/maintenance/ReferenceData.h"

#include "core/Tdm.h"
#include "platform/Progress.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace qw {
namespace {

using test::ScriptedPrompter;
using Answer = Prompter::Answer;

// Stands in for the progress display that SaveHerd needs. It shows nothing but keeps the position,
// so code that reads back what it set gets the same number.
class SilentProgress final : public Progress {
public:
    void setStatus(const QString &) override {}
    void setMaximum(int) override {}
    void setPosition(int p) override { position_ = p; }
    int position() const override { return position_; }
    void show() override {}
    void hide() override {}

private:
    int position_ = 0;
};

// The farm is built anew for every test, so row counts start from what the test itself adds.
class ReferenceDataTest : public ::testing::Test {
protected:
    test::SmallFarm farm;
    SilentProgress progress;

    QVariant count(const QString &sql) const { return farm.scalar(sql); }
};

TEST_F(ReferenceDataTest, AStaffRenameMovesTheEventsAndAClashMovesNothing)
{
    farm.data().RunSQL(
        "INSERT INTO Staff (StaffID, StaffName) VALUES ('AB', 'Ann'), ('CD', 'Col')");
    const QString cow = farm.addCow();
    farm.addEvent(
        {.nationalId = cow, .date = farm.today(), .code = "H", .more = {{"StaffID", "AB"}}});

    StaffForm form;
    form.caption = "Edit Team Member";
    form.oldKey = "AB";
    // CD already belongs to Col, so this rename would merge two people.
    form.id = "CD";
    form.name = "Ann";
    {
        ScriptedPrompter prompts;
        prompts.expectInformation("ID Alredy Used.");
        EXPECT_FALSE(SaveStaff(farm.data(), form));
    }
    // The event still carries AB, which shows that the clash is found before any event is moved.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Event WHERE StaffID = 'AB'").toInt(), 1);

    form.id = "XY";
    // The apostrophe has to survive being put into SQL, where it would otherwise end the string.
    form.name = "O'Hara";
    EXPECT_TRUE(SaveStaff(farm.data(), form));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Event WHERE StaffID = 'XY'").toInt(), 1);
    EXPECT_EQ(count("SELECT StaffName FROM Staff WHERE StaffID = 'XY'").toString(), "O'Hara");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Staff WHERE StaffID = 'AB'").toInt(), 0);

    StaffForm add;
    add.caption = "Add Team Member";
    // XY is in use only because of the rename above, so the add has to look at the table as it is
    // now.
    add.id = "XY";
    ScriptedPrompter prompts;
    prompts.expectInformation("ID Alredy Used.");
    EXPECT_FALSE(SaveStaff(farm.data(), add));
    prompts.expectInformation("No Staff ID Entered.");
    add.id.clear();
    EXPECT_FALSE(SaveStaff(farm.data(), add));
}

// Each delete of a reference list starts on No: a stray Enter keeps the row.
TEST_F(ReferenceDataTest, EnterOnADeleteQuestionKeepsTheRow)
{
    farm.data().RunSQL("INSERT INTO Staff (StaffID, StaffName) VALUES ('AB', 'Ann')");
    // The herd has no cows, so it is the answer to the question that keeps it, not the rule about
    // listed animals.
    farm.addHerd({.herdCode = "7654321"});
    farm.data().RunSQL("INSERT INTO UserStatus (UserStatus) VALUES ('LAME')");
    farm.data().RunSQL("INSERT INTO VetCheck (VetCheck, Fixed) VALUES ('SORE FOOT', False)");
    // Each case pairs the exact question with the delete that asks it and a count that must still
    // be 1 afterwards. The deletes are stored as functions so that they run only once the prompter
    // for that case exists.
    const struct {
        const char *question;
        std::function<bool()> remove;
        const char *kept;
    } cases[] = {
        {"Are you sure you wish to DELETE Staff ID : AB",
         [&] { return DeleteStaff(farm.data(), "AB"); },
         "SELECT Count(*) FROM Staff WHERE StaffID = 'AB'"},
        {"Are you sure you wish to DELETE herd : 7654321",
         [&] { return DeleteHerd(farm.data(), "7654321"); },
         "SELECT Count(*) FROM Herd WHERE HerdCode = '7654321'"},
        {"Are you sure you wish to DELETE herd 7654321\r\r and all related information",
         [&] { return DeleteHerdWithAnimals(farm.data(), "7654321"); },
         "SELECT Count(*) FROM Herd WHERE HerdCode = '7654321'"},
        {"Are You Sure?", [&] { return DeleteUserStatus(farm.data(), "LAME"); },
         "SELECT Count(*) FROM UserStatus WHERE UserStatus = 'LAME'"},
        {"Delete Vet Check : SORE FOOT\r\rAre You Sure?",
         [&] { return DeleteVetCheck(farm.data(), "SORE FOOT"); },
         "SELECT Count(*) FROM VetCheck WHERE VetCheck = 'SORE FOOT'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.question);
        ScriptedPrompter prompts;
        // Enter takes whichever button the question starts on, so this fails if a delete starts on
        // Yes.
        prompts.expectEnter(ScriptedPrompter::Kind::YesNo, c.question);
        // Only the delete that takes the animals too answers a No with a further message.
        if (QString(c.question).contains("all related information"))
            prompts.expectInformation("Probably A Wise Move, Lets Think About It A While Longer");
        EXPECT_FALSE(c.remove());
        EXPECT_EQ(count(c.kept).toInt(), 1);
    }
}

TEST_F(ReferenceDataTest, AddingAHerdRefusesBadEntriesAndStoresTheTimeOfAddition)
{
    farm.addHerd({.herdCode = "1234567"});
    HerdForm form;
    form.caption = "Add Herd";
    ScriptedPrompter prompts;
    struct Case {
        QString code, postcode, message;
    };
    // The third code is free, so only the letter in the postcode can cause that refusal.
    for (const Case &c :
         {Case{"", "", "No Herd Code Entered."}, Case{"1234567", "", "ID Alredy Used."},
          Case{"7654321", "38A0", "The Postcode must be digits only."}}) {
        form.code = c.code;
        form.postcode = c.postcode;
        prompts.expectInformation(c.message);
        EXPECT_FALSE(SaveHerd(farm.data(), form, progress)) << c.message.toStdString();
    }
    // The one herd is the one added at the start; none of the three refusals left a row behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Herd").toInt(), 1);

    form.code = "7654321";
    form.postcode = "3820";
    form.name = "RIVER'S EDGE";
    ASSERT_TRUE(SaveHerd(farm.data(), form, progress));
    const auto rows = farm.rows("SELECT * FROM Herd WHERE HerdCode = '7654321'");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["Name"].toString(), "RIVER'S EDGE");
    EXPECT_EQ(rows[0]["Postcode"].toInt(), 3820);
    // The form sets no such date, yet the new row carries today's.
    EXPECT_EQ(test::SmallFarm::dateOf(rows[0]["LastDPC"]), farm.today());
}

TEST_F(ReferenceDataTest, AHerdCodeRenameCarriesTheCowsAndRefusesACodeInUse)
{
    // A herd rename rebuilds the pedigrees with the shipped script.
    QDir().mkpath(farm.folders().programFile("Settings"));
    // The script is taken from the folder named by QW_RESOURCES_DIR, so that variable must be set
    // when the tests run. The target folder is made first because QFile::copy does not create
    // folders.
    QFile::copy(qEnvironmentVariable("QW_RESOURCES_DIR") + "/Settings/Pedigree.SQL",
                farm.folders().programFile("Settings/Pedigree.SQL"));
    farm.addHerd({.herdCode = "1111111"});
    farm.addHerd({.herdCode = "2222222"});
    const QString cow = farm.addCow({.herdCode = "1111111"});
    HerdForm form;
    form.caption = "Edit Herd";
    form.oldKey = "1111111";
    // The new code belongs to another herd, and saving would put the cows of both under one code.
    form.code = "2222222";
    {
        ScriptedPrompter prompts;
        prompts.expectInformation("ID Alredy Used.");
        EXPECT_FALSE(SaveHerd(farm.data(), form, progress));
    }
    // A free code lets the same form through, and the hidden flag is saved in the same call as the
    // rename.
    form.code = "3333333";
    form.hidden = true;
    ASSERT_TRUE(SaveHerd(farm.data(), form, progress));
    EXPECT_EQ(farm.cow(cow)["HerdCode"].toString(), "3333333");
    // Any value but 0 passes, so the test does not depend on the number the database uses for
    // true.
    EXPECT_NE(count("SELECT Hidden FROM Herd WHERE HerdCode = '3333333'").toInt(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Herd WHERE HerdCode = '1111111'").toInt(), 0);
}

TEST_F(ReferenceDataTest, AHerdWithCowsIsKeptUnlessDeletedWithItsAnimals)
{
    const test::SmallFarm::Sample sample = farm.addSample();
    farm.addHerd({.herdCode = "9999999"});
    // A cow in a second herd shows later that the delete stays within the herd it was given.
    const QString other = farm.addCow({.herdCode = "9999999", .cowId = 99});
    ScriptedPrompter prompts;
    // Even a Yes does not delete a herd that still has animals; the refusal comes after the
    // question.
    prompts.expectYesNo("Are you sure you wish to DELETE herd : " + sample.herd, Answer::Yes)
        .expectInformation("This Herd Has Animals Listed And Can Not Be Deleted");
    EXPECT_FALSE(DeleteHerd(farm.data(), sample.herd));

    prompts
        .expectYesNo("Are you sure you wish to DELETE herd " + sample.herd
                         + "\r\r and all related information",
                     Answer::No)
        .expectInformation("Probably A Wise Move, Lets Think About It A While Longer");
    // The answer No leaves the events in place, so the next call still has something to delete.
    EXPECT_FALSE(DeleteHerdWithAnimals(farm.data(), sample.herd));
    EXPECT_GT(count("SELECT COUNT(*) FROM Event").toInt(), 0);

    prompts
        .expectYesNo("Are you sure you wish to DELETE herd " + sample.herd
                         + "\r\r and all related information",
                     Answer::Yes)
        .expectInformation("It is done...");
    ASSERT_TRUE(DeleteHerdWithAnimals(farm.data(), sample.herd));
    // The one cow left is the one from herd 9999999, as the next check confirms.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Cow").toInt(), 1);
    EXPECT_FALSE(farm.cow(other).isEmpty());
    // The join finds events whose cow no longer exists. A count of 0 means the animals did not go
    // without their events.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Event LEFT JOIN Cow ON Event.NationalID = Cow.NationalID "
                    "WHERE Cow.NationalID Is Null")
                  .toInt(),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lactation").toInt(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Herd WHERE HerdCode = '" + sample.herd + "'").toInt(), 0);
}

TEST_F(ReferenceDataTest, WordRenamesReachTheCowsAndDeletesAskWhenCowsCarryTheWord)
{
    farm.data().RunSQL("INSERT INTO UserStatus (UserStatus) VALUES ('LAME'), ('SORE')");
    const QString cow = farm.addCow({.more = {{"UserStatus", "LAME"}}});
    // SORE is already in the list, so the first save is refused; changing only the word to LIMPING
    // lets the same form through.
    WordForm form;
    form.caption = "Edit User Status";
    form.oldKey = "LAME";
    form.word = "SORE";
    {
        ScriptedPrompter prompts;
        prompts.expectInformation("ID Alredy Used.");
        EXPECT_FALSE(SaveUserStatus(farm.data(), form));
    }
    form.word = "LIMPING";
    ASSERT_TRUE(SaveUserStatus(farm.data(), form));
    EXPECT_EQ(farm.cow(cow)["UserStatus"].toString(), "LIMPING");

    ScriptedPrompter prompts;
    // The second question comes up because a cow carries the word. Both need a Yes before the
    // status is removed.
    prompts.expectYesNo("Are You Sure?", Answer::Yes)
        .expectYesNo("Cows are listed with this User Status.\r\rAre you sure your wish to remove "
                     "the User Status: LIMPING",
                     Answer::Yes);
    ASSERT_TRUE(DeleteUserStatus(farm.data(), "LIMPING"));
    // The cow is kept and its status becomes null, so it does not point at a word that has left
    // the list.
    EXPECT_TRUE(farm.cow(cow)["UserStatus"].isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserStatus WHERE UserStatus = 'LIMPING'").toInt(), 0);
}

TEST_F(ReferenceDataTest, FixedVetChecksAreRefusedAndRenamesReachCowsAndEvents)
{
    // Fixed separates the two rows: Locked may be neither edited nor deleted, while Cyst is open
    // to both.
    farm.data().RunSQL(
        "INSERT INTO VetCheck (VetCheck, Fixed) VALUES ('Locked', True), ('Cyst', False)");
    const QString cow = farm.addCow({.vetCheck = "Cyst"});
    farm.addEvent({.nationalId = cow, .date = farm.today(), .code = "V", .vetCheck = "Cyst"});
    {
        ScriptedPrompter prompts;
        prompts.expectInformation("Locked is required by Quillowen and con not be edited.")
            .expectInformation("Locked is required by Quillowen and con not be deleted.");
        // The check shows the refusal itself, so a caller only has to stop when it returns false.
        EXPECT_FALSE(VetCheckEditable(farm.data(), "Locked"));
        EXPECT_FALSE(DeleteVetCheck(farm.data(), "Locked"));
    }
    WordForm form;
    form.caption = "Edit Vet Check";
    form.oldKey = "Cyst";
    form.word = "Cystic ovaries";
    // The vet check is stored by its text in both the cow and its events, so a rename has to
    // update both tables or the old word would remain there.
    ASSERT_TRUE(SaveVetCheck(farm.data(), form));
    EXPECT_EQ(farm.cow(cow)["VetCheck"].toString(), "Cystic ovaries");
    EXPECT_EQ(farm.events(cow).first()["VetCheck"].toString(), "Cystic ovaries");
}

} // namespace
} // namespace qw
