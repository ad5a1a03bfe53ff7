// The settings and list dialogs of the main window save with Alt+S (or a click on Save): every
// Save button there shows its Alt+S underline and is the only control the key presses.

#include "shell/ui/ChangeUploadDates.h"
#include "shell/ui/Options.h"
#include "shell/ui/ReferenceDialogs.h"
#include "support/SaveKey.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"

#include <gtest/gtest.h>

using namespace qw;

TEST(SaveKeys, TheSettingsDialogsSaveWithAltS)
{
    test::SmallFarm farm;
    test::ScriptedPrompter prompts;
    TfrmOptions options({});
    test::expectAltSSaves(&options, "Configuration");
    TfrmSetDates uploadDate("1234567", QDateTime(QDate(2024, 3, 31), QTime(10, 5)));
    test::expectAltSSaves(&uploadDate, "last upload date");
    TfrmEventColour colours;
    test::expectAltSSaves(&colours, "event colours");
}
