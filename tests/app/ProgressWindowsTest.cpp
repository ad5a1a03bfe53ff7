/*
 * Runs one SQL script twice through the data module and checks that the flag picks the window
 * reporting its progress: frmImport for true, frmGauge for false. The data module and both windows
 * come from StartupWindows, so createAll must run before the database can be opened.
 */
#include "app/LongLivedWindows.h"
#include "core/Tdm.h"
#include "core/ui/Import.h"
#include "shell/StartupWindows.h"
#include "shell/ui/Gauge.h"
#include "support/TempFolders.h"

#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

using namespace qw;

// The data module's jobs report on the two progress windows made at start-up.
TEST(ProgressWindows, TheDataModuleReportsOnTheWindowsOfTheRun)
{
    test::TempFolders folders;
    const QString script = folders.programFile("Settings/Check.SQL");
    // The script drops the table it creates, so the second run can create it again.
    test::TempFolders::writeFile(script, "CREATE TABLE Scratch (A LONG)\r\n"
                                         "INSERT INTO Scratch (A) VALUES (1)\r\n"
                                         "DROP TABLE Scratch\r\n");
    registerPageFrames();
    StartupWindows windows;
    addLongLivedWindows(windows);
    windows.createAll();
    dm->SetDB(folders.dataFile("Data/Master.db"));
    dm->OpenDatabase();

    dm->RunFileSQLByLine(script, true, "Checking Matings, Heats && Cycles");
    // The doubled ampersand of the caption reaches the label as one.
    EXPECT_EQ(frmImport->lblStatus->text(), "Checking Matings, Heats & Cycles");
    // Three statements give a maximum of 2, and the bar ends there.
    EXPECT_EQ(frmImport->Gauge1->maximum(), 2);
    EXPECT_EQ(frmImport->Gauge1->value(), 2);

    dm->RunFileSQLByLine(script, false, "Exporting Data.");
    EXPECT_EQ(frmGauge->lblStatus->text(), "Exporting Data.");
    EXPECT_EQ(frmGauge->Gauge->value(), 2);
    EXPECT_FALSE(frmGauge->isVisible()); // hidden when the script ends

    // Closed down in the reverse order of their making.
    dm->CloseDatabase();
    windows.destroyAll();
    EXPECT_EQ(frmImport, nullptr);
    EXPECT_EQ(dm, nullptr);
}
