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

QDateTime asDateTime(const QVariant &v) { return variantToDateTime(v); }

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

void ChartView::setTitle(const QString &title) { chart()->setTitle(title); }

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
                const double xValue = dates ? double(asDateTime(x).toMSecsSinceEpoch())
                                            : x.toDouble();
                line->append(xValue, y.toDouble());
                ++points;
            }
            chart()->addSeries(line);
            line->attachAxis(x_);
            line->attachAxis(yAxis);
        }
    }
    // The axes fit what the series hold.
    for (QValueAxis *axis : {left_, right_}) {
        if (!axis)
            continue;
        double low = 0, high = 0;
        bool first = true;
        for (QAbstractSeries *s : chart()->series()) {
            if (!s->attachedAxes().contains(axis))
                continue;
            if (auto *line = qobject_cast<QLineSeries *>(s)) {
                for (const QPointF &p : line->points()) {
                    low = first ? p.y() : std::min(low, p.y());
                    high = first ? p.y() : std::max(high, p.y());
                    first = false;
                }
            } else if (auto *barSeries = qobject_cast<QBarSeries *>(s)) {
                for (QBarSet *set : barSeries->barSets())
                    for (int i = 0; i < set->count(); ++i) {
                        low = first ? std::min(0.0, set->at(i)) : std::min(low, set->at(i));
                        high = first ? std::max(0.0, set->at(i)) : std::max(high, set->at(i));
                        first = false;
                    }
            }
        }
        if (!first) {
            if (high == low)
                high = low + 1;
            axis->setRange(low, high);
            axis->applyNiceNumbers();
        }
    }
    if (auto *axis = qobject_cast<QDateTimeAxis *>(x_)) {
        QDateTime low, high;
        for (int r = 0; r < rows; ++r) {
            const QVariant x = data.value(r, xColumn);
            if (x.isNull())
                continue;
            const QDateTime t = asDateTime(x);
            if (!low.isValid() || t < low)
                low = t;
            if (!high.isValid() || t > high)
                high = t;
        }
        if (low.isValid())
            axis->setRange(low, high > low ? high : low.addDays(1));
    }
    return points;
}

void ChartView::resetZoom() { chart()->zoomReset(); }

QSize ChartView::pictureSize(const QSize &size) const
{
    if (size.isValid() && !size.isEmpty())
        return size;
    const QSize shown = this->size();
    return shown.isEmpty() ? QSize(800, 500) : shown;
}

QImage ChartView::picture(const QSize &size) const
{
    const QSize out = pictureSize(size);
    QImage image(out, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Drawn from the scene, so a chart that is not on screen draws at the asked size.
    QChart *c = chart();
    const QSizeF shownSize = c->size();
    c->resize(out);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene()->render(&painter, QRectF(QPointF(0, 0), out), QRectF(c->pos(), QSizeF(out)));
    painter.end();
    if (!shownSize.isEmpty())
        c->resize(shownSize);
    return image;
}

QByteArray ChartView::pictureBytes(const QSize &size) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture(size).save(&buffer, "PNG");
    return bytes;
}

void ChartView::print(const QString &title, const QString &subTitle, const QSize &size) const
{
    PrintImageReport(pictureBytes(size), pictureSize(size), title, subTitle);
}

} // namespace qw
