/*
 * Tests the progress window that jobs report to: its caption, status text and gauge over two jobs
 * in a row, its animation, and its title picture. The jobs are driven through the Progress
 * interface and the results read from the window's widgets. The pictures are files written to a
 * temporary Settings folder.
 */
#include "core/ui/Import.h"
#include "platform/ui/BusyAnimation.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace qw;

TEST(ImportWindow, ReportsJobsOneAfterAnother)
{
    TfrmImport window;
    Progress &progress = window;

    progress.setCaption("Please Wait... Updating Quillowen");
    progress.start("Checking Matings, Heats && Cycles", 4);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Please Wait... Updating Quillowen");
    // The doubled ampersand in the job's text is shown as a single one in the label.
    EXPECT_EQ(window.lblStatus->text(), "Checking Matings, Heats & Cycles");
    for (int i = 0; i < 4; ++i)
        progress.step();
    EXPECT_EQ(window.Gauge1->value(), 4);
    progress.hide();
    EXPECT_FALSE(window.isVisible());

    progress.setCaption("Restore");
    progress.start("Restoring Data", 100);
    // The first job left the gauge at 4, so start has to reset it as well as set the new limit.
    EXPECT_EQ(window.Gauge1->value(), 0);
    EXPECT_EQ(progress.position(), 0);
    EXPECT_EQ(window.lblStatus->text(), "Restoring Data");
    EXPECT_EQ(window.windowTitle(), "Restore");
    progress.hide();
}

TEST(ImportWindow, AnimatesOnlyWhileShown)
{
    TfrmImport window;
    EXPECT_FALSE(window.Animate1->isRunning());
    window.show();
    EXPECT_TRUE(window.Animate1->isRunning());
    const int first = window.Animate1->frame();
    // The pause has to be long enough for at least one frame change.
    QTest::qWait(300);
    EXPECT_NE(window.Animate1->frame(), first);
    window.hide();
    EXPECT_FALSE(window.Animate1->isRunning());
}

TEST(ImportWindow, TitlePictureFromTheSettingsFolder)
{
    test::TempFolders folders;
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(QDir().mkpath(folders.programFile("Settings")));
    ASSERT_TRUE(picture.save(folders.programFile("Settings/Herd.bmp"), "BMP"));
    ASSERT_TRUE(picture.save(folders.programFile("Settings/Restore.png"), "PNG"));
    test::TempFolders::writeFile(folders.programFile("Settings/Broken.bmp"), "not a picture");

    TfrmImport window;
    window.show();
    EXPECT_FALSE(window.Image1->isVisible()); // none until a job names one

    window.setTitlePicture("Herd.bmp");
    EXPECT_TRUE(window.Image1->isVisible());
    EXPECT_EQ(window.Image1->pixmap().size(), QSize(40, 20));

    // Named with its folder and in other letters; the format is read from the content.
    window.setTitlePicture("Settings\\RESTORE.PNG");
    EXPECT_TRUE(window.Image1->isVisible());
    // The name reported is the one on disk, not the capitals asked for, and the backslash is
    // accepted as a folder separator.
    EXPECT_TRUE(window.titlePictureFile().endsWith("Restore.png"));

    for (const char *none : {"Missing.bmp", "Broken.bmp", ""}) {
        // Each round starts from a picture that loads, so the empty state checked below comes from
        // the second call and is not left over from the round before.
        window.setTitlePicture("Herd.bmp");
        window.setTitlePicture(none);
        EXPECT_FALSE(window.Image1->isVisible()) << none;
        EXPECT_TRUE(window.Image1->pixmap().isNull()) << none;
        EXPECT_TRUE(window.titlePictureFile().isEmpty()) << none;
    }
    window.hide();
}
