#include "shell/ui/ChartView.h"

#include "core/DateSerial.h"
#include "core/db/Dataset.h"
#include "shell/report/ListPrinting.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

namespace qw {

namespace {

bool isDate(const QVariant &v)
{
    const int type = v.typeId();
    return type == QMetaType::QDate || type == QMetaType::QDateTime;
}

QDateTime asDateTime(const QVariant &v)
{
    return variantToDateTime(v);
}

QString categoryOf(const QVariant &v, bool date)
{
    if (date && !v.isNull())
        return asDateTime(v).date().toString(QStringLiteral("dd/MM/yy"));
    return v.toString();
}

} // namespace

ChartView::ChartView(QWidget *parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    chart()->legend()->setAlignment(Qt::AlignBottom);
}

void ChartView::setTitle(const QString &title)
{
    chart()->setTitle(title);
}

void ChartView::clear()
{
    chart()->removeAllSeries();
    for (QAbstractAxis *axis : chart()->axes()) {
        chart()->removeAxis(axis);
        delete axis;
    }
    x_ = nullptr;
    left_ = right_ = nullptr;
}

QValueAxis *ChartView::valueAxis(bool right)
{
    QValueAxis *&axis = right ? right_ : left_;
    if (!axis) {
        axis = new QValueAxis;
        chart()->addAxis(axis, right ? Qt::AlignRight : Qt::AlignLeft);
    }
    return axis;
}

int ChartView::fill(const db::Dataset &data, const QString &xField, const QList<Series> &series)
{
    const int rows = data.isOpen() ? data.recordCount() : 0;
    const int xColumn = data.isOpen() ? data.fieldIndex(xField) : -1;
    if (xColumn < 0)
        return 0;

    // Dates are stored as day numbers; the field's declared kind tells them from numbers.
    bool dates = data.isDateField(xColumn);
    for (int r = 0; r < rows && !dates; ++r)
        dates = isDate(data.value(r, xColumn));
    const bool anyBars = std::any_of(series.begin(), series.end(),
                                     [](const Series &s) { return s.kind == Kind::Bar; });

    if (!x_) {
        if (anyBars) {
            auto *categories = new QBarCategoryAxis;
            for (int r = 0; r < rows; ++r)
                categories->append(categoryOf(data.value(r, xColumn), dates));
            x_ = categories;
        } else if (dates) {
            auto *axis = new QDateTimeAxis;
            axis->setFormat(QStringLiteral("dd/MM/yy"));
            x_ = axis;
        } else {
            x_ = new QValueAxis;
        }
        chart()->addAxis(x_, Qt::AlignBottom);
    }

    int points = 0;
    QBarSeries *bars = nullptr;
    for (const Series &wanted : series) {
        const int column = data.fieldIndex(wanted.field);
        if (column < 0)
            continue;
        const QString name = wanted.name.isEmpty() ? wanted.field : wanted.name;
        QValueAxis *yAxis = valueAxis(wanted.rightAxis);
        if (wanted.kind == Kind::Bar) {
            if (!bars) {
                bars = new QBarSeries;
                chart()->addSeries(bars);
                bars->attachAxis(x_);
                bars->attachAxis(yAxis);
            }
            auto *set = new QBarSet(name);
            if (wanted.color.isValid())
                set->setColor(wanted.color);
            for (int r = 0; r < rows; ++r) {
                const QVariant v = data.value(r, column);
                *set << (v.isNull() ? 0.0 : v.toDouble());
                points += v.isNull() ? 0 : 1;
            }
            bars->append(set);
        } else {
            auto *line = new QLineSeries;
            line->setName(name);
            if (wanted.color.isValid())
                line->setColor(wanted.color);
            for (int r = 0; r < rows; ++r) {
                const QVariant x = data.value(r, xColumn);
                const QVariant y = data.value(r, column);
                if (x.isNull() || y.isNull())
                    continue;
                const double xValue =
                    dates ? double(asDateTime(x).toMSecsSinceEpoch()) : x.toDouble();
                line->append(xValue, y.toDouble());
                ++points;
            }
            // A lone point draws no line: it is marked.
            line->setPointsVisible(line->count() == 1);
            chart()->addSeries(line);
            line->attachAxis(x_);
            line->attachAxis(yAxis);
        }
    }
    fitValueAxes();
    if (auto *axis = qobject_cast<QDateTimeAxis *>(x_))
        fitDateAxis(axis);
    return points;
}

namespace {

// The lowest and highest value of the series on an axis: y values for a value axis on the
// left or right, x values for the one at the bottom. False when no series there has a value.
bool seriesRange(const QChart &chart, QAbstractAxis *axis, bool horizontal, double &low,
                 double &high)
{
    bool first = true;
    const auto take = [&](double v) {
        low = first ? v : std::min(low, v);
        high = first ? v : std::max(high, v);
        first = false;
    };
    for (QAbstractSeries *s : chart.series()) {
        if (!s->attachedAxes().contains(axis))
            continue;
        if (auto *line = qobject_cast<QLineSeries *>(s)) {
            for (const QPointF &p : line->points())
                take(horizontal ? p.x() : p.y());
        } else if (auto *barSeries = qobject_cast<QBarSeries *>(s); barSeries && !horizontal) {
            for (QBarSet *set : barSeries->barSets())
                for (int i = 0; i < set->count(); ++i) {
                    take(std::min(0.0, set->at(i)));
                    take(std::max(0.0, set->at(i)));
                }
        }
    }
    return !first;
}

} // namespace

void ChartView::fitValueAxes()
{
    // Each axis covers what all its series hold (the weights of an old cow beside targets that
    // end at two years).
    const auto fit = [this](QValueAxis *axis, bool horizontal) {
        double low = 0, high = 0;
        if (!axis || !seriesRange(*chart(), axis, horizontal, low, high))
            return;
        if (high == low)
            high = low + 1;
        axis->setRange(low, high);
        axis->applyNiceNumbers();
    };
    fit(left_, false);
    fit(right_, false);
    fit(qobject_cast<QValueAxis *>(x_), true);
}

void ChartView::fitDateAxis(QDateTimeAxis *axis)
{
    double low = 0, high = 0;
    if (!seriesRange(*chart(), axis, true, low, high))
        return;
    // Whole days, ticks on whole days: every label names another day.
    const QDate first = QDateTime::fromMSecsSinceEpoch(qint64(low)).date();
    const QDate last = QDateTime::fromMSecsSinceEpoch(qint64(high)).date();
    const qint64 days = std::max<qint64>(first.daysTo(last), 1);
    const int intervals = int(std::min<qint64>(days, 5));
    const qint64 step = (days + intervals - 1) / intervals;
    axis->setTickCount(intervals + 1);
    axis->setRange(first.startOfDay(), first.addDays(step * intervals).startOfDay());
}

void ChartView::resetZoom()
{
    chart()->zoomReset();
}

QSize ChartView::pictureSize(const QSize &size) const
{
    if (size.isValid() && !size.isEmpty())
        return size;
    const QSize shown = this->size();
    return shown.isEmpty() ? QSize(800, 500) : shown;
}

QImage ChartView::picture(const QSize &size, int sharpness) const
{
    const QSize laidOut = pictureSize(size);
    const int scale = std::max(sharpness, 1);
    QImage image(laidOut * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Drawn from the scene, so a chart that is not on screen draws at the asked size: laid out
    // at that size, its text keeps its size against the chart, then drawn scale times finer.
    QChart *c = chart();
    const QSizeF shownSize = c->size();
    c->resize(laidOut);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())),
                    QRectF(c->pos(), QSizeF(laidOut)));
    painter.end();
    if (!shownSize.isEmpty())
        c->resize(shownSize);
    return image;
}

QByteArray ChartView::pictureBytes(const QSize &size, int sharpness) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture(size, sharpness).save(&buffer, "PNG");
    return bytes;
}

void ChartView::print(const QString &title, const QString &subTitle) const
{
    // Laid out at the width it is printed at, whatever the chart's shape on the screen: a strip
    // of a wide window would print its labels a few points high.
    const QImage image = picture(kPrintedSize, kPrintSharpness);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    PrintImageReport(bytes, image.size(), title, subTitle);
}

} // namespace qw
