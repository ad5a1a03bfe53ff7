/*
 * Checks what entering a service, a heat or a pregnancy test does to the database. A test builds a
 * farm with one cow, calls static TTransactions functions, then reads back the cow's row, its
 * events in order of entry and, for matings, the straws used by the team bull. HeatEvent is
 * checked by the event it writes, HeatCow, ConfirmCow and ClearCowMating by the cow's row, and
 * DoMating by both. The caller hands in the last service and the calving date, so these arguments
 * must suit the state being tested.
 */
#include "core/Tdm.h"
#include "core/transactions/Transactions.h"
#include "support/SmallFarm.h"

#include <gtest/gtest.h>

using namespace qw;
using qw::test::SmallFarm;

namespace {

const QDate Calved(2024, 3, 1);

// A cow that calved on 1 March, and the team bull AIBULL with 10 straws.
struct MatingFarm {
    SmallFarm farm;
    QString cow;
    // The default initialiser runs before the constructor body, so addTeam there already receives
    // this ID.
    QString sire = QStringLiteral("AI0000001");

    MatingFarm()
    {
        farm.addTeam({.bullId = "AIBULL", .nationalId = sire, .name = "Artie", .stock = 10});
        cow = farm.addCow({.calvingDate = Calved, .calvingCode = "N"});
    }

    // lastMating is the service that DoMating is told came before; it is not read from the cow, so
    // a test entering several matings must pass the right one itself. Without a donor the herd and
    // name go in as empty strings too.
    void mate(const QDate &on, const QString &code, const QDate &lastMating,
              const QString &donor = {}, int donorId = 0)
    {
        // The sire name differs from the team's "Artie", which shows that the cow gets the name
        // passed in. The apostrophes in the name and the notes would break SQL text that is not
        // quoted properly.
        TTransactions::DoMating(cow, on, code, "AIBULL", sire, "Artie O'Neill", "A", lastMating,
                                Calved, true, "FMR", donor, donor.isEmpty() ? "" : "7654321",
                                donorId, donor.isEmpty() ? "" : "Donna", {}, "Bred by Joe's tech");
    }
    double used() const { return farm.scalar("SELECT Used FROM Team").toDouble(); }
    QVariantMap row() const { return farm.cow(cow); }
};

TEST(TransactionsMating, StrawsUsedByMatingCode)
{
    // 1.0 / 3 must stay a floating-point division, since 1 / 3 would give 0. MN and ME take no
    // straw but still write their event.
    const std::pair<const char *, double> cases[] = {
        {"MA", 1}, {"MS", 1}, {"MA2", 0.5}, {"MA3", 1.0 / 3}, {"MA4", 0.25}, {"MN", 0}, {"ME", 0}};
    for (const auto &[code, straws] : cases) {
        MatingFarm f;
        f.mate(QDate(2024, 4, 1), code, {});
        EXPECT_NEAR(f.used(), straws, 1e-12) << code;
        EXPECT_EQ(f.farm.events(f.cow).size(), 1u) << code;
    }
}

TEST(TransactionsMating, UncountedStrawsAndMatingsCountFromNothing)
{
    MatingFarm f;
    // In SQL, Null + 1 is Null, so these counts come out as 1 only if an empty column is taken as
    // 0.
    f.farm.data().RunSQL("UPDATE Team SET Used = Null");
    f.farm.data().RunSQL("UPDATE Cow SET Matings = Null, Heats = Null");
    f.mate(QDate(2024, 4, 1), "MA", {});
    // The last two flags are separate: the first forces an older heat to become the last service,
    // the second adds to Heats.
    TTransactions::HeatCow(f.cow, QDate(2024, 4, 20), QDate(2024, 4, 1), Calved, false, true);
    EXPECT_DOUBLE_EQ(f.used(), 1);
    EXPECT_EQ(f.row()["Matings"].toInt(), 1);
    EXPECT_EQ(f.row()["Heats"].toInt(), 1);
}

TEST(TransactionsMating, MatingBecomesTheLastServiceAndIsNeverConfirmed)
{
    MatingFarm f;
    // Set beforehand, so that the 0 read below can only come from the mating.
    f.farm.data().RunSQL("UPDATE Cow SET ConfirmPreg = True");
    f.mate(QDate(2024, 4, 10), "MA", {});
    const QVariantMap cow = f.row();
    EXPECT_EQ(SmallFarm::dateOf(cow["LastMatingDate"]), QDate(2024, 4, 10));
    EXPECT_EQ(cow["LastMatingSireID"], "AIBULL");
    EXPECT_EQ(cow["LastMatingSireName"], "Artie O'Neill");
    EXPECT_EQ(cow["ConfirmPreg"].toInt(), 0); // Confirm is not honoured by a mating
    EXPECT_EQ(cow["Matings"].toInt(), 1);
    const auto event = f.farm.events(f.cow).at(0);
    EXPECT_EQ(event["Event"], "MA");
    EXPECT_EQ(event["SireNationalID"], f.sire);
    EXPECT_EQ(event["StaffID"], "FMR");
    EXPECT_EQ(event["Notes"], "Bred by Joe's tech");
}

TEST(TransactionsMating, EmbryoTransferIsDatedSevenDaysBack)
{
    MatingFarm f;
    // 10 March less seven days is 3 March, which is still after the calving on 1 March, so the
    // embryo becomes the last service.
    f.mate(QDate(2024, 3, 10), "ME", {}, "DONOR0001", 42);
    const QVariantMap cow = f.row();
    EXPECT_EQ(SmallFarm::dateOf(cow["LastMatingDate"]), QDate(2024, 3, 3));
    EXPECT_EQ(cow["DonorNationalID"], "DONOR0001");
    EXPECT_EQ(cow["DonorHerd"], "7654321");
    EXPECT_EQ(cow["DonorID"].toInt(), 42);
    EXPECT_EQ(cow["DonorName"], "Donna");
    // The event keeps the day of the transfer.
    EXPECT_EQ(SmallFarm::dateOf(f.farm.events(f.cow).at(0)["EventDate"]), QDate(2024, 3, 10));
}

TEST(TransactionsMating, MatingOnTheCalvingDayOrOutOfOrder)
{
    MatingFarm f;
    f.mate(Calved, "MA", {}); // on the calving day: neither the last service nor counted
    EXPECT_TRUE(f.row()["LastMatingDate"].isNull());
    EXPECT_EQ(f.row()["Matings"].toInt(), 0);

    f.mate(Calved.addDays(1), "MA", {}); // a day later: both
    EXPECT_EQ(SmallFarm::dateOf(f.row()["LastMatingDate"]), Calved.addDays(1));
    EXPECT_EQ(f.row()["Matings"].toInt(), 1);

    // 20 April is later than the 2 March passed as the last service, so it takes over and the
    // count goes to 2. The next call passes 20 April with a mating of 1 April, which leaves the
    // date and makes the count 3.
    f.mate(QDate(2024, 4, 20), "MA", Calved.addDays(1));
    f.mate(QDate(2024, 4, 1), "MA", QDate(2024, 4, 20)); // older, entered after: counted only
    EXPECT_EQ(SmallFarm::dateOf(f.row()["LastMatingDate"]), QDate(2024, 4, 20));
    EXPECT_EQ(f.row()["Matings"].toInt(), 3);
    // The mating on the calving day is missing from the count of 3 but has its event.
    EXPECT_EQ(f.farm.events(f.cow).size(), 4u);
}

TEST(TransactionsMating, HeatReplacesAServiceOfTheSameDay)
{
    MatingFarm f;
    f.mate(QDate(2024, 4, 10), "MA", {});
    // Without this the flag might be 0 all along, and the check after the heat would prove
    // nothing.
    TTransactions::ConfirmCow(f.cow, true);
    TTransactions::HeatEvent(f.cow, QDate(2024, 4, 10), "Standing");
    // The heat has the same date as the service passed in, and an equal date is enough to replace
    // it: the day stays, the sire goes.
    TTransactions::HeatCow(f.cow, QDate(2024, 4, 10), QDate(2024, 4, 10), Calved, false, true);
    QVariantMap cow = f.row();
    EXPECT_EQ(SmallFarm::dateOf(cow["LastMatingDate"]), QDate(2024, 4, 10));
    EXPECT_TRUE(cow["LastMatingSireID"].isNull());
    EXPECT_TRUE(cow["LastMatingSireName"].isNull());
    EXPECT_EQ(cow["ConfirmPreg"].toInt(), 0);
    EXPECT_EQ(cow["Heats"].toInt(), 1);
    EXPECT_EQ(f.farm.events(f.cow).at(1)["Event"], "H");

    // An older heat is counted but leaves the service; forced, it becomes the service.
    TTransactions::HeatCow(f.cow, QDate(2024, 4, 1), QDate(2024, 4, 10), Calved, false, true);
    EXPECT_EQ(SmallFarm::dateOf(f.row()["LastMatingDate"]), QDate(2024, 4, 10));
    EXPECT_EQ(f.row()["Heats"].toInt(), 2);
    TTransactions::HeatCow(f.cow, QDate(2024, 4, 1), QDate(2024, 4, 10), Calved, true, false);
    EXPECT_EQ(SmallFarm::dateOf(f.row()["LastMatingDate"]), QDate(2024, 4, 1));
    EXPECT_EQ(f.row()["Heats"].toInt(), 2);
}

TEST(TransactionsMating, PregnancyTestsAndTheReminder)
{
    MatingFarm f;
    f.farm.data().RunSQL("UPDATE Cow SET VetCheck = 'Preg Test Due'");
    // On the calving day the reminder stays.
    TTransactions::PregInCalfEvent(f.cow, Calved, Calved, "PI", f.sire, "AIBULL", {}, "", "", "");
    EXPECT_EQ(f.row()["VetCheck"], "Preg Test Due");
    TTransactions::PregInCalfEvent(f.cow, Calved, QDate(2024, 6, 1), "PC", "", "",
                                   QDate(2024, 4, 10), "VET", "DONOR0001", "Artie's");
    EXPECT_TRUE(f.row()["VetCheck"].isNull());
    const auto test = f.farm.events(f.cow).at(1);
    EXPECT_EQ(test["Event"], "PC");
    EXPECT_EQ(SmallFarm::dateOf(test["ConceptionDate"]), QDate(2024, 4, 10));
    EXPECT_EQ(test["StaffID"], "VET");
    EXPECT_EQ(test["DonorNationalID"], "DONOR0001");
    EXPECT_TRUE(test["SireNationalID"].isNull()); // a bull no longer in the team

    TTransactions::PregEmptyEvent(f.cow, QDate(2024, 6, 2), "");
    TTransactions::PregRecheckEvent(f.cow, QDate(2024, 6, 3), "");
    TTransactions::AbortedEvent(f.cow, QDate(2024, 6, 4), "");
    TTransactions::FlushEvent(f.cow, QDate(2024, 6, 5), "Flushed for O'Brien");
    const auto events = f.farm.events(f.cow);
    // Stops the test here if an event is missing, because the lines below index up to 5. Two
    // in-calf tests and four further events make six.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[2]["Event"], "PE");
    EXPECT_EQ(events[3]["Event"], "PR");
    EXPECT_EQ(events[4]["Event"], "A");
    EXPECT_EQ(events[5]["Event"], "F");
    EXPECT_EQ(events[5]["Notes"], "Flushed for O'Brien");

    TTransactions::ConfirmCow(f.cow, true);
    // A true flag reads back as -1, so a comparison with 1 would fail.
    EXPECT_EQ(f.row()["ConfirmPreg"].toInt(), -1);
    TTransactions::ConfirmCow(f.cow, false);
    EXPECT_EQ(f.row()["ConfirmPreg"].toInt(), 0);
}

TEST(TransactionsMating, ClearCowMatingKeepsTheCounts)
{
    for (bool clearDate : {false, true}) {
        MatingFarm f;
        // An embryo mating with a donor fills the sire and donor columns first, so finding them
        // null afterwards shows that they were cleared.
        f.mate(QDate(2024, 3, 10), "ME", {}, "DONOR0001", 42);
        TTransactions::ConfirmCow(f.cow, true);
        TTransactions::ClearCowMating(f.cow, clearDate);
        const QVariantMap cow = f.row();
        EXPECT_EQ(cow["LastMatingDate"].isNull(), clearDate);
        for (const char *column : {"LastMatingSireID", "LastMatingSireName", "DonorNationalID",
                                   "DonorHerd", "DonorID", "DonorName", "EmbryoRecovery"})
            EXPECT_TRUE(cow[column].isNull()) << column;
        EXPECT_EQ(cow["ConfirmPreg"].toInt(), 0);
        EXPECT_EQ(cow["Matings"].toInt(), 1);
    }
}

TEST(TransactionsMating, DonorDetails)
{
    SmallFarm farm;
    farm.addCow(
        {.nationalId = "DONOR0001", .herdCode = "7654321", .cowId = 42, .name = "Dam O'Day"});
    // The strings start as "x" and later hold the first donor's details, so an output that is left
    // untouched shows up.
    QString herd = "x", name = "x";
    int number = 0;
    TTransactions::GetDonorDetails("DONOR0001", herd, number, name);
    EXPECT_EQ(herd, "7654321");
    EXPECT_EQ(number, 42);
    EXPECT_EQ(name, "Dam O'Day");
    TTransactions::GetDonorDetails("NOBODY", herd, number, name);
    EXPECT_EQ(herd, "");
    // An unknown donor gives -1, not 0, for the number.
    EXPECT_EQ(number, -1);
    EXPECT_EQ(name, "");
}

} // namespace
