#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The statement pieces and the averages of the season-end report: the current herd's
// lactations that ended (or began) in a date range.
namespace qw {

namespace db {
class Dataset;
}

// The field list; PICombined weighs protein 0.6 and fat 0.4 and rounds a half up. Percentages of
// a lactation without milk are Null.
QString EndSeasonFields();
QString EndSeasonFrom();
// The range lines on the dry-off (termination) or the calving date; none without a start date.
QStringList EndSeasonDateLines(bool onDryOff, const QDate &start, const QDate &end);

struct EndSeasonPanels {
    QString cowCount, totalMilk, totalProteinPercent, totalProteinKg, totalFatPercent, totalFatKg,
        days, standardMilk, standardProteinPercent, standardProteinKg, standardFatPercent,
        standardFatKg;
};
// Blank for an empty list; the percentages blank when the listed lactations have no milk.
EndSeasonPanels DisplayEndSeasonAverages(const db::Dataset &list);

} // namespace qw
