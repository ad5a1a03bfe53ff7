/*
 * Runs masks and values through formatFloat and formatDateTime and compares the exact text, then
 * checks displayDate and the functions that tell a numeric mask from a date mask.
 */
#include "core/DisplayFormat.h"

#include <gtest/gtest.h>

using namespace qw;

TEST(DisplayFormat, NumericMasksOfTheListsAndReports)
{
    struct Case {
        const char *mask;
        double value;
        const char *text;
    };
    // The half rule works on negatives too: -12.25 at one decimal gives -12.3. A mask can hold
    // three sections, for positive, negative and zero, so -2.5 takes (0.0) and shows no minus
    // sign.
    const Case cases[] = {
        {"#0.00", 4.5, "4.50"},
        {"#0.00", 0.125, "0.13"},  // half away from zero
        {"#0.00", -0.004, "0.00"}, // no sign on a zero
        {"#0.0", -12.25, "-12.3"},
        {"###0", 1234.5, "1235"},
        {"###0", 0.4, "0"},
        {"$0.000", 0.0425, "$0.043"},
        {"0.00", 3, "3.00"},
        {"#,##0", 1234567, "1,234,567"},
        {"#.##", 0.5, ".5"},
        {"#0.00 kg", 2, "2.00 kg"},
        {"0.0;(0.0);\"nil\"", -2.5, "(2.5)"},
        {"0.0;(0.0);\"nil\"", 0, "nil"},
        {"", 2.5, "2.5"},
        {"", 29, "29"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatFloat(c.mask, c.value), QString::fromUtf8(c.text))
            << c.mask << " " << c.value;
}

TEST(DisplayFormat, DateMasksReadMAsMinuteOnlyAfterAnHour)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    struct Case {
        const char *mask;
        const char *text;
    };
    // mm is the month in dd/mm/yy (03) but the minute in hh:mm (07), because there it follows an
    // hour.
    const Case cases[] = {
        {"dd/mm/yy", "05/03/24"},
        {"d/m/yyyy", "5/3/2024"},
        {"dd mmm yyyy", "05 Mar 2024"},
        {"dddd d mmmm", "Tuesday 5 March"},
        {"hh:mm", "14:07"},
        {"hh:nn:ss", "14:07:09"},
        {"h:nn am/pm", "2:07 pm"},
        {"dd/mm/yyyy 'at' hh:nn", "05/03/2024 at 14:07"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatDateTime(c.mask, when), QString::fromUtf8(c.text)) << c.mask;
    EXPECT_EQ(formatDateTime("dd/mm/yy", QDateTime()), "");
    // A time of midnight is left out of the text.
    EXPECT_EQ(displayDate(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "5/03/2024");
    EXPECT_EQ(displayDate(when), "5/03/2024 14:07:09");
    EXPECT_TRUE(isNumericMask("#0.00"));
    EXPECT_FALSE(isNumericMask("0.00"));
    EXPECT_TRUE(isDateMask("dd/mm/yy"));
    EXPECT_TRUE(isDateMask("hh:nn"));
}
