/*
 * Checks the panel that surrounds a list report: its filter rows, Display box, column check list,
 * title clicks and print menu. The panel does not run the list itself when Apply or Clear is
 * clicked. It copies its boxes into the ListReport and emits applied(); the owner then opens the
 * dataset and calls showList(), a part that run() plays here. Column and sort choices are written
 * to the report definition, where the tests read them back. A separate test types dates into the
 * upload date dialog, using the same typing helper as the date filter.
 */
#include "shell/ui/ListReportPanel.h"

#include "core/Common.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "core/ui/DatasetModel.h"
#include "shell/FilterSQL.h"
#include "shell/ListReport.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/ui/DateBox.h"
#include "shell/ui/ChangeUploadDates.h"
#include "support/DateTyping.h"
#include "support/ScriptedPrompter.h"
#include "support/WhenShown.h"
#include "support/SmallFarm.h"
#include "support/TempFolders.h"

#include <QComboBox>
#include "shell/ui/DateEntry.h"
#include "support/CheckedModels.h"
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::test;

namespace {

// Sections and titles differ on purpose: [Cow ID] is shown as "Cow" and [Calving Date] as
// "Calved". Filters, check list and sort settings use the section name, and the grid uses the
// title. Calving Date starts unselected, but can still be filtered on.
const char *kDefinition = "[Settings]\nSort1=Name\nSortOrder1=ASC\n"
                          "[Cow ID]\nPosition=0\nName=Cow\nData=CowID\nWidth=40\nSelected=1\n"
                          "OrderSQL=CowID\nDataType=Number\n"
                          "[Name]\nPosition=1\nName=Name\nData=Name\nWidth=90\nSelected=1\n"
                          "OrderSQL=Name\nDataType=String\n"
                          "[Calving Date]\nPosition=2\nName=Calved\nData=CalvingDate\nWidth=70\n"
                          "Selected=0\nOrderSQL=CalvingDate\nDataType=Date\n";

class ListReportPanelTest : public ::testing::Test {
protected:
    // The body runs after the panel is built, so the definition does not exist when the panel is
    // made; loadFilterFields() is called once it does. The cow numbers 2, 3, 1 follow neither
    // number nor name order, so a sort in either shows, and Daisy alone has a calving date.
    ListReportPanelTest()
    {
        TempFolders::writeFile(farm.folders().dataFile("Reports/rptCows.Ini"), kDefinition);
        farm.addHerd();
        farm.addCow({.cowId = 2, .name = "Daisy", .calvingDate = QDate(2024, 3, 1)});
        farm.addCow({.cowId = 3, .name = "Clover"});
        farm.addCow({.cowId = 1, .name = "Bess"});
        checkModel(panel.model);
        panel.loadFilterFields();
    }
    // What a page does on applied(): run the list, then show it.
    void run()
    {
        ListParts parts;
        parts.fields = {"CowID, Name, CalvingDate"};
        parts.from = "FROM Cow";
        parts.herd = "1234567";
        // The dataset is opened from the filters, display limit and sort held in list at this
        // moment, so the boxes must have been read into it beforehand.
        list.open(cows, list.lines(parts, "", false));
        panel.showList();
    }
    QStringList titles() const
    {
        QStringList out;
        for (int c = 0; c < panel.model->columnCount(); ++c)
            out << panel.model->headerData(c, Qt::Horizontal).toString();
        return out;
    }

    ScriptedPrompter prompts;
    SmallFarm farm;
    ListReport list{"Reports", "rptCows"};
    // The initializer uses dm, so farm has to be declared, and therefore built, before this
    // member. The panel comes last because it refers to both list and cows.
    db::Dataset cows{&dm->db, "qCows"};
    ListReportPanel panel{list, cows};
};

TEST_F(ListReportPanelTest, FilterRowsShowTheBoxesOfTheFieldAndApplyReadsThem)
{
    QSignalSpy applied(&panel, &ListReportPanel::applied);
    auto &row = panel.filter1;
    EXPECT_EQ(row.cmbFilter->count(), 3);
    // The operator is picked before the field, and the boxes still have to follow: a date field
    // with "between" needs two date boxes and the word joining them, and no text box.
    row.cmbOperator->setCurrentIndex(FilterBetween);
    row.cmbFilter->setCurrentText("Calving Date");
    // isVisibleTo() tells whether the box would appear if the panel were shown; the panel is never
    // shown in this test, so isVisible() would be false throughout.
    EXPECT_TRUE(row.deStart->isVisibleTo(&panel));
    EXPECT_TRUE(row.deEnd->isVisibleTo(&panel));
    EXPECT_TRUE(row.lblAnd->isVisibleTo(&panel));
    EXPECT_FALSE(row.edtStart->isVisibleTo(&panel));
    setDateBoxValue(row.deStart, QDate(2024, 2, 1));
    setDateBoxValue(row.deEnd, QDate(2024, 4, 1));

    auto &row2 = panel.filter2;
    row2.cmbFilter->setCurrentText("Cow ID");
    row2.cmbOperator->setCurrentIndex(3);
    EXPECT_TRUE(row2.edtStart->isVisibleTo(&panel));
    EXPECT_FALSE(row2.lblAnd->isVisibleTo(&panel));
    QTest::keyClicks(row2.edtStart, "3x"); // a number box swallows letters
    EXPECT_EQ(row2.edtStart->text(), "3");
    QTest::keyClicks(panel.cmbDisplay->lineEdit(), "1x0%"); // Display takes a count or a percentage
    EXPECT_EQ(panel.cmbDisplay->currentText(), "10%");
    // Emptied again, or the 10% would be applied together with the filters and limit the list.
    panel.cmbDisplay->setEditText("");

    panel.btnApply->click();
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(list.filter1.field, "Calving Date");
    EXPECT_EQ(list.filter1.op, FilterBetween);
    EXPECT_EQ(list.filter1.start, LocalDateStr(QDate(2024, 2, 1))); // as the farmer writes dates
    EXPECT_EQ(list.filter1.end, LocalDateStr(QDate(2024, 4, 1)));
    EXPECT_EQ(list.filter2.field, "Cow ID");
    EXPECT_EQ(list.filter2.start, "3");
    run();
    // Bess has the lower number 1, but no calving date to fall between February and April.
    EXPECT_EQ(panel.pnlCount->text(), "1"); // Daisy, calved in March and numbered under 3

    // Clear has to empty the Display box as well as both filter rows. It emits applied() just as
    // Apply does, which brings the count to 2.
    panel.cmbDisplay->setEditText("10%");
    panel.btnClear->click();
    EXPECT_EQ(applied.count(), 2);
    EXPECT_FALSE(list.filter1.isSet());
    EXPECT_FALSE(list.filter2.isSet());
    EXPECT_TRUE(list.display.isEmpty());
    EXPECT_FALSE(row.deStart->isVisibleTo(&panel));
    EXPECT_FALSE(row.lblAnd->isVisibleTo(&panel));
    run();
    EXPECT_EQ(panel.pnlCount->text(), "3");
}

TEST_F(ListReportPanelTest, ADateFilterIsAppliedAsTyped)
{
    auto &row = panel.filter1;
    row.cmbOperator->setCurrentIndex(3);
    row.cmbFilter->setCurrentText("Calving Date");
    panel.show();
    panel.activateWindow();
    // The typed keys and the Alt shortcut need an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    // "&Apply" reads the date box; a text that is no date leaves the list's filter as it was.
    expectDateSaves("list filter", {QString(), QDate(), {}}, [&](const QString &typed, SaveBy by) {
        // Clearing first lets the two outcomes be told apart. A refused text leaves the filter
        // unset and gives nullopt; an accepted blank sets it with an empty start and gives a null
        // date.
        list.filter1.clear();
        setDateBoxValue(row.deStart, QDate(2024, 3, 31));
        // Key_A is the shortcut letter of "&Apply", for the way of saving that uses the keyboard
        // instead of the button.
        typeDateAndSave(row.deStart, panel.btnApply, typed, by, Qt::Key_A);
        if (!list.filter1.isSet())
            return std::optional<QDate>();
        return std::optional<QDate>(
            list.filter1.start.isEmpty() ? QDate() : parseLocalDateTime(list.filter1.start).date());
    });
}

QPushButton *saveButton(QWidget &dialog)
{
    // The caption is compared with its shortcut mark, exactly as it was set on the button. Without
    // a match the result is null.
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        if (button->text() == "&Save")
            return button;
    return nullptr;
}

TEST(SetDatesDialog, TheLastUploadIsSavedAsTyped)
{
    SmallFarm farm;
    farm.addHerd();
    expectDateSaves("last upload", {QString(), std::nullopt, "No Date Entered."},
                    [&](const QString &typed, SaveBy by) {
                        // Each typed text starts from no stored date, so a date found afterwards
                        // was saved by this dialog and not by the one before.
                        dm->RunSQL("UPDATE Herd SET LastDPC = Null");
                        TfrmSetDates dialog("1234567", QDateTime(QDate(2024, 3, 31), QTime(10, 5)));
                        // exec() does not return until the dialog closes, so the typing is
                        // arranged beforehand and runs once the dialog is on screen.
                        whenShown(&dialog, [&] {
                            dialog.activateWindow();
                            if (QTest::qWaitForWindowActive(&dialog))
                                typeDateAndSave(dialog.dtDate, saveButton(dialog), typed, by);
                            // A refused text leaves the dialog open; without this reject(), exec()
                            // would never return.
                            if (dialog.isVisible())
                                dialog.reject();
                        });
                        dialog.exec();
                        return savedDate(farm.scalar("SELECT LastDPC FROM Herd"));
                    });
}

TEST_F(ListReportPanelTest, ColumnsTitleClicksAndThePrintMenu)
{
    run();
    EXPECT_EQ(titles(), QStringList({"Cow", "Name"}));
    // The stored Sort1=Name puts Bess first, although her number was added last.
    EXPECT_EQ(cows.value("Name").toString(), "Bess");

    panel.btnSetColumns->click();
    ASSERT_EQ(panel.clbFields->count(), 3);
    QListWidgetItem *calving =
        panel.clbFields->findItems("Calving Date", Qt::MatchExactly).value(0);
    ASSERT_TRUE(calving);
    // The tick alone is enough: the choice is written to the definition and the grid gains the
    // column without another run().
    calving->setCheckState(Qt::Checked);
    EXPECT_EQ(ReadReportSetting("Reports", "rptCows", "Calving Date", "Selected"), "1");
    EXPECT_EQ(titles(), QStringList({"Cow", "Name", "Calved"}));

    // A click on a title sorts by that column; a second click turns the order round.
    panel.resize(600, 400);
    panel.show();
    QHeaderView *header = panel.grid->horizontalHeader();
    // The header is a scroll area, so clicks go to its viewport. The point lies 5 pixels inside
    // the column's left edge, at half the header's height.
    const auto clickTitle = [header](int column) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    clickTitle(0);
    EXPECT_EQ(ReadReportSetting("Reports", "rptCows", "Settings", "Sort1"), "Cow ID");
    // The clicked column replaces the second sort too, which was not set before.
    EXPECT_EQ(ReadReportSetting("Reports", "rptCows", "Settings", "Sort2"), "Cow ID");
    // Which way the first click sorts is left open; the checks only require that the second click
    // turns it round and that marker, dataset and grid agree. DESC brings cow 3 to the top, ASC
    // cow 1.
    const QString firstOrder = ReadReportSetting("Reports", "rptCows", "Settings", "SortOrder1");
    clickTitle(0);
    const QString secondOrder = ReadReportSetting("Reports", "rptCows", "Settings", "SortOrder1");
    EXPECT_NE(firstOrder, secondOrder);
    EXPECT_EQ(header->sortIndicatorOrder() == Qt::DescendingOrder, secondOrder == "DESC");
    EXPECT_EQ(cows.value("CowID").toInt(), secondOrder == "DESC" ? 3 : 1);
    EXPECT_EQ(panel.model->data(panel.model->index(0, 0)).toInt(), secondOrder == "DESC" ? 3 : 1);

    // Under a top count the list must run again.
    QSignalSpy applied(&panel, &ListReportPanel::applied);
    panel.cmbDisplay->setEditText("2");
    // Typing in the box does not reach the list by itself; readBoxes() carries the 2 across, as
    // Apply would.
    ASSERT_TRUE(panel.readBoxes());
    // Sorting the rows already loaded would not do here: the first 2 by name need not be the first
    // 2 by number, so the panel asks its owner for a new run.
    emit panel.grid->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(applied.count(), 1);

    QSignalSpy printed(&panel, &ListReportPanel::printRequested);
    const QList<QAction *> items = panel.pumReportLayout->actions();
    ASSERT_EQ(items.size(), 9);
    EXPECT_EQ(items[3]->text(), "2 Column Landscape");
    EXPECT_EQ(items[8]->text(), "MS Excel Export (csv)");
    items[3]->trigger();
    ASSERT_EQ(printed.count(), 1);
    // The argument is the position in the menu, the same 3 as "2 Column Landscape".
    EXPECT_EQ(printed.at(0).at(0).toInt(), 3);
}

TEST_F(ListReportPanelTest, PartsAListLacksAreHidden)
{
    ListReportPanel bare(list, cows, ListReportPanel::Print | ListReportPanel::Count);
    // isHidden() is true only for a widget hidden on its own account. The panel is never shown, so
    // isVisible() could not tell the parts that were left out from those that were kept.
    for (QWidget *w : std::initializer_list<QWidget *>{bare.cmbDisplay, bare.filter1.cmbFilter,
                                                       bare.filter2.cmbOperator, bare.btnApply,
                                                       bare.btnClear, bare.btnSetColumns})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_FALSE(bare.btnPrint->isHidden());
    EXPECT_FALSE(bare.pnlCount->isHidden());
}

} // namespace
