#include "DifFixture.h"

#include "core/Errors.h"
#include "exchange/dif/DifLine.h"
#include "exchange/dif/DifReader.h"
#include "exchange/dif/DifSplit.h"
#include "exchange/dif/RecordDefinition.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::dif;
using namespace qw::test;

namespace {

class DifReaderTest : public ::testing::Test, public DifFixture {
protected:
    ReadCount read103(const QStringList &lines)
    {
        return ImportFile(dm, writeLines(QStringLiteral("in.103"), lines),
                          QStringLiteral("IDIF103"), QStringLiteral("103"),
                          QStringLiteral("Reading Lactation Data"), true);
    }
    int rowCount(const QString &table)
    {
        return farm.scalar(QStringLiteral("SELECT Count(*) FROM [%1]").arg(table)).toInt();
    }
};

TEST_F(DifReaderTest, ReadsFieldsByTypeIntoTheWorkTable)
{
    const ReadCount count = ImportFile(
        dm,
        writeLines(QStringLiteral("in.104"),
                   {line104({.cowId = 7}, QStringLiteral("20240301"), QStringLiteral("20240410"),
                            QStringLiteral("253"), QStringLiteral("425"))}),
        QStringLiteral("IDIF104"), QStringLiteral("104"), {}, true);
    EXPECT_EQ(count.definition, QStringLiteral("IDIF104A"));
    EXPECT_EQ(count.inserted, 1);
    const QList<QVariantMap> rows = farm.rows(QStringLiteral("SELECT * FROM 104"));
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap &r = rows.first();
    // A cow sent without a national ID gets a made-up one: "#", zeros and her number.
    EXPECT_EQ(r.value(QStringLiteral("NationalID")).toString(), QStringLiteral("#00000007"));
    EXPECT_EQ(SmallFarm::dateOf(r.value(QStringLiteral("TestDate"))), QDate(2024, 4, 10));
    EXPECT_DOUBLE_EQ(r.value(QStringLiteral("Milk")).toDouble(), 25.3);
    EXPECT_DOUBLE_EQ(r.value(QStringLiteral("FatPercent")).toDouble(), 4.25);
    EXPECT_EQ(r.value(QStringLiteral("CellCount")).toInt(), 120);
    EXPECT_EQ(r.value(QStringLiteral("RecordType")).toString(), QStringLiteral("104"));
}

TEST_F(DifReaderTest, TextKeepsDoubleQuotesAndLosesApostrophes)
{
    farm.addHerd();
    ImportFile(dm,
               writeLines(QStringLiteral("in.102"),
                          {line102({.cowId = 1, .nationalId = QStringLiteral("N1")}, {},
                                   QStringLiteral("O'BRIEN")),
                           line102({.cowId = 2, .nationalId = QStringLiteral("N2")}, {},
                                   QStringLiteral("Big \"Red\""))}),
               QStringLiteral("IDIF102"), QStringLiteral("102"), {}, true);
    EXPECT_EQ(farm.scalar(QStringLiteral("SELECT Name FROM 102 WHERE CowID = 1")).toString(),
              QStringLiteral("OBRIEN"));
    EXPECT_EQ(farm.scalar(QStringLiteral("SELECT Name FROM 102 WHERE CowID = 2")).toString(),
              QStringLiteral("Big \"Red\""));
}

TEST_F(DifReaderTest, BadLinesAreSkippedAndBadValuesStopTheWholeFile)
{
    const QString good =
        line103({.cowId = 1, .nationalId = QStringLiteral("N1")}, QStringLiteral("20240301"));
    QString notANumber =
        line103({.cowId = 2, .nationalId = QStringLiteral("N2")}, QStringLiteral("20240301"));
    notANumber.replace(10, 6, QStringLiteral("    x2"));
    const ReadCount count =
        read103({good, notANumber, good, QStringLiteral("  "), QStringLiteral("10")});
    EXPECT_EQ(count.lines, 3);
    EXPECT_EQ(count.inserted, 1); // the repeated line meets the table's key
    EXPECT_EQ(count.skipped, 2);

    // A date that is not one (eight zeros) stops the file; what it read before goes with it.
    const QString badDate =
        line103({.cowId = 3, .nationalId = QStringLiteral("N3")}, QStringLiteral("00000000"));
    const QString second =
        line103({.cowId = 4, .nationalId = QStringLiteral("N4")}, QStringLiteral("20240301"));
    try {
        read103({second, badDate});
        FAIL() << "a bad date was read";
    } catch (const InvalidInput &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Line 2"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("CalvingDate")));
    }
    EXPECT_EQ(rowCount(QStringLiteral("103")), 1);
}

TEST_F(DifReaderTest, FilesWithoutRecordsAndHostileBytesAreRefusedCleanly)
{
    // Only short lines: nothing read, no table made.
    EXPECT_EQ(read103({QStringLiteral(" "), QStringLiteral("ab")}).lines, 0);
    EXPECT_FALSE(dm.TableExists(QStringLiteral("103")));
    // A first line that is no record type, and a file of any bytes.
    EXPECT_THROW(read103({QStringLiteral("../x and more")}), InvalidInput);
    QByteArray junk;
    for (int i = 0; i < 70000; ++i)
        junk += char((i * 7919) % 256);
    QFile f(programPath(QStringLiteral("junk.103")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("103") + junk);
    f.write(QByteArray(10 * 1024 * 1024, 'x'));
    f.close();
    // Its last line is over 10 MB long: no record file, refused before the table is made.
    EXPECT_THROW(
        ImportFile(dm, f.fileName(), QStringLiteral("IDIF103"), QStringLiteral("103"), {}, true),
        InvalidInput);
    EXPECT_FALSE(dm.TableExists(QStringLiteral("103")));
    EXPECT_THROW(ImportFile(dm, programPath(QStringLiteral("none.103")), QStringLiteral("IDIF103"),
                            QStringLiteral("103"), {}, true),
                 InOutError);
}

// Files that are no record files are refused by name, before the work table is made or an
// earlier split is deleted.
TEST_F(DifReaderTest, AFileThatIsNoRecordFileIsRefusedWithItsReasonAndChangesNothing)
{
    const QString good =
        line103({.cowId = 1, .nationalId = QStringLiteral("N1")}, QStringLiteral("20240301"));
    const QString huge = QStringLiteral("103") + QString(10 * 1024 * 1024, QLatin1Char('7'));
    struct Case {
        const char *name;
        QStringList lines;
        QString reason; // in the message of ImportFile
        bool splits;    // SplitDIF takes the file
    };
    const QList<Case> cases{
        {"a type that climbs out",
         {QStringLiteral("../x") + good.mid(4), good},
         QStringLiteral("first line"),
         true},
        {"a 10 MB line first",
         {huge, good},
         QStringLiteral("line 1 is longer than 10,000 characters"),
         false},
        {"a 10 MB line after records",
         {good, QStringLiteral("  "), huge},
         QStringLiteral("line 3 is longer"),
         false},
    };
    const QString folder = farm.folders().programFolder();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeLines(QStringLiteral("in.103"), c.lines);
        try {
            ImportFile(dm, file, QStringLiteral("IDIF103"), QStringLiteral("103"), {}, true);
            ADD_FAILURE() << "the file was read";
        } catch (const InvalidInput &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("in.103 is not a record file")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.reason)) << e.message().toStdString();
        }
        EXPECT_FALSE(dm.TableExists(QStringLiteral("103")));

        writeLines(QStringLiteral("DIF.999"), {QStringLiteral("999 earlier")});
        if (c.splits) {
            EXPECT_EQ(SplitDIF(file, folder), QStringList{programPath(QStringLiteral("DIF.103"))});
            EXPECT_EQ(readLines(programPath(QStringLiteral("DIF.103"))), QStringList{good});
        } else {
            EXPECT_THROW(SplitDIF(file, folder), InvalidInput);
            EXPECT_TRUE(QFile::exists(programPath(QStringLiteral("DIF.999"))));
        }
    }
}

// A combined file with a byte-order mark may hold any character: its split files keep them all.
TEST_F(DifReaderTest, SplitFilesKeepCharactersWindows1252Lacks)
{
    const QString source = programPath(QStringLiteral("utf8.dif"));
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF"
            "102 Zo\xC3\xAB\r\n102 \xC5\x81\x61\x64\x61 \xE2\x82\xAC\r\n103 first\r\n");
    f.close();
    SplitDIF(source, farm.folders().programFolder());
    QStringList lines;
    ASSERT_TRUE(text::readLines(programPath(QStringLiteral("DIF.102")), lines));
    EXPECT_EQ(lines, (QStringList{QString::fromUtf8("102 Zo\u00eb"),
                                  QString::fromUtf8("102 \u0141ada \u20ac")}));
    // A type whose lines fit stays in Windows-1252.
    QFile split(programPath(QStringLiteral("DIF.103")));
    ASSERT_TRUE(split.open(QIODevice::ReadOnly));
    EXPECT_EQ(split.readAll(), QByteArray("103 first\r\n"));
}

// A combined file is read in one encoding, decided for the whole file; each split file, read on
// its own as the import reads it, gives exactly the lines the whole file gave: a split file whose
// Windows-1252 bytes would be taken for UTF-8 (or for a byte-order mark) is written in UTF-8
// after a mark instead.
TEST_F(DifReaderTest, SplitFilesReadBackToTheLinesOfTheWholeFile)
{
    const QString folder = farm.folders().programFolder();
    struct Case {
        const char *what;
        QByteArray bytes;
        QString marked; // the split file written in UTF-8 after a mark
    };
    const QList<Case> cases{
        // "JOSÃ©": its own bytes are UTF-8 for "JOSé", but the 103 line's lone byte makes the
        // whole file Windows-1252.
        {"a name that looks like UTF-8", QByteArray("102 JOS\xC3\xA9\r\n103 caf\xE9\r\n"),
         QStringLiteral("DIF.102")},
        // The fuzz target's finding: "0DR", three bytes of a character, a line end and a byte.
        {"bytes like a character", QByteArray::fromHex("304452efbbbb0abb"),
         QStringLiteral("DIF.0DR")},
        {"UTF-8 throughout", QByteArray("102 Zo\xC3\xAB\r\n103 \xC3\x83\xC2\xA9\r\n"),
         QStringLiteral("DIF.103")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString source = programPath(QStringLiteral("combined.dif"));
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        QStringList expected;
        ASSERT_TRUE(text::readLines(source, expected));
        expected.removeIf(
            [](const QString &line) { return !isRecordLine(line) || !isRecordType(line.left(3)); });
        QStringList found;
        for (const QString &part : SplitDIF(source, folder)) {
            RecordLines lines(part);
            QString line;
            while (lines.next(line)) {
                EXPECT_EQ(line.left(3), QFileInfo(part).suffix());
                found << line;
            }
            QFile written(part);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_EQ(written.readAll().startsWith("\xEF\xBB\xBF"),
                      QFileInfo(part).fileName() == c.marked)
                << part.toStdString();
        }
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
    }
}

// A combined file larger than a run of lines sorted in memory is sorted in runs and merged: the
// split files hold what a sort of the whole file in memory gives, equal lines in their order.
TEST_F(DifReaderTest, ALargeCombinedFileIsSplitThroughSortedRuns)
{
    QStringList lines;
    QByteArray bytes;
    quint32 seed = 3;
    for (int i = 0; i < 330000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const char *types[] = {"104", "103", "10A", "10a", "102"};
        QString line = QLatin1String(types[(seed >> 16) % 5])
                       + QStringLiteral(" %1 ").arg((seed >> 8) % 5000, 6, 10, QLatin1Char('0'))
                       + QString(40, QLatin1Char('a' + char(seed % 3))) + QString::number(i);
        if (i % 7 == 0)
            line.replace(4, 6, QStringLiteral("SAME  ")); // equal but for their tail
        lines << line;
        bytes += line.toLatin1() + "\r\n";
    }
    const QString source = programPath(QStringLiteral("large.dif"));
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_GT(bytes.size(), 2 * (8 << 20)); // three runs at least

    const QString folder = farm.folders().programFolder();
    // What a split killed on its way left behind goes with the next one.
    QDir(folder).mkpath(QStringLiteral("DIF-runs-killed"));
    writeLines(QStringLiteral("DIF-runs-killed/0"), {QStringLiteral("x")});
    writeLines(QStringLiteral("DIF-part-killed.tmp"), {QStringLiteral("x")});
    const QStringList written = SplitDIF(source, folder);
    std::stable_sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QStringList split;
    for (const QString &part : written)
        split += readLines(part);
    EXPECT_EQ(written.size(), 4); // 10A and 10a are one type
    EXPECT_EQ(split, lines);
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("DIF-*")}),
              QStringList()); // no runs or parts left behind
}

// A record file larger than the program reads is refused by its size, naming the file and the
// limit, before a table is made or an earlier split is deleted.
TEST_F(DifReaderTest, ARecordFileOverTheLimitIsRefusedByItsSize)
{
    const QString huge = programPath(QStringLiteral("huge.103"));
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(kLargestOutsideFile + 1));
    f.close();
    writeLines(QStringLiteral("DIF.999"), {QStringLiteral("999 earlier")});
    for (int i = 0; i < 2; ++i) {
        try {
            if (i == 0)
                ImportFile(dm, huge, QStringLiteral("IDIF103"), QStringLiteral("103"), {}, true);
            else
                SplitDIF(huge, farm.folders().programFolder());
            ADD_FAILURE() << "the file was read";
        } catch (const InvalidInput &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("huge.103")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("at most 512 MB")))
                << e.message().toStdString();
        }
    }
    EXPECT_FALSE(dm.TableExists(QStringLiteral("103")));
    EXPECT_TRUE(QFile::exists(programPath(QStringLiteral("DIF.999"))));
}

TEST_F(DifReaderTest, MadeUpBullIdsComeFromTheLocalBullId)
{
    writeDef(
        QStringLiteral("ITestBull"),
        {QStringLiteral("[Records]"), QStringLiteral("01=NationalID,String,4,9,0,BullNationalID"),
         QStringLiteral("02=BullID,String,13,12,0,BullNaturalBullID"),
         QStringLiteral("03=LocalBullID,String,25,15"), QStringLiteral("04=Name,String,40,10")});
    dm.RunSQL(QStringLiteral(
        "CREATE TABLE [105] (NationalID TEXT(9), BullID TEXT(12), LocalBullID TEXT(15), Name TEXT(40))"));
    const QString blank(21, QLatin1Char(' '));
    const ReadCount count = ImportFile(
        dm,
        writeLines(QStringLiteral("in.105"),
                   {QStringLiteral("105") + blank + left(QStringLiteral("NB0001234"), 15)
                        + QStringLiteral("Bully"),
                    QStringLiteral("105") + blank + left({}, 15) + QStringLiteral("Nobody")}),
        QStringLiteral("ITestBull"), QStringLiteral("105"), {}, false);
    EXPECT_EQ(count.inserted, 1);
    EXPECT_EQ(count.skipped, 1);
    const QList<QVariantMap> rows = farm.rows(QStringLiteral("SELECT * FROM 105"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(QStringLiteral("BullID")).toString(), QStringLiteral("1234"));
    EXPECT_EQ(rows.first().value(QStringLiteral("NationalID")).toString(),
              QStringLiteral("#00001234"));
}

TEST_F(DifReaderTest, SplittingSortsLinesIntoOneFilePerType)
{
    const QString folder = farm.folders().programFolder();
    writeLines(QStringLiteral("DIF.999"), {QStringLiteral("999 old")});
    // The combined file may itself be one of the old split files.
    const QString source =
        writeLines(QStringLiteral("DIF.103"),
                   {QStringLiteral("103 second"), QStringLiteral("102 cow"),
                    QStringLiteral("103 first"), QStringLiteral("../x"), QStringLiteral("")});
    const QStringList written = SplitDIF(source, folder);
    EXPECT_EQ(written.size(), 2);
    EXPECT_EQ(readLines(programPath(QStringLiteral("DIF.102"))),
              QStringList{QStringLiteral("102 cow")});
    EXPECT_EQ(readLines(programPath(QStringLiteral("DIF.103"))),
              (QStringList{QStringLiteral("103 first"), QStringLiteral("103 second")}));
    EXPECT_FALSE(QFile::exists(programPath(QStringLiteral("DIF.999"))));
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("DIF.*")}).size(), 2);
    EXPECT_THROW(SplitDIF(programPath(QStringLiteral("missing.dif")), folder), InOutError);
    EXPECT_TRUE(QFile::exists(programPath(QStringLiteral("DIF.102"))));
}

TEST_F(DifReaderTest, CleanPcfKeepsOneTypeOrDeletesTheFile)
{
    const QString path =
        writeLines(QStringLiteral("x.pcf"), {QStringLiteral("101 a"), QStringLiteral("102 b")});
    CleanPCF(path, QStringLiteral("102"));
    EXPECT_EQ(readLines(path), QStringList{QStringLiteral("102 b")});
    CleanPCF(path, QStringLiteral("104"));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
