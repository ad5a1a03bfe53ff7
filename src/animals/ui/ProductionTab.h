#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

namespace qw {

class BandCombo;
class ListReportPanel;
class PageHost;
class ProductionReport;

// The "Production Report" tab: the test date and the band above the list, the averages, the
// total income and the income per cow under it.
class ProductionTab : public QWidget {
    Q_OBJECT
public:
    ProductionTab(ProductionReport &logic, PageHost &host, QWidget *parent);

    // After SetTestDates: the herd's test dates, the newest chosen, band 1.
    void ShowTestDates();
    // After the list ran.
    void ShowList();

    QComboBox *dblcTestDate = nullptr;
    BandCombo *dblcBand = nullptr;
    ListReportPanel *panel = nullptr;
    QList<QLabel *> avgPanels; // Calving, Age, Days, Milk, P%, PKg, F%, FKg, ICCC, CPI, %Ch
    QLabel *pnlTotalIncome = nullptr;
    QLabel *pnlAvgDollars = nullptr;

private:
    void run();
    ProductionReport &logic_;
    PageHost &host_;
};

} // namespace qw
