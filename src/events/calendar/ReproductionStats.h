#pragma once

// The "Reproduction Stats" tab: for the cows of the current herd that calved in a range of
// dates, each cow's services with their sires and technicians (table ReproStats), how many cows
// were joined and conceived to the first, second and later services, and the conception rate
// of each sire (ReproBull) and technician (ReproStaff). The program picks the cows and their
// calvings; the shipped script Settings\ReproStats.SQL works out the services.

#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "shell/ListReport.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace qw {

class CalendarView;
class PageHost;

// The totals row of the report sub-tab; percentages and the mating start empty when none.
struct ReproTotals {
    int totalCows = 0;
    int cowsJoined = 0;
    QString matingStart;
    int artificial = 0;
    int natural = 0;
    int joinings = 0;
    int firstService = 0;
    QString firstPercent;
    int secondService = 0;
    QString secondPercent;
    int laterServices = 0;
    QString laterPercent;
};

// The boxes under the sire or technician grid.
struct ConceptionTotals {
    int listed = 0;
    int joinings = 0;
    int held = 0;
    QString conception;
};

class ReproductionStats {
public:
    ReproductionStats(CalendarView &view, PageHost &host);

    db::Dataset qReproStats{&dm->db, QStringLiteral("qReproStats")};
    db::Dataset qSireStats{&dm->db, QStringLiteral("qSireStats")};
    db::Dataset qTechStats{&dm->db, QStringLiteral("qTechStats")};
    ListReport reproduction{QStringLiteral("Reports"), QStringLiteral("rptReproduction")};
    ListReport returnInterval{QStringLiteral("Reports"), QStringLiteral("rptReturnInterval")};
    ListReport sires{QStringLiteral("Reports"), QStringLiteral("rptReproSire")};
    ListReport technicians{QStringLiteral("Reports"), QStringLiteral("rptReproTech")};

    // "Calving Dates" start and end; the report kind (0 "Reproduction", 1 "Return Interval").
    QDate start;
    QDate end;
    int reportType = 0;
    ReproTotals totals;
    ConceptionTotals sireTotals;
    ConceptionTotals techTotals;

    static QStringList ReportTypes();
    // Today less a year (365 days in a leap year, else 364), and today.
    void SetDefaults();
    ListReport &report() { return reportType == 1 ? returnInterval : reproduction; }
    QString ReportTitle() const;

    // The three grids opened with their current statements.
    void OpenQueries();
    // "Generate": the season's cows and their services worked out in one transaction, the
    // totals filled and the grids opened. A missing title picture or script stops it before any
    // table changes.
    void Generate();
    void DisplayReproStats();
    // The boxes under the sire and technician grids.
    void DisplayConceptionTotals();
    // The report's statement rebuilt from the kind's filters and order, and opened.
    void DisplayReproReport();
    // Copies the report into table Report; false when that failed.
    bool ReproductionReport();
    // Rows of a SELECT; -1 when it cannot run.
    int GetSQLRecordCount(const QString &strSQL);

    void PrintReport(int layout);
    void PrintSires();
    void PrintTechnicians();
    QString Subtitle() const;

private:
    QStringList reportLines(bool createReport);
    void fillConceptionTotals(const QString &table, ConceptionTotals &totals);
    void printTable(const QStringList &lines, ListReport &report, const QString &title);

    CalendarView &view_;
    PageHost &host_;
};

// The grid statements of the sire and technician sub-tabs, as three lines each.
QStringList SireStatsLines();
QStringList TechStatsLines();

} // namespace qw
