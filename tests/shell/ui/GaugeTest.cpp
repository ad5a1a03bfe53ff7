#include "shell/ui/Gauge.h"

#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

using namespace qw;

TEST(Gauge, TwoJobsReuseTheWindowFromNought)
{
    TfrmGauge gauge;
    EXPECT_EQ(gauge.windowTitle(), "Processing");
    EXPECT_EQ(gauge.lblStatus->text(), "Processing Group Request");
    EXPECT_TRUE(gauge.windowFlags() & Qt::FramelessWindowHint);

    Progress &progress = gauge;
    progress.start("Processing Mating && Preg Test Data", 3);
    EXPECT_TRUE(gauge.isVisible());
    EXPECT_EQ(gauge.lblStatus->text(), "Processing Mating & Preg Test Data");
    for (int i = 0; i < 3; ++i)
        progress.step();
    EXPECT_EQ(gauge.Gauge->value(), 3);
    EXPECT_EQ(gauge.Gauge->maximum(), 3);
    progress.hide();
    EXPECT_FALSE(gauge.isVisible());

    progress.start("Writing Files", 10);
    EXPECT_EQ(progress.position(), 0);
    EXPECT_EQ(gauge.Gauge->value(), 0);
    EXPECT_EQ(gauge.lblStatus->text(), "Writing Files");
    progress.hide();
}
