#pragma once

#include <QWidget>

class QComboBox;
namespace qw {
class DateEntry;
}
class QLabel;

namespace qw {

class EndSeasonReport;
class ListReportPanel;
class PageHost;

// The "Season End Report" tab: the season's dates and the date they apply to above the list, the
// averages under it.
class EndSeasonTab : public QWidget {
    Q_OBJECT
public:
    EndSeasonTab(EndSeasonReport &logic, PageHost &host, QWidget *parent);

    // The date boxes into the report; false while one holds a text that is no date.
    bool ReadDates();
    void ShowList();

    qw::DateEntry *deEOSStart = nullptr;
    qw::DateEntry *deEOSEnd = nullptr;
    QComboBox *cmbDateKind = nullptr; // "Dry Off", "Calving"
    ListReportPanel *panel = nullptr;
    QList<QLabel *> avgPanels; // TMilk, TP%, TPKg, TF%, TFKg, Days, SMilk, SP%, SPKg, SF%, SFKg

private:
    void run();
    EndSeasonReport &logic_;
    PageHost &host_;
};

} // namespace qw
