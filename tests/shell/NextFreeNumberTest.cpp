#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "shell/NextFreeNumber.h"
#include "support/SmallFarm.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::test;

namespace {

TEST(NextFreeNumber, FirstFreeCowOrBullNumberOfTheHerd)
{
    SmallFarm farm;
    farm.addHerd({.herdCode = "1234567", .lastCowId = 100, .lastBullId = 99});
    farm.addHerd({.herdCode = "7654321"});
    for (int cowId : {100, 101, 103})
        farm.addCow({.cowId = cowId});
    // A number used twice (an old cow kept) is still used.
    farm.addCow({.cowId = 104});
    farm.addCow({.cowId = 104, .status = "Sold"});
    farm.addCow({.herdCode = "7654321", .cowId = 102});
    for (const char *bull : {"99", "100", "1000"})
        farm.addBull({.bullId = bull, .natural = true, .herdCode = "1234567"});
    farm.addBull({.bullId = "101"}); // an AI bull holds no farm number

    EXPECT_EQ(NextFreeNumber("1234567", "Cow", ""), "102");
    EXPECT_EQ(NextFreeNumber("1234567", "Cow", "103"), "105");
    EXPECT_EQ(NextFreeNumber("1234567", "Cow", "200"), "200");
    EXPECT_EQ(NextFreeNumber("1234567", "Bull", ""), "101");
    EXPECT_EQ(NextFreeNumber("1234567", "Bull", "1000"), "1001");
    // A herd that has numbered nothing yet gives no proposal.
    EXPECT_EQ(NextFreeNumber("7654321", "Cow", ""), "");
    EXPECT_EQ(NextFreeNumber("7654321", "Cow", "102"), "103");
    EXPECT_EQ(NextFreeNumber("0000000", "Cow", ""), "");

    // Without a window: the current herd of the herd list.
    farm.data().qHerdList.open();
    farm.data().qHerdList.locate("HerdCode", "1234567");
    EXPECT_EQ(CheckID("Cow", ""), "102");
}

} // namespace
