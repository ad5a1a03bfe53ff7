/*
 * Follows a summary expression from the definition file to the printed text. ConvertExpression
 * puts it in brackets and turns known field names into references, MaskToFormat turns the column's
 * mask into a number format, and evaluateText works out the bracketed part over the rows and
 * applies that format. An expression that cannot be read is printed as written, while one that has
 * no answer prints as nothing.
 */
#include "shell/report/ReportExpression.h"

#include <gtest/gtest.h>

using namespace qw;

TEST(ReportExpression, ReplaceWholeWordLeavesWordsInsideOtherWords)
{
    struct Case {
        const char *text, *word, *replacement, *expected;
    };
    // A match counts only if no letter touches it on either side. Text just put in is not searched
    // again, so a replacement that contains the word itself, like the quoted reference, does not
    // grow without end.
    const Case cases[] = {
        {"Fat + FatPercent", "Fat", "F", "F + FatPercent"},
        {"Fat+Fat2*(Fat)", "Fat", "X", "X+X2*(X)"}, // digits are boundaries too
        {"fat + Fat", "Fat", "X", "fat + X"},       // letter case counts
        {"FatFat Fat", "Fat", "FatFat", "FatFat FatFat"},
        {"Fat", "Fat", "<rds.\"Fat\">", "<rds.\"Fat\">"},
        {"", "Fat", "X", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceWholeWord(c.text, c.word, c.replacement), c.expected) << c.text;
}

TEST(ReportExpression, ConvertExpressionMakesReportReferences)
{
    // Fat is also the start of FatPercent, and both are fields, so each must become one reference
    // without being changed inside the other. Milk is not in this list and stays a bare word.
    const QStringList fields = {"CowID", "Litres", "Fat", "FatPercent"};
    EXPECT_EQ(ConvertExpression("AVERAGE(Litres)", fields), "[AVG(<rds.\"Litres\">)]");
    EXPECT_EQ(ConvertExpression("average(Litres)", fields), "[AVG(<rds.\"Litres\">)]");
    EXPECT_EQ(ConvertExpression("Fat + FatPercent", fields),
              "[<rds.\"Fat\"> + <rds.\"FatPercent\">]");
    EXPECT_EQ(ConvertExpression("SUM(Milk)", fields), "[SUM(Milk)]");
}

TEST(ReportExpression, MaskToFormat)
{
    struct Case {
        const char *mask, *format;
    };
    // The first number counts the characters before the point, the comma included, and the second
    // the digits after it: "##0.00" gives 3 and 2, "#,##0" gives 5 and 0. The three masks here
    // that do not end in 0 give %5.0f.
    const Case cases[] = {
        {"##0.00", "%3.2f"},
        {"#0.0", "%2.1f"},
        {"#", "%5.0f"},
        {"###", "%5.0f"},
        {"#0.", "%5.0f"},
        {"#0", "%2.0f"},
        {"###0", "%4.0f"},
        // Thousands separators: grouped whole numbers, not five decimals.
        {"#,##0", "%5.0n"},
        {"#,##0.00", "%5.2n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MaskToFormat(c.mask), c.format) << c.mask;

    // The 5 in the format is a least width, so the nine characters of this number are not cut.
    EXPECT_EQ(report::formatReportNumber(MaskToFormat("#,##0"), 1234567.4), "1,234,567");
    EXPECT_EQ(report::formatReportNumber(MaskToFormat("#0.0"), 2.345), "2.3");
    EXPECT_EQ(report::formatReportNumber(MaskToFormat("#,##0.00"), -1234.5), "-1,234.50");
}

TEST(ReportExpression, EvaluatesSummaryExpressionsOverTheRows)
{
    report::ReportData data;
    data.fields = {"CowID", "Litres", "Fat"};
    data.kinds = {report::FieldKind::Whole, report::FieldKind::Real, report::FieldKind::Real};
    // The values of a row stand in the order of fields and kinds. Cow 2 has no Litres, which tests
    // how a Null is counted.
    data.rows = {{1, 10.0, 0.5}, {2, QVariant(), 0.7}, {3, 20.0, 0.9}};
    struct Case {
        const char *text, *format, *expected;
    };
    // The average is (10 + 20) / 2 = 15, with cow 2 not counted as a zero. Its Null also drops out
    // of the product, so the weighted Fat is (10 * 0.5 + 20 * 0.9) / 30 = 0.77.
    const Case cases[] = {
        {"[AVG(<rds.\"Litres\">)]", "", "15"}, // Null left out
        {"[SUM(<rds.\"Litres\">)]", "%5.2f", "30.00"},
        {"[COUNT(MasterData1)]", "", "3"},
        {"[MAX(<rds.\"Fat\">) - MIN(<rds.\"Fat\">)]", "%2.1f", "0.4"},
        {"[SUM(<rds.\"Litres\"> * <rds.\"Fat\">) / SUM(<rds.\"Litres\">)]", "%3.2f", "0.77"},
        {"[<rds.\"CowID\"> + 1]", "", "4"}, // outside an aggregate: the last row
        {"Cows: [COUNT(MasterData1)]", "", "Cows: 3"},
        {"[AVG(<rds.\"Litres\">)/0]", "", ""},  // no answer rather than an error
        {"[SUM(Litres)]", "", "[SUM(Litres)]"}, // not a field of the list: shown as written
        {"[AVG(<rds.\"Litres\">]", "", "[AVG(<rds.\"Litres\">]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(report::evaluateText(c.text, data, c.format), c.expected) << c.text;
}

TEST(ReportExpression, AnExpressionNestedBeyondReasonIsShownAsWritten)
{
    report::ReportData data;
    data.fields = {"Litres"};
    data.kinds = {report::FieldKind::Real};
    data.rows = {{10.0}};
    // Brackets, signs, a long sum and nested calls are each repeated 100,000 times. Working these
    // out by a call within a call for each level could use up the stack, which would end the whole
    // test run and not just fail one test.
    const QString deep[] = {
        "[" + QString("(").repeated(100000) + "1" + QString(")").repeated(100000) + "]",
        "[" + QString("-").repeated(100000) + "1]",
        "[1" + QString("+1").repeated(100000) + "]",
        "[" + QString("ABS(").repeated(100000) + "1" + QString(")").repeated(100000) + "]",
    };
    for (const QString &text : deep)
        EXPECT_EQ(report::evaluateText(text, data), text) << text.left(20).toStdString();
    // 99 additions are still worked out, so the limit leaves long but ordinary sums alone.
    EXPECT_EQ(report::evaluateText("[1" + QString("+1").repeated(99) + "]", data), "100");
}
