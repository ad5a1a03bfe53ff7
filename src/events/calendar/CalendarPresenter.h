#pragma once

// The logic of the Calendar & Statistics page: its four tabs and what showing one of them opens.

#include "events/calendar/DueCalendar.h"
#include "events/calendar/FertilityLists.h"
#include "events/calendar/HerdStats.h"
#include "events/calendar/ReproductionStats.h"

#include <vector>

namespace qw {

class CalendarPresenter {
public:
    CalendarPresenter(CalendarView &view, PageHost &host);

    DueCalendar calendar;
    HerdStats herdStats;
    FertilityLists fertility;
    ReproductionStats repro;

    // Start-up: the calendar on today, the month boxes, the fertility criteria, the season.
    void SetDefaults();
    // Closes every query of the page, then opens what the tab with this caption shows.
    void ChangePage(const QString &tab);
    // The herd changed while the tab showed.
    void HerdChanged(const QString &tab);
    // The eight queries of the page.
    std::vector<db::Dataset *> datasets();
};

} // namespace qw
