#pragma once

// The "Calendar" tab of the Calendar & Statistics page: for one year, the cows of the current
// herd due to calve, to dry off or to start lead feeding, counted per day in a grid of twelve
// months by 31 days with a total per month, and the list of the cows due in a range of days
// chosen by clicks on the grid.

#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "shell/ListReport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

namespace qw {

class CalendarView;
class PageHost;

// The display kinds of cmbDisplay, in their order.
enum class DueKind { Calving = 0, DryOff = 1, LeadFeeding = 2 };

// What a display kind selects: the days after the last service, the status condition written
// after "Status ", the report definition and the print titles.
struct DueKindInfo {
    QString item;
    QString condition;
    QString reportName;
    QString listTitle;
    QString calendarTitle; // + " " + year
};
const DueKindInfo &dueKindInfo(DueKind kind);
const QStringList &DueKindItems();
// GestationDays, less DryPeriodDays or LeadFeedDays for the other kinds.
int DueDays(DueKind kind);

class DueCalendar {
public:
    DueCalendar(CalendarView &view, PageHost &host);

    static constexpr int kRows = 13;
    static constexpr int kColumns = 33;
    static constexpr int kTotalColumn = 32;

    // The list of the cows due in the range, and the grid's count query.
    db::Dataset qCDList{&dm->db, QStringLiteral("qCDList")};
    db::Dataset qCalvingDry{&dm->db, QStringLiteral("qCalvingDry")};
    // One list definition per kind.
    ListReport calving{QStringLiteral("Reports"), QStringLiteral("rptCalving")};
    ListReport dueDry{QStringLiteral("Reports"), QStringLiteral("rptDueDry")};
    ListReport leadFeed{QStringLiteral("Reports"), QStringLiteral("rptLeadFeed")};

    DueKind kind = DueKind::Calving;
    int year = 0;
    // The chosen range; null dates while the calendar is drawn for printing.
    QDate start;
    QDate end;
    // The selected cell (row = month, column = day).
    int selectedRow = 0;
    int selectedColumn = 0;

    // Start-up: this year shown, today chosen.
    void SetDefaults();
    // Last year, this year and next year.
    QStringList YearItems() const;
    // The list of the kind shown.
    ListReport &list();
    QString GetCalendarReportName() const;

    // --- the grid ---
    // Days of a month (1 to 12) of the shown year: February has 29 in a leap year.
    int monthDays(int month) const { return monthDays_.at(size_t(month - 1)); }
    // The text of a cell: the headers of row 0 and column 0, the counts, or nothing.
    QString cell(int row, int column) const { return cells_.at(size_t(row)).at(size_t(column)); }
    // A day the month does not have (never the fixed row and column or "Total").
    bool pastMonthEnd(int row, int column) const;
    // A day cell inside the chosen range, compared by day of the year.
    bool highlighted(int row, int column) const;
    // Refills the counts for the kind and year shown.
    void SetGridData();
    // Selects the cell of a date's month and day.
    void SetGridPoint(const QDate &date);

    // --- clicks on the grid ---
    void MousePressed(int row, int column, bool shift);
    void MouseReleased(int row, int column);

    // --- the list ---
    // The list's statement; for printing it is run into table Report (false when that failed),
    // otherwise the list opens on it.
    QStringList CalvingDrySQL(bool createReport);
    bool CalvingDryReport();
    // Runs the list behind the hourglass and shows it with the definition's columns and sort.
    void DisplayCalvingDryList();
    // Another kind: the grid and the list again. Another year: the chosen days move to it, and
    // the grid and the list follow.
    void SetKind(DueKind newKind);
    void SetYear(int newYear);

    // --- printing ---
    // The list in a layout (0 to 7) under the kind's title and the range.
    void Print(int layout);
    // The calendar as a picture without highlight, under "Quillowen Calendar".
    void PrintCalendar();
    QString RangeSubtitle() const;

private:
    QString statusLine() const;
    void extend(const QDate &day);
    bool dayCell(int row, int column) const;
    void showNoSuchDay(int row, int column) const;

    CalendarView &view_;
    PageHost &host_;
    std::array<int, 12> monthDays_{};
    std::array<std::array<QString, kColumns>, kRows> cells_{};
    bool pressRefused_ = false;
};

} // namespace qw
