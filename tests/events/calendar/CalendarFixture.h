#pragma once

// What the Calendar & Statistics page's tests share: a small farm with the shipped settings
// and report definitions, the page's logic on it with a scripted prompter, and fakes of its
// window and of the main window.

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "core/db/NewFarm.h"
#include "events/calendar/CalendarPorts.h"
#include "events/calendar/CalendarPresenter.h"
#include "platform/Progress.h"
#include "shell/report/ReportDocument.h"
#include "shell/report/ReportViewer.h"
#include "support/FakeHost.h"
#include "support/RecordingViewer.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace qw::test {

class FakeCalendarView final : public CalendarView {
public:
    void ShowCalendarGrid() override { ++gridsShown; }
    void ShowDueList() override { ++listsShown; }
    void ShowHerdStats() override { ++herdStatsShown; }
    void ShowFertilityList() override { ++fertilityShown; }
    void ShowReproStats() override { ++reproShown; }
    void SetBusy(bool on) override { busy = on; }
    QByteArray CalendarPicture(QSize &size) override
    {
        size = QSize(10, 10);
        ++picturesTaken;
        return QByteArray("picture");
    }

    int gridsShown = 0;
    int listsShown = 0;
    int herdStatsShown = 0;
    int fertilityShown = 0;
    int reproShown = 0;
    int picturesTaken = 0;
    bool busy = false;
};

class CalendarTest : public ::testing::Test {
protected:
    CalendarTest()
    {
        farm.folders().copyShippedFiles();
        farm.folders().copyShippedDataFiles();
        farm.addHerd();
        farm.addHerd({.herdCode = "7654321", .name = "Other Farm"});
        GestationDays = db::DefaultGestationDays;
        DryPeriodDays = db::DefaultDaysDry;
        LeadFeedDays = db::DefaultDaysLead;
        dm->setImportProgress(&progress);
        previousViewer_ = &report::reportViewer();
        report::setReportViewer(&viewer);
        dm->qHerdList.open();
        page.SetDefaults();
    }
    ~CalendarTest() override
    {
        report::setReportViewer(previousViewer_);
        GestationDays = DryPeriodDays = LeadFeedDays = 0;
        if (dm)
            dm->setImportProgress(nullptr);
    }

    QDate today() const { return farm.today(); }
    // A column of a dataset's rows in the order shown.
    static QStringList column(const db::Dataset &list, const QString &field)
    {
        QStringList out;
        const int c = list.fieldIndex(field);
        for (int row = 0; row < list.recordCount(); ++row)
            out << list.textOf(row, c);
        return out;
    }
    QVariantMap row(const QString &jetSql) { return farm.rows(jetSql).value(0); }
    // The texts of a printed document's first page that came from one template object
    // ("frtTitle", "frtSubTitle", "frd1").
    QStringList printed(int document, const QString &object) const
    {
        QStringList out;
        for (const report::ReportItem &item : viewer.shown.value(document).pages.value(0).items)
            if (item.name == object)
                out << item.text;
        return out;
    }

    ScriptedPrompter prompts;
    SmallFarm farm;
    SilentProgress progress;
    RecordingViewer viewer;
    FakeCalendarView view;
    FakeHost host;
    CalendarPresenter page{view, host};

private:
    report::ReportViewer *previousViewer_ = nullptr;
};

} // namespace qw::test
