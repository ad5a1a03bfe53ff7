#include "core/OutsideFiles.h"

#include "platform/TextCodec.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qw;

namespace {

struct OutsideFilesTest : ::testing::Test {
    QTemporaryDir dir;
    QString write(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // A file of the given size that takes no room on the disk (its bytes are zeros).
    QString sparse(const char *name, qint64 size)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(size));
        return path;
    }
    static QStringList lines(const QString &path, qsizetype longest = 1 << 20)
    {
        OutsideLines file(path, longest);
        QStringList out;
        QString line;
        while (file.next(line)) {
            out << line;
            EXPECT_EQ(file.lineNumber(), out.size());
        }
        return out;
    }
};

// A file larger than the program reads is refused by its size at once, before a byte of it is
// read, naming the file and the limit; one at the limit is read.
TEST_F(OutsideFilesTest, AFileOverTheLimitIsRefusedByItsSizeBeforeItIsRead)
{
    const QString huge = sparse("huge.103", kLargestOutsideFile + 1);
    QElapsedTimer clock;
    clock.start();
    try {
        OutsideText text(huge);
        ADD_FAILURE() << "the file was opened";
    } catch (const InvalidInput &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("huge.103"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("at most 512 MB")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("holds 513 MB")))
            << e.message().toStdString();
    }
    EXPECT_LT(clock.elapsed(), 1000);

    const QString small = write("small.csv", QByteArray(100, 'x'));
    EXPECT_NO_THROW(OutsideText(small, 100));
    EXPECT_THROW(OutsideText(small, 99), InvalidInput);
    EXPECT_THROW(OutsideText(dir.filePath("none.csv")), InOutError);
    EXPECT_THROW(OutsideText(dir.path()), InOutError);
}

// Read a line at a time, a file gives the lines text::readLines gives for it whole, whatever its
// encoding and line ends, also where a line end or a character falls between two pieces read.
TEST_F(OutsideFilesTest, LinesComeAsTheWholeFileGivesThem)
{
    const qsizetype piece = 1 << 20;
    QByteArray crLfSplit(piece - 1, 'a');
    crLfSplit += "\r\nb\r";
    QByteArray utf8Split = "\xEF\xBB\xBF" + QByteArray(piece - 4, 'a');
    utf8Split += "\xE2\x82\xAC\r\n\xC3\xA9";
    const QList<QByteArray> files = {
        "",
        "\r\n",
        "a\r\n\r\nb\nc\rd",
        "a\n\n",
        "Caf\xE9\r\n",
        "\xEF\xBB\xBF"
        "Zo\xC3\xAB\r\n\xC5\x81"
        "ada",
        QByteArray::fromHex("fffe4f000d000a004b00"),
        crLfSplit,
        utf8Split,
    };
    for (const QByteArray &bytes : files) {
        const QString path = write("in.txt", bytes);
        QStringList whole;
        ASSERT_TRUE(text::readLines(path, whole));
        EXPECT_EQ(lines(path), whole) << bytes.left(40).toHex().constData();
        if (!bytes.startsWith("\xFF\xFE")) { // counted on the bytes: a guide only for UTF-16
            EXPECT_EQ(OutsideText(path).lineCount(), whole.size())
                << bytes.left(40).toHex().constData();
        }
    }
}

// A line longer than its reader's limit stops the reading there, naming the file, the line and
// the limit; the rest of the line is never held.
TEST_F(OutsideFilesTest, ALineOverItsLimitIsRefusedWhereItIs)
{
    const QString path =
        write("long.dif", "abc\r\n" + QByteArray(10, 'x') + "\r\n" + QByteArray(11, 'y') + "\r\n");
    OutsideLines file(path, 10);
    QString line;
    ASSERT_TRUE(file.next(line));
    ASSERT_TRUE(file.next(line));
    EXPECT_EQ(line, QString(10, QLatin1Char('x')));
    try {
        file.next(line);
        ADD_FAILURE() << "the long line was read";
    } catch (const LineTooLong &e) {
        EXPECT_EQ(e.line(), 3);
        EXPECT_EQ(e.limit(), 10);
        EXPECT_TRUE(e.message().contains(
            QStringLiteral("long.dif cannot be read: its line 3 is longer than 10 characters")))
            << e.message().toStdString();
    }

    // A file of nothing but NUL bytes is one long line: refused at its limit, not read whole.
    const QString nuls = sparse("nuls.103", 256 << 20);
    QElapsedTimer clock;
    clock.start();
    OutsideLines zeros(nuls, 10000);
    EXPECT_THROW(zeros.next(line), LineTooLong);
    EXPECT_LE(line.size(), 10000);
    EXPECT_LT(clock.elapsed(), 5000); // the first pass only, which tells the encoding
}

TEST_F(OutsideFilesTest, SameContentsAreComparedByTheirBytes)
{
    QByteArray big(3 << 20, 'a');
    const QString a = write("a", big);
    const QString b = write("b", big);
    EXPECT_TRUE(SameFileContents(a, b));
    big[big.size() - 1] = 'b';
    const QString c = write("c", big);
    EXPECT_FALSE(SameFileContents(a, c));
    EXPECT_FALSE(SameFileContents(a, write("d", big.left(10))));
    EXPECT_FALSE(SameFileContents(a, dir.filePath("none")));
}

TEST_F(OutsideFilesTest, AScriptIsReadWholeWithinItsLimit)
{
    const QString path = write("script.sql", "\xEF\xBB\xBF"
                                             "UPDATE Cow SET Name = 'Zo\xC3\xAB'\r\n");
    EXPECT_EQ(ReadOutsideText(path, 100),
              QString::fromUtf8("UPDATE Cow SET Name = 'Zo\u00eb'\r\n"));
    EXPECT_THROW(ReadOutsideText(path, 10), InvalidInput);
}

} // namespace
