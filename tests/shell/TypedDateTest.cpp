/*
 * Checks how ParseTypedDate turns typed text into a date. One test runs through accepted
 * spellings, the other separates blank input from input refused with a message. Both pass 15 June
 * 2024 as today, so the results do not depend on the clock.
 */
#include "shell/TypedDate.h"

#include <gtest/gtest.h>

using namespace qw;

namespace {

TEST(TypedDate, DayFirstWithOrWithoutSeparators)
{
    // "20/7" has no year and takes 2024 from this day.
    const QDate today(2024, 6, 15);
    struct Case {
        const char *typed;
        QDate date;
    };
    const Case cases[] = {
        {"20/07/24", {2024, 7, 20}},
        {"20/7/24", {2024, 7, 20}},
        {"200724", {2024, 7, 20}},
        {"20/07/2024", {2024, 7, 20}},
        {"20072024", {2024, 7, 20}},
        {"20-7-24", {2024, 7, 20}},
        {" 20.7.24 ", {2024, 7, 20}},
        {"1/6/23", {2023, 6, 1}},
        {"20/7", {2024, 7, 20}},
        // Two-digit years: up to 19 years ahead, else the century before.
        {"1/1/43", {2043, 1, 1}},
        {"1/1/44", {1944, 1, 1}},
        {"29/2/24", {2024, 2, 29}},
    };
    for (const Case &c : cases) {
        const TypedDate typed = ParseTypedDate(c.typed, today);
        EXPECT_TRUE(typed.valid()) << c.typed;
        EXPECT_EQ(typed.date, c.date) << c.typed;
    }
}

TEST(TypedDate, EmptyAndImpossibleDates)
{
    const QDate today(2024, 6, 15);
    // Separators with nothing between them count as blank, not as a mistake.
    for (const char *empty : {"", "   ", "  /  /  "})
        EXPECT_TRUE(ParseTypedDate(empty, today).empty()) << empty;
    // "20071" has five digits, while the accepted forms without separators have six or eight.
    for (const char *wrong : {"31/02/24", "29/2/23", "32/1/24", "1/13/24", "20/07/2", "20071",
                              "20x07x24", "123/1/24", "1/1/123"}) {
        const TypedDate typed = ParseTypedDate(wrong, today);
        EXPECT_EQ(typed.kind, TypedDate::Kind::Invalid) << wrong;
        EXPECT_FALSE(typed.message.isEmpty());
    }
    EXPECT_EQ(
        ParseTypedDate("31/02/24", today).message,
        "'31/02/24' is not a valid date.\r\rPlease type the day, month and year, as in 20/07/24.");
}

} // namespace
