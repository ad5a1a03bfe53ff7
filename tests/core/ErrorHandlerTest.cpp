/*
 * Throws different things inside runGuarded and checks its return value, the prompt shown and the
 * calls of the restore hook. The fixture installs a counting hook, and a ScriptedPrompter holds
 * the error texts expected.
 */
#include "core/ErrorHandler.h"
#include "core/Errors.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

using namespace qw;
using qw::test::ScriptedPrompter;

namespace {

// Counts the restore hook's calls for the life of the fixture.
class ErrorHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setErrorRestoreHook([this] { ++restored; });
    }
    // The hook captures the fixture, so it must be cleared before the fixture goes away, or a
    // later error would call into a dead object.
    void TearDown() override { setErrorRestoreHook({}); }
    int restored = 0;
};

} // namespace

TEST_F(ErrorHandlerTest, ShowsTheMessageThenRestoresTheWindow)
{
    ScriptedPrompter prompts;
    prompts.expectError("An Error Has Occurred.\r\rError: Weeks In Calf Can Not Be Left Blank")
        .expectError("An Error Has Occurred.\r\rError: disk full")
        .expectError("An Error Has Occurred.\r\rError: ok")
        .expectError("An Error Has Occurred.\r\rError: Unknown error");
    EXPECT_FALSE(runGuarded([] { throw EMistakeByUser("Weeks In Calf Can Not Be Left Blank"); }));
    EXPECT_FALSE(runGuarded([] { throw std::runtime_error("disk full"); }));
    EXPECT_FALSE(runGuarded([] { throw Error("ok"); })); // only "ok." is swallowed
    // An int carries no message, so the prompt falls back to Unknown error.
    EXPECT_FALSE(runGuarded([] { throw 42; }));
    EXPECT_EQ(restored, 4);
    // Success returns true and leaves the count at 4.
    EXPECT_TRUE(runGuarded([] {}));
    EXPECT_EQ(restored, 4);
}

TEST_F(ErrorHandlerTest, SwallowsTheFourSilentMessages)
{
    ScriptedPrompter prompts; // expects nothing
    for (const char *message :
         {"Floating point division by zero", "Invalid floating point operation", "ok.",
          "Connection Closed Gracefully."})
        EXPECT_FALSE(runGuarded([message] { throw Error(message); })) << message;
    EXPECT_EQ(restored, 0); // the cursor and the main window are left as they are
    // Letter case and the final full stop both count.
    EXPECT_FALSE(isSwallowedErrorMessage("OK."));
    EXPECT_FALSE(isSwallowedErrorMessage("Connection Closed Gracefully"));
}
