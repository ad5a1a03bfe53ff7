/*
 * Works the report tab of the Events page: ticking events, filtering by calf sex, grouping,
 * discarding a new report and choosing a saved one. The boxes change the tab's EventReports object
 * and the listing is run again, so the tests compare the row count with the report's state and its
 * files. Entering and leaving the tab matters too: leaving settles an unsaved report, and entering
 * fills the box of saved ones.
 */
#include "../EventFixture.h"

#include "events/ui/EventFrame.h"
#include "events/ui/EventReportTab.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/ui/ListReportPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace qw;
using namespace qw::test;

namespace {

class EventReportTabTest : public ::testing::Test {
protected:
    EventReportTabTest()
    {
        // The shipped files are copied before the page is built, as the tab works from report
        // templates and definitions on disk.
        farm.folders().copyShippedFiles();
        farm.folders().copyShippedDataFiles();
        sample = farm.addSample();
        dm->qCow.setSql("SELECT * FROM Cow WHERE HerdCode = '1234567' ORDER BY CowID");
        dm->qCow.open();
        frame = std::make_unique<TfraEvent>(&dialogs, &host);
        frame->SetDefaults();
        frame->show();
        frame->pcEvent->setCurrentWidget(frame->reportTab);
    }
    EventReportTab &tab() { return *frame->reportTab; }
    void tick(const QString &code)
    {
        // The two spaces after the code keep a short code from matching a longer one: "C" does not
        // tick "CN". Ticking an item is enough to run the list again.
        for (int i = 0; i < tab().clbEvents->count(); ++i)
            if (tab().clbEvents->item(i)->text().startsWith(code + "  "))
                tab().clbEvents->item(i)->setCheckState(Qt::Checked);
    }
    int rows() { return tab().panel->grid->model()->rowCount(); }

    ScriptedPrompter prompts;
    SmallFarm farm;
    SmallFarm::Sample sample;
    FakeDialogs dialogs;
    FakeHost host;
    // Declared last and so destroyed first, while the dialogs and host it was given still exist.
    std::unique_ptr<TfraEvent> frame;
};

TEST_F(EventReportTabTest, ANewReportListsTheTickedEventsAndIsDroppedWhenDiscarded)
{
    ASSERT_GT(tab().clbEvents->count(), 40);
    prompts.expectInput("Enter New Report Name", QString("Calvings"));
    tab().reports().New();
    EXPECT_TRUE(tab().pnlRepGen->isVisibleTo(frame.get()) || tab().reports().generatorShown);
    EXPECT_EQ(rows(), 0); // nothing ticked, nothing listed
    tick("CN");
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(tab().panel->pnlCount->text(), "2");
    // Calf sex "M": none of these calvings say.
    tab().cmbCalfSex->setCurrentIndex(0);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the test sends it
    // itself.
    emit tab().cmbCalfSex->activated(0);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(tab().reports().filter.calfSex, 0);

    // Grouping by cow is kept in the working definition.
    tab().ckbGroupByCow->setChecked(true);
    EXPECT_EQ(ReadReportSetting("Reports", "rptEvent", "Settings", "Group"), "NationalID");

    // Leaving the tab asks; Discard drops the new report.
    bool askedNew = false;
    // The question is answered by this callback, which must be in place before the tab is left; 2
    // is the Discard answer.
    tab().reports().askReportChanged = [&](const QString &, bool isNew) {
        askedNew = isNew;
        return 2;
    };
    frame->pcEvent->setCurrentIndex(0);
    EXPECT_TRUE(askedNew);
    EXPECT_TRUE(tab().reports().reportName.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(EventReports::ReportFile("Calvings", "rpt")));
}

TEST_F(EventReportTabTest, ASavedReportIsChosenInTheReportBox)
{
    WriteReportFilter(EventReports::ReportFile("Heats", "rpt"), tab().reports().items,
                      EventReportFilter{.ticked = {tab().clbEvents->item(0)->text()}});
    // A saved report is a pair of files, the filter in the rpt and the definition in the Ini, here
    // copied from the template.
    QFile::copy(EventReports::ReportFile("rptEventsTemplate", "Ini"),
                EventReports::ReportFile("Heats", "Ini"));
    // The files were written after the tab was first opened, so it is left and entered again to
    // make the box list them.
    frame->pcEvent->setCurrentIndex(0);
    frame->pcEvent->setCurrentWidget(frame->reportTab);
    ASSERT_EQ(tab().cmbReports->count(), 1);
    tab().cmbReports->setCurrentIndex(0);
    emit tab().cmbReports->activated(0);
    EXPECT_EQ(tab().reports().reportName, "Heats");
    EXPECT_EQ(tab().cmbReports->currentText(), "Heats");
    EXPECT_EQ(tab().clbEvents->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(rows(), 2); // the two calvings of the herd's current cows
}

} // namespace
