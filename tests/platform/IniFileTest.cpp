/*
 * Pins down how IniFile reads, writes and deletes entries in a Windows-style ini file, down to the
 * exact bytes. The fixture writes and reads the file with plain QFile calls, past the class under
 * test, so that line ends, encoding and order can be compared as they are on disk. Some tests also
 * change the file underneath an existing IniFile, which must take its answers from the current
 * content.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qw;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString path() const { return dir_.filePath("Config.Ini"); }
    void writeRaw(const QByteArray &bytes)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray raw() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(IniFileTest, ReadsValuesByWindowsRules)
{
    writeRaw("; a comment line\r\n"
             "[Settings]\r\n"
             "DataLocation=C:\\Farm\\Data\r\n"
             "List=a,b;c=d \"e\" 'f'\r\n"
             "  Padded  =   spaced out   \r\n"
             "Double=\"quoted value\"\r\n"
             "Single='single'\r\n"
             "Mismatched=\"left only\r\n"
             "Inner=\"a\" and \"b\"\r\n"
             "TwoPairs=\"\"x\"\"\r\n"
             "Lone=\"\r\n"
             "Empty=\r\n"
             "Dup=first\r\n"
             "dup=second\r\n"
             "NoEquals\r\n"
             ";Hidden=not a key\r\n"
             "[Other]\r\n"
             "Dup=other section\r\n");
    const IniFile ini(path());
    struct Case {
        const char *section, *key, *expected;
    };
    // A quote pair is stripped only when the value both starts and ends with the same quote, and
    // only once: ""x"" becomes "x". A lone quote is its own first and last character but no pair,
    // so it stays.
    const Case cases[] = {
        {"Settings", "DataLocation", "C:\\Farm\\Data"},
        {"SETTINGS", "datalocation", "C:\\Farm\\Data"}, // names ignore letter case
        {"Settings", "List", "a,b;c=d \"e\" 'f'"},      // values raw, ';' starts no comment
        {"Settings", "Padded", "spaced out"},           // blanks around trimmed
        {"Settings", "Double", "quoted value"},         // one pair stripped
        {"Settings", "Single", "single"},
        {"Settings", "Mismatched", "\"left only"},
        {"Settings", "Inner", "a\" and \"b"}, // the outer pair only
        {"Settings", "TwoPairs", "\"x\""},
        {"Settings", "Lone", "\""},
        {"Settings", "Empty", ""},
        {"Settings", "Dup", "first"}, // the first value wins
        {"Other", "Dup", "other section"},
        {"Settings", "Hidden", "<default>"}, // a comment is no key
        {"Settings", "NoEquals", "<default>"},
        {"Missing", "Dup", "<default>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, "<default>"), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    EXPECT_TRUE(ini.valueExists("settings", "EMPTY"));
    EXPECT_FALSE(ini.valueExists("Settings", "Hidden"));
    EXPECT_EQ(ini.readSections(), QStringList({"Settings", "Other"}));
    // Keys come in file order under their first spelling: dup is not listed beside Dup, and the
    // line without = and the commented line give no key.
    EXPECT_EQ(ini.readSection("Settings"),
              QStringList({"DataLocation", "List", "Padded", "Double", "Single", "Mismatched",
                           "Inner", "TwoPairs", "Lone", "Empty", "Dup"}));
    const auto pairs = ini.readSectionValues("Other");
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_EQ(pairs[0].key, "Dup");
    EXPECT_EQ(pairs[0].value, "other section");
}

TEST_F(IniFileTest, NumbersAndFlagsFallBackToTheDefault)
{
    writeRaw("[S]\r\nA=42\r\nB= -7 \r\nC=12abc\r\nD=\r\nE=3.5\r\nF=0\r\nG=Y\r\n");
    const IniFile ini(path());
    struct Case {
        const char *key;
        int expected;
    };
    // Blanks around the number are allowed, as in B, but the rest must be a whole integer: 12abc
    // and 3.5 give the default, not 12 or 3.
    const Case cases[] = {{"A", 42}, {"B", -7}, {"C", 99}, {"D", 99},
                          {"E", 99}, {"F", 0},  {"G", 99}, {"Missing", 99}};
    for (const Case &c : cases)
        EXPECT_EQ(ini.readInteger("S", c.key, 99), c.expected) << c.key;
    EXPECT_TRUE(ini.readBool("S", "A", false));
    EXPECT_FALSE(ini.readBool("S", "F", true));
    EXPECT_TRUE(ini.readBool("S", "G", true)); // not a number: the default
    EXPECT_FALSE(ini.readBool("S", "Missing", false));
}

TEST_F(IniFileTest, WritesKeepFileOrderAndUseCrLf)
{
    writeRaw("; kept\n[Settings]\nA=1\nb=2\n\n[FTP]\nHost=x\n");
    IniFile ini(path());
    ASSERT_TRUE(ini.writeString("settings", "B", "changed, with = and ;"));
    ASSERT_TRUE(ini.writeString("Settings", "New", "appended"));
    ASSERT_TRUE(ini.writeInteger("Layout", "Width", 640));
    ASSERT_TRUE(ini.writeBool("FTP", "Passive", true));
    // The whole file comes out with CrLf although it was read with bare line feeds. New lands
    // after the last key of its section, before the blank line, and Passive goes into FTP although
    // Layout already follows it. A new section gets a blank line ahead of it.
    EXPECT_EQ(raw(), QByteArray("; kept\r\n"
                                "[Settings]\r\n"
                                "A=1\r\n"
                                "b=changed, with = and ;\r\n"
                                "New=appended\r\n"
                                "\r\n"
                                "[FTP]\r\n"
                                "Host=x\r\n"
                                "Passive=1\r\n"
                                "\r\n"
                                "[Layout]\r\n"
                                "Width=640\r\n"));
    EXPECT_EQ(ini.readString("Settings", "b"), "changed, with = and ;");
}

TEST_F(IniFileTest, ErasesKeysAndSections)
{
    writeRaw("[A]\r\nx=1\r\ny=2\r\nX=3\r\n[B]\r\nz=1\r\n[a]\r\nw=4\r\n");
    IniFile ini(path());
    // Both x=1 and X=3 have to go. If only the first were removed, the next check would find the
    // other.
    ASSERT_TRUE(ini.deleteKey("a", "X"));
    EXPECT_FALSE(ini.valueExists("A", "x"));
    EXPECT_EQ(ini.readString("A", "y"), "2");
    const QByteArray before = raw();
    ASSERT_TRUE(ini.deleteKey("A", "nothing"));
    ASSERT_TRUE(ini.eraseSection("Nowhere"));
    EXPECT_EQ(raw(), before);
    // [A] and [a] are the same section in two places, so w goes too and only [B] is left.
    ASSERT_TRUE(ini.eraseSection("A"));
    EXPECT_FALSE(ini.sectionExists("a"));
    EXPECT_EQ(raw(), QByteArray("[B]\r\nz=1\r\n"));
}

TEST_F(IniFileTest, OpensTheFileAfreshOnEveryAccess)
{
    IniFile ini(path());
    EXPECT_EQ(ini.readString("S", "K", "none"), "none"); // a missing file reads as empty
    EXPECT_FALSE(QFile::exists(path()));
    ASSERT_TRUE(ini.writeString("S", "K", "1"));
    EXPECT_TRUE(QFile::exists(path()));
    writeRaw("[S]\r\nK=changed behind its back\r\n");
    EXPECT_EQ(ini.readString("S", "K"), "changed behind its back");
}

TEST_F(IniFileTest, KeepsTheEncodingItFound)
{
    // Without a byte order mark these bytes are read as Windows-1252, where E1 is a-acute and 80
    // the euro sign. On writing, e-acute becomes E9, while the letter U+0142 has no place there
    // and turns into a question mark.
    writeRaw("[Farm]\r\nOwner=Se\xE1n \x80\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString("Farm", "Owner"), QString::fromUtf8("Se\u00e1n \u20ac"));
    ASSERT_TRUE(ini.writeString("Farm", "Place", QString::fromUtf8("Caf\u00e9 \u0142")));
    EXPECT_EQ(raw(), QByteArray("[Farm]\r\nOwner=Se\xE1n \x80\r\nPlace=Caf\xE9 ?\r\n"));

    // The same object now meets a UTF-8 byte order mark and has to switch, and the mark must still
    // be there after the write.
    writeRaw("\xEF\xBB\xBF[Farm]\r\nOwner=\xC5\x81ukasz\r\n");
    EXPECT_EQ(ini.readString("Farm", "Owner"), QString::fromUtf8("\u0141ukasz"));
    ASSERT_TRUE(ini.writeString("Farm", "Place", QString::fromUtf8("\u0141\u00f3d\u017a")));
    // The literal is split before the d because d is a hex digit and would otherwise be read as
    // part of the \xB3 escape.
    EXPECT_EQ(raw(), QByteArray("\xEF\xBB\xBF[Farm]\r\nOwner=\xC5\x81ukasz\r\n"
                                "Place=\xC5\x81\xC3\xB3"
                                "d\xC5\xBA\r\n"));
}

TEST_F(IniFileTest, AValueWithLineBreaksStaysOneLine)
{
    IniFile ini(path());
    // A line break inside a value would start a new line in the file. Each break becomes one
    // blank, with \r\n counted as one.
    ASSERT_TRUE(ini.writeString("S", "Notes", "one\r\ntwo\nthree"));
    ASSERT_TRUE(ini.writeString("S", "After", "x"));
    EXPECT_EQ(ini.readString("S", "Notes"), "one two three");
    EXPECT_EQ(ini.readString("S", "After"), "x");
}

TEST_F(IniFileTest, AFailedWriteSaysWhy)
{
    IniFile ini(dir_.filePath("missing/folder/Config.Ini"));
    EXPECT_FALSE(ini.writeString("S", "K", "v"));
    EXPECT_FALSE(ini.errorString().isEmpty());
}
