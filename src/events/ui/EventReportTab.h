#pragma once

#include "core/db/Dataset.h"
#include "events/EventReports.h"
#include "shell/ListReport.h"

#include <QSet>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTabWidget;

namespace qw {

class DateEntry;
class ListReportPanel;
class PageHost;

// The "Event Report" tab of the Events page: the saved reports with their menu, the dates, the
// since-calving box, the generator panel (events, drug, disease, sire, calf sex and fate; the
// columns and grouping by cow) and the list with its print layouts and CSV export. The rules of
// the saved reports live in EventReports.
class EventReportTab : public QWidget {
    Q_OBJECT
public:
    EventReportTab(PageHost &host, QWidget *parent = nullptr);
    ~EventReportTab() override;

    EventReports &reports() { return reports_; }
    db::Dataset &qEventRep() { return qEventRep_; }

    // The event check list's items (the start-up hook, and the tab's first showing).
    void SetERepList();
    // The report again for the current herd and group.
    void DisplayEventReport();
    // Leaving the tab or the page: keep or drop the changes of the working report.
    void ReportChanged();
    // The saved reports into the report box.
    void FillReports();

    QComboBox *cmbReports = nullptr;
    QPushButton *btnReport = nullptr;
    QPushButton *btnModify = nullptr;
    DateEntry *deStart = nullptr;
    DateEntry *deEnd = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *btnClear = nullptr;
    QCheckBox *ckbCalving = nullptr;
    QCheckBox *ckbNew = nullptr;
    QTabWidget *pnlRepGen = nullptr;
    QListWidget *clbEvents = nullptr;
    QComboBox *dblcEDrug = nullptr;
    QCheckBox *ckbAllDrugs = nullptr;
    QComboBox *dblcEDisease = nullptr;
    QComboBox *cmbCalfSex = nullptr;
    QComboBox *cmbCalfFate = nullptr;
    QComboBox *dblcESire = nullptr;
    QListWidget *clbFields = nullptr;
    QCheckBox *ckbGroupByCow = nullptr;
    QListWidget *clbGroupFields = nullptr;
    ListReportPanel *panel = nullptr;

private:
    void build();
    QWidget *buildEventsTab();
    QWidget *buildColumnsTab();
    void fillLookups();
    // The boxes from the report's state, and the filters from the boxes.
    void showState();
    void readFilters();
    void filterChanged();
    void reportChosen();
    void LoadReportColumnLists();
    void columnTicked(QListWidgetItem *item, bool groupColumn);
    void groupByCowToggled(bool on);
    void print(int layout);
    // The two date boxes into the report; false when one holds a text that is no date.
    bool readDates();
    void locateRowCow();
    // Runs a farmer's action, reporting a failure through the application error handler, and
    // shows what it changed.
    void guarded(const std::function<void()> &action);

    PageHost &host_;
    EventReports reports_;
    ListReport report_{QStringLiteral("Reports"), EventReports::WorkingName};
    db::Dataset qEventRep_;
    bool filling_ = false;
    // The captions of the group columns ticked, drawn bold while grouped by cow.
    QSet<QString> lbGroup_;
};

} // namespace qw
