#pragma once

// What the tabs of the Calendar & Statistics page share: the work table their counts pass
// through, the title picture their progress window shows, and whole-number rounding as the
// database's Round does it.

#include <QString>

namespace qw {

class CalendarView;
class Progress;

// The picture each statistics run shows: Settings\Calendar.BMP beside the program. A missing
// picture raises InOutError before the run touches any table.
inline constexpr const char *kCalendarPicture = "Calendar.BMP";
void RequireCalendarPicture();
// Shows the import window with the calendar picture and a status.
Progress &StartCalendarProgress(const QString &status, int maximum);

// A statistics run: the page busy and the progress window shown from here until the run ends,
// however it ends.
class CalendarRun {
public:
    CalendarRun(CalendarView &view, const QString &status, int maximum);
    ~CalendarRun();
    CalendarRun(const CalendarRun &) = delete;
    CalendarRun &operator=(const CalendarRun &) = delete;

    Progress &progress() const { return *progress_; }

private:
    CalendarView &view_;
    Progress *progress_ = nullptr;
};

// Drops the scratch table ReproTemp when a run before left it behind.
void DropReproTemp();

// Round(n / d * 100) with a half going to the even neighbour, as text; empty when d is 0.
QString PercentText(double n, double d);

// A query's rows through the statistics query's statement; -1 when it cannot run.
int CountRows(const QString &jetSql);

} // namespace qw
