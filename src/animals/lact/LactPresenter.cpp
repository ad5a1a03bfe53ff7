#include "animals/lact/LactPresenter.h"

#include "core/Tdm.h"

namespace qw {

LactPresenter::LactPresenter(LactView &view, LactDialogs &dialogs, PageHost &host)
    : lactation(host), testDayAverages(view, host), receipts(view, dialogs), view_(view)
{
}

std::vector<db::Dataset *> LactPresenter::SharedDatasets()
{
    return {&dm->qLactation, &dm->qTestDay, &dm->qLife, &dm->qHerdTestAvg, &dm->qReceipt};
}

void LactPresenter::ChangePage(const QString &activeTab)
{
    for (db::Dataset *ds : SharedDatasets())
        ds->close();
    if (activeTab == QLatin1String("Lactation")) {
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
