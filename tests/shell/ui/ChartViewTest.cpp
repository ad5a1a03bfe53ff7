/*
 * Fills charts from tables in a temporary database and reads back the Qt Charts objects that
 * result: series, axes, bar sets and rendered pictures. The fixture opens three weighings as a
 * dataset. A test that needs other rows rewrites the table and reopens the dataset, or makes
 * tables of its own. Each test then calls fill(), which adds to what the chart already holds, and
 * inspects the chart.
 */
#include "shell/ui/ChartView.h"

#include "core/DateSerial.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "support/TempFolders.h"

#include <QBarSeries>
#include <QBarSet>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <gtest/gtest.h>

using namespace qw;

namespace {

struct ChartViewTest : ::testing::Test {
    // Members are destroyed in reverse order: the dataset goes before the database it points to,
    // and the database before the folder holding its file.
    test::TempFolders folders;
    db::Database db;
    db::Dataset weights{&db, "qWeights"};

    void SetUp() override
    {
        db.open(folders.dataFile("Data/Master.db"));
        db.exec("CREATE TABLE W (WeighDate DATETIME, Weight DOUBLE, Gain DOUBLE)");
        // Dates are stored as serial numbers; each weighing falls on the 10th of its month.
        const auto day = [](int month) {
            return QString::number(toSerial(QDate(2024, month, 10)));
        };
        // The first weighing has no earlier one to gain from, hence NULL. The others fit the
        // weights: 30 over 31 days is about 1.0, and 21 over 29 days about 0.7.
        db.exec(
            QStringLiteral("INSERT INTO W VALUES (%1, 300, NULL), (%2, 330, 1.0), (%3, 351, 0.7)")
                .arg(day(1), day(2), day(3)));
        weights.setSql("SELECT * FROM W ORDER BY WeighDate");
        weights.open();
    }
};

TEST_F(ChartViewTest, SeriesFromTheDatasetOnTheirAxes)
{
    ChartView chart;
    chart.resize(600, 400);
    // The result counts the points of both series together: three weights and two gains.
    const int points = chart.fill(
        weights, "WeighDate",
        {{.field = "Weight", .name = "Weight (kg)"}, {.field = "Gain", .rightAxis = true}});
    EXPECT_EQ(points, 5); // the empty gain leaves a gap
    const auto series = chart.chart()->series();
    ASSERT_EQ(series.size(), 2);
    auto *weight = qobject_cast<QLineSeries *>(series[0]);
    auto *gain = qobject_cast<QLineSeries *>(series[1]);
    ASSERT_TRUE(weight && gain);
    EXPECT_EQ(weight->name(), "Weight (kg)");
    // No name was given for this series, so it takes that of its field.
    EXPECT_EQ(gain->name(), "Gain");
    ASSERT_EQ(weight->count(), 3);
    EXPECT_EQ(weight->at(1).y(), 330);
    // On a date axis x is in milliseconds since the epoch, so the stored serial must have been
    // converted.
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(qint64(weight->at(1).x())).date(), QDate(2024, 2, 10));
    EXPECT_EQ(gain->count(), 2);
    ASSERT_TRUE(chart.rightAxis());
    EXPECT_TRUE(gain->attachedAxes().contains(chart.rightAxis()));
    EXPECT_TRUE(weight->attachedAxes().contains(chart.leftAxis()));
    // The axis may reach beyond the data, so only its cover of 300 to 351 is checked, not exact
    // ends.
    EXPECT_LE(chart.leftAxis()->min(), 300);
    EXPECT_GE(chart.leftAxis()->max(), 351);
    EXPECT_TRUE(qobject_cast<QDateTimeAxis *>(chart.xAxis()));

    // Zoomed first, so that resetZoom() has something to undo.
    chart.chart()->zoomIn();
    chart.resetZoom();
    EXPECT_FALSE(chart.chart()->isZoomed());

    const QImage picture = chart.picture(QSize(500, 300));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(500, 300));
    bool drawn = false; // something besides the white ground
    // Every second pixel each way is looked at, and the search stops at the first that is not
    // white.
    for (int y = 0; y < picture.height() && !drawn; y += 2)
        for (int x = 0; x < picture.width() && !drawn; x += 2)
            drawn = picture.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(drawn);
    EXPECT_FALSE(chart.pictureBytes(QSize(500, 300)).isEmpty());

    chart.clear();
    EXPECT_TRUE(chart.chart()->series().isEmpty());
    // Axes are checked as well, because a QChart keeps them when only its series are removed.
    EXPECT_TRUE(chart.chart()->axes().isEmpty());
}

TEST_F(ChartViewTest, TheAxisOfNumbersCoversEverySeriesAndALonePointIsMarked)
{
    // Targets to two years, then one weighing of a ten-year-old cow.
    db.exec("CREATE TABLE T (Age DOUBLE, Target DOUBLE)");
    db.exec("INSERT INTO T VALUES (0, 40), (12, 300), (24, 500)");
    db.exec("CREATE TABLE One (Age DOUBLE, Weight DOUBLE)");
    db.exec("INSERT INTO One VALUES (120.5, 650)");
    db::Dataset targets{&db, "qT"}, weighing{&db, "qOne"};
    targets.setSql("SELECT * FROM T");
    targets.open();
    weighing.setSql("SELECT * FROM One");
    weighing.open();
    ChartView chart;
    chart.fill(targets, "Age", {{.field = "Target"}});
    // The second fill() must widen the axes the first one set: ages 0 to 24 become at least 0 to
    // 120.5, and the left axis must now reach 650.
    chart.fill(weighing, "Age", {{.field = "Weight"}});
    auto *x = qobject_cast<QValueAxis *>(chart.xAxis());
    ASSERT_TRUE(x);
    EXPECT_LE(x->min(), 0);
    EXPECT_GE(x->max(), 120.5);
    EXPECT_GE(chart.leftAxis()->max(), 650);
    const auto series = chart.chart()->series();
    auto *lone = qobject_cast<QLineSeries *>(series.value(1));
    ASSERT_TRUE(lone);
    // A line through a single point draws nothing, so the point itself has to be shown. The series
    // of three targets needs no such marks.
    EXPECT_TRUE(lone->pointsVisible());
    EXPECT_FALSE(qobject_cast<QLineSeries *>(series.value(0))->pointsVisible());
}

TEST_F(ChartViewTest, ADateAxisTicksOnWholeDaysEachLabelledOnce)
{
    for (int days : {1, 2, 3, 7, 90}) {
        db.exec("DELETE FROM W");
        db.exec(QStringLiteral("INSERT INTO W VALUES (%1, 300, NULL), (%2, 330, NULL)")
                    .arg(toSerial(QDate(2024, 3, 1)))
                    .arg(toSerial(QDate(2024, 3, 1).addDays(days))));
        // An open dataset is closed and opened again to read the new rows.
        weights.close();
        weights.open();
        ChartView chart;
        chart.fill(weights, "WeighDate", {{.field = "Weight"}});
        auto *x = qobject_cast<QDateTimeAxis *>(chart.xAxis());
        ASSERT_TRUE(x);
        const qint64 span = x->min().daysTo(x->max());
        // Stops here on fewer than two ticks, as a single tick would make the remainder below a
        // division by zero.
        ASSERT_GE(x->tickCount(), 2);
        // The ticks fall on midnights a whole number of days apart: no label repeats.
        EXPECT_EQ(x->min().time(), QTime(0, 0)) << days;
        // The gaps are one fewer than the ticks. Four days with 3 ticks gives 2 gaps of two days;
        // three days with 3 ticks would put the middle tick at noon.
        EXPECT_EQ(span % (x->tickCount() - 1), 0) << days;
        EXPECT_GE(span, days) << days;
        EXPECT_LE(x->min(), QDate(2024, 3, 1).startOfDay());
    }
}

TEST_F(ChartViewTest, APrintedChartIsLaidOutAtThePrintedSizeWhateverItsShapeOnScreen)
{
    ChartView chart;
    chart.resize(1300, 150); // a strip across a wide window
    chart.fill(weights, "WeighDate", {{.field = "Weight"}});
    // The result has the printed size times the sharpness in pixels; nothing of the 1300 by 150
    // shape may carry over.
    const QImage sharp = chart.picture(ChartView::kPrintedSize, ChartView::kPrintSharpness);
    EXPECT_EQ(sharp.size(), ChartView::kPrintedSize * ChartView::kPrintSharpness);
}

TEST_F(ChartViewTest, BarsTakeTheRowsAsCategories)
{
    ChartView chart;
    chart.fill(weights, "WeighDate", {{.field = "Weight", .kind = ChartView::Kind::Bar}});
    auto *bars = qobject_cast<QBarSeries *>(chart.chart()->series().value(0));
    ASSERT_TRUE(bars);
    ASSERT_EQ(bars->barSets().size(), 1);
    EXPECT_EQ(bars->barSets()[0]->count(), 3);
    // Values keep the order of the rows, so index 2 is the third weighing.
    EXPECT_EQ(bars->barSets()[0]->at(2), 351);
}

} // namespace
