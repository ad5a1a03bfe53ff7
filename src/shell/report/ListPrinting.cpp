/*
 * Turns table Report into a laid-out document and hands it to the viewer, or writes a grid to a
 * CSV file. A grid report goes from definition to template to table rows, then the wanted layout
 * is checked against the definition's width before everything is laid out under a common heading.
 * Pictures skip the definition and the table but share the template loading and the heading. The
 * herd lines come from the data module's current herd row, so moving that row changes what the
 * next report prints.
 */
#include "shell/report/ListPrinting.h"

#include "core/csv/CsvExport.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "core/db/Database.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/report/ReportData.h"
#include "shell/report/ReportLayout.h"
#include "shell/report/ReportTemplate.h"
#include "shell/report/ReportViewer.h"

namespace qw {
namespace {

// Tests dm before its db, since the pointer may be null; either test failing raises before a query
// is prepared.
db::Database &database()
{
    if (!dm || !dm->db.isOpen())
        throw DatabaseError(QStringLiteral("The farm database is not open."));
    return dm->db;
}

report::ReportTemplate reportTemplate(const QString &name)
{
    return report::ReportTemplate::load(
        dataFile(QStringLiteral("Reports/") + name + QStringLiteral(".json")));
}

// The title lines: the report's own two and the current herd's code, name, place and phone.
report::ReportHeading heading(const QString &title, const QString &subTitle)
{
    report::ReportHeading h;
    h.title = title;
    h.subTitle = subTitle;
    h.printed = clock().today();
    // With the herd list closed or on no row, the farm lines keep their initial state and the
    // report still gets its titles and date.
    const db::Dataset &herds = dm->qHerdList;
    if (herds.isOpen() && herds.currentRow() >= 0) {
        h.farmOwner = herds.asString(QStringLiteral("HerdCode")) + QStringLiteral(" - ")
                      + herds.asString(QStringLiteral("Name"));
        h.farmLocation = herds.asString(QStringLiteral("Address3")) + QStringLiteral(" - Ph: ")
                         + herds.asString(QStringLiteral("Phone"));
    }
    return h;
}

} // namespace

report::ReportDocument GridReportDocument(int layout, const QString &folder,
                                          const QString &reportName, const QString &title,
                                          const QString &subTitle)
{
    const ReportDefinition definition = ReadReportDefinition(folder, reportName);
    const report::ReportTemplate tmpl = reportTemplate(
        definition.group.isEmpty() ? QStringLiteral("frStandard") : QStringLiteral("frGroups"));
    // Reading the table comes before heading(), so a missing data module or closed database raises
    // here, before heading() uses dm.
    const report::ReportData data = report::readTable(database());
    return report::layOutGridReport(tmpl, definition, data,
                                    FittingLayout(layout, GetReportWidth(definition)),
                                    heading(title, subTitle));
}

int FittingLayout(int layout, int reportWidth)
{
    const std::array<bool, 8> allowed = report::layoutsAllowed(reportWidth);
    // An index outside 0 to 7 is handed back unchanged, and this test must come first because the
    // index is used on the array right after it.
    if (layout < 0 || layout > 7 || allowed[std::size_t(layout)])
        return layout;
    // Fewer newspaper columns in the same orientation, then the other orientation.
    const bool landscape = report::printLayouts()[std::size_t(layout)].landscape;
    // Steps of two keep the orientation. If layout 5 is landscape and does not fit, 3 and 1 are
    // tried, then 0, 2, 4 and 6.
    for (int l = layout - 2; l >= 0; l -= 2)
        if (allowed[std::size_t(l)])
            return l;
    const int other = landscape ? 0 : 1;
    for (int l = other; l <= 7; l += 2)
        if (allowed[std::size_t(l)])
            return l;
    // Nothing fits, so the first layout of the orientation asked for is used rather than refusing
    // to print.
    return landscape ? 1 : 0;
}

void PrintGridReport(int layout, const QString &folder, const QString &reportName,
                     const QString &title, const QString &subTitle)
{
    report::reportViewer().show(GridReportDocument(layout, folder, reportName, title, subTitle));
}

void PrintImageReport(const QByteArray &encodedImage, const QSize &imageSize, const QString &title,
                      const QString &subTitle)
{
    report::reportViewer().show(report::layOutImageReport(reportTemplate(QStringLiteral("frImage")),
                                                          encodedImage, QSizeF(imageSize),
                                                          heading(title, subTitle)));
}

// A dot counts as an extension only after the last slash: "/lists.old/cows" becomes
// "/lists.old/cows.csv", while "/lists/cows.txt" keeps its name.
bool ExportGridToChosenFile(const QAbstractItemModel &grid, const QList<int> &columns,
                            Progress *progress)
{
    QString file = prompter().saveFile(QStringLiteral("Save As"), QString(),
                                       QString::fromLatin1(kCsvSaveFilter));
    if (file.isEmpty())
        return false;
    // The dialog's default extension.
    if (!file.contains(QLatin1Char('.'))
        || file.lastIndexOf(QLatin1Char('.')) < file.lastIndexOf(QLatin1Char('/')))
        file += QStringLiteral(".csv");
    ExportGridCSV(grid, columns, file, true, progress);
    return true;
}

} // namespace qw
