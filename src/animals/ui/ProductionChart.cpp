/*
 * Draws milk against either the fat and protein percentages or a cell count, and builds the bar of
 * controls that chooses between them. Filling goes in a fixed order: the ChartView makes plain
 * lines from the dataset, each line gets its labels and click handler, the milk line is turned
 * into an area, and the axes are adjusted last. Series are recognised by name throughout, so the
 * names given here must equal the texts offered in the values box.
 */
#include "animals/ui/ProductionChart.h"

#include "animals/ui/ColumnColours.h"
#include "core/db/Dataset.h"
#include "shell/ui/ChartView.h"

#include <QAreaSeries>
#include <QChart>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPen>
#include <QTabBar>
#include <QToolTip>
#include <QValueAxis>

namespace qw {

namespace {

// The milk line becomes an area down to the axis, as the farmer is used to seeing it.
void milkAsArea(ChartView *chart, const QString &name)
{
    // series() returns a list of its own, so taking series off the chart does not disturb the
    // loop. The function returns after the first match.
    for (QAbstractSeries *s : chart->chart()->series()) {
        auto *line = qobject_cast<QLineSeries *>(s);
        if (!line || line->name() != name)
            continue;
        // Removing a series detaches its axes, so they are noted first and attached to the area
        // afterwards.
        const QList<QAbstractAxis *> axes = line->attachedAxes();
        chart->chart()->removeSeries(line);
        auto *area = new QAreaSeries(line);
        // removeSeries gives up ownership of the line and QAreaSeries does not take it. As a child
        // of the area, the line lives as long as the area needs it and is deleted with it.
        line->setParent(area);
        area->setName(name);
        area->setColor(QColor(255, 236, 139, 200));
        area->setBorderColor(QColor(205, 173, 0));
        // The area takes over the label setting of the line, so the labels must be chosen before
        // this function runs.
        area->setPointLabelsVisible(line->pointLabelsVisible());
        area->setPointLabelsFormat(QStringLiteral("@yPoint"));
        chart->chart()->addSeries(area);
        for (QAbstractAxis *axis : axes)
            area->attachAxis(axis);
        // The lines go back on top of the area.
        for (QAbstractSeries *other : chart->chart()->series()) {
            if (other == area)
                continue;
            const QList<QAbstractAxis *> otherAxes = other->attachedAxes();
            // Series are drawn in the order they were added. Milk, Fat%, Protein% has become Fat%,
            // Protein%, area by now; taking off and adding each line in turn gives area, Fat%,
            // Protein%.
            chart->chart()->removeSeries(other);
            chart->chart()->addSeries(other);
            for (QAbstractAxis *axis : otherAxes)
                other->attachAxis(axis);
        }
        return;
    }
}

} // namespace

void FillProductionChart(ChartView *chart, const db::Dataset &data, const ProductionChartFields &f,
                         bool cellCount, const QString &valueLabels)
{
    // Clearing comes before the test, so a closed or empty dataset leaves a blank chart and not
    // the previous one.
    chart->clear();
    if (!data.isOpen() || data.isEmpty())
        return; // no axes over nothing
    QList<ChartView::Series> series{{.field = f.milk, .name = QStringLiteral("Milk")}};
    // The cell count needs both the flag and a field name; a chart without such a field shows the
    // percentages even when the flag is set. The right axis title uses the same condition.
    if (cellCount && !f.cellCount.isEmpty()) {
        series << ChartView::Series{.field = f.cellCount,
                                    .name = f.cellCountName,
                                    .rightAxis = true,
                                    .color = columnColours::cells()};
    } else {
        series << ChartView::Series{.field = f.fatPercent,
                                    .name = QStringLiteral("Fat%"),
                                    .rightAxis = true,
                                    .color = columnColours::fat()}
               << ChartView::Series{.field = f.proteinPercent,
                                    .name = QStringLiteral("Protein%"),
                                    .rightAxis = true,
                                    .color = columnColours::protein()};
    }
    chart->fill(data, f.x, series);
    for (QAbstractSeries *s : chart->chart()->series()) {
        auto *line = qobject_cast<QLineSeries *>(s);
        if (!line)
            continue;
        if (f.thickLines && line->name() != QLatin1String("Milk")) {
            QPen pen = line->pen();
            pen.setWidth(3);
            line->setPen(pen);
            line->setPointsVisible(true); // one lactation is a point, not a line
        }
        // At most the series named by valueLabels gets labels. Choosing "Fat%" while the cell
        // count is drawn matches no line, so no values appear.
        line->setPointLabelsVisible(!valueLabels.isEmpty() && valueLabels != QLatin1String("None")
                                    && line->name() == valueLabels);
        line->setPointLabelsFormat(QStringLiteral("@yPoint"));
        line->setPointLabelsClipping(true);
        // A click on a point names its series and value.
        QObject::connect(line, &QLineSeries::clicked, chart, [chart, line](const QPointF &point) {
            QToolTip::showText(QCursor::pos(),
                               line->name() + QStringLiteral("  ") + QString::number(point.y()),
                               chart);
        });
    }
    milkAsArea(chart, QStringLiteral("Milk"));
    // The area stands on nothing: milk is measured from 0.
    if (QValueAxis *left = chart->leftAxis()) {
        // The minimum is set first so that applyNiceNumbers rounds a range that already starts at
        // 0.
        left->setMin(0);
        left->applyNiceNumbers();
        left->setLabelFormat(QStringLiteral("%.0f"));
    }
    // A date axis is no QValueAxis and is passed over. On a numeric axis the ticks fall on whole
    // numbers: 1 to 4 gives 1, 2, 3, 4 and no fractions that "%.0f" would round to repeated
    // labels.
    if (auto *x = qobject_cast<QValueAxis *>(chart->xAxis())) {
        x->setLabelFormat(QStringLiteral("%.0f"));
        x->setTickType(QValueAxis::TicksDynamic);
        x->setTickAnchor(0);
        x->setTickInterval(1);
    }
    if (QValueAxis *right = chart->rightAxis())
        right->setTitleText(cellCount && !f.cellCount.isEmpty()
                                ? QStringLiteral("Cell Count")
                                : QStringLiteral("Fat & Protein %"));
}

// Sets lines and values for the caller, who connects their signals and adds the returned layout,
// which has no parent yet. Tab 0 is fat and protein, tab 1 the cell count. Pass the cellCountName
// used in ProductionChartFields, or its labels will not show.
QHBoxLayout *newProductionChartBar(QWidget *parent, const QString &cellCountName, QTabBar *&lines,
                                   QComboBox *&values)
{
    lines = new QTabBar(parent);
    lines->addTab(QStringLiteral("Fat / Protein"));
    lines->addTab(QStringLiteral("Cell Count"));
    values = new QComboBox(parent);
    values->addItems({QStringLiteral("None"), QStringLiteral("Milk"), QStringLiteral("Fat%"),
                      QStringLiteral("Protein%"), cellCountName});
    auto *bar = new QHBoxLayout;
    bar->addWidget(lines);
    bar->addStretch();
    bar->addWidget(new QLabel(QStringLiteral("Values:"), parent));
    bar->addWidget(values);
    return bar;
}

} // namespace qw
