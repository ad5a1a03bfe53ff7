/*
 * Checks the functions that work out a cow's reminder, counts, calving, dry-off and last service
 * afresh from her events. The tests put events in through the farm, often beside a cow row that is
 * wrong on purpose, then run one recount and compare the row with what the events imply. The
 * calving date is the dividing line for the most part: what lies before it belongs to an earlier
 * lactation and is left out. SetLastMatingPregTest and SetLastCalvingDryOff also return a result,
 * which is checked against the same events.
 */
#include "core/Tdm.h"
#include "core/transactions/Transactions.h"
#include "support/SmallFarm.h"

#include <gtest/gtest.h>

using namespace qw;
using qw::test::CowSpec;
using qw::test::SmallFarm;

namespace {

// Today is 15 June 2024 on the test farm; the cows calved on 1 March.
const QDate Calved(2024, 3, 1);

struct Ev {
    QDate date;
    const char *code;
    // Empty unless the vet gave a reason, which in these tables happens only for one VN event.
    const char *vetCheck = "";
};

TEST(TransactionsRecount, VetCheckReminderFromTheEvents)
{
    struct Case {
        const char *what;
        QList<Ev> events;
        bool vetCheckAll;
        // A limit of 999 days switches a reminder off: from the calving on 1 March to today, 15
        // June, is only 106 days.
        int nvoDays;
        int ptDays;
        QDate lastMating;     // the cow's last service
        const char *sire;     // and its sire
        const char *expected; // "" for no reminder
    };
    // The latest event that says something decides. VO clears the reminder, while VR and a VN
    // without a reason are passed over, so the TUP or TUR before them still gives "Prolapse" or
    // "RFM". In the last row the service of 1 May is 45 days old, past the limit of 35, and "Preg
    // Test Due" takes the place of the "Prolapse" that TUP would give.
    const Case cases[] = {
        {"checked OK last",
         {{QDate(2024, 3, 5), "TUP"}, {QDate(2024, 3, 10), "VO"}},
         false,
         999,
         999,
         QDate(2024, 5, 1),
         "AIBULL",
         ""},
        {"a recheck gives nothing",
         {{QDate(2024, 3, 5), "TUP"}, {QDate(2024, 3, 10), "VR"}},
         false,
         999,
         999,
         QDate(2024, 5, 1),
         "AIBULL",
         "Prolapse"},
        {"a reason given by the vet",
         {{QDate(2024, 3, 5), "TUR"}, {QDate(2024, 3, 10), "VN", "Lame"}},
         false,
         999,
         999,
         QDate(2024, 5, 1),
         "AIBULL",
         "Lame"},
        {"a vet check without a reason",
         {{QDate(2024, 3, 5), "TUR"}, {QDate(2024, 3, 10), "VN"}},
         false,
         999,
         999,
         QDate(2024, 5, 1),
         "AIBULL",
         "RFM"},
        {"assisted calving",
         {{Calved, "CE"}},
         false,
         999,
         999,
         QDate(2024, 5, 1),
         "AIBULL",
         "Assisted Calving"},
        {"aborted",
         {{QDate(2024, 4, 1), "A"}},
         false,
         999,
         999,
         QDate(2024, 5, 1),
         "AIBULL",
         "Aborted"},
        {"in calf",
         {{Calved, "CS"}, {QDate(2024, 6, 1), "PI"}},
         false,
         999,
         999,
         QDate(2024, 5, 1),
         "AIBULL",
         ""},
        {"before the calving does not count",
         {{QDate(2024, 2, 1), "TUP"}},
         false,
         999,
         999,
         QDate(2024, 5, 1),
         "AIBULL",
         ""},
        {"unchecked", {}, true, 999, 999, QDate(2024, 5, 1), "AIBULL", "Unchecked"},
        {"no visible oestrus replaces unchecked", {}, true, 30, 999, {}, "", "No Visible Oestrus"},
        {"a heat long ago", {}, false, 999, 999, QDate(2024, 4, 1), "", ""},
        {"preg test due",
         {{QDate(2024, 3, 5), "TUP"}},
         false,
         999,
         35,
         QDate(2024, 5, 1),
         "AIBULL",
         "Preg Test Due"},
    };
    for (const Case &c : cases) {
        SmallFarm farm;
        // The stale reminder makes the rows that expect "" meaningful, because the recount has to
        // wipe it rather than just write nothing.
        const QString id = farm.addCow({.calvingDate = Calved,
                                        .lastMatingDate = c.lastMating,
                                        .lastMatingSireId = c.sire,
                                        .vetCheck = "Stale"});
        for (const Ev &e : c.events)
            farm.addEvent(
                {.nationalId = id, .date = e.date, .code = e.code, .vetCheck = e.vetCheck});
        // The fixed 999 is a further day limit that no row reaches. The heat of 1 April, 75 days
        // ago, therefore gives no reminder.
        TTransactions::SetLastVetCheck(id, Calved, c.nvoDays, 999, c.ptDays, c.vetCheckAll);
        const QVariant reminder = farm.cow(id)["VetCheck"];
        // Null is turned into an empty string first, so that "no reminder" compares equal to the
        // "" in the table.
        EXPECT_EQ(reminder.isNull() ? QString() : reminder.toString(), c.expected) << c.what;
    }
}

TEST(TransactionsRecount, NoVisibleOestrusAndPregTestDueForOneCowOrAll)
{
    SmallFarm farm;
    // Dates are counted back from the farm's own today, which keeps the ages below exact whatever
    // the calendar says.
    const QDate today = farm.today();
    // Not served 40 days after calving.
    const QString unserved1 = farm.addCow({.cowId = 1, .calvingDate = today.addDays(-40)});
    // Same age as the first cow, so it shows whether a call for one cow touches another.
    const QString unserved2 = farm.addCow({.cowId = 2, .calvingDate = today.addDays(-40)});
    const QString fresh = farm.addCow({.cowId = 3, .calvingDate = today.addDays(-10)});
    // At 40 days after calving she would be due like the unserved cows; having left the herd is
    // what keeps her out.
    const QString sold = farm.addCow({.cowId = 4,
                                      .status = "Sold",
                                      .calvingDate = today.addDays(-40),
                                      .terminationDate = today.addDays(-1)});
    // Last served by a heat 30 days ago.
    const QString heat =
        farm.addCow({.cowId = 5, .status = "Dry", .lastMatingDate = today.addDays(-30)});
    // Mated to a sire 40 days ago, confirmed or not.
    const QString mated = farm.addCow({.cowId = 6,
                                       .status = "Heifer",
                                       .lastMatingDate = today.addDays(-40),
                                       .lastMatingSireId = "AIBULL"});
    // Differs from the mated cow in the confirmed flag, which alone must hold back the pregnancy
    // test reminder.
    const QString confirmed = farm.addCow({.cowId = 7,
                                           .lastMatingDate = today.addDays(-40),
                                           .lastMatingSireId = "AIBULL",
                                           .confirmPreg = true});
    // Reads the row anew at each call, since the calls in between change it; a null reminder
    // becomes "".
    const auto reminder = [&](const QString &id) { return farm.cow(id)["VetCheck"].toString(); };

    TTransactions::CalcNVO(unserved1, 21, 21);
    EXPECT_EQ(reminder(unserved1), "No Visible Oestrus");
    EXPECT_EQ(reminder(unserved2), ""); // only the one cow

    // An empty ID means the whole herd. Both limits are 21 days, so 40 days since calving and 30
    // days since a heat are due, and the fresh cow's 10 days are not.
    TTransactions::CalcNVO("", 21, 21);
    EXPECT_EQ(reminder(unserved2), "No Visible Oestrus");
    EXPECT_EQ(reminder(fresh), "");
    EXPECT_EQ(reminder(sold), "");
    EXPECT_EQ(reminder(heat), "No Visible Oestrus");
    // A service with a sire is a mating, so even 40 days without a heat is no reason for this
    // reminder.
    EXPECT_EQ(reminder(mated), "");

    // The mating is 40 days old: due with a limit of 35, not yet with the 45 used below.
    TTransactions::CalcPregTest("", 35);
    EXPECT_EQ(reminder(mated), "Preg Test Due");
    EXPECT_EQ(reminder(confirmed), "");
    // Clears the reminder from the previous call, which would otherwise still be there and hide
    // the result of the next one.
    TTransactions::SetVetCheck(mated, "");
    TTransactions::CalcPregTest(mated, 45);
    EXPECT_EQ(reminder(mated), "");
}

TEST(TransactionsRecount, MastitisCasesSevenDaysApart)
{
    struct Case {
        QList<QDate> treated;
        int cases;
    };
    // In the first row 5 and 8 March lie within seven days of 1 March and belong to its case,
    // while 20 March is 12 days after the latest treatment and opens the second. In the second row
    // the gap is eight days, just enough for a new case.
    const Case cases[] = {
        {{QDate(2024, 3, 1), QDate(2024, 3, 5), QDate(2024, 3, 8), QDate(2024, 3, 20)}, 2},
        {{QDate(2024, 3, 1), QDate(2024, 3, 9)}, 2},
        {{QDate(2024, 3, 2), QDate(2024, 3, 9)}, 1}, // seven days is the same case
        {{QDate(2024, 2, 20)}, 0},                   // before the calving
        {{}, 0},
    };
    for (const Case &c : cases) {
        SmallFarm farm;
        // Starts at 9 so that the rows expecting 0 need the count to be written, not merely left
        // alone.
        const QString id = farm.addCow({.more = {{"MastitisCount", 9}}});
        for (const QDate &d : c.treated)
            farm.addEvent({.nationalId = id, .date = d, .code = "TM"});
        // A TL treatment is no mastitis. It falls ten days after the latest TM in the table, so
        // counting it would add one to the result of each row.
        farm.addEvent({.nationalId = id, .date = QDate(2024, 3, 30), .code = "TL"});
        TTransactions::CalcMastitisCount(id, QDate(2024, 2, 25));
        EXPECT_EQ(farm.cow(id)["MastitisCount"].toInt(), c.cases) << c.treated.size();
    }
}

TEST(TransactionsRecount, MatingsAndHeatsAfterTheCalving)
{
    SmallFarm farm;
    const QString id = farm.addCow();
    // Only what comes after the calving day counts: MN and ME make two matings, and 3 April makes
    // one heat. The mating and the heat on the day itself are left out, and PI is neither.
    for (const Ev &e : {Ev{QDate(2024, 2, 1), "MA"}, Ev{Calved, "MA"}, Ev{QDate(2024, 4, 1), "MN"},
                        Ev{QDate(2024, 4, 2), "ME"}, Ev{Calved, "H"}, Ev{QDate(2024, 4, 3), "H"},
                        Ev{QDate(2024, 4, 4), "PI"}})
        farm.addEvent({.nationalId = id, .date = e.date, .code = e.code});
    TTransactions::UpdateMatings(id, Calved);
    TTransactions::UpdateHeats(id, Calved);
    EXPECT_EQ(farm.cow(id)["Matings"].toInt(), 2);
    EXPECT_EQ(farm.cow(id)["Heats"].toInt(), 1);
    // With a null date the limit falls away, so the February mating and the two events of the
    // calving day come in: four matings and two heats.
    TTransactions::UpdateMatings(id, {}); // no calving: every mating
    TTransactions::UpdateHeats(id, {});
    EXPECT_EQ(farm.cow(id)["Matings"].toInt(), 4);
    EXPECT_EQ(farm.cow(id)["Heats"].toInt(), 2);
}

TEST(TransactionsRecount, LastCalvingAndDryOffFromTheEvents)
{
    struct Case {
        const char *what;
        // The row before the recount. Its status or calving date may contradict the events, and
        // the recount then has to correct it.
        CowSpec cow;
        QList<Ev> events;
        QDate calving, dryOff;
        const char *status;
    };
    // A dry-off counts only if it follows the newest calving, and the latest one is taken: 10
    // January rather than 1 December in the second row. Without a calving event the stored calving
    // date is cleared and the D5 ignored. Sold and dead cows keep their status, even where a
    // dry-off date is filled in, as for the dead cow.
    const Case cases[] = {
        {"dried off before the newest calving",
         {.status = "Dry"},
         {{QDate(2023, 3, 1), "CN"}, {QDate(2023, 12, 1), "D1"}, {QDate(2024, 3, 1), "CI"}},
         QDate(2024, 3, 1),
         {},
         "In Milk"},
        {"dried off after it",
         {.status = "In Milk"},
         {{QDate(2023, 3, 1), "CN"}, {QDate(2023, 12, 1), "D1"}, {QDate(2024, 1, 10), "D5"}},
         QDate(2023, 3, 1),
         QDate(2024, 1, 10),
         "Dry"},
        {"never calved",
         {.status = "Heifer", .calvingDate = QDate(2024, 3, 1)},
         {{QDate(2024, 1, 10), "D5"}},
         {},
         {},
         "Heifer"},
        {"sold",
         {.status = "Sold", .terminationDate = QDate(2024, 5, 1), .terminationCode = "SB"},
         {{QDate(2023, 3, 1), "CN"}, {QDate(2024, 5, 1), "SB"}},
         QDate(2023, 3, 1),
         {},
         "Sold"},
        {"dead",
         {.status = "Dead", .terminationDate = QDate(2024, 5, 1), .terminationCode = "XD"},
         {{QDate(2023, 3, 1), "CN"}, {QDate(2024, 1, 10), "D2"}},
         QDate(2023, 3, 1),
         QDate(2024, 1, 10),
         "Dead"},
    };
    for (const Case &c : cases) {
        SmallFarm farm;
        const QString id = farm.addCow(c.cow);
        for (const Ev &e : c.events)
            farm.addEvent({.nationalId = id, .date = e.date, .code = e.code});
        SCOPED_TRACE(c.what);
        // The date returned must be the one written to the row, and null for a cow without a
        // calving event.
        EXPECT_EQ(TTransactions::SetLastCalvingDryOff(id), c.calving);
        const QVariantMap cow = farm.cow(id);
        EXPECT_EQ(SmallFarm::dateOf(cow["CalvingDate"]), c.calving);
        EXPECT_EQ(SmallFarm::dateOf(cow["DryOffDate"]), c.dryOff);
        EXPECT_EQ(cow["Status"], c.status);
    }
}

// A cow that calved on 1 March, served since by the team bull AIBULL ("Artie").
struct ServedCow {
    SmallFarm farm;
    QString id;

    ServedCow()
    {
        // The mating events below carry only the bull's IDs, so the name "Artie" has to be looked
        // up through this team entry.
        farm.addTeam({.bullId = "AIBULL", .nationalId = "AI0000001", .name = "Artie"});
        farm.addCow(
            {.nationalId = "DONOR0001", .herdCode = "7654321", .cowId = 42, .name = "Donna"});
        // The row disagrees with the events on purpose. "OLDBULL", 7 matings and "RFM" occur
        // nowhere in them, so a value that was kept can be told from one that was recounted.
        id = farm.addCow({.calvingDate = Calved,
                          .lastMatingDate = QDate(2024, 5, 20),
                          .lastMatingSireId = "OLDBULL",
                          .lastMatingSireName = "Old",
                          .confirmPreg = true,
                          .matings = 7,
                          .vetCheck = "RFM"});
    }
    // Adds the event without going through DoMating, so the last service is worked out by
    // recount() alone. An embryo recovery is stored only together with a donor.
    void mating(const QDate &on, const char *code = "MA", const QString &donor = {})
    {
        farm.addEvent(
            {.nationalId = id,
             .date = on,
             .code = code,
             .sireId = "AIBULL",
             .sireNationalId = "AI0000001",
             .donorNationalId = donor,
             .more = {{"EmbryoRecovery", donor.isEmpty() ? QVariant() : QVariant(45380.0)}}});
    }
    // For heats and pregnancy tests, which name no sire here; the bull of an in-calf test has to
    // come from the mating it is matched with.
    void event(const QDate &on, const char *code, const QDate &conception = {},
               const QString &donor = {})
    {
        farm.addEvent({.nationalId = id,
                       .date = on,
                       .code = code,
                       .conceptionDate = conception,
                       .donorNationalId = donor});
    }
    QString recount()
    {
        // The last service passed in stays 20 May, the date set by the constructor, even when an
        // earlier recount has moved the cow's own date.
        return TTransactions::SetLastMatingPregTest(id, Calved, QDate(2024, 5, 20));
    }
    QVariantMap cow() const { return farm.cow(id); }
};

TEST(TransactionsRecount, LastServiceFromTheNewestMating)
{
    ServedCow s;
    s.mating(QDate(2024, 2, 1)); // before the calving: not counted
    s.mating(QDate(2024, 4, 10));
    s.mating(QDate(2024, 5, 1));
    // The day is written without a leading zero and the month with one.
    EXPECT_EQ(s.recount(), "1/05/2024 Artie");
    const QVariantMap cow = s.cow();
    EXPECT_EQ(SmallFarm::dateOf(cow["LastMatingDate"]), QDate(2024, 5, 1));
    EXPECT_EQ(cow["LastMatingSireID"], "AIBULL");
    EXPECT_EQ(cow["LastMatingSireName"], "Artie");
    EXPECT_EQ(cow["ConfirmPreg"].toInt(), 0);
    EXPECT_EQ(cow["Matings"].toInt(), 2);
    EXPECT_EQ(cow["Heats"].toInt(), 0); // recounted by nobody here: as it was

    // Later than the mating of 1 May, so the heat takes over as last service and, having no bull,
    // empties the sire.
    s.event(QDate(2024, 5, 21), "H");
    EXPECT_EQ(s.recount(), "21/05/2024 Heat Observed");
    EXPECT_EQ(SmallFarm::dateOf(s.cow()["LastMatingDate"]), QDate(2024, 5, 21));
    EXPECT_TRUE(s.cow()["LastMatingSireID"].isNull());

    // A recheck tells nothing of the service: the service before it stands and is described.
    s.event(QDate(2024, 6, 10), "PR");
    EXPECT_EQ(s.recount(), "21/05/2024 Heat Observed");
    EXPECT_EQ(SmallFarm::dateOf(s.cow()["LastMatingDate"]), QDate(2024, 5, 21));
}

TEST(TransactionsRecount, LastServiceClearedWithoutServicesAndByAnEmptyTest)
{
    ServedCow none;
    none.mating(QDate(2024, 2, 1));
    // The only mating lies before the calving, so nothing is left to describe: the text is empty
    // and the old service of 20 May is removed.
    EXPECT_EQ(none.recount(), "");
    EXPECT_TRUE(none.cow()["LastMatingDate"].isNull());
    EXPECT_TRUE(none.cow()["LastMatingSireID"].isNull());
    EXPECT_EQ(none.cow()["Matings"].toInt(), 0);

    ServedCow empty;
    empty.mating(QDate(2024, 4, 10));
    // The test is newer than the mating of 10 April and overrules it: the sire goes, but the
    // mating's date is not put in either.
    empty.event(QDate(2024, 6, 1), "PE");
    EXPECT_EQ(empty.recount(), "1/06/2024 Preg Tested Empty");
    const QVariantMap cow = empty.cow();
    EXPECT_EQ(SmallFarm::dateOf(cow["LastMatingDate"]), QDate(2024, 5, 20)); // the date stays
    EXPECT_TRUE(cow["LastMatingSireID"].isNull());
    EXPECT_EQ(cow["ConfirmPreg"].toInt(), 0);
    EXPECT_TRUE(cow["VetCheck"].isNull());
}

TEST(TransactionsRecount, InCalfTestFindsTheMatingThatConceived)
{
    ServedCow s;
    s.mating(QDate(2024, 4, 1));
    s.mating(QDate(2024, 4, 22));
    // Conception on 1 April picks the first mating, although the one of 22 April is newer. Both
    // still count in Matings.
    s.event(QDate(2024, 6, 1), "PI", QDate(2024, 4, 1));
    EXPECT_EQ(s.recount(), "1/04/2024 Preg Tested In Calf to Artie");
    const QVariantMap cow = s.cow();
    EXPECT_EQ(SmallFarm::dateOf(cow["LastMatingDate"]), QDate(2024, 4, 1));
    EXPECT_EQ(cow["LastMatingSireID"], "AIBULL");
    EXPECT_EQ(cow["ConfirmPreg"].toInt(), -1);
    EXPECT_TRUE(cow["VetCheck"].isNull());
    EXPECT_EQ(cow["Matings"].toInt(), 2);

    ServedCow missing;
    // No mating exists for the conception date, so the warning is returned and the stored date and
    // sire stand. The test itself still ends the vet check reminder.
    missing.event(QDate(2024, 6, 1), "PC", QDate(2024, 4, 1));
    EXPECT_EQ(missing.recount(), "Warning! - No matching mating found for Preg Test");
    EXPECT_EQ(SmallFarm::dateOf(missing.cow()["LastMatingDate"]), QDate(2024, 5, 20));
    EXPECT_EQ(missing.cow()["LastMatingSireID"], "OLDBULL");
    EXPECT_TRUE(missing.cow()["VetCheck"].isNull());
}

TEST(TransactionsRecount, InCalfTestOfAnEmbryoLooksSevenDaysLater)
{
    ServedCow s;
    // The embryo conceived on 1 April was transferred on 8 April.
    s.mating(QDate(2024, 4, 8), "ME", "DONOR0001");
    // The test gives the day of conception, so with a donor the mating is sought at 1 April plus
    // seven days. The text names the transfer on 8 April, while the cow's row gets 1 April.
    s.event(QDate(2024, 6, 1), "PI", QDate(2024, 4, 1), "DONOR0001");
    EXPECT_EQ(s.recount(), "8/04/2024 Preg Tested In Calf to Artie");
    const QVariantMap cow = s.cow();
    EXPECT_EQ(SmallFarm::dateOf(cow["LastMatingDate"]), QDate(2024, 4, 1));
    EXPECT_EQ(cow["ConfirmPreg"].toInt(), -1);
    EXPECT_EQ(cow["DonorNationalID"], "DONOR0001");
    // The events hold only the donor's national ID; herd, number and name come from the donor's
    // own row, added in the constructor.
    EXPECT_EQ(cow["DonorHerd"], "7654321");
    EXPECT_EQ(cow["DonorID"].toInt(), 42);
    EXPECT_EQ(cow["DonorName"], "Donna");
    EXPECT_DOUBLE_EQ(cow["EmbryoRecovery"].toDouble(), 45380.0);
}

} // namespace
