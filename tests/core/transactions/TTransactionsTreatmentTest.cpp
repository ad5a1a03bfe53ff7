/*
 * Checks how treatments, vet checks and drying off reach the cow, her events and the drug stock.
 * Cases start from a small farm with chosen drugs, batches or running withholdings, make one or a
 * few calls, and compare the rows afterwards. SetDrugUsage decides whether a new withholding
 * replaces the running one and takes the dose off the stock; TreatCow shows the same effects along
 * with its event. GetDrugDetail draws a dose from the purchased batches and hands back the batch
 * and expiry through its reference arguments.
 */
#include "core/Tdm.h"
#include "core/transactions/Transactions.h"
#include "support/SmallFarm.h"

#include <gtest/gtest.h>

using namespace qw;
using qw::test::SmallFarm;

namespace {

// Today is 15 June 2024 on the test farm.
constexpr int TenDays = 1001;     // 10 days milk, 20 days meat
constexpr int NoWithhold = 1002;  // 0 days milk, 0 days meat
// Has the same periods as TenDays under another ID, so with equal end dates the drug on the cow's
// row tells which treatment won.
constexpr int AlsoTenDays = 1003; // 10 days milk, 20 days meat

// Holds the start and the drug, as the cow's row does, not the end. The end follows from the
// drug's days: 10 June with TenDays gives 20 June for milk and 30 June for meat.
struct Withholding {
    QDate start; // null: none running
    int drug = 0;
    int session = 0;
};

TEST(TransactionsTreatment, WithholdingIsReplacedOnlyByOneThatEndsNoEarlier)
{
    struct Case {
        const char *what;
        Withholding milk, meat; // the cow's running withholdings
        QDate used;             // the new treatment
        int drug;
        int session;
        // Milk and meat are decided separately, so one treatment may replace one and leave the
        // other.
        bool milkReplaced, meatReplaced;
    };
    const QDate jun10(2024, 6, 10);
    // With equal ends milk goes by the session, 1 for morning and 2 for afternoon, and an earlier
    // session does not replace a later one; meat ignores the session. Used on 8 June the milk
    // would end on 18 June, before the running 20 June, so it is refused. Used on 1 May both
    // periods are over by 21 May, before today. Zero days start no milk withholding, but meat is
    // still recorded when none is running.
    const Case cases[] = {
        {"same end, morning after afternoon",
         {jun10, TenDays, 2},
         {jun10, TenDays},
         jun10,
         AlsoTenDays,
         1,
         false,
         true},
        {"same end, afternoon after afternoon",
         {jun10, TenDays, 2},
         {jun10, TenDays},
         jun10,
         AlsoTenDays,
         2,
         true,
         true},
        {"same end, afternoon after morning",
         {jun10, TenDays, 1},
         {},
         jun10,
         AlsoTenDays,
         2,
         true,
         true},
        {"ends later",
         {jun10, TenDays, 2},
         {jun10, TenDays},
         jun10.addDays(2),
         TenDays,
         1,
         true,
         true},
        {"ends earlier",
         {jun10, TenDays, 1},
         {jun10, TenDays},
         jun10.addDays(-2),
         TenDays,
         2,
         false,
         false},
        {"would have ended before today", {}, {}, QDate(2024, 5, 1), TenDays, 1, false, false},
        {"no milk withholding, none running",
         {},
         {},
         QDate(2024, 6, 15),
         NoWithhold,
         1,
         false,
         true},
        {"no meat withholding, meat running",
         {},
         {jun10, TenDays},
         QDate(2024, 6, 15),
         NoWithhold,
         1,
         false,
         false},
    };
    for (const Case &c : cases) {
        SmallFarm farm;
        farm.addDrug({.productId = TenDays, .whMilk = 10, .whMeat = 20, .stockOnHand = 50});
        // A null stock stands for one never counted: taking off 2.5 must give -2.5, not null.
        farm.addDrug(
            {.productId = NoWithhold, .whMilk = 0, .whMeat = 0, .stockOnHand = QVariant()});
        farm.addDrug({.productId = AlsoTenDays, .whMilk = 10, .whMeat = 20, .stockOnHand = 50});
        // The periods are arguments of SetDrugUsage, so they have to agree with those given to
        // addDrug above.
        const bool tenDays = c.drug != NoWithhold;
        const QString id = farm.addCow({.whMilk = c.milk.start,
                                        .whMilkDrug = c.milk.drug,
                                        .drugSession = c.milk.session,
                                        .whMeat = c.meat.start,
                                        .whMeatDrug = c.meat.drug});
        // Kept to compare a refused withholding column by column, which also covers columns that
        // were null and must stay so.
        const QVariantMap before = farm.cow(id);
        // The dose of 2.5 comes off even when neither withholding is replaced, leaving 47.5 of 50.
        TTransactions::SetDrugUsage(id, c.used, c.drug, 2.5, tenDays ? 10 : 0, tenDays ? 20 : 0,
                                    c.session);
        const QVariantMap cow = farm.cow(id);
        SCOPED_TRACE(c.what);
        if (c.milkReplaced) {
            EXPECT_EQ(SmallFarm::dateOf(cow["WHMilk"]), c.used);
            EXPECT_EQ(cow["WHMilkDrug"].toInt(), c.drug);
            EXPECT_EQ(cow["DrugSession"].toInt(), c.session);
        } else {
            EXPECT_EQ(cow["WHMilk"], before["WHMilk"]);
            EXPECT_EQ(cow["WHMilkDrug"], before["WHMilkDrug"]);
            EXPECT_EQ(cow["DrugSession"], before["DrugSession"]);
        }
        if (c.meatReplaced) {
            EXPECT_EQ(SmallFarm::dateOf(cow["WHMeat"]), c.used);
            EXPECT_EQ(cow["WHMeatDrug"].toInt(), c.drug);
        } else {
            EXPECT_EQ(cow["WHMeat"], before["WHMeat"]);
            EXPECT_EQ(cow["WHMeatDrug"], before["WHMeatDrug"]);
        }
        // The drug is deducted in every case; a stock never counted starts from 0.
        EXPECT_DOUBLE_EQ(
            farm.scalar(
                    QString("SELECT StockOnHand FROM DrugStock WHERE ProductID = %1").arg(c.drug))
                .toDouble(),
            tenDays ? 47.5 : -2.5);
    }
}

TEST(TransactionsTreatment, TreatmentEventAndItsDrug)
{
    SmallFarm farm;
    farm.addDrug({.productId = TenDays, .whMilk = 3.5, .whMeat = 7, .stockOnHand = 10});
    const QString id = farm.addCow();
    TTransactions::TreatCow(id, farm.today(), "TM", 3, TenDays, 2, 1, 3.5, 7, "B-1", "12/2025",
                            "VET", "Left hind, O'Reilly's tube");
    // A treatment without a drug: zero IDs and amounts and empty texts are stored as null, so that
    // no event points to a drug or disease 0.
    TTransactions::TreatCow(id, farm.today(), "TL", 0, 0, 0, 2, 0, 0, "", "", "", "");
    const auto events = farm.events(id);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["DiseaseID"].toInt(), 3);
    EXPECT_EQ(events[0]["DrugID"].toInt(), TenDays);
    EXPECT_DOUBLE_EQ(events[0]["DrugAmount"].toDouble(), 2);
    // Read as a double because milk periods can hold half days; toInt would lose the .5.
    EXPECT_DOUBLE_EQ(events[0]["WHMilk"].toDouble(), 3.5);
    EXPECT_EQ(events[0]["WHMeat"].toInt(), 7);
    EXPECT_EQ(events[0]["DrugSession"].toInt(), 1);
    EXPECT_EQ(events[0]["Batch"], "B-1");
    EXPECT_EQ(events[0]["StaffID"], "VET");
    EXPECT_EQ(events[0]["Notes"], "Left hind, O'Reilly's tube");
    for (const char *column : {"DiseaseID", "DrugID", "DrugAmount", "WHMilk", "WHMeat", "Batch"})
        EXPECT_TRUE(events[1][column].isNull()) << column;
    EXPECT_EQ(events[1]["DrugSession"].toInt(), 2); // always written
    EXPECT_EQ(SmallFarm::dateOf(farm.cow(id)["WHMilk"]), farm.today());
    // The first treatment takes 2 from 10, and the one without a drug takes nothing.
    EXPECT_DOUBLE_EQ(farm.scalar("SELECT StockOnHand FROM DrugStock").toDouble(), 8);
}

TEST(TransactionsTreatment, DrugIsDrawnFromTheOldestBatchFirst)
{
    struct Batch {
        QDate bought;
        const char *name;
        double available;
    };
    struct Case {
        const char *what;
        QList<Batch> batches; // entered in this order
        double required;
        // What is left in each batch afterwards, in the order of entry and not of purchase, to
        // match the IDs collected below.
        QList<double> left; // per batch, in the same order
        const char *batch;  // the batch reported
    };
    // In the first row 4 are needed: MAY gives its 3, JUNE the last 1, and JUNE is reported as the
    // batch drawn from last. A shortfall empties the batch to 0 and does not take it below.
    // Between batches bought on the same day the later entry goes first. If nothing can be drawn,
    // the batch comes back empty.
    const Case cases[] = {
        {"two batches",
         {{QDate(2024, 5, 1), "MAY", 3}, {QDate(2024, 6, 1), "JUNE", 5}},
         4,
         {0, 4},
         "JUNE"},
        {"newer batch entered first",
         {{QDate(2024, 6, 1), "JUNE", 5}, {QDate(2024, 5, 1), "MAY", 3}},
         2,
         {5, 1},
         "MAY"},
        {"a shortfall", {{QDate(2024, 5, 1), "MAY", 3}}, 5, {0}, "MAY"},
        {"same day: the one entered last",
         {{QDate(2024, 5, 1), "FIRST", 3}, {QDate(2024, 5, 1), "SECOND", 3}},
         1,
         {3, 2},
         "SECOND"},
        {"an empty batch is passed over",
         {{QDate(2024, 4, 1), "EMPTY", 0}, {QDate(2024, 5, 1), "MAY", 3}},
         3,
         {0, 0},
         "MAY"},
        {"nothing left", {{QDate(2024, 4, 1), "EMPTY", 0}}, 3, {0}, ""},
    };
    for (const Case &c : cases) {
        SmallFarm farm;
        farm.addDrug({.productId = TenDays});
        farm.addDrug({.productId = NoWithhold});
        // Bought in 2020, before the batches of the table, so a search that forgot the product
        // would draw from this one first.
        farm.addDrugReceipt({.productId = NoWithhold,
                             .purchaseDate = QDate(2020, 1, 1),
                             .batch = "OTHER",
                             .quantity = 9}); // another drug's batch
        QList<qint64> ids;
        // The quantity bought is 10 throughout and differs from what is available, so drawing on
        // the wrong column would show.
        for (const Batch &b : c.batches)
            ids << farm.addDrugReceipt({.productId = TenDays,
                                        .purchaseDate = b.bought,
                                        .batch = b.name,
                                        .expiry = QString(b.name) + "-EXP",
                                        .quantity = 10,
                                        .available = b.available});
        // Filled beforehand, because the outputs must be overwritten even when no batch has
        // anything left.
        QString batch = "stale", expiry = "stale";
        TTransactions::GetDrugDetail(TenDays, batch, expiry, c.required);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(batch, c.batch);
        // The expiry is built from the batch name, so a date taken from a different batch than the
        // one reported is noticed.
        EXPECT_EQ(expiry, batch.isEmpty() ? QString() : batch + "-EXP");
        for (int i = 0; i < ids.size(); ++i)
            EXPECT_DOUBLE_EQ(
                farm.scalar(QString("SELECT QuantityAvailable FROM DrugReceipt WHERE ID = %1")
                                .arg(ids[i]))
                    .toDouble(),
                c.left[i])
                << i;
        EXPECT_DOUBLE_EQ(
            farm.scalar("SELECT QuantityAvailable FROM DrugReceipt WHERE Batch = 'OTHER'")
                .toDouble(),
            9);
    }
}

TEST(TransactionsTreatment, ABatchThatCannotBeDrawnFromEndsTheSearch)
{
    SmallFarm farm;
    farm.addDrug({.productId = TenDays});
    farm.addDrugReceipt(
        {.productId = TenDays, .purchaseDate = QDate(2024, 5, 1), .batch = "MAY", .quantity = 3});
    // Makes updates of DrugReceipt fail, and is held in a variable until the test ends. The batch
    // then never gets emptier, and a loop that waits for the dose to be met would not end.
    const auto refused = farm.failOn("UPDATE", "DrugReceipt");
    QString batch, expiry;
    TTransactions::GetDrugDetail(TenDays, batch, expiry, 5); // returns instead of retrying for ever
    // The batch is still reported although its 3 could not be reduced.
    EXPECT_EQ(batch, "MAY");
    EXPECT_DOUBLE_EQ(farm.scalar("SELECT QuantityAvailable FROM DrugReceipt").toDouble(), 3);
}

TEST(TransactionsTreatment, VetCheckEventsAndTheReminder)
{
    // Only VO takes the cow off the list; after VN or VR the vet has to see her again, so a
    // reminder stays.
    const std::pair<const char *, bool> cases[] = {{"VO", true}, {"VN", false}, {"VR", false}};
    for (const auto &[code, clears] : cases) {
        SmallFarm farm;
        const QString id = farm.addCow({.vetCheck = "RFM"});
        TTransactions::VetCheckEvent(id, farm.today(), code, QString(code) == "VN" ? "Lame" : "",
                                     "");
        EXPECT_EQ(farm.cow(id)["VetCheck"].isNull(), clears) << code;
        const auto event = farm.events(id).at(0);
        EXPECT_EQ(event["Event"], code);
        // Only the VN call passes a reason; the empty text of the others is stored as null.
        EXPECT_EQ(event["VetCheck"].isNull(), QString(code) != "VN");
    }
    SmallFarm farm;
    const QString id = farm.addCow();
    TTransactions::SetVetCheck(id, "Cow's foot");
    EXPECT_EQ(farm.cow(id)["VetCheck"], "Cow's foot");
    // An empty text removes the reminder as null, not as an empty string, which is what the other
    // checks for "no reminder" look for.
    TTransactions::SetVetCheck(id, "");
    EXPECT_TRUE(farm.cow(id)["VetCheck"].isNull());
}

// The treatment and the dry-off give the row they inserted (the draws of their dose are kept
// with it), and their dates are stored as dates, whatever text the notes hold.
TEST(TransactionsTreatment, TreatmentAndDryOffGiveTheRowTheyInserted)
{
    SmallFarm farm;
    farm.addDrug({.productId = TenDays, .whMilk = 10, .whMeat = 20, .stockOnHand = 50});
    const QString id = farm.addCow({.calvingDate = QDate(2024, 1, 5)});
    const QDate treated(2024, 6, 10);
    // The notes contain what looks like a query parameter and a date literal. They must be stored
    // unchanged and must not disturb the real event date.
    const qint64 treatment = TTransactions::TreatCow(id, treated, "TM", 0, TenDays, 2, 1, 10, 20,
                                                     "B1", "", "", "see :Date1 #6/1/2024#");
    // Dried off without a drug and a day after the treatment, so the two events can be told apart
    // by date as well as by ID.
    const qint64 dryOff = TTransactions::DryOff(id, treated.addDays(1), "D", 0, 0, 0, 0, 0, "", "",
                                                "", QDate(2024, 1, 5), "N", "");
    // An assertion, since the lookups below make no sense without a valid row ID.
    ASSERT_GT(treatment, 0);
    EXPECT_GT(dryOff, treatment);
    // Fetches by the returned ID, not by position, which is what proves that the number belongs to
    // the inserted row.
    const auto row = [&](qint64 eventId, const char *column) {
        return farm.scalar(QString("SELECT %1 FROM Event WHERE ID = %2").arg(column).arg(eventId));
    };
    EXPECT_EQ(row(treatment, "Event"), "TM");
    EXPECT_EQ(SmallFarm::dateOf(row(treatment, "EventDate")), treated);
    EXPECT_EQ(row(treatment, "Notes"), "see :Date1 #6/1/2024#");
    EXPECT_EQ(row(dryOff, "Event"), "D");
    EXPECT_EQ(SmallFarm::dateOf(row(dryOff, "EventDate")), treated.addDays(1));
    EXPECT_EQ(SmallFarm::dateOf(row(dryOff, "CalvingDate")), QDate(2024, 1, 5));
    // Drying off also sets the date on the cow's row, beside writing the event.
    EXPECT_EQ(SmallFarm::dateOf(farm.cow(id)["DryOffDate"]), treated.addDays(1));
}

} // namespace
