/*
 * Checks the progress window, which jobs drive through the Progress interface: start() sets the
 * text and maximum and shows it, step() advances the bar, and hide() puts it away for the next
 * job. One window serves job after job, so each start must clear what the last one left.
 */
#include "shell/ui/Gauge.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <gtest/gtest.h>

using namespace qw;

TEST(Gauge, TwoJobsReuseTheWindowFromNought)
{
    TfrmGauge gauge;
    EXPECT_EQ(gauge.windowTitle(), "Processing");
    EXPECT_EQ(gauge.lblStatus->text(), "Processing Group Request");
    EXPECT_TRUE(gauge.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(gauge.windowFlags() & Qt::WindowStaysOnTopHint);

    Progress &progress = gauge;
    progress.start("Processing Mating && Preg Test Data", 3);
    EXPECT_TRUE(gauge.isVisible());
    // The window must not block the rest of the program while a job runs.
    EXPECT_FALSE(gauge.isModal());
    EXPECT_EQ(gauge.lblStatus->text(), "Processing Mating & Preg Test Data");
    EXPECT_EQ(gauge.frameGeometry().center(),
              QGuiApplication::primaryScreen()->availableGeometry().center());
    for (int i = 0; i < 3; ++i)
        progress.step();
    EXPECT_EQ(gauge.Gauge->value(), 3);
    EXPECT_EQ(gauge.Gauge->maximum(), 3);
    progress.hide();
    EXPECT_FALSE(gauge.isVisible());

    // The last job ended at 3 of 3; both the position and the bar must return to 0 with the new
    // maximum.
    progress.start("Writing Files", 10);
    EXPECT_EQ(progress.position(), 0);
    EXPECT_EQ(gauge.Gauge->value(), 0);
    EXPECT_EQ(gauge.Gauge->maximum(), 10);
    EXPECT_EQ(gauge.lblStatus->text(), "Writing Files");
    progress.hide();
}

TEST(Gauge, OnlyADoubledAmpersandBecomesOne)
{
    struct Case {
        const char *status;
        const char *shown;
    };
    // Callers double the ampersand, but a QLabel without a buddy would show both, so each pair is
    // reduced to one. Text without a pair stays as it is.
    const Case cases[] = {
        {"Processing Mating && Preg Test Data", "Processing Mating & Preg Test Data"},
        {"Checking Matings, Heats && Cycles", "Checking Matings, Heats & Cycles"},
        {"A && B && C", "A & B & C"},
        {"Exporting Data.", "Exporting Data."},
    };
    TfrmGauge gauge;
    for (const Case &c : cases) {
        gauge.setStatus(c.status);
        EXPECT_EQ(gauge.lblStatus->text(), c.shown) << c.status;
    }
}
