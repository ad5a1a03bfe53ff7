/*
 * Checks the shared helpers for dates, SQL text, list conversion, key filtering, scrambling and
 * settings kept in ini files. The conversions run mostly from tables of cases, and the list
 * helpers change the list they are given in place. The local date format and the program folder
 * are globals that steer the code under test, so a test that changes the format must put it back.
 * Tests that work on files create their own TempFolders first and take their paths from it.
 */
#include "core/Common.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/settings/NumericSettings.h"
#include "support/TempFolders.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qw;

// The date part has no leading zeros, but the time keeps two digits and is separated by dots.
// SQLDate drops the time of a QDateTime, while SQLDateTime writes even midnight in full.
TEST(Common, DateLiteralsAreMonthFirstWithoutLeadingZeros)
{
    EXPECT_EQ(USDateStr(QDate(2024, 3, 5)), "3/5/2024");
    EXPECT_EQ(SQLDate(QDate(2024, 3, 5)), "#3/5/2024#");
    EXPECT_EQ(SQLDate(QDateTime(QDate(2024, 12, 25), QTime(23, 59))), "#12/25/2024#");
    EXPECT_EQ(SQLDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9))), "#3/5/2024 14.05.09#");
    EXPECT_EQ(SQLDateTime(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "#3/5/2024 00.00.00#");
}

TEST(Common, QuotingHelpers)
{
    struct Case {
        QString text;
        QChar quote;
        QString endQuoted, safe;
    };
    // EndQuote only makes sure that the text starts and ends with the quote and leaves inner ones
    // alone; QuoteSQL doubles the quotes inside and then wraps the text. A lone ' shows the
    // difference: two characters from the first, four from the second.
    const Case cases[] = {
        {"Daisy", '"', "\"Daisy\"", "\"Daisy\""},
        {"\"Daisy", '"', "\"Daisy\"", "\"\"\"Daisy\""},
        {"Daisy\"", '"', "\"Daisy\"", "\"Daisy\"\"\""},
        {"O'Brien", '\'', "'O'Brien'", "'O''Brien'"},
        {"O'Brien", '"', "\"O'Brien\"", "\"O'Brien\""},
        {"", '\'', "''", "''"},
        {"'", '\'', "''", "''''"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EndQuote(c.text, c.quote), c.endQuoted) << c.text.toStdString();
        EXPECT_EQ(QuoteSQL(c.text, c.quote), c.safe) << c.text.toStdString();
    }
    EXPECT_EQ(SQLTextOrNull(""), "Null");
    EXPECT_EQ(SQLTextOrNull("O'Brien"), "'O''Brien'");
    // Each ampersand is doubled on its own, so an existing pair becomes four.
    EXPECT_EQ(EscapeAmpersands("Mating && Preg & Test"), "Mating &&&& Preg && Test");
}

TEST(Common, ListConverters)
{
    QStringList swapped{"5/3/2024", "", "12/11/2023"};
    // The flag drops empty entries. Both parts are padded to two digits, so swapping back restores
    // the order but not the spelling: 5/3/2024 returns as 05/03/2024.
    SwapDayMonthList(swapped, true);
    EXPECT_EQ(swapped, QStringList({"03/05/2024", "11/12/2023"}));
    SwapDayMonthList(swapped, false);
    EXPECT_EQ(swapped, QStringList({"05/03/2024", "12/11/2023"}));
    QStringList keepEmpty{"", "1/2/2024"};
    SwapDayMonthList(keepEmpty, false);
    EXPECT_EQ(keepEmpty, QStringList({"", "02/01/2024"}));
    QStringList notDate{"5-3-2024"};
    EXPECT_THROW(SwapDayMonthList(notDate, false), InvalidInput);

    QStringList dates{"5/03/2024", "", "25/12/2023 14:30", "1/1/24"};
    // Entries are read day first, lose their time, and get a four-digit year; with false an empty
    // entry keeps its place in the list.
    DateListToUS(dates, false);
    EXPECT_EQ(dates, QStringList({"3/5/2024", "", "12/25/2023", "1/1/2024"}));
    QStringList withEmpty{"", "5/3/2024", ""};
    DateListToUS(withEmpty, true);
    EXPECT_EQ(withEmpty, QStringList({"3/5/2024"}));
    QStringList bad{"31/02/2024"};
    // The text has the right shape, but 31 February is not in the calendar, so the whole call
    // fails.
    EXPECT_THROW(DateListToUS(bad, false), InvalidInput);

    QStringList quoted{"A", "", "\"B", "C\""};
    QuoteList(quoted, '"', false);
    EXPECT_EQ(quoted, QStringList({"\"A\"", "", "\"B\"", "\"C\""}));
    // The entries are already quoted and gain no second pair of quotes; only the empty one goes,
    // leaving 4 - 1 = 3.
    QuoteList(quoted, '"', true);
    EXPECT_EQ(quoted.size(), 3);
}

// Dates are read in the farmer's order, with or without a time; anything else is no date.
TEST(Common, LocalDatesAreReadInTheFarmersOrder)
{
    const struct {
        const char *text;
        QDateTime expected; // invalid: not a date
    } cases[] = {
        {"5/3/2024", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"  05.03.2024 ", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"5-3-24", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"5/3/2024 14:05", QDateTime(QDate(2024, 3, 5), QTime(14, 5))},
        {"05/03/2024\t14.05.09 ", QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9))},
        {"31/02/2024", {}},
        {"5/3/2024 25:00", {}},
        {"5/3/2024x", {}},
        {"5/3/202412:00", {}},
        {"5/3/2024 14:05:", {}},
        {"5/3/20245", {}},
        {"2024-03-05", {}},
        {"5/3", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        // Text that is no date expects a default QDateTime, and two invalid ones compare equal, so
        // one check serves both kinds of row.
        EXPECT_EQ(parseLocalDateTime(QString::fromUtf8(c.text)), c.expected) << c.text;
        QDate date;
        QTime time;
        // This reader reports failure through its return value, so the date and time are compared
        // only where a valid result is expected.
        EXPECT_EQ(parseLocalDateParts(QString::fromUtf8(c.text), date, time), c.expected.isValid())
            << c.text;
        if (c.expected.isValid()) {
            EXPECT_EQ(QDateTime(date, time), c.expected) << c.text;
        }
    }
    // The format is saved because later tests read the same global. A failed EXPECT does not leave
    // the function, so the restore below still runs.
    const QString farmers = LocalDateFormat;
    LocalDateFormat = QStringLiteral("MM/dd/yyyy");
    EXPECT_EQ(parseLocalDateTime(QStringLiteral("3/5/2024")).date(), QDate(2024, 3, 5));
    LocalDateFormat = farmers;
    EXPECT_EQ(parseLocalDateTime(QStringLiteral("3/5/2024")).date(), QDate(2024, 5, 3));
}

TEST(Common, MonthArithmetic)
{
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(2023, 2), 28);
    // 1900 is divisible by 100 but not by 400, so it has no leap day; 2000 has one.
    EXPECT_EQ(DaysInAMonth(1900, 2), 28);
    EXPECT_EQ(DaysInAMonth(2000, 2), 29);
    EXPECT_EQ(DaysInAMonth(2023, 12), 31);

    struct Case {
        QDate from, to;
        float months;
    };
    // If the end day comes before the start day, one month is taken off and the days are counted
    // through the end of the start month: 20 November to 5 January is 1 month and (30 - 20) + 5 =
    // 15 days. The fraction is in thirtieths whatever the month, and an end before the start gives
    // a negative result.
    const Case cases[] = {
        {{2023, 1, 31}, {2023, 3, 1}, 1.0f + 1.0f / 30.0f}, // the start month's days count
        {{2023, 1, 15}, {2023, 3, 20}, 2.0f + 5.0f / 30.0f},  {{2024, 2, 10}, {2024, 2, 10}, 0.0f},
        {{2023, 11, 20}, {2024, 1, 5}, 1.0f + 15.0f / 30.0f}, {{2024, 3, 5}, {2024, 1, 5}, -2.0f},
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(MonthsBetweenDates(c.from, c.to), c.months)
            << c.from.toString().toStdString() << " to " << c.to.toString().toStdString();
}

TEST(Common, NumericKeyFilter)
{
    // A null QChar as the result means that the key is to be ignored.
    const QChar swallowed;
    struct Case {
        const char *text, *kind;
        QChar key;
        QChar expected;
    };
    // Backspace (8) and Enter (13) must pass, or the field could not be edited or left. A Percent
    // field takes digits and the percent sign, but neither a minus nor a point.
    const Case cases[] = {
        {"12", "Number", '3', '3'},
        {"12", "Number", '-', '-'},
        {"12", "Number", '.', '.'},
        {"1.2", "Number", '.', swallowed}, // a second point
        {"12", "Number", 'a', swallowed},
        {"12", "Number", QChar(8), QChar(8)},
        {"12", "Number", QChar(13), QChar(13)},
        {"12", "Percent", '%', '%'},
        {"12", "Percent", '-', swallowed},
        {"12", "Percent", '.', swallowed},
        {"12", "Percent", '5', '5'},
        {"12", "Number", '%', swallowed},
        {"12", "number", '5', swallowed}, // the kind is matched exactly
        {"12", "Text", '5', swallowed},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckNumericKey(c.text, c.kind, c.key), c.expected)
            << c.text << " " << c.kind << " " << int(c.key.unicode());
}

TEST(Common, ScramblerRoundTripsEveryCharacterItCanCarry)
{
    QString all;
    // These are 94 characters, matching the modulus: a remainder of 0 to 93 plus 32 lands in 32 to
    // 125 again, which makes the step reversible.
    for (int c = 32; c <= 125; ++c)
        all += QChar(c);
    const QString scrambled = ScrambleText(all, true);
    for (const QChar c : scrambled)
        EXPECT_TRUE(c.unicode() >= 32 && c.unicode() <= 125);
    EXPECT_NE(scrambled, all);
    EXPECT_EQ(ScrambleText(scrambled, false), all);
    EXPECT_EQ(ScrambleText("A", true), "("); // ((65 + 37) mod 94) + 32 = 40
    EXPECT_EQ(ScrambleText("(", false), "A");
}

TEST(Common, ScramblerRefusesACharacterItCannotCarry)
{
    // The tilde is 126, one past the top of the range, and a tab is 9, below it; the accented
    // letters lie above it. Reduced modulo 94 they would come back as other characters, so they
    // are refused.
    for (const QString &text : {QStringLiteral("pass~word"), QString::fromUtf8("Se\u00e1n"),
                                QString::fromUtf8("\u0141ukasz"), QStringLiteral("tab\there")}) {
        // Caught by hand because the message is checked as well as the type.
        try {
            ScrambleText(text, true);
            ADD_FAILURE() << "accepted " << text.toStdString();
        } catch (const InvalidInput &e) {
            EXPECT_TRUE(e.message().contains("can not be kept")) << e.message().toStdString();
        }
    }
}

TEST(Common, StripTrailingBackslash)
{
    EXPECT_EQ(StripTrailingBackslash("C:\\Farm\\"), "C:\\Farm");
    EXPECT_EQ(StripTrailingBackslash("/farm/data/"), "/farm/data");
    // One separator is removed, not the whole run, and both kinds of slash count.
    EXPECT_EQ(StripTrailingBackslash("/farm/data//"), "/farm/data/");
    EXPECT_EQ(StripTrailingBackslash("/farm"), "/farm");
    EXPECT_EQ(StripTrailingBackslash(""), "");
}

TEST(Common, ConfigIniInTheProgramFolder)
{
    test::TempFolders folders;
    EXPECT_EQ(ReadConfig("Settings", "HeiferAge", "15"), "15"); // no file yet
    EXPECT_FALSE(ConfigValueExists("Settings", "HeiferAge"));
    WriteConfig("Settings", "HeiferAge", "14");
    EXPECT_TRUE(QFile::exists(folders.programFolder() + "/Config.Ini"));
    EXPECT_TRUE(ConfigValueExists("settings", "heiferage"));
    EXPECT_EQ(ReadConfig("Settings", "HeiferAge", "15"), "14");
    EXPECT_EQ(SettingNumber("Settings", "HeiferAge"), 14);
    WriteConfig("Settings", "DryAge", "thirty");
    // Text that is no number falls back to 36 for this setting, while ReadConfig still returns the
    // stored word.
    EXPECT_EQ(SettingNumber("Settings", "DryAge"), 36);
    ConfigDeleteKey("Settings", "HeiferAge");
    EXPECT_FALSE(ConfigValueExists("Settings", "HeiferAge"));
    EXPECT_EQ(ReadConfig("Settings", "DryAge", ""), "thirty");
}

TEST(Common, ConfigIniIsFoundWhateverItsLetterCase)
{
    test::TempFolders folders;
    test::TempFolders::writeFile(folders.programFolder() + "/CONFIG.INI",
                                 "[Settings]\r\nRecalcGroups=Y\r\n");
    EXPECT_EQ(ReadConfig("Settings", "RecalcGroups", "N"), "Y");
    // On a case-sensitive file system the two spellings are two files. The write must go to the
    // one already there, or the new value would land in a second file; the CRLF line ends are kept
    // as well.
    WriteConfig("Settings", "RecalcGroups", "N");
    EXPECT_EQ(test::TempFolders::readFile(folders.programFolder() + "/CONFIG.INI"),
              "[Settings]\r\nRecalcGroups=N\r\n");
    EXPECT_FALSE(QFile::exists(folders.programFolder() + "/Config.Ini"));
}

TEST(Common, WriteConfigRaisesWhenTheFileCannotBeWritten)
{
    test::TempFolders folders;
    // The write does not create folders, so the value cannot be stored and the caller has to learn
    // of it.
    ProgramFolder = folders.programFolder() + "/does/not/exist";
    EXPECT_THROW(WriteConfig("Settings", "X", "1"), InOutError);
}

TEST(Common, ScrambledSettingsRoundTripThroughTheFile)
{
    test::TempFolders folders;
    const QString file = folders.userStateFolder() + "/Mail.ini";
    // "@" scrambles to a quote, a blank stays at the edge: both must come back whole.
    const QStringList values{"Jo O'Brien", "@farm", "pass@", " padded ", "", "x\"y"};
    for (int i = 0; i < values.size(); ++i)
        WriteScrambledIni(file, "Settings", QStringLiteral("EM%1").arg(i + 1), values[i]);
    // The default "-" tells the stored empty string of EM5 from a key that is absent, like EM9
    // below.
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(ReadScrambledIni(file, "Settings", QStringLiteral("EM%1").arg(i + 1), "-"),
                  values[i]);
    EXPECT_EQ(ReadScrambledIni(file, "Settings", "EM9", "No"), "No");
    EXPECT_FALSE(test::TempFolders::readFile(file).contains("O'Brien"));
    EXPECT_THROW(WriteScrambledIni(file, "Settings", "EM6", "pa~ss"), InvalidInput);
    // The text is refused before the file changes, so EM6 still holds the sixth value.
    EXPECT_EQ(ReadScrambledIni(file, "Settings", "EM6", "-"), values[5]);
}

TEST(SharedGlobals, ConstantTables)
{
    EXPECT_EQ(MonthNames[0], "January");
    EXPECT_EQ(MonthNames[11], "December");
    // The table holds the lengths of a common year; DaysInAMonth is what gives 29 in a leap year.
    EXPECT_EQ(MonthDays[1], 28);
    int days = 0;
    for (int d : MonthDays)
        days += d;
    EXPECT_EQ(days, 365);
    // Entries are reached by position, so both ends and one between are pinned: an insertion would
    // shift those after it.
    EXPECT_EQ(SQLOperators[0], "IN");
    EXPECT_EQ(SQLOperators[7], "NOT IN");
    EXPECT_EQ(SQLOperators[11], "IS NOT NULL");
    EXPECT_EQ(eventColours(1).text, "clBlack");
    EXPECT_EQ(eventColours(11).background, "clWhite");
}

TEST(SharedGlobals, FilesUnderTheFoldersAreFoundWhateverTheirLetterCase)
{
    test::TempFolders folders;
    test::TempFolders::writeFile(folders.programFolder() + "/settings/PEDIGREE.sql", "x");
    // Backslashes become slashes, and the path returned takes the spelling found on disk, not the
    // one asked for.
    EXPECT_EQ(programFile("Settings\\Pedigree.SQL"),
              folders.programFolder() + "/settings/PEDIGREE.sql");
    EXPECT_EQ(dataFile("data\\Master.db"), folders.dataFolder() + "/Data/Master.db");
    EXPECT_EQ(configFilePath(), folders.programFolder() + "/Config.Ini");
}
