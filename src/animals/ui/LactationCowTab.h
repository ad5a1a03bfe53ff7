#pragma once

#include <QWidget>

class QLabel;
class QTabBar;
class QTableView;
class QVBoxLayout;

namespace qw {

class ChartView;
class DatasetModel;
class LactationTab;

// The "Lactation" tab: the current cow's lactations, lifetime totals and test days with their
// two charts.
class LactationCowTab : public QWidget {
    Q_OBJECT
public:
    LactationCowTab(LactationTab &logic, QWidget *parent);

    // The totals or 305-day columns and the test-day colours as the tab bars say.
    void ShowColumns();
    // The lifetime totals of the current cow.
    void ShowLife();

    QTableView *dbgLactation = nullptr;
    QTableView *dbgTestDay = nullptr;
    QTabBar *tabTotals = nullptr;     // "Totals", "305 Day"
    QTabBar *tabLactations = nullptr; // "Selected Lactation", "All Lactations"
    QTabBar *tabTestLines = nullptr;  // "Fat / Protein", "Cell Count"
    QList<QLabel *> lifePanels;       // Milk, F%, FKg, P%, PKg
    QVBoxLayout *lactationChartPlace = nullptr;
    QVBoxLayout *testDayChartPlace = nullptr;
    ChartView *chtLactation = nullptr;
    ChartView *chtTestDay = nullptr;
    // Draw the charts afresh from the cow's lactations and test days.
    void RefreshLactationChart();
    void RefreshTestDayChart();

private:
    LactationTab &logic_;
    DatasetModel *lactations_ = nullptr;
    DatasetModel *tests_ = nullptr;
};

} // namespace qw
