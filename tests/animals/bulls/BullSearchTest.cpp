/*
 * Runs bull searches against a small farm database and compares the bull IDs that come back. A
 * BullSearch turns its settings into an SQL statement, which found opens in a dataset and bullIds
 * reads out in the dataset's order. The last test puts the same text and column choice through
 * BullList too, whose Search fills qBullSearch, and so holds both ways of searching to the same
 * answers.
 */
#include "BullFixture.h"

#include "animals/bulls/BullList.h"
#include "animals/bulls/BullSearch.h"
#include "core/db/Dataset.h"

namespace qw::test {
namespace {

class BullSearchTest : public BullFixture {
protected:
    // Both AI bulls have KANE in their names, so it takes a second word, a breed or another column
    // to tell them apart. The three natural bulls differ in herd: 1234567, none and 7654321.
    BullSearchTest()
    {
        farm.addBull({.nationalId = QStringLiteral("AI0000001"),
                      .bullId = QStringLiteral("200HO1"),
                      .name = QStringLiteral("GOLDWYN O'KANE"),
                      .more = {{QStringLiteral("CommonName1"), QStringLiteral("GOLDY")}}});
        farm.addBull({.nationalId = QStringLiteral("AI0000002"),
                      .bullId = QStringLiteral("100JE7"),
                      .name = QStringLiteral("KANE RED"),
                      .breed = QStringLiteral("JJ"),
                      .more = {{QStringLiteral("CommonName1"), QStringLiteral("ALPHA")}}});
        farm.addBull({.nationalId = QStringLiteral("FB0000001"),
                      .bullId = QStringLiteral("7"),
                      .natural = true,
                      .herdCode = QStringLiteral("1234567")});
        farm.addBull({.nationalId = QStringLiteral("FB0000002"),
                      .bullId = QStringLiteral("8"),
                      .natural = true});
        farm.addBull({.nationalId = QStringLiteral("FB0000003"),
                      .bullId = QStringLiteral("9"),
                      .natural = true,
                      .herdCode = QStringLiteral("7654321")});
    }
    // Needs an open dataset and leaves it past its last row.
    static QStringList bullIds(db::Dataset &q)
    {
        QStringList ids;
        for (q.first(); !q.eof(); q.next())
            ids << q.asString(QStringLiteral("BullID"));
        return ids;
    }
    QStringList found(const BullSearch &search)
    {
        // The dataset lives only for this call, so the IDs are copied out before it goes.
        db::Dataset q(&dm->db, QStringLiteral("qBullSearch"));
        q.setSql(search.statement());
        q.open();
        return bullIds(q);
    }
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
    // The words may come from different columns: O'K is in the name and GOLDY in the common name.
    // The quote also has to survive being put into the SQL.
    search.searchText = QStringLiteral("O'K GOLDY");
    EXPECT_EQ(found(search), QStringList{QStringLiteral("200HO1")});
    search.searchText = QStringLiteral("KANE  HO1"); // two blanks give an empty word
    EXPECT_EQ(found(search), QStringList{QStringLiteral("200HO1")});
    search.searchText = QStringLiteral("KANE");
    // KANE alone finds both bulls, so it is the breed that drops 200HO1.
    search.breed = QStringLiteral("JJ");
    EXPECT_EQ(found(search), QStringList{QStringLiteral("100JE7")});
    search.breed.clear();
    // Neither 100JE7 nor 200HO1 contains KANE, although both bulls' names do.
    search.searchIn = 2; // Bull ID only
    EXPECT_TRUE(found(search).isEmpty());
}

TEST_F(BullSearchTest, NaturalBullsAreTheHerdsAndThoseWithoutAHerd)
{
    BullSearch search;
    search.kind = BullSearch::Kind::Natural;
    search.currentHerd = QStringLiteral("1234567");
    EXPECT_TRUE(search.opensList());
    // Bull 9 belongs to herd 7654321 and is left out.
    EXPECT_EQ(found(search), (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
}

// An empty word, from a blank at either end or two blanks together, occurs in every text the
// searched expression gives: it leaves out only the bulls for which that expression is Null. The
// search dialog and the Bulls page's list follow the one rule.
TEST_F(BullSearchTest, EmptyWordsMatchEveryBullWithASearchedText)
{
    farm.addBull({.nationalId = QStringLiteral("AI0000003"),
                  .bullId = QStringLiteral("300XY1"),
                  .name = QStringLiteral("PLAIN"),
                  .more = {{QStringLiteral("PrimaryID"), QStringLiteral("P77")}}});
    const QStringList allAi{QStringLiteral("100JE7"), QStringLiteral("200HO1"),
                            QStringLiteral("300XY1")};
    struct Case {
        const char *text;
        int searchIn;
        QStringList expected;
    } cases[] = {
        {" ", 0, allAi},                      // the joined names are never Null
        {"  ", 1, allAi},                     // nor the joined common names
        {" ", 5, {QStringLiteral("300XY1")}}, // only the bull with a primary ID
        {"P7 ", 5, {QStringLiteral("300XY1")}},
        {" KANE", 0, {QStringLiteral("100JE7"), QStringLiteral("200HO1")}},
        {"KANE  RED", 0, {QStringLiteral("100JE7")}},
        {"KANE  RED", 3, {QStringLiteral("100JE7")}},
    };
    // One page serves all the cases, so each case replaces the whole of its search settings.
    BullList page(host);
    for (const Case &c : cases) {
        BullSearch search;
        search.searchIn = c.searchIn;
        search.searchText = QString::fromLatin1(c.text);
        // A text of blanks alone still has to count as something to search for.
        ASSERT_TRUE(search.opensList()) << c.text;
        QStringList dialog = found(search);
        // The cases list their IDs in ascending order, while the statement has an order of its
        // own.
        dialog.sort();
        EXPECT_EQ(dialog, c.expected) << '"' << c.text << "\" in " << c.searchIn;

        page.search = {.artificial = true,
                       .activeOnly = false,
                       .searchIn = c.searchIn,
                       .text = QString::fromLatin1(c.text)};
        // Search has to run before qBullSearch is read.
        page.Search();
        QStringList listed = bullIds(page.qBullSearch);
        listed.sort();
        EXPECT_EQ(listed, c.expected) << '"' << c.text << "\" in " << c.searchIn << " on the page";
    }
}

} // namespace
} // namespace qw::test
