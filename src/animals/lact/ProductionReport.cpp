/*
 * Runs the production list for one herd-test date, on screen and in print, from one set of
 * statement parts. SetTestDates comes first: it picks the date and band that parts() turns into
 * prices and conditions. The screen path goes through SetProductionSQL into qProdRep and on to the
 * averages, while Print passes the report form of the same lines to the list.
 */
#include "animals/lact/ProductionReport.h"

#include "core/Common.h"
#include "shell/PageHost.h"

namespace qw {

ProductionReport::ProductionReport(LactView &view, PageHost &host) : view_(view), host_(host)
{
    qBands.setSql(QStringLiteral("SELECT * FROM FactoryBands ORDER BY BandID"));
    qProdRep.setDateDisplayFormat(QStringLiteral("dd/mm/yy"));
}

void ProductionReport::SetTestDates()
{
    qTestDates.close();
    qTestDates.setSql(QStringLiteral("SELECT TestDate FROM HerdTestAvg WHERE HerdCode = ")
                      + QuoteSQL(host_.CurrentHerd()) + QStringLiteral(" ORDER BY TestDate DESC"));
    qTestDates.open();
    // The query sorts newest first, so the record it opens on is the latest test. A herd without
    // tests gets a null date, which DisplayProductionReport and Print test for.
    testDate = qTestDates.isEmpty() ? QDate() : qTestDates.asDate(QStringLiteral("TestDate"));
    qBands.close();
    qBands.open();
    band = 1;
}

FactoryPrices ProductionReport::GetFactoryPrice() const
{
    return qw::GetFactoryPrice(band, testDate);
}

ListParts ProductionReport::parts() const
{
    ListParts p;
    p.fields = QStringList{ProductionFields(GetFactoryPrice())};
    p.from = ProductionFrom();
    p.conditions = QStringList{ProductionDateLine(testDate)};
    p.herd = host_.CurrentHerd();
    return p;
}

QStringList ProductionReport::SetProductionSQL(bool createReport)
{
    const QStringList lines = list.lines(parts(), host_.CurrentGroup(), createReport);
    // The printout's lines are just returned, so printing leaves the rows in qProdRep alone.
    if (!createReport)
        list.open(qProdRep, lines);
    return lines;
}

void ProductionReport::DisplayProductionReport()
{
    if (!testDate.isValid()) {
        qProdRep.close();
        panels = {};
        view_.ShowProductionList();
        return;
    }
    view_.SetBusy(true);
    try {
        SetProductionSQL(false);
    } catch (...) {
        // Nothing of the last list stays under an empty grid.
        panels = {};
        // The busy state must end on this path too, because the exception goes on to the caller.
        view_.SetBusy(false);
        view_.ShowProductionList();
        throw;
    }
    panels = DisplayProductionAverages(qProdRep);
    view_.SetBusy(false);
    view_.ShowProductionList();
}

QString ProductionReport::Title() const
{
    return QStringLiteral("Production Report ") + LocalDateStr(testDate);
}

void ProductionReport::Print(int layout)
{
    if (!testDate.isValid())
        return;
    list.print(layout, SetProductionSQL(true), Title(), host_.CurrentGroup());
}

} // namespace qw
