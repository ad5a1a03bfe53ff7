/*
 * Tests the transactions that change a cow's stage of life: calving, drying off, termination,
 * transfer and condition scoring. Each test puts cows, and where needed drugs or events, into a
 * SmallFarm, calls one TTransactions method and reads back the cow, her events or the drug stock.
 * Calving is split over two methods: Calving writes the event, and CalveCow updates the cow's own
 * row. DryOff, TerminateCow, Transfer and Condition do both in one call. Several notes and names
 * contain apostrophes, which must reach the database unchanged.
 */
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/transactions/Transactions.h"
#include "support/SmallFarm.h"

#include <gtest/gtest.h>

using namespace qw;
using qw::test::SmallFarm;

namespace {

const QDate CalvedOn(2024, 6, 1);

TEST(TransactionsCalving, CalvingEventHoldsCalvesAndConception)
{
    SmallFarm farm;
    const QString id = farm.addCow();
    // Twins share one event: sex FM and fate LS carry one letter for each calf, while the calves'
    // IDs have columns of their own. Only the first calf has an ID here, so CalfID2 must be Null.
    TTransactions::Calving(id, CalvedOn, "CN", "AIBULL", "AI0000001", "FM", "N", "LS", "31",
                           "#67000031", "", "", QDate(2023, 8, 23), "DONOR0001", QDate(2023, 8, 16),
                           "Twins, one O'Brien's");
    // The second calving leaves out everything optional. Empty texts and null dates must arrive as
    // Null, which the loop below checks column by column.
    TTransactions::Calving(id, CalvedOn.addYears(1), "CA", "AIBULL", "AI0000001", "F", "N", "S", "",
                           "", "", "", {}, "", {}, "");
    const auto events = farm.events(id);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(SmallFarm::dateOf(events[0]["EventDate"]), CalvedOn);
    EXPECT_EQ(events[0]["Event"], "CN");
    EXPECT_EQ(events[0]["SireID"], "AIBULL");
    EXPECT_EQ(events[0]["CalfSex"], "FM");
    EXPECT_EQ(events[0]["CalfFate"], "LS");
    EXPECT_EQ(events[0]["CalfID"].toInt(), 31);
    EXPECT_EQ(events[0]["CalfNationalID"], "#67000031");
    EXPECT_TRUE(events[0]["CalfID2"].isNull());
    EXPECT_EQ(SmallFarm::dateOf(events[0]["ConceptionDate"]), QDate(2023, 8, 23));
    EXPECT_EQ(events[0]["DonorNationalID"], "DONOR0001");
    EXPECT_EQ(SmallFarm::dateOf(events[0]["EmbryoRecovery"]), QDate(2023, 8, 16));
    EXPECT_EQ(events[0]["Notes"], "Twins, one O'Brien's");
    for (const char *column : {"CalfID", "CalfNationalID", "ConceptionDate", "DonorNationalID",
                               "EmbryoRecovery", "Notes"})
        EXPECT_TRUE(events[1][column].isNull()) << column;

    // The six values a calving is written with are required.
    EXPECT_THROW(TTransactions::Calving(id, CalvedOn, "CN", "", "AI0000001", "F", "N", "L", "", "",
                                        "", "", {}, "", {}, ""),
                 DatabaseError);
    // The refused calving must not leave a partial event behind.
    EXPECT_EQ(farm.events(id).size(), 2u);
}

// How the calving's date stands to the cow's last service decides whether her mating state is
// reset or kept and recounted.
TEST(TransactionsCalving, CalveCowResetsOrRecountsTheMatingState)
{
    struct Case {
        const char *what;
        QDate lastMating; // null: never served
        bool reset;
    };
    // The service counts as belonging to the finished pregnancy when its date is on or before the
    // calving, and a cow never served is reset as well. Only a service after the calving, possible
    // when the calving is entered late, is kept.
    const Case cases[] = {
        {"served before", CalvedOn.addDays(-280), true},
        {"served that day", CalvedOn, true},
        {"never served", {}, true},
        {"served after (entered late)", CalvedOn.addDays(30), false},
    };
    for (const Case &c : cases) {
        // A new farm for each case keeps the cows and events of one case out of the next one's
        // counts.
        SmallFarm farm;
        // The counts start at 5 and 4, values that neither a reset nor a recount of the events
        // below would give, so an untouched count is noticed.
        const QString id = farm.addCow({.status = "Dry",
                                        .calvingDate = CalvedOn.addYears(-1),
                                        .calvingCode = "N",
                                        .dryOffDate = CalvedOn.addDays(-60),
                                        .lastMatingDate = c.lastMating,
                                        .lastMatingSireId = c.lastMating.isValid() ? "AIBULL" : "",
                                        .lastMatingSireName = c.lastMating.isValid() ? "Artie" : "",
                                        .confirmPreg = true,
                                        .matings = 5,
                                        .heats = 4,
                                        .donorNationalId = "DONOR0001"});
        // Events that a recount finds: before, on and after the new calving date.
        farm.addEvent({.nationalId = id, .date = CalvedOn.addDays(-10), .code = "MA"});
        farm.addEvent({.nationalId = id, .date = CalvedOn, .code = "H"});
        farm.addEvent({.nationalId = id, .date = CalvedOn.addDays(20), .code = "H"});
        farm.addEvent({.nationalId = id, .date = CalvedOn.addDays(30), .code = "MA"});

        // The last service is passed in as an argument, and it matches the date stored with the
        // cow.
        TTransactions::CalveCow(id, CalvedOn, "CN", c.lastMating);
        const QVariantMap cow = farm.cow(id);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SmallFarm::dateOf(cow["CalvingDate"]), CalvedOn);
        EXPECT_EQ(cow["CalvingCode"], "N");
        EXPECT_TRUE(cow["DryOffDate"].isNull());
        EXPECT_EQ(cow["Status"], "In Milk");
        // A reset sets the counts to 0 without looking at the events: the heat and the mating
        // after the calving exist in these cases too.
        if (c.reset) {
            for (const char *column :
                 {"LastMatingDate", "LastMatingSireID", "LastMatingSireName", "DonorNationalID"})
                EXPECT_TRUE(cow[column].isNull()) << column;
            EXPECT_EQ(cow["Matings"].toInt(), 0);
            EXPECT_EQ(cow["Heats"].toInt(), 0);
            EXPECT_EQ(cow["ConfirmPreg"].toInt(), 0);
        } else {
            EXPECT_EQ(SmallFarm::dateOf(cow["LastMatingDate"]), c.lastMating);
            EXPECT_EQ(cow["LastMatingSireID"], "AIBULL");
            EXPECT_EQ(cow["DonorNationalID"], "DONOR0001");
            // The recount takes events strictly after the calving date. Of the two matings, at -10
            // and +30 days, one remains; of the two heats, at 0 and +20 days, also one.
            EXPECT_EQ(cow["Matings"].toInt(), 1); // only the mating after the calving
            EXPECT_EQ(cow["Heats"].toInt(), 1);   // not the heat on the calving day
        }
    }
}

TEST(TransactionsCalving, CalvingCodeKeepsAbortedAndInduced)
{
    const std::pair<const char *, const char *> cases[] = {
        {"CA", "A"}, {"CI", "I"}, {"CN", "N"}, {"CE", "N"}, {"CS", "N"}, {"CH", "N"}, {"C", "N"}};
    SmallFarm farm;
    const QString id = farm.addCow();
    // One cow is calved again and again, so each call must overwrite the code left by the call
    // before it.
    for (const auto &[code, expected] : cases) {
        TTransactions::CalveCow(id, CalvedOn, code, {});
        EXPECT_EQ(farm.cow(id)["CalvingCode"], expected) << code;
    }
}

// All three codes dry the cow off, but only D5 also removes her last service and her confirmed
// pregnancy.
TEST(TransactionsCalving, DryOffDriesTheCowAndD5ClearsHerService)
{
    for (const char *code : {"D1", "D4", "D5"}) {
        SmallFarm farm;
        const QString id = farm.addCow({.calvingDate = CalvedOn,
                                        .calvingCode = "I",
                                        .lastMatingDate = CalvedOn.addDays(60),
                                        .lastMatingSireId = "AIBULL",
                                        .confirmPreg = true,
                                        .matings = 2});
        // No drug is given: the zeros and empty texts must be stored as Null in the event, as the
        // loop at the end checks.
        TTransactions::DryOff(id, QDate(2024, 12, 1), code, 0, 0, 0, 0, 0, "", "", "", CalvedOn, "",
                              "Dried off");
        const QVariantMap cow = farm.cow(id);
        SCOPED_TRACE(code);
        EXPECT_EQ(cow["Status"], "Dry");
        EXPECT_EQ(SmallFarm::dateOf(cow["DryOffDate"]), QDate(2024, 12, 1));
        const bool d5 = QString(code) == "D5";
        EXPECT_EQ(cow["LastMatingDate"].isNull(), d5);
        EXPECT_EQ(cow["LastMatingSireID"].isNull(), d5);
        // Yes is stored as -1 in this column, so a pregnancy that is kept reads as -1 and not 1.
        EXPECT_EQ(cow["ConfirmPreg"].toInt(), d5 ? 0 : -1);
        EXPECT_EQ(cow["Matings"].toInt(), 2); // the counts stay
        const auto events = farm.events(id);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(SmallFarm::dateOf(events[0]["CalvingDate"]), CalvedOn);
        // The code comes from the argument, not from the cow: her own row holds I, yet the event
        // gets N.
        EXPECT_EQ(events[0]["CalvingCode"], "N"); // an empty code counts as normal
        for (const char *column :
             {"DrugID", "DrugAmount", "WHMilk", "WHMeat", "DrugSession", "Batch", "StaffID"})
            EXPECT_TRUE(events[0][column].isNull()) << column;
    }
}

TEST(TransactionsCalving, DryOffBooksItsDrugOnlyWithAnAmount)
{
    SmallFarm farm;
    farm.addDrug({.productId = 2002, .whMilk = 35, .whMeat = 42, .stockOnHand = 10});
    const QString noAmount = farm.addCow({.cowId = 1});
    const QString treated = farm.addCow({.cowId = 2});
    const QDate on = farm.today();

    // With a drug but an amount of 0, the event still records the drug and its withholding
    // figures. The session stays Null though 2 was passed, and neither the cow's withholding
    // columns nor the stock changes.
    TTransactions::DryOff(noAmount, on, "D2", 2002, 0, 2, 35, 42, "", "", "FMR", {}, "", "");
    auto event = farm.events(noAmount).at(0);
    EXPECT_EQ(event["DrugID"].toInt(), 2002);
    EXPECT_EQ(event["WHMilk"].toDouble(), 35);
    EXPECT_EQ(event["WHMeat"].toInt(), 42);
    EXPECT_TRUE(event["DrugSession"].isNull());
    EXPECT_TRUE(event["CalvingDate"].isNull());
    EXPECT_TRUE(farm.cow(noAmount)["WHMilk"].isNull());
    EXPECT_EQ(farm.scalar("SELECT StockOnHand FROM DrugStock").toDouble(), 10);

    TTransactions::DryOff(treated, on, "D2", 2002, 4, 2, 35, 42, "B1", "12/2025", "FMR", {}, "",
                          "");
    event = farm.events(treated).at(0);
    EXPECT_EQ(event["DrugSession"].toInt(), 2);
    EXPECT_EQ(event["Batch"], "B1");
    const QVariantMap cow = farm.cow(treated);
    // The cow's WHMilk and WHMeat hold dates, unlike the columns of the same names in the event,
    // which hold the figures 35 and 42.
    EXPECT_EQ(SmallFarm::dateOf(cow["WHMilk"]), on);
    EXPECT_EQ(cow["WHMilkDrug"].toInt(), 2002);
    EXPECT_EQ(SmallFarm::dateOf(cow["WHMeat"]), on);
    // The amount of 4 is taken from the stock once, 10 - 4 = 6, and is not multiplied by the 2
    // passed for the session.
    EXPECT_EQ(farm.scalar("SELECT StockOnHand FROM DrugStock").toDouble(), 6);
}

TEST(TransactionsCalving, TerminationSoldOrDead)
{
    // The first letter decides: S gives Sold, even standing alone, and X gives Dead. The full code
    // is kept both in the cow's row and in the event.
    const std::pair<const char *, const char *> cases[] = {
        {"SB", "Sold"}, {"S", "Sold"}, {"XD", "Dead"}, {"XE", "Dead"}};
    for (const auto &[code, status] : cases) {
        // Each code gets its own farm and cow, so exactly one event is expected every time.
        SmallFarm farm;
        const QString id = farm.addCow();
        TTransactions::TerminateCow(id, QDate(2024, 6, 10), code, "To O'Connor's");
        const QVariantMap cow = farm.cow(id);
        EXPECT_EQ(cow["Status"], status) << code;
        EXPECT_EQ(cow["TerminationCode"], code);
        EXPECT_EQ(SmallFarm::dateOf(cow["TerminationDate"]), QDate(2024, 6, 10));
        const auto events = farm.events(id);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]["Event"], code);
        EXPECT_EQ(events[0]["Notes"], "To O'Connor's");
    }
}

TEST(TransactionsCalving, TransferAndConditionScore)
{
    SmallFarm farm;
    const QString id = farm.addCow({.herdCode = "1234567"});
    // The herd the cow leaves is passed in as well as the new one. Both are kept in the event,
    // since her own row holds only the new herd afterwards.
    TTransactions::Transfer(id, QDate(2024, 6, 2), "1234567", "7654321", "Run-off block's cows");
    EXPECT_EQ(farm.cow(id)["HerdCode"], "7654321");
    auto event = farm.events(id).at(0);
    EXPECT_EQ(event["Event"], "LT");
    EXPECT_EQ(event["TransferFrom"], "1234567");
    EXPECT_EQ(event["TransferTo"], "7654321");
    EXPECT_EQ(event["Notes"], "Run-off block's cows");

    TTransactions::Condition(id, QDate(2024, 6, 3), 4.5, "");
    const QVariantMap cow = farm.cow(id);
    EXPECT_DOUBLE_EQ(cow["ConditionScore"].toDouble(), 4.5);
    EXPECT_EQ(SmallFarm::dateOf(cow["ConditionDate"]), QDate(2024, 6, 3));
    // The transfer is her first event, at index 0, so the score is at index 1. Its value is stored
    // twice, as the cow's current score and as history in the event.
    event = farm.events(id).at(1);
    EXPECT_EQ(event["Event"], "LC");
    EXPECT_DOUBLE_EQ(event["Condition"].toDouble(), 4.5);
    EXPECT_TRUE(event["Notes"].isNull());
}

} // namespace
