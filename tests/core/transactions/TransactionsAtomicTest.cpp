/*
 * Runs farm transactions on a small sample farm while a chosen database statement is made to fail,
 * and checks what is left in the tables. Single events are run inside TTransactions::Atomic, with
 * a snapshot taken before and after, and then run again once the failure is lifted. A second table
 * of cases sorts transactions by how a refused statement shows itself: as a DatabaseError, or only
 * as an entry in the failures of an open AtomicAction. The remaining tests cover silent failures
 * with no action open, nested actions, and guards that end without a commit.
 */
#include "core/AtomicAction.h"
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/transactions/Transactions.h"
#include "support/SmallFarm.h"

#include <gtest/gtest.h>

using namespace qw;
using qw::test::SmallFarm;

namespace {

// The cow as she stands: her row and her events.
struct Snapshot {
    QVariantMap cow;
    QList<QVariantMap> events;
    // Team and DrugStock are taken whole, because a mating uses straws and a treatment uses stock:
    // an undo that restored only the cow would still leave these two changed.
    QList<QVariantMap> team;
    QList<QVariantMap> drugs;
    // Memberwise equality, so one changed column, one extra event or one different stock figure
    // makes two snapshots differ.
    bool operator==(const Snapshot &) const = default;
};

// The lists compare element by element, so the ORDER BY clauses are needed: without them the same
// rows read back in another order could count as a change.
Snapshot snapshot(const SmallFarm &farm, const QString &id)
{
    return {farm.cow(id), farm.events(id), farm.rows("SELECT * FROM Team ORDER BY BullID"),
            farm.rows("SELECT * FROM DrugStock ORDER BY ProductID")};
}

// One event of each kind, as event processing records it for one cow, with the statement that a
// failure is injected into part-way through.
struct Case {
    const char *what;
    const char *operation;
    const char *table;
    // Narrows the failure to some rows, written in terms of NEW and OLD as in an SQL trigger.
    // Empty where any such statement on the table is to fail.
    const char *condition;
    // Takes the sample as an argument because it is called twice on the same farm, first with the
    // failure in place and then without it.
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
             // Transfer itself throws nothing when its event is refused, so the DatabaseError
             // expected below has to come from Atomic, which turns a swallowed failure into an
             // exception.
             TTransactions::Transfer(s.inMilk, QDate(2024, 6, 15), "1234567", "7654321", "");
         }},
        {"condition: the score written silently, the event refused", "INSERT", "Event", "",
         [](const SmallFarm::Sample &s) {
             // The reverse mix to the transfer: the score goes through the silent path and
             // succeeds, then the event insert raises by itself and the score has to be taken
             // back.
             TTransactions::Condition(s.inMilk, QDate(2024, 6, 15), 4.5, "");
         }},
        {"mating: the count refused after straws, event and service", "UPDATE", "Cow",
         "NEW.Matings <> OLD.Matings",
         [](const SmallFarm::Sample &s) {
             // The condition lets through Cow updates that leave Matings alone and refuses the one
             // that changes it. By then the straws, the event and the service are written, so the
             // undo has to reach the Team table as well as the cow.
             TTransactions::DoMating(s.inMilk, QDate(2024, 6, 14), "MA", "AIBULL", s.aiBull,
                                     "Artie", "A", QDate(2024, 5, 26), QDate(2024, 3, 27), false,
                                     "", "", "", 0, "", {}, "");
         }},
        {"calving: the cow refused after the event", "UPDATE", "Cow", "",
         [](const SmallFarm::Sample &s) {
             TTransactions::Calving(s.dry, QDate(2024, 6, 15), "CN", "AIBULL", s.aiBull, "F", "N",
                                    "L", "", "", "", "", {}, "", {}, "");
             // Raises on the refused Cow update, after Calving has stored the event. The mastitis
             // count below is therefore reached only in the second run, without the failure.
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
             // Only an update that leaves WHMilk filled is refused, so the dry-off can write its
             // other changes to the cow first and there is something to undo.
             TTransactions::DryOff(s.inMilk, QDate(2024, 6, 15), "D5", s.drug, 2, 2, 3.5, 28, "",
                                   "", "", QDate(2024, 3, 27), "N", "");
         }},
    };
    for (const Case &c : cases) {
        SmallFarm farm;
        const auto sample = farm.addSample();
        // The snapshot must be of the cow that the case writes to. The choice hangs on the first
        // word of the case's text: rewording the calving case, or adding one for another cow,
        // needs a change here too.
        const QString cow = QString(c.what).startsWith("calving") ? sample.dry : sample.inMilk;
        const Snapshot before = snapshot(farm, cow);
        {
            // The failure lasts as long as this object. The inner block ends it before the
            // snapshot is compared and before the event is recorded again.
            const auto failing = farm.failOn(c.operation, c.table, c.condition);
            EXPECT_THROW(TTransactions::Atomic([&] { c.record(sample); }), DatabaseError) << c.what;
        }
        EXPECT_TRUE(snapshot(farm, cow) == before) << c.what;

        // Without the failure the same event goes through whole.
        TTransactions::Atomic([&] { c.record(sample); });
        // Guards against an empty test: a case that wrote nothing would pass the comparison above,
        // but it fails here.
        EXPECT_FALSE(snapshot(farm, cow) == before) << c.what;
    }
}

// Which statements end the caller's processing and which fail silently: those on the scratch
// query raise, those run through RunSQL (and the recount reads) only return false.
TEST(TransactionsAtomic, ScratchStatementsRaiseRunSqlStatementsFailSilently)
{
    // Hides the outer Case inside this test. There is no condition, so every statement of the
    // given kind on the table fails, and raises says which of the two outcomes is expected.
    struct Case {
        const char *what;
        const char *operation;
        const char *table;
        bool raises;
        std::function<void(const SmallFarm::Sample &)> run;
    };
    // The lambdas capture this date by reference, which holds because they run before the function
    // returns.
    const QDate on(2024, 6, 15);
    const Case cases[] = {
        {"AddCow", "INSERT", "Cow", true,
         [](const auto &) {
             TTransactions::AddCow("", "1234567", 8, 8, "", "Calf", {}, {}, "", "", "", "", "", "",
                                   "", "", "", "", "", false);
         }},
        {"UpdateCow", "UPDATE", "Cow", true,
         [](const auto &s) {
             TTransactions::UpdateCow(s.calf, "1234567", "", "Calf", {}, {}, "", "", "", "", "", "",
                                      "", "", "", "");
         }},
        {"AddBull", "INSERT", "Bull", true,
         [](const auto &) {
             TTransactions::AddBull("", "1234567", {}, "", "", "", "", "", "77", "", "", "", "", "",
                                    "", false);
         }},
        {"AddWeight", "INSERT", "LiveWeight", true,
         [&](const auto &s) { TTransactions::AddWeight(s.calf, {}, on, 90); }},
        {"CalcWeightsAIM", "UPDATE", "LiveWeight", true,
         [&](const auto &s) { TTransactions::CalcWeightsAIM(s.yearling, on.addYears(-1)); }},
        {"CalcPrevWeights", "UPDATE", "LiveWeight", false,
         [](const auto &s) { TTransactions::CalcPrevWeights(s.yearling); }},
        {"AddWorkability", "INSERT", "Workability", true,
         [](const auto &s) { TTransactions::AddWorkability(s.inMilk, "A", "B", "C"); }},
        {"CalveCow", "UPDATE", "Cow", true,
         [&](const auto &s) { TTransactions::CalveCow(s.dry, on, "CN", {}); }},
        {"TerminateCow", "UPDATE", "Cow", true,
         [&](const auto &s) { TTransactions::TerminateCow(s.inMilk, on, "SB", ""); }},
        {"Transfer", "UPDATE", "Cow", false,
         [&](const auto &s) { TTransactions::Transfer(s.inMilk, on, "1234567", "7654321", ""); }},
        {"Condition: the score", "UPDATE", "Cow", false,
         [&](const auto &s) { TTransactions::Condition(s.inMilk, on, 4, ""); }},
        {"Condition: the event", "INSERT", "Event", true,
         [&](const auto &s) { TTransactions::Condition(s.inMilk, on, 4, ""); }},
        {"UpdateSemenUsage", "UPDATE", "Team", false,
         [](const auto &s) { TTransactions::UpdateSemenUsage(s.aiBull, 1); }},
        {"MateCow: the last service", "UPDATE", "Cow", true,
         [&](const auto &s) {
             // No later date is passed after the names, so this mating on 15 June becomes the last
             // service, and that update raises.
             TTransactions::MateCow(s.inMilk, on, "MA", "AIBULL", "Artie", {}, {}, false, "", "", 0,
                                    "", {}, false, true);
         }},
        {"MateCow: only the count", "UPDATE", "Cow", false,
         [&](const auto &s) {
             // The mating is dated 16 May and 15 June is passed as the later service. The last
             // service then stays as it is and only the count is updated, which fails silently.
             TTransactions::MateCow(s.inMilk, on.addDays(-30), "MA", "AIBULL", "Artie", on, {},
                                    false, "", "", 0, "", {}, false, true);
         }},
        {"HeatCow: only the count", "UPDATE", "Cow", false,
         [&](const auto &s) {
             // The same arrangement as for the older mating: a heat on 16 May with one on 15 June
             // already known, leaving just the count to write.
             TTransactions::HeatCow(s.inMilk, on.addDays(-30), on, {}, false, true);
         }},
        {"PregEmptyEvent", "INSERT", "Event", true,
         [&](const auto &s) { TTransactions::PregEmptyEvent(s.inMilk, on, ""); }},
        {"UpdateDrugStock", "UPDATE", "DrugStock", true,
         [](const auto &s) { TTransactions::UpdateDrugStock(s.drug, -1); }},
        {"GetDrugDetail", "UPDATE", "DrugReceipt", false,
         [](const auto &s) {
             QString batch, expiry;
             TTransactions::GetDrugDetail(s.drug, batch, expiry, 1);
         }},
        {"SetVetCheck", "UPDATE", "Cow", true,
         [](const auto &s) { TTransactions::SetVetCheck(s.inMilk, "Lame"); }},
        {"CalcNVO and CalcPregTest", "UPDATE", "Cow", false,
         [](const auto &) {
             TTransactions::CalcNVO("", 1, 1);
             TTransactions::CalcPregTest("", 1);
         }},
        {"CalcMastitisCount, UpdateMatings, UpdateHeats", "UPDATE", "Cow", false,
         [](const auto &s) {
             TTransactions::CalcMastitisCount(s.inMilk, {});
             TTransactions::UpdateMatings(s.inMilk, {});
             TTransactions::UpdateHeats(s.inMilk, {});
         }},
        {"SetLastCalvingDryOff", "UPDATE", "Cow", false,
         [](const auto &s) { TTransactions::SetLastCalvingDryOff(s.dry); }},
    };
    for (const Case &c : cases) {
        SmallFarm farm;
        const auto sample = farm.addSample();
        // Two weighings give the LiveWeight cases rows to update, since an UPDATE that matches no
        // row would meet no failure. They must be added before failOn, because the AddWeight case
        // makes these very inserts raise.
        TTransactions::AddWeight(sample.yearling, {}, QDate(2024, 1, 1), 150);
        TTransactions::AddWeight(sample.yearling, {}, QDate(2024, 5, 1), 210);
        const auto failing = farm.failOn(c.operation, c.table);
        if (c.raises) {
            EXPECT_THROW(c.run(sample), DatabaseError) << c.what;
        } else {
            // The statement did fail: the failure was swallowed, not skipped.
            AtomicAction action(farm.data());
            // The open action collects what the silent statements swallow. It is not committed, so
            // it ends by undoing the work and does not throw for the failures it holds.
            EXPECT_NO_THROW(c.run(sample)) << c.what;
            EXPECT_FALSE(action.failures().isEmpty()) << c.what;
        }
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
        // The same refusal seen from RunSQL directly: a false return and no exception.
        EXPECT_FALSE(farm.data().RunSQL("INSERT INTO Event (NationalID) VALUES ('X')"));
    }
    // The new herd code stays although the event was refused. Inside Atomic the same half-done
    // transfer is undone, as the first test shows.
    EXPECT_EQ(farm.cow(s.inMilk)["HerdCode"], "7654321");
}

TEST(TransactionsAtomic, ActionsNestAndExpectedFailuresDoNotCount)
{
    SmallFarm farm;
    const auto s = farm.addSample();
    Tdm &data = farm.data();
    // This outer action has to finish without throwing, so neither the inner failure nor the
    // expected one may be counted against it.
    TTransactions::Atomic([&] {
        TTransactions::SetVetCheck(s.inMilk, "Lame");
        // An inner action that fails is undone alone; its caller carries on.
        EXPECT_THROW(TTransactions::Atomic([&] {
                         // This update succeeds. It is there to be undone when the statement after
                         // it fails.
                         TTransactions::SetVetCheck(s.dry, "Lame");
                         // RunSQL only returns false here, and the result is ignored; the
                         // exception comes when the inner Atomic finds the failure at its end.
                         data.RunSQL("INSERT INTO NoSuchTable VALUES (1)");
                     }),
                     DatabaseError);
        // A failure that is part of the plan.
        SwallowedFailures::Expected expected(data.swallowed);
        // The statement still fails and still returns false. While the Expected object lives,
        // which is to the end of this lambda, such a failure is not held against the action.
        EXPECT_FALSE(data.RunSQL("DROP TABLE NoSuchTable"));
    });
    EXPECT_EQ(farm.cow(s.inMilk)["VetCheck"], "Lame");
    EXPECT_TRUE(farm.cow(s.dry)["VetCheck"].isNull());

    // A guard on the data module: undone unless committed, and a read that failed counts too.
    {
        AtomicAction action(data);
        TTransactions::SetVetCheck(s.heifer, "Lame");
        // A failed read gives -1 to the caller, which could pass for a value; the action's list is
        // what tells that it failed.
        EXPECT_EQ(data.GetSQLInteger("SELECT Nothing FROM Nowhere", "Nothing"), -1);
        // Just the read is counted, as SetVetCheck went through.
        EXPECT_EQ(action.failures().size(), 1);
        // With a failure on the list commit throws instead of keeping the work, so the heifer's
        // check is undone as well.
        EXPECT_THROW(action.commit(), DatabaseError);
    }
    EXPECT_TRUE(farm.cow(s.heifer)["VetCheck"].isNull());
    {
        AtomicAction action(data);
        // Nothing fails this time. Leaving the block without a commit is enough to undo the
        // update.
        TTransactions::SetVetCheck(s.heifer, "Lame");
    }
    EXPECT_TRUE(farm.cow(s.heifer)["VetCheck"].isNull());
}

} // namespace
