/*
 * Builds the page's parts, handing each the view, dialogs or host it works with, and runs the tab
 * switch: the page's datasets are closed first, then the part that matches the tab caption loads
 * what it shows. Captions are compared as exact text, so a renamed tab needs the same change in
 * ChangePage.
 */
#include "animals/lact/LactPresenter.h"

#include "core/Tdm.h"

namespace qw {

LactPresenter::LactPresenter(LactView &view, LactDialogs &dialogs, PageHost &host)
    : production(view, host),
      lactation(host),
      testDayAverages(view, host),
      receipts(view, dialogs),
      endSeason(view, host)
{
}

std::vector<db::Dataset *> LactPresenter::Datasets()
{
    return {&dm->qLactation,        &dm->qTestDay,      &dm->qLife,
            &dm->qHerdTestAvg,      &dm->qReceipt,      &production.qProdRep,
            &production.qTestDates, &production.qBands, &endSeason.qEOS};
}

void LactPresenter::ChangePage(const QString &activeTab)
{
    // A caption that matches no branch below leaves them all closed.
    for (db::Dataset *ds : Datasets())
        ds->close();
    if (activeTab == QLatin1String("Production Report")) {
        production.SetTestDates();
        production.DisplayProductionReport();
    } else if (activeTab == QLatin1String("Season End Report")) {
        endSeason.DisplayEndSeasonReport();
    } else if (activeTab == QLatin1String("Lactation")) {
        lactation.Open();
    } else if (activeTab == QLatin1String("Test Day Averages")) {
        testDayAverages.LoadStartDate();
        testDayAverages.SetAvgView();
    } else if (activeTab == QLatin1String("Factory Receipts")) {
        receipts.LoadStartDate();
        receipts.SetReceiptView();
    }
}

} // namespace qw
