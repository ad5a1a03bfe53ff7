#pragma once

#include "events/EventReportSql.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace qw {

// The saved event reports of the "Event Report" tab and the working pair the tab shows. A report
// is <name>.Ini (its columns) and <name>.rpt (its filters) in the data folder's Reports folder;
// the tab always works on rptEvent.Ini / rptEvent.rpt, and a new report starts from
// rptEventsTemplate.Ini / .rpt. Every filter change is written to the working pair at once; the
// saved pair changes only through the report menu and the keep-or-drop question.
class EventReports {
public:
    static const QString WorkingName;  // "rptEvent"
    static const QString TemplateName; // "rptEventsTemplate"
    // <data folder>/Reports/<name>.<extension>, in the letter case of a file that exists.
    static QString ReportFile(const QString &name, const QString &extension);
    // The saved reports: the names of Reports/*.rpt but the working pair and the template,
    // sorted without regard to letter case.
    static QStringList SavedReports();

    // --- what the tab shows ---
    QString reportName; // the report box; empty when none is chosen
    bool isNew = false; // the hidden "New" box
    QStringList items;  // the event check list's items
    EventReportFilter filter;
    QDate start, end; // the date boxes (null: blank)
    bool sinceCalving = false;
    bool generatorShown = false;  // the generator panel ("&Modify")
    bool columnsTabShown = false; // the generator's "Columns" tab selected

    // --- what the tab does for it ---
    std::function<void()> showReport;         // DisplayEventReport
    std::function<void()> reloadColumns;      // the grid's columns from rptEvent
    std::function<void()> closeReport;        // report query closed, columns removed
    std::function<QStringList()> fillReports; // the report box refilled
    // TfrmReportChanged: 0 Replace, 1 Save As New / Save, 2 Discard.
    std::function<int(const QString &name, bool isNew)> askReportChanged;

    // The query of the report shown.
    EventReportQuery query(const QString &groupConditions, const QString &herd) const;

    // Choosing a report in the box: its pair becomes the working pair. A report without its
    // .Ini is given the template's columns, with a message.
    void ChooseReport(const QString &name);
    // A filter changed: the report shown again and the filters written to rptEvent.rpt.
    void FilterChanged();
    void ClearReportFilters();
    // "&Apply" and "&Modify"; false with a message when no report is chosen.
    bool Apply();
    bool Modify();
    // "&Clear": dates blank, since-calving off, report shown.
    void ClearDates();
    void SinceCalvingChanged(bool on);

    // The report menu.
    void New();
    void Save();
    void SaveReportAs();
    void Rename();
    void Delete();
    // The working pair saved under name; with showMessage the "Saved" message.
    void SaveWorkingReportAs(const QString &name, bool showMessage);
    void ReadReportFilter();
    void WriteReportFilter();
    // Leaving the tab or the page: lets the farmer keep or drop changes of the working pair.
    void ReportChanged();

    // The printed list's subtitle: the group, the dates, the since-calving note.
    QString PrintSubtitle(const QString &groupName, const QDate &today) const;

private:
    // A name the farmer typed that may become a new report; false, with a message, otherwise.
    bool nameAllowed(const QString &name) const;
    bool chosenOrSay(const QString &message) const;
    void refill(const QString &select);
    void forgetReport();
    // A data folder that never showed a report starts its working pair from the template.
    void ensureWorkingPair();
};

} // namespace qw
