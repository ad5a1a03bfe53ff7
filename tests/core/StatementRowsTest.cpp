/*
 * Runs queries with bound values against a small Bull table, checking the order of binding, the
 * naming of repeated columns and the error raised by a bad statement.
 */
#include "core/db/Database.h"
#include "core/db/Jet.h"
#include "core/db/StatementRows.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::db;

namespace {

// Each test gets its own database; dir is declared before db so that db is destroyed first, while
// its folder still exists.
struct StatementRows : ::testing::Test {
    QTemporaryDir dir;
    Database db;
    void SetUp() override
    {
        db.open(dir.filePath("Master.db"));
        jet::exec(db, "CREATE TABLE Bull (BullID TEXT(12), Name TEXT(40), Qty LONG)");
        jet::exec(db, "INSERT INTO Bull VALUES (\"B1\", \"Who?\", 3)");
        jet::exec(db, "INSERT INTO Bull VALUES (\"B2\", \"O'Brien\", 5)");
    }
};

} // namespace

// A "?" inside a literal is text, not a placeholder: the values still go to the placeholders
// in order.
TEST_F(StatementRows, BindsInOrderAndLeavesQuestionMarksInLiterals)
{
    // B1 matches through the literal and B2 through the bound name; were the quoted mark counted
    // as a placeholder, the values would shift by one.
    const QList<QVariantList> rows = rowsOf(
        db,
        "SELECT BullID, Qty FROM Bull WHERE (Name = \"Who?\" OR Name = ?) AND Qty >= ? ORDER BY BullID",
        {"O'Brien", 3});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0), (QVariantList{"B1", 3}));
    EXPECT_EQ(rows.at(1), (QVariantList{"B2", 5}));
    EXPECT_TRUE(anyRowOf(db, "SELECT * FROM Bull WHERE Name = ?", {"Who?"}));
    EXPECT_FALSE(anyRowOf(db, "SELECT * FROM Bull WHERE Name = ?", {"who"}));
}

TEST_F(StatementRows, NamesARepeatedColumnAsADatasetDoes)
{
    // A map holds one value per key, so the Name that comes again from the star becomes Name_1.
    const QList<QVariantMap> rows = namedRowsOf(db, "SELECT Name, * FROM Bull WHERE Qty = ?", {5});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(
        rows.first(),
        (QVariantMap{{"Name", "O'Brien"}, {"BullID", "B2"}, {"Name_1", "O'Brien"}, {"Qty", 5}}));
    EXPECT_EQ(firstNamedRowOf(db, "SELECT Name, * FROM Bull WHERE Qty = ?", {5}), rows.first());
    // The largest Qty is 5, so no row matches and the map is empty.
    EXPECT_TRUE(firstNamedRowOf(db, "SELECT * FROM Bull WHERE Qty > 5").isEmpty());
}

TEST_F(StatementRows, AStatementThatCannotRunRaises)
{
    EXPECT_ANY_THROW(rowsOf(db, "SELECT Nothing FROM Nowhere"));
}
