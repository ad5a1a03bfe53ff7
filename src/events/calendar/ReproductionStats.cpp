/*
 * Builds the reproduction figures for one herd and one range of calving dates, shows them in three
 * grids and prints them. Generate rewrites table ReproStats inside one transaction and lets a
 * script work out the services; the totals and grids are then read back from the finished tables.
 * The grids, the totals row and the printed lists therefore show the last generated figures, not
 * live events. The report kind chosen in reportType decides which list definition supplies the
 * filters, order and title. Printing goes by way of table Report, which is filled anew from the
 * statement of the list being printed.
 */
#include "events/calendar/ReproductionStats.h"

#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "events/calendar/CalendarPorts.h"
#include "events/calendar/CalendarSupport.h"
#include "platform/Clock.h"
#include "platform/Progress.h"
#include "shell/PageHost.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/report/ListPrinting.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <utility>

namespace qw {

namespace {

// The calculated Confirmed column exists only in the on-screen statement; ReproductionReport swaps
// this field list for plain table columns.
const QString kReproFields =
    QStringLiteral("Cow.*, IIf(Cow.ConfirmPreg,'Yes','') AS Confirmed, ReproStats.*");
// The inner join limits the list to cows that have a row in ReproStats, which means the cows of
// the last generated range.
const QString kReproFrom =
    QStringLiteral("FROM Cow INNER JOIN ReproStats ON Cow.NationalID = ReproStats.NationalID");

// Gives the day after the same date a year earlier for most of the year: 15 June 2024 less 365
// days is 16 June 2023, and 15 June 2023 less 364 days is 16 June 2022.
QDate yearBefore(const QDate &today)
{
    return today.addDays(QDate::isLeapYear(today.year()) ? -365 : -364);
}

// An unset date becomes empty text, and 15 June 2024 becomes 15/06/24.
QString boxText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yy")) : QString();
}

} // namespace

// The three entries must stay in the order fields, source, sort: printTable puts its INTO clause
// after the first, and PrintSires replaces the third.
QStringList SireStatsLines()
{
    // No joinings gives no rate rather than a division by zero.
    return {
        QStringLiteral("SELECT ReproBull.*, Bull.Name, IIf([ReproBull].[Joinings]>0,"
                       "Round([ReproBull].[Held]/[ReproBull].[Joinings]*100),Null) AS Conception"),
        QStringLiteral("FROM ReproBull INNER JOIN Bull ON ReproBull.SireID = Bull.BullID"),
        QStringLiteral("ORDER BY BullID ASC")};
}

QStringList TechStatsLines()
{
    // Held 12 out of Joinings 30 gives a Conception of 40. The entries keep the same three-part
    // order as the sire statement because printTable handles both.
    return {
        QStringLiteral(
            "SELECT ReproStaff.*, Staff.StaffName, IIf([ReproStaff].[Joinings]>0,"
            "Round([ReproStaff].[Held]/[ReproStaff].[Joinings]*100),Null) AS Conception"),
        QStringLiteral("FROM ReproStaff INNER JOIN Staff ON ReproStaff.StaffID = Staff.StaffID"),
        QStringLiteral("ORDER BY Staff.StaffID")};
}

// The view and the host are kept as references, so both must outlive this object. The report
// statement set here is a plain one, which OpenQueries replaces with the filtered and sorted one.
ReproductionStats::ReproductionStats(CalendarView &view, PageHost &host) : view_(view), host_(host)
{
    qReproStats.setSql(QStringList{QStringLiteral("SELECT Cow.*, ReproStats.*"), kReproFrom,
                                   QStringLiteral("ORDER BY Cow.CowID")});
    qSireStats.setSql(SireStatsLines());
    qTechStats.setSql(TechStatsLines());
    sires.secondSort = QStringLiteral("Bull ID");
}

QStringList ReproductionStats::ReportTypes()
{
    // The position in this list is the value of reportType, so a new order here would also need
    // changes in report() and ReportTitle.
    return {QStringLiteral("Reproduction"), QStringLiteral("Return Interval")};
}

void ReproductionStats::SetDefaults()
{
    end = clock().today();
    start = yearBefore(end);
}

QString ReproductionStats::ReportTitle() const
{
    // Any value other than 1 counts as the reproduction report, the same rule report() uses to
    // choose the definition, so title and contents agree.
    return reportType == 1 ? QStringLiteral("Return Interval Report")
                           : QStringLiteral("Reproduction Statistics Report");
}

QString ReproductionStats::Subtitle() const
{
    return QStringLiteral("Cows Calved Between ") + boxText(start) + QStringLiteral(" -> ")
           + boxText(end);
}

void ReproductionStats::OpenQueries()
{
    // Closing first makes the datasets read their tables again, which matters after Generate has
    // refilled them.
    for (db::Dataset *query : {&qSireStats, &qTechStats}) {
        query->close();
        query->open();
    }
    // The report opens on its full statement from the start, so that the "Confirmed" column its
    // definitions show is there before the first filter or change of kind.
    report().open(qReproStats, reportLines(false));
}

void ReproductionStats::Generate()
{
    // Both checks come before the datasets are closed and before any table is touched, so a
    // failure here leaves the previous results in place.
    RequireCalendarPicture();
    const QString script = programFile(QStringLiteral("Settings\\ReproStats.SQL"));
    if (!QFileInfo(script).isFile())
        throw InOutError(QStringLiteral("Cannot open file \"%1\". The file does not exist.")
                             .arg(QDir::toNativeSeparators(script)));
    // The grids read the very tables that are about to be emptied and refilled; OpenQueries opens
    // them again at the end.
    for (db::Dataset *query : {&qReproStats, &qSireStats, &qTechStats})
        query->close();
    const CalendarRun run(view_, QStringLiteral("Selecting Calvings"), 0);
    Progress &progress = run.progress();

    const QDate today = clock().today();
    // The corrected dates are stored back in the fields, so the subtitle names the range really
    // used. With no start it becomes about a year ago, and an end that is missing or before the
    // start becomes today.
    if (!start.isValid())
        start = yearBefore(today);
    if (!end.isValid() || end < start)
        end = today;
    const QString from = SQLDate(start);
    const QString to = SQLDate(end);
    const QString herd = QuoteSQL(host_.CurrentHerd());

    // Everything up to commit() belongs to one transaction, so the old rows are not given up
    // unless the new ones and the script's results are complete.
    AtomicAction action;
    dm->RunSQL(QStringLiteral("DELETE * FROM ReproStats"));
    // Both limits are exclusive: a calving on the start or end date itself is not picked. Grouping
    // by cow and date folds repeated events of one day into one row, which earliestOnly relies on
    // because it cannot separate equal dates. The three values are filled in by a single arg call,
    // so a percent sign in the herd code is not taken for a placeholder.
    dm->RunSQL(QStringLiteral(
                   "INSERT INTO ReproStats ( NationalID, CalvingDate ) SELECT Event.NationalID, "
                   "Event.EventDate AS CalvingDate FROM Event INNER JOIN Cow ON Event.NationalID = "
                   "Cow.NationalID WHERE (Left(Event.Event,1)='C') AND (Event.EventDate > %1) AND "
                   "(Event.EventDate < %2) AND (Cow.HerdCode = %3) GROUP BY Event.NationalID, "
                   "Event.EventDate")
                   .arg(from, to, herd));
    // Leaves one calving per cow by joining the table to itself. For a cow with 1 March and 20
    // December, the December row finds an earlier partner and is set to Null, while the March row
    // finds none and stays. The Null rows are then deleted.
    const auto earliestOnly = [](const QString &table) {
        dm->RunSQL(
            QStringLiteral(
                "UPDATE %1 INNER JOIN %1 AS ReproTest ON %1.NationalID = ReproTest.NationalID "
                "SET %1.CalvingDate = Null WHERE %1.CalvingDate > ReproTest.CalvingDate")
                .arg(table));
        dm->RunSQL(QStringLiteral("DELETE * FROM %1 WHERE CalvingDate IS Null").arg(table));
    };
    earliestOnly(QStringLiteral("ReproStats"));

    // Calvings known only from lactations; a calving event in the range wins over them.
    DropReproTemp();
    // SELECT INTO creates its table, so any ReproTemp left from an earlier run has to be dropped
    // first.
    dm->RunSQL(
        QStringLiteral(
            "SELECT Lactation.NationalID, Lactation.CalvingDate INTO ReproTemp FROM Cow INNER "
            "JOIN Lactation ON Cow.NationalID = Lactation.NationalID WHERE "
            "(Lactation.CalvingDate > %1) AND (Lactation.CalvingDate < %2) AND (Cow.HerdCode = %3) "
            "GROUP BY Lactation.NationalID, Lactation.CalvingDate")
            .arg(from, to, herd));
    // The lactation dates are reduced before the merge, so that a cow cannot bring in two rows.
    earliestOnly(QStringLiteral("ReproTemp"));
    // Removing cows that already have an event row keeps ReproStats at one row per cow. A cow with
    // an event on 10 April and a lactation from 12 April stays at 10 April.
    dm->RunSQL(QStringLiteral(
        "DELETE * FROM ReproTemp WHERE NationalID IN (SELECT NationalID FROM ReproStats)"));
    dm->RunSQL(QStringLiteral(
        "INSERT INTO ReproStats ( NationalID, CalvingDate ) SELECT ReproTemp.NationalID, "
        "ReproTemp.CalvingDate FROM ReproTemp"));
    DropReproTemp();

    // The script works on the calvings just inserted, so it has to run after the merge and before
    // the commit.
    dm->RunFileSQLByLine(script, true, QStringLiteral("Generating Reproduction Statistics"));
    action.commit();

    // The totals and grids read what the script wrote, so they come after the commit.
    DisplayReproStats();
    OpenQueries();
    DisplayConceptionTotals();
    progress.hide();
    view_.ShowReproStats();
}

// The rate is pooled over all rows, not averaged from the row rates: 30 held of 60 and 1 held of
// 10 give 31 of 70, about 44 percent, where the average of the two rates would be 30.
void ReproductionStats::fillConceptionTotals(const QString &table, ConceptionTotals &t)
{
    t = {};
    t.listed = GetSQLRecordCount(QStringLiteral("SELECT * FROM ") + table);
    t.joinings = int(dm->GetSQLInteger(QStringLiteral("SELECT Sum(Joinings) AS J FROM ") + table,
                                       QStringLiteral("J")));
    t.held = int(dm->GetSQLInteger(QStringLiteral("SELECT Sum(Held) AS H FROM ") + table,
                                   QStringLiteral("H")));
    // Negative sums are raised to 0 before the percentage is worked out.
    t.joinings = qMax(t.joinings, 0);
    t.held = qMax(t.held, 0);
    t.conception = PercentText(t.held, t.joinings);
}

void ReproductionStats::DisplayConceptionTotals()
{
    fillConceptionTotals(QStringLiteral("ReproBull"), sireTotals);
    fillConceptionTotals(QStringLiteral("ReproStaff"), techTotals);
}

int ReproductionStats::GetSQLRecordCount(const QString &strSQL)
{
    return CountRows(strSQL);
}

void ReproductionStats::DisplayReproStats()
{
    ReproTotals &t = totals;
    // Cleared first so that nothing from an earlier range survives, such as a mating start when
    // the new range has no services.
    t = {};
    t.totalCows = GetSQLRecordCount(QStringLiteral("SELECT NationalID FROM ReproStats"));
    t.cowsJoined = GetSQLRecordCount(
        QStringLiteral("SELECT NationalID FROM ReproStats WHERE Joinings Is Not Null"));
    const double firstService =
        dm->GetSQLDate(QStringLiteral("SELECT Min(Service1) AS MatingStart FROM ReproStats"),
                       QStringLiteral("MatingStart"));
    // A serial of 0 stands for no service date, and the text then stays empty.
    if (firstService != 0)
        t.matingStart = LocalDateStr(dateFromSerial(firstService));
    // Each service's sire looked up among the bulls on file: the farm's own bulls (with a local
    // ID) are natural, the rest artificial; a sire not on file counts in neither.
    QHash<QString, std::pair<int, int>> bulls; // BullID -> artificial rows, natural rows
    {
        auto query = dm->NewQuery();
        query->setSql(
            QStringLiteral("SELECT BullID, LocalBullID FROM Bull WHERE BullID Is Not Null"));
        query->open();
        for (int row = 0; row < query->recordCount(); ++row) {
            // Keys are upper case so that IDs match whatever their case. The counts are per row on
            // file: an ID held by two rows, one with a local ID and one without, adds one to both
            // kinds for each service.
            auto &kind = bulls[query->value(row, 0).toString().toUpper()];
            (query->value(row, 1).isNull() ? kind.first : kind.second) += 1;
        }
        query->close();
        query->setSql(QStringLiteral(
            "SELECT Sire1, Sire2, Sire3, Sire4, Sire5, Sire6, Sire7, Sire8 FROM ReproStats"));
        query->open();
        for (int row = 0; row < query->recordCount(); ++row)
            for (int i = 0; i < 8; ++i) {
                // Each filled sire column counts as a service, so a cow served three times by the
                // same bull adds three.
                const QVariant sire = query->value(row, i);
                if (sire.isNull())
                    continue;
                const auto found = bulls.constFind(sire.toString().toUpper());
                if (found != bulls.constEnd()) {
                    t.artificial += found->first;
                    t.natural += found->second;
                }
            }
    }
    t.joinings = qMax<int>(
        0, int(dm->GetSQLInteger(QStringLiteral("SELECT Sum(Joinings) AS Total FROM ReproStats"),
                                 QStringLiteral("Total"))));
    // The three groups do not overlap, because each cow falls under her own number of joinings: a
    // cow with 2 counts only as a second service.
    t.firstService =
        GetSQLRecordCount(QStringLiteral("SELECT NationalID FROM ReproStats WHERE Joinings = 1"));
    t.secondService =
        GetSQLRecordCount(QStringLiteral("SELECT NationalID FROM ReproStats WHERE Joinings = 2"));
    t.laterServices =
        GetSQLRecordCount(QStringLiteral("SELECT NationalID FROM ReproStats WHERE Joinings >= 3"));
    // The base is the cows joined, not all cows listed: 60 cows with one joining out of 80 joined
    // and 100 listed are measured against 80.
    t.firstPercent = PercentText(t.firstService, t.cowsJoined);
    t.secondPercent = PercentText(t.secondService, t.cowsJoined);
    t.laterPercent = PercentText(t.laterServices, t.cowsJoined);
}

// Serves both screen and printing. The saved sort order is appended here only for the screen
// statement.
QStringList ReproductionStats::reportLines(bool createReport)
{
    ListParts parts;
    parts.fields = {kReproFields};
    parts.from = kReproFrom;
    parts.herdField.clear();
    parts.byGroup = false;
    QStringList lines = report().lines(parts, QString(), createReport);
    if (!createReport) {
        const QString orderBy = OrderByLine(report().folder(), report().reportName());
        if (!orderBy.isEmpty())
            lines << orderBy;
    }
    return lines;
}

void ReproductionStats::DisplayReproReport()
{
    view_.SetBusy(true);
    try {
        report().open(qReproStats, reportLines(false));
    } catch (...) {
        // The busy state is lifted before the error travels on, otherwise the view would stay busy
        // after a failed query.
        view_.SetBusy(false);
        throw;
    }
    view_.SetBusy(false);
    view_.ShowReproStats();
}

// Relies on reportLines(true) starting with three lines, namely SELECT, the fields and the INTO
// clause. If that layout changes, the removals below would take away the wrong lines.
bool ReproductionStats::ReproductionReport()
{
    QStringList lines = reportLines(true);
    // "SELECT" and the fields become one line of the table's own columns, "INTO Report" after.
    lines.removeFirst();
    lines.removeFirst();
    lines.removeFirst();
    lines.prepend(QStringLiteral("SELECT Cow.*, ReproStats.* INTO Report"));
    return report().fillReport(lines);
}

void ReproductionStats::printTable(const QStringList &lines, ListReport &list, const QString &title)
{
    // INTO has to stand between the field list and FROM, which is why the statement arrives in
    // three parts.
    if (!list.fillReport({lines.at(0) + QStringLiteral(" INTO REPORT ") + lines.at(1)
                          + QLatin1Char(' ') + lines.at(2)}))
        throw DatabaseError(
            QStringLiteral("The list \"%1\" could not be made ready for printing.").arg(title));
    PrintGridReport(0, list.folder(), list.reportName(), title, QString());
}

void ReproductionStats::PrintReport(int layout)
{
    if (!ReproductionReport())
        throw DatabaseError(QStringLiteral("The list \"%1\" could not be made ready for printing.")
                                .arg(ReportTitle()));
    PrintGridReport(layout, report().folder(), report().reportName(), ReportTitle(), Subtitle());
}

void ReproductionStats::PrintSires()
{
    QStringList lines = SireStatsLines();
    // A sort order chosen for the list replaces the default one; SireID is then added as the last
    // key so that sires with equal values print in a steady order.
    lines[2] = OrderByLine(sires.folder(), sires.reportName());
    if (lines[2].isEmpty())
        lines[2] = QStringLiteral("ORDER BY BullID ASC");
    else
        lines[2] += QStringLiteral(", SireID ASC");
    printTable(lines, sires, QStringLiteral("Sire Reproduction Report"));
}

void ReproductionStats::PrintTechnicians()
{
    printTable(TechStatsLines(), technicians, QStringLiteral("Technician Reproduction Report"));
}

} // namespace qw
