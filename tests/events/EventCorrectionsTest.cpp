/*
 * Tests of correcting events already recorded, run against the small sample farm's tables. An
 * event is moved to another cow, a calving is given another service picked from the list, or its
 * sire is replaced by a typed bull number. Each test queues the questions and messages it expects,
 * with their answers, before the call that raises them, then reads the changed rows back. Picking
 * a service takes two calls on the same corrections object, which remembers the calving between
 * them.
 */
#include "EventFixture.h"

#include "events/EventCorrections.h"

using namespace qw;
using namespace qw::test;

namespace {

class EventCorrectionsTest : public EventPageTest {
protected:
    // The event must exist, since last() needs a non-empty list. The tests count on rows coming in
    // the order they were added, not by date: an old service added late is still the last one.
    qint64 idOfEvent(const QString &nationalId, const QString &code)
    {
        return eventsOf(nationalId, code).last()["ID"].toLongLong();
    }
    // Cow 4's calving given a heifer calf (8) and a bull calf (9), conceived to the AI bull.
    void calvingWithTwins()
    {
        // Both calves start with the AI bull as sire, so a later change to the farm bull shows in
        // each table.
        calfHeifer = farm.addCow({.cowId = 8,
                                  .status = "Calf",
                                  .dateOfBirth = today().addDays(-80),
                                  .more = {{"SireNationalID", sample.aiBull}}});
        calfBull = farm.addBull(
            {.bullId = "9", .name = "Twin", .more = {{"SireNationalID", sample.aiBull}}});
        // Birth 80 days ago less 283 days of gestation puts the conception 363 days back, the same
        // 283 days a calving assumes when no service is known.
        conception = today().addDays(-80 - 283);
        // The three texts go in with one arg() call, which leaves %4 for the event's ID. The date
        // literal between # signs is written month first.
        dm->RunSQL(
            QString("UPDATE Event SET CalfID = '8', CalfNationalID = '%1', CalfID2 = '9', "
                    "CalfNationalID2 = '%2', CalfSex = 'FM', ConceptionDate = #%3# WHERE ID = %4")
                .arg(calfHeifer, calfBull, conception.toString("M/d/yyyy"))
                .arg(idOfEvent(sample.inMilk, "CN")));
    }

    // Keeps the pending calving between StartMatingCorrection and MatingClicked, so both must be
    // called on this one object.
    EventCorrections corrections{host};
    QString calfHeifer, calfBull;
    QDate conception;
};

TEST_F(EventCorrectionsTest, MovingAnEventRecountsBothCows)
{
    // Read once and used for every attempt: a refused move leaves the event where it was, under
    // the same ID.
    const qint64 mating = idOfEvent(sample.inMilk, "MA");
    enterCow(4);
    // Her own number, a cancelled box, a number that is not one, a cow not in the herd.
    prompts.expectInput("Enter Cow ID to move to", QString("4"));
    EXPECT_FALSE(corrections.MoveEvent(mating));
    prompts.expectInput("Enter Cow ID to move to", std::nullopt);
    EXPECT_FALSE(corrections.MoveEvent(mating));
    // The text begins with the number of a real cow, so reading only its leading digits would
    // wrongly move the event to cow 5.
    prompts.expectInput("Enter Cow ID to move to", QString("5 OR 1=1"));
    prompts.expectInformation("Cow ID must be a number.");
    EXPECT_FALSE(corrections.MoveEvent(mating));
    prompts.expectInput("Enter Cow ID to move to", QString("99"));
    prompts.expectInformation("Cow does not exist.");
    EXPECT_FALSE(corrections.MoveEvent(mating));
    EXPECT_EQ(eventsOf(sample.inMilk, "MA").size(), 1);

    prompts.expectInput("Enter Cow ID to move to", QString("5"));
    EXPECT_TRUE(corrections.MoveEvent(mating));
    EXPECT_TRUE(eventsOf(sample.inMilk, "MA").isEmpty());
    EXPECT_EQ(eventsOf(sample.dry, "MA").size(), 1);
    // Both cows whole: the service is the last of the cow that gained it and no more of the one
    // that lost it.
    const QVariantMap gained = farm.cow(sample.dry);
    EXPECT_EQ(gained["Matings"].toInt(), 1);
    EXPECT_EQ(SmallFarm::dateOf(gained["LastMatingDate"]), today().addDays(-20));
    EXPECT_EQ(gained["LastMatingSireID"], "AIBULL");
    const QVariantMap lost = farm.cow(sample.inMilk);
    // The moved service was her only one, so the count falls to 0 and the last mating fields must
    // become null, not keep old values.
    EXPECT_EQ(lost["Matings"].toInt(), 0);
    EXPECT_TRUE(lost["LastMatingDate"].isNull());
    EXPECT_TRUE(lost["LastMatingSireID"].isNull());
    // The cow shown before is shown again.
    EXPECT_EQ(dm->qCow.asString("NationalID"), sample.inMilk);
}

TEST_F(EventCorrectionsTest, TheServiceOfACalfIsPickedFromTheList)
{
    calvingWithTwins();
    const qint64 calving = idOfEvent(sample.inMilk, "CN");
    // 400 days back differs from the 363 set by calvingWithTwins, so the new conception date can
    // be told from the old one.
    farm.addEvent({.nationalId = sample.inMilk,
                   .date = today().addDays(-400),
                   .code = "MN",
                   .sireId = "FARMBULL",
                   .sireNationalId = sample.farmBull,
                   .notes = "Ferdinand"});
    farm.addEvent({.nationalId = sample.inMilk, .date = today().addDays(-350), .code = "PI"});

    prompts.expectYesNo("Would you like to correct the mating for Calf 8", Prompter::Answer::Yes);
    prompts.expectInformation("Please Select The Correct Mating");
    // Changes no sire yet; it only leaves the calving's ID in MatingCorrectionEventID for the
    // click that follows.
    corrections.StartMatingCorrection(calving);
    // A pregnancy test is not a service: still pending.
    prompts.expectInformation("Please select the correct mating.");
    EXPECT_FALSE(corrections.MatingClicked(idOfEvent(sample.inMilk, "PI")));
    // A wrong pick returns false but keeps the calving pending, so the next click can still finish
    // the correction.
    EXPECT_EQ(corrections.MatingCorrectionEventID, calving);

    prompts.expectYesNo(
        "Are you sure you wish to change the Sire details for Calf 8 to FARMBULL\r\r"
        " This will change all related information",
        Prompter::Answer::Yes);
    prompts.expectInformation("Mating changed to FARMBULL on "
                              + LocalDateStr(today().addDays(-400)));
    EXPECT_TRUE(corrections.MatingClicked(idOfEvent(sample.inMilk, "MN")));
    EXPECT_EQ(corrections.MatingCorrectionEventID, 0);
    const QVariantMap changed = eventsOf(sample.inMilk, "CN").first();
    EXPECT_EQ(changed["SireID"], "FARMBULL");
    EXPECT_EQ(changed["SireNationalID"], sample.farmBull);
    EXPECT_EQ(changed["Notes"], "Ferdinand");
    EXPECT_EQ(SmallFarm::dateOf(changed["ConceptionDate"]), today().addDays(-400));
    // Both calves of the twins, the heifer (Cow) and the bull (Bull).
    EXPECT_EQ(farm.cow(calfHeifer)["SireNationalID"], sample.farmBull);
    EXPECT_EQ(farm.rows("SELECT SireNationalID FROM Bull WHERE BullID = '9'")[0]["SireNationalID"],
              sample.farmBull);
    // Exactly one row: the heifer has a pedigree, and the correction has not left her a second.
    EXPECT_EQ(farm.rows("SELECT * FROM Pedigree WHERE NationalID = '" + calfHeifer + "'").size(),
              1);

    // A calving without a calf number: the error, nothing pending.
    farm.addEvent({.nationalId = sample.dry, .date = today(), .code = "CN"});
    // The question ends in a bare space because the calving has no calf number to put there.
    prompts.expectYesNo("Would you like to correct the mating for Calf ", Prompter::Answer::Yes);
    prompts.expectInformation("Please Select The Correct Mating");
    corrections.StartMatingCorrection(idOfEvent(sample.dry, "CN"));
    prompts.expectInformation("Error - Cow ID not found from National ID.");
    EXPECT_FALSE(corrections.MatingClicked(idOfEvent(sample.inMilk, "MN")));
    // Unlike the wrong pick above, this error ends the correction: the pending ID goes back to 0.
    EXPECT_EQ(corrections.MatingCorrectionEventID, 0);
}

TEST_F(EventCorrectionsTest, TheSireOfBothCalvesIsCorrectedWithTheTestsAndTheService)
{
    calvingWithTwins();
    const qint64 calving = idOfEvent(sample.inMilk, "CN");
    // Her service and pregnancy test of that conception, and another cow's service that day.
    farm.addEvent({.nationalId = sample.inMilk,
                   .date = conception,
                   .code = "MA",
                   .sireId = "AIBULL",
                   .sireNationalId = sample.aiBull});
    // The test is tied to the service by its conception date, not its own date. At 45 days, 6
    // weeks and 3 days, its note is later expected to say 6 WEEKS.
    farm.addEvent({.nationalId = sample.inMilk,
                   .date = conception.addDays(45),
                   .code = "PI",
                   .sireId = "AIBULL",
                   .conceptionDate = conception});
    // Same date, code and sire as cow 4's service; only the cow differs, so a change made by date
    // and sire alone would show up here.
    farm.addEvent({.nationalId = sample.dry,
                   .date = conception,
                   .code = "MA",
                   .sireId = "AIBULL",
                   .sireNationalId = sample.aiBull});

    prompts.expectYesNo("Would you like to change the Sire for Calf 8", Prompter::Answer::Yes);
    // Typed in small letters but reported in capitals: the number is put in upper case, which is
    // also how "farmbull" below finds FARMBULL.
    prompts.expectInput("Enter Correct Sire ID", QString("nobody"));
    prompts.expectInformation("Bull NOBODY not found.");
    EXPECT_FALSE(corrections.CorrectSire(calving));

    prompts.expectYesNo("Would you like to change the Sire for Calf 8", Prompter::Answer::Yes);
    prompts.expectInput("Enter Correct Sire ID", QString("farmbull"));
    prompts.expectYesNo("Ferdinand\r\rIs this the correct bull?", Prompter::Answer::Yes);
    prompts.expectInformation("Calving, Mating & Preg Test Events Sire changed to FARMBULL");
    EXPECT_TRUE(corrections.CorrectSire(calving));

    EXPECT_EQ(farm.cow(calfHeifer)["SireNationalID"], sample.farmBull);
    EXPECT_EQ(farm.rows("SELECT SireNationalID FROM Bull WHERE BullID = '9'")[0]["SireNationalID"],
              sample.farmBull);
    const QVariantMap changed = eventsOf(sample.inMilk, "CN").first();
    EXPECT_EQ(changed["SireID"], "FARMBULL");
    EXPECT_EQ(changed["Notes"], "Ferdinand");
    const QVariantMap test = eventsOf(sample.inMilk, "PI").first();
    EXPECT_EQ(test["SireID"], "FARMBULL");
    EXPECT_EQ(test["Notes"], "[6 WEEKS] Ferdinand");
    // last() is the service added above for the conception; first() below is the one from 20 days
    // ago.
    EXPECT_EQ(eventsOf(sample.inMilk, "MA").last()["SireID"], "FARMBULL");
    // The mating after her calving had another date: untouched; so is the other cow's service.
    EXPECT_EQ(eventsOf(sample.inMilk, "MA").first()["SireID"], "AIBULL");
    EXPECT_EQ(eventsOf(sample.dry, "MA").first()["SireID"], "AIBULL");
}

} // namespace
