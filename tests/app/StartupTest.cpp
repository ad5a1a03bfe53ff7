#include "app/LongLivedWindows.h"
#include "app/Program.h"
#include "animals/ui/HerdFrame.h"
#include "core/Tdm.h"
#include "core/backup/DBVersion.h"
#include "core/ui/Connection.h"
#include "core/ui/Import.h"
#include "events/ui/DrugFrame.h"
#include "exchange/ui/DataTransFrame.h"
#include "exchange/ui/Internet.h"
#include "shell/ProgramEntry.h"
#include "shell/StartupWindows.h"
#include "shell/ui/Gauge.h"
#include "shell/ui/Main.h"
#include "shell/ui/Welcome.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>
#include "support/RecordingPrompter.h"
#include "support/TestFarm.h"

#include <gtest/gtest.h>

using namespace qw;

TEST(Startup, CreatesTheLongLivedWindowsInTheirOrder)
{
    registerPageFrames();
    {
        StartupWindows windows;
        addLongLivedWindows(windows);
        windows.createAll();
        EXPECT_EQ(windows.created(),
                  QStringList({"dm", "frmMain", "frmImport", "frmGauge", "frmBullListC",
                               "frmBullListP", "frmSelectCowName", "frmSelectCow", "frmGroupEvent",
                               "frmPosition", "frmAddCalf", "frmDonor", "frmInternet", "frmSort",
                               "frmHerds", "frmConnection"}));
        ASSERT_NE(frmMain, nullptr);
        ASSERT_NE(dm, nullptr);
        EXPECT_FALSE(dm->DatabaseOpen()); // the start-up sequence opens it
        EXPECT_NE(frmImport, nullptr);
        EXPECT_NE(frmGauge, nullptr);
        EXPECT_NE(frmInternet, nullptr);
        EXPECT_NE(frmConnection, nullptr);
        // Each page is its subsystem's frame.
        EXPECT_NE(qobject_cast<TfraHerd *>(frmMain->FHerdFrame), nullptr);
        EXPECT_NE(qobject_cast<TfraDrugs *>(frmMain->FDrugsFrame), nullptr);
        EXPECT_NE(qobject_cast<TfraDataTrans *>(frmMain->FDataTransFrame), nullptr);
    }
    EXPECT_EQ(frmMain, nullptr); // destroyed with the run
    EXPECT_EQ(dm, nullptr);
    EXPECT_EQ(frmGauge, nullptr);
    EXPECT_EQ(frmConnection, nullptr);
}

namespace {

// The main window and the splash wired as the program wires them, with the after-splash hooks
// replaced by ones that note their turn.
struct WiredStartup {
    explicit WiredStartup(const QString &firstArgument)
    {
        farm.addHerd("H1");
        wireStartup(main, splash, CommandLine{firstArgument});
        splash.afterSplash.showChangeLog = [this] { calls << "change log"; };
        splash.afterSplash.collectWorkabilities = [this] { calls << "workabilities"; };
        splash.afterSplash.checkLastFerrowickUpload = [this] { calls << "data copy"; };
        splash.show();
    }
    test::TestFarm farm;
    // The pages are the program's own, made with the main window.
    const bool pagesRegistered = (registerPageFrames(), true);
    TfrmMain main;
    TfrmWelcome splash;
    QStringList calls;
};

} // namespace

TEST(Startup, FirstShowingRunsTheSequenceThenTheSplashTimerClosesTheSplash)
{
    WiredStartup s("");
    EXPECT_EQ(s.splash.lblStatus->text(), "Starting Quillowen Desktop Edition");
    EXPECT_EQ(s.splash.Timer1->interval(), 750);
    EXPECT_FALSE(s.splash.Timer1->isActive());

    // The group counts follow the first page: a stale count stands until the event loop runs.
    s.farm.addCow("H1", 12, "Daisy", "In Milk");
    s.farm.addCow("H1", 13, "Rose", "Dry");
    s.farm.folders().copyShippedDataFiles();
    s.farm.exec("UPDATE Groups SET Total = 99 WHERE GroupName = 'Milking Cows'");
    const auto herdTotal = [&] {
        return s.farm.scalar("SELECT Total FROM Groups WHERE GroupName = 'Milking Cows'");
    };

    s.main.show();
    EXPECT_TRUE(s.main.startup().hasRun());
    EXPECT_TRUE(s.main.FHerdFrame->isVisible());
    EXPECT_EQ(herdTotal(), "99");
    EXPECT_TRUE(s.splash.isVisible()); // still up until the tick
    EXPECT_TRUE(s.splash.mCheckStart->isHidden());
    ASSERT_TRUE(s.splash.Timer1->isActive());

    QSignalSpy ticks(s.splash.Timer1, &QTimer::timeout);
    ASSERT_TRUE(ticks.wait(3000));
    EXPECT_FALSE(s.splash.Timer1->isActive()); // one tick only
    EXPECT_FALSE(s.splash.isVisible());
    EXPECT_EQ(s.calls, QStringList({"change log", "workabilities", "data copy"}));
    EXPECT_EQ(herdTotal(), "1"); // Daisy; Rose is dry
}

TEST(Startup, CheckInAnyLetterCaseShowsTheTrace)
{
    for (const char *argument : {"CHECK", "check", "Check"}) {
        WiredStartup s(argument);
        s.main.show();
        EXPECT_FALSE(s.splash.mCheckStart->isHidden()) << argument;
    }
    WiredStartup other("CHECKS");
    other.main.show();
    EXPECT_TRUE(other.splash.mCheckStart->isHidden());
}

TEST(Startup, EveryMessageOfTheStartShowsWithTheSplashOutOfItsWay)
{
    // The splash stays on top of every window: a message under it made the start look hung.
    WiredStartup s("");
    test::RecordingPrompter recorded;
    PromptsAboveSplash prompts(recorded, s.splash);
    setPrompter(&prompts);
    QStringList splashShown;
    recorded.onShow = [&](const QString &) {
        splashShown << (s.splash.isVisible() ? "shown" : "hidden");
    };
    // An update script's error and the database version's message come during the start.
    s.farm.exec("UPDATE Options SET DBVersion = 2099");
    test::TempFolders::writeFile(s.farm.folders().programFile("Update.SQL"),
                                 "[MoveFile] Missing.txt=There.txt\r\n");
    s.main.show();
    ASSERT_EQ(recorded.shown.size(), 2);
    EXPECT_TRUE(recorded.shown.at(0).contains("Missing.txt")) << recorded.shown.at(0).toStdString();
    EXPECT_EQ(recorded.shown.at(1), NewerDatabaseMessage());
    EXPECT_EQ(splashShown, QStringList({"hidden", "hidden"}));
    EXPECT_TRUE(s.splash.isVisible()); // back for the rest of the start
    setPrompter(&recorded);
}
