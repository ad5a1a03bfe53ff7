/*
 * Checks that the clean-up after an error clears the wait cursor and makes the main window usable
 * again.
 */
#include "shell/ui/Application.h"

#include <QGuiApplication>
#include <QWidget>
#include <gtest/gtest.h>

TEST(Application, RestoreAfterErrorTakesAwayTheHourglassAndEnablesTheMainWindow)
{
    QWidget mainWindow;
    mainWindow.setEnabled(false);
    // Override cursors stack: taking away only one of these two would leave the hourglass showing.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    qw::restoreAfterError(&mainWindow);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(mainWindow.isEnabled());
    qw::restoreAfterError(nullptr); // no main window yet: nothing to enable
}
