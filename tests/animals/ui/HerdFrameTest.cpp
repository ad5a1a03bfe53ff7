/*
 * Drives the herd page as a user would, through its group list, cow grid and group editor, and
 * checks what the widgets show and which condition the editor builds. The fixture makes a new page
 * for each test on top of a small herd of three cows and announces the group once the page is up.
 * From there a test opens the editor, picks a field and an operator, fills in the value boxes and
 * clicks Apply, which renews the cow list. The editor is reached through page->groups(), so a test
 * can compare its stored condition with the boxes on screen.
 */
#include "../herd/HerdFixture.h"

#include "animals/ui/HerdFrame.h"
#include "core/csv/CsvExport.h"

#include <QComboBox>
#include "shell/ui/DateEntry.h"
#include "support/CheckedModels.h"
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace qw;
using namespace qw::test;

namespace {

// Adds the page to the herd fixture. The page is given pointers to the fixture's services and data
// module, so it must not outlive them.
class HerdFrameTest : public HerdFixture {
protected:
    void SetUp() override
    {
        HerdFixture::SetUp();
        page = std::make_unique<TfraHerd>(&services, &farm.dm(), nullptr);
        // A count above 0 shows that the page did have grid models to check; without it an empty
        // page would pass unnoticed.
        EXPECT_GT(checkGridModels(*page), 0);
        page->resize(1200, 800);
        page->show();
        services.GroupChange();
    }
    // Destroys the page while the services and the data module it points to still exist.
    void TearDown() override { page.reset(); }

    std::unique_ptr<TfraHerd> page;
};

} // namespace

TEST_F(HerdFrameTest, ShowsTheGroupsAndTheCowListOfTheGroup)
{
    EXPECT_EQ(page->dbgGroups->model()->rowCount(), 14);
    EXPECT_EQ(page->dbgGroups->model()->headerData(0, Qt::Horizontal).toString(), "Group Name");
    EXPECT_EQ(page->dbgCowList->model()->rowCount(), 3);
    EXPECT_EQ(page->dbgCowList->model()->headerData(1, Qt::Horizontal).toString(), "Cow ID");
    // The print menu: the eight layouts and the CSV export.
    EXPECT_EQ(page->pumReportLayout->actions().size(), 9);
}

TEST_F(HerdFrameTest, TheEditorBuildsAGroupFromItsBoxes)
{
    page->btnManageGroups->click();
    ASSERT_TRUE(page->pnlGroupEditor->isVisible());
    // The shown group's condition is marked on its field.
    const int termination = page->groups().editor.rowOf("Termination Date");
    EXPECT_TRUE(page->lbGroupFields->item(termination)->font().bold());

    page->lbGroupFields->setCurrentRow(page->groups().editor.rowOf("Cow ID"));
    // Twelve operators for a number field, against four for Status further down, which is chosen
    // from a list: the operators follow the kind of field.
    EXPECT_EQ(page->cmbOperator->count(), 12);
    page->cmbOperator->setCurrentIndex(OpGreater);
    // "Greater" compares with one value, so the second box stays hidden; "between", used in a
    // later test, needs both.
    EXPECT_TRUE(page->edtValue[0]->isVisible());
    EXPECT_FALSE(page->edtValue[1]->isVisible());
    // A number box takes no letters.
    QTest::keyClicks(page->edtValue[0], "x1");
    EXPECT_EQ(page->edtValue[0]->text(), "1");
    page->btnApply->click();
    // Cow ID greater than 1 leaves cows 2 and 3 of the herd's 1, 2 and 3.
    EXPECT_EQ(listedCowIds(), QStringList({"2", "3"}));

    page->lbGroupFields->setCurrentRow(page->groups().editor.rowOf("Status"));
    EXPECT_EQ(page->cmbOperator->count(), 4);
    EXPECT_TRUE(page->clbItems->isVisible());
    page->CloseGroupsWindow();
    EXPECT_FALSE(page->pnlGroupEditor->isVisible());
    // A second close must leave the editor closed and not toggle it open again.
    page->CloseGroupsWindow();
    EXPECT_FALSE(page->pnlGroupEditor->isVisible());
}

TEST_F(HerdFrameTest, TheNumberColumnCountsTheRowsAndItsTitleSortsByCowId)
{
    QAbstractItemModel *model = page->dbgCowList->model();
    ASSERT_EQ(model->headerData(0, Qt::Horizontal).toString(), "No");
    EXPECT_EQ(model->index(2, 0).data().toInt(), 3);
    // Emits the header's signal directly, which reaches the page's sorting without working out
    // where to click.
    page->dbgCowList->horizontalHeader()->sectionClicked(2); // Name
    EXPECT_EQ(model->index(0, 2).data().toString(), "Bella");
    // A row number has no order of its own to sort by, so this title goes back to Cow ID order:
    // cow 1 is first again and the numbers start anew at 1.
    page->dbgCowList->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(model->index(0, 1).data().toString(), "1");
    EXPECT_EQ(model->index(0, 0).data().toInt(), 1);

    // The CSV export writes the numbers the grid shows.
    const QString csv = farm.folders().dataFile("CowList.csv");
    ExportGridCSV(*model, {0, 1}, csv, false);
    QStringList lines;
    text::readLines(csv, lines);
    EXPECT_EQ(lines, QStringList({"1,1", "2,2", "3,3"}));
}

TEST_F(HerdFrameTest, DatesTypedIntoTheBoxesBuildTheCondition)
{
    page->btnManageGroups->click();
    page->lbGroupFields->setCurrentRow(page->groups().editor.rowOf("Calving Date"));
    page->cmbOperator->setCurrentIndex(OpBetween);
    ASSERT_TRUE(page->deValue[1]->isVisible());
    page->deValue[0]->setFocus();
    // Eight digits with no separators, day first; Return makes the box complete them to
    // 01/02/2024.
    QTest::keyClicks(page->deValue[0], "01022024");
    QTest::keyClick(page->deValue[0], Qt::Key_Return);
    page->deValue[1]->setFocus();
    QTest::keyClicks(page->deValue[1], "31032024");
    QTest::keyClick(page->deValue[1], Qt::Key_Return);
    EXPECT_EQ(page->deValue[0]->text(), "01/02/2024");
    EXPECT_EQ(page->deValue[1]->text(), "31/03/2024");
    page->btnApply->click();
    const int row = page->groups().editor.rowOf("Calving Date");
    // The boxes show the day first, but date literals in Access SQL are read month first:
    // 01/02/2024 has to become #2/1/2024#, or the condition would start on 2 January.
    EXPECT_EQ(page->groups().editor.rows()[std::size_t(row)].condition,
              "(Cow.CalvingDate BETWEEN #2/1/2024# AND #3/31/2024#)");
    // Shown again, the dates are back in their boxes.
    EXPECT_EQ(page->deValue[0]->text(), "01/02/2024");
}

TEST_F(HerdFrameTest, TypingAFieldNameShowsTheFieldOnceTheTypingStops)
{
    page->btnManageGroups->click();
    page->lbGroupFields->setCurrentRow(0);
    const QString first = page->lblItem->text();
    page->activateWindow();
    page->lbGroupFields->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->lbGroupFields->hasFocus(); }, 2000));
    // "Cow ID" is a field as well, so the typing has to go on to the L before "Cow ID List" is the
    // match.
    QTest::keyClicks(page->lbGroupFields, "Cow ID L");
    // The list walked to the field; its pick list is not filled at each field passed.
    EXPECT_EQ(page->lbGroupFields->currentItem()->text(), "Cow ID List");
    // Checked straight after the last key: the current row has moved, but the label still names
    // the field shown before the typing.
    EXPECT_EQ(page->lblItem->text(), first);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->lblItem->text() == "Cow ID List"; }, 2000));
    // Four operators, as for Status, show that the whole editor has changed over to the field and
    // not just its label.
    EXPECT_EQ(page->cmbOperator->count(), 4);
}
