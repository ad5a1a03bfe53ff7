/*
 * Counts cows into a year grid by the day they are due to calve, dry off or start lead feeding,
 * and lists the cows due in a chosen range of days. The shared state is kind, year, start and end:
 * SetGridData fills the grid from kind and year, CalvingDrySQL builds the list from kind and the
 * range. A press on a day sets the range, and the release completes it and runs the list. Grid and
 * list both take a due date as the last mating date plus DueDays, so a cell's count and its list
 * rest on the same rule.
 */
#include "events/calendar/DueCalendar.h"

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "events/calendar/CalendarPorts.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/PageHost.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/report/ListPrinting.h"

#include <algorithm>

namespace qw {

namespace {

// The entries must stand in the order of DueKind's values, because dueKindInfo uses the value as
// the index. The conditions are written with double quotes, which singleQuoted changes before a
// query is opened.
const std::array<DueKindInfo, 3> &kinds()
{
    static const std::array<DueKindInfo, 3> k{{
        {QStringLiteral("Calving"), QStringLiteral("Not In (\"Sold\",\"Dead\")"),
         QStringLiteral("rptCalving"), QStringLiteral("Anticipated Calving Report"),
         QStringLiteral("Calving")},
        {QStringLiteral("Dry Off"), QStringLiteral("In (\"In Milk\")"), QStringLiteral("rptDueDry"),
         QStringLiteral("Due Dry Report"), QStringLiteral("Dry Off")},
        {QStringLiteral("Lead Feeding"), QStringLiteral("Not In (\"Sold\",\"Dead\")"),
         QStringLiteral("rptLeadFeed"), QStringLiteral("Lead Feeding Report"),
         QStringLiteral("Lead Feed")},
    }};
    return k;
}

// Queries the page opens itself read string literals in single quotes.
QString singleQuoted(QString line)
{
    return line.replace(QLatin1Char('"'), QLatin1Char('\''));
}

QString boxText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yy")) : QString();
}

} // namespace

const DueKindInfo &dueKindInfo(DueKind kind)
{
    return kinds().at(size_t(kind));
}

const QStringList &DueKindItems()
{
    static const QStringList items{kinds()[0].item, kinds()[1].item, kinds()[2].item};
    return items;
}

// Days from the last mating to the due day. With a gestation of 282 days and a dry period of 60,
// for example, drying off falls due on day 222.
int DueDays(DueKind kind)
{
    switch (kind) {
    case DueKind::DryOff: return GestationDays - DryPeriodDays;
    case DueKind::LeadFeeding: return GestationDays - LeadFeedDays;
    case DueKind::Calving: break;
    }
    return GestationDays;
}

DueCalendar::DueCalendar(CalendarView &view, PageHost &host) : view_(view), host_(host)
{
    // Row 0 and column 0 hold the headings, so month and day numbers serve directly as cell
    // indexes.
    cells_[0][0] = QString();
    for (int day = 1; day <= 31; ++day)
        cells_[0][size_t(day)] = QString::number(day);
    cells_[0][kTotalColumn] = QStringLiteral("Total");
    // MonthNames counts from 0, the grid's rows from 1.
    for (int month = 1; month <= 12; ++month)
        cells_[size_t(month)][0] = MonthNames.at(size_t(month - 1)).left(3);
    monthDays_ = MonthDays;
}

void DueCalendar::SetDefaults()
{
    const QDate today = clock().today();
    year = today.year();
    start = end = today;
    SetGridPoint(today);
    kind = DueKind::Calving;
    monthDays_[1] = QDate::isLeapYear(year) ? 29 : 28;
}

QStringList DueCalendar::YearItems() const
{
    const int thisYear = clock().today().year();
    return {QString::number(thisYear - 1), QString::number(thisYear),
            QString::number(thisYear + 1)};
}

ListReport &DueCalendar::list()
{
    switch (kind) {
    case DueKind::DryOff: return dueDry;
    case DueKind::LeadFeeding: return leadFeed;
    case DueKind::Calving: break;
    }
    return calving;
}

QString DueCalendar::GetCalendarReportName() const
{
    return dueKindInfo(kind).reportName;
}

// False for the headings and for the Total column, which the mouse code handles separately. Days
// past the end of a month still count as day cells here; pastMonthEnd tells those apart.
bool DueCalendar::dayCell(int row, int column) const
{
    return row >= 1 && row <= 12 && column >= 1 && column < kTotalColumn;
}

bool DueCalendar::pastMonthEnd(int row, int column) const
{
    return dayCell(row, column) && column > monthDays(row);
}

bool DueCalendar::highlighted(int row, int column) const
{
    if (!start.isValid() || !end.isValid() || !dayCell(row, column) || pastMonthEnd(row, column))
        return false;
    // Only the day of the year is compared, which works because SetYear moves the range into the
    // year shown. The checks above must come first, as they rule out a date that does not exist,
    // such as 30 February.
    const int dayOfYear = QDate(year, row, column).dayOfYear();
    return dayOfYear >= start.dayOfYear() && dayOfYear <= end.dayOfYear();
}

QString DueCalendar::statusLine() const
{
    return QStringLiteral("AND (Status %1)").arg(dueKindInfo(kind).condition);
}

void DueCalendar::SetGridData()
{
    // February's length has to follow the year before anything asks for the end of a month.
    monthDays_[1] = QDate::isLeapYear(year) ? 29 : 28;
    // Clears the totals too, since the code below writes only cells that have cows and would leave
    // old figures standing.
    for (int row = 1; row <= 12; ++row)
        for (int column = 1; column <= kTotalColumn; ++column)
            cells_[size_t(row)][size_t(column)].clear();

    const QString n = QString::number(DueDays(kind));
    const QString herd = QuoteSQL(host_.CurrentHerd());
    const QString condition = dueKindInfo(kind).condition;

    // Cows due on one day add up: two last services on one day but at different times of it
    // make two rows that fall into the same cell.
    std::array<std::array<int, 32>, 13> counts{};
    qCalvingDry.close();
    // The three values go in through one arg call, so a percent sign in a herd code is not taken
    // for another placeholder.
    qCalvingDry.setSql(singleQuoted(
        QStringLiteral(
            "SELECT (LastMatingDate+ %1) As EventDate, Count(LastMatingDate+ %1) As Total "
            "FROM Cow WHERE (Status %2) And (HerdCode = %3) And (Not IsNull(LastMatingSireID)) "
            "GROUP BY LastMatingDate ORDER BY LastMatingDate")
            .arg(n, condition, herd)));
    qCalvingDry.open();
    const int dateColumn = qCalvingDry.checkedFieldIndex(QStringLiteral("EventDate"));
    const int totalColumn = qCalvingDry.checkedFieldIndex(QStringLiteral("Total"));
    for (int row = 0; row < qCalvingDry.recordCount(); ++row) {
        const QDate due = variantToDateTime(qCalvingDry.value(row, dateColumn)).date();
        // The query returns due days of every year, and those outside the year shown are dropped
        // here. With 282 days, a mating on 1 June 2023 is due on 9 March 2024 and counts in row 3,
        // column 9 of the 2024 grid.
        if (due.isValid() && due.year() == year)
            counts[size_t(due.month())][size_t(due.day())] +=
                qCalvingDry.value(row, totalColumn).toInt();
    }
    qCalvingDry.close();
    // Days without cows stay blank and do not show 0.
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= 31; ++day)
            if (counts[size_t(month)][size_t(day)] > 0)
                cells_[size_t(month)][size_t(day)] =
                    QString::number(counts[size_t(month)][size_t(day)]);

    // The month totals are counted by the database and not summed from the cells. Status, herd and
    // sire conditions must stay the same as in the query above, or a total will differ from the
    // days of its row.
    qCalvingDry.setSql(singleQuoted(
        QStringLiteral(
            "SELECT Month(LastMatingDate+ %1) AS MonthNumber, Count(Month(LastMatingDate+ %1)) "
            "AS MonthTotal FROM Cow WHERE (Status %2) And (Cow.HerdCode=%3) AND "
            "(([LastMatingSireID]) Is Not Null) AND (Year([LastMatingDate]+ %1)=%4) "
            "GROUP BY Month(LastMatingDate+%1)")
            .arg(n, condition, herd, QString::number(year))));
    qCalvingDry.open();
    for (int row = 0; row < qCalvingDry.recordCount(); ++row) {
        const int month =
            qCalvingDry.value(row, qCalvingDry.fieldIndex(QStringLiteral("MonthNumber"))).toInt();
        // A month number that is null reads as 0 and is skipped, as it would otherwise overwrite
        // the heading row. Months without cows return no row and keep a blank total.
        if (month >= 1 && month <= 12)
            cells_[size_t(month)][kTotalColumn] =
                qCalvingDry.value(row, qCalvingDry.fieldIndex(QStringLiteral("MonthTotal")))
                    .toString();
    }
    qCalvingDry.close();
    view_.ShowCalendarGrid();
}

void DueCalendar::SetGridPoint(const QDate &date)
{
    if (!date.isValid())
        return;
    selectedRow = date.month();
    selectedColumn = date.day();
}

void DueCalendar::showNoSuchDay(int row, int column) const
{
    (void)column;
    prompter().information(QStringLiteral("Only %1 days in %2 %3")
                               .arg(monthDays(row))
                               .arg(MonthNames.at(size_t(row - 1)))
                               .arg(year));
}

void DueCalendar::extend(const QDate &day)
{
    // A day before the start makes the old start the new end: 10 to 10 extended to the 5th becomes
    // 5 to 10. Any other day becomes the end, which can also shorten the range: 10 to 20 extended
    // to the 15th becomes 10 to 15.
    if (start.isValid() && start > day) {
        end = start;
        start = day;
    } else {
        end = day;
    }
}

void DueCalendar::MousePressed(int row, int column, bool shift)
{
    pressRefused_ = false;
    if (row < 1 || row > 12 || column < 1)
        return;
    selectedRow = row;
    selectedColumn = column;
    // A press on Total takes the whole month and runs the list at once, because MouseReleased
    // ignores this column.
    if (column == kTotalColumn) {
        start = QDate(year, row, 1);
        end = QDate(year, row, monthDays(row));
        view_.ShowCalendarGrid();
        CalvingDrySQL(false);
        view_.ShowDueList();
        return;
    }
    if (pastMonthEnd(row, column)) {
        // One message for one click: the release on the same cell says nothing more.
        pressRefused_ = true;
        showNoSuchDay(row, column);
        return;
    }
    const QDate day(year, row, column);
    if (shift)
        extend(day);
    else
        start = end = day;
    // Only the highlight changes now; the list waits for the release, when the range is complete.
    view_.ShowCalendarGrid();
}

void DueCalendar::MouseReleased(int row, int column)
{
    // A release off the day cells leaves the range as the press set it. A refusal still noted is
    // cleared by the next press.
    if (!dayCell(row, column))
        return;
    if (pastMonthEnd(row, column)) {
        // Reached without a refusal when a drag from a real day ends past the end of a month; the
        // message then appears here and the range stays as it was.
        if (!pressRefused_)
            showNoSuchDay(row, column);
        pressRefused_ = false;
        return;
    }
    // The press was on a day that does not exist, so there is no starting day and the release is
    // ignored.
    if (pressRefused_) {
        pressRefused_ = false;
        return;
    }
    selectedRow = row;
    selectedColumn = column;
    // Pressing on the 5th and releasing on the 9th gives 5 to 9, and dragging from the 9th back to
    // the 5th gives the same range.
    extend(QDate(year, row, column));
    view_.ShowCalendarGrid();
    DisplayCalvingDryList();
}

QStringList DueCalendar::CalvingDrySQL(bool createReport)
{
    const QString n = QString::number(DueDays(kind));
    ListParts parts;
    // DueDry is filled only for a cow that has calved and is not yet dried off. DaysInMilk counts
    // the calving day while she milks, so a cow that calved today is on day 1; once she is dry it
    // is the days from calving to drying off.
    parts.fields = {
        QStringLiteral("Cow.*, IIf(ConfirmPreg,\"Yes\",\"No\") AS Confirmed, "
                       "(Cow.LastMatingDate+Options.Gestation) AS ExCalvingDate,"),
        QStringLiteral("IIf((Cow.CalvingDate Is Not Null) And (Cow.DryOffDate Is Null),"
                       "Cow.LastMatingDate+Options.Gestation-Options.DaysDry,Null) AS DueDry,"),
        QStringLiteral(
            "(Cow.LastMatingDate+Options.Gestation-Options.DaysLead) AS LeadFeed, "
            "IIf(Cow.DryOffDate Is Null,Date()-Cow.CalvingDate+1,Cow.DryOffDate-Cow.CalvingDate) "
            "AS DaysInMilk")};
    // Options is joined without a condition to bring its settings to every cow, so it must hold
    // exactly one row; a second would list each cow twice.
    parts.from = QStringLiteral("FROM Cow, Options");
    // The range is moved back by the days to the due date and compared with the mating date
    // itself. An unset start or end becomes Null, which makes the comparison match no cow, so the
    // list is empty.
    parts.conditions = {statusLine(), QStringLiteral("And (Not IsNull(LastMatingSireID))"),
                        QStringLiteral("And (LastMatingDate BETWEEN (%1 - %2) AND (%3 - %2))")
                            .arg(start.isValid() ? SQLDate(start) : QStringLiteral("Null"), n,
                                 end.isValid() ? SQLDate(end) : QStringLiteral("Null"))};
    parts.herd = host_.CurrentHerd();
    parts.byGroup = false;
    QStringList lines = list().lines(parts, QString(), createReport);
    for (QString &line : lines)
        line = singleQuoted(line);
    // For a report the statement is only returned, and the list on screen keeps its rows.
    if (!createReport)
        list().open(qCDList, lines);
    return lines;
}

bool DueCalendar::CalvingDryReport()
{
    return list().fillReport(CalvingDrySQL(true));
}

void DueCalendar::DisplayCalvingDryList()
{
    view_.SetBusy(true);
    // The cursor is reset on failure as well, and the error goes on to the caller.
    try {
        CalvingDrySQL(false);
    } catch (...) {
        view_.SetBusy(false);
        throw;
    }
    view_.SetBusy(false);
    view_.ShowDueList();
}

void DueCalendar::SetKind(DueKind newKind)
{
    // Set first, because the grid and the list both read it. The chosen range stays and now
    // applies to the new kind's due days.
    kind = newKind;
    SetGridData();
    DisplayCalvingDryList();
}

void DueCalendar::SetYear(int newYear)
{
    // The chosen days go with the year shown, so that the list is of the days the grid highlights
    // in that year (29 February becomes the 28th in a year without it).
    const auto inYear = [newYear](const QDate &day) {
        // An unset date stays unset, as it has no month or day to carry over.
        if (!day.isValid())
            return day;
        const int last = QDate(newYear, day.month(), 1).daysInMonth();
        return QDate(newYear, day.month(), std::min(day.day(), last));
    };
    start = inYear(start);
    end = inYear(end);
    // Must change before the grid is filled, since the counts, February's length and the highlight
    // all depend on it.
    year = newYear;
    SetGridData();
    view_.ShowCalendarGrid();
    DisplayCalvingDryList();
}

QString DueCalendar::RangeSubtitle() const
{
    return boxText(start) + QStringLiteral(" -> ") + boxText(end);
}

void DueCalendar::Print(int layout)
{
    // Builds the report afresh from the current kind and range, and stops with an error before
    // printing if that fails.
    if (!CalvingDryReport())
        throw DatabaseError(QStringLiteral("The list \"%1\" could not be made ready for printing.")
                                .arg(dueKindInfo(kind).listTitle));
    PrintGridReport(layout, list().folder(), list().reportName(), dueKindInfo(kind).listTitle,
                    RangeSubtitle());
}

void DueCalendar::PrintCalendar()
{
    const QDate savedStart = start;
    const QDate savedEnd = end;
    const int savedRow = selectedRow;
    const int savedColumn = selectedColumn;
    // With no valid range highlighted() is false for every cell, and row and column 0 select no
    // day, so the picture shows the counts alone.
    start = end = QDate();
    selectedRow = selectedColumn = 0;
    view_.ShowCalendarGrid();
    QSize size;
    const QByteArray picture = view_.CalendarPicture(size);
    // Put back before printing starts, so the page has its range and selection again even if
    // printing fails.
    start = savedStart;
    end = savedEnd;
    selectedRow = savedRow;
    selectedColumn = savedColumn;
    view_.ShowCalendarGrid();
    PrintImageReport(picture, size, QStringLiteral("Quillowen Calendar"),
                     dueKindInfo(kind).calendarTitle + QLatin1Char(' ') + QString::number(year));
}

} // namespace qw
