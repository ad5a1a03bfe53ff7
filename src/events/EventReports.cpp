/*
 * Manages saved event reports as pairs of files and lets the tab work on a separate working pair.
 * Choosing a report copies its pair over the working one and reads the filter from there; saving
 * copies the other way. The filter is held in memory and written to the working .rpt when it
 * changes, so ReportChanged can tell whether anything differs by comparing files. The dates and
 * the since-calving mark live in memory alone. The tab is reached through callbacks, which are
 * tested before use and may be left unset.
 */
#include "events/EventReports.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/FileNames.h"
#include "core/FileUtils.h"
#include "core/SharedGlobals.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qw {

const QString EventReports::WorkingName = QStringLiteral("rptEvent");
const QString EventReports::TemplateName = QStringLiteral("rptEventsTemplate");

namespace {

const QString kIni = QStringLiteral("Ini");
const QString kRpt = QStringLiteral("rpt");

QString saved(const QString &name)
{
    return QStringLiteral("Report '%1'\r\rSaved").arg(EscapeAmpersands(name));
}

} // namespace

QString EventReports::ReportFile(const QString &name, const QString &extension)
{
    return resolvePath(dataFile(QStringLiteral("Reports")), name + QLatin1Char('.') + extension);
}

// The .rpt file alone makes a report appear here; ChooseReport supplies the columns if its .Ini is
// missing.
QStringList EventReports::SavedReports()
{
    QStringList names;
    const QDir folder(dataFile(QStringLiteral("Reports")));
    for (const QString &file : folder.entryList(QDir::Files | QDir::Hidden))
        if (matchesFileMask(file, QStringLiteral("*.rpt"))) {
            const QString name = file.left(file.size() - 4);
            if (name.compare(WorkingName, Qt::CaseInsensitive) != 0
                && name.compare(TemplateName, Qt::CaseInsensitive) != 0)
                names << name;
        }
    names.sort(Qt::CaseInsensitive);
    return names;
}

// orderSql stays empty here, so a caller that wants the printed rows sorted has to set it.
EventReportQuery EventReports::query(const QString &groupConditions, const QString &herd) const
{
    EventReportQuery q;
    q.filter = filter;
    q.groupConditions = groupConditions;
    q.herd = herd;
    q.start = start;
    q.end = end;
    q.sinceCalving = sinceCalving;
    return q;
}

// The folder test comes first because the name is later made into a path. Either file of a pair is
// enough to refuse the name, so a leftover half is not overwritten. "RPTEVENT" is refused too, as
// letter case does not count.
bool EventReports::nameAllowed(const QString &name) const
{
    if (!NameStaysInFolder(name)) {
        prompter().error(UnsafeNameMessage(QStringLiteral("Report")));
        return false;
    }
    if (name.compare(WorkingName, Qt::CaseInsensitive) == 0
        || name.compare(TemplateName, Qt::CaseInsensitive) == 0) {
        prompter().error(
            QStringLiteral("'%1' is kept for the program's own use.\r\rPlease Try Again")
                .arg(name));
        return false;
    }
    if (QFileInfo::exists(ReportFile(name, kIni)) || QFileInfo::exists(ReportFile(name, kRpt))) {
        prompter().error(QStringLiteral("Report '%1' Already Exists.").arg(EscapeAmpersands(name)));
        return false;
    }
    return true;
}

bool EventReports::chosenOrSay(const QString &message) const
{
    if (!reportName.isEmpty())
        return true;
    prompter().information(message);
    return false;
}

void EventReports::refill(const QString &select)
{
    if (fillReports)
        fillReports();
    // Set after the refill, so the given name stands whatever the callback did to it.
    reportName = select;
}

// Leaves the working pair and the filter in memory as they are; just the choice and the panels are
// reset.
void EventReports::forgetReport()
{
    refill(QString());
    if (closeReport)
        closeReport();
    generatorShown = false;
    columnsTabShown = false;
    isNew = false;
}

void EventReports::ChooseReport(const QString &name)
{
    reportName = name;
    // Clearing the choice leaves the working pair and the filter untouched.
    if (name.isEmpty())
        return;
    if (!QFileInfo::exists(ReportFile(name, kIni))) {
        prompter().information(
            QStringLiteral("Due to an Quillowen version change the display "
                           "columns for this report will need to be set again."));
        // Stored under the report's own name, so the message does not come up again next time.
        CopyFileOver(ReportFile(TemplateName, kIni), ReportFile(name, kIni));
        columnsTabShown = true;
        generatorShown = !generatorShown;
    }
    CopyFileOver(ReportFile(name, kIni), ReportFile(WorkingName, kIni));
    if (QFileInfo::exists(ReportFile(name, kRpt)))
        CopyFileOver(ReportFile(name, kRpt), ReportFile(WorkingName, kRpt));
    else
        CopyFileOver(ReportFile(TemplateName, kRpt), ReportFile(WorkingName, kRpt));
    // Reads the working .rpt, so it has to follow the copying above and come before the report is
    // shown.
    ReadReportFilter();
    if (reloadColumns)
        reloadColumns();
    if (showReport)
        showReport();
}

void EventReports::ensureWorkingPair()
{
    // The two files are tested separately, so one that exists keeps its contents when the other
    // has to be made.
    for (const QString &extension : {kIni, kRpt})
        if (!QFileInfo::exists(ReportFile(WorkingName, extension)))
            CopyFileOver(ReportFile(TemplateName, extension), ReportFile(WorkingName, extension));
}

// Ticks are looked up for the texts in items, which must be filled beforehand; with an empty list
// no event is ticked and the report has no rows. The qw:: prefix is needed because the method
// hides the free function of the same name.
void EventReports::ReadReportFilter()
{
    filter = qw::ReadReportFilter(ReportFile(WorkingName, kRpt), items);
}

void EventReports::WriteReportFilter()
{
    qw::WriteReportFilter(ReportFile(WorkingName, kRpt), items, filter);
}

// query() takes the filter from memory, so showing the report does not have to wait for the file.
void EventReports::FilterChanged()
{
    if (showReport)
        showReport();
    WriteReportFilter();
}

// Changes memory only: the caller has to write the filter if the working .rpt is to follow. The
// dates stay.
void EventReports::ClearReportFilters()
{
    filter = EventReportFilter();
}

bool EventReports::Apply()
{
    if (!chosenOrSay(QStringLiteral("No Report Selected.")))
        return false;
    if (showReport)
        showReport();
    return true;
}

bool EventReports::Modify()
{
    if (!chosenOrSay(QStringLiteral("No Report Selected To Modify.")))
        return false;
    // Modify works as a switch: a second call hides the panel again.
    generatorShown = !generatorShown;
    return true;
}

// Nothing is written, because the filter file does not hold the dates.
void EventReports::ClearDates()
{
    start = end = QDate();
    sinceCalving = false;
    if (showReport)
        showReport();
}

void EventReports::SinceCalvingChanged(bool on)
{
    sinceCalving = on;
    // The dates and since-calving exclude each other. Switching it off does not bring the old
    // dates back.
    if (on)
        start = end = QDate();
    if (showReport)
        showReport();
}

// Replaces a pair of the same name without asking, so a newly typed name must pass nameAllowed
// before this is called.
void EventReports::SaveWorkingReportAs(const QString &name, bool showMessage)
{
    ensureWorkingPair();
    // The filters first: a pair is only complete with both files.
    CopyFileOver(ReportFile(WorkingName, kRpt), ReportFile(name, kRpt));
    // If this copy fails, the .rpt is already there and the report can still be listed and chosen.
    // An .Ini alone would not be listed.
    CopyFileOver(ReportFile(WorkingName, kIni), ReportFile(name, kIni));
    if (showMessage)
        prompter().information(saved(name));
}

void EventReports::New()
{
    const QString name = prompter()
                             .inputText(QStringLiteral("New Report"),
                                        QStringLiteral("Enter New Report Name"), QString())
                             .value_or(QString())
                             .trimmed();
    if (name.isEmpty() || !nameAllowed(name))
        return;
    SaveWorkingReportAs(name, false);
    // The pair has to be on disk by now, since SavedReports finds a report by its .rpt.
    refill(name);
    CopyFileOver(ReportFile(TemplateName, kIni), ReportFile(WorkingName, kIni));
    CopyFileOver(ReportFile(TemplateName, kRpt), ReportFile(WorkingName, kRpt));
    // The cleared filter is written over the template's copy, so the listed events start unticked
    // whatever the template held.
    ClearReportFilters();
    WriteReportFilter();
    if (reloadColumns)
        reloadColumns();
    if (showReport)
        showReport();
    // Lets ReportChanged delete the pair if the farmer discards the report before saving it.
    isNew = true;
    generatorShown = !generatorShown;
}

void EventReports::Save()
{
    if (!chosenOrSay(QStringLiteral("No Report Selected")))
        return;
    SaveWorkingReportAs(reportName, true);
    // From now on, discarding changes goes back to the saved pair instead of deleting it.
    isNew = false;
}

void EventReports::SaveReportAs()
{
    if (!chosenOrSay(QStringLiteral("No Report Selected")))
        return;
    const QString name = prompter()
                             .inputText(QStringLiteral("Save As"),
                                        QStringLiteral("Enter New Report Name"), QString())
                             .value_or(QString())
                             .trimmed();
    if (name.isEmpty()) {
        prompter().information(QStringLiteral("No Report Name Entered. Please Try Again"));
        return;
    }
    if (!nameAllowed(name))
        return;
    SaveWorkingReportAs(name, true);
    isNew = false;
    // No files need copying back: the working pair is what was just saved. The report it came from
    // keeps its own pair unchanged.
    refill(name);
}

void EventReports::Rename()
{
    if (!chosenOrSay(QStringLiteral("No Report Selected")))
        return;
    const QString name = prompter()
                             .inputText(QStringLiteral("Rename"),
                                        QStringLiteral("Enter New Report Name"), reportName)
                             .value_or(QString())
                             .trimmed();
    if (name.isEmpty() || name == reportName)
        return;
    // Only a change of letter case may reuse the report's own files.
    if (name.compare(reportName, Qt::CaseInsensitive) != 0 && !nameAllowed(name))
        return;
    // A change of letter case skipped nameAllowed, so the folder test is made here for that path
    // as well.
    if (!NameStaysInFolder(name)) {
        prompter().error(UnsafeNameMessage(QStringLiteral("Report")));
        return;
    }
    const QString folder = dataFile(QStringLiteral("Reports"));
    const QString oldRpt = ReportFile(reportName, kRpt);
    const QString oldIni = ReportFile(reportName, kIni);
    // Built by hand because ReportFile returns the letter case of an existing file: "heifers" to
    // "Heifers" would give the old path again.
    const QString newRpt = folder + QLatin1Char('/') + name + QStringLiteral(".rpt");
    const QString newIni = folder + QLatin1Char('/') + name + QStringLiteral(".Ini");
    if (QFileInfo::exists(oldRpt))
        MoveFileOver(oldRpt, newRpt);
    try {
        if (QFileInfo::exists(oldIni))
            MoveFileOver(oldIni, newIni);
    } catch (...) {
        // Both files keep one name.
        if (QFileInfo::exists(newRpt))
            MoveFileOver(newRpt, oldRpt);
        // refill is not reached, so reportName keeps the old name.
        throw;
    }
    refill(name);
}

void EventReports::Delete()
{
    if (!chosenOrSay(QStringLiteral("No Report Selected")))
        return;
    if (prompter().yesNo(Risk::Destructive,
                         QStringLiteral("Are you sure you wish to delete the report\r\r'%1'?")
                             .arg(EscapeAmpersands(reportName)))
        != Prompter::Answer::Yes)
        return;
    // Exactly the report's two files: other files that begin with its name stay.
    DeleteIfExists(ReportFile(reportName, kIni));
    // Removed last: as long as the .rpt exists, SavedReports lists the report and the deletion can
    // be repeated.
    DeleteIfExists(ReportFile(reportName, kRpt));
    forgetReport();
}

// Compares the files, not the filter in memory, so an unwritten change goes unnoticed. Answer 0
// replaces the saved pair, 1 saves a new report under its own name or asks for another name, and
// any other answer discards. Without a dialog callback the answer is 0.
void EventReports::ReportChanged()
{
    if (reportName.isEmpty())
        return;
    if (SameTextFiles(ReportFile(WorkingName, kIni), ReportFile(reportName, kIni))
        && SameTextFiles(ReportFile(WorkingName, kRpt), ReportFile(reportName, kRpt)))
        return;
    const int tag = askReportChanged ? askReportChanged(reportName, isNew) : 0;
    if (tag == 0) {
        SaveWorkingReportAs(reportName, true);
    } else if (tag == 1) {
        if (isNew)
            SaveWorkingReportAs(reportName, true);
        else
            SaveReportAs();
    } else if (isNew) {
        // A discarded new report has no earlier state to return to, so its pair goes altogether.
        DeleteIfExists(ReportFile(reportName, kIni));
        DeleteIfExists(ReportFile(reportName, kRpt));
        forgetReport();
    } else {
        CopyFileOver(ReportFile(reportName, kIni), ReportFile(WorkingName, kIni));
        CopyFileOver(ReportFile(reportName, kRpt), ReportFile(WorkingName, kRpt));
        // The filter in memory still holds the dropped changes and must be read again before the
        // report is shown.
        ReadReportFilter();
        if (reloadColumns)
            reloadColumns();
        if (showReport)
            showReport();
    }
    generatorShown = false;
    columnsTabShown = false;
    isNew = false;
}

// For group "Heifers" with start 01/03/24, no end and today 15/03/24, this gives "Heifers
// 01/03/24 -> 15/03/24".
QString EventReports::PrintSubtitle(const QString &groupName, const QDate &today) const
{
    // The dates as the tab's date boxes show them.
    const auto shown = [](const QDate &date) { return date.toString(QStringLiteral("dd/MM/yy")); };
    QString subtitle = groupName;
    if (start.isValid())
        subtitle += QStringLiteral("  ") + shown(start) + QStringLiteral(" -> ")
                    + shown(end.isValid() ? end : today);
    if (sinceCalving)
        subtitle += QStringLiteral("  Current Calving -> ") + shown(today);
    return subtitle;
}

} // namespace qw
