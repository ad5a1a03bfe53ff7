/*
 * Checks the statistics of a calving season: which cows calved in a date range, the services they
 * had after it, and how often each sire's and technician's services held. Events, and lactations
 * where no event is known, go through Generate into ReproStats, with sums per sire in ReproBull.
 * The grids and totals are read from those tables, so rows can also be put there directly and
 * shown after OpenQueries. The reports print what the grids have been set to show.
 */
#include "CalendarFixture.h"

#include "core/Errors.h"

#include <QFile>

using namespace qw;
using namespace qw::test;

// Sires and staff have to be on file before the services that name them, so the constructor enters
// them for each test.
class ReproductionStatsTest : public CalendarTest {
protected:
    ReproductionStatsTest()
    {
        farm.addBull({.bullId = "AIBULL", .name = "Artificial"});
        // The natural flag sends this bull's services to the natural total; the other two count as
        // artificial.
        farm.addBull({.bullId = "FARMBULL", .name = "Our Bull", .natural = true});
        farm.addBull({.bullId = "AI2", .name = "Second"});
        dm->RunSQL("INSERT INTO Staff (StaffID, StaffName) VALUES ('TECH', 'Technician')");
        // Both limits are themselves outside the range: a calving on 1 July 2023 or 1 June 2024
        // does not count.
        repro().start = QDate(2023, 7, 1);
        repro().end = QDate(2024, 6, 1);
    }
    ReproductionStats &repro() { return page.repro; }
    // Without a technician the StaffID column is not given at all, so the service adds nothing to
    // the technicians' sums.
    void event(const QString &cow, const QDate &date, const QString &code, const QString &sire = {},
               const QString &staff = {})
    {
        EventSpec e{.nationalId = cow, .date = date, .code = code, .sireId = sire};
        if (!staff.isEmpty())
            e.more.insert("StaffID", staff);
        farm.addEvent(e);
    }
    // A cow has one row however often she calved in the range. A cow not listed gives an empty
    // map.
    QVariantMap season(const QString &cow)
    {
        return row(QStringLiteral("SELECT * FROM ReproStats WHERE NationalID = '%1'").arg(cow));
    }
    // Sires have a row once they have a service, even a sire who is not on file.
    QVariantMap sire(const QString &id)
    {
        return row(QStringLiteral("SELECT * FROM ReproBull WHERE SireID = '%1'").arg(id));
    }
};

// Cows 1, 2, 3 and 6 belong to the season. Their services are one, three, two and none, which
// gives six joinings by three cows, and two of the services held.
TEST_F(ReproductionStatsTest, GenerateListsTheSeasonsCowsWithTheirServices)
{
    // Calved twice in the range: her earlier calving is the season's. One service, conceived.
    const QString twice =
        farm.addCow({.cowId = 1, .calvingDate = QDate(2024, 5, 20), .confirmPreg = true});
    event(twice, QDate(2023, 8, 1), "CN");
    event(twice, QDate(2023, 10, 1), "MA", "AIBULL", "TECH");
    event(twice, QDate(2024, 5, 20), "CN");
    // Three services; the third held (confirmed in calf in this lactation).
    const QString three =
        farm.addCow({.cowId = 2, .calvingDate = QDate(2023, 8, 10), .confirmPreg = true});
    event(three, QDate(2023, 8, 10), "CN");
    event(three, QDate(2023, 10, 1), "MA", "AIBULL", "TECH");
    event(three, QDate(2023, 10, 22), "MA", "AI2", "TECH");
    event(three, QDate(2023, 11, 12), "MA", "FARMBULL");
    // Two services, not in calf yet; the sire of the second is not on file.
    const QString open = farm.addCow({.cowId = 3, .calvingDate = QDate(2023, 9, 1)});
    event(open, QDate(2023, 9, 1), "CN");
    event(open, QDate(2023, 11, 1), "MA", "AIBULL");
    event(open, QDate(2023, 11, 22), "MA", "GONE");
    // Calved on the range's first and last days: outside it.
    event(farm.addCow({.cowId = 4}), QDate(2023, 7, 1), "CN");
    event(farm.addCow({.cowId = 5}), QDate(2024, 6, 1), "CN");
    // Known from a lactation only, not joined.
    const QString lact = farm.addCow({.cowId = 6});
    dm->RunSQLParams("INSERT INTO Lactation (NationalID, CalvingDate) VALUES (?, ?)",
                     {lact, toSerial(QDate(2023, 9, 5))});
    // A calving event in the range wins over an earlier lactation in it.
    dm->RunSQLParams("INSERT INTO Lactation (NationalID, CalvingDate) VALUES (?, ?)",
                     {three, toSerial(QDate(2023, 7, 20))});
    // Another herd.
    event(farm.addCow({.herdCode = "7654321", .cowId = 7}), QDate(2023, 9, 1), "CN");

    repro().Generate();
    // Seven cows were entered; the two on the limits and the one in the other herd are left out.
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM ReproStats").toInt(), 4);
    EXPECT_EQ(progress.status(), "Generating Reproduction Statistics");
    EXPECT_FALSE(progress.visible());
    EXPECT_FALSE(dm->TableExists("ReproTemp"));

    const QVariantMap t = season(twice);
    EXPECT_EQ(SmallFarm::dateOf(t.value("CalvingDate")), QDate(2023, 8, 1));
    EXPECT_EQ(t.value("Joinings").toInt(), 1);
    EXPECT_EQ(SmallFarm::dateOf(t.value("NextCalving")), QDate(2024, 5, 20));
    // From 1 August 2023 to 20 May 2024 is 293 days.
    EXPECT_EQ(t.value("CalvingInterval").toInt(), QDate(2023, 8, 1).daysTo(QDate(2024, 5, 20)));
    // The first interval is from calving to the first service: 1 August to 1 October.
    EXPECT_EQ(t.value("Days1").toInt(), 61);
    const QVariantMap s = season(three);
    // The lactation of 20 July is earlier and also in the range, so taking the earliest date from
    // both sources would give the wrong day here.
    EXPECT_EQ(SmallFarm::dateOf(s.value("CalvingDate")), QDate(2023, 8, 10));
    EXPECT_EQ(s.value("Joinings").toInt(), 3);
    EXPECT_EQ(s.value("Sire1"), "AIBULL");
    EXPECT_EQ(s.value("Sire3"), "FARMBULL");
    // Later intervals run from the service before, not from the calving: 1 to 22 October is 21
    // days.
    EXPECT_EQ(s.value("Days2").toInt(), 21);
    // A cow never joined has null, not 0, and is left out of the joined cows.
    EXPECT_TRUE(season(lact).value("Joinings").isNull());

    const ReproTotals &r = repro().totals;
    EXPECT_EQ(r.totalCows, 4);
    EXPECT_EQ(r.cowsJoined, 3);
    // The mating start is the earliest service found, here shared by two cows.
    EXPECT_EQ(r.matingStart, LocalDateStr(QDate(2023, 10, 1)));
    // Three services by AIBULL and one by AI2. The sire not on file counts as neither artificial
    // nor natural, so 4 and 1 do not add up to the six joinings.
    EXPECT_EQ(r.artificial, 4);
    EXPECT_EQ(r.natural, 1);
    EXPECT_EQ(r.joinings, 6);
    // Cows are grouped by how many services they had, in calf or not: one with one, one with two,
    // one with three. Each group is 1 of 3 joined cows, or 33 per cent.
    EXPECT_EQ(r.firstService, 1);
    EXPECT_EQ(r.firstPercent, "33");
    EXPECT_EQ(r.secondService, 1);
    EXPECT_EQ(r.laterServices, 1);
    EXPECT_EQ(r.laterPercent, "33");

    // AIBULL: three services, one held (the first cow's).
    EXPECT_EQ(sire("AIBULL").value("Joinings").toInt(), 3);
    EXPECT_EQ(sire("AIBULL").value("Held").toInt(), 1);
    EXPECT_EQ(sire("FARMBULL").value("Held").toInt(), 1);
    EXPECT_EQ(sire("AI2").value("Held").toInt(), 0);
    // The sire grid shows sires on file only; the totals count every row.
    EXPECT_EQ(repro().qSireStats.recordCount(), 3);
    EXPECT_EQ(repro().sireTotals.listed, 4);
    EXPECT_EQ(repro().sireTotals.joinings, 6);
    EXPECT_EQ(repro().sireTotals.held, 2);
    // Two held out of six joinings.
    EXPECT_EQ(repro().sireTotals.conception, "33");
    EXPECT_EQ(repro().techTotals.listed, 1);
    // The technician did three services, of which the first cow's held. The third cow's and the
    // bull's services name no one.
    EXPECT_EQ(repro().techTotals.joinings, 3);
    EXPECT_EQ(repro().techTotals.conception, "33");
    EXPECT_EQ(repro().qReproStats.recordCount(), 4);
    EXPECT_EQ(repro().qReproStats.lookup("CowID", 1, "Confirmed"), "Yes");
}

TEST_F(ReproductionStatsTest, ConceptionRatesRoundAndAreEmptyWithoutJoinings)
{
    dm->RunSQL("INSERT INTO ReproBull (SireID, Joinings, Held) VALUES ('AIBULL', 10, 5)");
    dm->RunSQL("INSERT INTO ReproBull (SireID, Joinings, Held) VALUES ('AI2', 3, 2)");
    dm->RunSQL("INSERT INTO ReproBull (SireID, Joinings, Held) VALUES ('FARMBULL', 0, 0)");
    // The rows were put in without Generate, so the queries have to be opened before the totals
    // can be taken from them.
    repro().OpenQueries();
    repro().DisplayConceptionTotals();
    db::Dataset &grid = repro().qSireStats;
    EXPECT_EQ(column(grid, "SireID"), QStringList({"AI2", "AIBULL", "FARMBULL"}));
    // 2 of 3 is 67 and 5 of 10 is 50; without joinings the rate is left empty, as there is nothing
    // to divide by.
    EXPECT_EQ(column(grid, "Conception"), QStringList({"67", "50", ""}));
    // The overall rate is 7 held of 13 joinings, or 54, and not the mean of the sires' rates.
    EXPECT_EQ(repro().sireTotals.conception, "54");
    EXPECT_EQ(repro().techTotals.conception, "");
    repro().DisplayReproStats();
    // With no cows joined the percentages and the mating start are empty texts.
    EXPECT_EQ(repro().totals.firstPercent, "");
    EXPECT_EQ(repro().totals.matingStart, "");
}

TEST_F(ReproductionStatsTest, TheReportsFiltersComeFromItsDefinition)
{
    const QString a = farm.addCow({.cowId = 1});
    event(a, QDate(2023, 8, 1), "CN");
    event(a, QDate(2023, 10, 1), "MA", "AIBULL");
    const QString b = farm.addCow({.cowId = 2});
    event(b, QDate(2023, 8, 1), "CN");
    event(b, QDate(2023, 10, 1), "MA", "AIBULL");
    event(b, QDate(2023, 10, 25), "MA", "AI2");
    repro().Generate();

    EXPECT_TRUE(LoadFilterFields("Reports", "rptReproduction").contains("Joinings"));
    // This filter keeps the cow with two services and drops the one with a single service.
    repro().report().filter1 = {"Joinings", 1, "1", ""};
    repro().DisplayReproReport();
    EXPECT_EQ(column(repro().qReproStats, "CowID"), QStringList({"2"}));
    // A cow not confirmed shows an empty text here, while the calendar's list shows "No".
    EXPECT_EQ(column(repro().qReproStats, "Confirmed"), QStringList({""}));

    repro().PrintReport(0);
    EXPECT_EQ(printed(0, "frtTitle"), QStringList{"Reproduction Statistics Report"});
    EXPECT_EQ(printed(0, "frtSubTitle"), QStringList{"Cows Calved Between 01/07/23 -> 01/06/24"});
    // The filter applies to the print as well, so Report has the one cow listed.
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Report").toInt(), 1);

    repro().reportType = 1;
    repro().report().filter1.clear();
    // With the filter cleared both cows are back, without generating again.
    repro().DisplayReproReport();
    EXPECT_EQ(repro().qReproStats.recordCount(), 2);

    repro().PrintSires();
    EXPECT_EQ(printed(1, "frtTitle"), QStringList{"Sire Reproduction Report"});
    // Each print fills Report anew: now it has the two sires with services, and nothing of the cow
    // printed before.
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Report").toInt(), 2);
    repro().PrintTechnicians();
    EXPECT_EQ(printed(2, "frtTitle"), QStringList{"Technician Reproduction Report"});
}

TEST_F(ReproductionStatsTest, AMissingPictureOrScriptStopsBeforeAnyTableChanges)
{
    // Generate would never make this row, so finding it afterwards shows that the table was not
    // touched.
    dm->RunSQL("INSERT INTO ReproStats (NationalID) VALUES ('KEPT')");
    ASSERT_TRUE(QFile::remove(farm.folders().programFile("Settings/ReproStats.SQL")));
    EXPECT_THROW(repro().Generate(), InOutError);
    ASSERT_TRUE(QFile::remove(farm.folders().programFile("Settings/Calendar.BMP")));
    EXPECT_THROW(repro().Generate(), InOutError);
    EXPECT_EQ(farm.scalar("SELECT NationalID FROM ReproStats").toString(), "KEPT");
}

TEST_F(ReproductionStatsTest, AnEmptyRangeStartIsAYearBackAndAnEndBeforeItIsToday)
{
    // Generate fills in the range and writes it back. The empty start is worked out from today,
    // and the end in 2020 lies before it, so it becomes today.
    repro().start = QDate();
    repro().end = QDate(2020, 1, 1);
    repro().Generate();
    // The step is 365 days, not a calendar year. Across 29 February 2024 that is one day less:
    // from 15 June 2024 it leads to 16 June 2023.
    EXPECT_EQ(repro().start, today().addDays(-365)); // 2024 is a leap year
    EXPECT_EQ(repro().end, today());
}
