#pragma once

#include <QString>

class QComboBox;
class QHBoxLayout;
class QTabBar;
class QWidget;

namespace qw {

class ChartView;
namespace db {
class Dataset;
}

// What a production chart of the Lactation page draws: milk as an area on the left axis, and on
// the right axis either the fat and protein percentages or the cell count.
struct ProductionChartFields {
    QString x{}; // "TestDate", "LactationNo", "ReceiptDate"
    QString milk{};
    QString fatPercent{};
    QString proteinPercent{};
    QString cellCount{}; // empty for a chart without one
    QString cellCountName = QStringLiteral("Cell Count");
    bool thickLines = false;
};

// Draws the chart afresh from every row of the dataset: the cell count instead of the
// percentages when cellCount is set, the right axis titled to match. valueLabels names the one
// series whose values are written on its points ("Milk", "Fat%", "Protein%" or the cell count's
// name; empty or "None" for none).
void FillProductionChart(ChartView *chart, const db::Dataset &data, const ProductionChartFields &f,
                         bool cellCount, const QString &valueLabels = {});

// The bar over a production chart: the tabs "Fat / Protein" and "Cell Count" choose what the
// right axis shows, "Values:" the series whose values are written on it ("None", "Milk",
// "Fat%", "Protein%" or the cell count's name).
QHBoxLayout *newProductionChartBar(QWidget *parent, const QString &cellCountName, QTabBar *&lines,
                                   QComboBox *&values);

} // namespace qw
