/*
 * Runs the SQL scripts and CSV tables that come with the program against a test herd. The first
 * test makes the work tables, loads the CSV files and then executes the scripts line by line on
 * one database, so what an earlier step makes is there for the later ones. The second writes a
 * herd's production to DIF files, deletes it, imports the files and compares the tables before and
 * after.
 */
#include "HerdTestFixture.h"

#include "core/SharedGlobals.h"
#include "core/csv/CsvImport.h"
#include "core/db/Jet.h"
#include "exchange/dif/DifWriter.h"
#include "exchange/dif/WorkTables.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::test;

namespace {

class ShippedScriptsTest : public ::testing::Test, public HerdTestFixture {};

// Every line of the scripts the DIF imports and exports run is a statement the Jet layer runs
// (a DROP of a scratch table that is not there aside), in the order the program runs them.
TEST_F(ShippedScriptsTest, EveryLineOfTheImportScriptsRuns)
{
    for (const char *def : {"IDIF102A", "IDIF103A", "IDIF104A", "IDIF107A", "IDIF202A"})
        dif::CreateIOTable(dm, QLatin1String(def), false, false);
    // Copies table 103, so it has to come after the loop that makes the work tables.
    dm.RunSQL(QStringLiteral("SELECT [103].* INTO 103Event FROM 103"));
    for (
        const auto &[table, file, create] :
        {std::tuple{
             "PICFAge", "CFAge.csv",
             "CREATE TABLE PICFAge (AgeInDays INTEGER, HolMilk FLOAT4,HolFat FLOAT4,HolProt FLOAT4,JerMilk FLOAT4,JerFat FLOAT4,JerProt FLOAT4,RedMilk FLOAT4, RedFat FLOAT4, RedProt FLOAT4, AgeInYears FLOAT4)"},
         std::tuple{
             "PICFStage", "CFStage.csv",
             "CREATE TABLE PICFStage (DaysInMilk INTEGER, HolMilk FLOAT4,HolFat FLOAT4,HolProt FLOAT4,JerMilk FLOAT4,JerFat FLOAT4,JerProt FLOAT4,RedMilk FLOAT4, RedFat FLOAT4, RedProt FLOAT4)"},
         std::tuple{
             "PIIntercept", "PIIntercept.csv",
             "CREATE TABLE PIIntercept (NoOfTestDays INTEGER, TestDayNo INTEGER, InterceptMilk INTEGER, CoefficientMilk FLOAT4, InterceptFat INTEGER, CoefficientFat FLOAT4, InterceptProtein INTEGER, CoefficientProtein FLOAT4)"}}) {
        // A fresh count for each file. More than five inserted rows show that the file was really
        // read, and no skipped row shows that its values fit the columns of the CREATE TABLE given
        // with it.
        CsvImportCount counted;
        ASSERT_TRUE(ImportCSV(dm.db,
                              programFile(QStringLiteral("Settings\\") + QLatin1String(file)),
                              nullptr, {}, QLatin1String(create), true, &counted))
            << file;
        EXPECT_GT(counted.inserted, 5) << file;
        EXPECT_EQ(counted.skipped, 0) << file;
    }
    for (const char *script :
         {"AddABV202.SQL", "ImportHTLactation.SQL", "ImportHTTestDay.SQL", "ImportHTHerdAvg.SQL",
          "PICalcs.SQL", "LactationNo.SQL", "Combined103.SQL"}) {
        QStringList lines;
        ASSERT_TRUE(text::readLines(
            programFile(QStringLiteral("Settings\\") + QLatin1String(script)), lines))
            << script;
        for (const QString &line : lines) {
            QString statement = line.trimmed();
            // A line that opens with /! carries a statement behind its closing !/, so "/!x!/ DROP
            // TABLE T" runs as "DROP TABLE T". This test must come before the one for a plain "/",
            // which would match the same line and skip it as a comment.
            if (statement.startsWith(QLatin1String("/!")))
                statement = statement.mid(statement.indexOf(QLatin1String("!/")) + 2).trimmed();
            else if (statement.isEmpty() || statement.startsWith(QLatin1Char('/')))
                continue;
            try {
                // The statement goes straight to the Jet layer, whose exception carries the reason
                // that is printed with the script's name. A failure is recorded without stopping,
                // so one run lists the failing lines of all the scripts.
                db::jet::exec(dm.db, statement);
            } catch (const std::exception &e) {
                if (!statement.startsWith(QLatin1String("DROP TABLE")))
                    ADD_FAILURE() << script << ": " << e.what();
            }
        }
    }
}

// A herd written out by the program and read back into a copy without its production gives the
// same lactations, tests and herd averages.
TEST_F(ShippedScriptsTest, AHerdTestWrittenOutImportsBackTheSame)
{
    ScriptedPrompter prompts;
    farm.addHerd();
    for (int cow = 1; cow <= 6; ++cow) {
        const QString id =
            farm.addCow({.nationalId = QStringLiteral("AU%1").arg(cow, 7, 10, QLatin1Char('0')),
                         .cowId = cow,
                         .dateOfBirth = QDate(2019, 8, cow)});
        // The first lactation is closed after 300 days with code D, and the second is still open
        // with Null for both termination fields, so the round trip covers ended and running
        // lactations. Cow 3 calves on 3 August 2022 and again on 3 August 2023, well after the
        // first one ended.
        for (int lact = 0; lact < 2; ++lact) {
            const QDate calving(2022 + lact, 8, cow);
            dm.RunSQLParams(
                QStringLiteral(
                    "INSERT INTO Lactation (NationalID, CalvingDate, LactationNo, CalvingCode, TerminationDate, "
                    "TerminationCode, TotalMilk, TotalFatKg, TotalProteinKg) VALUES (?, ?, ?, 'N', ?, ?, ?, ?, ?)"),
                {id, calving, lact + 1, lact ? QVariant() : QVariant(calving.addDays(300)),
                 lact ? QVariant() : QVariant("D"), 5000 + cow * 100, 200 + cow, 170 + cow});
            // Tests fall 30, 60, 90 and 120 days after calving. The values depend on cow and test,
            // so a row stored under the wrong animal or day shows up: cow 2, test 3 has milk 22.3,
            // fat 4.03 and a cell count of 56.
            for (int test = 1; test <= 4; ++test)
                dm.RunSQLParams(
                    QStringLiteral(
                        "INSERT INTO TestDay (NationalID, CalvingDate, TestDate, TestDayNo, Milk, FatPercent, "
                        "ProteinPercent, CellCount) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, calving, calving.addDays(30 * test), test, 20.0 + cow + test / 10.0,
                     4.0 + test / 100.0, 3.3, 50 + cow * test});
        }
    }
    for (int test = 1; test <= 3; ++test)
        dm.RunSQLParams(
            QStringLiteral(
                "INSERT INTO HerdTestAvg (HerdCode, TestDate, TotalCows, Milk, FatPercent, ProteinPercent, CellCount) "
                "VALUES ('1234567', ?, 6, ?, 4.1, 3.3, 120)"),
            {QDate(2024, test, 10), 20.5 + test});
    // Reads the three tables in a fixed order, because the comparison at the end pairs rows by
    // their position.
    const auto snapshot = [this] {
        return QList<QList<QVariantMap>>{
            farm.rows(QStringLiteral(
                "SELECT NationalID, CalvingDate, LactationNo, CalvingCode, TerminationDate, TerminationCode, "
                "TotalMilk, TotalFatKg, TotalProteinKg FROM Lactation ORDER BY NationalID, CalvingDate")),
            farm.rows(QStringLiteral(
                "SELECT NationalID, CalvingDate, TestDate, TestDayNo, Milk, FatPercent, ProteinPercent, "
                "CellCount FROM TestDay ORDER BY NationalID, TestDate")),
            farm.rows(QStringLiteral("SELECT * FROM HerdTestAvg ORDER BY TestDate"))};
    };
    const auto before = snapshot();
    const QString base = programPath(QStringLiteral("Out/Herd.dif"));
    QDir().mkpath(QFileInfo(base).path());
    // One file is expected for each of the four record types asked for.
    EXPECT_EQ(dif::CreateDIF(dm, base,
                             {QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("104"),
                              QStringLiteral("107")},
                             false, QStringLiteral("1234567"))
                  .size(),
              4);
    // Only the production goes. The cows and the herd stay, so the imported records have animals
    // to attach to.
    for (const char *table : {"Lactation", "TestDay", "HerdTestAvg"})
        dm.RunSQL(QStringLiteral("DELETE * FROM %1").arg(QLatin1String(table)));
    // Only the .103 file is named, yet the lactations, test days and herd averages are all
    // expected back.
    EXPECT_TRUE(importSet(programPath(QStringLiteral("Out/Herd.103"))));
    const auto after = snapshot();
    for (int i = 0; i < before.size(); ++i) {
        // Has to stop the test when the counts differ, because the loop below uses the row numbers
        // of before to index after.
        ASSERT_EQ(after.at(i).size(), before.at(i).size()) << i;
        // Values are compared as text, so a number that comes back as another numeric type still
        // matches. A Null reads as an empty string on both sides.
        for (int r = 0; r < before.at(i).size(); ++r)
            for (auto it = before.at(i).at(r).begin(); it != before.at(i).at(r).end(); ++it)
                EXPECT_EQ(after.at(i).at(r).value(it.key()).toString(), it.value().toString())
                    << i << " " << r << " " << it.key().toStdString();
    }
}

} // namespace
