#pragma once

#include <QWidget>

namespace qw {
class DateEntry;
}
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QComboBox;
class QTableView;
class QVBoxLayout;

namespace qw {

class ChartView;
class DatasetModel;
class TestDayAveragesTab;

// The "Test Day Averages" tab: date range, list, averages, the herd's address and the chart.
class HerdTestAvgTab : public QWidget {
    Q_OBJECT
public:
    HerdTestAvgTab(TestDayAveragesTab &logic, QWidget *parent);

    // Takes the date boxes into the logic before a run.
    // The date boxes into the list; false while one holds a text that is no date.
    bool ReadDates();
    // Shows the list's figures after a run.
    void ShowList();

    qw::DateEntry *deHTStart = nullptr;
    qw::DateEntry *deHTEnd = nullptr;
    QPushButton *btnHTApply = nullptr;
    QPushButton *btnHTClear = nullptr;
    QPushButton *btnHTPrint = nullptr;
    QPushButton *btnHTGraph = nullptr;
    QTableView *dbgHTAvg = nullptr;
    QList<QLabel *> avgPanels; // Cows, Milk, F%, FKg, P%, PKg, S%, SKg, SCC
    QList<QLineEdit *> herdBoxes;
    QTabBar *tabChartLines = nullptr; // "Fat / Protein", "Cell Count"
    QComboBox *cmbValues = nullptr;
    QVBoxLayout *chartPlace = nullptr;
    ChartView *chtHTAvg = nullptr;
    // Draws the chart afresh from the list.
    void RefreshChart();

private:
    void showLines();
    TestDayAveragesTab &logic_;
    DatasetModel *model_ = nullptr;
};

} // namespace qw
