/*
 * Types events into the page as a farmer would, saves them, and reads the tables back to see what
 * was written to the cow, her events, the straws and the drug stock. The fixture is built anew for
 * each test, so counts and stock start from the sample farm's values. Within a test the saves
 * build on one another: the cow is entered first, then the code, then the code's fields, then
 * SaveClicked. Answers for the helper dialogs and the expected messages are set up before the call
 * that brings them up.
 */
#include "EventFixture.h"

using namespace qw;
using namespace qw::test;

namespace {

using F = EntryField;
using EventProcessingTest = EventPageTest;

// With no joining picked, the save has to make one up from the weeks typed. It writes a service as
// well as the test, and brings the cow's last mating and her count of matings into line with it.
TEST_F(EventProcessingTest, PregnancyTestInCalfByWeeks)
{
    enterCow(4);
    enterCode("PI"); // no joining picked
    set(F::Sire, "AIBULL");
    leave(F::Sire, F::Notes);
    set(F::Weeks, "6");
    leave(F::Weeks, F::Notes);
    page.SaveClicked();

    // Six weeks of seven days put the service 42 days before the event date, which is today.
    const QDate served = today().addDays(-42);
    const QList<QVariantMap> services = eventsOf(4, "MA");
    // The sample gives her one service already, so the one the save adds is the second in the
    // list. The size is asserted because index 1 is read next.
    ASSERT_EQ(services.size(), 2);
    EXPECT_EQ(SmallFarm::dateOf(services[1]["EventDate"]), served);
    // The added service carries the sire's name in its own case, while the test's notes further
    // down are in capitals.
    EXPECT_EQ(services[1]["Notes"], "Artie");
    const QList<QVariantMap> tests = eventsOf(4, "PI");
    ASSERT_EQ(tests.size(), 1);
    EXPECT_EQ(SmallFarm::dateOf(tests[0]["ConceptionDate"]), served);
    EXPECT_EQ(tests[0]["SireID"], "AIBULL");
    EXPECT_EQ(tests[0]["Notes"], "[6 WEEKS] ARTIE");
    const QVariantMap cow = farm.cow(sample.inMilk);
    EXPECT_EQ(SmallFarm::dateOf(cow["LastMatingDate"]), served);
    // The flag reads back as -1 when true and as 0 when false, so the comparison is with -1 and
    // not with 1.
    EXPECT_EQ(cow["ConfirmPreg"].toInt(), -1);
    EXPECT_EQ(cow["Matings"].toInt(), 2);
    // The save leaves neither a tag nor a conception date on the page, so the next entry does not
    // start with this cow's joining.
    EXPECT_EQ(page.pregTestTag, -1);
    EXPECT_FALSE(entry().conceptionDate.isValid());
}

// Half weeks fall between two days: 6.5 times 7 is 45.5, which goes up to 46. Cutting the fraction
// off would give 45 and fail here.
TEST_F(EventProcessingTest, PartWeeksInCalfAreRoundedToAWholeDay)
{
    enterCow(4);
    enterCode("PI");
    set(F::Sire, "AIBULL");
    leave(F::Sire, F::Notes);
    set(F::Weeks, "6.5");
    leave(F::Weeks, F::Notes);
    page.SaveClicked();
    ASSERT_EQ(eventsOf(4, "PI").size(), 1);
    EXPECT_EQ(SmallFarm::dateOf(eventsOf(4, "PI")[0]["ConceptionDate"]), today().addDays(-46));
}

// A picked joining gives the exact conception date. The pick is 41 days old, although its 6 weeks
// would work out at 42, so the expected date shows that the pick's date is used and not its weeks.
TEST_F(EventProcessingTest, PregnancyTestInCalfToAPickedJoining)
{
    farm.addEvent({.nationalId = sample.inMilk,
                   .date = today().addDays(-20),
                   .code = "MA",
                   .sireId = "AIBULL",
                   .more = {{"StaffID", "JB"}}});
    enterCow(4);
    // Set before the code is entered, because entering PI is what opens the picker; a pick set
    // later would come too late for this test.
    dialogs.pregTestPick = PickedMating{.event = "MA",
                                        .eventDate = today().addDays(-41),
                                        .displayName = "AIBULL",
                                        .sireName = "Artie",
                                        .staffId = "JB",
                                        .weeksInCalf = 6};
    enterCode("PI");
    page.SaveClicked();
    const QList<QVariantMap> tests = eventsOf(4, "PI");
    ASSERT_EQ(tests.size(), 1);
    EXPECT_EQ(SmallFarm::dateOf(tests[0]["ConceptionDate"]), today().addDays(-41));
    EXPECT_EQ(tests[0]["StaffID"], "JB");
    const QVariantMap cow = farm.cow(sample.inMilk);
    // Forced: the older joining becomes her last service, confirmed, not counted again.
    EXPECT_EQ(SmallFarm::dateOf(cow["LastMatingDate"]), today().addDays(-41));
    EXPECT_EQ(cow["ConfirmPreg"].toInt(), -1);
    EXPECT_EQ(cow["Matings"].toInt(), 1);
    // The two services are the sample's and the one added above. Unlike a test by weeks, a picked
    // joining writes no further service.
    EXPECT_EQ(eventsOf(4, "MA").size(), 2);
}

// Follows one cow from an empty test to a refused confirmation, then confirms another cow whose
// joining is complete.
TEST_F(EventProcessingTest, EmptyAndConfirmTests)
{
    enterCow(4);
    enterCode("PE");
    page.SaveClicked();
    QVariantMap cow = farm.cow(sample.inMilk);
    EXPECT_EQ(eventsOf(4, "PE").size(), 1);
    EXPECT_EQ(eventsOf(4, "PE")[0]["Notes"], "NOT IN CALF");
    // An empty test takes away the sire but leaves the date of the last mating. The refusal below
    // therefore shows that a date alone does not count as being joined.
    EXPECT_TRUE(cow["LastMatingSireID"].isNull());
    EXPECT_FALSE(cow["LastMatingDate"].isNull());

    // Not joined any more: a confirmation has nothing to confirm.
    enterCode("PC");
    prompts.expectInformation("Cow 4 Not Joined\r\r Can Not Confirm Pregnant Without Joining");
    page.SaveClicked();
    EXPECT_TRUE(eventsOf(4, "PC").isEmpty());

    // A cow joined to a sire whose name holds a quote.
    const QString bull = farm.addBull({.bullId = "OKELLY", .name = "O'Kelly's Pride"});
    // An apostrophe also ends a string in SQL, so this name would break any statement it was put
    // into without being doubled. It is used for the bull, the team and the cow to cover each
    // place the save may read it from.
    farm.addTeam({.bullId = "OKELLY", .nationalId = bull, .name = "O'Kelly's Pride"});
    const QString cowId = farm.addCow({.cowId = 22,
                                       .status = "Dry",
                                       .lastMatingDate = today().addDays(-60),
                                       .lastMatingSireId = "OKELLY",
                                       .lastMatingSireName = "O'Kelly's Pride"});
    farm.addEvent({.nationalId = cowId,
                   .date = today().addDays(-60),
                   .code = "MA",
                   .sireId = "OKELLY",
                   .sireNationalId = bull,
                   .more = {{"StaffID", "TECH"}}});
    // The cow was added behind the back of the dataset the fixture opened, so it is read again
    // before she is entered.
    dm->qCow.refresh();
    enterCow(22);
    enterCode("PC");
    EXPECT_EQ(entry().text(F::Notes), "O'KELLY'S PRIDE");
    page.SaveClicked();
    const QList<QVariantMap> confirmed = eventsOf(22, "PC");
    ASSERT_EQ(confirmed.size(), 1);
    EXPECT_EQ(confirmed[0]["SireNationalID"], bull);
    // TECH is stored only on her service event, so the confirmation must have looked that event up
    // and not just the cow's own record.
    EXPECT_EQ(confirmed[0]["StaffID"], "TECH");
    // The page showed the name in capitals, but the event is stored with the name as the sire's
    // record spells it.
    EXPECT_EQ(confirmed[0]["Notes"], "O'Kelly's Pride");
    EXPECT_EQ(SmallFarm::dateOf(confirmed[0]["ConceptionDate"]), today().addDays(-60));
    EXPECT_EQ(farm.cow(cowId)["ConfirmPreg"].toInt(), -1);

    enterCode("PR");
    page.SaveClicked();
    EXPECT_EQ(eventsOf(22, "PR").size(), 1);
}

// Each mating code with its sire, the questions it asks, and the straws it uses.
TEST_F(EventProcessingTest, EachMatingCode)
{
    // One row of the table below. A null question means the save is expected to ask nothing, and
    // the answer is then not used.
    struct Case {
        const char *code;
        const char *sire;
        const char *question; // asked, and answered as below
        Prompter::Answer answer;
        bool recorded;
        double strawsUsed; // of the AI bull
    };
    // Straws are counted by the sire as well as the code. MA with AIBULL uses one, MA3 a third of
    // one, and MA with the natural bull none even when the user goes on. A mating answered with No
    // uses none either.
    const Case cases[] = {
        {"MA", "AIBULL", nullptr, Prompter::Answer::Yes, true, 1},
        {"MA3", "AIBULL", nullptr, Prompter::Answer::Yes, true, 1.0 / 3},
        {"MS", "AIBULL", nullptr, Prompter::Answer::Yes, true, 1},
        {"MN", "FARMBULL", nullptr, Prompter::Answer::Yes, true, 0},
        {"MA", "FARMBULL",
         "You have selected MA Mating Artificial using Natural bull: FARMBULL\r\rProceed?",
         Prompter::Answer::Yes, true, 0},
        {"MS", "FARMBULL",
         "You have selected MS Mating Sexed using Natural bull: FARMBULL\r\rProceed?",
         Prompter::Answer::No, false, 0},
        {"MN", "AIBULL",
         "You have selected MN Mating Natural using Artificial bull: AIBULL\r\rProceed?",
         Prompter::Answer::No, false, 0},
    };
    // Raised before use, so the seven cases get cows 41 to 47. A cow of its own keeps one case's
    // mating from affecting the next.
    int cowId = 40;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.code, c.sire).toStdString());
        const QString id = farm.addCow(
            {.cowId = ++cowId, .status = "Heifer", .dateOfBirth = today().addMonths(-16)});
        dm->qCow.refresh();
        // Used keeps growing from case to case, so each case compares the difference it made and
        // not the total.
        const double usedBefore =
            farm.scalar("SELECT Used FROM Team WHERE BullID = 'AIBULL'").toDouble();
        enterCow(cowId);
        enterCode(c.code);
        set(F::Sire, c.sire);
        set(F::Notes, "Joined O'Brien's way");
        if (c.question)
            prompts.expectYesNo(c.question, c.answer);
        page.SaveClicked();
        // Checked inside the loop so that a question left unasked is reported under the case named
        // by the trace.
        prompts.verify();
        const QList<QVariantMap> matings = eventsOf(cowId, c.code);
        // An assertion ends the whole test, so a wrong count here also leaves the later cases
        // unrun. It guards the read of the first mating below.
        ASSERT_EQ(matings.size(), c.recorded ? 1 : 0);
        const QVariantMap cow = farm.cow(id);
        if (c.recorded) {
            EXPECT_EQ(matings[0]["SireID"], c.sire);
            EXPECT_EQ(matings[0]["Notes"], "JOINED O'BRIEN'S WAY");
            EXPECT_EQ(cow["LastMatingSireID"], c.sire);
            EXPECT_EQ(SmallFarm::dateOf(cow["LastMatingDate"]), today());
        } else {
            // The heifer was added without a mating, so a date here could only come from the save
            // that was answered with No.
            EXPECT_TRUE(cow["LastMatingDate"].isNull());
        }
        // A third has no exact binary value, so the difference is compared within a small
        // tolerance.
        EXPECT_NEAR(farm.scalar("SELECT Used FROM Team WHERE BullID = 'AIBULL'").toDouble()
                        - usedBefore,
                    c.strawsUsed, 1e-9);
    }
}

// The confirmation is questioned for a heat as well as for a mating. No records nothing, while Yes
// records the service and takes the confirmation away.
TEST_F(EventProcessingTest, ServingACowConfirmedInCalfIsQuestioned)
{
    dm->RunSQL("UPDATE Cow SET ConfirmPreg = True WHERE CowID = 4");
    enterCow(4);
    enterCode("H");
    prompts.expectYesNo(
        "Cow 4 has been Pregnancy Tested in calf to an earlier joining.\r\rProceed?",
        Prompter::Answer::No);
    page.SaveClicked();
    EXPECT_TRUE(eventsOf(4, "H").isEmpty());

    enterCode("MN");
    set(F::Sire, "AIBULL");
    // Two questions are due here, first about the kind of bull and then about the pregnancy, and
    // both need a Yes before anything is recorded.
    prompts.expectYesNo(
        "You have selected MN Mating Natural using Artificial bull: AIBULL\r\rProceed?",
        Prompter::Answer::Yes);
    prompts.expectYesNo(
        "Cow 4 has been Pregnancy Tested in calf to an earlier joining.\r\rProceed?",
        Prompter::Answer::Yes);
    page.SaveClicked();
    EXPECT_EQ(eventsOf(4, "MN").size(), 1);
    EXPECT_EQ(farm.cow(sample.inMilk)["ConfirmPreg"].toInt(), 0);
}

// A flush clears the sire of the last mating. A heat moves the last mating date to today, though
// no bull is involved, and adds to the count of heats.
TEST_F(EventProcessingTest, FlushAndHeat)
{
    enterCow(4);
    enterCode("F");
    set(F::Notes, "Six embryos");
    page.SaveClicked();
    EXPECT_EQ(eventsOf(4, "F").size(), 1);
    EXPECT_TRUE(farm.cow(sample.inMilk)["LastMatingSireID"].isNull());

    enterCode("H");
    EXPECT_EQ(entry().text(F::Notes), ""); // another code: the notes do not come back
    page.SaveClicked();
    const QVariantMap cow = farm.cow(sample.inMilk);
    EXPECT_EQ(SmallFarm::dateOf(cow["LastMatingDate"]), today());
    EXPECT_EQ(cow["Heats"].toInt(), 1);
}

// The drug starts with 30 in stock, 10 in the older batch and 20 in the newer. A dose of 12 takes
// all 10 of the older and 2 of the newer, which leaves 18.
TEST_F(EventProcessingTest, TreatmentDrawsTheBatchesAndSetsTheWithholding)
{
    enterCow(4);
    enterCode("TI");
    set(F::Disease, "1");
    set(F::Drug, "1001");
    leave(F::Drug, F::DrugAmount);
    set(F::DrugAmount, "12");
    leave(F::DrugAmount, F::TreatedBy);
    page.SaveClicked();

    const QList<QVariantMap> treated = eventsOf(4, "TI");
    ASSERT_EQ(treated.size(), 1);
    EXPECT_EQ(treated[0]["DiseaseID"].toInt(), 1);
    EXPECT_EQ(treated[0]["DrugID"].toInt(), 1001);
    EXPECT_DOUBLE_EQ(treated[0]["DrugAmount"].toDouble(), 12);
    // Session 1 is the morning one, shown as AM in the notes below; the test never clicks the
    // session, so this is what the page starts with.
    EXPECT_EQ(treated[0]["DrugSession"].toInt(), 1);
    EXPECT_DOUBLE_EQ(treated[0]["WHMilk"].toDouble(), 3.5);
    EXPECT_EQ(treated[0]["WHMeat"].toInt(), 28);
    // The older batch (10) is used up, the rest comes from the newer one.
    EXPECT_EQ(treated[0]["Batch"], "B-NEW");
    EXPECT_EQ(treated[0]["Notes"], "MASTITIS - MASTITIS TUBE (12 ML AM)");
    // The stock is held twice, as what is left in each receipt and as one total for the drug. A
    // treatment has to lower both by the same 12.
    EXPECT_DOUBLE_EQ(farm.scalar("SELECT Sum(QuantityAvailable) FROM DrugReceipt").toDouble(), 18);
    EXPECT_DOUBLE_EQ(farm.scalar("SELECT StockOnHand FROM DrugStock").toDouble(), 18);
    const QVariantMap cow = farm.cow(sample.inMilk);
    // The same column name holds different things: a number such as 3.5 on the event, but a date
    // on the cow.
    EXPECT_EQ(SmallFarm::dateOf(cow["WHMilk"]), today());
    EXPECT_EQ(cow["WHMilkDrug"].toInt(), 1001);
    EXPECT_EQ(SmallFarm::dateOf(cow["WHMeat"]), today());
}

TEST_F(EventProcessingTest, TreatmentCodesWithAReminderOrAMastitisCount)
{
    enterCow(4);
    // The answer has to be ready before TM is entered, since that is when the quarters are asked
    // for.
    dialogs.legs = "[FR BL]";
    enterCode("TM");
    page.SaveClicked();
    EXPECT_EQ(farm.cow(sample.inMilk)["MastitisCount"].toInt(), 1);
    enterCode("TUP");
    page.SaveClicked();
    EXPECT_EQ(farm.cow(sample.inMilk)["VetCheck"], "Prolapse");
    enterCode("TUR");
    // The second reminder replaces the first; the cow has room for one vet check at a time.
    page.SaveClicked();
    EXPECT_EQ(farm.cow(sample.inMilk)["VetCheck"], "RFM");
}

TEST_F(EventProcessingTest, DryOffWithADryCowTherapy)
{
    enterCow(4);
    enterCode("D1");
    set(F::Drug, "1001");
    set(F::DrugAmount, "4");
    page.SaveClicked();
    const QVariantMap cow = farm.cow(sample.inMilk);
    EXPECT_EQ(cow["Status"], "Dry");
    EXPECT_EQ(SmallFarm::dateOf(cow["DryOffDate"]), today());
    EXPECT_EQ(cow["WHMilkDrug"].toInt(), 1001);
    const QList<QVariantMap> dried = eventsOf(4, "D1");
    ASSERT_EQ(dried.size(), 1);
    // Four fit within the older batch's 10, so the newer batch is not touched and the event names
    // the older one.
    EXPECT_EQ(dried[0]["Batch"], "B-OLD");
    // The event keeps the calving date of the milking it ends, 80 days back for this cow.
    EXPECT_EQ(SmallFarm::dateOf(dried[0]["CalvingDate"]), today().addDays(-80));
    EXPECT_DOUBLE_EQ(farm.scalar("SELECT StockOnHand FROM DrugStock").toDouble(), 26);

    // The same code again, for another cow: the drug comes back.
    enterCow(3);
    enterCode("D1");
    EXPECT_EQ(entry().text(F::Drug), "1001");
    EXPECT_EQ(entry().text(F::DrugAmount), "4");
}

TEST_F(EventProcessingTest, SaleAndDeath)
{
    enterCow(4);
    enterCode("SD");
    set(F::Notes, "To O'Neill");
    page.SaveClicked();
    QVariantMap cow = farm.cow(sample.inMilk);
    EXPECT_EQ(cow["Status"], "Sold");
    EXPECT_EQ(cow["TerminationCode"], "SD");
    EXPECT_EQ(eventsOf(4, "SD")[0]["Notes"], "TO O'NEILL");

    enterCow(5);
    enterCode("XB");
    page.SaveClicked();
    cow = farm.cow(sample.dry);
    EXPECT_EQ(cow["Status"], "Dead");
    EXPECT_EQ(SmallFarm::dateOf(cow["TerminationDate"]), today());

    // An event on or after a cow's termination is not recorded.
    enterCow(6);
    set(F::Event, "H");
    // The code was put in the box without leaving it, so the save itself must find that the cow is
    // gone. Today is not before her termination, and the date check stops the event.
    prompts.expectInformation("Cow 6 Event Date On Or After Cow Termination Date\r\rSkipping");
    page.SaveClicked();
    EXPECT_TRUE(eventsOf(6, "H").isEmpty());
    // Before it, a second termination is.
    page.DateEdited(today().addDays(-50));
    set(F::Event, "XO");
    // Fifty days back lies before her termination, so the date check passes and the check for an
    // earlier termination is the one that answers.
    prompts.expectInformation("Cow 6 Already Terminated\r\rSkipping");
    page.SaveClicked();
    EXPECT_TRUE(eventsOf(6, "XO").isEmpty());
}

TEST_F(EventProcessingTest, ConditionScoreAndTransfer)
{
    enterCow(4);
    enterCode("LC");
    set(F::Condition, "4.5");
    leave(F::Condition, F::Notes);
    page.SaveClicked();
    EXPECT_DOUBLE_EQ(farm.cow(sample.inMilk)["ConditionScore"].toDouble(), 4.5);
    const QList<QVariantMap> scored = eventsOf(4, "LC");
    ASSERT_EQ(scored.size(), 1);
    EXPECT_DOUBLE_EQ(scored[0]["Condition"].toDouble(), 4.5);
    EXPECT_EQ(scored[0]["Notes"], "CONDITION SCORE 4.5");

    farm.addHerd({.herdCode = "7654321", .name = "Run Off"});
    // Gives the other herd its own cow 4, so that moving this one there would leave two cows with
    // the same number.
    farm.addCow({.herdCode = "7654321", .cowId = 4});
    enterCow(4);
    enterCode("LT");
    set(F::TransferHerd, "7654321");
    prompts.expectWarning(
        "Can not transfer cow 4\r\rA cow with the same number already exists in selected herd.");
    page.SaveClicked();
    EXPECT_EQ(farm.cow(sample.inMilk)["HerdCode"], "1234567");

    enterCow(5);
    enterCode("LT");
    set(F::TransferHerd, "7654321");
    leave(F::TransferHerd, F::Notes);
    page.SaveClicked();
    EXPECT_EQ(farm.cow(sample.dry)["HerdCode"], "7654321");
    // Looked up by national ID: the lookup by number searches herd 1234567 only, and she has just
    // left it.
    const QList<QVariantMap> moved = eventsOf(sample.dry, "LT");
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0]["TransferFrom"], "1234567");
    EXPECT_EQ(moved[0]["TransferTo"], "7654321");
}

TEST_F(EventProcessingTest, VetChecks)
{
    enterCow(4);
    enterCode("VN");
    set(F::VetCheck, "Lame");
    page.SaveClicked();
    EXPECT_EQ(farm.cow(sample.inMilk)["VetCheck"], "Lame");
    EXPECT_EQ(eventsOf(4, "VN")[0]["VetCheck"], "Lame");
    // VO takes the reminder off the cow; the check above was also written to the VN event itself.
    enterCode("VO");
    page.SaveClicked();
    EXPECT_TRUE(farm.cow(sample.inMilk)["VetCheck"].isNull());
}

TEST_F(EventProcessingTest, ClosingStepsAfterASave)
{
    // Starts from N so that the Y read back after the save can only have been set by it.
    WriteConfig("Settings", "RecalcGroups", "N");
    enterCow(4);
    enterCode("VO");
    page.SaveClicked();
    EXPECT_EQ(ReadConfig("Settings", "RecalcGroups", ""), "Y");
    EXPECT_EQ(entry().last.event, "VO");
    EXPECT_EQ(entry().text(F::CowId), "4");
    EXPECT_EQ(entry().text(F::Name), "Daisy");
    EXPECT_EQ(dm->qCow.asString("CowID"), "4");
    EXPECT_EQ(view.eventListsShown, 1);
    EXPECT_EQ(host.suspended, 0);

    // A code that is not one of the event codes records nothing; the closing steps still run.
    set(F::Event, "VZ");
    prompts.expectInformation("Incomplete Event Code");
    page.SaveClicked();
    // The code is remembered as the last one even though no event was written, and the list of
    // events is shown again as after a normal save.
    EXPECT_EQ(entry().last.event, "VZ");
    EXPECT_EQ(view.eventListsShown, 2);
}

} // namespace
