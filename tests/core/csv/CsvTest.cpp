/*
 * Checks the CSV code from the text level up to whole files: the line scrubbers, the parser,
 * export of queries and grids, and import into the scratch table CSVIn or a table the caller
 * describes. CsvFixture gives each test an empty database in a temporary folder, and its rows and
 * columnsOf turn tables into text that can be compared. One sample table, fillCows, serves both
 * the export test and the round trip, so that what is written can be read back. Further tests
 * cover the reader that takes a file in pieces, size limits, character sets and values that are
 * refused.
 */
#include "core/csv/CsvExport.h"
#include "core/csv/CsvImport.h"
#include "core/csv/CsvText.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/OutsideFiles.h"
#include "core/db/Database.h"
#include "platform/Progress.h"
#include "support/ScriptedPrompter.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qw;

namespace {

// Gives empty bytes for a file that cannot be opened, so a comparison with expected contents fails
// instead of stopping the test.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Members are destroyed in reverse order, so the database is closed before the temporary folder
// that holds its file is removed. Keep dir declared ahead of db.
struct CsvFixture : ::testing::Test {
    QTemporaryDir dir;
    db::Database db;
    test::ScriptedPrompter prompts;
    void SetUp() override { db.open(dir.filePath("Master.db")); }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Every row of a table as text, Null as "<null>", in rowid order.
    QStringList rows(const QString &table)
    {
        QStringList out;
        db::Statement st = db.prepare("SELECT * FROM " + table + " ORDER BY rowid");
        while (st.step()) {
            QStringList cells;
            // Null gets a mark of its own because it would otherwise look the same as an empty
            // text, a difference that several import tests depend on.
            for (int c = 0; c < st.columnCount(); ++c)
                cells << (st.isNull(c) ? QStringLiteral("<null>") : st.value(c).toString());
            out << cells.join('|');
        }
        return out;
    }
    QStringList columnsOf(const QString &table)
    {
        QStringList out;
        db::Statement st = db.prepare("PRAGMA table_info(" + table + ")");
        while (st.step())
            out << st.value(1).toString() + " " + st.value(2).toString();
        return out;
    }
};

// Dates are stored as day numbers with the time as a fraction. The 0.4375 added in the sample data
// is 10.5 hours of 24, hence 10:30 in the expected text.
const double kDay = toSerial(QDate(2024, 2, 1));

// The four rows cover the awkward values: a comma and quotes inside a name, a line break in a
// note, a number with three decimals, characters outside ASCII, an empty text beside a Null, and a
// row that is Null apart from its number and its Yes/No.
void fillCows(db::Database &db)
{
    db.exec("CREATE TABLE Cow (CowID INTEGER, Name TEXT(30), Weight DOUBLE, Born DATETIME, "
            "Milking YESNO, Notes TEXT, Price CURRENCY, Photo BLOB)");
    db::Statement ins = db.prepare("INSERT INTO Cow VALUES (?,?,?,?,?,?,?,?)");
    const QVariantList rows[] = {
        {12, "Smith", 2.5, kDay, -1, "calm", 3.1, QByteArray("x")},
        {13, "O'Brien, \"Daisy\"", 2.456, kDay + 0.4375, 0, "first line\r\nsecond, \"quoted\"",
         1250.75, QVariant()},
        {14, QString::fromUtf8("Ren\u00e9e \u20ac"), 5.0, QVariant(), 0, QString(""), QVariant(),
         QVariant()},
        {15, QVariant(), QVariant(), QVariant(), 0, QVariant(), QVariant(), QVariant()},
    };
    for (const QVariantList &row : rows) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset. Its
        // parameters count from 1, hence the c + 1 below.
        ins.reset();
        for (int c = 0; c < row.size(); ++c)
            ins.bind(c + 1, row[c]);
        ins.run();
    }
}

} // namespace

TEST(CsvScrubbers, DropStrayQuotesAndCommasInsideQuotedFields)
{
    struct Case {
        const char *in, *quotesRemoved, *commasRemoved;
    };
    // Each scrubber does one job. The first takes out quotes inside a quoted field but leaves the
    // outer pair; the second takes out commas inside it, so "Smith, John" becomes "Smith John". In
    // the second case the only comma follows the closing quote, so the comma scrubber leaves that
    // line as it is.
    const Case cases[] = {
        {"5,\"Smith, John\",3", "5,\"Smith, John\",3", "5,\"Smith John\",3"},
        {"\"He said \"hi\" to me\",2", "\"He said hi to me\",2", "\"He said \"hi\" to me\",2"},
        {"a,\"b\"", "a,\"b\"", "a,\"b\""},
        {"plain,line", "plain,line", "plain,line"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RemoveQuotesBetweenQuotes(c.in), c.quotesRemoved) << c.in;
        EXPECT_EQ(RemoveCommaBetweenQuotes(c.in), c.commasRemoved) << c.in;
    }
}

TEST(CsvParse, KeepsQuotedCommasQuotesAndLineBreaks)
{
    struct Case {
        QString text;
        QList<QStringList> records;
    };
    // The rules shown are these: a doubled quote stands for one, a stray quote is dropped, blank
    // lines give no record and a comma at the end adds an empty field. A quote that is not closed
    // stops at its line end, so its comma remains text and "open,1" is a single field. CR, LF and
    // the pair each end a record.
    const Case cases[] = {
        {"5,\"Smith, John\",3\r\n", {{"5", "Smith, John", "3"}}},
        {"\"say \"\"hi\"\"\",x", {{"say \"hi\"", "x"}}},
        {"\"two\r\nlines\",2\r\n\r\nnext,", {{"two\r\nlines", "2"}, {"next", ""}}},
        {"\"stray \"quote\" inside\",1", {{"stray quote inside", "1"}}},
        {"\"open,1\nb,2\n", {{"open,1"}, {"b", "2"}}},
        {"a\rb\nc", {{"a"}, {"b"}, {"c"}}},
    };
    for (const Case &c : cases) {
        const QList<csv::Record> parsed = csv::parse(c.text);
        QList<QStringList> got;
        for (const csv::Record &r : parsed) {
            QStringList fields;
            for (const csv::Field &f : r)
                fields << f.text;
            got << fields;
        }
        EXPECT_EQ(got, c.records) << c.text.toStdString();
    }
    const csv::Record r = csv::parseLine(",\"\",x");
    ASSERT_EQ(r.size(), 3);
    // Both fields are empty, and only the quoted flag tells them apart. Import relies on this
    // difference to keep an empty text from turning into Null.
    EXPECT_FALSE(r[0].quoted);
    EXPECT_TRUE(r[1].quoted);
}

TEST_F(CsvFixture, ExportWritesEachTypeAsASpreadsheetReadsIt)
{
    fillCows(db);
    SilentProgress gauge;
    const QString file = path("cows.csv");
    EXPECT_EQ(ExportCSV(db, "SELECT * FROM Cow ORDER BY CowID", file, true, &gauge), 4);
    // Texts and dates are quoted, numbers and Yes/No are not; 2.456 is rounded to 2.46, a time
    // appears only when the date has one, and the BLOB column stays empty. The bytes E9 and 80 are
    // é and € in Windows-1252. The literal is broken after \xe9 because the following e would
    // otherwise be read as another hexadecimal digit.
    const QByteArray expected = "CowID,Name,Weight,Born,Milking,Notes,Price,Photo\r\n"
                                "12,\"Smith\",2.5,\"1/02/2024\",True,\"calm\",3.1,\r\n"
                                "13,\"O'Brien, \"\"Daisy\"\"\",2.46,\"1/02/2024 10:30:00\",False,"
                                "\"first line\r\nsecond, \"\"quoted\"\"\",1250.75,\r\n"
                                "14,\"Ren\xe9"
                                "e \x80\",5,,False,\"\",,\r\n"
                                "15,,,,False,,,\r\n";
    EXPECT_EQ(readBytes(file), expected);
    EXPECT_EQ(gauge.maximum(), 4);
    EXPECT_EQ(gauge.position(), 4);
    EXPECT_FALSE(gauge.visible());

    // An empty result writes no file, titles or not, and leaves an earlier file alone.
    writeBytes(path("empty.csv"), "old");
    EXPECT_EQ(ExportCSV(db, "SELECT * FROM Cow WHERE CowID > 99", path("empty.csv"), true), 0);
    EXPECT_EQ(readBytes(path("empty.csv")), "old");
    EXPECT_EQ(ExportCSV(db, "SELECT Name FROM Cow WHERE CowID > 99", path("none.csv"), true), 0);
    EXPECT_FALSE(QFile::exists(path("none.csv")));
}

TEST_F(CsvFixture, ExportedDataReadsBackWhole)
{
    fillCows(db);
    const QString file = path("cows.csv");
    ExportCSV(db, "SELECT CowID, Name, Weight, Born, Milking, Notes, Price FROM Cow ORDER BY CowID",
              file, true);

    // Into the scratch table: every value as text, Null kept apart from an empty text.
    ASSERT_TRUE(ImportCSV(db, file, nullptr, {}, {}, true));
    // Row 14 has an empty note and no price, and the two must come back different: nothing between
    // the bars for the one, <null> for the other. The weight 2.456 returns as 2.46, since the file
    // holds the rounded figure.
    EXPECT_EQ(
        rows("CSVIn"),
        (QStringList{
            "12|Smith|2.5|1/02/2024|True|calm|3.1",
            "13|O'Brien, \"Daisy\"|2.46|1/02/2024 10:30:00|False|first line\r\nsecond, \"quoted\"|1250.75",
            QString::fromUtf8("14|Ren\u00e9e \u20ac|5|<null>|False||<null>"),
            "15|<null>|<null>|<null>|False|<null>|<null>",
        }));

    // Into a table of the caller's: numbers, dates and Yes/No come back as such.
    CsvImportCount count;
    ASSERT_TRUE(ImportCSV(db, file, nullptr, {},
                          "CREATE TABLE Copy (CowID INTEGER, Name TEXT(30), Weight DOUBLE, "
                          "Born DATETIME, Milking YESNO, Notes TEXT, Price CURRENCY)",
                          true, &count));
    EXPECT_EQ(count.inserted, 4);
    EXPECT_EQ(count.skipped, 0);
    // Cow 13 is the row with a time, a False, a line break and a decimal price, so this one record
    // tests each conversion back from text.
    db::Statement st = db.prepare("SELECT Born, Milking, Notes, Price FROM Copy WHERE CowID = 13");
    ASSERT_TRUE(st.step());
    EXPECT_DOUBLE_EQ(st.value(0).toDouble(), kDay + 0.4375);
    EXPECT_EQ(st.value(1).toInt(), 0);
    EXPECT_EQ(st.value(2).toString(), "first line\r\nsecond, \"quoted\"");
    EXPECT_DOUBLE_EQ(st.value(3).toDouble(), 1250.75);
}

TEST_F(CsvFixture, ImportMakesScratchColumnsFromTheTitleLine)
{
    // The lines are, in order: a full one, a short one that is filled up with Null, one with too
    // many fields, an empty one, one with quotes and spaces to strip, and one with 151 characters
    // for a column of 150. The third, fourth and sixth are left out. The apostrophe inside O'Brien
    // stays, while the pair around 7 goes.
    writeBytes(path("in.csv"), "CowID,Date,Altered\r\n"
                               "5,1/02/2024,1/02/2024 10:30:00\r\n"
                               "O'Brien\r\n"
                               "1,2,3,4\r\n"
                               ",,\r\n"
                               "'7',\"x\" ,  y  \r\n"
                               "8," + QByteArray(151, 'd')
                                   + ",too long for its column\r\n");
    SilentProgress progress;
    ASSERT_TRUE(ImportCSV(db, path("in.csv"), &progress, "Importing Cow List", {}, true));
    // A column titled Date is renamed iDate and made shorter than the others. The Altered column
    // keeps the date of its value and loses the time.
    EXPECT_EQ(columnsOf("CSVIn"),
              (QStringList{"CowID TEXT(200)", "iDate TEXT(150)", "Altered TEXT(200)"}));
    EXPECT_EQ(rows("CSVIn"), (QStringList{
                                 "5|1/02/2024|1/02/2024",
                                 "O'Brien|<null>|<null>",
                                 "7|x|y",
                             }));
    // The gauge counts the six records after the title line, including the three that are not
    // stored.
    EXPECT_EQ(progress.maximum(), 6);
    EXPECT_EQ(progress.status(), "Importing Cow List");
    EXPECT_FALSE(progress.visible());
}

TEST_F(CsvFixture, ImportRefusesATitleLineThatMakesNoTable)
{
    writeBytes(path("bad.csv"), "CowID,CowID\r\n1,2\r\n");
    db.exec("CREATE TABLE CSVIn (Old TEXT)");
    // A title that occurs twice cannot make a table. That is reported to the user and returned as
    // false, whereas a file that does not exist throws.
    prompts.expectError("Problem in data file.");
    EXPECT_FALSE(ImportCSV(db, path("bad.csv"), nullptr, {}, {}, true));
    prompts.verify();

    EXPECT_THROW(ImportCSV(db, path("missing.csv"), nullptr, {}, {}, true), InOutError);
}

// The records of a file, read a piece at a time, are those of its whole text, also where a
// quoted line break, a doubled quote or a line end falls between two pieces.
TEST_F(CsvFixture, RecordsReadFromAFileAreTheRecordsOfItsWholeText)
{
    const qsizetype piece = 1 << 20; // the bytes read at a time
    QList<QByteArray> files = {
        "",
        "\r\n\r\n",
        "5,\"Smith, John\",3\r\n",
        "\"two\r\nlines\",2\r\n\r\nnext,",
        "\"open,1\nb,2\n",
        "a\rb\nc",
        "\"stray \"quote\" inside\",1",
        "\xEF\xBB\xBF\"Ren\xC3\xA9"
        "e\",\xE2\x82\xAC\r\n",
    };
    for (const QByteArray &tail :
         {QByteArray("\"across\r\nthe, \"\"piece\"\"\",end\r\nlast\r\n"),
          QByteArray("x,\"y\"\r\n\"z\",w"), QByteArray("\"open\r\nnever,closed\r\nq")}) {
        // Shifts the tail so that its first 1 to 6 bytes end the first piece. With six bytes, the
        // tail that starts with x,"y" is cut between CR and LF, and the one that starts with "open
        // is cut inside the line break of its quoted field.
        for (qsizetype back = 1; back <= 6; ++back) {
            // Short lines up to a few bytes before the end of the first piece, then the tail.
            QByteArray bytes = "a,b\r\n";
            while (bytes.size() < piece - back - 40)
                bytes += "0123456789,\"abcdefgh\"\r\n";
            // Brings the length to exactly piece - back. The filler lines are 23 bytes long, so
            // the loop stops between 40 and 18 bytes short of that; taking off 2 for the line end
            // leaves 38 to 16 x's, and the count cannot turn negative.
            bytes += QByteArray(piece - back - bytes.size() - 2, 'x') + "\r\n";
            files << bytes + tail;
        }
    }
    for (const QByteArray &bytes : files) {
        writeBytes(path("in.csv"), bytes);
        // Parsing the whole text at once gives the standard that the piecewise reader has to
        // match, in the quoted flags as well as in the text.
        const QList<csv::Record> whole = csv::parse(text::decode(bytes));
        csv::RecordReader reader(path("in.csv"));
        QList<csv::Record> read;
        csv::Record record;
        while (reader.next(record))
            read << record;
        // A differing count must stop the test here, because the loops below use the same indexes
        // on both lists.
        ASSERT_EQ(read.size(), whole.size()) << bytes.right(60).toStdString();
        for (qsizetype r = 0; r < read.size(); ++r) {
            ASSERT_EQ(read[r].size(), whole[r].size())
                << bytes.right(60).toStdString() << " record " << r;
            for (qsizetype f = 0; f < read[r].size(); ++f) {
                EXPECT_EQ(read[r][f].text, whole[r][f].text)
                    << bytes.right(60).toStdString() << " record " << r;
                EXPECT_EQ(read[r][f].quoted, whole[r][f].quoted)
                    << bytes.right(60).toStdString() << " record " << r;
            }
        }
    }
}

// A record longer than its limit refuses the file where it stands; a quoted field still open that
// far on ends at its own line end, as one open at the end of the file does.
TEST_F(CsvFixture, ARecordOverItsLimitIsRefusedAndAnOpenQuoteEndsAtItsLine)
{
    writeBytes(path("long.csv"), "a,b\r\n" + QByteArray(21, 'x') + "\r\n");
    csv::RecordReader reader(path("long.csv"), 20);
    csv::Record record;
    ASSERT_TRUE(reader.next(record));
    try {
        reader.next(record);
        ADD_FAILURE() << "the long record was read";
    } catch (const LineTooLong &e) {
        EXPECT_EQ(e.line(), 2);
        EXPECT_TRUE(e.message().contains(
            "long.csv cannot be read: the record on its line 2 is longer than 20 characters"))
            << e.message().toStdString();
    }

    // Twenty lines of 5 characters follow the open quote, far more than the limit of 20. Instead
    // of refusing the file, the reader closes the field at the end of its own line and reads the
    // rest as ordinary records.
    QByteArray open = "\"open,1\r\n";
    for (int i = 0; i < 20; ++i)
        open += "b,2\r\n";
    writeBytes(path("open.csv"), open);
    csv::RecordReader opened(path("open.csv"), 20);
    QStringList got;
    // Each record is noted as its first field and its number of fields. "open,1|1" therefore shows
    // that the comma after the open quote did not split the field.
    while (opened.next(record))
        got << record.first().text + "|" + QString::number(record.size());
    QStringList expected{"open,1|1"};
    for (int i = 0; i < 20; ++i)
        expected << "b|2";
    EXPECT_EQ(got, expected);
}

// A file larger than the program reads is refused before the scratch table is touched.
TEST_F(CsvFixture, ImportRefusesAFileOverTheLimitAndChangesNothing)
{
    QFile huge(path("huge.csv"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the limit is enough. Resizing gives the file its length without the test
    // having to write the contents.
    ASSERT_TRUE(huge.resize(kLargestOutsideFile + 1));
    huge.close();
    db.exec("CREATE TABLE CSVIn (Old TEXT)");
    // An import normally replaces the contents of CSVIn, so a row that is still there proves that
    // the size was checked first.
    db.exec("INSERT INTO CSVIn VALUES ('kept')");
    try {
        ImportCSV(db, path("huge.csv"), nullptr, {}, {}, true);
        ADD_FAILURE() << "the file was read";
    } catch (const InvalidInput &e) {
        EXPECT_TRUE(e.message().contains("huge.csv")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("at most 512 MB")) << e.message().toStdString();
    }
    EXPECT_EQ(rows("CSVIn"), QStringList{"kept"});
}

TEST_F(CsvFixture, ImportHonoursAUtf8ByteOrderMarkAndReadsOtherFilesAsWindows1252)
{
    writeBytes(path("utf8.csv"), "\xEF\xBB\xBFName\r\n\"Ren\xC3\xA9"
                                 "e \xE2\x82\xAC\"\r\n");
    ASSERT_TRUE(ImportCSV(db, path("utf8.csv"), nullptr, {}, {}, true));
    EXPECT_EQ(rows("CSVIn"), QStringList{QString::fromUtf8("Ren\u00e9e \u20ac")});

    // The same name as above, now without a byte order mark and in Windows-1252, must give the
    // same text. Only this file's row is expected, so the import has to clear out what the one
    // before it left in CSVIn.
    writeBytes(path("ansi.csv"), "Name\r\nRen\xe9"
                                 "e \x80\r\n");
    ASSERT_TRUE(ImportCSV(db, path("ansi.csv"), nullptr, {}, {}, true));
    EXPECT_EQ(rows("CSVIn"), QStringList{QString::fromUtf8("Ren\u00e9e \u20ac")});
}

TEST_F(CsvFixture, ImportIntoTheCallersTableWithoutATitleLine)
{
    writeBytes(path("mail.csv"), "xtra,smtp.xtra.co.nz\r\nslingshot,\"mail.slingshot.co.nz\"\r\n");
    // The last argument says that there is no title line, so the first line of the file counts as
    // data.
    ASSERT_TRUE(ImportCSV(db, path("mail.csv"), nullptr, {},
                          "CREATE TABLE MailServers (ISP TEXT(20), Server TEXT(35))", false));
    EXPECT_EQ(rows("MailServers"),
              (QStringList{"xtra|smtp.xtra.co.nz", "slingshot|mail.slingshot.co.nz"}));

    // A value a number column cannot take skips its line only.
    writeBytes(path("n.csv"), "N\r\n1\r\nabc\r\n2.5\r\n");
    CsvImportCount count;
    ASSERT_TRUE(
        ImportCSV(db, path("n.csv"), nullptr, {}, "CREATE TABLE Nums (N INTEGER)", true, &count));
    // The value 2.5 is not refused by the whole-number column but stored as 2; only abc is
    // skipped.
    EXPECT_EQ(rows("Nums"), (QStringList{"1", "2"}));
    EXPECT_EQ(count.skipped, 1);

    // A number beyond what a whole-number column holds is refused and counted, never stored
    // as some other number.
    writeBytes(path("big.csv"), "N\r\n8e88\r\n9223372036854775808\r\n1e19\r\n-1e30\r\n"
                                "9223372036854775807\r\n-9223372036854775808\r\n-4.5\r\n");
    ASSERT_TRUE(
        ImportCSV(db, path("big.csv"), nullptr, {}, "CREATE TABLE Big (N LONG)", true, &count));
    EXPECT_EQ(rows("Big"), (QStringList{"9223372036854775807", "-9223372036854775808", "-4"}));
    // The same count object already held one skipped line from the import before, so 4 and not 5
    // also shows that each import starts counting afresh.
    EXPECT_EQ(count.skipped, 4);
    EXPECT_EQ(count.inserted, 3);

    // Dates in the farmer's order, or year first; anything else skips its line.
    writeBytes(path("d.csv"), "1/02/2024\r\n2024-02-01\r\n31/02/2024\r\n");
    ASSERT_TRUE(
        ImportCSV(db, path("d.csv"), nullptr, {}, "CREATE TABLE Dates (D DATETIME)", false));
    EXPECT_EQ(rows("Dates"), (QStringList{QString::number(kDay), QString::number(kDay)}));
}

TEST_F(CsvFixture, GridExportWritesWhatTheGridShows)
{
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({"Cow ID", "Name", "Litres, day"});
    const auto set = [&](int r, int c, const QVariant &value, const QString &shown) {
        model.setData(model.index(r, c), value, Qt::EditRole);
        model.setData(model.index(r, c), shown, Qt::DisplayRole);
    };
    set(0, 0, 12, "12");
    set(0, 1, "Daisy", "Daisy");
    set(0, 2, 1234.5, "1,234.5");
    set(1, 0, 13, "13");
    set(1, 1, QVariant(), "");
    set(1, 2, QDate(2024, 2, 1), "1/02/2024");
    // QStandardItemModel keeps one value for both roles; the grid's own model keeps two.
    SilentProgress progress;
    // The list gives the order of the columns on the grid, not in the model, so Name comes before
    // Cow ID in the file.
    ExportGridCSV(model, {1, 0, 2}, path("grid.csv"), true, &progress);
    const QByteArray text = readBytes(path("grid.csv"));
    // A banner line stands above the titles, and a title with a comma in it is quoted like any
    // other text.
    EXPECT_TRUE(text.startsWith("Quillowen Excel Export\r\nName,Cow ID,\"Litres, day\"\r\n"))
        << text.constData();
    EXPECT_EQ(progress.status(), "Exporting Data.");
    // Four records are the banner, the titles and the two rows. The second row has an empty name
    // but is still counted as a record.
    EXPECT_EQ(csv::parse(text::decode(text)).size(), 4);
}
