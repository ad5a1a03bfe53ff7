/*
 * Runs whole herd-test imports against a small farm and checks the tables, the messages and what
 * is left behind. A set is up to four files: 102 for cows, 103 for lactations, 104 for test days
 * and 107 for herd averages. Each test queues the prompts it expects, in order, before it calls
 * importSet. A set refused while it is being checked or read must leave the farm unchanged. Once
 * the rows are committed the internal backup is made, and then the derived figures are worked out;
 * if the program dies in between, a PendingWork row lets FinishAtStartup complete them.
 */
#include "HerdTestFixture.h"

#include "core/Errors.h"
#include "core/OutsideFiles.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/pending/StartupWork.h"
#include "platform/TextCodec.h"
#include "support/TableDump.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::test;

namespace {

class HerdTestImportTest : public ::testing::Test, public HerdTestFixture {
protected:
    void SetUp() override
    {
        farm.addHerd();
        // The two cows many of the sets refer to. Their national IDs are kept in members, because
        // looking a cow up by her old ID afterwards shows whether the import renamed her.
        daisy = farm.addCow({.nationalId = QStringLiteral("AU0000012"),
                             .cowId = 12,
                             .name = QStringLiteral("Daisy"),
                             .dateOfBirth = QDate(2020, 7, 1)});
        bella = farm.addCow({.nationalId = QStringLiteral("AU0000013"),
                             .cowId = 13,
                             .name = QStringLiteral("Bella")});
    }
    int count(const QString &sql) { return farm.scalar(sql).toInt(); }
    // The import's work tables are named after the file types. None may remain after an import,
    // whether it succeeded or was refused.
    bool anyWorkTable()
    {
        for (const char *t : {"102", "103", "104", "107", "202"})
            if (dm.TableExists(QLatin1String(t)))
                return true;
        return false;
    }
    QString daisy, bella;
    // It is not handed to the import; it answers the program's prompts while it exists.
    // Expectations have to be queued before importSet is called.
    ScriptedPrompter prompts;
};

// What stands in for the program being killed: no handler of the program catches it.
struct Killed {};

TEST_F(HerdTestImportTest, WithoutALactationFileNothingChanges)
{
    // The one file offers a different national ID for cow 12. Daisy must still be found under her
    // old ID below, which shows that cow details are not applied when the set cannot be processed.
    const QString file =
        writeSet({{QStringLiteral("102"),
                   {line102({.cowId = 12, .nationalId = QStringLiteral("AU9999999")})}}});
    prompts.expectInformation(
        QStringLiteral("No lactation file (103) found.  Test can not be processed."));
    EXPECT_FALSE(importSet(file));
    EXPECT_EQ(farm.cow(daisy).value(QStringLiteral("CowID")).toInt(), 12);
    EXPECT_FALSE(anyWorkTable());
    // The refusal comes before the backup step.
    EXPECT_EQ(backups, 0);
}

TEST_F(HerdTestImportTest, LactationsAloneAreImportedAndNumbered)
{
    // An earlier lactation with a wrong number on purpose. After the import the numbers must
    // follow the calving dates: 2022 becomes 1 instead of 7, and the imported 2023 one becomes 2.
    farm.data().RunSQL(
        QStringLiteral("INSERT INTO Lactation (NationalID, CalvingDate, LactationNo, CalvingCode) "
                       "VALUES ('AU0000012', #8/1/2022#, 7, 'N')"));
    const QString file = writeSet(
        {{QStringLiteral("103"),
          {line103({.cowId = 12, .nationalId = daisy}, QStringLiteral("20230805"),
                   QStringLiteral("I"), QStringLiteral("20240601"), QStringLiteral("D"), 6543),
           line103({.cowId = 13, .nationalId = bella}, QStringLiteral("20240101"), QString())}}});
    // Missing 104 and 107 files are each announced, in this order, and do not stop the import.
    prompts.expectInformation(noTestDays()).expectInformation(noAverages());
    EXPECT_TRUE(importSet(file));
    const QList<QVariantMap> lacts =
        farm.rows(QStringLiteral("SELECT * FROM Lactation ORDER BY NationalID, CalvingDate"));
    // Sorted by national ID and then calving date: rows 0 and 1 are Daisy's and row 2 is Bella's.
    ASSERT_EQ(lacts.size(), 3);
    EXPECT_EQ(lacts.at(0).value(QStringLiteral("LactationNo")).toInt(), 1);
    EXPECT_EQ(lacts.at(1).value(QStringLiteral("LactationNo")).toInt(), 2);
    EXPECT_EQ(lacts.at(1).value(QStringLiteral("CalvingCode")).toString(), QStringLiteral("I"));
    EXPECT_EQ(lacts.at(1).value(QStringLiteral("TotalMilk")).toInt(), 6543);
    EXPECT_EQ(SmallFarm::dateOf(lacts.at(1).value(QStringLiteral("TerminationDate"))),
              QDate(2024, 6, 1));
    // Bella's line had an empty calving code, which is stored as N.
    EXPECT_EQ(lacts.at(2).value(QStringLiteral("CalvingCode")).toString(), QStringLiteral("N"));
    // Without test days there is nothing to work an index from, so it stays null and not zero.
    EXPECT_TRUE(lacts.at(2).value(QStringLiteral("PIMilk")).isNull());
    EXPECT_EQ(backups, 1);
    EXPECT_TRUE(dm.DatabaseOpen()); // reopened after the backup, for the steps after it
    EXPECT_FALSE(anyWorkTable());
}

TEST_F(HerdTestImportTest, AWholeSetUpdatesTestsAveragesTagsAndIndexes)
{
    // This cow already has a tag, and the set offers her another. A tag from the 102 file fills an
    // empty NLISID, as it does for Daisy, but does not replace one already there.
    farm.addCow({.nationalId = QStringLiteral("AU0000014"),
                 .cowId = 14,
                 .more = {{QStringLiteral("NLISID"), QStringLiteral("KEEP")}}});
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("UseDPCPI"), QStringLiteral("N"));
    const QString calving = QStringLiteral("20240101");
    // All four files are present and every cow in them is on the farm, so no prompt is queued for
    // this import.
    const QString file = writeSet({
        {QStringLiteral("102"),
         {line102({.cowId = 12, .nationalId = daisy}, QStringLiteral("20200701"), {}, {}, {},
                  QStringLiteral("NEWTAG12")),
          line102({.cowId = 14, .nationalId = QStringLiteral("AU0000014")}, {}, {}, {}, {},
                  QStringLiteral("OTHER"))}},
        {QStringLiteral("103"),
         {line103({.cowId = 12, .nationalId = daisy}, calving),
          line103({.cowId = 13, .nationalId = bella}, calving)}},
        {QStringLiteral("104"),
         {line104({.cowId = 12, .nationalId = daisy}, calving, QStringLiteral("20240210"),
                  QStringLiteral("300")),
          line104({.cowId = 12, .nationalId = daisy}, calving, QStringLiteral("20240310"),
                  QStringLiteral("280")),
          line104({.cowId = 13, .nationalId = bella}, calving, QStringLiteral("20240210"),
                  QStringLiteral("200"))}},
        {QStringLiteral("107"),
         {line107(QStringLiteral("1234567"), QStringLiteral("20240210"), 2, QStringLiteral("250")),
          line107(QStringLiteral("1234567"), QStringLiteral("20240310"), 1,
                  QStringLiteral("280"))}},
    });
    // The farmer is on Bella when he imports: the backup before the import closes the cow list, and
    // it opens again on her.
    dm.qCow.setSql(QStringLiteral("SELECT * FROM Cow ORDER BY CowID"));
    dm.qCow.open();
    ASSERT_TRUE(dm.qCow.locate(QStringLiteral("NationalID"), bella));
    EXPECT_TRUE(importSet(file));
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(dm.qCow.asString(QStringLiteral("NationalID")), bella);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TestDay")), 3);
    // Daisy's March test is her second in this lactation, so it gets number 2. Its PreviousMilk is
    // the February figure: the file's 300 is in tenths, which gives 30.0.
    EXPECT_EQ(
        count(QStringLiteral(
            "SELECT TestDayNo FROM TestDay WHERE NationalID = 'AU0000012' AND TestDate = #3/10/2024#")),
        2);
    EXPECT_DOUBLE_EQ(
        farm
            .scalar(QStringLiteral(
                "SELECT PreviousMilk FROM TestDay WHERE NationalID = 'AU0000012' AND TestDate = #3/10/2024#"))
            .toDouble(),
        30.0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM HerdTestAvg")), 2);
    EXPECT_EQ(farm.cow(daisy).value(QStringLiteral("NLISID")).toString(),
              QStringLiteral("NEWTAG12"));
    EXPECT_EQ(farm.cow(QStringLiteral("AU0000014")).value(QStringLiteral("NLISID")).toString(),
              QStringLiteral("KEEP"));
    // Taken from the later of her two tests: 280 in the file is 28.0 litres.
    EXPECT_DOUBLE_EQ(farm.cow(daisy).value(QStringLiteral("LastLitres")).toDouble(), 28.0);
    // The cow that gives more has the higher index, around the herd's 100.
    const int daisyPi =
        count(QStringLiteral("SELECT PIMilk FROM Lactation WHERE NationalID = 'AU0000012'"));
    const int bellaPi =
        count(QStringLiteral("SELECT PIMilk FROM Lactation WHERE NationalID = 'AU0000013'"));
    EXPECT_GT(daisyPi, 100);
    EXPECT_LT(bellaPi, 100);
    // PICFAge stays in the database after the indexes are worked out, while PITests must be gone.
    EXPECT_TRUE(dm.TableExists(QStringLiteral("PICFAge")));
    EXPECT_FALSE(dm.TableExists(QStringLiteral("PITests")));
}

TEST_F(HerdTestImportTest, EmptyTestAndAverageFilesAreSaidAndSkipped)
{
    const QString file =
        writeSet({{QStringLiteral("103"),
                   {line103({.cowId = 12, .nationalId = daisy}, QStringLiteral("20240101"))}},
                  {QStringLiteral("104"), {}},
                  {QStringLiteral("107"), {}}});
    prompts
        .expectInformation(
            QStringLiteral("Test day file (104) empty.\n\nTest day data will not be updated."))
        .expectInformation(QStringLiteral(
            "Herd test average file (107) empty.\n\nHerd test averages will not be updated."));
    // Empty test-day and average files still count as a successful import, because the lactations
    // were read.
    EXPECT_TRUE(importSet(file));
}

TEST_F(HerdTestImportTest, ANewHerdCodeRenamesTheHerdThatHoldsTheCows)
{
    // No herd has the code NEWCODE, and both cows of the set sit in herd 1234567. The import takes
    // this as a new code for that herd and renames it; had the code already belonged to a herd, it
    // would just report the difference, as the next test shows.
    const QString file =
        writeSet({{QStringLiteral("103"),
                   {line103({.herd = QStringLiteral("NEWCODE"), .cowId = 12, .nationalId = daisy},
                            QStringLiteral("20240101")),
                    line103({.herd = QStringLiteral("NEWCODE"), .cowId = 13, .nationalId = bella},
                            QStringLiteral("20240101"))}}});
    prompts
        .expectInformation(QStringLiteral(
            "Your Herd Recording Centre has changed your herd code from 1234567 to NEWCODE"))
        .expectInformation(noTestDays())
        .expectInformation(noAverages());
    EXPECT_TRUE(importSet(file));
    // The cows have to move to the new code together with the Herd row, or they would belong to a
    // herd that is no longer there.
    EXPECT_EQ(farm.cow(daisy).value(QStringLiteral("HerdCode")).toString(),
              QStringLiteral("NEWCODE"));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Herd WHERE HerdCode = 'NEWCODE'")), 1);
    // The rest of the program has to follow too: the selected herd is switched to the new code,
    // and the RecalcGroups setting is turned on.
    EXPECT_EQ(selectedHerd, QStringLiteral("NEWCODE"));
    EXPECT_EQ(ReadConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), {}),
              QStringLiteral("Y"));
}

TEST_F(HerdTestImportTest, HerdCodesThatDoNotMatchAreReported)
{
    // Because a herd with this code exists, the import cannot treat it as a rename. It lists the
    // two cows and leaves them in herd 1234567.
    farm.addHerd({.herdCode = QStringLiteral("OTHER")});
    const QString file =
        writeSet({{QStringLiteral("103"),
                   {line103({.herd = QStringLiteral("OTHER"), .cowId = 12, .nationalId = daisy},
                            QStringLiteral("20240101")),
                    line103({.herd = QStringLiteral("OTHER"), .cowId = 13, .nationalId = bella},
                            QStringLiteral("20240101"))}}});
    prompts
        .expectInformation(QStringLiteral(
            "Your Herd Recording Centre has the following 2 cows in herd OTHER\n\n12, 13\n\nYou have them in herd 1234567\n\n"
            "It is advisable to match your Herd Recording Centre.  This can be done as a LT - Livestock Transfer event or by "
            "changing the herdcode in the Cow Details screen (Red Female Symbol)"))
        .expectInformation(noTestDays())
        .expectInformation(noAverages());
    EXPECT_TRUE(importSet(file));
    EXPECT_EQ(farm.cow(daisy).value(QStringLiteral("HerdCode")).toString(),
              QStringLiteral("1234567"));

    // A code no herd has and no cow of the farm: said, and the import goes on.
    const QString stranger = writeSet({{QStringLiteral("103"),
                                        {line103({.herd = QStringLiteral("FAR"),
                                                  .cowId = 99,
                                                  .nationalId = QStringLiteral("AU0000099")},
                                                 QStringLiteral("20240101"))}}});
    // With no 102 file there are no details to create cow 99 from, so the farmer is told that her
    // data is ignored and is not asked to add her. The summary of rows left out comes last, after
    // the notices about missing files.
    prompts
        .expectInformation(
            QStringLiteral("Your Herd Recording Centre has sent you data with the herd code FAR\n\n"
                           "Please check this with your Centre as it may not be your data"))
        .expectInformation(QStringLiteral(
            "Your Herd Recording Centre has sent you lactation data for cow 99\n\nThis cow does not "
            "exist in Quillowen and the data will be ignored.\n\nIf this cow is in your herd please "
            "add her to Quillowen and import your herd test data again.\n\nIf she is not in your "
            "herd, please notify your herd recording centre so they can remove her from their system."))
        .expectInformation(noTestDays())
        .expectInformation(noAverages())
        .expectInformation(QStringLiteral(
            "The herd test was imported, but these rows of it were not:\n\n"
            "Lactations of cows that are not in Quillowen: 1 (cow 99)\n\n"
            "They are listed in \"ImportHTLactation Errors.txt\" in the program folder."));
    EXPECT_TRUE(importSet(stranger));
    // Her lactation must not be stored without a cow to belong to; it is named in the summary and
    // the errors file instead.
    EXPECT_EQ(
        count(QStringLiteral("SELECT Count(*) FROM Lactation WHERE NationalID = 'AU0000099'")), 0);
}

TEST_F(HerdTestImportTest, UnknownCowsAreAddedFromTheCowFileWhenTheFarmerSaysSo)
{
    // A fixed day keeps the result from depending on the real clock.
    farm.setToday(QDate(2024, 6, 15));
    // The wording used when the 102 file has the cow's details, so that she can be added on the
    // spot.
    const auto question = [](int cowId) {
        return QStringLiteral(
                   "Your Herd Recording Centre has sent you lactation data for cow %1\n\nThis cow does not exist in "
                   "Quillowen.\n\nIf she is NOT in your herd, please notify your herd recording centre so they can "
                   "remove her from their system.\n\nIf this cow is in your herd you can add her now by answering "
                   "[YES] if she does not exist press [NO].")
            .arg(cowId);
    };
    // Five unknown cows, one for each outcome: 20 is added as a milking cow, 21 is added as
    // already sold, 22 is declined, 23 is accepted but belongs to a herd the farm does not have,
    // and 24 is answered with No to all.
    const QString file =
        writeSet({{QStringLiteral("102"),
                   {line102({.cowId = 20, .nationalId = QStringLiteral("AU0000020")},
                            QStringLiteral("20210801"), QStringLiteral("Newcomer")),
                    line102({.cowId = 21, .nationalId = QStringLiteral("AU0000021")}, {}, {},
                            QStringLiteral("20240301"), QStringLiteral("S1")),
                    line102({.cowId = 22, .nationalId = QStringLiteral("AU0000022")}),
                    line102({.herd = QStringLiteral("ELSEWH"),
                             .cowId = 23,
                             .nationalId = QStringLiteral("AU0000023")}),
                    line102({.herd = QStringLiteral("ELSEWH"),
                             .cowId = 24,
                             .nationalId = QStringLiteral("AU0000024")})}},
                  {QStringLiteral("103"),
                   {line103({.cowId = 20, .nationalId = QStringLiteral("AU0000020")},
                            QStringLiteral("20240101"), QStringLiteral("A")),
                    line103({.cowId = 21, .nationalId = QStringLiteral("AU0000021")},
                            QStringLiteral("20230101"), {}, QStringLiteral("20240301"),
                            QStringLiteral("S1")),
                    line103({.cowId = 22, .nationalId = QStringLiteral("AU0000022")},
                            QStringLiteral("20240101")),
                    line103({.herd = QStringLiteral("ELSEWH"),
                             .cowId = 23,
                             .nationalId = QStringLiteral("AU0000023")},
                            QStringLiteral("20240101")),
                    line103({.herd = QStringLiteral("ELSEWH"),
                             .cowId = 24,
                             .nationalId = QStringLiteral("AU0000024")},
                            QStringLiteral("20240101"))}}});
    // The questions come in the order of the cows. Saying yes to cow 23 still ends in an error,
    // because her herd is unknown, so the summary counts three lactations left out: 22 declined,
    // 23 without a herd and 24 under No to all.
    prompts.expectYesNoNoToAll(question(20), Prompter::Answer::Yes)
        .expectYesNoNoToAll(question(21), Prompter::Answer::Yes)
        .expectYesNoNoToAll(question(22), Prompter::Answer::No)
        .expectYesNoNoToAll(question(23), Prompter::Answer::Yes)
        .expectError(QStringLiteral(
            "Your Herd Recording Centre has this cow listed in herd ELSEWH\n\nThis herd does not exists "
            "in Quillowen.\n\nThe data will be ignored. Please contact Quillowen Support for more information."))
        .expectYesNoNoToAll(question(24), Prompter::Answer::NoToAll)
        .expectInformation(noTestDays())
        .expectInformation(noAverages())
        .expectInformation(QStringLiteral(
            "The herd test was imported, but these rows of it were not:\n\n"
            "Lactations of cows that are not in Quillowen: 3 (cows 22, 23, 24)\n\n"
            "They are listed in \"ImportHTLactation Errors.txt\" in the program folder."));
    EXPECT_TRUE(importSet(file));
    const QVariantMap newcomer = farm.cow(QStringLiteral("AU0000020"));
    EXPECT_EQ(newcomer.value(QStringLiteral("Name")).toString(), QStringLiteral("Newcomer"));
    // Her lactation has no end date, so she is in milk. The calving code A comes from her 103
    // line, since her 102 line does not carry one.
    EXPECT_EQ(newcomer.value(QStringLiteral("Status")).toString(), QStringLiteral("In Milk"));
    EXPECT_EQ(newcomer.value(QStringLiteral("CalvingCode")).toString(), QStringLiteral("A"));
    EXPECT_EQ(
        count(QStringLiteral("SELECT Count(*) FROM Lactation WHERE NationalID = 'AU0000020'")), 1);
    // Cow 21's lines carry the end date 1 March 2024 with code S1, and her status must follow from
    // them.
    EXPECT_EQ(farm.cow(QStringLiteral("AU0000021")).value(QStringLiteral("Status")).toString(),
              QStringLiteral("Sold"));
    EXPECT_TRUE(farm.cow(QStringLiteral("AU0000022")).isEmpty());
    EXPECT_TRUE(farm.cow(QStringLiteral("AU0000023")).isEmpty());
    // A cow added this way also gets her Pedigree row, exactly one.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Pedigree WHERE NationalID = 'AU0000020'")),
              1);
}

TEST_F(HerdTestImportTest, NationalIdsFollowTheCentreButNeverAMadeUpOneOrADuplicate)
{
    // Her made-up ID is the kind the centre's official one may replace. She is found by herd and
    // cow number, since the two IDs differ.
    const QString madeUp = farm.addCow({.nationalId = QStringLiteral("#00000030"), .cowId = 30});
    farm.addCow({.nationalId = QStringLiteral("AU0000031"), .cowId = 31});
    const QString file =
        writeSet({{QStringLiteral("102"),
                   {line102({.cowId = 30, .nationalId = QStringLiteral("AU0000030")}),
                    // Daisy has an official ID the centre does not know yet.
                    line102({.cowId = 12}, QStringLiteral("20200701")),
                    // The centre gives cow 13 the ID cow 31 has.
                    line102({.cowId = 13, .nationalId = QStringLiteral("AU0000031")})}},
                  {QStringLiteral("103"),
                   {line103({.cowId = 30, .nationalId = QStringLiteral("AU0000030")},
                            QStringLiteral("20240101")),
                    line103({.cowId = 12}, QStringLiteral("20240101"))}}});
    // The clash over cow 13's ID brings a warning and does not stop the import. Bella keeps her
    // own ID, and the rest of the set is still applied.
    prompts
        .expectWarning(QStringLiteral(
            "You have received a National ID for cow 13 in herd 1234567\n\nThis National ID is "
            "already used by cow 31 in herd 1234567\n\nThis is a critical error that must be "
            "rectified, please take note of these details and contact Quillowen Support."))
        .expectInformation(noTestDays())
        .expectInformation(noAverages());
    EXPECT_TRUE(importSet(file));
    // Nothing under the old ID and a cow under the new one: she was renamed, not copied.
    EXPECT_TRUE(farm.cow(madeUp).isEmpty());
    EXPECT_FALSE(farm.cow(QStringLiteral("AU0000030")).isEmpty());
    EXPECT_FALSE(farm.cow(daisy).isEmpty());
    EXPECT_FALSE(farm.cow(bella).isEmpty());
    // Daisy's lactation came under her own ID.
    EXPECT_EQ(
        count(QStringLiteral("SELECT Count(*) FROM Lactation WHERE NationalID = 'AU0000012'")), 1);
    // The exact list shows that no rename was attempted for Daisy or Bella, not merely that none
    // succeeded.
    EXPECT_EQ(renamedIds, QStringList{QStringLiteral("#00000030>AU0000030")});
}

TEST_F(HerdTestImportTest, RefusedOrBrokenSetsLeaveTheFarmAsItWas)
{
    // A lactation file without a herd code.
    const QString noHerd =
        writeSet({{QStringLiteral("102"),
                   {line102({.cowId = 13, .nationalId = QStringLiteral("AU0000099")})}},
                  {QStringLiteral("103"),
                   {line103({.herd = QString(), .cowId = 12, .nationalId = daisy},
                            QStringLiteral("20240101"))}}});
    // The missing herd code is found before the 102 file is applied, so the refusal has nothing to
    // undo.
    prompts.expectError(QStringLiteral("Fatal Error. No herdcode in 103 file."));
    EXPECT_FALSE(importSet(noHerd));
    EXPECT_FALSE(farm.cow(bella).isEmpty()); // her national ID was not taken from the 102 file
    EXPECT_FALSE(anyWorkTable());

    // A test day with a date that is not one: the lactations read before it go too.
    QString badTest = line104({.cowId = 12, .nationalId = daisy}, QStringLiteral("20240101"),
                              QStringLiteral("20241301"), QStringLiteral("250"));
    // Besides the bad date, the set has a 103 line that is cut short and a 104 line of 100000
    // characters. The import as a whole must throw and keep nothing of what it read.
    const QString broken =
        writeSet({{QStringLiteral("102"), {}},
                  {QStringLiteral("103"),
                   {line103({.cowId = 12, .nationalId = daisy}, QStringLiteral("20240101")),
                    QStringLiteral("103 truncated")}},
                  {QStringLiteral("104"), {badTest, QString(100000, QLatin1Char('x'))}}});
    // Both sets use the same file names. The map entry above overwrites the first set's 102 file
    // with an empty one, and this removes it, so the second set has no cow file at all.
    QFile::remove(programPath(QStringLiteral("Set/Test.102")));
    EXPECT_THROW(importSet(broken), InvalidInput);
    // The first 103 line was good, so a count of 0 means that rows already read were taken back.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Lactation")), 0);
    EXPECT_FALSE(anyWorkTable());
    // Covers both sets: neither got as far as the backup.
    EXPECT_EQ(backups, 0);
}

// A lactation file larger than the program reads refuses the set by its size, naming the file
// and the limit, before anything of the farm changes.
TEST_F(HerdTestImportTest, ASetWithAFileOverTheLimitIsRefusedByItsSize)
{
    const QString set =
        writeSet({{QStringLiteral("103"),
                   {line103({.cowId = 12, .nationalId = daisy}, QStringLiteral("20240101"))}}});
    // Opened for reading and writing because opening for writing alone would empty the file.
    // Growing it by resize keeps the valid first line and avoids writing out half a gigabyte.
    QFile huge(set);
    ASSERT_TRUE(huge.open(QIODevice::ReadWrite));
    // One byte over the limit, so the test fails if the check lets through more than it should.
    ASSERT_TRUE(huge.resize(kLargestOutsideFile + 1));
    huge.close();
    // The whole database is dumped, so a change in a table nobody thought to check would show as
    // well.
    const QString before = dumpTables(dm.db);
    // Caught by hand because the message is checked, not just the type. The failure after
    // importSet reports the case where nothing is thrown.
    try {
        importSet(set);
        ADD_FAILURE() << "the set was read";
    } catch (const InvalidInput &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Test.103 is too large to read")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("at most 512 MB")))
            << e.message().toStdString();
    }
    EXPECT_EQ(dumpTables(dm.db), before);
    EXPECT_EQ(backups, 0);
}

// A cell-count threshold the indicators after the commit cannot use stops the import before it
// changes anything, named with its value and Config.Ini: the test is not committed with work
// that every later start would fail at.
TEST_F(HerdTestImportTest, ACellCountSettingThatCannotBeUsedStopsTheImportBeforeAnything)
{
    // The 107 file is missing, yet no notice about it is queued below: the settings are checked
    // before missing files are reported.
    const QString file =
        writeSet({{QStringLiteral("103"),
                   {line103({.cowId = 12, .nationalId = daisy}, QStringLiteral("20240101"))}},
                  {QStringLiteral("104"),
                   {line104({.cowId = 12, .nationalId = daisy}, QStringLiteral("20240101"),
                            QStringLiteral("20240210"), QStringLiteral("300"))}}});
    // The message shows the path with the platform's own separators, so the expected text has to
    // use them too.
    const QString config = QDir::toNativeSeparators(configFilePath());
    // One value that is not a number and one that is missing. The missing one is the other
    // setting, so both thresholds are covered.
    const struct {
        const char *low;
        const char *high; // nullptr: not in Config.Ini at all
        QString says;
    } cases[] = {
        {"lots", "400",
         QStringLiteral("The setting LowCC in %1 is \"lots\", not a whole number").arg(config)},
        {"150", nullptr, QStringLiteral("The setting HighCC is missing from %1").arg(config)},
    };
    for (const auto &c : cases) {
        // Both cases share one Config.Ini. The second has to put LowCC back to 150, or the import
        // would still complain about "lots" and not about the missing HighCC.
        WriteConfig(QStringLiteral("Settings"), QStringLiteral("LowCC"), QLatin1String(c.low));
        if (c.high)
            WriteConfig(QStringLiteral("Settings"), QStringLiteral("HighCC"),
                        QLatin1String(c.high));
        else
            ConfigDeleteKey(QStringLiteral("Settings"), QStringLiteral("HighCC"));
        prompts.expectError(
            QStringLiteral("The import was stopped and nothing was changed.\r\r") + c.says
            + QStringLiteral("; the cows' cell-count indicators need it. Correct it in the "
                             "configuration window."));
        EXPECT_FALSE(importSet(file)) << c.low;
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Lactation")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TestDay")), 0);
        // No work may be recorded for the next start, because no test was committed that would
        // need it.
        EXPECT_FALSE(dm.TableExists(QStringLiteral("PendingWork")));
        EXPECT_FALSE(anyWorkTable());
        EXPECT_EQ(backups, 0);
    }
}

// A step after the import fails (a table gone since the backup): the herd list and cow the backup
// closed are open again when the failure reaches the farmer.
TEST_F(HerdTestImportTest, AFailureAfterTheImportLeavesTheWindowItsDatasets)
{
    int reopened = 0;
    // Taken before the member is replaced, so the wrapper can call the original. The lambda holds
    // references to these locals, which is fine as importSet returns before they go out of scope.
    const auto reopen = services.reopenDatasets;
    services.reopenDatasets = [&] {
        ++reopened;
        reopen();
    };
    // This is already the fixture's counting wrapper, so backups still goes up and can be checked
    // at the end.
    const auto backup = services.internalBackup;
    services.internalBackup = [&] {
        backup();
        // The backup leaves the database closed, so it has to be opened before the table can be
        // renamed.
        dm.OpenDatabase();
        // Renaming the table at this point lets the rows be committed first and makes a later step
        // that needs it fail.
        dm.db.exec(QStringLiteral("ALTER TABLE HerdTestAvg RENAME TO HerdTestAvgGone"));
    };
    const QString file =
        writeSet({{QStringLiteral("103"),
                   {line103({.cowId = 12, .nationalId = daisy}, QStringLiteral("20240101"))}}});
    prompts.expectInformation(noTestDays()).expectInformation(noAverages());
    // The error still reaches the caller: reopening the datasets must not swallow it.
    EXPECT_THROW(importSet(file), DatabaseError);
    // Once, not twice: the failing path must not reopen what has already been reopened.
    EXPECT_EQ(reopened, 1);
    EXPECT_TRUE(dm.qHerdList.active());
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Lactation")),
              1); // what was read stays, with its backup
    EXPECT_EQ(backups, 1);
}

// A cow the centre knows only by a made-up ID (it has no official one for her yet) keeps her own
// official ID, and every row of the set reaches her: the test day too, not only the lactation.
// Rows of a cow the farm does not have are named at the end, not only in the errors files.
TEST_F(HerdTestImportTest, EveryRowOfACowKnownByAMadeUpIdArrivesAndWhatCannotIsSaid)
{
    const QString calving = QStringLiteral("20240101");
    // Cow 12 is given by number, without her official ID, in both the 103 and the 104 file. Cow 99
    // is not on the farm and has one lactation and two test days, so the two counts in the summary
    // differ.
    const QString file = writeSet(
        {{QStringLiteral("103"),
          {line103({.cowId = 12}, calving),
           line103({.cowId = 99, .nationalId = QStringLiteral("AU0000099")}, calving)}},
         {QStringLiteral("104"),
          {line104({.cowId = 12}, calving, QStringLiteral("20240210"), QStringLiteral("300")),
           line104({.cowId = 99, .nationalId = QStringLiteral("AU0000099")}, calving,
                   QStringLiteral("20240210"), QStringLiteral("200")),
           line104({.cowId = 99, .nationalId = QStringLiteral("AU0000099")}, calving,
                   QStringLiteral("20240310"), QStringLiteral("210"))}},
         {QStringLiteral("107"),
          {line107(QStringLiteral("1234567"), QStringLiteral("20240210"), 2,
                   QStringLiteral("250"))}}});
    // The summary counts rows but names each cow once: two test days of cow 99 read as "2 (cow
    // 99)". Both errors files are mentioned because both kinds of row were left out.
    prompts
        .expectInformation(QStringLiteral(
            "Your Herd Recording Centre has sent you lactation data for cow 99\n\nThis cow does not "
            "exist in Quillowen and the data will be ignored.\n\nIf this cow is in your herd please "
            "add her to Quillowen and import your herd test data again.\n\nIf she is not in your "
            "herd, please notify your herd recording centre so they can remove her from their system."))
        .expectInformation(QStringLiteral(
            "The herd test was imported, but these rows of it were not:\n\n"
            "Lactations of cows that are not in Quillowen: 1 (cow 99)\n"
            "Test-day results of cows that are not in Quillowen: 2 (cow 99)\n\n"
            "They are listed in \"ImportHTLactation Errors.txt\" and \"ImportHTTestDay Errors.txt\" "
            "in the program folder."));
    EXPECT_TRUE(importSet(file));
    EXPECT_EQ(
        count(QStringLiteral("SELECT Count(*) FROM Lactation WHERE NationalID = 'AU0000012'")), 1);
    // The test day has to be matched to Daisy just as the lactation is; 300 in the file is stored
    // as 30.0.
    EXPECT_DOUBLE_EQ(
        farm.scalar(QStringLiteral("SELECT Milk FROM TestDay WHERE NationalID = 'AU0000012'"))
            .toDouble(),
        30.0);
    EXPECT_DOUBLE_EQ(farm.cow(daisy).value(QStringLiteral("LastLitres")).toDouble(), 30.0);
    // A row kept under the centre's made-up ID would belong to no cow, so none may begin with #.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TestDay WHERE Left(NationalID,1) = '#'")),
              0);
    // A made-up ID must not replace her official one, so no rename may even be asked for.
    EXPECT_TRUE(renamedIds.isEmpty());
}

// A set written by hand in UTF-8 without a byte-order mark, as LibreOffice saves it: a name with
// letters of two bytes leaves every field after it in its place.
TEST_F(HerdTestImportTest, ASetSavedAsUtf8ImportsWithEveryFieldInPlace)
{
    const QString calving = QStringLiteral("20240101");
    // Five letters but seven bytes in UTF-8, as the first and last take two each. Counting bytes
    // where the format counts characters would shift the fields after the name by two places.
    const QString name = QString::fromUtf8("\u00D1AND\u00DA");
    const QMap<QString, QStringList> set{
        {QStringLiteral("102"),
         {line102({.cowId = 20, .nationalId = QStringLiteral("AU0000020")},
                  QStringLiteral("20210801"), name, {}, {}, QStringLiteral("NLIS3551"))}},
        {QStringLiteral("103"),
         {line103({.cowId = 20, .nationalId = QStringLiteral("AU0000020")}, calving,
                  QStringLiteral("A"), {}, {}, 6543)}},
        {QStringLiteral("104"),
         {line104({.cowId = 20, .nationalId = QStringLiteral("AU0000020")}, calving,
                  QStringLiteral("20240210"), QStringLiteral("305"), QStringLiteral("451"),
                  QStringLiteral("352"), QStringLiteral("3551"))}}};
    // Written here and not through writeSet, because the test has to choose the encoding itself.
    // The lines are joined with CRLF and then encoded as UTF-8.
    for (auto it = set.begin(); it != set.end(); ++it) {
        const QString path = programPath(QStringLiteral("Set/Test.") + it.key());
        QDir().mkpath(QFileInfo(path).path());
        TempFolders::writeFile(path, {});
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text::encode(text::joinLinesCrLf(it.value()), text::Encoding::Utf8));
    }
    // Cow 20 is new and has a 102 line, so the farmer is asked about her. The 107 file is the one
    // missing, so there is one notice.
    prompts
        .expectYesNoNoToAll(
            QStringLiteral(
                "Your Herd Recording Centre has sent you lactation data for cow 20\n\nThis cow does "
                "not exist in Quillowen.\n\nIf she is NOT in your herd, please notify your herd "
                "recording centre so they can remove her from their system.\n\nIf this cow is in "
                "your herd you can add her now by answering [YES] if she does not exist press [NO]."),
            Prompter::Answer::Yes)
        .expectInformation(noAverages());
    EXPECT_TRUE(importSet(programPath(QStringLiteral("Set/Test.103"))));
    const QVariantMap cow = farm.cow(QStringLiteral("AU0000020"));
    EXPECT_EQ(cow.value(QStringLiteral("Name")).toString(), name);
    EXPECT_EQ(SmallFarm::dateOf(cow.value(QStringLiteral("DateOfBirth"))), QDate(2021, 8, 1));
    // The tag comes after the name in the line, so it is the field that would show a shift.
    EXPECT_EQ(cow.value(QStringLiteral("NLISID")).toString(), QStringLiteral("NLIS3551"));
    EXPECT_EQ(
        count(QStringLiteral("SELECT TotalMilk FROM Lactation WHERE NationalID = 'AU0000020'")),
        6543);
    const QVariantMap test =
        farm.rows(QStringLiteral("SELECT * FROM TestDay WHERE NationalID = 'AU0000020'")).value(0);
    // The file holds whole numbers that are scaled on import: 305 becomes 30.5 litres and 352
    // becomes 3.52 percent, while the cell count 3551 is kept as it is.
    EXPECT_DOUBLE_EQ(test.value(QStringLiteral("Milk")).toDouble(), 30.5);
    EXPECT_DOUBLE_EQ(test.value(QStringLiteral("ProteinPercent")).toDouble(), 3.52);
    EXPECT_EQ(test.value(QStringLiteral("CellCount")).toInt(), 3551);
}

// Killed while it makes its internal backup, the import has committed the test but not the
// figures that follow it: the next start works them out and clears what the backup left.
TEST_F(HerdTestImportTest, ANextStartFinishesWhatAKilledImportLeft)
{
    const QString file =
        writeSet({{QStringLiteral("103"),
                   {line103({.cowId = 12, .nationalId = daisy}, QStringLiteral("20240101"))}},
                  {QStringLiteral("104"),
                   {line104({.cowId = 12, .nationalId = daisy}, QStringLiteral("20240101"),
                            QStringLiteral("20240210"), QStringLiteral("300"),
                            QStringLiteral("420"), QStringLiteral("330"), QStringLiteral("500"))}},
                  {QStringLiteral("107"),
                   {line107(QStringLiteral("1234567"), QStringLiteral("20240210"), 1,
                            QStringLiteral("300"))}}});
    // Replaces the fixture's counting wrapper, so backups is not raised here. It leaves a
    // half-written file beside the database and then throws, as if the program had died in the
    // middle of the backup.
    services.internalBackup = [this] {
        TempFolders::writeFile(QFileInfo(dm.DatabaseFile())
                                   .dir()
                                   .filePath(QStringLiteral("Backup-compact-Master.db.tmp")),
                               QStringLiteral("half"));
        throw Killed{};
    };
    EXPECT_THROW(importSet(file), Killed);
    // The test day is stored while LastLitres is still null: the commit comes before the backup
    // and the figures come after it. The one PendingWork row is what tells the next start that
    // they are due.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TestDay")), 1);
    EXPECT_TRUE(farm.cow(daisy).value(QStringLiteral("LastLitres")).isNull());
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM PendingWork")), 1);

    // A start while a setting the work needs cannot be used names it and keeps the work.
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("LowCC"), QStringLiteral("lots"));
    prompts.expectError(
        QStringLiteral(
            "The work left unfinished when Quillowen last stopped could not be completed; it "
            "will be tried again at the next start.\r\rThe setting LowCC in %1 is \"lots\", "
            "not a whole number; the cows' cell-count indicators need it. Correct it in the "
            "configuration window.")
            .arg(QDir::toNativeSeparators(configFilePath())));
    // The failure is shown to the farmer and not thrown, so the program can still start. The row
    // stays, so the work is tried again.
    pending::FinishAtStartup(dm);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM PendingWork")), 1);
    EXPECT_TRUE(farm.cow(daisy).value(QStringLiteral("LastLitres")).isNull());

    WriteConfig(QStringLiteral("Settings"), QStringLiteral("LowCC"), QStringLiteral("150"));
    // With the setting repaired the same call completes the work: 300 in the file gives 30.0
    // litres, and the lactation is numbered 1.
    pending::FinishAtStartup(dm);
    EXPECT_DOUBLE_EQ(farm.cow(daisy).value(QStringLiteral("LastLitres")).toDouble(), 30.0);
    EXPECT_EQ(farm.cow(daisy).value(QStringLiteral("LactationNo")).toInt(), 1);
    // The table itself is removed, not just emptied, so its absence means that nothing is waiting.
    EXPECT_FALSE(dm.TableExists(QStringLiteral("PendingWork")));
    // The search covers the folder that holds the database, where the half-written backup was put,
    // and matches every name that begins with Backup-.
    EXPECT_TRUE(QDir(QFileInfo(dm.DatabaseFile()).path())
                    .entryList({QStringLiteral("Backup-*")})
                    .isEmpty());
}

} // namespace
