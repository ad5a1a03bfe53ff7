#include "platform/TextCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qw::text;

TEST(TextCodec, Windows1252MapsEveryByteAndBack)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = fromWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC)); // euro sign
    EXPECT_EQ(text.at(0x92), QChar(0x2019)); // right single quote
    EXPECT_EQ(text.at(0x9F), QChar(0x0178)); // Y with diaeresis
    EXPECT_EQ(text.at(0xE9), QChar(0x00E9)); // e acute, as Latin-1
    EXPECT_EQ(toWindows1252(text), all);
    EXPECT_TRUE(fitsWindows1252(text));
}

TEST(TextCodec, UnmappableCharactersBecomeOneQuestionMarkEach)
{
    // l with stroke, and a cow outside the basic plane (two UTF-16 units).
    const QString text = QString::fromUtf8("a\u0142b\U0001F404c");
    EXPECT_EQ(toWindows1252(text), QByteArray("a?b?c"));
    EXPECT_FALSE(fitsWindows1252(text));
}

TEST(TextCodec, ByteOrderMarksChooseTheEncoding)
{
    Encoding found;
    EXPECT_EQ(decode(QByteArray("\xEF\xBB\xBFMa\xC3\xAFs", 8), &found),
              QString::fromUtf8("Ma\u00efs"));
    EXPECT_EQ(found, Encoding::Utf8Bom);
    EXPECT_EQ(decode(QByteArray("Ma\xEFs"), &found), QString::fromUtf8("Ma\u00efs"));
    EXPECT_EQ(found, Encoding::Windows1252);
    EXPECT_EQ(decode(QByteArray("\xFF\xFEO\0K\0", 6), &found), QStringLiteral("OK"));
    EXPECT_EQ(found, Encoding::Utf16LeBom);
    EXPECT_EQ(encode(QString::fromUtf8("\u00efa"), Encoding::Utf8Bom),
              QByteArray("\xEF\xBB\xBF\xC3\xAF"
                         "a"));
}

TEST(TextCodec, LinesSplitAtAnyEndAndAreWrittenWithCrLf)
{
    EXPECT_EQ(splitLines(QStringLiteral("a\r\nb\nc\rd")), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(splitLines(QStringLiteral("a\r\n\r\nb\r\n")), QStringList({"a", "", "b"}));
    EXPECT_TRUE(splitLines(QString()).isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    ASSERT_TRUE(writeLines(path, {QString::fromUtf8("Caf\u00e9"), QString(), QStringLiteral("x")}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Caf\xE9\r\n\r\nx\r\n"));
    QString errorText;
    EXPECT_FALSE(writeLines(dir.filePath("no/such/folder/out.txt"), {"x"}, Encoding::Windows1252,
                            &errorText));
    EXPECT_FALSE(errorText.isEmpty());
}

// LibreOffice saves UTF-8 without a byte-order mark: such a file is read as UTF-8, while plain
// ASCII and Windows-1252 text (whose high bytes seldom form UTF-8 sequences) read as before.
TEST(TextCodec, Utf8WithoutAMarkIsToldByItsBytes)
{
    const struct {
        const char *what;
        QByteArray bytes;
        QString text;
        Encoding encoding;
    } cases[] = {
        {"UTF-8 name",
         QByteArray("\xC3\x91"
                    "and\xC3\xBA,3551"),
         QString::fromUtf8("\u00D1and\u00FA,3551"), Encoding::Utf8},
        {"four-byte sequence", QByteArray("\xF0\x9F\x90\x84"), QString::fromUtf8("\U0001F404"),
         Encoding::Utf8},
        {"plain ASCII", QByteArray("Daisy,12"), QStringLiteral("Daisy,12"), Encoding::Windows1252},
        {"Windows-1252 accents",
         QByteArray("\xD1"
                    "and\xFA"),
         QString::fromUtf8("\u00D1and\u00FA"), Encoding::Windows1252},
        {"a lead byte at the end", QByteArray("abc\xC3"), QString::fromUtf8("abc\u00C3"),
         Encoding::Windows1252},
        {"an overlong form", QByteArray("\xC0\xAF"), QString::fromUtf8("\u00C0\u00AF"),
         Encoding::Windows1252},
        {"a surrogate", QByteArray("\xED\xA0\x80"), QString::fromUtf8("\u00ED\u00A0\u20AC"),
         Encoding::Windows1252},
    };
    for (const auto &c : cases) {
        Encoding found;
        EXPECT_EQ(decode(c.bytes, &found), c.text) << c.what;
        EXPECT_EQ(found, c.encoding) << c.what;
    }
    // Written back as it came: no mark is added.
    EXPECT_EQ(encode(QString::fromUtf8("\u00D1a"), Encoding::Utf8), QByteArray("\xC3\x91"
                                                                               "a"));
}

// Outside files are read a piece at a time: told and decoded in pieces of any size, a file gives
// the encoding and the text it gives whole, also where a piece ends inside a character, a
// byte-order mark or an ill-formed sequence.
TEST(TextCodec, TextReadInPiecesIsTheTextReadWhole)
{
    QList<QByteArray> files = {
        QByteArray(""),
        QByteArray("\xEF"),
        QByteArray("\xEF\xBB"),
        QByteArray("\xFF\xFE"),
        QByteArray("\xEF\xBB\xBF"
                   "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x84z"),
        QByteArray("\xEF\xBB\xBF"
                   "\xEF\xBB\xBF"
                   "a\xC3\xE2\x82"
                   "b\xED\xA0\x80\xF4\x90\x80\x80\xC3"),
        // UTF-16: a pair, half a pair, an odd byte at the end.
        QByteArray::fromHex("fffe4f004b003dd804dc00d8410041"),
        QByteArray("J\xC3\xA9r\xC3\xB4me,\xE2\x82\xAC"
                   "5\r\n"),
        QByteArray("JOS\xC3\xA9\r\n103 \xBB\n"),
        QByteArray("0DR\xEF\xBB\xBB\n\xBB"),
    };
    // Bytes of every kind, with and without a mark.
    quint32 seed = 7;
    for (int i = 0; i < 300; ++i) {
        QByteArray bytes = i % 3 == 0 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        for (int n = int(seed % 40); n > 0; --n) {
            seed = seed * 1103515245u + 12345u;
            const unsigned r = (seed >> 16) % 8;
            bytes.append(char(r < 3   ? 'A'
                              : r < 5 ? 0x80 + (seed >> 8) % 64
                              : r < 6 ? 0xC2 + (seed >> 4) % 51
                                      : (seed >> 8) % 256));
        }
        files << bytes;
    }
    for (const QByteArray &bytes : files) {
        Encoding whole;
        const QString text = decode(bytes, &whole);
        for (qsizetype size = 1; size <= 7; ++size) {
            EncodingScanner scanner;
            for (qsizetype at = 0; at < bytes.size(); at += size)
                scanner.feed(QByteArrayView(bytes).sliced(at, std::min(size, bytes.size() - at)));
            ASSERT_EQ(scanner.found(), whole)
                << bytes.toHex().constData() << " in pieces of " << size;
            StreamDecoder decoder(whole);
            QString pieces;
            for (qsizetype at = 0; at < bytes.size(); at += size)
                pieces += decoder.decode(
                    QByteArrayView(bytes).sliced(at, std::min(size, bytes.size() - at)));
            pieces += decoder.finish();
            ASSERT_EQ(pieces, text) << bytes.toHex().constData() << " in pieces of " << size;
        }
    }
    // Each ill-formed part of UTF-8 after a mark is one replacement character.
    EXPECT_EQ(decode(QByteArray("\xEF\xBB\xBF"
                                "a\xE2\x82"
                                "b\xC3")),
              QString::fromUtf8("a\uFFFDb\uFFFD"));
}

TEST(TextCodec, LinesAreWrittenOneAtATimeAndReplaceTheFileAtCommit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    {
        LineWriter out(path, Encoding::Utf8Bom);
        out.writeLine(QString::fromUtf8("Zo\u00eb"));
        out.writeLine(QString());
    }
    EXPECT_FALSE(QFile::exists(path)); // no commit, no file
    LineWriter out(path, Encoding::Utf8Bom);
    out.writeLine(QString::fromUtf8("Zo\u00eb"));
    out.writeLine(QStringLiteral("x"));
    ASSERT_TRUE(out.commit());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBFZo\xC3\xAB\r\nx\r\n"));
    LineWriter nowhere(dir.filePath("no/such/folder/out.txt"), Encoding::Windows1252);
    nowhere.writeLine(QStringLiteral("x"));
    QString why;
    EXPECT_FALSE(nowhere.commit(&why));
    EXPECT_FALSE(why.isEmpty());
}
