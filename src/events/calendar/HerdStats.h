#pragma once

// The "Herd Stats" tab: month by month over a chosen span, the current herd's calvings, dry-offs,
// sales and deaths, male and female calves and twins, counted into the work table ReproHerd.

#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "shell/ListReport.h"

#include <QString>
#include <QStringList>

namespace qw {

class CalendarView;
class PageHost;

// The sums under the grid; the percentages are empty without calves.
struct HerdStatsTotals {
    int months = 0;
    int calvings = 0;
    int dryOffs = 0;
    int soldOrDied = 0;
    int femaleCalves = 0;
    int maleCalves = 0;
    int twins = 0;
    QString femalePercent;
    QString malePercent;
};

class HerdStats {
public:
    HerdStats(CalendarView &view, PageHost &host);

    db::Dataset qHerdStats{&dm->db, QStringLiteral("qHerdStats")};
    ListReport report{QStringLiteral("Reports"), QStringLiteral("rptHerdStats")};

    // The entries of both month boxes ("June 2024"), this month first, 121 of them, and the
    // chosen start and end entries.
    QStringList months;
    int startIndex = 11;
    int endIndex = 0;
    HerdStatsTotals totals;

    void SetStatsCombos();
    // "Generate": ReproHerd rebuilt for the span in one transaction, then shown. A start after
    // the end is refused with a message.
    void Generate();
    QStringList SetHerdStatsSQL(bool createReport);
    void DisplayHerdStats();
    void Print();
    QString Subtitle() const;

private:
    void count(const QString &herd, const QString &from, const QString &to,
               const QString &condition, const QString &set);

    CalendarView &view_;
    PageHost &host_;
};

// The first day of a month box's entry ("June 2024"); null when it names no month.
QDate MonthOfEntry(const QString &entry);

} // namespace qw
