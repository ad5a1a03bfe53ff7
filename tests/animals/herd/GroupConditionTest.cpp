/*
 * Checks the functions that turn one field's operator and typed values into a bracketed SQL
 * condition, and the ones that take such text apart again. The building tests compare exact
 * strings, and the reading test feeds built strings back through the parsing functions. The rest
 * cover splitting a run of conditions, finding that run among a query's lines, and deciding which
 * field a condition belongs to. Fields are plain constants, so no database or window is needed.
 */
#include "animals/herd/GroupCondition.h"

#include <gtest/gtest.h>

using namespace qw;

namespace {

// The type decides how a value is written: in the cases below String values are quoted, Number and
// List values stay bare, and Date values stand between # signs.
const GroupField kName{"Name", "Cow.Name", "String", ""};
const GroupField kCowId{"Cow ID", "Cow.CowID", "Number", ""};
const GroupField kCalving{"Calving Date", "Cow.CalvingDate", "Date", ""};
// A non-empty last member makes the field a pick list, filled here by a query and in kLact by a
// fixed list.
const GroupField kStatus{"Status", "Cow.Status", "String", "SELECT 'Dry' AS Item FROM Options"};
const GroupField kLact{"Lactation", "Cow.LactationNo", "List", "1,2,3"};

// For input that should be accepted. An error is reported but does not stop the test, so the text
// is still returned and compared; the refusal test calls BuildCondition directly instead.
QString build(const GroupField &f, int op, const QStringList &values)
{
    const BuiltCondition b = BuildCondition(f, {op, values});
    EXPECT_TRUE(b.error.isEmpty()) << b.error.toStdString();
    return b.condition;
}

} // namespace

TEST(GroupConditionTest, BuildsEachOperatorInTheFileShape)
{
    // Dates are typed day first and written month first without leading zeros: 31/03/2024 becomes
    // #3/31/2024#. Blank entries drop out of an IN list, so DAISY, blank, BELLA gives two values.
    const struct {
        GroupField field;
        int op;
        QStringList values;
        QString condition;
    } cases[] = {
        {kName, OpIn, {"DAISY", "", "BELLA"}, "(Cow.Name IN ('DAISY','BELLA'))"},
        {kCowId, OpBetween, {"10", "20"}, "(Cow.CowID BETWEEN 10 AND 20)"},
        {kCalving,
         OpBetween,
         {"01/02/2024", "31/03/2024"},
         "(Cow.CalvingDate BETWEEN #2/1/2024# AND #3/31/2024#)"},
        {kCowId, OpGreater, {"5"}, "(Cow.CowID > 5)"},
        {kCowId, OpGreaterOrEqual, {"-5.5"}, "(Cow.CowID >= -5.5)"},
        {kCalving, OpLess, {"5/3/2024"}, "(Cow.CalvingDate < #3/5/2024#)"},
        {kCowId, OpLessOrEqual, {"7"}, "(Cow.CowID <= 7)"},
        // The typed text is the pattern: no wildcard is added.
        {kName, OpLike, {"BELL*", "ROSE"}, "(Cow.Name LIKE 'BELL*' OR Cow.Name LIKE 'ROSE')"},
        {kName, OpNotIn, {"DAISY"}, "(Cow.Name NOT IN ('DAISY'))"},
        {kCowId, OpNotBetween, {"1", "2"}, "(Cow.CowID NOT BETWEEN 1 AND 2)"},
        {kName, OpNotLike, {"A*"}, "(Cow.Name NOT LIKE 'A*')"},
        {kName, OpIsNull, {}, "(Cow.Name IS NULL)"},
        {kName, OpIsNotNull, {}, "(Cow.Name IS NOT NULL)"},
        // Text values keep their quotes, doubled.
        {kName, OpIn, {"O'NEIL"}, "(Cow.Name IN ('O''NEIL'))"},
        // No values and no empty-test: the field has no condition.
        {kName, OpIn, {"", ""}, ""},
        {kName, -1, {"DAISY"}, ""},
        // A pick list's "not equal" also takes the cows whose field is empty.
        {kStatus,
         OpNotIn,
         {"Dry", "Sold"},
         "((Cow.Status NOT IN ('Dry','Sold')) or (IsNull(Cow.Status)))"},
        {kStatus, OpIn, {"Dry"}, "(Cow.Status IN ('Dry'))"},
        {kLact, OpIn, {"1", "2"}, "(Cow.LactationNo IN (1,2))"},
        {kStatus, OpIsNull, {}, "(Cow.Status IS NULL)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(build(c.field, c.op, c.values), c.condition) << c.condition.toStdString();
}

TEST(GroupConditionTest, RefusesANumberOrDateThatIsNotOne)
{
    EXPECT_EQ(BuildCondition(kCowId, {OpGreater, {"12a"}}).error, "'12a' is not a number.");
    // The text has the right shape for a date, but February has no 31st day, so a check of the
    // pattern alone would let it through.
    EXPECT_EQ(BuildCondition(kCalving, {OpLess, {"31/02/2024"}}).error,
              "'31/02/2024' is not a valid date.");
    // A blank is dropped from an IN list but refused here, because BETWEEN has no meaning with one
    // bound.
    EXPECT_EQ(BuildCondition(kCowId, {OpBetween, {"10", ""}}).error, "Please enter both values.");
}

TEST(GroupConditionTest, ReadsBackWhatItBuilt)
{
    // The text values hold what a parser might trip on: a doubled quote, a comma, brackets, and an
    // operator word followed by what looks like the start of another condition.
    const struct {
        GroupField field;
        int op;
        QStringList values;
    } cases[] = {
        {kName, OpIn, {"DAISY", "O'NEIL", "A, B (2)"}},
        {kName, OpLike, {"BELL*", "IN) AND (X"}},
        {kName, OpNotLike, {"A*"}},
        {kCowId, OpBetween, {"10", "20"}},
        {kCowId, OpNotIn, {"1", "2", "3"}},
        {kCowId, OpLessOrEqual, {"-4"}},
        {kCalving, OpBetween, {"01/02/2024", "31/03/2024"}},
        {kCalving, OpGreater, {"15/06/2024"}},
        {kStatus, OpNotIn, {"Dry", "In Milk"}},
        {kLact, OpIn, {"1", "3"}},
    };
    for (const auto &c : cases) {
        const QString condition = build(c.field, c.op, c.values);
        SCOPED_TRACE(condition.toStdString());
        EXPECT_TRUE(ConditionBelongsTo(condition, c.field.fieldName));
        EXPECT_EQ(ConditionOperator(condition, c.field.fieldName), c.op);
        EXPECT_EQ(ConditionValues(condition, c.field), c.values);
        EXPECT_EQ(build(c.field, c.op, ConditionValues(condition, c.field)), condition);
    }
}

TEST(GroupConditionTest, SplitsOnlyARunOfConditionsJoinedByAnd)
{
    // The middle condition has inner brackets and its own OR, yet stays one item, because only an
    // AND outside the outer brackets separates.
    EXPECT_EQ(SplitConditions("(A IS NULL) AND ((B NOT IN ('x')) or (IsNull(B))) AND (C > 1)"),
              QStringList({"(A IS NULL)", "((B NOT IN ('x')) or (IsNull(B)))", "(C > 1)"}));
    // Quoted text holding brackets or AND is not split.
    EXPECT_EQ(SplitConditions("(N LIKE 'a) AND (b') AND (C > 1)"),
              QStringList({"(N LIKE 'a) AND (b')", "(C > 1)"}));
    // An OR between conditions keeps its meaning only whole.
    EXPECT_EQ(SplitConditions("(A > 1) OR (B > 2)"), QStringList({"(A > 1) OR (B > 2)"}));
    // Blank text gives an empty list, not a list holding one empty string.
    EXPECT_EQ(SplitConditions("  "), QStringList());
}

TEST(GroupConditionTest, ConditionTextLiesBetweenWhereAndOrder)
{
    // The blank line vanishes and the padded line is trimmed, leaving single spaces between the
    // parts.
    EXPECT_EQ(ConditionText({"SELECT Cow.*", "FROM Cow,Options", "WHERE (A > 1)", "",
                             " AND (B > 2) ", "ORDER BY Cow.CowID"}),
              "(A > 1) AND (B > 2)");
    EXPECT_EQ(ConditionText({"SELECT Cow.* FROM Cow WHERE (A > 1) ORDER BY Cow.CowID"}), "(A > 1)");
    EXPECT_EQ(ConditionText({"SELECT Cow.*", "FROM Cow,Options", "ORDER BY Cow.CowID"}), "");
}

TEST(GroupConditionTest, AFieldOwnsOnlyConditionsThatNameItWhole)
{
    // Cow.CowID must not take the picker's "((Cow.CowID) IN ...)" nor Cow.CowIDX's conditions.
    EXPECT_FALSE(ConditionBelongsTo("((Cow.CowID) IN (1,2))", "Cow.CowID"));
    // The brackets are part of the picker's field name, which is how its conditions are told from
    // those of the plain Cow ID field.
    EXPECT_TRUE(ConditionBelongsTo("((Cow.CowID) IN (1,2))", "(Cow.CowID)"));
    EXPECT_FALSE(ConditionBelongsTo("(Cow.CowIDX > 1)", "Cow.CowID"));
    // With no conditions the statement still gets a WHERE line, third in the list, that tests
    // NationalID.
    EXPECT_EQ(GroupStatement({}).at(2), "WHERE (Cow.NationalID IS NOT NULL)");
}
