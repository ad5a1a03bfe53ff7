/*
 * Checks moving a lactation to another cow and deleting one, in both cases together with its test
 * days. MoveLactation asks for the target's Cow ID, looks it up within the given herd and returns
 * false when nothing was moved; DeleteLactation asks for a yes. The scripted prompter supplies the
 * answers and names the warnings expected, and row counts for each cow show where the data ended
 * up.
 */
#include "animals/lact/LactFixture.h"
#include "animals/lact/LactationCorrections.h"
#include "core/Errors.h"

namespace qw::test {
namespace {

// Together with the cow this date identifies the lactation, and it appears in the messages as
// 10/01/2024.
const QDate kCalved(2024, 1, 10);

class LactationCorrections : public LactTest {
protected:
    LactationCorrections()
    {
        daisy = farm.addCow({.cowId = 10});
        rosie = farm.addCow({.cowId = 20});
        addLactation({.cow = daisy, .calving = kCalved});
        addTest(daisy, kCalved, QDate(2024, 2, 10), 20.0);
        addTest(daisy, kCalved, QDate(2024, 3, 10), 22.0);
    }
    // Counts across the cow's lactations, by NationalID. A table name cannot be a bound value, so
    // it is put into the text.
    int rowsOf(const QString &table, const QString &cow)
    {
        return farm
            .scalar(
                QStringLiteral("SELECT Count(*) FROM %1 WHERE NationalID = '%2'").arg(table, cow))
            .toInt();
    }
    // Holds the CowID the user sees, the NationalID the tables use, and the calving date.
    LactationRef daisysLactation() const { return {10, daisy, kCalved}; }
    QString daisy, rosie;
};

TEST_F(LactationCorrections, AMoveTakesTheTestDaysAlongAndCanBeUndone)
{
    prompts.expectInput("Enter Cow ID to move to", QString("20"));
    ASSERT_TRUE(MoveLactation("1234567", daisysLactation()));
    EXPECT_EQ(rowsOf("Lactation", rosie), 1);
    EXPECT_EQ(rowsOf("TestDay", rosie), 2);
    EXPECT_EQ(rowsOf("TestDay", daisy), 0);

    // Moving it back is the undo. The spaces around the number are accepted.
    prompts.expectInput("Enter Cow ID to move to", QString(" 10 "));
    ASSERT_TRUE(MoveLactation("1234567", {20, rosie, kCalved}));
    EXPECT_EQ(rowsOf("Lactation", daisy), 1);
    EXPECT_EQ(rowsOf("TestDay", daisy), 2);
}

TEST_F(LactationCorrections, AMoveThatCannotBeMadeMovesNothing)
{
    farm.addHerd({.herdCode = "7654321"});
    farm.addCow({.herdCode = "7654321", .cowId = 30});
    addLactation({.cow = rosie, .calving = QDate(2023, 1, 10)});
    addTest(rosie, QDate(2023, 1, 10), QDate(2024, 3, 10), 10.0); // same test date as Daisy's

    // The answers are used in the order they are queued, one for each pass of the loop below:
    // cancelled, the cow's own number, a letter O for a zero, another herd's cow, and a clash of
    // test dates. The first two are turned down without a message.
    prompts.expectInput("Enter Cow ID to move to", std::nullopt);
    prompts.expectInput("Enter Cow ID to move to", QString("10"));
    prompts.expectInput("Enter Cow ID to move to", QString("2O"))
        .expectWarning("Cow ID must be a whole number.");
    prompts.expectInput("Enter Cow ID to move to", QString("30"))
        .expectInformation("Cow does not exist."); // another herd's cow
    prompts.expectInput("Enter Cow ID to move to", QString("20"))
        .expectWarning("Cow 20 already has a herd test on 10/03/2024.");
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(MoveLactation("1234567", daisysLactation()));

    // Rosie now clashes on both the calving date and the test date, and the warning shows that the
    // lactation is checked first.
    addLactation({.cow = rosie, .calving = kCalved});
    prompts.expectInput("Enter Cow ID to move to", QString("20"))
        .expectWarning("Cow 20 already has a lactation beginning 10/01/2024.");
    EXPECT_FALSE(MoveLactation("1234567", daisysLactation()));

    EXPECT_EQ(rowsOf("Lactation", daisy), 1);
    EXPECT_EQ(rowsOf("TestDay", daisy), 2);
}

TEST_F(LactationCorrections, AMoveIsWholeOrNotAtAll)
{
    // The failure hits the test days, so the change to the Lactation table must not remain on its
    // own; otherwise the tests would be cut off from their lactation.
    auto failure = farm.failOn("UPDATE", "TestDay");
    prompts.expectInput("Enter Cow ID to move to", QString("20"));
    EXPECT_THROW(MoveLactation("1234567", daisysLactation()), DatabaseError);
    EXPECT_EQ(rowsOf("Lactation", daisy), 1);
    EXPECT_EQ(rowsOf("Lactation", rosie), 0);
}

TEST_F(LactationCorrections, DeleteTakesTheTestDaysAlong)
{
    const QString question = "Delete lactation beginning 10/01/2024 for cow 10\r\rAre you sure?";
    // Answering No must leave the lactation in place, since the second call deletes the same one.
    prompts.expectYesNo(question, Prompter::Answer::No);
    EXPECT_FALSE(DeleteLactation(daisysLactation()));
    prompts.expectYesNo(question, Prompter::Answer::Yes);
    EXPECT_TRUE(DeleteLactation(daisysLactation()));
    EXPECT_EQ(rowsOf("Lactation", daisy), 0);
    EXPECT_EQ(rowsOf("TestDay", daisy), 0);
}

} // namespace
} // namespace qw::test
