#pragma once

// A chart of a page (liveweights, lactation curves, test-day averages) on Qt Charts: series
// filled from a dataset's rows, each on the left or the right-hand axis, zoom by dragging a
// rectangle with the way back by resetZoom(), and a picture of the chart for printing.
//
// How a page uses it:
//   chart->clear();
//   chart->fill(dm->qLactation, "TestDate", {{"Milk", "Milk (l)"}, {"CellCount", "ICCC", ...,
//               .rightAxis = true}});
//   chart->print(title, subtitle);

#include <QChartView>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

class QAbstractAxis;
class QAbstractSeries;
class QDateTimeAxis;
class QValueAxis;

namespace qw {

namespace db {
class Dataset;
}

class ChartView : public QChartView {
    Q_OBJECT
public:
    enum class Kind { Line, Bar };
    // One series: the dataset field of its values, its name in the legend, how it is drawn and
    // on which axis. Rows whose value is empty leave a gap.
    struct Series {
        QString field{};
        QString name{}; // the field's name when empty
        Kind kind = Kind::Line;
        bool rightAxis = false;
        QColor color{}; // the theme's when invalid
    };

    explicit ChartView(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // Removes every series and axis.
    void clear();
    // Adds the series from every row of the dataset (it stays where it stood). The x values come
    // from xField: dates give a date axis, numbers a value axis; bars take the x values as their
    // categories. Returns the number of points added.
    int fill(const db::Dataset &data, const QString &xField, const QList<Series> &series);

    QValueAxis *leftAxis() const { return left_; }
    QValueAxis *rightAxis() const { return right_; }
    QAbstractAxis *xAxis() const { return x_; }

    // Back to the whole chart after zooming in.
    void resetZoom();

    // The chart laid out at the given size (the widget's size when empty), white behind it,
    // drawn sharpness times finer (the image is that many times the size).
    QImage picture(const QSize &size = {}, int sharpness = 1) const;
    // The picture as PNG bytes and its laid-out size.
    QByteArray pictureBytes(const QSize &size = {}, int sharpness = 1) const;
    QSize pictureSize(const QSize &size = {}) const;
    // Shows the chart in the report preview under the title lines, laid out at kPrintedSize
    // (the printed picture's width in 1/96 inch, so its labels print at their own size).
    void print(const QString &title, const QString &subTitle) const;
    static constexpr QSize kPrintedSize{718, 480};
    static constexpr int kPrintSharpness = 3;

private:
    QValueAxis *valueAxis(bool right);
    // The value axes (left, right, and the x axis of numbers) cover every series on them.
    void fitValueAxes();
    // A date axis covers its series in whole days, with a tick on whole days only.
    void fitDateAxis(QDateTimeAxis *axis);

    QAbstractAxis *x_ = nullptr;
    QValueAxis *left_ = nullptr;
    QValueAxis *right_ = nullptr;
};

} // namespace qw
