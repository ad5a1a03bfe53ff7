/*
 * Checks how UpdateLactations renumbers the lactations by calving date and brings the cows into
 * line with them: their count, calving, dry-off, status and termination. Each test adds cows and
 * lactations row by row to a new database, runs the recount once over the whole herd, and reads
 * the rows back. Cows that share a test therefore stand for separate cases of the same run.
 */
#include "RecalcFixture.h"

using namespace qw;
using qw::test::RecalcTest;

namespace {

class LactationsTest : public RecalcTest {
protected:
    // The ID and calving date given here replace entries of the same name in values. LactationNo
    // stays unset unless the caller passes it.
    void lactation(const QString &id, const QDate &calving, QVariantMap values = {})
    {
        values.insert("NationalID", id);
        values.insert("CalvingDate", calving);
        insert("Lactation", values);
    }
    int number(const QString &id, const QDate &calving)
    {
        // The date is compared as its serial number. A missing row or a Null number reads as 0,
        // which matches none of the numbers the tests expect.
        return value(QStringLiteral("SELECT LactationNo FROM Lactation WHERE NationalID = '%1' AND "
                                    "CalvingDate = %2")
                         .arg(id)
                         .arg(toSerial(calving)))
            .toInt();
    }
};

TEST_F(LactationsTest, LactationsAreNumberedInCalvingOrder)
{
    cow("GAP", {{"Status", "Dry"},
                {"LactationNo", 3},
                {"CalvingDate", day(2023, 1, 1)},
                {"DryOffDate", day(2023, 10, 1)}});
    lactation("GAP", day(2021, 1, 1), {{"LactationNo", 1}});
    // Number 2 is missing. By calving date this is the second lactation, so its 3 must become 2,
    // and the cow's own count must drop from 3 to 2.
    lactation("GAP", day(2023, 1, 1), {{"LactationNo", 3}});
    cow("NONE", {{"Status", "Heifer"}});

    recalc.UpdateLactations();

    EXPECT_EQ(number("GAP", day(2021, 1, 1)), 1);
    EXPECT_EQ(number("GAP", day(2023, 1, 1)), 2);
    EXPECT_EQ(cowValue("GAP", "LactationNo").toInt(), 2);
    EXPECT_EQ(text("GAP", "Status"), "Dry"); // her newest lactation is no newer than her calving
    EXPECT_EQ(cowValue("NONE", "LactationNo").toInt(), 0);
    EXPECT_EQ(text("NONE", "Status"), "Heifer");
}

TEST_F(LactationsTest, ALactationFindsItsCowWhateverTheLetterCaseOfHerID)
{
    cow("AB12", {{"Status", "Heifer"}});
    // The later calving is added first, so numbering by order of entry would give it 1 instead of
    // 2. The cow has no calving date of her own and must take this one.
    lactation("ab12", day(2024, 3, 1), {{"CalvingCode", "1"}});
    lactation("AB12", day(2023, 2, 1));

    recalc.UpdateLactations();

    EXPECT_EQ(number("AB12", day(2023, 2, 1)), 1);
    EXPECT_EQ(number("ab12", day(2024, 3, 1)), 2);
    EXPECT_EQ(cowValue("AB12", "LactationNo").toInt(), 2);
    EXPECT_EQ(date("AB12", "CalvingDate"), day(2024, 3, 1));
    EXPECT_EQ(text("AB12", "CalvingCode"), "I");
    EXPECT_EQ(text("AB12", "Status"), "In Milk");
}

TEST_F(LactationsTest, ANewerLactationBringsItsCalvingAndCode)
{
    // Pairs the digit stored on the lactation with the letter the cow must receive; a Null code
    // counts as normal, just like 0.
    struct Case {
        const char *id;
        const char *lactationCode; // nullptr: Null
        const char *calvingCode;
    };
    const Case cases[] = {{"NORMAL", "0", "N"},
                          {"EMPTY", nullptr, "N"},
                          {"INDUCED", "1", "I"},
                          {"ABORTED", "2", "A"},
                          {"READ", "3", "L"}};
    for (const Case &c : cases) {
        cow(c.id, {{"Status", "Heifer"}});
        lactation(c.id, day(2024, 2, 1),
                  {{"CalvingCode", c.lactationCode ? QVariant(c.lactationCode) : QVariant()}});
    }
    recalc.UpdateLactations();
    for (const Case &c : cases) {
        // The ID is added to the message because five cows pass through the same checks.
        EXPECT_EQ(text(c.id, "CalvingCode"), c.calvingCode) << c.id;
        EXPECT_EQ(date(c.id, "CalvingDate"), day(2024, 2, 1)) << c.id;
        EXPECT_EQ(text(c.id, "Status"), "In Milk") << c.id;
    }
}

TEST_F(LactationsTest, ACalvingMovedForwardClearsTheDryOffOfTheLactationBefore)
{
    // Her dry-off of 1 November 2023 belongs to the calving of January 2023. Once the calving of
    // 10 January 2024 takes over, keeping that date would leave her dried off before she calved,
    // so it must become Null and her status In Milk.
    cow("FORWARD",
        {{"Status", "Dry"}, {"CalvingDate", day(2023, 1, 1)}, {"DryOffDate", day(2023, 11, 1)}});
    lactation("FORWARD", day(2023, 1, 1),
              {{"TerminationDate", day(2023, 11, 1)}, {"TerminationCode", "D1"}});
    lactation("FORWARD", day(2024, 1, 10));
    // A lactation already dried off: the dry-off comes from it.
    cow("DRIEDNEW",
        {{"Status", "Dry"}, {"CalvingDate", day(2023, 1, 1)}, {"DryOffDate", day(2023, 11, 1)}});
    // The newest lactation carries its own end, so 1 May 2024 replaces the old dry-off and she
    // stays Dry.
    lactation("DRIEDNEW", day(2024, 1, 10),
              {{"TerminationDate", day(2024, 5, 1)}, {"TerminationCode", "D2"}});

    recalc.UpdateLactations();

    EXPECT_EQ(date("FORWARD", "CalvingDate"), day(2024, 1, 10));
    EXPECT_TRUE(cowValue("FORWARD", "DryOffDate").isNull());
    EXPECT_EQ(text("FORWARD", "Status"), "In Milk");
    EXPECT_EQ(date("DRIEDNEW", "DryOffDate"), day(2024, 5, 1));
    EXPECT_EQ(text("DRIEDNEW", "Status"), "Dry");
}

TEST_F(LactationsTest, ALactationEndedBySaleOrDeathTerminatesTheCow)
{
    // The lactation has the same calving date as the cow, so its ending must reach her even though
    // it is no newer.
    cow("SOLD", {{"Status", "In Milk"}, {"CalvingDate", day(2024, 1, 1)}});
    lactation("SOLD", day(2024, 1, 1),
              {{"TerminationDate", day(2024, 5, 5)}, {"TerminationCode", "SP"}});
    cow("DEAD", {{"Status", "In Milk"}, {"CalvingDate", day(2024, 1, 1)}});
    lactation("DEAD", day(2024, 1, 1),
              {{"TerminationDate", day(2024, 5, 6)}, {"TerminationCode", "XM"}});
    // Already terminated before the recount. The lactation's later XM must not replace her own SA,
    // nor turn Sold into Dead.
    cow("KEPT", {{"Status", "Sold"},
                 {"CalvingDate", day(2024, 1, 1)},
                 {"TerminationDate", day(2024, 2, 2)},
                 {"TerminationCode", "SA"}});
    lactation("KEPT", day(2024, 1, 1),
              {{"TerminationDate", day(2024, 5, 6)}, {"TerminationCode", "XM"}});

    recalc.UpdateLactations();

    EXPECT_EQ(text("SOLD", "Status"), "Sold");
    EXPECT_EQ(date("SOLD", "TerminationDate"), day(2024, 5, 5));
    EXPECT_EQ(text("SOLD", "TerminationCode"), "SP");
    EXPECT_EQ(text("DEAD", "Status"), "Dead");
    EXPECT_EQ(text("KEPT", "TerminationCode"), "SA");
    EXPECT_EQ(text("KEPT", "Status"), "Sold");
}

} // namespace
