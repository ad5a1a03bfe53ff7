// Times the list printing and the CSV writer on large lists: 20,000 rows of 12 columns laid out
// and written to PDF, and 1,000,000 rows written to CSV. Prints one line per figure.

#include "BenchSupport.h"
#include "core/csv/CsvExport.h"
#include "core/DateSerial.h"
#include "core/db/Database.h"
#include "shell/ReportDefinition.h"
#include "shell/report/ReportData.h"
#include "shell/report/ReportLayout.h"
#include "shell/report/ReportTemplate.h"
#include "shell/ui/ReportPainter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace qw;

namespace {

// Fills a table with made-up rows and times two ways of getting them out, a printed list as PDF
// and a CSV file. benchMain calls fill twice on the same temporary database: the small table goes
// through readTable, layOutGridReport and writePdf, each timed by itself, and the large one then
// replaces it for ExportCSV. twelveColumns describes the list, and its data names must match the
// columns that fill creates. The times are only printed; the exit code does not depend on them.
void fill(db::Database &db, int rows)
{
    // The second call finds the table of the first, which must go before it can be created again.
    db.exec("DROP TABLE IF EXISTS Report");
    db.exec("CREATE TABLE Report (CowID INTEGER, Name TEXT(30), HerdCode TEXT(10), "
            "DateOfBirth DATETIME, CalvingDate DATETIME, Milk DOUBLE, Fat DOUBLE, Protein DOUBLE, "
            "FatPercent DOUBLE, Lactation INTEGER, InMilk YESNO, Notes TEXT)");
    // One transaction holds all the inserts; a commit for each row would make filling a million
    // rows far slower.
    db::Transaction action(db);
    db::Statement insert = db.prepare("INSERT INTO Report VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
    const double born = toSerial(QDate(2018, 8, 1));
    for (int i = 0; i < rows; ++i) {
        // The one prepared statement serves all rows, so it is reset before new values are bound.
        insert.reset();
        insert.bind(1, i + 1);
        insert.bind(2, QStringLiteral("Cow number %1").arg(i + 1));
        insert.bind(3, QStringLiteral("H%1").arg(i % 4));
        // Dates are stored as day serials, so adding whole numbers moves them by days; row i =
        // 1600 is born 100 days after the base date.
        insert.bind(4, born + i % 1500);
        insert.bind(5, born + 700 + i % 900);
        insert.bind(6, 4000.0 + (i % 3000) * 1.37);
        insert.bind(7, 180.0 + (i % 97) * 0.91);
        insert.bind(8, 150.0 + (i % 89) * 0.77);
        insert.bind(9, 4.0 + (i % 50) / 37.0);
        insert.bind(10, 1 + i % 9);
        // True is stored as -1 and false as 0: rows 0, 3, 6 and so on get 0, the others -1.
        insert.bind(11, i % 3 ? -1 : 0);
        // Every fifth row has a note with a comma and quotes, which a CSV writer must quote and
        // escape; the others are null. 20,000 rows hold 4,000 notes.
        insert.bind(12, i % 5 ? QVariant() : QVariant(QStringLiteral("Lame, \"left\" hind")));
        insert.run();
    }
    action.commit();
}

ReportDefinition twelveColumns()
{
    const struct {
        const char *section, *data;
        int width;
        const char *mask;
    } cols[] = {
        {"Cow ID", "CowID", 45, ""},
        {"Name", "Name", 120, ""},
        {"Herd", "HerdCode", 40, ""},
        {"Born", "DateOfBirth", 70, "dd/mm/yy"},
        {"Calved", "CalvingDate", 70, "dd/mm/yy"},
        {"Milk", "Milk", 70, "#,##0"},
        {"Fat", "Fat", 55, "#0.0"},
        {"Protein", "Protein", 55, "#0.0"},
        {"Fat %", "FatPercent", 45, "#0.00"},
        {"Lact", "Lactation", 35, ""},
        {"In Milk", "InMilk", 45, ""},
        {"Notes", "Notes", 150, ""},
    };
    ReportDefinition d;
    int position = 0;
    for (const auto &c : cols) {
        ReportColumn col;
        col.section = QString::fromLatin1(c.section);
        col.name = col.section;
        col.data = QString::fromLatin1(c.data);
        col.width = c.width;
        col.mask = QString::fromLatin1(c.mask);
        // Positions count from 0 in the order of the table above.
        col.position = position++;
        col.selected = true;
        d.columns << col;
    }
    // Index 5 is the sixth entry, Milk; a column put in before it would shift these expressions to
    // the wrong one.
    d.columns[5].expression = "AVERAGE(Milk)";
    d.columns[5].totalExpression = "SUM(Milk)";
    d.count = "Cows";
    return d;
}

QString templatePath()
{
    return bench::shippedFolder(QStringLiteral("Reports")) + QStringLiteral("/frStandard.json");
}

} // namespace

int benchMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Declared before db, so the database object is destroyed first and the folder with its file
    // after it.
    QTemporaryDir dir;
    db::Database db;
    db.open(dir.filePath("Bench.db"));

    fill(db, 20000);
    QElapsedTimer timer;
    timer.start();
    const report::ReportData data = report::readTable(db);
    // restart() returns the milliseconds so far and starts again from 0, so the steps follow each
    // other without a gap. The next figure includes loading the template.
    const qint64 read = timer.restart();
    const report::ReportTemplate tmpl = report::ReportTemplate::load(templatePath());
    const report::ReportDocument doc = report::layOutGridReport(
        tmpl, twelveColumns(), data, 1,
        {"Benchmark", "20,000 cows", "H1 - Bench", "Nowhere", QDate(2024, 3, 5)});
    const qint64 laid = timer.restart();
    report::writePdf(doc, dir.filePath("list.pdf"));
    const qint64 pdf = timer.restart();
    std::printf("list printing: 20000 rows x 12 columns, %lld pages: read %lld ms, layout %lld ms, "
                "PDF %lld ms, total %lld ms (target < 10000 ms)\n",
                static_cast<long long>(doc.pages.size()), static_cast<long long>(read),
                static_cast<long long>(laid), static_cast<long long>(pdf),
                static_cast<long long>(read + laid + pdf));

    fill(db, 1000000);
    // Restarted after the fill, so creating the million rows does not count towards the export.
    timer.restart();
    const int rows = ExportCSV(db, "SELECT * FROM Report", dir.filePath("list.csv"), true);
    std::printf("CSV export: %d rows x 12 columns in %lld ms (target < 10000 ms)\n", rows,
                static_cast<long long>(timer.elapsed()));
    return 0;
}

int main(int argc, char **argv)
{
    return qw::bench::reportFailures(argv[0], [&] { return benchMain(argc, argv); });
}
