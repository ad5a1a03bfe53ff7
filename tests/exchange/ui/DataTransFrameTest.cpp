#include "../datatransfer/DataTransferFixture.h"

#include "exchange/ui/DataTransFrame.h"
#include "exchange/ui/DataTransHooks.h"
#include "core/ui/SettingsPicture.h"
#include "support/TempFolders.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace qw;
using namespace qw::test;

namespace {

class DataTransFrameTest : public ::testing::Test, public DataTransferFixture {
protected:
    ~DataTransFrameTest() override
    {
        DataTransPageHooks::transfer = {};
        DataTransPageHooks::exportDIF = {};
    }
    TfraDataTrans page{&host, &progress, nullptr};
};

// Buttons whose operation is not installed stay disabled until it is, and are enabled the next
// time the page is shown.
TEST_F(DataTransFrameTest, ButtonsFollowTheOperationsInstalled)
{
    EXPECT_TRUE(page.btnBackup->isEnabled());
    EXPECT_TRUE(page.btnImportHerdTest->isEnabled());
    EXPECT_TRUE(page.btnUpdateDrugList->isEnabled());
    EXPECT_FALSE(page.btnSendToCentre->isEnabled());
    EXPECT_FALSE(page.btnExportDIF->isEnabled());
    EXPECT_FALSE(page.actDatabaseLarge->isEnabled());

    DataTransPageHooks::transfer.uploadToCentreList = [](bool) { return false; };
    DataTransPageHooks::transfer.addressBookSend = [](const QString &, const QString &,
                                                      const QStringList &,
                                                      const QStringList &) { return false; };
    bool internalIds = false;
    DataTransPageHooks::exportDIF = [&](bool ids) { internalIds = ids; };
    page.pageShown();
    EXPECT_TRUE(page.btnSendToCentre->isEnabled());
    EXPECT_TRUE(page.actDatabaseLarge->isEnabled());
    EXPECT_TRUE(page.btnExportDIF->isEnabled());

    // A right click ticks the hidden box, which the DIF export then receives.
    prompts.expectInformation(
        QStringLiteral("Export Internal National ID && Combined 103 file - ON.\r\rOnly do this if "
                       "instructed by Quillowen Support staff\r\rRight Click again to turn OFF"));
    emit page.btnExportDIF->customContextMenuRequested({});
    EXPECT_TRUE(page.chkExportInternalIDs->isChecked());
    prompts.expectYesNo(
        QStringLiteral(
            "***** WARNING *****\r\rTo update your herd test centre with calving and dry off "
            "dates use Send Data To Test Centre button.\r\rFor more information please contact "
            "Quillowen Support.\r\r**********************\r\rDo you wish to continue?\r"),
        Prompter::Answer::Yes);
    page.btnExportDIF->click();
    EXPECT_TRUE(internalIds);
}

// While one action runs (a transfer keeps the events turning), no button of the page starts
// another; they come back as they were once it ends, also when it raised.
TEST_F(DataTransFrameTest, NoSecondActionStartsWhileOneRuns)
{
    DataTransPageHooks::exportDIF = [](bool) {};
    page.pageShown();
    QStringList enabledDuring;
    int runs = 0;
    DataTransPageHooks::transfer.sendDataCopy = [&] {
        ++runs;
        for (QToolButton *button : page.findChildren<QToolButton *>())
            if (button->isEnabled())
                enabledDuring << button->text();
        page.actDataOnly->trigger(); // a second start from the menu: nothing happens
        throw std::runtime_error("no connection");
    };
    page.pageShown();
    prompts
        .expectYesNo(
            QStringLiteral(
                "This feature sends a copy of your Quillowen data via FTP to the Quillowen Support "
                "Team.\r\rDo you wish to continue?"),
            Prompter::Answer::Yes)
        .expectError(QStringLiteral("An Error Has Occurred.\r\rError: no connection"));
    page.actDataOnly->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(enabledDuring, QStringList{});
    EXPECT_TRUE(page.btnImportHerdTest->isEnabled());
    EXPECT_TRUE(page.btnExportDIF->isEnabled());
    EXPECT_FALSE(page.btnSendToCentre->isEnabled()); // still without its operation
}

TEST_F(DataTransFrameTest, RightClicksToggleTheCentreSettings)
{
    prompts.expectInformation(QStringLiteral("Import NLIS data from Herd Test Centre - ON."))
        .expectInformation(QStringLiteral("Export 108 Files - ON."));
    emit page.btnImportHerdTest->customContextMenuRequested({});
    emit page.btnSendToCentre->customContextMenuRequested({});
    EXPECT_EQ(setting("HerdTestAddNLIS"), QStringLiteral("Yes"));
    EXPECT_EQ(setting("UploadAllFiles"), QStringLiteral("Yes"));
}

// The page's import window and file-location chooser load these by name from the Settings folder.
TEST(DataTransferPictures, EveryTitlePictureThePageNamesIsShipped)
{
    TempFolders folders;
    folders.copyShippedFiles();
    for (const char *name :
         {"Backup.BMP", "Restore.BMP", "CentreImport.bmp", "Herd.bmp", "ImportCows.bmp",
          "ImportBulls.bmp", "ImportDrugs.bmp", "PackageImport.bmp", "CowTransfer.bmp"})
        EXPECT_FALSE(loadSettingsPicture(QLatin1String(name)).isNull()) << name;
}

} // namespace
