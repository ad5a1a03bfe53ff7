/*
 * Runs the SQL that CowSearch builds against a small farm, and checks which cows come back as the
 * search is widened from one herd's current cows to sold ones and then to other herds.
 */
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "shell/CowSearch.h"
#include "support/SmallFarm.h"

#include <gtest/gtest.h>

namespace qw::test {
namespace {

class CowSearchTest : public ::testing::Test {
protected:
    CowSearchTest()
    {
        // Added out of number order, so a sorted result cannot come from the order of entry.
        // Number 5 is the one that "12" must not match.
        for (int id : {1203, 12, 112, 5})
            farm.addCow({.cowId = id, .name = QStringLiteral("O'KEEFE %1").arg(id)});
        farm.addCow({.cowId = 312, .status = QStringLiteral("Sold")});
        farm.addCow({.herdCode = QStringLiteral("7654321"),
                     .cowId = 120,
                     .more = {{QStringLiteral("Tattoo"), QStringLiteral("T12")}}});
    }
    // Keeps the order of the statement, so callers can check the sorting too.
    QStringList found(const CowSearch &search)
    {
        db::Dataset q(&dm->db, QStringLiteral("qCowList"));
        q.setSql(search.statement());
        q.open();
        QStringList ids;
        for (q.first(); !q.eof(); q.next())
            ids << q.asString(QStringLiteral("CowID"));
        return ids;
    }
    SmallFarm farm;
};

TEST_F(CowSearchTest, APartialNumberFindsTheHerdsCurrentCowsInNumberOrder)
{
    CowSearch search;
    search.currentHerd = QStringLiteral("1234567");
    search.field = QStringLiteral("Cow ID");
    // A chosen field without text is not yet a search.
    EXPECT_FALSE(search.searches());
    search.text = QStringLiteral("12");
    EXPECT_EQ(found(search),
              (QStringList{QStringLiteral("12"), QStringLiteral("112"), QStringLiteral("1203")}));
    search.includeSoldDead = true;
    // Sold cow 312 joins 12, 112 and 1203; with all herds, cow 120 of the other herd makes five.
    EXPECT_EQ(found(search).size(), 4);
    search.allHerds = true;
    EXPECT_EQ(found(search).size(), 5);
    EXPECT_TRUE(search.showsHerdColumn());
}

TEST_F(CowSearchTest, ANameWithAQuoteIsFoundAndOtherFieldsShowAFourthColumn)
{
    CowSearch search;
    search.currentHerd = QStringLiteral("1234567");
    search.text = QStringLiteral("O'K");
    // The quote in the text must not end the SQL string early.
    EXPECT_EQ(found(search).size(), 4);
    EXPECT_TRUE(search.extraColumn().isEmpty());
    search.field = QStringLiteral("Tattoo");
    EXPECT_EQ(search.extraColumn(), QStringLiteral("Tattoo"));
    search.field = QStringLiteral("Ear Tag");
    // The caption has a space, the column name has none.
    EXPECT_EQ(search.extraColumn(), QStringLiteral("EarTag"));
    EXPECT_EQ(CowSearch::fieldItems().size(), 11);
}

} // namespace
} // namespace qw::test
