// The common pattern of the CSV imports, shown on the calvings import: comments, accepted rows,
// the original kept, the rewritten file, the summary, and the import as one action.

#include "CsvImportFixture.h"

#include "core/OutsideFiles.h"
#include "core/pending/StartupWork.h"
#include "exchange/imports/CsvImportRun.h"
#include "support/TableDump.h"

#include <gtest/gtest.h>

namespace qw::test {
namespace {

class CsvImportPatternTest : public CsvImportFixture, public ::testing::Test {
protected:
    QString calvings()
    {
        return writeCsv(
            QStringLiteral("Calvings.csv"),
            {"CowID,CalvingDate,CalvingSireID,CalfID,CalfID2,Notes",
             "3,1/07/2024,AIBULL,501,,\"first, easy\"", "5,2/07/2024,,502,503,",
             "2,3/07/2024,FARMBULL,,,,,", // empty cells past the titles, as a spreadsheet pads
             "99,1/07/2024,,,,",          // no such cow
             "1,31/02/2024,,,,",          // no such day
             "4,1/07/2024,NOBULL,,,",     // no such bull
             "X7,1/07/2024,,,,"});
    }
    QList<QVariantMap> calvingsOf(const QString &id)
    {
        return farm.rows(
            QStringLiteral("SELECT * FROM Event WHERE NationalID = '%1' AND Left(Event,1) = 'C' "
                           "AND EventDate > #6/15/2024# ORDER BY EventDate")
                .arg(id));
    }
};

TEST_F(CsvImportPatternTest, CalvingsTakeTheGoodRowsAndExplainTheRest)
{
    const QString file = calvings();
    ASSERT_TRUE(ImportCalvingsCSV(context(), file));

    EXPECT_EQ(
        lastMessage(),
        QStringLiteral("Finished Importing Calvings.\r\rTotal Calvings In File = 7\r"
                       "Total Accepted Calvings's = 3\r\rUnmatched or Invalid Cows = 2\r\r")
            + ending(QStringLiteral("Calvings - Original.csv"), QStringLiteral("Calvings.csv")));
    EXPECT_EQ(comments(QStringLiteral("Calvings.csv")),
              (QStringList{"", "", "", "Unmatched Cow", "Invalid Calving Date",
                           "Unmatched Calving Sire", "Invalid Cow ID"}));
    // The farmer's file is kept as it was; the file itself now holds the comments.
    EXPECT_TRUE(
        TempFolders::readFile(importPath("Calvings - Original.csv")).contains("\"first, easy\""));
    EXPECT_EQ(
        readLines(file).first(),
        "CowID,CalvingDate,CalvingType,CalvingSireID,CalfSex,CalfSize,CalfFate,CalfID,CalfID2,Comment");

    // Calf defaults: one calf a live heifer, two calves both, none a stillborn bull.
    struct Case {
        QString cow;
        QString sire;
        QString sex;
        QString fate;
        QVariant calf;
    };
    const QList<Case> cases{{sample.heifer, "AIBULL", "F", "L", 501},
                            {sample.dry, "UNKNOWN", "FF", "LL", 502},
                            {sample.yearling, "FARMBULL", "M", "S", QVariant()}};
    for (const Case &c : cases) {
        const auto events = calvingsOf(c.cow);
        ASSERT_EQ(events.size(), 1) << c.cow.toStdString();
        EXPECT_EQ(events[0]["Event"].toString(), "CN");
        EXPECT_EQ(events[0]["SireID"].toString(), c.sire);
        EXPECT_EQ(events[0]["CalfSex"].toString(), c.sex);
        EXPECT_EQ(events[0]["CalfFate"].toString(), c.fate);
        EXPECT_EQ(events[0]["CalfID"].isNull(), c.calf.isNull());
    }
    EXPECT_EQ(SmallFarm::dateOf(calvingsOf(sample.heifer)[0]["EventDate"]), QDate(2024, 7, 1));
    EXPECT_EQ(scalar("SELECT Count(*) FROM Bull WHERE NationalID = '#UNKNOWN'").toInt(), 1);
    EXPECT_FALSE(dm.TableExists("CSVIn"));
    EXPECT_EQ(resets, 1);
}

TEST_F(CsvImportPatternTest, ASecondImportReplacesTheCalvingsAndKeepsTheFirstOriginal)
{
    const QString file = calvings();
    ASSERT_TRUE(ImportCalvingsCSV(context(), file));
    const QString original = TempFolders::readFile(importPath("Calvings - Original.csv"));
    ASSERT_TRUE(ImportCalvingsCSV(context(), file));

    EXPECT_EQ(calvingsOf(sample.heifer).size(), 1);
    EXPECT_EQ(TempFolders::readFile(importPath("Calvings - Original.csv")), original);
    EXPECT_FALSE(QFileInfo::exists(importPath("Calvings - Original (2).csv")));
    EXPECT_TRUE(lastMessage().endsWith(ending("Calvings - Original.csv", "Calvings.csv")));

    // Another file saved under the same name is kept beside the first.
    writeCsv("Calvings.csv", {"CowID,CalvingDate", "4,9/07/2024"});
    ASSERT_TRUE(ImportCalvingsCSV(context(), file));
    EXPECT_EQ(TempFolders::readFile(importPath("Calvings - Original.csv")), original);
    EXPECT_TRUE(
        TempFolders::readFile(importPath("Calvings - Original (2).csv")).contains("9/07/2024"));
    EXPECT_TRUE(lastMessage().endsWith(ending("Calvings - Original (2).csv", "Calvings.csv")));
}

TEST_F(CsvImportPatternTest, AMissingColumnShowsTheStructureAndChangesNothing)
{
    const QString file = writeCsv("Calvings.csv", {"CowID,Date", "3,1/07/2024"});
    const QString before = TempFolders::readFile(file);
    EXPECT_FALSE(ImportCalvingsCSV(context(), file));
    EXPECT_EQ(
        prompts.shown,
        QStringList{
            "Please check file structure.\r\rMandatory Column Titles :\rCowID\rCalvingDate\r\r"
            "Optional Column Titles :\rCalvingType (Default CN)\rCalvingSireID\r"
            "CalfSex Default M (If Calf ID Supplied F)\rCalfSize Default N\r"
            "CalfFate Default S (If Calf ID Supplied L)\rCalfID\rCalfID2\rPlease check your file and try again."});
    EXPECT_FALSE(dm.TableExists("CSVIn"));
    EXPECT_EQ(TempFolders::readFile(file), before);
    EXPECT_FALSE(QFileInfo::exists(importPath("Calvings - Original.csv")));
}

// Each import asks for its own columns, in any letter case; where a cow number or a tag will
// do, either is enough.
TEST_F(CsvImportPatternTest, EachImportAsksForItsOwnColumns)
{
    using Import = bool (*)(const ImportContext &, const QString &);
    struct Case {
        Import import;
        const char *titles;
        bool refused;
    };
    const Case cases[] = {
        {ImportMatingsCSV, "RFID,MatingDate,MatingSireID", false},
        {ImportMatingsCSV, "CowID,MatingDate", true},
        {ImportNLISCSV, "nlisid", false},
        {ImportNLISCSV, "Tag", true},
        {ImportActivityIDCSV, "RFID,ActivityID", false},
        {ImportActivityIDCSV, "ActivityID", true},
        {ImportWeightCSV, "RFID,WeightDate,Weight", false},
        {ImportWeightCSV, "CowID,Weight", true},
        {PreferredSiresCSV, "cowid,SIREID1", false},
        {CowMergeCSV, "CowID,Name", true},
    };
    for (const Case &c : cases) {
        const QStringList titles = QString(c.titles).split(',');
        const QString file =
            writeCsv("Columns.csv", {titles.join(','), QStringList(titles.size(), "9").join(',')});
        prompts.shown.clear();
        EXPECT_EQ(c.import(context(), file), !c.refused) << c.titles;
        ASSERT_EQ(prompts.shown.size(), 1) << c.titles;
        EXPECT_EQ(prompts.shown[0].startsWith("Please check file structure."), c.refused)
            << c.titles << ": " << prompts.shown[0].toStdString();
        QFile::remove(file);
        QFile::remove(importPath("Columns - Original.csv"));
    }
}

TEST_F(CsvImportPatternTest, AFailedStatementUndoesTheWholeImport)
{
    farm.addEvent({.nationalId = sample.heifer, .date = QDate(2024, 7, 1), .code = "CA"});
    const QString file = calvings();
    const QString before = TempFolders::readFile(file);
    {
        auto failure = farm.failOn("INSERT", "Event");
        EXPECT_FALSE(ImportCalvingsCSV(context(), file));
    }
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown[0].startsWith("The import was stopped and nothing was changed."));
    // The calving it was to replace is still there, and the farmer's file is as it was.
    const auto kept = calvingsOf(sample.heifer);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0]["Event"].toString(), "CA");
    EXPECT_EQ(TempFolders::readFile(file), before);
    EXPECT_FALSE(QFileInfo::exists(importPath("Calvings - Original.csv")));
    EXPECT_FALSE(dm.TableExists("CSVIn"));
    EXPECT_EQ(resets, 0);
}

// A row the scratch table cannot hold is not dropped without a word: the file is refused whole,
// and the farm and the farmer's file stay as they were.
TEST_F(CsvImportPatternTest, RowsThatCannotBeReadStopTheImportWithTheirReason)
{
    const QString huge(10 * 1024 * 1024, QLatin1Char('7'));
    struct Case {
        const char *name;
        QStringList lines;
        QString reason;
    };
    // A line longer than any record is refused where it stands, never held whole.
    const QList<Case> cases{
        {"a 10 MB line",
         {"CowID,CalvingDate", "3,1/07/2024", huge + ",1/07/2024"},
         "Calvings.csv cannot be read: the record on its line 3 is longer than 1,048,576 characters."},
        {"a 10 MB value in quotes",
         {"CowID,CalvingDate,Notes", "3,1/07/2024,\"" + huge + "\""},
         "Calvings.csv cannot be read: the record on its line 2 is longer than 1,048,576 characters."},
        {"more values than titles",
         {"CowID,CalvingDate", "3,1/07/2024,x", "5,2/07/2024,,y", "2,3/07/2024"},
         "\r\r2 rows of Calvings.csv cannot be read"},
    };
    const QString before = dumpTables(dm.db);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts.shown.clear();
        const QString file = writeCsv(QStringLiteral("Calvings.csv"), c.lines);
        const auto bytesOf = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray bytes = bytesOf(file);
        EXPECT_FALSE(ImportCalvingsCSV(context(), file));
        ASSERT_EQ(prompts.shown.size(), 1);
        EXPECT_TRUE(
            prompts.shown[0].startsWith("The import was stopped and nothing was changed.\r\r"))
            << prompts.shown[0].toStdString();
        EXPECT_TRUE(prompts.shown[0].contains(c.reason)) << prompts.shown[0].toStdString();
        EXPECT_EQ(dumpTables(dm.db), before);
        EXPECT_EQ(bytesOf(file), bytes);
        EXPECT_EQ(QDir(importPath({})).entryList(QDir::Files), QStringList{"Calvings.csv"});
    }
    EXPECT_EQ(resets, 0);
}

// A farmer's file larger than the program reads is refused by its size before it is read, with
// its name and the limit; the farm, the file and its folder stay as they were.
TEST_F(CsvImportPatternTest, AFileOverTheLimitIsRefusedByItsSize)
{
    const QString file = importPath("Calvings.csv");
    QDir().mkpath(importPath({}));
    QFile huge(file);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(kLargestOutsideFile + 1));
    huge.close();
    const QString before = dumpTables(dm.db);
    EXPECT_FALSE(ImportCalvingsCSV(context(), file));
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(
        prompts.shown[0].startsWith("The import was stopped and nothing was changed.\r\rThe file "))
        << prompts.shown[0].toStdString();
    EXPECT_TRUE(prompts.shown[0].contains("Calvings.csv is too large to read"));
    EXPECT_TRUE(prompts.shown[0].contains("at most 512 MB"));
    EXPECT_EQ(dumpTables(dm.db), before);
    EXPECT_EQ(QFileInfo(file).size(), kLargestOutsideFile + 1);
    EXPECT_EQ(QDir(importPath({})).entryList(QDir::Files), QStringList{"Calvings.csv"});
}

TEST_F(CsvImportPatternTest, AMissingFileNeverImportsAnEarlierFilesRows)
{
    dm.RunSQL("CREATE TABLE CSVIn (CowID TEXT(200), CalvingDate TEXT(200))");
    dm.RunSQL("INSERT INTO CSVIn VALUES ('3', '1/07/2024')");
    EXPECT_FALSE(ImportCalvingsCSV(context(), importPath("Gone.csv")));
    EXPECT_EQ(prompts.shown, QStringList{"Cannot find file : " + importPath("Gone.csv")});
    EXPECT_TRUE(calvingsOf(sample.heifer).isEmpty());
}

// Title rows as spreadsheets save them: padded with empty titles, or in a country whose
// spreadsheets separate columns with semicolons.
TEST_F(CsvImportPatternTest, PaddedTitlesImportAndSemicolonsAreExplained)
{
    const QString padded = writeCsv("Calvings.csv", {"CowID,CalvingDate,CalfID,,,,",
                                                     "3,1/07/2024,501,,,,", "5,2/07/2024,,,,,"});
    ASSERT_TRUE(ImportCalvingsCSV(context(), padded));
    EXPECT_TRUE(lastMessage().startsWith(
        "Finished Importing Calvings.\r\rTotal Calvings In File = 2\rTotal Accepted Calvings's = 2"))
        << lastMessage().toStdString();
    EXPECT_EQ(calvingsOf(sample.heifer).size(), 1);

    prompts.shown.clear();
    const QString semicolons = writeCsv("Semicolons.csv", {"CowID;CalvingDate", "3;1/07/2024"});
    EXPECT_FALSE(ImportCalvingsCSV(context(), semicolons));
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown[0].startsWith(
        "The columns of this file are separated by semicolons; they must be separated "
        "by commas.\r\rPlease check file structure."))
        << prompts.shown[0].toStdString();
}

// Killed between the commit and the rename of the rewritten file, the import has its calvings
// but the farmer's file lacks its comments: the next start puts the rewritten file in place. A
// rewritten file left by an import that was undone goes at the next import.
TEST_F(CsvImportPatternTest, ARewriteAKillKeptFromItsPlaceIsFinishedAtTheNextStart)
{
    struct Killed {};
    const QString file = calvings();
    const QString original = TempFolders::readFile(file);
    CsvImportRun::afterCommit = [] { throw Killed{}; };
    EXPECT_THROW(ImportCalvingsCSV(context(), file), Killed);
    CsvImportRun::afterCommit = {};
    EXPECT_EQ(calvingsOf(sample.heifer).size(), 1);
    EXPECT_EQ(TempFolders::readFile(file), original);

    pending::FinishAtStartup(dm);
    EXPECT_EQ(comments("Calvings.csv").value(3), "Unmatched Cow");
    EXPECT_EQ(TempFolders::readFile(importPath("Calvings - Original.csv")), original);
    EXPECT_FALSE(QFileInfo::exists(importPath("Calvings - Rewritten.tmp")));
    EXPECT_FALSE(dm.TableExists("PendingWork"));

    TempFolders::writeFile(importPath("Calvings - Rewritten.tmp"),
                           "CowID,Comment\r\n3,left from an undone import\r\n");
    ASSERT_TRUE(ImportCalvingsCSV(context(),
                                  writeCsv("Calvings.csv", {"CowID,CalvingDate", "4,9/07/2024,"})));
    EXPECT_EQ(comments("Calvings.csv"), QStringList{""});
    EXPECT_FALSE(QFileInfo::exists(importPath("Calvings - Rewritten.tmp")));
}

} // namespace
} // namespace qw::test
