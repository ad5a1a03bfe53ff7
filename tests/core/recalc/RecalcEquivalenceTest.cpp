// The herd-wide recounts give what the single-cow recounts of the herd transactions service give
// when they are run cow by cow, on a generated farm whose derived columns were spoilt first.

#include "RecalcFixture.h"

#include "core/transactions/Transactions.h"
#include "tools/farmgen/FarmGenerator.h"

#include <functional>

using namespace qw;
using qw::test::RecalcTest;

namespace {

// Holds a generated farm with damaged cow columns. expectSame runs the bulk job and the cow-by-cow
// recounts from the same damaged state and compares the resulting Cow rows.
class EquivalenceTest : public RecalcTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it opens the database the generator fills, and it
        // sets the three reminder periods to 100000, which the values below replace.
        RecalcTest::SetUp();
        farmgen::FarmShape shape;
        shape.milkingCows = 150;
        shape.years = 4;
        farmgen::generateFarm(dm.db, shape);
        clock.set(QDateTime(shape.endDate, QTime(18, 0)));
        NoVisibleOestrusDays = 40;
        RepeatNoVisibleOestrusDays = 24;
        PregTestDueDays = 35;
        // Wrong counts, reminders and confirmations for the recounts to put right.
        dm.db.exec("UPDATE Cow SET Matings = 99, Heats = 99, VetCheck = 'Lame', ConfirmPreg = -1, "
                   "DonorNationalID = 'X' WHERE CowID % 3 = 0");
        // These cows are dry without a dry-off date. A cow in milk with CowID 21 is hit by both
        // updates, as 21 divides by 3 and by 7.
        dm.db.exec(
            "UPDATE Cow SET DryOffDate = Null, Status = 'Dry' WHERE CowID % 7 = 0 AND Status "
            "= 'In Milk'");
        // Events the farm's own life does not make: matings on the calving day, heats on the day
        // of the last mating, codes in small letters.
        dm.db.exec(
            "INSERT INTO Event (NationalID, EventDate, Event, SireID, SireNationalID) SELECT "
            "NationalID, CalvingDate, 'MA', LastMatingSireID, NULL FROM Cow WHERE CowID % 5 = 0 "
            "AND CalvingDate IS NOT NULL");
        // A cow can get both extra events: CowID 5 divides by 5 and leaves 1 when divided by 4.
        dm.db.exec(
            "INSERT INTO Event (NationalID, EventDate, Event) SELECT NationalID, "
            "LastMatingDate, 'H' FROM Cow WHERE CowID % 4 = 1 AND LastMatingDate IS NOT NULL");
        // Runs after the inserts so that the added matings and heats can be put in small letters
        // as well.
        dm.db.exec("UPDATE Event SET Event = lower(Event) WHERE ID % 13 = 0");
    }

    // The columns the recounts write, of every cow.
    QStringList cows()
    {
        // The order by NationalID lets expectSame compare two of these lists index by index.
        QStringList rows;
        db::Statement st = dm.db.prepare(
            "SELECT NationalID, LastMatingDate, LastMatingSireID, LastMatingSireName, ConfirmPreg, "
            "DonorNationalID, DonorHerd, DonorID, DonorName, EmbryoRecovery, Matings, Heats, "
            "CalvingDate, DryOffDate, Status, VetCheck FROM Cow ORDER BY NationalID");
        while (st.step()) {
            QStringList values;
            // Null is written out as a word so that it does not compare equal to an empty string.
            for (int c = 0; c < st.columnCount(); ++c)
                values << (st.isNull(c) ? QStringLiteral("Null") : st.value(c).toString());
            rows << values.join(u'|');
        }
        return rows;
    }

    // A cow's dates as they stood before any recount; an invalid QDate stands for Null.
    struct Current {
        QString nationalId;
        QDate calving;
        QDate lastMating;
    };
    using PerCow = std::function<void(const Current &)>;

    // The herd after the bulk job, and after the single-cow recount of each current cow.
    void expectSame(const std::function<void()> &bulk, const PerCow &perCow)
    {
        QStringList afterBulk;
        {
            // Nothing commits this transaction, so the end of the block must undo the bulk job.
            // Otherwise the cow-by-cow run would start from rows already put right and prove
            // nothing.
            db::Transaction trial(dm.db);
            bulk();
            afterBulk = cows();
        }
        // The herd is read to the end before any recount writes, so the updates cannot disturb the
        // rows being stepped through.
        std::vector<Current> current;
        {
            db::Statement st = db::jet::prepare(
                dm.db, "SELECT NationalID, CalvingDate, LastMatingDate FROM Cow WHERE Status IN "
                       "('In Milk','Dry','Heifer') ORDER BY CowID");
            const auto dateAt = [&](int c) {
                return st.isNull(c) ? QDate() : dateFromSerial(st.value(c).toDouble());
            };
            while (st.step())
                current.push_back({st.value(0).toString(), dateAt(1), dateAt(2)});
        }
        // With few or no cows the comparison below could pass without testing anything.
        ASSERT_GT(current.size(), 100u);
        // Left uncommitted as well, so a test that calls expectSame twice starts both times from
        // the damaged farm.
        db::Transaction trial(dm.db);
        for (const Current &c : current)
            perCow(c);
        const QStringList afterEach = cows();
        ASSERT_EQ(afterBulk.size(), afterEach.size());
        int differences = 0;
        for (int i = 0; i < afterBulk.size(); ++i) {
            // The count rises for each differing row but only the first five are printed: with 12
            // differences, five pairs appear and the final check reports 12.
            if (afterBulk[i] != afterEach[i] && ++differences <= 5)
                ADD_FAILURE() << "bulk: " << afterBulk[i].toStdString()
                              << "\ncow by cow: " << afterEach[i].toStdString();
        }
        EXPECT_EQ(differences, 0);
    }
};

TEST_F(EquivalenceTest, UpdateAllMatingsIsEachCowsRecount)
{
    expectSame([this] { recalc.UpdateAllMatings(true); },
               [this](const Current &c) {
                   TTransactions::UpdateMatings(c.nationalId, c.calving);
                   TTransactions::UpdateHeats(c.nationalId, c.calving);
                   recalc.UpdateLastMated(c.nationalId, c.calving);
               });
}

TEST_F(EquivalenceTest, UpdateAllCalvingDryIsEachCowsRecount)
{
    expectSame([this] { recalc.UpdateAllCalvingDry(); },
               [this](const Current &c) {
                   // The calving date is worked out afresh and passed on, because the recounts
                   // after it depend on that date and the one in c.calving may be out of date.
                   const QDate calving = TTransactions::SetLastCalvingDryOff(c.nationalId);
                   TTransactions::UpdateMatings(c.nationalId, calving);
                   TTransactions::UpdateHeats(c.nationalId, calving);
                   recalc.UpdateLastMated(c.nationalId, calving);
               });
}

TEST_F(EquivalenceTest, UpdateAllPregTestsIsEachCowsRecount)
{
    // The bulk job takes no arguments, while the single-cow call is handed the reminder settings,
    // so VetCheckAll is set before both run. It is left true at the end; the base set-up makes it
    // false again for the next test.
    for (bool all : {false, true}) {
        VetCheckAll = all;
        expectSame([this] { recalc.UpdateAllPregTests(); },
                   [](const Current &c) {
                       TTransactions::SetLastMatingPregTest(c.nationalId, c.calving, c.lastMating);
                       TTransactions::SetLastVetCheck(c.nationalId, c.calving, NoVisibleOestrusDays,
                                                      RepeatNoVisibleOestrusDays, PregTestDueDays,
                                                      VetCheckAll);
                   });
    }
}

} // namespace
