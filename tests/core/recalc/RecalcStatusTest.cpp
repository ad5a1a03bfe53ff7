/*
 * Checks how the recalculation works out a cow's status from her age, her termination and her
 * events. HerdRecalc::GetStatus is tested alone, from months and current status to a new status.
 * CheckStatus, ResetStatus and CheckSoldDead instead run over small herds in the fixture's
 * database, and the columns they write are read back. CheckStatus and ResetStatus share one
 * table-driven helper, and some animals stand in both tables with different results, which shows
 * where the two operations part.
 */
#include "RecalcFixture.h"

#include <functional>

using namespace qw;
using qw::test::RecalcTest;

namespace {

// Cows made from a table, an operation, and the status each has after it.
class StatusTest : public RecalcTest {
protected:
    struct Case {
        const char *id;
        QVariantMap columns;
        const char *expected;
    };
    // Inserts the whole herd first, runs the operation once and then reads each Status back, so a
    // cow changed by mistake is reported under her own id. The ids within one table must differ,
    // because each cow is looked up again by hers.
    void expectStatuses(const QList<Case> &cases, const std::function<void()> &operation)
    {
        for (const Case &c : cases)
            cow(QString::fromLatin1(c.id), c.columns);
        operation();
        for (const Case &c : cases)
            EXPECT_EQ(text(QString::fromLatin1(c.id), "Status"), QString::fromLatin1(c.expected))
                << c.id;
    }
};

// An empty result means the current status already fits: 6 months with Calf gives an empty text, 7
// months with Calf gives Yearling. Each limit belongs to the older group. Corrections also go
// downwards, as -3 months turns a Heifer into a Calf.
TEST(RecalcGetStatus, AgesAtTheirBoundaries)
{
    // This test has no fixture, so it sets the global limits that the rows below are built around.
    YearlingAgeMonths = 7;
    HeiferAgeMonths = 15;
    DryAgeMonths = 36;
    struct Case {
        int months;
        const char *current;
        const char *expected;
    };
    const Case cases[] = {
        {0, "", "Calf"},
        {6, "Calf", ""},
        {7, "Calf", "Yearling"},
        {14, "Yearling", ""},
        {15, "Yearling", "Heifer"},
        {35, "Heifer", ""},
        {36, "Heifer", "Dry"},
        {36, "Dry", ""},
        {200, "", "Dry"},
        {-3, "Heifer", "Calf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HerdRecalc::GetStatus(c.months, QString::fromLatin1(c.current)),
                  QString::fromLatin1(c.expected))
            << c.months << " months, " << c.current;
}

TEST_F(StatusTest, CheckStatusCorrectsUncalvedAndTerminatedAnimals)
{
    // CALF7 and CALF6 are born one day apart, on either side of a month boundary. DRYCALF stays
    // Dry despite being born in 2024, so age does not override Dry or In Milk. Without a birth
    // date a Calf becomes Dry.
    expectStatuses(
        {
            {"CALF7", {{"Status", "Calf"}, {"DateOfBirth", day(2023, 11, 30)}}, "Yearling"},
            {"CALF6", {{"Status", "Calf"}, {"DateOfBirth", day(2023, 12, 1)}}, "Calf"},
            {"HEIF36", {{"Status", "Heifer"}, {"DateOfBirth", day(2021, 6, 30)}}, "Dry"},
            {"NOSTAT", {{"DateOfBirth", day(2023, 8, 1)}}, "Yearling"},
            {"NODOB", {{"Status", "Calf"}}, "Dry"},
            {"MILKING", {{"Status", "In Milk"}, {"DateOfBirth", day(2023, 1, 1)}}, "In Milk"},
            {"DRYCALF", {{"Status", "Dry"}, {"DateOfBirth", day(2024, 1, 1)}}, "Dry"},
            {"SOLD", {{"Status", "In Milk"}, {"TerminationCode", "SD"}}, "Sold"},
            {"DEAD",
             {{"Status", "Dry"}, {"TerminationCode", "XD"}, {"TerminationDate", day(2024, 1, 2)}},
             "Dead"},
            // A termination date without a code changes nothing.
            {"ENDED", {{"Status", "In Milk"}, {"TerminationDate", day(2024, 1, 2)}}, "In Milk"},
            // An empty code is no code: the animal gets her age-based status.
            {"EMPTYCODE",
             {{"Status", "Calf"}, {"TerminationCode", ""}, {"DateOfBirth", day(2023, 8, 1)}},
             "Yearling"},
        },
        [this] { recalc.CheckStatus(); });
    // The empty code is also cleared to Null in her row, not merely passed over.
    EXPECT_TRUE(cowValue("EMPTYCODE", "TerminationCode").isNull());
}

TEST_F(StatusTest, ResetStatusComparesWholeMonthsAndKeepsAnAnimalOfExactlyDryAge)
{
    // The dry limit is exclusive here: HEIF36, whom CheckStatus makes Dry, stays a Heifer, and
    // only HEIF37 passes it. YEAR5 shows a status moving back down. NODOB keeps her status, again
    // unlike CheckStatus.
    expectStatuses(
        {
            {"CALF7", {{"Status", "Calf"}, {"DateOfBirth", day(2023, 11, 30)}}, "Yearling"},
            {"YEAR5", {{"Status", "Yearling"}, {"DateOfBirth", day(2024, 1, 1)}}, "Calf"},
            {"HEIF36", {{"Status", "Heifer"}, {"DateOfBirth", day(2021, 6, 30)}}, "Heifer"},
            {"HEIF37", {{"Status", "Heifer"}, {"DateOfBirth", day(2021, 5, 1)}}, "Dry"},
            {"YEAR20", {{"Status", "Yearling"}, {"DateOfBirth", day(2022, 10, 1)}}, "Heifer"},
            // A calved heifer is not made a heifer again; her dry-off makes her dry.
            {"CALVED",
             {{"Status", "Yearling"},
              {"DateOfBirth", day(2022, 10, 1)},
              {"CalvingDate", day(2024, 5, 1)}},
             "Yearling"},
            {"DRIED",
             {{"Status", "Heifer"},
              {"DateOfBirth", day(2022, 1, 1)},
              {"DryOffDate", day(2024, 5, 1)}},
             "Dry"},
            {"MILKING", {{"Status", "In Milk"}, {"DateOfBirth", day(2024, 1, 1)}}, "In Milk"},
            {"NODOB", {{"Status", "Calf"}}, "Calf"},
        },
        [this] { recalc.ResetStatus(); });
}

TEST_F(StatusTest, CheckSoldDeadTakesTheLatestSaleOrDeath)
{
    cow("SOLD", {{"Status", "In Milk"}});
    event("SOLD", day(2024, 3, 1), "SP");
    // Her events are entered out of date order, and CN is neither sale nor death. The death in
    // April must win over the sale in February.
    cow("DIEDLATER", {{"Status", "Dry"}});
    event("DIEDLATER", day(2024, 2, 1), "SD");
    event("DIEDLATER", day(2024, 4, 1), "XB");
    event("DIEDLATER", day(2024, 1, 1), "CN");
    cow("SAMEDAY", {{"Status", "In Milk"}});
    event("SAMEDAY", day(2024, 4, 1), "XD");
    event("SAMEDAY", day(2024, 4, 1), "SM"); // entered last
    cow("LOWER", {{"Status", "In Milk"}});
    event("LOWER", day(2024, 5, 1), "sd");
    // She already has a termination date, so the later death event must not overwrite it or her
    // code.
    cow("DONE",
        {{"Status", "Sold"}, {"TerminationDate", day(2023, 1, 1)}, {"TerminationCode", "SA"}});
    event("DONE", day(2024, 1, 1), "XD");
    cow("ALIVE", {{"Status", "In Milk"}});
    event("ALIVE", day(2024, 1, 1), "TM");

    recalc.CheckSoldDead();

    EXPECT_EQ(text("SOLD", "Status"), "Sold");
    EXPECT_EQ(date("SOLD", "TerminationDate"), day(2024, 3, 1));
    EXPECT_EQ(text("SOLD", "TerminationCode"), "SP");
    EXPECT_EQ(text("DIEDLATER", "Status"), "Dead");
    EXPECT_EQ(date("DIEDLATER", "TerminationDate"), day(2024, 4, 1));
    EXPECT_EQ(text("DIEDLATER", "TerminationCode"), "XB");
    // On equal dates the event entered later decides, so SM wins over XD.
    EXPECT_EQ(text("SAMEDAY", "TerminationCode"), "SM");
    EXPECT_EQ(text("LOWER", "Status"), "Sold");
    EXPECT_EQ(date("DONE", "TerminationDate"), day(2023, 1, 1));
    EXPECT_EQ(text("DONE", "TerminationCode"), "SA");
    EXPECT_TRUE(cowValue("ALIVE", "TerminationDate").isNull());
    EXPECT_EQ(text("ALIVE", "Status"), "In Milk");
    // Only the four cows that receive a termination are counted; DONE and ALIVE are left out.
    EXPECT_EQ(progress.maximum(), 4);
}

} // namespace
