/*
 * Tests how weighings are entered, stored, recounted, deleted and reported. An entry goes through
 * the Leave checks, which fill in the age, or straight to SaveWeight, which works with the host's
 * current cow and writes to LiveWeight. A weighing also carries the weight before it, so saving or
 * deleting one can change another row. The report tests build the SQL as a list of lines, check
 * single lines and then run the statement on the farm.
 */
#include "animals/cow/Liveweights.h"
#include "core/db/Dataset.h"
#include "shell/GroupFiles.h"
#include "shell/ListReport.h"
#include "animals/cow/CowFixture.h"

namespace qw::test {
namespace {

class LiveweightsTest : public CowPageTest {
protected:
    LiveweightsTest()
    {
        // Cow 4 is born on 15 January 2023, which makes her 14.0 months old on 15 March 2024; the
        // ages expected below rest on this date. It is written month first, as the SQL needs it.
        // The refresh that follows brings it into the open cow list before she is selected.
        dm->RunSQL(
            QStringLiteral("UPDATE Cow SET DateOfBirth = #1/15/2023# WHERE NationalID = '%1'")
                .arg(sample.inMilk));
        dm->qCow.refresh();
        select(4);
    }
    WeightEntry entryFor(const QString &cowId, const QDate &date, const QString &weight)
    {
        // Leaves age and ageFor unset, so a test that wants an age typed in the box must add it
        // itself.
        WeightEntry entry;
        entry.cowId = cowId;
        entry.date = date;
        entry.weight = weight;
        return entry;
    }
    QList<QVariantMap> weighings()
    {
        // Reads cow 4's rows from the table, oldest first, so at(0) is her earliest weighing and
        // last() her newest.
        return farm.rows(QStringLiteral("SELECT * FROM LiveWeight WHERE NationalID = '%1' ORDER BY "
                                        "WeightDate")
                             .arg(sample.inMilk));
    }
};

TEST_F(LiveweightsTest, AWeighingIsSavedWithItsAgeAndTheNextOneCountsFromIt)
{
    WeightEntry first = entryFor(QStringLiteral("4"), QDate(2024, 3, 15), QStringLiteral("420"));
    // A successful save also returns CowId, ready for the next cow to be typed. The return value
    // alone therefore does not tell success from a refused cow number; the stored rows or the
    // expected warning do.
    EXPECT_EQ(Liveweights::SaveWeight(first, host), WeightField::CowId);
    EXPECT_EQ(first.age, QStringLiteral("14.0"));
    WeightEntry second = entryFor(QStringLiteral("4"), QDate(2024, 4, 14), QStringLiteral("450"));
    second.age = QStringLiteral("15,0"); // typed with a decimal comma
    Liveweights::SaveWeight(second, host);
    const QList<QVariantMap> rows = weighings();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_DOUBLE_EQ(rows.at(0).value(QStringLiteral("AgeInMonths")).toDouble(), 14.0);
    EXPECT_DOUBLE_EQ(rows.at(1).value(QStringLiteral("AgeInMonths")).toDouble(), 15.0);
    EXPECT_EQ(rows.at(1).value(QStringLiteral("PrevWeight")).toInt(), 420);

    // The first weighing has no gain; the average counts the second only: 30 kg in 30 days.
    dm->qLiveweight.close();
    // Opened again so that it reads the rows just saved. From 15 March to 14 April is 30 days, and
    // 450 less 420 is 30 kg.
    dm->qLiveweight.open();
    EXPECT_EQ(Liveweights::AverageDailyGain(dm->qLiveweight), QStringLiteral("1.0"));

    prompts.expectWarning(QStringLiteral("Weight already recorded on this date for this animal."));
    WeightEntry again = entryFor(QStringLiteral("4"), QDate(2024, 4, 14), QStringLiteral("999"));
    Liveweights::SaveWeight(again, host);
    EXPECT_EQ(weighings().size(), 2);

    // Deleting the first recounts the second from nothing.
    prompts.expectYesNo(QStringLiteral("Are you sure you wish to delete the selected weight?"),
                        Prompter::Answer::Yes);
    EXPECT_TRUE(Liveweights::DeleteWeight(rows.at(0).value(QStringLiteral("ID")).toLongLong(),
                                          sample.inMilk));
    ASSERT_EQ(weighings().size(), 1);
    // Null and not 0: with the earlier row gone, this is a first weighing again and has no gain to
    // count.
    EXPECT_TRUE(weighings().first().value(QStringLiteral("PrevWeight")).isNull());
}

TEST_F(LiveweightsTest, TheAgeFollowsTheCowWeighedWhenSeveralAreWeighedOnOneDate)
{
    // Born on 15 March 2014, cow 3 is exactly ten years, or 120 months, old on the day of the
    // weighing.
    dm->RunSQL(QStringLiteral("UPDATE Cow SET DateOfBirth = #3/15/2014# WHERE CowID = 3 AND "
                              "HerdCode = '1234567'"));
    dm->qCow.refresh();
    const QDate day(2024, 3, 15);
    WeightEntry entry = entryFor(QStringLiteral("4"), day, QStringLiteral("420"));
    EXPECT_EQ(Liveweights::LeaveCowId(entry, host), WeightField::None);
    EXPECT_EQ(entry.age, QStringLiteral("14.0"));
    Liveweights::SaveWeight(entry, host);

    // The next cow typed on the same date: her own age, in the box and stored.
    entry.cowId = QStringLiteral("3");
    entry.weight = QStringLiteral("610");
    // The test does not select cow 3. Since SaveWeight refuses a number that is not the current
    // cow, LeaveCowId has to make her current as well as replace the 14.0 left from cow 4.
    EXPECT_EQ(Liveweights::LeaveCowId(entry, host), WeightField::None);
    EXPECT_EQ(entry.age, QStringLiteral("120.0"));
    Liveweights::SaveWeight(entry, host);
    EXPECT_DOUBLE_EQ(farm.scalar(QStringLiteral("SELECT AgeInMonths FROM LiveWeight WHERE "
                                                "NationalID = '%1'")
                                     .arg(idOf(3)))
                         .toDouble(),
                     120.0);

    // An age left in the box for another cow is never stored with this one.
    WeightEntry stale = entryFor(QStringLiteral("4"), QDate(2024, 4, 14), QStringLiteral("450"));
    stale.age = QStringLiteral("120.0");
    // ageFor names the cow the age was worked out for. It does not match cow 4 here, so the 120.0
    // must be dropped and her own age stored.
    stale.ageFor = idOf(3);
    // Cow 3 is still current from the save above, and SaveWeight would refuse number 4.
    select(4);
    Liveweights::SaveWeight(stale, host);
    EXPECT_DOUBLE_EQ(weighings().last().value(QStringLiteral("AgeInMonths")).toDouble(), 15.0);
}

TEST_F(LiveweightsTest, EntriesWithoutCowDateOrWeightAreRefused)
{
    struct Case {
        QString cowId;
        QDate date;
        QString weight;
        QString message;
        WeightField focus;
    };
    const QDate day(2024, 3, 15);
    // Cow 4 is current throughout, so each case is wrong in one point only. The last one shows
    // that a weight with a decimal part counts as no weight.
    const QList<Case> cases{
        {QString(), day, QStringLiteral("400"), QStringLiteral("No Cow Selected."),
         WeightField::CowId},
        // A number that is not the current cow must not weigh her.
        {QStringLiteral("99"), day, QStringLiteral("400"), QStringLiteral("No Cow Selected."),
         WeightField::CowId},
        {QStringLiteral("4"), QDate(), QStringLiteral("400"), QStringLiteral("No Date Entered."),
         WeightField::Date},
        {QStringLiteral("4"), day, QString(), QStringLiteral("No weight entered."),
         WeightField::Weight},
        {QStringLiteral("4"), day, QStringLiteral("4.5"), QStringLiteral("No weight entered."),
         WeightField::Weight},
    };
    for (const Case &c : cases) {
        WeightEntry entry = entryFor(c.cowId, c.date, c.weight);
        prompts.expectWarning(c.message);
        EXPECT_EQ(Liveweights::SaveWeight(entry, host), c.focus) << qPrintable(c.message);
    }
    // Reads the current cow's rows, which is where a weighing typed for number 99 would have ended
    // up if the number were not compared.
    EXPECT_TRUE(weighings().isEmpty());
}

TEST_F(LiveweightsTest, AFailedRecountLeavesNoWeighing)
{
    WeightEntry first = entryFor(QStringLiteral("4"), QDate(2024, 3, 15), QStringLiteral("420"));
    Liveweights::SaveWeight(first, host);
    // Set after the first save so that one goes through. The second then adds its row but fails
    // when the previous weights are updated, so the added row must be taken back: one weighing is
    // left, not two.
    auto failure = farm.failOn(QStringLiteral("UPDATE"), QStringLiteral("LiveWeight"));
    WeightEntry second = entryFor(QStringLiteral("4"), QDate(2024, 4, 15), QStringLiteral("440"));
    EXPECT_ANY_THROW(Liveweights::SaveWeight(second, host));
    EXPECT_EQ(weighings().size(), 1);
}

TEST_F(LiveweightsTest, ADateAfterTodayIsRefusedOnLeavingTheBox)
{
    WeightEntry entry;
    // Tomorrow is the first refused day, and today itself is accepted. The fixed 17.0 months below
    // holds because the farm supplies its own today instead of the clock's.
    entry.date = farm.today().addDays(1);
    prompts.expectInformation(QStringLiteral("Date Greater Than Today."));
    EXPECT_EQ(Liveweights::LeaveDate(entry, QDate(2023, 1, 15)), WeightField::Date);
    entry.date = farm.today();
    EXPECT_EQ(Liveweights::LeaveDate(entry, QDate(2023, 1, 15)), WeightField::None);
    EXPECT_EQ(entry.age, QStringLiteral("17.0"));
}

TEST_F(LiveweightsTest, TheReportStatementTakesTheDatesHerdAndFilter)
{
    ListReport list(QStringLiteral("Reports"), QStringLiteral("rptLiveWeight"));
    WeightDates dates;
    dates.end = QDate(2024, 5, 1); // an end without a start does not limit the report
    QStringList lines =
        Liveweights::SetWeightSQL(list, false, QString(), QStringLiteral("12'4"), dates);
    // The quote in the herd code is doubled, or it would end the SQL text early. With no start
    // date, the herd is the first condition and takes the WHERE.
    EXPECT_TRUE(lines.contains(QStringLiteral("WHERE (Cow.HerdCode = '12''4')")))
        << qPrintable(lines.join('\n'));
    EXPECT_FALSE(lines.join(' ').contains(QStringLiteral("WeightDate <=")));
    EXPECT_FALSE(lines.join(' ').contains(QStringLiteral("INTO Report")));

    dates.start = QDate(2024, 3, 1);
    lines = Liveweights::SetWeightSQL(list, true, QString(), QStringLiteral("1234567"), dates);
    // Now the start date comes first and takes the WHERE, and the end date follows with AND. Dates
    // in the statement are month first, unlike those in the printed title.
    EXPECT_TRUE(lines.contains(QStringLiteral("WHERE (LiveWeight.WeightDate >= #3/1/2024#)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("AND (LiveWeight.WeightDate <= #5/1/2024#)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("INTO Report")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("ORDER BY ")));

    // The statement runs on the farm, with a group and with a filter on a calculated column.
    WeightEntry entry = entryFor(QStringLiteral("4"), QDate(2024, 3, 15), QStringLiteral("420"));
    Liveweights::SaveWeight(entry, host);
    db::Dataset report(&dm->db, QStringLiteral("qWeightReport"));
    list.open(report, Liveweights::SetWeightSQL(list, false, AllAnimalsCurrentlyInHerd(),
                                                QStringLiteral("1234567"), dates));
    EXPECT_EQ(report.recordCount(), 1);
    // A single weighing has no gain, so the average is empty text and not zero.
    EXPECT_EQ(Liveweights::AverageDailyGain(report), QString());
    // The weighing lies within the dates, but without a gain it cannot pass a filter on the gain
    // column, so no row is left.
    list.filter1 = {QStringLiteral("Daily Weight Gain"), 1, QStringLiteral("0.5"), QString()};
    list.open(report,
              Liveweights::SetWeightSQL(list, false, QString(), QStringLiteral("1234567"), dates));
    EXPECT_EQ(report.recordCount(), 0);
    EXPECT_EQ(Liveweights::PrintTitle(QStringLiteral("Weights"), dates),
              QStringLiteral("Weights 1/03/2024 -> 1/05/2024"));
}

} // namespace
} // namespace qw::test
