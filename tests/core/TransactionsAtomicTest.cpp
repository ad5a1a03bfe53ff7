/*
 * Checks that a farm event made of several statements is recorded whole or not at all. Each case
 * in the table records one kind of event inside TTransactions::Atomic on a small sample farm,
 * first with one statement made to fail and then without. Snapshots taken before and after show
 * whether anything stayed behind. The other tests cover what happens outside an action, where
 * RunSQL's failures go unreported, and how nested actions, expected failures and the AtomicAction
 * guard count failures.
 */
#include "core/AtomicAction.h"
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/Transactions.h"
#include "support/SmallFarm.h"

#include <gtest/gtest.h>

using namespace qw;
using qw::test::SmallFarm;

namespace {

// The cow as she stands: her row and her events.
struct Snapshot {
    // Besides the cow's own rows, the snapshot holds the whole bull team and drug stock, because a
    // mating uses straws and a treatment uses drugs.
    QVariantMap cow;
    QList<QVariantMap> events;
    QList<QVariantMap> team;
    QList<QVariantMap> drugs;
    // Compares the four members in turn; the lists count as equal only with the same rows in the
    // same order.
    bool operator==(const Snapshot &) const = default;
};

// Team and DrugStock are sorted by their identifiers, so a different reading order cannot pass for
// a change.
Snapshot snapshot(const SmallFarm &farm, const QString &id)
{
    return {farm.cow(id), farm.events(id), farm.rows("SELECT * FROM Team ORDER BY BullID"),
            farm.rows("SELECT * FROM DrugStock ORDER BY ProductID")};
}

// One event of each kind, as event processing records it for one cow, with the statement that a
// failure is injected into part-way through.
struct Case {
    // Also chooses the cow: a text that starts with "calving" makes the test watch the dry cow
    // instead of the one in milk.
    const char *what;
    const char *operation;
    const char *table;
    // An SQL condition on the NEW and OLD row that narrows the failure to certain statements;
    // empty means that any such statement on the table fails.
    const char *condition;
    // Receives the sample as an argument because each case runs on a farm built after this table.
    std::function<void(const SmallFarm::Sample &)> record;
};

TEST(TransactionsAtomic, AFailurePartWayLeavesTheCowAsSheWas)
{
    const Case cases[] = {
        {"sale: the event refused after the cow was sold", "INSERT", "Event", "",
         [](const SmallFarm::Sample &s) {
             TTransactions::TerminateCow(s.inMilk, QDate(2024, 6, 15), "SB", "");
         }},
        {"transfer: both statements fail silently", "INSERT", "Event", "NEW.Event = 'LT'",
         [](const SmallFarm::Sample &s) {
             // Transfer alone raises nothing when its statements fail. The exception has to come
             // from Atomic, which counts the swallowed failures.
             TTransactions::Transfer(s.inMilk, QDate(2024, 6, 15), "1234567", "7654321", "");
         }},
        {"condition: the score written silently, the event refused", "INSERT", "Event", "",
         [](const SmallFarm::Sample &s) {
             TTransactions::Condition(s.inMilk, QDate(2024, 6, 15), 4.5, "");
         }},
        {"mating: the count refused after straws, event and service", "UPDATE", "Cow",
         "NEW.Matings <> OLD.Matings",
         [](const SmallFarm::Sample &s) {
             // The condition is true only for an update that changes the number of matings, so
             // other updates of the cow's row would pass and the failure comes late in the event.
             TTransactions::DoMating(s.inMilk, QDate(2024, 6, 14), "MA", "AIBULL", s.aiBull, "Artie",
                                     "A", QDate(2024, 5, 26), QDate(2024, 3, 27), false, "", "", "",
                                     0, "", {}, "");
         }},
        {"calving: the cow refused after the event", "UPDATE", "Cow", "",
         [](const SmallFarm::Sample &s) {
             // Three calls make up one calving; undoing just the call that failed would leave a
             // calving event for a cow that never calved.
             TTransactions::Calving(s.dry, QDate(2024, 6, 15), "CN", "AIBULL", s.aiBull, "F", "N",
                                    "L", "", "", "", "", {}, "", {}, "");
             TTransactions::CalveCow(s.dry, QDate(2024, 6, 15), "CN", {});
             TTransactions::CalcMastitisCount(s.dry, QDate(2024, 6, 15));
         }},
        {"treatment: the drug stock refused after the withholding", "UPDATE", "DrugStock", "",
         [](const SmallFarm::Sample &s) {
             TTransactions::TreatCow(s.inMilk, QDate(2024, 6, 15), "TM", 0, s.drug, 2, 1, 3.5, 28,
                                     "", "", "", "");
             TTransactions::CalcMastitisCount(s.inMilk, QDate(2024, 3, 27));
         }},
        {"dry-off with a drug: the withholding refused", "UPDATE", "Cow", "NEW.WHMilk IS NOT NULL",
         [](const SmallFarm::Sample &s) {
             // Only an update that leaves a milk withholding date on the cow is refused.
             TTransactions::DryOff(s.inMilk, QDate(2024, 6, 15), "D5", s.drug, 2, 2, 3.5, 28, "", "",
                                   "", QDate(2024, 3, 27), "N", "");
         }},
    };
    for (const Case &c : cases) {
        SmallFarm farm;
        const auto sample = farm.addSample();
        const QString cow = QString(c.what).startsWith("calving") ? sample.dry : sample.inMilk;
        const Snapshot before = snapshot(farm, cow);
        {
            // The injected failure lasts as long as this object. The inner block ends it before
            // the second run, which has to succeed.
            const auto failing = farm.failOn(c.operation, c.table, c.condition);
            EXPECT_THROW(TTransactions::Atomic([&] { c.record(sample); }), DatabaseError) << c.what;
        }
        EXPECT_TRUE(snapshot(farm, cow) == before) << c.what;

        // Without the failure the same event goes through whole.
        TTransactions::Atomic([&] { c.record(sample); });
        // Guards the check above: if the event changed nothing that the snapshot sees, an
        // unchanged snapshot would prove nothing.
        EXPECT_FALSE(snapshot(farm, cow) == before) << c.what;
    }
}

TEST(TransactionsAtomic, OutsideAnActionSilentFailuresStaySilent)
{
    SmallFarm farm;
    const auto s = farm.addSample();
    {
        const auto failing = farm.failOn("INSERT", "Event");
        // The cow moves without her event, as the statements have always behaved.
        EXPECT_NO_THROW(TTransactions::Transfer(s.inMilk, farm.today(), "1234567", "7654321", ""));
        EXPECT_FALSE(farm.data().RunSQL("INSERT INTO Event (NationalID) VALUES ('X')"));
    }
    // The herd did change although the event was refused, which is the half-done state that Atomic
    // prevents.
    EXPECT_EQ(farm.cow(s.inMilk)["HerdCode"], "7654321");
}

TEST(TransactionsAtomic, ActionsNestAndExpectedFailuresDoNotCount)
{
    SmallFarm farm;
    const auto s = farm.addSample();
    Tdm &data = farm.data();
    TTransactions::Atomic([&] {
        TTransactions::SetVetCheck(s.inMilk, "Lame");
        // An inner action that fails is undone alone; its caller carries on.
        EXPECT_THROW(TTransactions::Atomic([&] {
                         TTransactions::SetVetCheck(s.dry, "Lame");
                         // RunSQL only returns false here, but the inner action counts it and
                         // raises, which takes back the dry cow's vet check.
                         data.RunSQL("INSERT INTO NoSuchTable VALUES (1)");
                     }),
                     DatabaseError);
        // A failure that is part of the plan.
        SwallowedFailures::Expected expected(data.swallowed);
        // While the Expected object above lives, a failing statement still returns false but is
        // not counted, so the outer action can commit. It is declared after the inner action,
        // whose failure had to count.
        EXPECT_FALSE(data.RunSQL("DROP TABLE NoSuchTable"));
    });
    EXPECT_EQ(farm.cow(s.inMilk)["VetCheck"], "Lame");
    EXPECT_TRUE(farm.cow(s.dry)["VetCheck"].isNull());

    // A guard on the data module: undone unless committed, and a read that failed counts too.
    {
        AtomicAction action(data);
        TTransactions::SetVetCheck(s.heifer, "Lame");
        // The read gives its usual default of -1, so the caller sees no error; the action has
        // recorded the failure all the same.
        EXPECT_EQ(data.GetSQLInteger("SELECT Nothing FROM Nowhere", "Nothing"), -1);
        EXPECT_EQ(action.failures().size(), 1);
        // commit refuses because of the recorded failure, and the vet check is undone when the
        // guard goes out of scope.
        EXPECT_THROW(action.commit(), DatabaseError);
    }
    EXPECT_TRUE(farm.cow(s.heifer)["VetCheck"].isNull());
    {
        // Nothing fails in this block; leaving it without a commit is enough to undo the change.
        AtomicAction action(data);
        TTransactions::SetVetCheck(s.heifer, "Lame");
    }
    EXPECT_TRUE(farm.cow(s.heifer)["VetCheck"].isNull());
}

} // namespace
