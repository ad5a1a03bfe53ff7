/*
 * Checks how cows due for mating are rated by the services they needed in earlier seasons.
 * Calvings and services are entered as events or lactations, Generate turns them into one row per
 * candidate in the table Fertility, and the lists then pick from that table by the criteria. The
 * mating start date must be set before Generate, since ages and days are measured at it. Other
 * criteria can change afterwards and need just a new DisplayList.
 */
#include "CalendarFixture.h"

#include "core/Errors.h"

using namespace qw;
using namespace qw::test;

// The helpers enter a cow's history piece by piece; the order of entry does not matter to the
// tests, the dates do.
class FertilityListsTest : public CalendarTest {
protected:
    FertilityLists &fert() { return page.fertility; }
    // She is given no last service, which keeps her a candidate: a cow served since calving is
    // left out. The code is that of her latest calving, with "I" for an induced one.
    QString candidate(int cowId, const QDate &calving, const QDate &born = QDate(2019, 8, 1),
                      const QString &code = "N")
    {
        return farm.addCow(
            {.cowId = cowId, .dateOfBirth = born, .calvingDate = calving, .calvingCode = code});
    }
    // The extra columns, such as DrugID for a treatment, are passed on by name.
    void event(const QString &cow, const QDate &date, const QString &code,
               const QVariantMap &more = {})
    {
        farm.addEvent({.nationalId = cow, .date = date, .code = code, .more = more});
    }
    // The date is bound as a serial number, the form in which the tables hold dates.
    void lactation(const QString &cow, const QDate &calving, const QString &code)
    {
        dm->RunSQLParams(
            "INSERT INTO Lactation (NationalID, CalvingDate, CalvingCode) VALUES (?, ?, ?)",
            {cow, toSerial(calving), code});
    }
    // A cow without a row gives an empty map, whose values read as null and 0. Checks for null or
    // 0 therefore mean something only once the number of rows is known to be right.
    QVariantMap figures(const QString &cow)
    {
        return row(QStringLiteral("SELECT * FROM Fertility WHERE NationalID = '%1'").arg(cow));
    }
};

TEST(FertilityCodes, CalvingLettersOfEventsAndLactations)
{
    const struct {
        const char *event;
        const char *letter;
    } events[] = {{"CN", "N"}, {"CI", "I"}, {"CA", "A"}, {"CE", "N"},
                  {"CH", "N"}, {"CM", "N"}, {"CS", "N"}};
    for (const auto &c : events)
        EXPECT_EQ(EventCalvingLetter(c.event), c.letter) << c.event;
    const struct {
        const char *code;
        const char *letter;
    } lactations[] = {{"0", "N"}, {"1", "I"}, {"2", "A"}, {"3", "N"}};
    for (const auto &c : lactations)
        EXPECT_EQ(LactationCalvingLetter(c.code), c.letter) << c.code;
}

// A season runs from one calving to the next, and services are counted by the season they fall in.
// The percentage is the number of seasons with known services divided by the services in them: 2 /
// 3 is 67, 1 / 1 is 100 and 1 / 2 is 50.
TEST_F(FertilityListsTest, GenerateWorksOutEachCandidatesSeasons)
{
    // Two services last season, one the season before: 2 / 3 = 67 per cent.
    const QString easy = candidate(1, QDate(2024, 3, 1));
    event(easy, QDate(2022, 3, 1), "CN");
    event(easy, QDate(2022, 5, 1), "MA");
    event(easy, QDate(2023, 2, 20), "CI");
    event(easy, QDate(2023, 5, 1), "MA");
    event(easy, QDate(2023, 5, 22), "MA");
    // Her earliest calving is known from a lactation only, coded "3".
    lactation(easy, QDate(2022, 3, 1), "3");
    // One service last season, none known before: 100 per cent; the earlier calving from a
    // lactation coded "3".
    const QString once = candidate(2, QDate(2024, 2, 15), QDate(2021, 7, 1));
    lactation(once, QDate(2023, 3, 1), "3");
    event(once, QDate(2023, 6, 1), "MA");
    // No earlier calving: every service before her calving is last season's.
    const QString heifer = candidate(3, QDate(2024, 4, 1), QDate(2022, 5, 20));
    event(heifer, QDate(2023, 6, 1), "MA");
    event(heifer, QDate(2023, 6, 22), "MA");
    // Treated on the day she calved; a herd treatment "TH" does not count.
    const QString treated = candidate(4, QDate(2024, 3, 10));
    event(treated, QDate(2024, 3, 10), "TM", {{"DrugID", 1001}});
    const QString herdTreated = candidate(5, QDate(2024, 3, 10));
    event(herdTreated, QDate(2024, 4, 10), "TH", {{"DrugID", 1001}});
    // Not candidates: served since calving, dry, another herd.
    farm.addCow({.cowId = 6,
                 .calvingDate = QDate(2024, 3, 1),
                 .lastMatingDate = QDate(2024, 5, 1),
                 .lastMatingSireId = "AIBULL",
                 .matings = 1});
    // Her calving date alone would not rule her out; her status does.
    farm.addCow({.cowId = 7, .status = "Dry", .calvingDate = QDate(2023, 3, 1)});
    farm.addCow({.herdCode = "7654321", .cowId = 8, .calvingDate = QDate(2024, 3, 1)});

    fert().criteria.matingStart = QDate(2024, 7, 1);
    fert().Generate();
    // Five of the eight cows are candidates. This also proves that the rows read below exist.
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Fertility").toInt(), 5);
    EXPECT_FALSE(progress.visible());

    const QVariantMap e = figures(easy);
    EXPECT_EQ(SmallFarm::dateOf(e.value("PrevCalving")), QDate(2023, 2, 20));
    EXPECT_EQ(e.value("PrevCalvingCode"), "I");
    EXPECT_EQ(SmallFarm::dateOf(e.value("Prev2Calving")), QDate(2022, 3, 1));
    EXPECT_EQ(e.value("Prev2CalvingCode"), "N");
    EXPECT_EQ(e.value("LastMatings").toInt(), 2);
    EXPECT_EQ(e.value("PrevMatings").toInt(), 1);
    EXPECT_EQ(e.value("FertilityPercent").toInt(), 67);
    // From 1 March to 1 July is 122 days.
    EXPECT_EQ(e.value("DaysAtMSD").toInt(), QDate(2024, 3, 1).daysTo(QDate(2024, 7, 1)));
    // Age is in completed years: born on 1 August 2019, she is a month short of five at the mating
    // start.
    EXPECT_EQ(e.value("AgeAtMSD").toInt(), 4);
    EXPECT_EQ(e.value("Treated").toInt(), 0);

    const QVariantMap o = figures(once);
    EXPECT_EQ(o.value("PrevCalvingCode"), "N");
    EXPECT_EQ(o.value("LastMatings").toInt(), 1);
    // An unknown season stays null instead of 0, so it is not mistaken for a season without
    // services.
    EXPECT_TRUE(o.value("PrevMatings").isNull());
    EXPECT_EQ(o.value("FertilityPercent").toInt(), 100);
    EXPECT_EQ(o.value("AgeAtMSD").toInt(), 3);

    const QVariantMap h = figures(heifer);
    EXPECT_TRUE(h.value("PrevCalving").isNull());
    EXPECT_EQ(h.value("LastMatings").toInt(), 2);
    EXPECT_TRUE(h.value("PrevMatings").isNull());
    EXPECT_EQ(h.value("FertilityPercent").toInt(), 50);
    EXPECT_EQ(h.value("AgeAtMSD").toInt(), 2);

    // True is stored as -1 in this yes/no column, so a test for 1 would fail.
    EXPECT_EQ(figures(treated).value("Treated").toInt(), -1);
    EXPECT_EQ(figures(herdTreated).value("Treated").toInt(), 0);
    EXPECT_TRUE(figures(treated).value("LastMatings").isNull());
}

// Cow 1 meets the first list's criteria, and each other cow is built to miss them. Cow 2 calved
// induced, cow 3 is older and needed six services in two seasons, and cow 4 has calved 30 days
// before the mating start.
TEST_F(FertilityListsTest, TheListsTakeTheirOwnCriteria)
{
    const QString easy = candidate(1, QDate(2024, 3, 1), QDate(2019, 8, 1));
    event(easy, QDate(2023, 2, 20), "CN");
    event(easy, QDate(2023, 5, 1), "MA");
    const QString induced = candidate(2, QDate(2024, 3, 1), QDate(2019, 8, 1), "I");
    event(induced, QDate(2023, 2, 20), "CN");
    event(induced, QDate(2023, 5, 1), "MA");
    const QString hard = candidate(3, QDate(2024, 3, 1), QDate(2014, 8, 1));
    event(hard, QDate(2022, 2, 20), "CN");
    for (const QDate &d : {QDate(2022, 5, 1), QDate(2022, 5, 22), QDate(2022, 6, 12)})
        event(hard, d, "MA");
    event(hard, QDate(2023, 2, 20), "CN");
    for (const QDate &d : {QDate(2023, 5, 1), QDate(2023, 5, 22), QDate(2023, 6, 12)})
        event(hard, d, "MA");
    const QString fresh = candidate(4, QDate(2024, 6, 1)); // too few days at the mating start
    event(fresh, QDate(2023, 5, 1), "MA");

    fert().criteria.matingStart = QDate(2024, 7, 1);
    fert().Generate();
    // Leaving out induced calvings is on from the start, so cow 2 is missing until the criterion
    // is switched off.
    EXPECT_EQ(column(fert().qFertility, "CowID"), QStringList({"1"}));
    EXPECT_EQ(view.fertilityShown, 1);

    fert().criteria.excludeInduced = false;
    // The table is not generated again; the changed criteria are applied to the rows already
    // there.
    fert().DisplayList();
    EXPECT_EQ(column(fert().qFertility, "CowID"), QStringList({"1", "2"}));

    fert().criteria.lowFertility = true;
    fert().DisplayList();
    EXPECT_EQ(column(fert().qFertility, "CowID"), QStringList({"3"}));
    // Two seasons with three services each give 2 / 6, or 33 per cent. Cow 2 has one service and
    // 100 per cent, so she stays out of this list.
    EXPECT_EQ(fert().qFertility.value(0, fert().qFertility.fieldIndex("FertilityPercent")).toInt(),
              33);

    fert().Print(0);
    EXPECT_EQ(printed(0, "frtTitle"), QStringList{"Low Fertiltiy Report"});
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Report").toInt(), 1);
}

TEST_F(FertilityListsTest, NothingHappensWithoutAMatingStartAndAFailureKeepsTheOldTable)
{
    const QString cow = candidate(1, QDate(2024, 3, 1));
    // An empty date leaves nothing to measure from, so Generate must return without writing a row.
    fert().criteria.matingStart = QDate();
    fert().Generate();
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Fertility").toInt(), 0);

    fert().criteria.matingStart = QDate(2024, 7, 1);
    fert().Generate();
    // A second candidate makes the difference visible: a run that went through would leave two
    // rows, the kept table has one.
    candidate(2, QDate(2024, 3, 1));
    {
        // The fault is tied to an update of the first cow's row, so it strikes after the run has
        // begun changing the table. The block ends the life of this object before the table is
        // read again.
        auto broken =
            farm.failOn("UPDATE", "Fertility", QStringLiteral("NEW.NationalID = '%1'").arg(cow));
        EXPECT_THROW(fert().Generate(), DatabaseError);
    }
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Fertility").toInt(), 1);
}
