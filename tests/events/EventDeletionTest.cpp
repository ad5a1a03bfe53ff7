#include "EventFixture.h"

#include "core/Errors.h"
#include "events/EventDeletion.h"
#include "support/RecordingPrompter.h"
#include "support/TableDump.h"

using namespace qw;
using namespace qw::test;

namespace {

using F = EntryField;

class EventDeletionTest : public EventPageTest {
protected:
    // Asks "Delete : ..." with Yes; the deletion then shows the messages given.
    void deleteEvent(qint64 id, const QString &question, const QStringList &shownAfter = {})
    {
        prompts.expectYesNo(question, Prompter::Answer::Yes);
        for (const QString &message : shownAfter)
            prompts.expectInformation(message);
        EventDeletion deletion;
        EXPECT_TRUE(deletion.btnDeleteClick(id));
    }
    QString lastMatingSetTo(const QDate &date, const QString &sire)
    {
        return "Last Mating Set To : \r\r" + LocalDateStr(date) + " " + sire;
    }
    qint64 idOfEvent(const QString &nationalId, const QString &code)
    {
        return eventsOf(nationalId, code).last()["ID"].toLongLong();
    }
    QString question(const QDate &date, const QString &code)
    {
        const QString description =
            farm.scalar("SELECT Description FROM EventCodes WHERE Code = '" + code + "'")
                .toString();
        return "Delete : " + LocalDateStr(date) + " " + description + "\r\rAre You Sure?";
    }
};

TEST_F(EventDeletionTest, ATwinCalvingIsUndoneWithBothCalvesAndTheHerdNumbers)
{
    // The herd numbers its cows and its bulls apart; its last bull calf was 396.
    dm->RunSQL("UPDATE Herd SET LastBullID = 396");
    farm.addBull({.bullId = "396", .natural = true, .herdCode = "1234567"});
    dm->qHerdList.refresh();
    const QVariantMap before = farm.cow(sample.dry);
    enterCow(5);
    prompts.expectInformation("No Last Mating For This Cow");
    enterCode("CE");
    set(F::Sire, "AIBULL");
    leave(F::Sire, F::Sex);
    set(F::Sex, "FM");
    leave(F::Sex, F::Fate);
    set(F::Fate, "LL");
    leave(F::Fate, F::Size);
    // The heifer takes the next cow number, her bull twin the next bull number.
    EXPECT_EQ(entry().text(F::CalfId), "8");
    EXPECT_EQ(entry().text(F::CalfId2), "397");
    dialogs.calves = {calfNamed("Bella"), calfNamed("Bruno")};
    page.SaveClicked();
    const QString heifer = cowNo(8)["NationalID"].toString();
    ASSERT_FALSE(heifer.isEmpty());
    ASSERT_EQ(farm.rows("SELECT * FROM Bull WHERE BullID = '397'").size(), 1);
    ASSERT_EQ(farm.scalar("SELECT LastBullID FROM Herd").toInt(), 397);
    ASSERT_EQ(farm.cow(sample.dry)["Status"], "In Milk");

    const qint64 calving = idOfEvent(sample.dry, "CE");
    // The service assumed at the calving goes with it: nothing else names it.
    deleteEvent(calving, question(today(), "CE"), {"No Last Mating For This Cow"});

    // The heifer calf with all her rows, the bull calf from Bull.
    EXPECT_TRUE(farm.cow(heifer).isEmpty());
    EXPECT_TRUE(farm.rows("SELECT * FROM Pedigree WHERE NationalID = '" + heifer + "'").isEmpty());
    EXPECT_TRUE(farm.rows("SELECT * FROM Bull WHERE BullID = '397'").isEmpty());
    // The herd's numbers stand where they stood, so the freed numbers are proposed again.
    EXPECT_EQ(farm.scalar("SELECT LastCowID FROM Herd").toInt(), 7);
    EXPECT_EQ(farm.scalar("SELECT LastBullID FROM Herd").toInt(), 396);
    // The cow is back in her previous lactation, dry.
    const QVariantMap after = farm.cow(sample.dry);
    EXPECT_EQ(after["CalvingDate"], before["CalvingDate"]);
    EXPECT_EQ(after["DryOffDate"], before["DryOffDate"]);
    EXPECT_EQ(after["Status"], "Dry");
    EXPECT_TRUE(eventsOf(sample.dry, "CE").isEmpty());
    EXPECT_EQ(
        farm.scalar("SELECT Count(*) FROM Event WHERE NationalID = '" + sample.dry + "'").toInt(),
        2);
}

// Deleting a calving gives the herd's numbers back exactly what its calves changed: the value each
// counter had before, and only while it still stands on the calf's number.
TEST_F(EventDeletionTest, ACalvingGivesBackOnlyWhatItsCalvesDidToTheHerdsNumbers)
{
    const auto lastCowId = [this] { return farm.scalar("SELECT LastCowID FROM Herd").toInt(); };
    const auto lastBullId = [this] { return farm.scalar("SELECT LastBullID FROM Herd").toInt(); };
    // Cow 5 calves one live calf, numbered as proposed or as typed; the calving's ID.
    const auto calve = [this](int cowId, const QString &sex, const QString &typed) {
        enterCow(cowId);
        prompts.expectInformation("No Last Mating For This Cow");
        enterCode("CN");
        set(F::Sire, "AIBULL");
        set(F::Sex, sex);
        set(F::Fate, "L");
        page.ChoiceMade(F::Fate);
        if (!typed.isEmpty())
            set(F::CalfId, typed);
        dialogs.calves = {calfNamed("Calf")};
        page.SaveClicked();
        return idOfEvent(idOf(cowId), "CN");
    };
    const auto undo = [this](int cowId, qint64 calving) {
        deleteEvent(calving, question(today(), "CN"), {"No Last Mating For This Cow"});
        ASSERT_EQ(eventsOf(idOf(cowId), "CN").size(), 1);
    };

    // The herd's own bulls are numbered "A000409": bull calf 409 is free while the last bull
    // number already stands on 409, so the calving does not move it, nor does its deletion.
    dm->RunSQL("UPDATE Herd SET LastBullID = 409");
    farm.addBull({.bullId = "A000409", .natural = true, .herdCode = "1234567"});
    dm->qHerdList.refresh();
    qint64 calving = calve(5, "M", {});
    ASSERT_EQ(farm.rows("SELECT * FROM Bull WHERE BullID = '409'").size(), 1);
    undo(5, calving);
    EXPECT_EQ(lastBullId(), 409);

    // A heifer numbered 20 by hand set the last cow number back from 7 to 20's place; it goes
    // back to 7, not to 19.
    calving = calve(5, "F", "20");
    ASSERT_EQ(lastCowId(), 20);
    undo(5, calving);
    EXPECT_EQ(lastCowId(), 7);

    // A later calf moved the number on: it stays.
    farm.addCow({.cowId = 30,
                 .status = "Dry",
                 .dateOfBirth = today().addYears(-5),
                 .calvingDate = today().addDays(-400),
                 .calvingCode = "N",
                 .dryOffDate = today().addDays(-60)});
    dm->qCow.refresh();
    calving = calve(5, "F", {});
    ASSERT_EQ(cowNo(8)["Name"], "Calf");
    calve(30, "F", {});
    ASSERT_EQ(lastCowId(), 9);
    undo(5, calving);
    EXPECT_EQ(lastCowId(), 9);

    // A calving recorded before the counters were kept with it: the number before the calf's is
    // given back only where an animal holds it (cow 30's calf holds 9, so 10 goes back to 9); with
    // a number before it that nobody holds, the counter is left alone.
    calving = calve(5, "F", {});
    ASSERT_EQ(lastCowId(), 10);
    dm->RunSQL("DELETE FROM CalvingCounter");
    undo(5, calving);
    EXPECT_EQ(lastCowId(), 9);
    calving = calve(5, "M", {});
    ASSERT_EQ(lastBullId(), 409);
    dm->RunSQL("DELETE FROM CalvingCounter");
    undo(5, calving);
    EXPECT_EQ(lastBullId(), 409);
}

TEST_F(EventDeletionTest, AnAssumedServiceThatATestNamesStays)
{
    enterCow(5);
    prompts.expectInformation("No Last Mating For This Cow");
    enterCode("CN");
    set(F::Sire, "AIBULL");
    set(F::Sex, "F");
    set(F::Fate, "D");
    page.SaveClicked();
    const QDate assumed = today().addDays(-283);
    ASSERT_EQ(eventsOf(sample.dry, "MA").size(), 1);
    // A pregnancy test recorded later against that service keeps it.
    farm.addEvent({.nationalId = sample.dry,
                   .date = assumed.addDays(42),
                   .code = "PI",
                   .more = {{"ConceptionDate", toSerial(assumed)}}});
    prompts.expectYesNo(question(today(), "CN"), Prompter::Answer::Yes);
    prompts.expectInformation("Last Mating Set To : \r\r" + LocalDateStr(assumed)
                              + " Preg Tested In Calf to Artie");
    EventDeletion deletion;
    ASSERT_TRUE(deletion.btnDeleteClick(idOfEvent(sample.dry, "CN")));
    EXPECT_EQ(eventsOf(sample.dry, "MA").size(), 1);
}

// Recording an event and deleting it leaves every table of the herd as it was (the counters of
// new rows aside).
class EventRoundTripTest : public EventDeletionTest {
protected:
    // The lines of one dump that the other lacks, each way.
    static QString linesApart(const QString &before, const QString &after)
    {
        const QStringList was = before.split('\n'), is = after.split('\n');
        QString apart;
        for (const QString &line : was)
            if (!is.contains(line))
                apart += "\n- " + line;
        for (const QString &line : is)
            if (!was.contains(line))
                apart += "\n+ " + line;
        return apart;
    }
    QString herdDump()
    {
        QStringList tables = dm->db.tableNames();
        // What start-up and the drug batches keep for themselves, checked apart; and when a row
        // was last changed, which a round trip changes twice.
        tables.removeIf([](const QString &t) {
            return t == "LactationChanges" || t == "EventBatchDraw" || t == "CalvingCounter";
        });
        return dumpTables(dm->db, tables, {"Altered"});
    }
    // Records with record(), deletes the event of that cow and code, all questions answered Yes.
    void roundTrip(const std::function<void()> &record, const QString &nationalId,
                   const QString &code)
    {
        const QString before = herdDump();
        {
            RecordingPrompter yes(Prompter::Answer::Yes);
            record();
            ASSERT_EQ(eventsOf(nationalId, code).size(), 1) << yes.shown.join(" | ").toStdString();
            EventDeletion deletion;
            ASSERT_TRUE(deletion.btnDeleteClick(idOfEvent(nationalId, code)));
        }
        const QString after = herdDump();
        EXPECT_TRUE(after == before) << linesApart(before, after).toStdString();
        for (const char *kept : {"EventBatchDraw", "CalvingCounter"})
            if (dm->db.hasTable(kept)) {
                EXPECT_EQ(farm.scalar(QStringLiteral("SELECT Count(*) FROM ") + kept).toInt(), 0)
                    << kept;
            }
    }
};

TEST_F(EventRoundTripTest, ATwinCalving)
{
    dm->RunSQL("UPDATE Herd SET LastBullID = 396");
    farm.addBull({.bullId = "396", .natural = true, .herdCode = "1234567"});
    dm->qHerdList.refresh();
    roundTrip(
        [&] {
            enterCow(5);
            enterCode("CE");
            set(F::Sire, "AIBULL");
            leave(F::Sire, F::Sex);
            set(F::Sex, "FM");
            leave(F::Sex, F::Fate);
            set(F::Fate, "LL");
            leave(F::Fate, F::Size);
            dialogs.calves = {calfNamed("Bella"), calfNamed("Bruno")};
            page.SaveClicked();
        },
        sample.dry, "CE");
}

TEST_F(EventRoundTripTest, ATreatmentDrawnFromTwoBatches)
{
    roundTrip(
        [&] {
            enterCow(4);
            enterCode("TI");
            set(F::Drug, "1001");
            leave(F::Drug, F::DrugAmount);
            set(F::DrugAmount, "15");
            leave(F::DrugAmount, F::TreatedBy);
            page.SaveClicked();
            // All of the older batch and the rest from the newer one.
            EXPECT_DOUBLE_EQ(
                farm.scalar("SELECT QuantityAvailable FROM DrugReceipt WHERE Batch = 'B-OLD'")
                    .toDouble(),
                0);
            EXPECT_DOUBLE_EQ(
                farm.scalar("SELECT QuantityAvailable FROM DrugReceipt WHERE Batch = 'B-NEW'")
                    .toDouble(),
                15);
        },
        sample.inMilk, "TI");
}

TEST_F(EventRoundTripTest, AMatingWithAStraw)
{
    roundTrip(
        [&] {
            enterCow(3);
            enterCode("MA");
            set(F::Sire, "AIBULL");
            page.SaveClicked();
            EXPECT_DOUBLE_EQ(
                farm.scalar("SELECT Used FROM Team WHERE BullID = 'AIBULL'").toDouble(), 1);
        },
        sample.heifer, "MA");
}

TEST_F(EventRoundTripTest, ASale)
{
    roundTrip(
        [&] {
            enterCow(4);
            enterCode("SD");
            page.SaveClicked();
        },
        sample.inMilk, "SD");
}

TEST_F(EventDeletionTest, ADeletionThatFailsPartWayLeavesEverythingAsItWas)
{
    const QString calf = farm.addCow({.cowId = 8, .status = "Calf", .dateOfBirth = today()});
    farm.addEvent({.nationalId = sample.inMilk,
                   .date = today().addDays(-1),
                   .code = "CN",
                   .more = {{"CalfID", "8"}, {"CalfNationalID", calf}, {"CalfSex", "F"}}});
    dm->RunSQL("UPDATE Cow SET CalvingDate = Date()-1, LastMatingDate = Null WHERE NationalID = '"
               + sample.inMilk + "'");
    const qint64 calving = idOfEvent(sample.inMilk, "CN");
    auto failure = farm.failOn("DELETE", "Event", "OLD.Event = 'CN'");
    prompts.expectYesNo(question(today().addDays(-1), "CN"), Prompter::Answer::Yes);
    EventDeletion deletion;
    EXPECT_THROW(deletion.btnDeleteClick(calving), DatabaseError);
    EXPECT_FALSE(farm.cow(calf).isEmpty());
    EXPECT_EQ(eventsOf(sample.inMilk, "CN").size(), 2);
    EXPECT_EQ(SmallFarm::dateOf(farm.cow(sample.inMilk)["CalvingDate"]), today().addDays(-1));
}

TEST_F(EventDeletionTest, RefusalsLeaveTheEventAndTheCow)
{
    // The current calving of a dry cow.
    const qint64 calving = idOfEvent(sample.dry, "CN");
    prompts.expectYesNo(question(today().addDays(-320), "CN"), Prompter::Answer::Yes);
    prompts.expectWarning("Can Not Delete Current Calving Date If Cow Dry, Delete Dry Off First");
    EXPECT_FALSE(EventDeletion().btnDeleteClick(calving));
    EXPECT_EQ(eventsOf(sample.dry, "CN").size(), 1);

    // A transfer back to a herd that has the cow's number again.
    farm.addHerd({.herdCode = "7654321"});
    farm.addCow({.herdCode = "7654321", .cowId = 4});
    dm->RunSQL("UPDATE Cow SET HerdCode = '2222222' WHERE NationalID = '" + sample.inMilk + "'");
    farm.addEvent({.nationalId = sample.inMilk,
                   .date = today(),
                   .code = "LT",
                   .more = {{"TransferFrom", "7654321"}, {"TransferTo", "2222222"}}});
    prompts.expectYesNo(question(today(), "LT"), Prompter::Answer::Yes);
    prompts.expectWarning(
        "Can not delete transfer.\r\rA cow with the same number exists in previous herd.");
    EXPECT_FALSE(EventDeletion().btnDeleteClick(idOfEvent(sample.inMilk, "LT")));
    EXPECT_EQ(eventsOf(sample.inMilk, "LT").size(), 1);

    // No event, and No to the question.
    prompts.expectWarning("No Event Selected To Delete!");
    EXPECT_FALSE(EventDeletion().btnDeleteClick(0));
    prompts.expectYesNo(question(today(), "LT"), Prompter::Answer::No);
    EXPECT_FALSE(EventDeletion().btnDeleteClick(idOfEvent(sample.inMilk, "LT")));
}

TEST_F(EventDeletionTest, AnOlderCalvingDeletesOnlyItsEvent)
{
    farm.addEvent({.nationalId = sample.inMilk, .date = today().addDays(-445), .code = "CN"});
    const qint64 older = eventsOf(sample.inMilk, "CN").last()["ID"].toLongLong();
    const QVariantMap before = farm.cow(sample.inMilk);
    deleteEvent(older, question(today().addDays(-445), "CN"));
    EXPECT_EQ(eventsOf(sample.inMilk, "CN").size(), 1);
    EXPECT_EQ(farm.cow(sample.inMilk)["CalvingDate"], before["CalvingDate"]);
}

TEST_F(EventDeletionTest, ArtificialServicesGiveTheirStrawsBack)
{
    struct Case {
        const char *code;
        double returned;
    };
    for (const Case &c : {Case{"MA", 1}, Case{"MA2", 0.5}, Case{"MS", 1}, Case{"MN", 0}}) {
        dm->RunSQL("UPDATE Team SET Used = 5 WHERE BullID = 'AIBULL'");
        farm.addEvent({.nationalId = sample.inMilk,
                       .date = today().addDays(-2),
                       .code = c.code,
                       .sireId = "AIBULL",
                       .sireNationalId = sample.aiBull});
        deleteEvent(idOfEvent(sample.inMilk, c.code), question(today().addDays(-2), c.code),
                    {lastMatingSetTo(today().addDays(-20), "Artie")});
        EXPECT_DOUBLE_EQ(farm.scalar("SELECT Used FROM Team WHERE BullID = 'AIBULL'").toDouble(),
                         5 - c.returned)
            << c.code;
    }
}

// A recheck tells nothing of the service: deleting the mating after it puts the cow back on the
// service before, never leaves her on the deleted one nor says "Last Mating Set To" nothing.
TEST_F(EventDeletionTest, ARecheckIsPassedOverWhenTheServiceAfterItIsDeleted)
{
    farm.addEvent({.nationalId = sample.inMilk, .date = today().addDays(-5), .code = "PR"});
    const qint64 mating = farm.addEvent({.nationalId = sample.inMilk,
                                         .date = today().addDays(-2),
                                         .code = "MN",
                                         .sireId = "AIBULL",
                                         .sireNationalId = sample.aiBull});
    dm->RunSQL("UPDATE Cow SET LastMatingDate = " + SQLDate(today().addDays(-2))
               + ", Matings = 2 WHERE NationalID = '" + sample.inMilk + "'");
    deleteEvent(mating, question(today().addDays(-2), "MN"),
                {lastMatingSetTo(today().addDays(-20), "Artie")});
    const QVariantMap cow = farm.cow(sample.inMilk);
    EXPECT_EQ(SmallFarm::dateOf(cow["LastMatingDate"]), today().addDays(-20));
    EXPECT_EQ(cow["Matings"].toInt(), 1);
}

TEST_F(EventDeletionTest, ATreatmentGoesBackToItsBatchAndTheOtherTreatmentSetsTheWithholding)
{
    // Two treatments: the newest set her withholding, the older one still runs.
    const QDate older = today().addDays(-2);
    for (const QDate &day : {older, today()})
        farm.addEvent({.nationalId = sample.inMilk,
                       .date = day,
                       .code = "TM",
                       .more = {{"DrugID", 1001},
                                {"DrugAmount", 2.0},
                                {"Batch", "B-NEW"},
                                {"Expiry", "06/2026"},
                                {"DrugSession", 1}}});
    dm->RunSQL("UPDATE Cow SET WHMilk = Date(), WHMilkDrug = 1001, WHMeat = Date(), "
               "WHMeatDrug = 1001, DrugSession = 1 WHERE NationalID = '"
               + sample.inMilk + "'");
    dm->RunSQL("UPDATE DrugReceipt SET QuantityAvailable = 16 WHERE Batch = 'B-NEW'");
    dm->RunSQL("UPDATE DrugStock SET StockOnHand = 26 WHERE ProductID = 1001");

    const QList<QVariantMap> treatments = eventsOf(sample.inMilk, "TM");
    deleteEvent(treatments.last()["ID"].toLongLong(), question(today(), "TM"));

    EXPECT_DOUBLE_EQ(
        farm.scalar("SELECT QuantityAvailable FROM DrugReceipt WHERE Batch = 'B-NEW'").toDouble(),
        18);
    EXPECT_DOUBLE_EQ(
        farm.scalar("SELECT QuantityAvailable FROM DrugReceipt WHERE Batch = 'B-OLD'").toDouble(),
        10);
    EXPECT_DOUBLE_EQ(
        farm.scalar("SELECT StockOnHand FROM DrugStock WHERE ProductID = 1001").toDouble(), 28);
    const QVariantMap cow = farm.cow(sample.inMilk);
    EXPECT_EQ(SmallFarm::dateOf(cow["WHMilk"]), older);
    EXPECT_EQ(SmallFarm::dateOf(cow["WHMeat"]), older);
    EXPECT_EQ(cow["WHMilkDrug"].toInt(), 1001);
    EXPECT_EQ(eventsOf(sample.inMilk, "TM").size(), 1);
}

TEST_F(EventDeletionTest, SaleDeathTransferAndConditionAreReversed)
{
    // Sold while in milk: dried off by the sale, back in milk without a dry-off.
    dm->RunSQL("UPDATE Cow SET DryOffDate = TerminationDate WHERE NationalID = '" + sample.sold
               + "'");
    deleteEvent(idOfEvent(sample.sold, "SB"), question(today().addDays(-40), "SB"));
    QVariantMap cow = farm.cow(sample.sold);
    EXPECT_EQ(cow["Status"], "In Milk");
    EXPECT_TRUE(cow["DryOffDate"].isNull());
    EXPECT_TRUE(cow["TerminationDate"].isNull());
    EXPECT_TRUE(cow["TerminationCode"].isNull());

    // Died after her dry-off: dry again.
    deleteEvent(idOfEvent(sample.dead, "XD"), question(today().addDays(-10), "XD"));
    EXPECT_EQ(farm.cow(sample.dead)["Status"], "Dry");

    // A transfer goes back only while she is still where it took her.
    farm.addHerd({.herdCode = "7654321"});
    for (const char *now : {"7654321", "1111111"}) {
        dm->RunSQL(QString("UPDATE Cow SET HerdCode = '%1' WHERE NationalID = '%2'")
                       .arg(now, sample.heifer));
        farm.addEvent({.nationalId = sample.heifer,
                       .date = today(),
                       .code = "LT",
                       .more = {{"TransferFrom", "1234567"}, {"TransferTo", "7654321"}}});
        deleteEvent(idOfEvent(sample.heifer, "LT"), question(today(), "LT"));
        EXPECT_EQ(farm.cow(sample.heifer)["HerdCode"], QString(now) == "7654321" ? "1234567" : now);
        EXPECT_TRUE(eventsOf(sample.heifer, "LT").isEmpty());
    }

    // The newest condition score goes, the one before comes back; then none.
    farm.addEvent({.nationalId = sample.yearling,
                   .date = today().addDays(-30),
                   .code = "LC",
                   .more = {{"Condition", 4.5}}});
    farm.addEvent({.nationalId = sample.yearling,
                   .date = today(),
                   .code = "LC",
                   .more = {{"Condition", 5.0}}});
    dm->RunSQL("UPDATE Cow SET ConditionDate = Date(), ConditionScore = 5 WHERE NationalID = '"
               + sample.yearling + "'");
    deleteEvent(idOfEvent(sample.yearling, "LC"), question(today(), "LC"));
    cow = farm.cow(sample.yearling);
    EXPECT_DOUBLE_EQ(cow["ConditionScore"].toDouble(), 4.5);
    EXPECT_EQ(SmallFarm::dateOf(cow["ConditionDate"]), today().addDays(-30));
    deleteEvent(idOfEvent(sample.yearling, "LC"), question(today().addDays(-30), "LC"));
    EXPECT_TRUE(farm.cow(sample.yearling)["ConditionScore"].isNull());
}

TEST_F(EventDeletionTest, TheDeleteButtonRefreshesTheCowAndHerEvents)
{
    enterCow(5);
    const qint64 dryOff = idOfEvent(sample.dry, "D1");
    prompts.expectYesNo(question(today().addDays(-20), "D1"), Prompter::Answer::Yes);
    const int shown = view.eventListsShown;
    page.DeleteClicked(dryOff);
    EXPECT_EQ(farm.cow(sample.dry)["Status"], "In Milk");
    EXPECT_TRUE(farm.cow(sample.dry)["DryOffDate"].isNull());
    EXPECT_EQ(entry().text(F::Status), "In Milk");
    EXPECT_GT(view.eventListsShown, shown);
    EXPECT_EQ(view.focused, F::CowId);
    EXPECT_EQ(ReadConfig("Settings", "RecalcGroups", "N"), "Y");
}

} // namespace
