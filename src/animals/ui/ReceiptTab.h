#pragma once

#include <QWidget>

class QComboBox;
namespace qw {
class DateEntry;
}
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;
class QVBoxLayout;

namespace qw {

class ChartView;
class DatasetModel;
class ReceiptsTab;

// The "Factory Receipts" tab: date range, the receipts, totals or averages, and the chart.
class ReceiptTab : public QWidget {
    Q_OBJECT
public:
    ReceiptTab(ReceiptsTab &logic, QWidget *parent);

    // The date boxes into the list; false while one holds a text that is no date.
    bool ReadDates();
    void ShowList();

    qw::DateEntry *deFRStart = nullptr;
    qw::DateEntry *deFREnd = nullptr;
    QPushButton *btnFRApply = nullptr;
    QPushButton *btnFRClear = nullptr;
    QPushButton *btnAddReceipt = nullptr;
    QPushButton *btnEditReceipt = nullptr;
    QPushButton *btnDeleteReceipt = nullptr;
    QPushButton *btnFRPrint = nullptr;
    QPushButton *btnFRGraph = nullptr;
    QComboBox *cmbTotalAvg = nullptr;
    QTableView *dbgReceipts = nullptr;
    QStackedWidget *pnlTotalAvg = nullptr;
    QList<QLabel *> totalPanels; // Milk, P%, PKg, F%, FKg, Dollars, Days
    QList<QLabel *>
        averagePanels; // Cows, Milk, F%, FKg, P%, PKg, BMCC, Dollars, c/Lt, Avg Milk, Temp
    QTabBar *tabChartLines = nullptr;
    QComboBox *cmbValues = nullptr;
    QVBoxLayout *chartPlace = nullptr;
    ChartView *chtReceipts = nullptr;
    void RefreshChart();

private:
    void showLines();
    ReceiptsTab &logic_;
    DatasetModel *model_ = nullptr;
};

} // namespace qw
