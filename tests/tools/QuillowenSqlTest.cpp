/*
 * Runs the built command-line tool as a separate process and checks its exit code, standard output
 * and standard error, so argument parsing, database creation and CSV printing are tested together.
 * The fixture gives each test its own temporary data folder, and runs within one test share it, so
 * a later run can read tables an earlier one made. One test skips the process and calls the CSV
 * functions directly.
 */
#include "tools/quillowen-sql/CsvOutput.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ToolRun {
    // Stays -1 when the tool could not be started, and becomes -2 when it crashed, so neither can
    // be mistaken for the codes 0, 1 and 2 the tests expect.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built quillowen-sql with the arguments, feeding input on standard input.
ToolRun sqlTool(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(QStringLiteral(QW_SQL_TOOL), arguments);
    if (!process.waitForStarted(10000))
        return {};
    process.write(input);
    // Signals end of input; without it a tool reading statements from standard input would keep
    // waiting for more.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    ToolRun r;
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

class QuillowenSqlTest : public ::testing::Test {
protected:
    // Puts the data folder ahead of the test's own arguments. A test that needs a missing or
    // different folder calls sqlTool directly.
    QStringList args(const QStringList &more) const
    {
        return QStringList{"--data", dir.path()} + more;
    }
    QTemporaryDir dir;
};

TEST_F(QuillowenSqlTest, CreatesTheDatabaseAndPrintsRowsAsCsv)
{
    // Dates go in as day numbers: 45356 is 2024-03-05, and the .75 in 45356.75 is three quarters
    // of a day, 18:00. The third insert leaves Twin out to show that its default of 0 applies.
    const ToolRun r = sqlTool(args({
        "-e",
        "CREATE TABLE Calf (NationalID TEXT(9), Name TEXT(16), Born DATETIME, "
        "Twin YESNO NOT NULL DEFAULT 0, Weight DOUBLE, CowID INTEGER)",
        "-e",
        "INSERT INTO Calf VALUES ('N1', 'Daisy, the best', 45356, -1, 410.5, 7)",
        "-e",
        "INSERT INTO Calf VALUES ('N2', NULL, 45356.75, 0, 1, NULL)",
        "-e",
        "INSERT INTO Calf (NationalID, Weight) VALUES ('N3', 0.1)",
        "-e",
        "SELECT NationalID, Name, Born, Twin, Weight, CowID, Weight / 3 AS Third "
        "FROM Calf ORDER BY NationalID",
    }));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("Data/Master.db")));
    EXPECT_EQ(r.err, "");
    const QStringList lines = r.out.split('\n');
    // A header and three rows, each ending in a newline, split into five pieces, the last one
    // empty.
    ASSERT_EQ(lines.size(), 5) << r.out.toStdString();
    EXPECT_EQ(lines[0], "NationalID,Name,Born,Twin,Weight,CowID,Third");
    EXPECT_EQ(lines[1], "N1,\"Daisy, the best\",2024-03-05,-1,410.5,7,136.833333333333");
    EXPECT_EQ(lines[2], "N2,,2024-03-05 18:00:00,0,1,,0.333333333333333");
    EXPECT_EQ(lines[3], "N3,,,0,0.1,,0.0333333333333333");
    EXPECT_EQ(lines[4], "");
}

TEST(QuillowenSqlCsv, QuotesOnlyWhenNeededAndWritesValuesByType)
{
    using qw::sqltool::csvField;
    using qw::sqltool::csvValue;
    struct Case {
        QVariant value;
        // The column's declared type decides the format: 45356.0 prints as a date under DATETIME
        // but as 45356 when the type is empty.
        const char *declared;
        const char *field;
    };
    // Doubles keep 15 significant digits, so 2.0 / 3.0 gives 0.666666666666667. A true value
    // prints as -1 even when stored as 1.
    const Case cases[] = {
        {QVariant(), "TEXT(9)", ""},
        {QString("plain"), "TEXT(9)", "plain"},
        {QString("a,b"), "TEXT", "\"a,b\""},
        {QString("say \"hi\""), "TEXT", "\"say \"\"hi\"\"\""},
        {QString("two\nlines"), "TEXT", "\"two\nlines\""},
        {qlonglong(-12), "INTEGER", "-12"},
        {29.0, "", "29"},
        {2.0 / 3.0, "DOUBLE", "0.666666666666667"},
        {1e20, "", "1e+20"},
        {45356.0, "DATETIME", "2024-03-05"},
        {45356.5, "DATE", "2024-03-05 12:00:00"},
        {45356.0, "", "45356"}, // a date an expression computed stays a number
        {qlonglong(-1), "YESNO", "-1"},
        {qlonglong(1), "BIT", "-1"},
        {qlonglong(0), "YESNO", "0"},
        {QByteArray("\x01\xff", 2), "BLOB", "0x01FF"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(csvField(csvValue(c.value, c.declared)), QString::fromUtf8(c.field)) << c.field;
}

TEST_F(QuillowenSqlTest, ReportsAFailingStatementAndGoesOn)
{
    const ToolRun r =
        sqlTool(args({"-e", "CREATE TABLE t (x INTEGER)", "-e", "INSERT INTO nowhere VALUES (1)",
                      "-e", "INSERT INTO t VALUES (5)", "-e", "SELECT x FROM t", "-e",
                      "SELECT x FROM t WHERE 1 = 0"}));
    // One failed statement is enough for exit code 1, although the insert and both selects after
    // it still ran.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("error: ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("nowhere")) << r.err.toStdString();
    EXPECT_EQ(r.out, "x\n5\nx\n"); // an empty result still has its header
}

TEST_F(QuillowenSqlTest, ReadsStatementsFromAFileOrStandardInput)
{
    const QString script = dir.filePath("script.sql");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script mixes CRLF line ends, blank lines and comments, and no statement ends in a
    // semicolon. The byte E4 is a single-byte "ä", not valid UTF-8, yet the output must carry it
    // as the UTF-8 pair C3 A4.
    f.write("-- set up\r\nCREATE TABLE Paddock (Code TEXT(7), Name TEXT(35))\r\n\r\n"
            "INSERT INTO Paddock VALUES ('H1', 'M\xe4rz')\r\n  -- indented comment\r\n"
            "SELECT * FROM Paddock\r\n");
    // Closing flushes the script to disk before the other process reads it.
    f.close();
    const ToolRun fromFile = sqlTool(args({script}));
    EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err.toStdString();
    EXPECT_EQ(fromFile.out, QString::fromUtf8("Code,Name\nH1,M\xc3\xa4rz\n"));

    // With no script and no -e the tool reads standard input. The count of 1 relies on the row
    // inserted by the run above.
    const ToolRun fromInput = sqlTool(args({}), "SELECT count(*) AS n FROM Paddock\n");
    EXPECT_EQ(fromInput.exitCode, 0) << fromInput.err.toStdString();
    EXPECT_EQ(fromInput.out, "n\n1\n");
}

TEST_F(QuillowenSqlTest, RefusesAnUnusableCommandLine)
{
    // Exit code 2 means the run could not begin, unlike 1 for a failed statement. Here the data
    // folder is not given.
    EXPECT_EQ(sqlTool({"-e", "SELECT 1"}).exitCode, 2);
    EXPECT_EQ(sqlTool(args({"--now", "yesterday", "-e", "SELECT 1"})).exitCode, 2);
    EXPECT_EQ(sqlTool(args({dir.filePath("missing.sql")})).exitCode, 2);
    const QString notADatabase = dir.filePath("Other/Data/Master.db");
    // Opening a file for writing does not create its parent folders, so they are made first.
    QDir().mkpath(QFileInfo(notADatabase).absolutePath());
    QFile f(notADatabase);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database at all, just words");
    f.close();
    const ToolRun r = sqlTool({"--data", dir.filePath("Other"), "-e", "SELECT 1"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.startsWith("error: "));
}

TEST_F(QuillowenSqlTest, SpeaksJetWithAFixedClock)
{
    // Date literals are month first: 5 February to 5 March 2024 is 29 days in a leap year. Read
    // day first, the answer would be 1.
    const ToolRun days = sqlTool(args({"-e", "SELECT #3/5/2024# - #2/5/2024# AS d"}));
    EXPECT_EQ(days.exitCode, 0) << days.err.toStdString();
    EXPECT_EQ(days.out, "d\n29\n");

    // The difference is exactly 4 although the clock stands at 14:30, so Date() must drop the time
    // of day.
    const ToolRun clocked = sqlTool(args({"--now", "2024-03-05 14:30:00", "-e",
                                          "SELECT Year(Now()) AS y, Date() - #3/1/2024# AS d"}));
    EXPECT_EQ(clocked.exitCode, 0) << clocked.err.toStdString();
    EXPECT_EQ(clocked.out, "y,d\n2024,4\n");
}

} // namespace
