#include "DifFixture.h"

#include "core/Errors.h"
#include "exchange/dif/DifLine.h"
#include "exchange/dif/DifReader.h"
#include "exchange/dif/DifWriter.h"
#include "exchange/dif/WorkTables.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::dif;
using namespace qw::test;

namespace {

class DifWriterTest : public ::testing::Test, public DifFixture {};

TEST(DifLineTest, FieldsAreWrittenAtTheirWidth)
{
    struct Case {
        QVariant value;
        FieldDef field;
        QString written;
    };
    const auto def = [](int type, int width, int modifier = 0, const QString &process = {}) {
        FieldDef f;
        f.dataType = type;
        f.dataLength = width;
        f.modifier = modifier;
        f.process = process;
        return f;
    };
    const FieldDef float10 = def(Float, 4, 10);
    const FieldDef decimal2 = def(Float, 6, 0, QStringLiteral("DECIMAL2"));
    const FieldDef plainFloat = def(Float, 6);
    const FieldDef text = def(String, 5);
    const FieldDef number = def(Number, 4);
    const FieldDef date = def(Date, 8);
    const Case cases[] = {
        {1.25, float10, QStringLiteral("  12")}, // half to the even neighbour
        {1.75, float10, QStringLiteral("  18")},
        {0.0, float10, QStringLiteral("    ")},
        {0.0, decimal2, QStringLiteral("  0.00")},
        {0.0, plainFloat, QStringLiteral("      ")},
        {3.14159, plainFloat, QStringLiteral("3.1416")},
        {QStringLiteral(" Daisy Mae "), text, QStringLiteral("Daisy")}, // cut, later fields keep their place
        {QVariant(), text, QStringLiteral("     ")},
        {qlonglong(42), number, QStringLiteral("  42")},
        {45352.0, date, QStringLiteral("20240301")},
        {QVariant(), date, QStringLiteral("        ")},
    };
    for (const Case &c : cases) {
        QString out;
        ASSERT_TRUE(encodeField(c.value, c.field, out, nullptr)) << c.written.toStdString();
        EXPECT_EQ(out, c.written);
    }
    QString out, why;
    EXPECT_FALSE(encodeField(qlonglong(12345), number, out, &why));
    EXPECT_FALSE(encodeField(1000.0, float10, out, &why));
}

TEST_F(DifWriterTest, NoRowsWritesNoFileAndATooLargeNumberWritesNone)
{
    farm.addHerd();
    const QString path = writeLines(QStringLiteral("out.107"), {QStringLiteral("earlier")});
    CreateIOTable(dm, QStringLiteral("EDIF107A"), true, false, QStringLiteral("1234567"));
    EXPECT_FALSE(ExportDIF(dm, path, QStringLiteral("107"), QStringLiteral("EDIF107A"), QStringLiteral("1234567")));
    EXPECT_EQ(readLines(path), QStringList{QStringLiteral("earlier")});

    dm.RunSQL(QStringLiteral("INSERT INTO 107 (RecordType, HerdCode, TestDate, TotalCows) VALUES ('107', '1234567', #3/5/2024#, 120)"));
    dm.RunSQL(QStringLiteral("INSERT INTO 107 (RecordType, HerdCode, TestDate, TotalCows) VALUES ('107', '1234567', #4/5/2024#, 123456)"));
    try {
        ExportDIF(dm, path, QStringLiteral("107"), QStringLiteral("EDIF107A"), QStringLiteral("1234567"));
        FAIL() << "a number wider than its field was written";
    } catch (const InvalidInput &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("TotalCows"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("row 2")));
    }
    EXPECT_EQ(readLines(path), QStringList{QStringLiteral("earlier")});
}

TEST_F(DifWriterTest, AHerdsLactationsAndTestsGoOutAndComeBackTheSame)
{
    farm.addHerd();
    farm.addHerd({.herdCode = QStringLiteral("7654321")});
    const QString daisy = farm.addCow({.nationalId = QStringLiteral("AB1234567"), .cowId = 12, .name = QStringLiteral("Daisy")});
    const QString madeUp = farm.addCow({.nationalId = QStringLiteral("#00000013"), .cowId = 13});
    farm.addCow({.nationalId = QStringLiteral("OTHERHERD"), .herdCode = QStringLiteral("7654321"), .cowId = 12});
    for (const QString &id : {daisy, madeUp, QStringLiteral("OTHERHERD")}) {
        dm.RunSQL(QStringLiteral("INSERT INTO Lactation (NationalID, CalvingDate, LactationNo, CalvingCode, "
                                 "TotalMilk) VALUES ('%1', #8/1/2023#, 2, 'N', 6543)").arg(id));
        dm.RunSQL(QStringLiteral("INSERT INTO TestDay (NationalID, CalvingDate, TestDate, Milk, FatPercent, "
                                 "ProteinPercent, CellCount) VALUES ('%1', #8/1/2023#, #9/12/2023#, 28.4, "
                                 "4.17, 3.29, 85)").arg(id));
    }
    const QString base = programPath(QStringLiteral("Export/herd.dif"));
    QDir().mkpath(QFileInfo(base).path());
    const QStringList written = CreateDIF(dm, base, {QStringLiteral("103"), QStringLiteral("104"), QStringLiteral("102")},
                                          false, QStringLiteral("1234567"));
    EXPECT_EQ(written.size(), 3);
    for (const QString &t : {QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("104")})
        EXPECT_FALSE(dm.TableExists(t));
    const QStringList lactations = readLines(programPath(QStringLiteral("Export/herd.103")));
    ASSERT_EQ(lactations.size(), 2);
    // The made-up ID stays at home.
    EXPECT_FALSE(lactations.join(QString()).contains(QLatin1Char('#')));

    ImportFile(dm, programPath(QStringLiteral("Export/herd.104")), QStringLiteral("IDIF104"), QStringLiteral("104"), {}, true);
    const QList<QVariantMap> tests = farm.rows(QStringLiteral("SELECT * FROM 104 ORDER BY CowID"));
    ASSERT_EQ(tests.size(), 2);
    EXPECT_EQ(tests.at(0).value(QStringLiteral("NationalID")).toString(), daisy);
    // Cow 13 went without an ID and comes back with one made from her number.
    EXPECT_EQ(tests.at(1).value(QStringLiteral("NationalID")).toString(), QStringLiteral("#00000013"));
    EXPECT_DOUBLE_EQ(tests.at(0).value(QStringLiteral("Milk")).toDouble(), 28.4);
    EXPECT_DOUBLE_EQ(tests.at(0).value(QStringLiteral("FatPercent")).toDouble(), 4.17);
    EXPECT_EQ(tests.at(0).value(QStringLiteral("CellCount")).toInt(), 85);
    EXPECT_EQ(SmallFarm::dateOf(tests.at(0).value(QStringLiteral("CalvingDate"))), QDate(2023, 8, 1));
}

TEST_F(DifWriterTest, TheLactationFileFromEventsTakesWhatHappenedSinceTheLastTest)
{
    farm.addHerd();
    const QString daisy = farm.addCow({.nationalId = QStringLiteral("#00000012"), .cowId = 12});
    const QString bella = farm.addCow({.nationalId = QStringLiteral("AU0000013"), .cowId = 13,
                                       .calvingDate = QDate(2023, 9, 1), .calvingCode = QStringLiteral("N")});
    dm.RunSQL(QStringLiteral("INSERT INTO HerdTestAvg (HerdCode, TestDate, TotalCows) VALUES ('1234567', #5/1/2024#, 2)"));
    dm.RunSQL(QStringLiteral("INSERT INTO Lactation (NationalID, CalvingDate, CalvingCode) VALUES ('#00000012', #6/1/2023#, 'N')"));
    dm.RunSQL(QStringLiteral("INSERT INTO Lactation (NationalID, CalvingDate, CalvingCode) VALUES ('AU0000013', #9/1/2023#, 'N')"));
    // Dried off a week before the last test (counted), calved again after it; Bella sold in milk.
    farm.addEvent({.nationalId = daisy, .date = QDate(2024, 4, 26), .code = QStringLiteral("D1")});
    farm.addEvent({.nationalId = daisy, .date = QDate(2024, 5, 20), .code = QStringLiteral("CI")});
    farm.addEvent({.nationalId = daisy, .date = QDate(2023, 6, 1), .code = QStringLiteral("CE")});
    farm.addEvent({.nationalId = bella, .date = QDate(2024, 5, 10), .code = QStringLiteral("SD")});

    const QString base = programPath(QStringLiteral("events.dif"));
    ASSERT_EQ(CreateDIF(dm, base, {QStringLiteral("103")}, true, QStringLiteral("1234567")).size(), 1);
    EXPECT_FALSE(dm.TableExists(QStringLiteral("103Event")));
    EXPECT_FALSE(dm.TableExists(QStringLiteral("103")));
    ImportFile(dm, programPath(QStringLiteral("events.103")), QStringLiteral("IDIF103"), QStringLiteral("103"), {}, true);
    const auto lactation = [&](const QString &id, const QString &calving) {
        return farm.rows(QStringLiteral("SELECT * FROM 103 WHERE NationalID = '%1' AND CalvingDate = #%2#").arg(id, calving)).value(0);
    };
    // The made-up ID is kept, the old lactation ends at the dry-off, the new one is there.
    EXPECT_EQ(SmallFarm::dateOf(lactation(daisy, QStringLiteral("6/1/2023")).value(QStringLiteral("TerminationDate"))), QDate(2024, 4, 26));
    EXPECT_EQ(lactation(daisy, QStringLiteral("5/20/2024")).value(QStringLiteral("CalvingCode")).toString(), QStringLiteral("I"));
    EXPECT_EQ(lactation(bella, QStringLiteral("9/1/2023")).value(QStringLiteral("TerminationCode")).toString(), QStringLiteral("SD"));
}

TEST_F(DifWriterTest, DataDefinitionsLoadIntoTablesAndRowsMoveBetweenTables)
{
    writeDef(QStringLiteral("TestConvert"), {QStringLiteral("[Records]"), QStringLiteral("01=AI,MA"),
                                             QStringLiteral("02=NM,MN"), QStringLiteral("03=X,")});
    dm.RunSQL(QStringLiteral("CREATE TABLE Conv (Code TEXT(5), Event TEXT(5))"));
    dm.RunSQL(QStringLiteral("INSERT INTO Conv (Code, Event) VALUES ('old', 'old')"));
    EXPECT_EQ(GetIniData(dm, QStringLiteral("Conv"), QStringLiteral("TestConvert")), 3);
    EXPECT_EQ(farm.rows(QStringLiteral("SELECT * FROM Conv WHERE Event Is Null")).size(), 1);
    EXPECT_EQ(farm.scalar(QStringLiteral("SELECT Count(*) FROM Conv WHERE Code = 'old'")).toInt(), 0);

    dm.RunSQL(QStringLiteral("CREATE TABLE Src (NationalID TEXT(20), Name TEXT(60), Twin TEXT(5), DateOfBirth DOUBLE, Extra LONG)"));
    dm.RunSQL(QStringLiteral("INSERT INTO Src VALUES ('B1', 'Bull \"Big\" O''Neil', 'True', 45352.75, 1)"));
    dm.RunSQL(QStringLiteral("INSERT INTO Src VALUES ('B2', 'Second', '0', Null, 2)"));
    dm.RunSQL(QStringLiteral("INSERT INTO Src VALUES ('TOO-LONG-NATIONAL-ID', 'x', '0', Null, 3)"));
    const MoveCount moved = MoveData(dm, QStringLiteral("Src"), QStringLiteral("Bull"), QStringLiteral("Copying"));
    EXPECT_EQ(moved.moved, 2);
    EXPECT_EQ(moved.failed, 1);
    const QVariantMap b1 = farm.rows(QStringLiteral("SELECT * FROM Bull WHERE NationalID = 'B1'")).value(0);
    EXPECT_EQ(b1.value(QStringLiteral("Name")).toString(), QStringLiteral("Bull \"Big\" O'Neil"));
    EXPECT_EQ(b1.value(QStringLiteral("Twin")).toInt(), -1);
    EXPECT_EQ(SmallFarm::dateOf(b1.value(QStringLiteral("DateOfBirth"))), QDate(2024, 3, 1));
}

} // namespace
