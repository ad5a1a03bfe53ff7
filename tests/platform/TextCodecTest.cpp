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
