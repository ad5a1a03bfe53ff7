/*
 * Checks the Cow columns worked out from a cow's recorded events: mating and heat counts, the last
 * service, calving and dry-off dates with the status, and the vet check reminder. The helpers
 * enter cows and events with defaults; a test then runs an update over the herd and reads Cow
 * back. Columns are often preset to values that the events would not produce, so the result shows
 * whether an update replaced, cleared or kept them. Events are judged against the cow's calving
 * date, by default 1 January 2024, and services before it do not count.
 */
#include "RecalcFixture.h"

#include "core/Errors.h"

using namespace qw;
using qw::test::RecalcTest;

namespace {

class ServicesTest : public RecalcTest {
protected:
    void SetUp() override
    {
        RecalcTest::SetUp();
        bull("B1", "BULL1");
        // The same bull has a different name in each table, BULL1 Name in Bull and Team Name in
        // Team, so an expected sire name also tells which table the recalculation read.
        insert("Team",
               {{"BullID", "BULL1"}, {"NationalID", "B1"}, {"Name", "Team Name"}, {"Type", "A"}});
        cow("DON", {{"Name", "Donor"}, {"Status", "In Milk"}, {"CowID", 500}});
    }
    // A current cow calved on 1 January 2024, with the columns given.
    void milker(const QString &id, QVariantMap values = {})
    {
        values.insert("Status", values.value("Status", "In Milk"));
        // A null CalvingDate passed in counts as given and is kept, which is how a test enters a
        // heifer that has not calved.
        if (!values.contains("CalvingDate"))
            values.insert("CalvingDate", day(2024, 1, 1));
        cow(id, values);
    }
    // The two sire columns are defaulted separately, so a test can override SireID and still keep
    // B1 as the SireNationalID.
    void mating(const QString &id, const QDate &date, const QString &code = "MA",
                QVariantMap values = {})
    {
        if (!values.contains("SireNationalID"))
            values.insert("SireNationalID", "B1");
        if (!values.contains("SireID"))
            values.insert("SireID", "BULL1");
        event(id, date, code, values);
    }
};

TEST_F(ServicesTest, UpdateAllMatingsCountsTheServicesAfterCalving)
{
    milker("M1", {{"Matings", 9}, {"Heats", 9}});
    mating("M1", day(2024, 1, 1)); // on the calving day: not after it
    mating("M1", day(2024, 3, 1));
    mating("M1", day(2024, 3, 22), "MS");
    mating("M1", day(2023, 11, 1));
    event("M1", day(2024, 2, 20), "H");
    event("M1", day(2023, 12, 1), "H");
    event("M1", day(2024, 4, 20), "PI");
    // With no calving date there is no lower limit, so both matings and the heat count.
    milker("HEIFER", {{"Status", "Heifer"}, {"CalvingDate", QVariant()}});
    mating("HEIFER", day(2024, 4, 1));
    mating("HEIFER", day(2024, 4, 22));
    event("HEIFER", day(2024, 3, 10), "H");
    milker("SOLD", {{"Status", "Sold"}, {"Matings", 9}});
    mating("SOLD", day(2024, 3, 1));

    recalc.UpdateAllMatings(false);

    EXPECT_EQ(cowValue("M1", "Matings").toInt(), 2);
    EXPECT_EQ(cowValue("M1", "Heats").toInt(), 1);
    // Passing false refreshes the counts only and leaves the last service alone.
    EXPECT_TRUE(cowValue("M1", "LastMatingDate").isNull());
    EXPECT_EQ(cowValue("HEIFER", "Matings").toInt(), 2);
    EXPECT_EQ(cowValue("HEIFER", "Heats").toInt(), 1);
    EXPECT_EQ(cowValue("SOLD", "Matings").toInt(), 9);
    EXPECT_EQ(progress.maximum(), 3); // the current cows, the donor among them
}

TEST_F(ServicesTest, LastMatedTakesTheNewestServiceOrTestAfterCalving)
{
    const QVariantMap preset{{"LastMatingDate", day(2023, 12, 1)},
                             {"LastMatingSireID", "PRESET"},
                             {"LastMatingSireName", "Preset Name"}};
    milker("MA", preset);
    mating("MA", day(2024, 3, 1));
    milker("ME", preset);
    mating("ME", day(2024, 3, 10), "ME", {{"DonorNationalID", "DON"}});
    milker("HEAT", preset);
    mating("HEAT", day(2024, 3, 1));
    event("HEAT", day(2024, 3, 22), "H");
    milker("EMPTY", preset);
    mating("EMPTY", day(2024, 3, 1));
    event("EMPTY", day(2024, 3, 22), "H");
    // The empty test is not itself a service. Of the mating on 1 March and the heat on 22 March
    // the heat is newer, so it sets the date, and the sire stays PRESET as for any heat.
    event("EMPTY", day(2024, 4, 20), "PE");
    milker("INCALF", preset);
    mating("INCALF", day(2024, 3, 1), "MA", {{"SireNationalID", "NOBULL"}, {"SireID", "NOBULL"}});
    // The mating names a bull that is not on file and the test names B1, so BULL1 with 28 February
    // can only come from the test.
    event("INCALF", day(2024, 4, 20), "PI",
          {{"ConceptionDate", day(2024, 2, 28)}, {"SireNationalID", "B1"}, {"SireID", "BULL1"}});
    milker("BEFORE", preset);
    mating("BEFORE", day(2023, 12, 20));
    milker("UNKNOWN", preset);
    mating("UNKNOWN", day(2024, 3, 1), "MN", {{"SireNationalID", "NOBULL"}, {"SireID", "NOBULL"}});
    milker("CONFIRM", preset);
    mating("CONFIRM", day(2024, 3, 1));
    event("CONFIRM", day(2024, 5, 1), "PC", {{"ConceptionDate", day(2024, 3, 1)}});

    recalc.UpdateAllMatings(true);

    struct Case {
        const char *id;
        QDate date;
        const char *sireId;
    };
    const Case cases[] = {
        {"MA", day(2024, 3, 1), "BULL1"},
        {"ME", day(2024, 3, 3), "BULL1"},       // an embryo transfer counts 7 days back
        {"HEAT", day(2024, 3, 22), "PRESET"},   // a heat moves the date only
        {"EMPTY", day(2024, 3, 22), "PRESET"},  // back to the newest mating or heat
        {"INCALF", day(2024, 2, 28), "BULL1"},  // the test's conception date and sire
        {"BEFORE", day(2023, 12, 1), "PRESET"}, // nothing after calving: nothing changes
        {"UNKNOWN", day(2024, 3, 1), "PRESET"}, // a sire not on file is not copied
        {"CONFIRM", day(2024, 3, 1), "BULL1"},  // a confirming test is not a service
    };
    for (const Case &c : cases) {
        EXPECT_EQ(date(c.id, "LastMatingDate"), c.date) << c.id;
        EXPECT_EQ(text(c.id, "LastMatingSireID"), c.sireId) << c.id;
    }
    EXPECT_EQ(text("MA", "LastMatingSireName"), "BULL1 Name");
    EXPECT_EQ(text("ME", "DonorNationalID"), "DON");
    EXPECT_EQ(text("ME", "DonorHerd"), "H1");
    // The event names the donor by NationalID only; her herd, number and name are looked up from
    // her Cow row.
    EXPECT_EQ(cowValue("ME", "DonorID").toInt(), 500);
    EXPECT_EQ(text("ME", "DonorName"), "Donor");
    EXPECT_TRUE(cowValue("MA", "DonorNationalID").isNull());
}

TEST_F(ServicesTest, TheHerdAndOneCowAreRecountedAlike)
{
    // Enough cows for the herd to be read in one pass; one cow's events carry her ID in
    // other letters, which the database's comparison ignores.
    for (int i = 0; i < 120; ++i) {
        const QString id = QStringLiteral("C%1").arg(i);
        milker(id);
        // C7's mating is stored under c7. The day offsets repeat every 50 cows, so C7 is due 8
        // February and C99 is due 21 March.
        mating(i == 7 ? id.toLower() : id, day(2024, 2, 1).addDays(i % 50));
        event(id, day(2024, 1, 10).addDays(i % 20), "H");
    }
    recalc.UpdateAllMatings(true);
    for (int i : {0, 7, 99}) {
        const QString id = QStringLiteral("C%1").arg(i);
        EXPECT_EQ(date(id, "LastMatingDate"), day(2024, 2, 1).addDays(i % 50)) << i;
        EXPECT_EQ(cowValue(id, "Matings").toInt(), 1) << i;
        EXPECT_EQ(cowValue(id, "Heats").toInt(), 1) << i;
    }
    // Clearing the whole herd first lets C8's null show that the single call did not reach her.
    dm.db.exec("UPDATE Cow SET LastMatingDate = Null, LastMatingSireID = Null");
    recalc.UpdateLastMated("C7", day(2024, 1, 1));
    EXPECT_EQ(date("C7", "LastMatingDate"), day(2024, 2, 8));
    EXPECT_EQ(text("C7", "LastMatingSireID"), "BULL1");
    EXPECT_TRUE(cowValue("C8", "LastMatingDate").isNull());
}

TEST_F(ServicesTest, UpdateAllCalvingDryTakesTheNewestCalvingAndTheDryOffAfterIt)
{
    // Her newest calving, 5 January 2024, is later than the dry-off of 1 October 2023, so the
    // dry-off is dropped and she goes from Dry to In Milk.
    milker("AGAIN", {{"DryOffDate", day(2023, 10, 1)}, {"Status", "Dry"}});
    event("AGAIN", day(2023, 1, 1), "CN");
    event("AGAIN", day(2023, 10, 1), "D1");
    event("AGAIN", day(2024, 1, 5), "CE");
    mating("AGAIN", day(2024, 3, 1));
    mating("AGAIN", day(2023, 4, 1));
    milker("DRIED");
    // This calving is older than the date on her Cow row, and the event wins: CalvingDate goes
    // back to 1 May 2023, and the dry-off of 1 February 2024 falls after it.
    event("DRIED", day(2023, 5, 1), "CN");
    event("DRIED", day(2024, 2, 1), "D1");
    // Her Cow row has a calving date but no calving event backs it, so the date is cleared.
    milker("UNCALVED", {{"Status", "Heifer"}, {"CalvingDate", day(2024, 1, 1)}});
    milker("GONE", {{"TerminationDate", day(2024, 5, 1)}});
    event("GONE", day(2024, 1, 1), "CN");
    event("GONE", day(2024, 4, 1), "D2");

    recalc.UpdateAllCalvingDry();

    EXPECT_EQ(date("AGAIN", "CalvingDate"), day(2024, 1, 5));
    EXPECT_TRUE(cowValue("AGAIN", "DryOffDate").isNull());
    EXPECT_EQ(text("AGAIN", "Status"), "In Milk");
    // The matings are recounted in the same run: 1 March 2024 counts, while 1 April 2023 lies
    // before the new calving.
    EXPECT_EQ(cowValue("AGAIN", "Matings").toInt(), 1);
    EXPECT_EQ(date("AGAIN", "LastMatingDate"), day(2024, 3, 1));
    EXPECT_EQ(date("DRIED", "CalvingDate"), day(2023, 5, 1));
    EXPECT_EQ(date("DRIED", "DryOffDate"), day(2024, 2, 1));
    EXPECT_EQ(text("DRIED", "Status"), "Dry");
    EXPECT_TRUE(cowValue("UNCALVED", "CalvingDate").isNull());
    EXPECT_EQ(text("UNCALVED", "Status"), "Heifer");
    EXPECT_EQ(date("GONE", "DryOffDate"), day(2024, 4, 1));
    EXPECT_EQ(text("GONE", "Status"), "In Milk"); // a terminated cow keeps her status
}

// The outcome differs from UpdateAllMatings(true) on similar events. There an empty test falls
// back to the newest mating or heat, and a cow without services keeps her old values; here EMPTY
// keeps her date but loses the sire, and NONE is cleared.
TEST_F(ServicesTest, UpdateAllPregTestsRestoresTheLastServiceFromTheNewestEvent)
{
    const QVariantMap preset{{"LastMatingDate", day(2024, 3, 15)},
                             {"LastMatingSireID", "PRESET"},
                             {"LastMatingSireName", "Preset"},
                             {"ConfirmPreg", -1},
                             {"DonorNationalID", "XX"}};
    milker("EMPTY", preset);
    mating("EMPTY", day(2024, 3, 1));
    event("EMPTY", day(2024, 4, 20), "PE");
    milker("INCALF", preset);
    mating("INCALF", day(2024, 3, 1));
    mating("INCALF", day(2024, 3, 1), "MS", {{"SireID", "OTHER"}}); // entered last: it counts
    event("INCALF", day(2024, 4, 20), "PI", {{"ConceptionDate", day(2024, 3, 1)}});
    milker("NOMATCH", preset);
    event("NOMATCH", day(2024, 4, 20), "PI", {{"ConceptionDate", day(2024, 4, 1)}});
    milker("HEAT", preset);
    mating("HEAT", day(2024, 3, 1));
    event("HEAT", day(2024, 3, 22), "H");
    milker("NONE", preset);
    mating("NONE", day(2023, 12, 1));
    milker("ET", preset);
    mating("ET", day(2024, 3, 10), "ME",
           {{"DonorNationalID", "DON"}, {"EmbryoRecovery", day(2024, 3, 3)}});
    // The conception date of 3 March matches the transfer of 10 March only after the 7 days are
    // taken off.
    event("ET", day(2024, 4, 20), "PI",
          {{"ConceptionDate", day(2024, 3, 3)}, {"DonorNationalID", "DON"}});

    recalc.UpdateAllPregTests();

    // An empty test keeps the date and drops the sire, donor and confirmation.
    EXPECT_EQ(date("EMPTY", "LastMatingDate"), day(2024, 3, 15));
    EXPECT_TRUE(cowValue("EMPTY", "LastMatingSireID").isNull());
    EXPECT_TRUE(cowValue("EMPTY", "DonorNationalID").isNull());
    EXPECT_EQ(cowValue("EMPTY", "ConfirmPreg").toInt(), 0);
    EXPECT_EQ(cowValue("EMPTY", "Matings").toInt(), 1);
    // An in-calf test restores the mating that conceived, confirmed.
    EXPECT_EQ(date("INCALF", "LastMatingDate"), day(2024, 3, 1));
    EXPECT_EQ(text("INCALF", "LastMatingSireID"), "OTHER");
    // The event's own SireID, OTHER, is copied as it stands, but the name belongs to B1, the
    // event's SireNationalID, and comes from Team.
    EXPECT_EQ(text("INCALF", "LastMatingSireName"), "Team Name");
    EXPECT_EQ(cowValue("INCALF", "ConfirmPreg").toInt(), -1);
    EXPECT_TRUE(cowValue("INCALF", "DonorNationalID").isNull());
    EXPECT_EQ(cowValue("INCALF", "Matings").toInt(), 2);
    // Without the mating it names, the last service stays as it was.
    EXPECT_EQ(date("NOMATCH", "LastMatingDate"), day(2024, 3, 15));
    EXPECT_EQ(text("NOMATCH", "LastMatingSireID"), "PRESET");
    EXPECT_EQ(cowValue("NOMATCH", "ConfirmPreg").toInt(), -1);
    // A heat is a service without a sire; the donor stays.
    EXPECT_EQ(date("HEAT", "LastMatingDate"), day(2024, 3, 22));
    EXPECT_TRUE(cowValue("HEAT", "LastMatingSireID").isNull());
    EXPECT_EQ(cowValue("HEAT", "ConfirmPreg").toInt(), 0);
    EXPECT_EQ(text("HEAT", "DonorNationalID"), "XX");
    // Nothing since calving: no last service.
    EXPECT_TRUE(cowValue("NONE", "LastMatingDate").isNull());
    EXPECT_TRUE(cowValue("NONE", "LastMatingSireID").isNull());
    EXPECT_EQ(cowValue("NONE", "Matings").toInt(), 0);
    // An embryo transfer: dated 7 days back, with its donor, confirmed by the test.
    EXPECT_EQ(date("ET", "LastMatingDate"), day(2024, 3, 3));
    EXPECT_EQ(text("ET", "DonorName"), "Donor");
    EXPECT_EQ(cowValue("ET", "DonorID").toInt(), 500);
    EXPECT_EQ(date("ET", "EmbryoRecovery"), day(2024, 3, 3));
    EXPECT_EQ(cowValue("ET", "ConfirmPreg").toInt(), -1);
}

TEST_F(ServicesTest, UpdateAllPregTestsSetsTheVetCheckReminder)
{
    struct Case {
        const char *id;
        QList<std::pair<QDate, QString>> events;
        const char *reminder; // empty: none
    };
    // A later VO clears the reminder of a VN, but a VR does not clear that of a TUP. An in-calf
    // test clears the RFM, and a TUP before calving is ignored.
    const QList<Case> cases = {
        {"OK", {{day(2024, 2, 1), "VN"}, {day(2024, 3, 1), "VO"}}, ""},
        {"PROLAPSE", {{day(2024, 2, 1), "TUP"}, {day(2024, 3, 1), "VR"}}, "Prolapse"},
        {"RFM", {{day(2024, 1, 3), "TUR"}}, "RFM"},
        {"ASSISTED", {{day(2024, 1, 1), "CE"}}, "Assisted Calving"}, // on the calving day
        {"ABORTED", {{day(2024, 3, 1), "A"}}, "Aborted"},
        {"PREGNANT", {{day(2024, 1, 3), "TUR"}, {day(2024, 4, 1), "PI"}}, ""},
        {"BEFORE", {{day(2023, 12, 1), "TUP"}}, ""},
    };
    for (const Case &c : cases) {
        // Each cow starts with Lame, so an empty expected reminder shows that the old text was
        // removed, not merely that none was set.
        milker(c.id, {{"VetCheck", "Lame"}});
        // Only VN is given its own reminder text; for the other codes the expected wording follows
        // from the code.
        for (const auto &[when, code] : c.events)
            event(c.id, when, code,
                  code == "VN" ? QVariantMap{{"VetCheck", "Dirty Cow"}} : QVariantMap{});
    }
    milker("NEEDS");
    event("NEEDS", day(2024, 2, 1), "VN", {{"VetCheck", "Dirty Cow"}});

    recalc.UpdateAllPregTests();

    for (const Case &c : cases)
        EXPECT_EQ(text(c.id, "VetCheck"), QString::fromLatin1(c.reminder)) << c.id;
    EXPECT_EQ(text("NEEDS", "VetCheck"), "Dirty Cow");

    // Every unchecked cow is a reminder when all are to be checked.
    VetCheckAll = true;
    recalc.UpdateAllPregTests();
    EXPECT_EQ(text("BEFORE", "VetCheck"), "Unchecked");
    // OK stays blank even now, because her VO after calving counts as a check.
    EXPECT_EQ(text("OK", "VetCheck"), "");
}

TEST_F(ServicesTest, UpdateAllPregTestsAppliesTheOestrusAndPregTestRules)
{
    // The outcomes hold only while the day the recalculation counts from lies after 6 May 2024, 35
    // days past SERVED's mating, and not yet that far past RECENT's on 1 June. UNSERVED has had no
    // heat or mating since calving, well over 30 days.
    NoVisibleOestrusDays = 30;
    PregTestDueDays = 35;
    milker("UNSERVED"); // calved in January, never served
    milker("SERVED");
    mating("SERVED", day(2024, 4, 1)); // more than 35 days ago, unconfirmed
    milker("RECENT");
    mating("RECENT", day(2024, 6, 1));
    recalc.UpdateAllPregTests();
    EXPECT_EQ(text("UNSERVED", "VetCheck"), "No Visible Oestrus");
    EXPECT_EQ(text("SERVED", "VetCheck"), "Preg Test Due");
    EXPECT_EQ(text("RECENT", "VetCheck"), "");
}

} // namespace
