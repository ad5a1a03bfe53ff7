/*
 * Checks the CSV files that WriteInCalfFile and WriteGMSFile produce, line by line, on a farm with
 * two herds. The second herd is there to show that its cows stay out of the first herd's file.
 * Both writers return the number of cow rows written, which for InCalf leaves out the farmer line,
 * and both must drop their work table afterwards.
 */
#include "DifFixture.h"

#include "core/Errors.h"
#include "exchange/exports/FertilityExports.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::exports;
using namespace qw::test;

namespace {

class FertilityExportsTest : public ::testing::Test, public DifFixture {
protected:
    void SetUp() override
    {
        farm.addHerd();
        farm.addHerd({.herdCode = QStringLiteral("7654321"), .name = QStringLiteral("Other")});
        // The farmer line takes its last field from Address3. The WHERE leaves the second herd
        // without an address, so a line built from the wrong herd would show.
        dm.RunSQL(QStringLiteral(
            "UPDATE Herd SET Address3 = 'Cobden', Postcode = 3266 WHERE HerdCode = '1234567'"));
    }
    void lactation(const QString &cow, int number, const QDate &calving, int fat, int protein)
    {
        dm.RunSQLParams(
            QStringLiteral(
                "INSERT INTO Lactation (NationalID, LactationNo, CalvingDate, PIFat, PIProtein) "
                "VALUES (?, ?, ?, ?, ?)"),
            {cow, number, calving, fat, protein});
    }
    QString out(const QString &name) { return programPath(name); }
};

TEST_F(FertilityExportsTest, InCalfFileAlwaysStartsWithTheFarmerAndHoldsOnlyTheHerd)
{
    const QString file = out(QStringLiteral("InCalf.csv"));
    // The farmer line is not counted: an empty herd returns 0 yet gives a file of one line, and
    // the two cows below return 2 with three lines.
    EXPECT_EQ(WriteInCalfFile(dm, QStringLiteral("1234567"), true, file), 0);
    EXPECT_EQ(readLines(file), QStringList{QStringLiteral("Farmer ID,1234567,Test Farm,Cobden")});

    // An ID that starts with # is a made-up one and is sent as an empty field, so this cow's line
    // begins with a comma while the next cow's begins with her quoted ID.
    farm.addCow({.nationalId = QStringLiteral("#00000001"), .cowId = 1});
    farm.addCow({.nationalId = QStringLiteral("A00000002"), .cowId = 2});
    farm.addCow({.herdCode = QStringLiteral("7654321"), .cowId = 3});
    EXPECT_EQ(WriteInCalfFile(dm, QStringLiteral("1234567"), false, file), 2);
    const QStringList lines = readLines(file);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral(",\"1234567\",1,"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("\"A00000002\",\"1234567\",2,")))
        << lines[2].toStdString();
    EXPECT_FALSE(dm.TableExists(QStringLiteral("InCalf")));
}

TEST_F(FertilityExportsTest, GmsLinesCountLactationsAndAverageTheIndexes)
{
    // The number sent is one above the stored LactationNo for a cow with a calving date: 4 becomes
    // 5 here and 0 becomes 1 for cow 9. Cow 7 has no calving date and stays at 0.
    const QString fourth = farm.addCow({.cowId = 10,
                                        .dateOfBirth = QDate(2018, 7, 9),
                                        .lactationNo = 4,
                                        .calvingDate = QDate(2024, 5, 1),
                                        .lastMatingDate = QDate(2024, 6, 1)});
    // The two lactations average 95 for fat and 115 for protein. The expected index of 109 lies
    // above the plain mean of 105, nearer to the protein figure.
    lactation(fourth, 3, QDate(2022, 4, 1), 100, 110);
    lactation(fourth, 4, QDate(2023, 4, 1), 90, 120);
    farm.addCow({.cowId = 9,
                 .status = QStringLiteral("Heifer"),
                 .lactationNo = 0,
                 .calvingDate = QDate(2024, 6, 1)});
    // A maiden heifer that never calved is sent as lactation 0, apart from the first-calvers.
    farm.addCow({.cowId = 7, .status = QStringLiteral("Heifer"), .lactationNo = 0});
    // The sold cow and the other herd's cow 9 must both be left out, which brings five cows down
    // to three rows.
    farm.addCow({.cowId = 8, .status = QStringLiteral("Sold")});
    farm.addCow({.herdCode = QStringLiteral("7654321"), .cowId = 9});

    const QString file = out(QStringLiteral("gms.csv"));
    EXPECT_EQ(WriteGMSFile(dm, QStringLiteral("1234567"), GmsCows::All, {}, file), 3);
    const QStringList lines = readLines(file);
    ASSERT_EQ(lines.size(), 3);
    // MGGS, MGS, Sire, Lact, CalvingDate, LastHeat, AVPI, CowID, Breed, DateOfBirth; "10" sorts before "7".
    EXPECT_EQ(
        lines[0],
        QStringLiteral(",,,\"5\",\"01/05/24\",\"01/06/24\",\"109\",\"10\",\"HF\",\"09/07/18\""));
    // Missing dates and a missing index are written as bare empty fields, without quotes.
    EXPECT_EQ(lines[1], QStringLiteral(",,,\"0\",,,,\"7\",\"HF\","));
    EXPECT_EQ(lines[2], QStringLiteral(",,,\"1\",\"01/06/24\",,,\"9\",\"HF\","));
    EXPECT_FALSE(dm.TableExists(QStringLiteral("GMS")));
}

TEST_F(FertilityExportsTest, GmsGroupsStayInTheHerd)
{
    // CowID 9 exists in both herds, 10 in the first alone and 11 in the second alone, so the row
    // counts below show which herd the rows came from.
    farm.addCow({.cowId = 9});
    farm.addCow({.cowId = 10});
    farm.addCow({.herdCode = QStringLiteral("7654321"), .cowId = 9});
    farm.addCow({.herdCode = QStringLiteral("7654321"), .cowId = 11});
    QDir().mkpath(farm.folders().dataFolder() + QStringLiteral("/Groups"));
    const auto group = [&](const QString &name, const QString &text) {
        TempFolders::writeFile(farm.folders().dataFolder() + QStringLiteral("/Groups/") + name
                                   + QStringLiteral(".txt"),
                               text);
    };
    // The OR tests how the herd condition is joined on. Without brackets, AND binds tighter, so "9
    // OR 11 AND herd" would let in cow 9 of both herds and give 2 rows; the right answer is 1.
    group(QStringLiteral("Either"),
          QStringLiteral("SELECT * FROM Cow\r\nWHERE Cow.CowID = 9 OR Cow.CowID = 11\r\n"));
    // With no WHERE to extend, the herd condition has to bring its own. Cows 9 and 10 of the herd
    // remain, so 2 rows.
    group(QStringLiteral("NoWhere"), QStringLiteral("SELECT * FROM Cow\r\n"));
    const QString file = out(QStringLiteral("gms.csv"));
    struct Case {
        QString group;
        int rows;
    };
    for (const Case &c : {Case{QStringLiteral("Either"), 1}, Case{QStringLiteral("NoWhere"), 2}}) {
        SCOPED_TRACE(c.group.toStdString());
        EXPECT_EQ(WriteGMSFile(dm, QStringLiteral("1234567"), GmsCows::Group, c.group, file),
                  c.rows);
        // The GMS file has no heading line, so its lines equal the rows returned.
        EXPECT_EQ(readLines(file).size(), c.rows);
    }
    EXPECT_THROW(WriteGMSFile(dm, QStringLiteral("1234567"), GmsCows::Group,
                              QStringLiteral("Missing"), file),
                 InOutError);
    // A group name becomes part of a file path, so one that climbs out of the Groups folder is
    // refused as invalid input, unlike the plain missing file above, which is a read error.
    EXPECT_THROW(WriteGMSFile(dm, QStringLiteral("1234567"), GmsCows::Group,
                              QStringLiteral("../Config"), file),
                 InvalidInput);
    EXPECT_EQ(gmsChoiceText(GmsCows::Unmated, {}), QStringLiteral("Unmated Cows"));
}

} // namespace
