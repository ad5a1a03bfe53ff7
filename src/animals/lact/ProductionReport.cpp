#include "animals/lact/ProductionReport.h"

#include "core/Common.h"
#include "shell/PageHost.h"

namespace qw {

ProductionReport::ProductionReport(LactView &view, PageHost &host) : view_(view), host_(host)
{
    qBands.setSql(QStringLiteral("SELECT * FROM FactoryBands ORDER BY BandID"));
}

void ProductionReport::SetTestDates()
{
    qTestDates.close();
    qTestDates.setSql(QStringLiteral("SELECT TestDate FROM HerdTestAvg WHERE HerdCode = ")
                      + QuoteSQL(host_.CurrentHerd()) + QStringLiteral(" ORDER BY TestDate DESC"));
    qTestDates.open();
    testDate = qTestDates.isEmpty() ? QDate() : qTestDates.asDate(QStringLiteral("TestDate"));
    qBands.close();
    qBands.open();
    band = 1;
}

FactoryPrices ProductionReport::GetFactoryPrice() const
{
    return qw::GetFactoryPrice(band, testDate);
}

QString ProductionReport::Fields() const
{
    return ProductionFields(GetFactoryPrice());
}

QStringList ProductionReport::OwnConditions() const
{
    return {ProductionDateLine(testDate)};
}

} // namespace qw
