#pragma once

#include "animals/lact/LactPorts.h"
#include "animals/lact/EndSeasonReport.h"
#include "animals/lact/LactationTab.h"
#include "animals/lact/ProductionReport.h"
#include "animals/lact/ReceiptsTab.h"
#include "animals/lact/TestDayAveragesTab.h"

#include <QString>
#include <vector>

namespace qw {

class PageHost;
namespace db {
class Dataset;
}

// The Lactation page without its widgets: one part per tab, and the tab switch.
class LactPresenter {
public:
    LactPresenter(LactView &view, LactDialogs &dialogs, PageHost &host);

    ProductionReport production;
    LactationTab lactation;
    TestDayAveragesTab testDayAverages;
    ReceiptsTab receipts;
    EndSeasonReport endSeason;

    // Closes what every tab shows, then opens what the tab of that caption shows.
    void ChangePage(const QString &activeTab);
    // The data module's datasets and the page's own queries that a page switch closes.
    std::vector<db::Dataset *> Datasets();
};

} // namespace qw
