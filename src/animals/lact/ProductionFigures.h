#pragma once

#include "animals/lact/MilkPrices.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The statement pieces and the averages of the production report: the cows tested on one
// herd-test date with their test-day figures, lactation figures and the day's milk income.
namespace qw {

namespace db {
class Dataset;
}

// The field list, the day's income valued at the given prices (written as plain decimal
// numbers whatever the locale). PICombined weighs protein 0.7 and fat 0.3.
QString ProductionFields(const FactoryPrices &prices);
QString ProductionFrom();
// "AND (TestDay.TestDate = <date>)".
QString ProductionDateLine(const QDate &testDate);

// What the panels under the list show; all blank for an empty list, and the milk-weighted
// figures blank when the listed cows have no milk.
struct ProductionPanels {
    QString cowCount, calving, age, days, milk, proteinPercent, proteinKg, fatPercent, fatKg,
        cellCount, cpi, percentChange, totalIncome, avgDollars;
};
ProductionPanels DisplayProductionAverages(const db::Dataset &list);

} // namespace qw
