/*
 * Exercises the actions of the cow card on a sample herd: moving, deleting and renumbering a cow,
 * and changing her identifiers, status, award and calving date. A test makes a cow current with
 * select, queues the questions the card will ask and their answers, calls the card, and then reads
 * the tables to see what was stored. Cows added after the page was opened need dm->qCow.refresh()
 * before select can reach them. Several tests make one SQL statement fail halfway, to show that an
 * action is stored whole or not at all. The last two tests need no farm, as they call CowCard's
 * static functions for pictures, score bars and file filters.
 */
#include "animals/cow/CowCard.h"
#include "core/Errors.h"
#include "animals/cow/CowFixture.h"

#include <QImageReader>

namespace qw::test {
namespace {

using Answer = Prompter::Answer;

class CowCardTest : public CowPageTest {
protected:
    // The national IDs of the herd's cows with that number.
    QStringList idsOf(int cowId)
    {
        // A list, because cows in different herds may share a number.
        QStringList ids;
        for (const QVariantMap &row : farm.rows(QStringLiteral("SELECT NationalID FROM Cow WHERE "
                                                               "CowID = %1")
                                                    .arg(cowId)))
            ids << row.value(QStringLiteral("NationalID")).toString();
        return ids;
    }
    CowCard card{host};
};

TEST_F(CowCardTest, AMoveIsRefusedWhereTheNumberIsTakenAndMadeOtherwise)
{
    farm.addHerd({.herdCode = QStringLiteral("7654321"), .name = QStringLiteral("Other")});
    // The other herd has a cow 4 of its own but no cow 5, so the same move fails for one cow and
    // succeeds for the other.
    farm.addCow({.herdCode = QStringLiteral("7654321"), .cowId = 4});
    select(4);
    prompts.expectWarning(QStringLiteral("Can not transfer cow 4\r\rA cow with the same number "
                                         "already exists in selected herd."));
    EXPECT_FALSE(card.MoveToHerd(QStringLiteral("7654321")));
    EXPECT_EQ(farm.cow(sample.inMilk).value(QStringLiteral("HerdCode")), QStringLiteral("1234567"));

    select(5);
    EXPECT_TRUE(card.MoveToHerd(QStringLiteral("7654321")));
    EXPECT_EQ(farm.cow(sample.dry).value(QStringLiteral("HerdCode")), QStringLiteral("7654321"));
    // Only the move that was made is counted, not the refused one.
    EXPECT_EQ(host.groupCounts, 1);
    // Moving a cow from the card writes no TR event for her.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Event WHERE NationalID = '%1' AND "
                                   "Event = 'TR'")
                        .arg(sample.dry)),
              0);
}

TEST_F(CowCardTest, UserStatusAndAwardKeepAQuoteAndAnEmptyAwardKeepsTheOldOne)
{
    select(4);
    // Two quotes inside the value must come through the SQL unchanged.
    card.SetUserStatus(QStringLiteral("O'BRIEN'S"));
    EXPECT_EQ(farm.cow(sample.inMilk).value(QStringLiteral("UserStatus")),
              QStringLiteral("O'BRIEN'S"));
    // After the write the host is asked to go back to the same cow.
    EXPECT_EQ(host.located.last(), QStringLiteral("4"));
    card.ClearUserStatus();
    // Clearing stores Null, not an empty text.
    EXPECT_TRUE(farm.cow(sample.inMilk).value(QStringLiteral("UserStatus")).isNull());

    CowCard::SaveAward({QStringLiteral("EX-95 O'K"), sample.inMilk});
    // An empty award is taken as no answer and does not wipe out the one saved just before.
    CowCard::SaveAward({QString(), sample.inMilk});
    EXPECT_EQ(farm.cow(sample.inMilk).value(QStringLiteral("Award")), QStringLiteral("EX-95 O'K"));
}

TEST_F(CowCardTest, DeletingACowWithLactationsAsksTwiceAndTakesHerListsWithHer)
{
    // This lactation is what brings up the second question. The rows in the next two tables show
    // that her other records go with her.
    ASSERT_TRUE(dm->RunSQL(QStringLiteral("INSERT INTO Lactation (NationalID, CalvingDate) VALUES "
                                          "('%1', #3/1/2024#)")
                               .arg(sample.dry)));
    dm->RunSQL(
        QStringLiteral("INSERT INTO PreferredSires (NationalID) VALUES ('%1')").arg(sample.dry));
    dm->RunSQL(QStringLiteral("INSERT INTO List (NationalID) VALUES ('%1')").arg(sample.dry));
    select(5);
    // Read while she still exists, as the question shows her name and the record is gone by the
    // end of the test.
    const QString name = farm.cow(sample.dry).value(QStringLiteral("Name")).toString();
    const QString sure = QStringLiteral("Are You Sure You Wish To Delete This Cow?\r\r5 - ") + name;
    const QString lactations =
        QStringLiteral("This Cow Has Lactation Information Recorded At Your Herd Test "
                       "Centre!\r\rIf You Continue And Delete Her Your Herd Test Centre Must "
                       "Also Be Notified To Delete Her\rAs This May Cause Lactations To Be "
                       "Recorded Against The Wrong Cow\r\rAre You Sure You Wish To Delete "
                       "This Cow?");
    // A stray Enter on either question keeps her.
    prompts.expectEnter(ScriptedPrompter::Kind::YesNo, sure);
    EXPECT_FALSE(card.DeleteCow());
    // Yes to the first question is not enough: the second one is left at its default, and she
    // stays.
    prompts.expectYesNo(sure, Answer::Yes).expectEnter(ScriptedPrompter::Kind::YesNo, lactations);
    EXPECT_FALSE(card.DeleteCow());
    EXPECT_FALSE(farm.cow(sample.dry).isEmpty());

    prompts.expectYesNo(sure, Answer::Yes).expectYesNo(lactations, Answer::Yes);
    EXPECT_TRUE(card.DeleteCow());
    EXPECT_TRUE(farm.cow(sample.dry).isEmpty());
    // Looks in each table by her national ID, so that no row is left pointing at a cow who no
    // longer exists.
    for (const char *table : {"Lactation", "PreferredSires", "List"})
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM %1 WHERE NationalID = '%2'")
                            .arg(QLatin1String(table), sample.dry)),
                  0)
            << table;
    // The two attempts that were called off do not count as a change.
    EXPECT_EQ(host.groupChanges, 1);
}

TEST_F(CowCardTest, ACowWithDaughtersOrSonsIsNotDeleted)
{
    // Cow 5 becomes the dam of a cow, and the heifer, cow 3, the dam of a bull. A daughter is
    // found among the cows and a son among the bulls, so each needs a record of its own kind.
    farm.addCow({.cowId = 40, .more = {{QStringLiteral("DamNationalID"), sample.dry}}});
    farm.addBull({.nationalId = QStringLiteral("SON000001"),
                  .bullId = QStringLiteral("SON"),
                  .more = {{QStringLiteral("DamNationalID"), sample.heifer}}});
    dm->qCow.refresh();
    struct Case {
        int cowId;
        QString refusal;
    };
    for (const Case &c :
         {Case{5, QStringLiteral("This Cow Has Daughters Recorded And Can Not Be Deleted!")},
          Case{3, QStringLiteral("This Cow Has Sons Recorded And Can Not Be Deleted!")}}) {
        select(c.cowId);
        // The name comes from the current row, so this must follow select. The refusal is given
        // only after the user has answered Yes.
        prompts.expectYesNo(QStringLiteral("Are You Sure You Wish To Delete This Cow?\r\r%1 - %2")
                                .arg(c.cowId)
                                .arg(dm->qCow.asString(QStringLiteral("Name"))),
                            Answer::Yes);
        prompts.expectWarning(c.refusal);
        EXPECT_FALSE(card.DeleteCow());
        // Limited to the herd, since another herd may use the same number.
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Cow WHERE HerdCode = '1234567' AND "
                                       "CowID = %1")
                            .arg(c.cowId)),
                  1);
    }
}

TEST_F(CowCardTest, ADeleteThatFailsHalfWayKeepsEveryRecordOfHers)
{
    dm->RunSQL(
        QStringLiteral("INSERT INTO PreferredSires (NationalID) VALUES ('%1')").arg(sample.dry));
    select(5);
    prompts.expectYesNo(QStringLiteral("Are You Sure You Wish To Delete This Cow?\r\r5 - ")
                            + dm->qCow.asString(QStringLiteral("Name")),
                        Answer::Yes);
    // Only the delete of the cow's own record fails, so her preferred sires and events show
    // whether the rest of the work is undone. The failure stays in force to the end of the test.
    auto failure = farm.failOn(QStringLiteral("DELETE"), QStringLiteral("Cow"));
    EXPECT_THROW(card.DeleteCow(), DatabaseError);
    EXPECT_FALSE(farm.cow(sample.dry).isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM PreferredSires WHERE NationalID = '%1'")
                        .arg(sample.dry)),
              1);
    EXPECT_GT(farm.events(sample.dry).size(), 0);
}

TEST_F(CowCardTest, AMoveOrACowIdChangeThatFailsHalfWayChangesNothingAndSaysSo)
{
    farm.addHerd({.herdCode = QStringLiteral("7654321"), .name = QStringLiteral("Other")});
    {
        // The inner block ends this failure, so that the second half of the test meets only its
        // own.
        select(5);
        auto failure = farm.failOn(QStringLiteral("UPDATE"), QStringLiteral("Cow"));
        EXPECT_THROW(card.MoveToHerd(QStringLiteral("7654321")), DatabaseError);
    }
    EXPECT_EQ(farm.cow(sample.dry).value(QStringLiteral("HerdCode")), QStringLiteral("1234567"));

    // A made-up identifier whose calf records cannot be rewritten keeps her old number too.
    const QString madeUp = farm.addCow({.nationalId = QStringLiteral("#67000050"), .cowId = 50});
    // Cow 4's calving names cow 50 as the calf, by number and by identifier. Renumbering cow 50
    // therefore has to update this event as well, and that is the statement made to fail below.
    farm.addEvent(
        {.nationalId = sample.inMilk,
         .date = QDate(2024, 1, 1),
         .code = QStringLiteral("C1"),
         .more = {{QStringLiteral("CalfID"), 50}, {QStringLiteral("CalfNationalID"), madeUp}}});
    dm->qCow.refresh();
    select(50);
    prompts.expectInput(QStringLiteral("Enter new cow ID"), QStringLiteral("51"));
    auto failure = farm.failOn(QStringLiteral("UPDATE"), QStringLiteral("Event"));
    EXPECT_THROW(card.ChangeCowID(), DatabaseError);
    // She is found under her old identifier with her old number, so neither was changed without
    // the other.
    EXPECT_EQ(farm.cow(madeUp).value(QStringLiteral("CowID")).toInt(), 50);
}

TEST_F(CowCardTest, TheCowIdChangeRefusesBadAnswersAndNumbersInUse)
{
    select(4);
    const QString outOfBounds =
        QStringLiteral("Cow ID out of bounds.\r\rCow ID must be Between 1 and 999999.");
    // 0 and 1000000 lie just outside the range of 1 to 999999, 12A is not a number, and -3 is
    // negative. All four get the same message.
    for (const QString &answer : {QStringLiteral("0"), QStringLiteral("1000000"),
                                  QStringLiteral("12A"), QStringLiteral("-3")}) {
        prompts.expectInput(QStringLiteral("Enter new cow ID"), answer);
        prompts.expectInformation(outOfBounds);
        card.ChangeCowID();
    }
    // Number 5 is within bounds but belongs to another cow of the herd.
    prompts.expectInput(QStringLiteral("Enter new cow ID"), QStringLiteral("5"));
    prompts.expectInformation(QStringLiteral("Cow ID Used"));
    card.ChangeCowID();
    // No value stands for a cancelled question. No message is queued, as the card must simply
    // stop.
    prompts.expectInput(QStringLiteral("Enter new cow ID"), std::nullopt);
    card.ChangeCowID();
    EXPECT_EQ(farm.cow(sample.inMilk).value(QStringLiteral("CowID")).toInt(), 4);
}

TEST_F(CowCardTest, AnOfficialNationalIdKeepsItsCalfEventsWhileAMadeUpOneIsRenamed)
{
    select(4);
    prompts.expectInput(QStringLiteral("Enter new cow ID"), QStringLiteral("44"));
    card.ChangeCowID();
    // She is still found under her old national ID: an official one does not depend on the cow's
    // number.
    EXPECT_EQ(farm.cow(sample.inMilk).value(QStringLiteral("CowID")).toInt(), 44);
    // The card brings its own dataset up to date, without a refresh by the test.
    EXPECT_EQ(dm->qCow.asInteger(QStringLiteral("CowID")), 44);

    // A made-up identifier is # with two digits and the cow's number in six, here 67 and 000050.
    // The new number 51 therefore makes it #67000051, and her calving record must follow.
    const QString madeUp = farm.addCow({.nationalId = QStringLiteral("#67000050"), .cowId = 50});
    farm.addEvent(
        {.nationalId = sample.inMilk,
         .date = QDate(2024, 1, 1),
         .code = QStringLiteral("C1"),
         .more = {{QStringLiteral("CalfID"), 50}, {QStringLiteral("CalfNationalID"), madeUp}}});
    dm->qCow.refresh();
    select(50);
    prompts.expectInput(QStringLiteral("Enter new cow ID"), QStringLiteral("51"));
    card.ChangeCowID();
    EXPECT_TRUE(farm.cow(madeUp).isEmpty());
    EXPECT_EQ(farm.cow(QStringLiteral("#67000051")).value(QStringLiteral("CowID")).toInt(), 51);
    // Her calving record names her by her new number and her new identifier.
    EXPECT_EQ(count(QStringLiteral("SELECT CalfID FROM Event WHERE CalfNationalID = '#67000051'")),
              51);
}

TEST_F(CowCardTest, AMadeUpIdThatClashesFallsBackToTwoOtherDigits)
{
    // This cow is in another herd, so number 52 is still free in the herd of cow 50. Only the
    // identifier #67000052 is taken.
    farm.addCow({.nationalId = QStringLiteral("#67000052"),
                 .herdCode = QStringLiteral("9999967"),
                 .cowId = 52});
    farm.addCow({.nationalId = QStringLiteral("#67000050"), .cowId = 50});
    dm->qCow.refresh();
    select(50);
    prompts.expectInput(QStringLiteral("Enter new cow ID"), QStringLiteral("52"));
    card.ChangeCowID();
    const QStringList ids = idsOf(52);
    // One cow 52 in each herd. The order of the rows is not fixed, so the renumbered one is picked
    // out as the one with the other identifier.
    ASSERT_EQ(ids.size(), 2);
    EXPECT_TRUE(ids.contains(QStringLiteral("#67000052")));
    const QString newId = ids.at(0) == QStringLiteral("#67000052") ? ids.at(1) : ids.at(0);
    // The number part must stay 000052; only the two digits before it may differ.
    EXPECT_TRUE(newId.startsWith(QLatin1Char('#')) && newId.endsWith(QLatin1String("000052")));
    EXPECT_NE(newId, QStringLiteral("#67000052"));
    EXPECT_TRUE(farm.cow(QStringLiteral("#67000050")).isEmpty());
}

TEST_F(CowCardTest, ANumberWhoseMadeUpIdsAreAllTakenIsRefusedWithNothingChanged)
{
    farm.addCow({.nationalId = QStringLiteral("#67000050"), .cowId = 50});
    // Takes every identifier from #00000053 to #99000053; prefix 7, for example, is padded to 07.
    // The cows belong to another herd, so number 53 itself is free and only the identifiers have
    // run out.
    for (int prefix = 0; prefix < 100; ++prefix)
        farm.addCow({.nationalId = QLatin1Char('#')
                                   + QString::number(prefix).rightJustified(2, QLatin1Char('0'))
                                   + QStringLiteral("000053"),
                     .herdCode = QStringLiteral("7777777"),
                     .cowId = 53});
    dm->qCow.refresh();
    select(50);
    prompts.expectInput(QStringLiteral("Enter new cow ID"), QStringLiteral("53"));
    // Unlike the refusals shown as a message, this one comes out as an exception.
    EXPECT_THROW(card.ChangeCowID(), EMistakeByUser);
    EXPECT_EQ(farm.cow(QStringLiteral("#67000050")).value(QStringLiteral("CowID")).toInt(), 50);
}

TEST_F(CowCardTest, NationalIdRfidAndStatusChangesCheckTheirAnswers)
{
    // Cow 60 holds the national ID and the RFID that the clashes below run into.
    farm.addCow({.nationalId = QStringLiteral("982000123"),
                 .cowId = 60,
                 .more = {{QStringLiteral("NLISRF"), QStringLiteral("982 0001")}}});
    dm->qCow.refresh();
    select(4);
    prompts.expectInput(QStringLiteral("Enter New National ID"), QStringLiteral("12345"));
    prompts.expectInformation(QStringLiteral("National ID Must Be 9 Characters Long"));
    card.ChangeNationalID();
    prompts.expectInput(QStringLiteral("Enter New National ID"), QStringLiteral("982000123"));
    prompts.expectInformation(
        QStringLiteral("National ID already used by Cow : 60 in Herd : 1234567"));
    card.ChangeNationalID();
    // Counted under the old ID, before the change moves them to the new one.
    const int events = farm.events(sample.inMilk).size();
    prompts.expectInput(QStringLiteral("Enter New National ID"), QStringLiteral("982000999"));
    card.ChangeNationalID();
    EXPECT_GT(events, 0); // her events follow her
    EXPECT_EQ(farm.events(QStringLiteral("982000999")).size(), events);
    EXPECT_EQ(farm.cow(QStringLiteral("982000999")).value(QStringLiteral("CowID")).toInt(), 4);

    // Her national ID has changed, so she is selected again by her number, which has not.
    select(4);
    prompts.expectInput(QStringLiteral("Enter new RFID"), QStringLiteral("982 0001"));
    prompts.expectInformation(QStringLiteral("Cow RFID Used"));
    card.ChangeRFID();
    // The quote and the blank must both be stored as typed.
    prompts.expectInput(QStringLiteral("Enter new RFID"), QStringLiteral("O'RF 2"));
    card.ChangeRFID();
    EXPECT_EQ(farm.cow(QStringLiteral("982000999")).value(QStringLiteral("NLISRF")),
              QStringLiteral("O'RF 2"));

    // In milk is a status the card will not set by hand, and the message repeats the answer as
    // typed. Dry is accepted in lower case and stored with a capital.
    prompts.expectInput(QStringLiteral("Enter New Status"), QStringLiteral("in milk"));
    prompts.expectInformation(QStringLiteral("Unable to change cow status to in milk"));
    card.ChangeStatus();
    prompts.expectInput(QStringLiteral("Enter New Status"), QStringLiteral("dry"));
    card.ChangeStatus();
    EXPECT_EQ(farm.cow(QStringLiteral("982000999")).value(QStringLiteral("Status")),
              QStringLiteral("Dry"));
}

TEST_F(CowCardTest, TheDateCorrectionsAskFirst)
{
    select(4);
    const QString warning = QStringLiteral(
        "*** WARNING ***\r\rThis Will Clear This Cows Recorded Calving Date\r\rOnly Use This "
        "Feature If Directed To By Quillowen Support Staff, The Consequences May Be "
        "Catastrophic\r\rDo You Wish To Continue?");
    // The question is queued once for each call: No leaves the date alone, Yes clears it.
    prompts.expectYesNo(warning, Answer::No);
    card.ClearCalving();
    EXPECT_FALSE(farm.cow(sample.inMilk).value(QStringLiteral("CalvingDate")).isNull());
    prompts.expectYesNo(warning, Answer::Yes);
    card.ClearCalving();
    EXPECT_TRUE(farm.cow(sample.inMilk).value(QStringLiteral("CalvingDate")).isNull());
    // The open dataset must show the cleared date as well as the table.
    EXPECT_TRUE(dm->qCow.isNull(QStringLiteral("CalvingDate")));
}

TEST(CowCardRules, PicturesKeepTheirProportionAndBarsTheirScore)
{
    // The frame loses 5 in each direction, so 205 by 105 leaves 200 by 100, and the 400 by 200
    // picture is halved to fill it from (2, 2).
    EXPECT_EQ(CowCard::ScaleImage({205, 105}, {400, 200}), QRect(2, 2, 200, 100));
    // The space is 400 by 100 and a square picture is limited by the height to 100 by 100. It is
    // centred across: 2 + (400 - 100) / 2 = 152.
    EXPECT_EQ(CowCard::ScaleImage({405, 105}, {200, 200}), QRect(152, 2, 100, 100));
    // A picture without a size gives an empty rectangle, as there is no proportion to work from.
    EXPECT_EQ(CowCard::ScaleImage({405, 105}, {0, 0}), QRect());
    // No score gives no bar, a fraction is cut off and not rounded, so 7.8 gives 7, and anything
    // above 9 stops at 9.
    EXPECT_EQ(CowCard::ClassBar(QVariant()), 0);
    EXPECT_EQ(CowCard::ClassBar(7.8), 7);
    EXPECT_EQ(CowCard::ClassBar(12), 9);
}

TEST(CowCardRules, ThePictureDialogOffersOnlyPicturesThatCanBeShown)
{
    // The one format jpeg yields two entries, *.jpg and *.jpeg, and the entry for all pictures
    // lists every pattern that follows.
    EXPECT_EQ(CowCard::PictureFilter({"png", "jpeg"}),
              QStringLiteral("All (*.png *.jpg *.jpeg);;Portable Network Graphics (*.png);;"
                             "JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
    // What this machine reads: TIFF with the image format plugins, never the Windows metafiles.
    const QString here = CowCard::PictureFilter(QImageReader::supportedImageFormats());
    EXPECT_TRUE(here.contains(QStringLiteral("TIFF Images (*.tif)"))) << qPrintable(here);
    EXPECT_FALSE(here.contains(QStringLiteral("*.emf")));
    EXPECT_FALSE(here.contains(QStringLiteral("*.wmf")));
}

} // namespace
} // namespace qw::test
