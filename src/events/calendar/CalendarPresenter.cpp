/*
 * Owns the logic of the four tabs, which share one view and one host, and picks what to open by
 * the tab's caption. A change of tab first closes the queries that datasets() returns and then
 * fills only the tab shown.
 */
#include "events/calendar/CalendarPresenter.h"

namespace qw {

CalendarPresenter::CalendarPresenter(CalendarView &view, PageHost &host)
    : calendar(view, host),
      herdStats(view, host),
      fertility(view, host),
      repro(view, host)
{
}

void CalendarPresenter::SetDefaults()
{
    calendar.SetDefaults();
    herdStats.SetStatsCombos();
    fertility.SetDefaults();
    repro.SetDefaults();
}

std::vector<db::Dataset *> CalendarPresenter::datasets()
{
    // A query missing from this list stays open when the tab changes. The pointers are to members,
    // so they last only as long as this object.
    return {&calendar.qCDList,  &calendar.qCalvingDry, &herdStats.qHerdStats, &fertility.qFertility,
            &repro.qReproStats, &repro.qSireStats,     &repro.qTechStats};
}

void CalendarPresenter::ChangePage(const QString &tab)
{
    for (db::Dataset *query : datasets())
        query->close();
    if (tab == QLatin1String("Calendar")) {
        calendar.SetGridData();
        calendar.DisplayCalvingDryList();
    } else if (tab == QLatin1String("Herd Stats")) {
        herdStats.DisplayHerdStats();
    } else if (tab == QLatin1String("Fertility")) {
        fertility.DisplayList();
    } else if (tab == QLatin1String("Reproduction Stats")) {
        repro.OpenQueries();
        repro.DisplayReproStats();
        repro.DisplayConceptionTotals();
    }
}

void CalendarPresenter::HerdChanged(const QString &tab)
{
    // Refills only the tab shown; the others are filled for the new herd when they are next
    // opened.
    ChangePage(tab);
}

} // namespace qw
