#pragma once

#include <QByteArray>
#include <QSize>

namespace qw {

// What the Calendar & Statistics page's logic asks of its window. The state lives in the logic
// (DueCalendar, HerdStats, FertilityLists, ReproductionStats); the window only shows it.
class CalendarView {
public:
    virtual ~CalendarView() = default;
    // The calendar grid's counts or its highlighted range changed.
    virtual void ShowCalendarGrid() {}
    // A list ran again: columns from its definition, and the count.
    virtual void ShowDueList() {}
    virtual void ShowHerdStats() {}
    virtual void ShowFertilityList() {}
    virtual void ShowReproStats() {}
    // The calendar grid drawn as it stands (no range highlighted), as an encoded picture.
    virtual QByteArray CalendarPicture(QSize &size)
    {
        (void)size;
        return {};
    }
    // The hourglass cursor while a list or a statistics run works.
    virtual void SetBusy(bool busy) { (void)busy; }
};

} // namespace qw
