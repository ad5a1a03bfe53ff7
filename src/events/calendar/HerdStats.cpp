/*
 * Counts a herd's events by month into the table ReproHerd and shows, sums and prints the result.
 * SetStatsCombos must fill the month entries first, because Generate reads its span from them.
 * Generate then inserts one row per month and lets count() add one figure at a time by way of the
 * temporary table ReproTemp. After the commit the list is opened and totals are summed from its
 * rows; Print works from the same ReproHerd rows without counting again.
 */
#include "events/calendar/HerdStats.h"

#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "events/calendar/CalendarPorts.h"
#include "events/calendar/CalendarSupport.h"
#include "platform/Clock.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "shell/PageHost.h"
#include "shell/report/ListPrinting.h"

namespace qw {

namespace {

QString singleQuoted(QString line)
{
    return line.replace(QLatin1Char('"'), QLatin1Char('\''));
}

// One counting pass: the events to take and the SET clause that stores their number. A null
// condition marks the pass that sets the calf columns to zero; it must stand before the adding
// passes, since Null plus a number is Null in Jet. A CalfSex of "MF" adds one male by its first
// letter, one female by its second and one twin birth; a plain "M" adds one male, as the length
// test keeps it from counting twice.
struct Count {
    const char *condition;
    const char *set;
};

// The counts in their order; "+=" counts add to what the earlier ones left.
const Count kCounts[] = {
    {"(Left(Event.Event,1)=\"C\")", "ReproHerd.Calving = ReproTemp.Total"},
    {"(Left(Event.Event,1)=\"D\")", "ReproHerd.DryOff = ReproTemp.Total"},
    {"((Left(Event.Event,1)=\"S\") OR (Left(Event.Event,1)=\"X\"))",
     "ReproHerd.Termination = ReproTemp.Total"},
    {nullptr, nullptr},
    {"(Left(Event.Event,1)=\"C\") AND (Left(Event.CalfSex,1)=\"M\")",
     "ReproHerd.MaleCalves = ReproHerd.MaleCalves + ReproTemp.Total"},
    {"(Left(Event.Event,1)=\"C\") AND (Right(Event.CalfSex,1)=\"M\") AND (Len(Event.CalfSex)=2)",
     "ReproHerd.MaleCalves = ReproHerd.MaleCalves + ReproTemp.Total"},
    {"(Left(Event.Event,1)=\"C\") AND (Left(Event.CalfSex,1)=\"F\")",
     "ReproHerd.FemaleCalves = ReproHerd.FemaleCalves + ReproTemp.Total"},
    {"(Left(Event.Event,1)=\"C\") AND (Right(Event.CalfSex,1)=\"F\") AND (Len(Event.CalfSex)=2)",
     "ReproHerd.FemaleCalves = ReproHerd.FemaleCalves + ReproTemp.Total"},
    {"(Left(Event.Event,1)=\"C\") AND (Len(Event.CalfSex)=2)",
     "ReproHerd.Twins = ReproHerd.Twins + ReproTemp.Total"},
};

// A Null cell counts as 0, and so does a column the list does not have.
int sumOf(db::Dataset &list, const char *field)
{
    const int column = list.fieldIndex(QLatin1String(field));
    int sum = 0;
    if (column >= 0)
        for (int row = 0; row < list.recordCount(); ++row)
            sum += list.value(row, column).toInt();
    return sum;
}

} // namespace

// Splits at the last blank and reads the year from the last four characters. "june 2024" gives 1
// June 2024, as case is ignored; "June 24" gives a null date, because "e 24" is not a number.
QDate MonthOfEntry(const QString &entry)
{
    const QString text = entry.trimmed();
    const int blank = int(text.lastIndexOf(QLatin1Char(' ')));
    if (blank < 0)
        return {};
    bool ok = false;
    const int year = text.right(4).toInt(&ok);
    const QString name = text.left(blank).trimmed();
    for (int month = 1; ok && month <= 12; ++month)
        if (MonthNames.at(size_t(month - 1)).compare(name, Qt::CaseInsensitive) == 0)
            return QDate(year, month, 1);
    return {};
}

HerdStats::HerdStats(CalendarView &view, PageHost &host) : view_(view), host_(host) {}

void HerdStats::SetStatsCombos()
{
    months.clear();
    QDate month = clock().today();
    month = QDate(month.year(), month.month(), 1);
    // This month and the 120 before it, so ten years back. Index 11 as the start and 0 as the end
    // make a span of twelve months: in June 2024 it runs from July 2023 to June 2024.
    for (int i = 0; i < 121; ++i) {
        months << MonthNames.at(size_t(month.month() - 1)) + QLatin1Char(' ')
                      + QString::number(month.year());
        month = month.addMonths(-1);
    }
    endIndex = 0;
    startIndex = 11;
}

void HerdStats::count(const QString &herd, const QString &from, const QString &to,
                      const QString &condition, const QString &set)
{
    // SELECT INTO creates the table and fails when it already exists, so a leftover is dropped
    // before the query as well as after use.
    DropReproTemp();
    // The four texts go in through one arg() call, so a percent sign inside a value is not taken
    // for another placeholder. The herd is the one on the Cow record now, whatever it was on the
    // day of the event.
    dm->RunSQL(singleQuoted(
        QStringLiteral(
            "SELECT Year(Event.EventDate) AS ReproYear, Month(Event.EventDate) AS ReproMonth, "
            "Count(Event.EventDate) AS Total INTO ReproTemp FROM Event INNER JOIN Cow ON "
            "Event.NationalID = Cow.NationalID WHERE (Cow.HerdCode = %1) AND (Event.EventDate "
            "Between %2 And %3) AND %4 GROUP BY Year(Event.EventDate), Month(Event.EventDate)")
            .arg(herd, from, to, condition)));
    // The inner join changes just the months that have a row in ReproTemp; a month without such
    // events keeps what it had. Groups outside the span find no partner and are dropped.
    dm->RunSQL(QStringLiteral(
                   "UPDATE ReproHerd INNER JOIN ReproTemp ON (ReproHerd.ReproYear = "
                   "ReproTemp.ReproYear) AND (ReproHerd.ReproMonth = ReproTemp.ReproMonth) SET ")
               + set);
    DropReproTemp();
}

void HerdStats::Generate()
{
    // An index outside the list gives an empty entry and so a null date, which ends in the same
    // message. The entries run from new to old, so a valid start has the higher or the same index.
    const QDate first = MonthOfEntry(months.value(startIndex));
    const QDate last = MonthOfEntry(months.value(endIndex));
    if (!first.isValid() || !last.isValid() || last < first) {
        prompter().information(QStringLiteral("Start Date Greater Than End Date."));
        return;
    }
    RequireCalendarPicture();
    const CalendarRun run(view_, QStringLiteral("Generating Herd Statistics"), 11);
    Progress &progress = run.progress();

    // The list reads ReproHerd, so it is closed before the rows are deleted.
    qHerdStats.close();
    const QString herd = QuoteSQL(host_.CurrentHerd());
    AtomicAction action;
    dm->RunSQL(QStringLiteral("DELETE * FROM ReproHerd"));
    // The rows must exist before the counts, which just update them; this also keeps months
    // without events in the list.
    for (QDate month = first; month <= last; month = month.addMonths(1))
        dm->RunSQLParams(
            QStringLiteral("INSERT INTO ReproHerd (ReproYear,ReproMonth,MonthName) Values (?,?,?)"),
            {month.year(), month.month(), MonthNames.at(size_t(month.month() - 1))});
    const QString from = SQLDate(first);
    // The end is the first day of the following month, so events late on the last day are still
    // inside. For June 2024 that is 1 July; events of 1 July itself form a July group, which has
    // no row to join.
    const QString to = SQLDate(last.addMonths(1));
    for (const Count &c : kCounts) {
        if (!c.condition)
            dm->RunSQL(QStringLiteral(
                "UPDATE ReproHerd SET ReproHerd.MaleCalves = 0, ReproHerd.FemaleCalves = 0, "
                "ReproHerd.Twins = 0"));
        else
            count(herd, from, to, QLatin1String(c.condition), QLatin1String(c.set));
        progress.step();
    }
    // The calf columns were zeroed so that they could be added to. Turning the remaining zeros
    // into Null leaves such months blank, and the list's statement reads them back as 0 with Nz.
    for (const char *column : {"MaleCalves", "FemaleCalves", "Twins"})
        dm->RunSQL(QStringLiteral("UPDATE ReproHerd SET %1 = Null WHERE %1 = 0")
                       .arg(QLatin1String(column)));
    action.commit();
    progress.hide();
    DisplayHerdStats();
}

// With 3 male and 1 female calves a row shows 75 and 25; without calves both stay Null, which
// avoids a division by zero. For printing, the text is returned without being run and neither the
// open list nor the totals change; otherwise the list is opened and summed again.
QStringList HerdStats::SetHerdStatsSQL(bool createReport)
{
    // A month with calves of one sex only shows 100 and 0: the other sex's count is Null there.
    QStringList lines{QStringLiteral(
        "SELECT *, IIf(Nz([MaleCalves],0)+Nz([FemaleCalves],0)>0,Round(Nz([MaleCalves],0)/(Nz([MaleCalves],0)+"
        "Nz([FemaleCalves],0))*100),Null) AS MalePercent, IIf(Nz([MaleCalves],0)+Nz([FemaleCalves],0)>0,"
        "Round(Nz([FemaleCalves],0)/(Nz([MaleCalves],0)+Nz([FemaleCalves],0))*100),Null) AS FemalePercent")};
    if (createReport)
        lines << QStringLiteral("INTO Report");
    lines << QStringLiteral("FROM ReproHerd");
    if (createReport) {
        lines << QStringLiteral("ORDER BY ReproYear DESC, ReproMonth DESC");
        return lines;
    }
    qHerdStats.close();
    qHerdStats.setSql(lines);
    qHerdStats.open();

    totals = {};
    totals.months = qHerdStats.recordCount();
    totals.calvings = sumOf(qHerdStats, "Calving");
    totals.dryOffs = sumOf(qHerdStats, "DryOff");
    totals.soldOrDied = sumOf(qHerdStats, "Termination");
    totals.femaleCalves = sumOf(qHerdStats, "FemaleCalves");
    totals.maleCalves = sumOf(qHerdStats, "MaleCalves");
    totals.twins = sumOf(qHerdStats, "Twins");
    // The shares are taken from the summed calves, not averaged over the monthly percentages, so
    // months with many calves weigh more.
    const double calves = totals.femaleCalves + totals.maleCalves;
    totals.femalePercent = PercentText(totals.femaleCalves, calves);
    totals.malePercent = PercentText(totals.maleCalves, calves);
    return lines;
}

void HerdStats::DisplayHerdStats()
{
    // An exception must not leave the view busy, so the state is cleared before it is passed on,
    // and the statistics are then not shown.
    view_.SetBusy(true);
    try {
        SetHerdStatsSQL(false);
    } catch (...) {
        view_.SetBusy(false);
        throw;
    }
    view_.SetBusy(false);
    view_.ShowHerdStats();
}

QString HerdStats::Subtitle() const
{
    return months.value(startIndex) + QStringLiteral(" -> ") + months.value(endIndex);
}

void HerdStats::Print()
{
    // Printing depends on a list that Generate has opened and that has rows; otherwise the user is
    // told to generate first and nothing is run.
    if (!qHerdStats.isOpen() || qHerdStats.isEmpty()) {
        prompter().information(
            QStringLiteral("The report is empty. Please press generate to create report first."));
        return;
    }
    // This runs the statement into table Report, sorted from the newest month to the oldest, and a
    // failure stops before the print begins.
    if (!report.fillReport(SetHerdStatsSQL(true)))
        throw DatabaseError(QStringLiteral(
            "The list \"Herd Statistics Report\" could not be made ready for printing."));
    PrintGridReport(0, report.folder(), report.reportName(),
                    QStringLiteral("Herd Statistics Report"), Subtitle());
}

} // namespace qw
