/*
 * Checks the fixed-width export from single fields up to whole files. Hand-written cases fix the
 * text encodeField gives, and a cross product of fields and values then holds FieldWriter to that
 * text. The larger tests fill a small farm database, run ExportDIF or CreateDIF, then read the
 * files back through ImportFile or compare their bytes, and check that work tables are gone.
 * DifSetBytesTest adds a herd shared by the byte comparisons, so a row added to its SetUp can
 * change the expected lines of several tests. The last test loads definition data into a table and
 * moves rows between tables.
 */
#include "DifFixture.h"

#include "core/Errors.h"
#include "core/db/Database.h"
#include "exchange/dif/DifLine.h"
#include "exchange/dif/DifLineWriter.h"
#include "exchange/dif/DifReader.h"
#include "exchange/dif/DifWriter.h"
#include "exchange/dif/WorkTables.h"

#include "platform/TextCodec.h"

#include <QFile>
#include <gtest/gtest.h>
#include <limits>

using namespace qw;
using namespace qw::dif;
using namespace qw::test;

namespace {

// The farm and its database come from DifFixture. GoogleTest builds a new fixture object for each
// TEST_F, so a test adds the herds and cows it needs itself.
class DifWriterTest : public ::testing::Test, public DifFixture {};

// Builds a lone field for the codec tests. It starts at 0 and has no record name, as these tests
// look at one value at a time and not at its place in a line. A modifier of 0 means no scaling,
// while 10 or 100 is multiplied into the value before it is written.
FieldDef def(int type, int width, int modifier = 0, const QString &process = {})
{
    return {.recordName = {},
            .dataType = type,
            .dataStart = 0,
            .dataLength = width,
            .modifier = modifier,
            .process = process};
}

// Runs without a database. Each accepted value must fill its field exactly: numbers are padded on
// the left, texts on the right, and a missing value becomes blanks of the full width, which keeps
// the columns after it aligned.
TEST(DifLineTest, FieldsAreWrittenAtTheirWidth)
{
    struct Case {
        QVariant value;
        FieldDef field;
        QString written;
    };
    // Three kinds of float field treat zero differently: the scaled one and the plain one leave it
    // blank, while DECIMAL2 writes 0.00. The scaled field multiplies first, so 1.25 becomes 12.5
    // and then 12, and 1.75 becomes 17.5 and then 18. The plain field keeps as many decimals as
    // fit, so 3.14159 becomes 3.1416 in six characters.
    const FieldDef float10 = def(Float, 4, 10);
    const FieldDef decimal2 = def(Float, 6, 0, QStringLiteral("DECIMAL2"));
    const FieldDef plainFloat = def(Float, 6);
    const FieldDef text = def(String, 5);
    const FieldDef number = def(Number, 4);
    // Dates arrive as day numbers, where 45352 is 1 March 2024, and are written as year, month and
    // day without separators.
    const FieldDef date = def(Date, 8);
    const Case cases[] = {
        {1.25, float10, QStringLiteral("  12")}, // half to the even neighbour
        {1.75, float10, QStringLiteral("  18")},
        {0.0, float10, QStringLiteral("    ")},
        {0.0, decimal2, QStringLiteral("  0.00")},
        {0.0, plainFloat, QStringLiteral("      ")},
        {3.14159, plainFloat, QStringLiteral("3.1416")},
        {QStringLiteral(" Daisy Mae "), text,
         QStringLiteral("Daisy")}, // cut, later fields keep their place
        {QVariant(), text, QStringLiteral("     ")},
        {qlonglong(42), number, QStringLiteral("  42")},
        {45352.0, date, QStringLiteral("20240301")},
        {QVariant(), date, QStringLiteral("        ")},
    };
    // The reason argument may be null when the caller has no use for it. A refused value ends the
    // test here, because its text would mean nothing to the comparison below.
    for (const Case &c : cases) {
        QString out;
        ASSERT_TRUE(encodeField(c.value, c.field, out, nullptr)) << c.written.toStdString();
        EXPECT_EQ(out, c.written);
    }
    // Numbers are refused, not cut as texts are, since dropping digits would give another valid
    // number. 12345 has five digits for a width of 4, and 1000.0 has four but grows to 10000 once
    // multiplied by 10.
    QString out, why;
    EXPECT_FALSE(encodeField(qlonglong(12345), number, out, &why));
    EXPECT_FALSE(encodeField(1000.0, float10, out, &why));
}

// The writer formats the common values by hand: it must give encodeField's text in the code
// page, byte for byte, and refuse what encodeField refuses.
TEST_F(DifWriterTest, TheLineWriterWritesWhatTheFieldCodecWrites)
{
    // Besides the ordinary fields, the list has a type of -1, NoType, a text of width 0 and a
    // number of width 1. The process name is in small letters here and in capitals in the test
    // above, so both spellings are exercised.
    const QList<FieldDef> fields{
        def(String, 6),    def(-1, 3),         def(String, 0),
        def(Number, 4),    def(Number, 1),     def(Date, 8),
        def(Float, 4, 10), def(Float, 3, 100), def(Float, 6, 0, QStringLiteral("decimal2")),
        def(Float, 6),     def(NoType, 5)};
    // Each value meets each field, so texts also reach number and date fields, and numbers reach
    // text fields. The edges include the smallest 64-bit integer, negative zero, halves that test
    // rounding, and numbers too large for any width used. As day numbers, 2958465 is 31 December
    // 9999, 3000001 falls in a five-digit year and -700000 before year 1. The texts hold
    // characters of more than one byte in UTF-8, one of them a surrogate pair in UTF-16.
    const QVariantList values{QVariant(),
                              qlonglong(0),
                              qlonglong(7),
                              qlonglong(-42),
                              qlonglong(12345),
                              std::numeric_limits<qlonglong>::min(),
                              3.0,
                              -0.0,
                              2.5,
                              28.45,
                              4.175,
                              1e15,
                              1e300,
                              45352.0,
                              45352.99,
                              -700000.0,
                              2958465.0,
                              3000001.0,
                              QStringLiteral(""),
                              QStringLiteral("  Daisy\t"),
                              QStringLiteral("Zo\u00eb May"),
                              QStringLiteral("Mastitis \u2013 left"),
                              QStringLiteral("12"),
                              QStringLiteral(" 12 "),
                              QStringLiteral("2024-03-05"),
                              QStringLiteral("x\U0001F42Ey"),
                              QByteArray("ab")};
    // FieldWriter reads from a statement's column and not from a QVariant, so each value is bound
    // to a one-column query and read back. encodeField gets row.value(0) from the same row, so
    // both see the value as the database returns it.
    db::Statement row = dm.db.prepare(QStringLiteral("SELECT ?"));
    for (const QVariant &value : values) {
        row.reset();
        row.bind(1, value);
        ASSERT_TRUE(row.step());
        for (const FieldDef &f : fields) {
            QString text, why;
            const bool fits = encodeField(row.value(0), f, text, &why);
            // The buffer starts with a marker to show that append adds behind what is already
            // there. After a refusal the marker must stand alone: a half-written field would shift
            // the rest of the line.
            QByteArray bytes("|");
            QString quickWhy;
            EXPECT_EQ(FieldWriter(f).append(bytes, row, 0, &quickWhy), fits)
                << value.toString().toStdString() << " type " << f.dataType << " width "
                << f.dataLength;
            EXPECT_EQ(bytes, fits ? QByteArray("|") + text::encode(text) : QByteArray("|"))
                << value.toString().toStdString() << " type " << f.dataType << " width "
                << f.dataLength;
            // The reason must match as well, and stay empty on success, since callers build their
            // error messages from it whichever route found the problem.
            EXPECT_EQ(quickWhy, fits ? QString() : why);
        }
    }
}

// An export that has nothing to write, or that fails partway, must leave a file already at the
// path as it was. The line "earlier" stands for such a file and is looked for after both attempts.
TEST_F(DifWriterTest, NoRowsWritesNoFileAndATooLargeNumberWritesNone)
{
    farm.addHerd();
    const QString path = writeLines(QStringLiteral("out.107"), {QStringLiteral("earlier")});
    CreateIOTable(dm, QStringLiteral("EDIF107A"), true, false, QStringLiteral("1234567"));
    // The work table exists but is still empty, so ExportDIF returns false instead of throwing. No
    // rows is an ordinary result, unlike a value that does not fit.
    EXPECT_FALSE(ExportDIF(dm, path, QStringLiteral("107"), QStringLiteral("EDIF107A"),
                           QStringLiteral("1234567")));
    EXPECT_EQ(readLines(path), QStringList{QStringLiteral("earlier")});

    // Date literals in these statements are month first, so #3/5/2024# is 5 March. This row is
    // valid: 120 fits its field, and only the next row, with 123456, is refused. The good first
    // row must not reach the file either.
    dm.RunSQL(QStringLiteral(
        "INSERT INTO 107 (RecordType, HerdCode, TestDate, TotalCows) VALUES ('107', '1234567', #3/5/2024#, 120)"));
    dm.RunSQL(QStringLiteral(
        "INSERT INTO 107 (RecordType, HerdCode, TestDate, TotalCows) VALUES ('107', '1234567', #4/5/2024#, 123456)"));
    try {
        ExportDIF(dm, path, QStringLiteral("107"), QStringLiteral("EDIF107A"),
                  QStringLiteral("1234567"));
        FAIL() << "a number wider than its field was written";
    } catch (const InvalidInput &e) {
        // The message has to lead the user to the bad value, so it names the column and the row.
        // Rows count from 1, which makes the second insert row 2.
        EXPECT_TRUE(e.message().contains(QStringLiteral("TotalCows"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("row 2")));
    }
    EXPECT_EQ(readLines(path), QStringList{QStringLiteral("earlier")});
}

// A round trip: what CreateDIF writes, ImportFile must read back as the same values. The cow of
// the other herd has number 12 like Daisy, so rows picked by cow number alone would let her in.
TEST_F(DifWriterTest, AHerdsLactationsAndTestsGoOutAndComeBackTheSame)
{
    farm.addHerd();
    farm.addHerd({.herdCode = QStringLiteral("7654321")});
    const QString daisy = farm.addCow(
        {.nationalId = QStringLiteral("AB1234567"), .cowId = 12, .name = QStringLiteral("Daisy")});
    const QString madeUp = farm.addCow({.nationalId = QStringLiteral("#00000013"), .cowId = 13});
    farm.addCow({.nationalId = QStringLiteral("OTHERHERD"),
                 .herdCode = QStringLiteral("7654321"),
                 .cowId = 12});
    for (const QString &id : {daisy, madeUp, QStringLiteral("OTHERHERD")}) {
        dm.RunSQL(QStringLiteral(
                      "INSERT INTO Lactation (NationalID, CalvingDate, LactationNo, CalvingCode, "
                      "TotalMilk) VALUES ('%1', #8/1/2023#, 2, 'N', 6543)")
                      .arg(id));
        // The figures have no more decimals than the file carries: milk is written in tenths and
        // the percentages in hundredths. 28.4 goes out as 284 and 4.17 as 417, so nothing is lost
        // to rounding and the values can be compared after the import.
        dm.RunSQL(QStringLiteral(
                      "INSERT INTO TestDay (NationalID, CalvingDate, TestDate, Milk, FatPercent, "
                      "ProteinPercent, CellCount) VALUES ('%1', #8/1/2023#, #9/12/2023#, 28.4, "
                      "4.17, 3.29, 85)")
                      .arg(id));
    }
    const QString base = programPath(QStringLiteral("Export/herd.dif"));
    // The Export folder is made beforehand. CreateDIF derives each name from the base path by
    // putting the record type in place of its extension, so herd.dif gives herd.103 and herd.104.
    QDir().mkpath(QFileInfo(base).path());
    const QStringList written =
        CreateDIF(dm, base, {QStringLiteral("103"), QStringLiteral("104"), QStringLiteral("102")},
                  false, QStringLiteral("1234567"));
    EXPECT_EQ(written.size(), 3);
    // The tables named after the record types exist only while the set is written. They must be
    // gone before the import below, which leaves its own rows in a table called 104.
    for (const QString &t : {QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("104")})
        EXPECT_FALSE(dm.TableExists(t));
    const QStringList lactations = readLines(programPath(QStringLiteral("Export/herd.103")));
    // Three lactations were inserted but two lines are expected, because the third belongs to the
    // other herd.
    ASSERT_EQ(lactations.size(), 2);
    // The made-up ID stays at home.
    EXPECT_FALSE(lactations.join(QString()).contains(QLatin1Char('#')));

    ImportFile(dm, programPath(QStringLiteral("Export/herd.104")), QStringLiteral("IDIF104"),
               QStringLiteral("104"), {}, true);
    // Sorting by cow number puts Daisy, number 12, at index 0 and cow 13 at index 1, whatever
    // order the file had.
    const QList<QVariantMap> tests = farm.rows(QStringLiteral("SELECT * FROM 104 ORDER BY CowID"));
    ASSERT_EQ(tests.size(), 2);
    EXPECT_EQ(tests.at(0).value(QStringLiteral("NationalID")).toString(), daisy);
    // Cow 13 went without an ID and comes back with one made from her number.
    EXPECT_EQ(tests.at(1).value(QStringLiteral("NationalID")).toString(),
              QStringLiteral("#00000013"));
    EXPECT_DOUBLE_EQ(tests.at(0).value(QStringLiteral("Milk")).toDouble(), 28.4);
    EXPECT_DOUBLE_EQ(tests.at(0).value(QStringLiteral("FatPercent")).toDouble(), 4.17);
    EXPECT_EQ(tests.at(0).value(QStringLiteral("CellCount")).toInt(), 85);
    EXPECT_EQ(SmallFarm::dateOf(tests.at(0).value(QStringLiteral("CalvingDate"))),
              QDate(2023, 8, 1));
}

// With the fourth argument of CreateDIF set to true, the lactation file follows the event records.
// The Lactation rows hold no termination and no second calving for Daisy, so both can only come
// from events.
TEST_F(DifWriterTest, TheLactationFileFromEventsTakesWhatHappenedSinceTheLastTest)
{
    farm.addHerd();
    const QString daisy = farm.addCow({.nationalId = QStringLiteral("#00000012"), .cowId = 12});
    const QString bella = farm.addCow({.nationalId = QStringLiteral("AU0000013"),
                                       .cowId = 13,
                                       .calvingDate = QDate(2023, 9, 1),
                                       .calvingCode = QStringLiteral("N")});
    // This gives the herd a last test on 1 May 2024. Daisy's dry-off on 26 April comes before it
    // and must still reach the file, and the calving of 20 May and the sale of 10 May come after
    // it.
    dm.RunSQL(QStringLiteral(
        "INSERT INTO HerdTestAvg (HerdCode, TestDate, TotalCows) VALUES ('1234567', #5/1/2024#, 2)"));
    dm.RunSQL(QStringLiteral(
        "INSERT INTO Lactation (NationalID, CalvingDate, CalvingCode) VALUES ('#00000012', #6/1/2023#, 'N')"));
    dm.RunSQL(QStringLiteral(
        "INSERT INTO Lactation (NationalID, CalvingDate, CalvingCode) VALUES ('AU0000013', #9/1/2023#, 'N')"));
    // Dried off a week before the last test (counted), calved again after it; Bella sold in milk.
    farm.addEvent({.nationalId = daisy, .date = QDate(2024, 4, 26), .code = QStringLiteral("D1")});
    farm.addEvent({.nationalId = daisy, .date = QDate(2024, 5, 20), .code = QStringLiteral("CI")});
    // The event for the calving that already has a Lactation row is added last, out of date order,
    // so the result cannot depend on events being stored by date.
    farm.addEvent({.nationalId = daisy, .date = QDate(2023, 6, 1), .code = QStringLiteral("CE")});
    farm.addEvent({.nationalId = bella, .date = QDate(2024, 5, 10), .code = QStringLiteral("SD")});

    const QString base = programPath(QStringLiteral("events.dif"));
    ASSERT_EQ(CreateDIF(dm, base, {QStringLiteral("103")}, true, QStringLiteral("1234567")).size(),
              1);
    // This path uses a second work table, 103Event, which has to be dropped along with 103.
    EXPECT_FALSE(dm.TableExists(QStringLiteral("103Event")));
    EXPECT_FALSE(dm.TableExists(QStringLiteral("103")));
    ImportFile(dm, programPath(QStringLiteral("events.103")), QStringLiteral("IDIF103"),
               QStringLiteral("103"), {}, true);
    // Finds one lactation by its cow and calving date, the date given month first. When no row
    // matches, value(0) returns an empty map, so a missing lactation shows as a failed comparison
    // and not as a crash.
    const auto lactation = [&](const QString &id, const QString &calving) {
        return farm
            .rows(QStringLiteral("SELECT * FROM 103 WHERE NationalID = '%1' AND CalvingDate = #%2#")
                      .arg(id, calving))
            .value(0);
    };
    // The made-up ID is kept, the old lactation ends at the dry-off, the new one is there.
    EXPECT_EQ(
        SmallFarm::dateOf(
            lactation(daisy, QStringLiteral("6/1/2023")).value(QStringLiteral("TerminationDate"))),
        QDate(2024, 4, 26));
    // The second lactation has no row in Lactation at all. It is made from the CI event, and its
    // calving code comes back as I.
    EXPECT_EQ(lactation(daisy, QStringLiteral("5/20/2024"))
                  .value(QStringLiteral("CalvingCode"))
                  .toString(),
              QStringLiteral("I"));
    EXPECT_EQ(lactation(bella, QStringLiteral("9/1/2023"))
                  .value(QStringLiteral("TerminationCode"))
                  .toString(),
              QStringLiteral("SD"));
}

// Every record type of a small herd, byte for byte as the writer has always written it: which
// rows and in what order, the code page, texts trimmed, cut and padded, made-up IDs left out,
// scaled and decimal numbers, blank dates and zeros.
class DifSetBytesTest : public DifWriterTest {
protected:
    // Runs before each DifSetBytesTest. The cows are added in the order Daisy, Bella, but the
    // files list them by name, so Bella comes first. Herd 7654321 has a cow with number 12 too,
    // and none of her rows may appear in any file.
    void SetUp() override
    {
        farm.addHerd();
        farm.addHerd({.herdCode = QStringLiteral("7654321")});
        dm.RunSQL(QStringLiteral(
            "UPDATE Herd SET Address1 = 'Long Road', Postcode = 3551, Phone = '03 5555 0101', "
            "StateCode = 2, NLISCode = 'NLIS01' WHERE HerdCode = '1234567'"));
        const QString daisy =
            farm.addCow({.nationalId = QStringLiteral("AU1234567"),
                         .cowId = 12,
                         .name = QStringLiteral("Zo\u00eb Daisy"),
                         .dateOfBirth = QDate(2019, 8, 1),
                         .more = {{QStringLiteral("SireNationalID"), QStringLiteral("#S0000001")},
                                  {QStringLiteral("StudName"), QStringLiteral("  Hillview  ")}}});
        const QString bella = farm.addCow({.nationalId = QStringLiteral("#00000013"),
                                           .cowId = 13,
                                           .name = QStringLiteral("Bella"),
                                           .dateOfBirth = QDate(2020, 2, 29),
                                           .terminationDate = QDate(2024, 5, 10),
                                           .terminationCode = QStringLiteral("SD")});
        farm.addCow({.nationalId = QStringLiteral("OTHERHERD"),
                     .herdCode = QStringLiteral("7654321"),
                     .cowId = 12});
        // The bull's ID is a made-up one, starting with #, so record 105 has nine blanks in its
        // place and identifies him by FARMBULL. The natural mating below refers to him, and its
        // sire ID is left blank as well.
        farm.addBull({.nationalId = QStringLiteral("#B7000099"),
                      .bullId = QStringLiteral("FARMBULL"),
                      .name = QStringLiteral("Ferdinand"),
                      .natural = true,
                      .herdCode = QStringLiteral("1234567"),
                      .more = {{QStringLiteral("DateOfBirth"), QDate(2018, 7, 1)}}});
        for (const QString &id : {daisy, bella, QStringLiteral("OTHERHERD")}) {
            dm.RunSQL(
                QStringLiteral(
                    "INSERT INTO Lactation (NationalID, CalvingDate, LactationNo, CalvingCode, TotalMilk, "
                    "TotalFatKg, StandardLactCode, PIMilk) VALUES ('%1', #8/1/2023#, 2, 'N', 6543, 261, 1, 105)")
                    .arg(id));
            // Both figures lie halfway between two written values: 28.45 times 10 is 284.5 and
            // goes out as 284, and 4.175 times 100 goes out as 418.
            dm.RunSQL(
                QStringLiteral(
                    "INSERT INTO TestDay (NationalID, CalvingDate, TestDate, Milk, FatPercent, "
                    "ProteinPercent, CellCount) VALUES ('%1', #8/1/2023#, #9/12/2023#, 28.45, 4.175, 3.29, 85)")
                    .arg(id));
        }
        // A test day with zero milk and no cell count: both fields must be blank, while 0.5 and 3
        // percent become 50 and 300.
        dm.RunSQL(QStringLiteral(
            "INSERT INTO TestDay (NationalID, CalvingDate, TestDate, Milk, FatPercent, ProteinPercent) "
            "VALUES ('AU1234567', #8/1/2023#, #10/12/2023#, 0, 0.5, 3)"));
        dm.RunSQL(QStringLiteral(
            "INSERT INTO HerdTestAvg (HerdCode, TestDate, TotalCows, FreshCows, TerminatedCows, "
            "CellCountedCows, Milk, FatPercent, ProteinPercent, CellCount) VALUES ('1234567', "
            "#9/12/2023#, 2, 1, 0, 2, 27.15, 4.2, 3.3, 150)"));
        dm.RunSQL(QStringLiteral(
            "INSERT INTO Workability (NationalID, Likability, Temperament, MilkingSpeed, LactationNo, "
            "CalvingDate) VALUES ('AU1234567', 'A', 'B', 'C', 2, #8/1/2023#)"));
        // Here 0.125 is written as 0.13 in a two-decimal field, whereas scaled fields take a half
        // to the even neighbour. The two roundings differ and must not be merged.
        dm.RunSQL(QStringLiteral(
            "INSERT INTO ABV (NationalID, ABVDate, Milk, Fat, FatPercent, ProteinPercent, BPI, Reliability) "
            "VALUES ('AU1234567', #4/1/2024#, -312, 12, 0.125, -0.05, 187, 65)"));
        // The events are spread over three record types: this calving goes to 112, the heat,
        // matings and pregnancy tests to 108, and the treatment to 116. Two matings on the same
        // day must both be kept, as separate lines.
        farm.addEvent({.nationalId = daisy,
                       .date = QDate(2023, 8, 1),
                       .code = QStringLiteral("CE"),
                       .sireNationalId = QStringLiteral("AI0000001"),
                       .conceptionDate = QDate(2022, 10, 20),
                       .more = {{QStringLiteral("CalfSex"), QStringLiteral("H")},
                                {QStringLiteral("CalfFate"), QStringLiteral("R")}}});
        farm.addEvent(
            {.nationalId = daisy, .date = QDate(2023, 10, 2), .code = QStringLiteral("H")});
        farm.addEvent({.nationalId = daisy,
                       .date = QDate(2023, 10, 23),
                       .code = QStringLiteral("MA2"),
                       .sireId = QStringLiteral("AIBULL"),
                       .sireNationalId = QStringLiteral("AI0000001"),
                       .more = {{QStringLiteral("StaffID"), QStringLiteral("TECH1")}}});
        farm.addEvent({.nationalId = daisy,
                       .date = QDate(2023, 10, 23),
                       .code = QStringLiteral("MA"),
                       .sireNationalId = QStringLiteral("#B7000099")});
        // Record 108 shows 42 for this event, the days from conception on 23 October to the test
        // on 4 December. Bella's PE has no conception date and shows 0.
        farm.addEvent({.nationalId = daisy,
                       .date = QDate(2023, 12, 4),
                       .code = QStringLiteral("PC"),
                       .conceptionDate = QDate(2023, 10, 23)});
        farm.addEvent(
            {.nationalId = bella, .date = QDate(2023, 12, 4), .code = QStringLiteral("PE")});
        // The note is longer than its field and is cut after 40 characters, in the middle of
        // "three". The dash counts as one of them because it is a single byte in the code page.
        farm.addEvent(
            {.nationalId = daisy,
             .date = QDate(2023, 11, 5),
             .code = QStringLiteral("TMAS"),
             .notes =
                 QStringLiteral("Mastitis \u2013 left hind quarter, treated three times daily"),
             .more = {{QStringLiteral("DiseaseID"), 4}, {QStringLiteral("DrugID"), 1001}}});
        farm.addEvent({.nationalId = QStringLiteral("OTHERHERD"),
                       .date = QDate(2023, 11, 5),
                       .code = QStringLiteral("TMAS")});
    }

    // Reads the raw bytes, without text mode, so that the line ends are compared too. The
    // placeholder for a file that cannot be opened keeps it apart from an empty file.
    QByteArray fileOf(const QString &type)
    {
        QFile file(programPath(QStringLiteral("Export/herd.") + type));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }
};

TEST_F(DifSetBytesTest, EveryRecordTypeIsWrittenByteForByte)
{
    const QString base = programPath(QStringLiteral("Export/herd.dif"));
    QDir().mkpath(QFileInfo(base).path());
    const QStringList written =
        CreateDIF(dm, base, difSetTypes(), false, QStringLiteral("1234567"));
    // The spaces are part of the format, so keep an editor from trimming or realigning these
    // strings. Neighbouring fields often touch: 1105 in record 103 is the code 1 followed by 105,
    // and 272420330 in record 107 is 27.15, 4.2 and 3.3 after scaling. A zero in a whole-number
    // field is printed, as the 0 in record 107 shows, unlike a zero in a scaled field.
    const QList<std::pair<QString, QByteArray>> expected{
        {QStringLiteral("101"),
         "1011234567Test Farm                          Long Road                                                                                                355103 5555 0101        2NLIS01   \r\n"},
        {QStringLiteral("102"),
         "1021234567    13         20200229            HF  Bella                                                                     20240510SD                                 \r\n"
         "1021234567    12AU123456720190801            HF  Zo\xEB"
         " Daisy       Hillview                                                                                             \r\n"},
        {QStringLiteral("103"),
         "1031234567    13         20230801N 2            6543 261                  1105       \r\n"
         "1031234567    12AU123456720230801N 2            6543 261                  1105       \r\n"},
        {QStringLiteral("104"), "1041234567    13         2023080120230912 284418329   85 \r\n"
                                "1041234567    12AU12345672023080120230912 284418329   85 \r\n"
                                "1041234567    12AU12345672023080120231012     50300      \r\n"},
        {QStringLiteral("105"),
         "105         FARMBULL    FARMBULL       Ferdinand                                                       HF  20180701                                          1234567 \r\n"},
        {QStringLiteral("106"), "1061234567    12AU123456720230801 2ABC \r\n"},
        {QStringLiteral("107"), "107123456720230912   2   1   0   2 272420330  150 \r\n"},
        {QStringLiteral("108"),
         "1081234567    13         20231204PE     0                                                            \r\n"
         "1081234567    12AU123456720231002H                                                                   \r\n"
         "1081234567    12AU123456720231023MA2     2AI0000001AIBULL      TECH1                                 \r\n"
         "1081234567    12AU123456720231023MA      1                                                           \r\n"
         "1081234567    12AU123456720231204PC    42                             20231023                       \r\n"},
        {QStringLiteral("112"), "1121234567    12AU12345672023080120221020AI0000001ENH  R  \r\n"},
        {QStringLiteral("116"), "1161234567    12AU123456720231105TMAS    4  1001Mastitis \x96"
                                " left hind quarter, treated th \r\n"},
        {QStringLiteral("211"),
         "2111234567    12AU12345672024040120190801  -312  12     0.13-0.05     187    65                                     \r\n"},
    };
    // The count catches a record type added to the set without an expected line here, which the
    // loop below would pass over.
    EXPECT_EQ(written.size(), expected.size());
    for (const auto &[type, bytes] : expected)
        EXPECT_EQ(fileOf(type), bytes) << type.toStdString();
    for (const QString &t : difSetTypes())
        EXPECT_FALSE(dm.TableExists(t));
}

TEST_F(DifSetBytesTest, TheLactationsFromEventsAreWrittenByteForByte)
{
    // Bella's Cow row gets the same calving date and code as her Lactation row, and her sale is
    // added below as an event.
    dm.RunSQL(QStringLiteral(
        "UPDATE Cow SET CalvingDate = #8/1/2023#, CalvingCode = 'N' WHERE NationalID = '#00000013'"));
    farm.addEvent({.nationalId = QStringLiteral("AU1234567"),
                   .date = QDate(2023, 9, 10),
                   .code = QStringLiteral("D1")});
    farm.addEvent({.nationalId = QStringLiteral("#00000013"),
                   .date = QDate(2024, 5, 10),
                   .code = QStringLiteral("SD")});
    const QString base = programPath(QStringLiteral("Export/herd.dif"));
    QDir().mkpath(QFileInfo(base).path());
    ASSERT_EQ(CreateDIF(dm, base, {QStringLiteral("103")}, true, QStringLiteral("1234567")).size(),
              1);
    // Compared with the 103 file of the full set, the made-up ID is written this time and the
    // termination date and code are filled in. The yield figures are the same, as they still come
    // from the Lactation rows.
    EXPECT_EQ(
        fileOf(QStringLiteral("103")),
        QByteArray(
            "1031234567    13#0000001320230801N 220240510SD  6543 261                  1105       \r\n"
            "1031234567    12AU123456720230801N 220230910D1  6543 261                  1105       \r\n"));
    EXPECT_FALSE(dm.TableExists(QStringLiteral("103Event")));
}

// Cows of one name (here none) keep the order they were added in, whatever their IDs.
TEST_F(DifSetBytesTest, CowsOfOneNameKeepTheOrderTheyWereAddedIn)
{
    // The cow added first has both the higher ID and the higher number, ZZ0000002 with 22 against
    // AA0000001 with 21. Sorting by either one would swap them.
    for (const QString &id : {QStringLiteral("ZZ0000002"), QStringLiteral("AA0000001")}) {
        farm.addCow({.nationalId = id, .cowId = id.right(1).toInt() + 20});
        farm.addEvent({.nationalId = id, .date = QDate(2023, 8, 2), .code = QStringLiteral("CN")});
    }
    const QString base = programPath(QStringLiteral("Export/herd.dif"));
    QDir().mkpath(QFileInfo(base).path());
    ASSERT_EQ(CreateDIF(dm, base, {QStringLiteral("112")}, false, QStringLiteral("1234567")).size(),
              1);
    QStringList ids;
    // The type, herd code and cow number take 3, 7 and 6 characters, so the ID starts at 16 and
    // ends at 25. The length check skips the empty piece that split leaves after the last line
    // end.
    for (const QByteArray &line : fileOf(QStringLiteral("112")).split('\n'))
        if (line.size() > 25)
            ids << QString::fromLatin1(line.mid(16, 9));
    // Daisy comes last although she was added first, because cows without a name sort ahead of
    // hers.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("ZZ0000002"), QStringLiteral("AA0000001"),
                                QStringLiteral("AU1234567")}));
}

// A value that does not fit stops the set: no file of it, no work table, nothing left changed.
TEST_F(DifSetBytesTest, AValueThatDoesNotFitWritesNothingAndUndoesTheSet)
{
    // The cow number field is six characters wide and this number has seven digits. Bella sorts
    // first by name, which is why the message below speaks of row 1.
    dm.RunSQL(QStringLiteral("UPDATE Cow SET CowID = 1234567 WHERE NationalID = '#00000013'"));
    const QString base = programPath(QStringLiteral("Export/herd.dif"));
    QDir().mkpath(QFileInfo(base).path());
    try {
        CreateDIF(dm, base, difSetTypes(), false, QStringLiteral("1234567"));
        FAIL() << "a cow number wider than its field was written";
    } catch (const InvalidInput &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("table 102, column CowID of row 1")))
            << e.message().toStdString();
    }
    EXPECT_EQ(fileOf(QStringLiteral("102")), QByteArray("(no file)"));
    for (const QString &t : difSetTypes())
        EXPECT_FALSE(dm.TableExists(t));
    // An exception that left the transaction open would make later changes part of it, so the
    // failed call has to end it before it throws.
    EXPECT_FALSE(dm.db.inTransaction());
}

// Covers two helpers: GetIniData fills a table from a definition's records, and MoveData copies
// rows by column name, converting values on the way.
TEST_F(DifWriterTest, DataDefinitionsLoadIntoTablesAndRowsMoveBetweenTables)
{
    writeDef(QStringLiteral("TestConvert"),
             {QStringLiteral("[Records]"), QStringLiteral("01=AI,MA"), QStringLiteral("02=NM,MN"),
              QStringLiteral("03=X,")});
    dm.RunSQL(QStringLiteral("CREATE TABLE Conv (Code TEXT(5), Event TEXT(5))"));
    dm.RunSQL(QStringLiteral("INSERT INTO Conv (Code, Event) VALUES ('old', 'old')"));
    // Loading replaces the contents: the old row is gone and the three records remain. The third
    // has nothing behind its comma, and that becomes Null and not an empty text.
    EXPECT_EQ(GetIniData(dm, QStringLiteral("Conv"), QStringLiteral("TestConvert")), 3);
    EXPECT_EQ(farm.rows(QStringLiteral("SELECT * FROM Conv WHERE Event Is Null")).size(), 1);
    EXPECT_EQ(farm.scalar(QStringLiteral("SELECT Count(*) FROM Conv WHERE Code = 'old'")).toInt(),
              0);

    dm.RunSQL(QStringLiteral(
        "CREATE TABLE Src (NationalID TEXT(20), Name TEXT(60), Twin TEXT(5), DateOfBirth DOUBLE, Extra LONG)"));
    dm.RunSQL(QStringLiteral(
        "INSERT INTO Src VALUES ('B1', 'Bull \"Big\" O''Neil', 'True', 45352.75, 1)"));
    dm.RunSQL(QStringLiteral("INSERT INTO Src VALUES ('B2', 'Second', '0', Null, 2)"));
    // This 20-character ID fits Src but is refused by Bull. MoveData counts such a row as failed
    // and carries on, so the other two still arrive.
    dm.RunSQL(QStringLiteral("INSERT INTO Src VALUES ('TOO-LONG-NATIONAL-ID', 'x', '0', Null, 3)"));
    const MoveCount moved =
        MoveData(dm, QStringLiteral("Src"), QStringLiteral("Bull"), QStringLiteral("Copying"));
    EXPECT_EQ(moved.moved, 2);
    EXPECT_EQ(moved.failed, 1);
    const QVariantMap b1 =
        farm.rows(QStringLiteral("SELECT * FROM Bull WHERE NationalID = 'B1'")).value(0);
    // Quotation marks of both kinds must survive the move. The text True becomes -1, the
    // database's value for yes, and 45352.75 is 18:00 on 1 March 2024, of which the day is
    // compared.
    EXPECT_EQ(b1.value(QStringLiteral("Name")).toString(), QStringLiteral("Bull \"Big\" O'Neil"));
    EXPECT_EQ(b1.value(QStringLiteral("Twin")).toInt(), -1);
    EXPECT_EQ(SmallFarm::dateOf(b1.value(QStringLiteral("DateOfBirth"))), QDate(2024, 3, 1));
}

} // namespace
