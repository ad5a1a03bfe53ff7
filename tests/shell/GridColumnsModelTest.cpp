/*
 * Lays GridColumnsModel over a plain item model and reads back what a grid would show. The column
 * definitions pick, rename and format source fields, while the sort keys reorder rows without
 * touching the source. The source holds ties, empty values and mixed case, so that each sorting
 * rule changes the visible order.
 */
#include "shell/GridColumnsModel.h"

#include <QDateTime>
#include <QStandardItemModel>
#include <gtest/gtest.h>

using namespace qw;

namespace {

// CowID, Name, Litres, Calved: five cows, two without a name.
std::unique_ptr<QStandardItemModel> herd()
{
    auto model = std::make_unique<QStandardItemModel>(0, 4);
    model->setHorizontalHeaderLabels({"CowID", "Name", "Litres", "Calved"});
    const QVariantList rows[] = {
        {12, "Daisy", 1234.5, QDateTime(QDate(2024, 8, 1), QTime(0, 0))},
        {7, QVariant(), 20.25, QDateTime(QDate(2024, 7, 30), QTime(0, 0))},
        {3, "buttercup", QVariant(), QVariant()},
        {9, "Clover", 20.25, QDateTime(QDate(2024, 8, 2), QTime(0, 0))},
        {5, "", 99.0, QDateTime(QDate(2024, 8, 1), QTime(0, 0))},
    };
    for (const QVariantList &row : rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : row) {
            auto *item = new QStandardItem;
            // Stored as typed values, not text, so numbers and dates can sort by value.
            item->setData(v, Qt::EditRole);
            items << item;
        }
        // The model takes ownership of the items.
        model->appendRow(items);
    }
    return model;
}

QStringList column(const GridColumnsModel &m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, c)).toString();
    return out;
}

} // namespace

TEST(GridColumnsModel, ShowsTheDefinitionsColumnsWithTheirFormats)
{
    // Declared before the grid, so the source outlives the model that reads it.
    const auto source = herd();
    GridColumnsModel grid;
    grid.setSourceModel(source.get());
    // Fields match without regard to case: "cowid" finds CowID. A field the source lacks still
    // gets its column, with blank cells.
    grid.setColumns({{"Litres", "Milk (l)", 60, 0, "#,##0.0"}, {"cowid", "Cow ID", 45, 2, ""},
                     {"Calved", "Calved", 70, 0, "dd/mm/yy"}, {"Missing", "Nothing", 30, 0, ""}});
    ASSERT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), "Milk (l)");
    EXPECT_EQ(grid.headerData(1, Qt::Horizontal, GridColumnsModel::FieldRole).toString(), "cowid");
    // 20.25 is rounded up to "20.3", and an empty value stays blank instead of becoming 0.0.
    EXPECT_EQ(column(grid, 0), (QStringList{"1,234.5", "20.3", "", "20.3", "99.0"}));
    EXPECT_EQ(column(grid, 1), (QStringList{"12", "7", "3", "9", "5"}));
    EXPECT_EQ(column(grid, 2), (QStringList{"01/08/24", "30/07/24", "", "02/08/24", "01/08/24"}));
    EXPECT_EQ(column(grid, 3), (QStringList{"", "", "", "", ""}));
    // The edit role gives the unformatted number.
    EXPECT_EQ(grid.data(grid.index(0, 0), Qt::EditRole).toDouble(), 1234.5);

    // Justify 0 leaves numbers right and text left; 2 centres.
    EXPECT_EQ(grid.data(grid.index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(grid.data(grid.index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(grid.columnOf("CALVED"), 2);
}

TEST(GridColumnsModel, SortsOnSeveralKeysWithEmptyValuesFirst)
{
    const auto source = herd();
    GridColumnsModel grid;
    grid.setSourceModel(source.get());
    grid.setColumns({{"CowID", "Cow ID", 45, 0, ""}, {"Name", "Name", 100, 0, ""}});

    grid.setIndexFields("Name:A;CowID:A");
    // Case is ignored: buttercup (3) comes before Clover (9) and Daisy (12).
    EXPECT_EQ(column(grid, 0), (QStringList{"5", "7", "3", "9", "12"})); // "" and Null tie: by CowID
    grid.setIndexFields("Name:D;CowID:A");
    // Each key has its own direction: names run down, yet the unnamed 5 and 7 still run up.
    EXPECT_EQ(column(grid, 0), (QStringList{"12", "9", "3", "5", "7"}));
    // The flag means descending. Litres need not be a shown column: the empty 3 leads, 9 and 7 tie
    // at 20.25 and go by falling CowID, then 99.0 and 1234.5.
    grid.setSortKeys({{"Litres", false}, {"CowID", true}});
    EXPECT_EQ(column(grid, 0), (QStringList{"3", "9", "7", "5", "12"}));
    grid.setSortKeys({{"Calved", true}});
    EXPECT_EQ(column(grid, 0), (QStringList{"9", "12", "5", "7", "3"})); // equal dates keep their order
    // No keys brings back the order of the source.
    grid.setSortKeys({});
    EXPECT_EQ(column(grid, 0), (QStringList{"12", "7", "3", "9", "5"}));

    // A row added to the data shows in its sorted place.
    grid.setIndexFields("CowID:A");
    source->appendRow({new QStandardItem("1"), new QStandardItem("New")});
    // Replaces the text "1" by a number after the row is already in, so the grid must also follow
    // a changed value.
    source->item(5, 0)->setData(1, Qt::EditRole);
    EXPECT_EQ(column(grid, 0).first(), "1");
    EXPECT_EQ(grid.rowCount(), 6);
}
