/*
 * Checks the model that shows a Dataset in a grid, on a three-row Staff table in a temporary
 * database. Reading goes from the table through the dataset to the model's display, check and edit
 * roles; edits go back the same way and are confirmed by a separate query. Other tests tie the
 * current row of a view to the dataset's record and change the rows by sorting, filtering,
 * posting, deleting and refreshing. Each test attaches the model checker before it starts changing
 * things, so a wrong change signal shows up at the step that caused it.
 */
#include "core/DateSerial.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/ui/DatasetModel.h"
#include "support/CheckedModels.h"

#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::db;
using qw::test::checkModel;

namespace {

class DatasetModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.open(dir.filePath("Master.db"));
        db.exec("CREATE TABLE Staff (StaffID TEXT(7) COLLATE NOCASE PRIMARY KEY, "
                "StaffName TEXT COLLATE NOCASE, Started DATETIME, Active YESNO NOT NULL DEFAULT 0, "
                "Hours DOUBLE)");
        // Ten decimals are written for the serial that carries a time, so that 06:30:00 can be
        // read back exactly. Active holds -1 for yes and 0 for no.
        db.exec(QStringLiteral("INSERT INTO Staff VALUES ('FMR', 'Farmer', %1, -1, 40.25), "
                               "('VET', 'Vet', NULL, 0, 2), ('MLK', 'Milker', %2, -1, NULL)")
                    .arg(toSerial(QDate(2024, 3, 5)))
                    .arg(toSerial(QDateTime(QDate(2024, 1, 9), QTime(6, 30))), 0, 'f', 10));
        // Ordering by name fixes the row numbers used in the tests: Farmer is 0, Milker 1 and Vet
        // 2, which is not the order of insertion.
        staff.setSql("SELECT * FROM Staff ORDER BY StaffName");
        staff.open();
    }

    // The order of these members matters. They are destroyed from the last up, so the dataset goes
    // before the database it points to, and the database before the folder with its file.
    QTemporaryDir dir;
    Database db;
    Dataset staff{&db, "qStaff"};
};

TEST_F(DatasetModelTest, ShowsValuesAsTheFarmerReadsThem)
{
    DatasetModel model(&staff);
    checkModel(&model);
    model.setColumns({{"StaffName", "Name", {}},
                      {"Started", {}, {}},
                      {"Active", {}, {}},
                      {"Hours", {}, {}},
                      {"Missing", {}, {}}});
    staff.setDisplayLabel("Started", "Start Date");
    // The label was set on the dataset after the columns were built; setting the same columns
    // again lets the untitled Started column take it as its heading.
    model.setColumns(model.columns());
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Start Date");
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "Farmer");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "5/03/2024");
    // A value with a time shows it after the date, while the plain date above shows none.
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "9/01/2024 06:30:00");
    EXPECT_EQ(model.data(model.index(0, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(model.index(2, 2), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), "40.25");
    EXPECT_EQ(model.data(model.index(0, 3), Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              int(Qt::AlignRight));
    EXPECT_FALSE(model.data(model.index(0, 4)).isValid()); // a field the query lacks stays blank
    // The edit role gives the date itself, not the text shown in the grid.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole).toDate(), QDate(2024, 3, 5));

    model.setYesNoStyle(DatasetModel::YesNoStyle::Text);
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "Yes");
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), "No");

    staff.setDisplayFormat("Hours", "#0.0");
    // One decimal is shown and a half is rounded up: 40.25 becomes 40.3, where rounding to even
    // would give 40.2.
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), "40.3");

    DatasetModel all(&staff);
    checkModel(&all);
    // Without setColumns the model shows all five fields of the query.
    EXPECT_EQ(all.columnCount(), 5);
    // Field names are matched without regard to case, and columns count from 0, so the fifth field
    // is 4.
    EXPECT_EQ(all.gridColumn("hours"), 4);
}

TEST_F(DatasetModelTest, GridAndDatasetFollowEachOther)
{
    DatasetModel model(&staff);
    checkModel(&model);
    QTableView view;
    model.follow(&view);
    view.show();
    EXPECT_EQ(view.currentIndex().row(), 0);

    staff.last();
    EXPECT_EQ(view.currentIndex().row(), 2);

    view.setCurrentIndex(model.index(1, 1));
    // recNo counts from 1 and model rows from 0, so row 1 in the view is record 2 of the dataset.
    EXPECT_EQ(staff.recNo(), 2);
    EXPECT_EQ(staff.asString("StaffID"), "MLK");

    staff.refresh();
    // A refresh keeps the current record, whereas closing and opening again, below, goes back to
    // the first row.
    EXPECT_EQ(view.currentIndex().row(), 1);
    staff.close();
    EXPECT_EQ(model.rowCount(), 0);
    staff.open();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(view.currentIndex().row(), 0);
}

TEST_F(DatasetModelTest, EditsWriteBackOrReportTheRefusal)
{
    DatasetModel model(&staff);
    checkModel(&model);
    model.setColumns({{"StaffID", {}, {}}, {"StaffName", {}, {}}, {"Active", {}, {}}});
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    model.setEditable(true);
    ASSERT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    // The apostrophe would end an SQL string literal, so this shows that the name reaches the
    // table intact.
    EXPECT_TRUE(model.setData(model.index(1, 1), "O'Neill"));
    EXPECT_TRUE(model.setData(model.index(1, 2), Qt::Checked, Qt::CheckStateRole));
    // Reads the table directly, past the dataset, to prove that the edits were stored and not just
    // shown.
    Statement st = db.prepare("SELECT StaffName, Active FROM Staff WHERE StaffID = 'MLK'");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.value(0).toString(), "O'Neill");
    // Qt::Checked is 2, but what is stored is the table's own yes, -1.
    EXPECT_EQ(st.value(1).toInt(), -1);

    // A duplicate key is refused by the table; the grid shows the row as it was.
    QSignalSpy failed(&model, &DatasetModel::editFailed);
    EXPECT_FALSE(model.setData(model.index(0, 0), "VET"));
    EXPECT_EQ(failed.count(), 1);
    // The refused edit is also cancelled: a dataset left in an editing state would carry the bad
    // key into the next step.
    EXPECT_EQ(staff.state(), Dataset::State::Browse);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "FMR");
}

// Whatever the dataset does to its rows, the grid's model reports it as views expect (Qt's model
// tester checks after every change).
TEST_F(DatasetModelTest, RowsThatComeAndGoKeepTheModelConsistent)
{
    DatasetModel model(&staff);
    checkModel(&model);
    QTableView view;
    model.follow(&view);
    model.setColumns(
        {{"StaffID", {}, {}}, {"StaffName", {}, {}}, {"Active", {}, {}}, {"Hours", {}, {}}});
    model.setEditable(true);

    staff.setSort({{"Hours", true}});
    // The true in the sort asks for largest first: 40.25 for FMR comes before 2 for VET, and MLK
    // has no hours.
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "FMR");
    staff.setFilter("Active = True");
    staff.setFiltered(true);
    // FMR and MLK are stored as -1 and match True; VET is 0 and drops out.
    EXPECT_EQ(model.rowCount(), 2);
    staff.setFiltered(false);

    staff.append();
    staff.setValue("StaffID", "HND");
    staff.setValue("StaffName", "Hand");
    staff.post();
    EXPECT_EQ(model.rowCount(), 4);
    // The row is asked of the dataset, because the sort by Hours is still on and decides where the
    // new record stands.
    EXPECT_TRUE(model.setData(model.index(staff.currentRow(), 3), 12.5));
    staff.locate("StaffID", "VET");
    staff.deleteRecord();
    EXPECT_EQ(model.rowCount(), 3);

    db.exec("INSERT INTO Staff (StaffID, StaffName) VALUES ('TEC', 'Technician')");
    // The row was inserted behind the dataset's back, and it appears in the model once the query
    // is read again.
    staff.refresh();
    EXPECT_EQ(model.rowCount(), 4);
    db.exec("DELETE FROM Staff WHERE StaffID = 'TEC'");
    // Only the named key is looked up again. TEC is no longer in the table, so its row is taken
    // out and 4 rows become 3.
    staff.refreshRows("StaffID", {"TEC"});
    EXPECT_EQ(model.rowCount(), 3);
    staff.setSort({});
    staff.close();
    // Closing takes away the rows but not the chosen columns, which stay set until setColumns is
    // called again.
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.rowCount(), 0);
    staff.setSql("SELECT StaffID, StaffName FROM Staff WHERE StaffID = 'HND'");
    staff.open();
    EXPECT_EQ(model.rowCount(), 1);
    model.setColumns({});
    // An empty list returns the model to the fields of the query, and the new query has two.
    EXPECT_EQ(model.columnCount(), 2);
    model.setYesNoStyle(DatasetModel::YesNoStyle::Text);
}

} // namespace
