#pragma once

#include "core/db/Dataset.h"
#include "animals/lact/LactPorts.h"
#include "animals/lact/TestDayAverages.h"

#include <QDate>

namespace qw {

class PageHost;

// The "Test Day Averages" tab: the current herd's herd-test averages from a start date (kept in
// Config.Ini as HerdTestStart) to an end date (kept for the run only), their averages, deleting
// one and printing the list or the chart.
class TestDayAveragesTab {
public:
    TestDayAveragesTab(LactView &view, PageHost &host);

    QDate start, end;
    HerdTestPanels panels;

    // The start date from HerdTestStart when it holds a date.
    void LoadStartDate();
    // Runs the list (dm->qHerdTestAvg) and fills the panels.
    void SetAvgView();
    void Apply();
    void Clear();
    // Ctrl+Alt and a click on a row of the list.
    void DeleteCurrent();
    // " &Print Report": the printed list with its date range.
    void TestDayAvgReport();
    QString Subtitle() const;

private:
    LactView &view_;
    PageHost &host_;
};

} // namespace qw
