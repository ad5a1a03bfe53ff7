/*
 * Checks the SQL that BullSearch builds by running it on a small farm and comparing the Bull IDs
 * that come back. A test sets the public fields of a BullSearch, asks opensList() whether the list
 * may be shown, and passes the search to found(). The artificial and the natural list are tested
 * apart, over the same five bulls.
 */
#include "animals/bull/BullSearch.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "support/SmallFarm.h"

#include <gtest/gtest.h>

namespace qw::test {
namespace {

// Both AI bulls have KANE in their names, but only 200HO1 has O'K and GOLDY. Of the natural bulls,
// 7 belongs to herd 1234567, 8 to no herd and 9 to herd 7654321.
class BullSearchTest : public ::testing::Test {
protected:
    BullSearchTest()
    {
        farm.addBull({.nationalId = QStringLiteral("AI0000001"), .bullId = QStringLiteral("200HO1"),
                      .name = QStringLiteral("GOLDWYN O'KANE"),
                      .more = {{QStringLiteral("CommonName1"), QStringLiteral("GOLDY")}}});
        farm.addBull({.nationalId = QStringLiteral("AI0000002"), .bullId = QStringLiteral("100JE7"),
                      .name = QStringLiteral("KANE RED"), .breed = QStringLiteral("JJ"),
                      .more = {{QStringLiteral("CommonName1"), QStringLiteral("ALPHA")}}});
        farm.addBull({.nationalId = QStringLiteral("FB0000001"), .bullId = QStringLiteral("7"),
                      .natural = true, .herdCode = QStringLiteral("1234567")});
        farm.addBull({.nationalId = QStringLiteral("FB0000002"), .bullId = QStringLiteral("8"),
                      .natural = true});
        farm.addBull({.nationalId = QStringLiteral("FB0000003"), .bullId = QStringLiteral("9"),
                      .natural = true, .herdCode = QStringLiteral("7654321")});
    }
    // Returns the IDs in the order the statement gives them, so the comparisons check the sorting
    // as well as the selection.
    QStringList found(const BullSearch &search)
    {
        db::Dataset q(&dm->db, QStringLiteral("qBullSearch"));
        q.setSql(search.statement());
        q.open();
        QStringList ids;
        for (q.first(); !q.eof(); q.next())
            ids << q.asString(QStringLiteral("BullID"));
        return ids;
    }
    SmallFarm farm;
};

TEST_F(BullSearchTest, EveryWordMustOccurInTheCombinedText)
{
    BullSearch search;
    search.currentHerd = QStringLiteral("1234567");
    EXPECT_FALSE(search.opensList()); // the AI list is never shown whole
    search.searchText = QStringLiteral("KANE");
    EXPECT_TRUE(search.opensList());
    // Ordered by the combined text: ALPHA ... before GOLDY ...
    EXPECT_EQ(found(search), (QStringList{QStringLiteral("100JE7"), QStringLiteral("200HO1")}));
    // The two words lie in different columns, O'K in Name and GOLDY in CommonName1, and the
    // apostrophe has to survive in the SQL text.
    search.searchText = QStringLiteral("O'K GOLDY");
    EXPECT_EQ(found(search), QStringList{QStringLiteral("200HO1")});
    search.searchText = QStringLiteral("KANE  HO1"); // two blanks give an empty word
    EXPECT_EQ(found(search), QStringList{QStringLiteral("200HO1")});
    search.searchText = QStringLiteral("KANE");
    search.breed = QStringLiteral("JJ");
    EXPECT_EQ(found(search), QStringList{QStringLiteral("100JE7")});
    search.breed.clear();
    // The breed is cleared first, so the empty result comes from the column alone: neither 100JE7
    // nor 200HO1 contains KANE.
    search.searchIn = 2; // Bull ID only
    EXPECT_TRUE(found(search).isEmpty());
}

TEST_F(BullSearchTest, NaturalBullsAreTheHerdsAndThoseWithoutAHerd)
{
    BullSearch search;
    search.kind = BullSearch::Kind::Natural;
    search.currentHerd = QStringLiteral("1234567");
    // Unlike the AI list, this one opens without any search text.
    EXPECT_TRUE(search.opensList());
    EXPECT_EQ(found(search), (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
}

} // namespace
} // namespace qw::test
