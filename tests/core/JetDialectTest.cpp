/*
 * Runs Jet SQL through the jet functions on a small SQLite farm database and compares the rows
 * that come back, written as one text. SetUp builds the farm under a fixed clock; run() then plays
 * each table case, first its steps through exec(), then its query through rows(), against the
 * expected text after expand() has turned the date marks into numbers. Cases share one database
 * and are kept apart by a transaction that is not committed. The focused tests at the end call the
 * same functions directly for parameters, declared types, errors, column names, index use and row
 * filters.
 */
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/db/Database.h"
#include "core/db/Jet.h"
#include "core/db/jet/Values.h"
#include "platform/Clock.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

// Jet statements run on a real farm database; every case checks the rows that come back.
// To cover a new statement shape, add a row to the table of its construct.

using namespace qw;
using namespace qw::db;

namespace {

// A small farm: three herds, five cows, their events and lactations.
const char *const farm[] = {
    "CREATE TABLE Herd (HerdCode TEXT(10) CONSTRAINT PrimaryKey PRIMARY KEY, Name TEXT(40), "
    "Hidden YESNO, LastDPC DATETIME)",
    "CREATE TABLE Cow (NationalID TEXT(9) CONSTRAINT PrimaryKey PRIMARY KEY, HerdCode TEXT(10), "
    "CowID LONG, Name TEXT(40), Status TEXT(10), DateOfBirth DATETIME, CalvingDate DATETIME, "
    "LastMatingDate DATETIME, ConfirmPreg YESNO, Matings INTEGER, DamNationalID TEXT(9), "
    "Weight SINGLE, Notes MEMO)",
    "CREATE INDEX HerdCode ON Cow (HerdCode)",
    "CREATE TABLE Event (ID COUNTER, NationalID TEXT(9), EventDate DATETIME, Event TEXT(3), "
    "SireID TEXT(12), Notes TEXT(100))",
    "CREATE TABLE Lactation (NationalID TEXT(9), CalvingDate DATETIME, TotalMilk DOUBLE, "
    "CONSTRAINT PrimaryKey PRIMARY KEY (NationalID, CalvingDate))",
    "INSERT INTO Herd VALUES ('H1', 'Home', False, Null)",
    "INSERT INTO Herd VALUES ('H2', 'Hill', True, #1/15/2024#)",
    "INSERT INTO Herd VALUES ('H3', 'Low Paddock', False, Null)",
    "INSERT INTO Cow VALUES ('N1', 'H1', 101, 'Daisy', 'In Milk', #3/15/2018#, #8/1/2023#, "
    "#10/20/2023#, True, 2, Null, 512.5, 'quiet')",
    "INSERT INTO Cow VALUES ('N2', 'H1', 102, 'bella', 'Dry', #7/1/2019#, #7/20/2023#, Null, "
    "False, 0, 'N1', 480, Null)",
    "INSERT INTO Cow VALUES ('N3', 'h2', 201, \"O'Brien\", 'Heifer', #2/10/2022#, Null, Null, "
    "False, 1, 'N1', Null, Null)",
    "INSERT INTO Cow VALUES ('N4', 'H1', 103, 'Clover', 'Sold', #1/5/2017#, #6/1/2022#, Null, "
    "False, 3, Null, 600, Null)",
    "INSERT INTO Cow VALUES ('N5', Null, 9, 'Zed', 'In Milk', #12/31/2019#, #8/1/2023#, Null, "
    "False, 0, 'N2', 450.25, Null)",
    "INSERT INTO Event (NationalID, EventDate, Event) VALUES ('N1', #8/1/2023#, 'CI')",
    "INSERT INTO Event (NationalID, EventDate, Event, SireID) VALUES ('N1', #10/20/2023#, 'MA', 'BULLX')",
    "INSERT INTO Event (NationalID, EventDate, Event) VALUES ('N1', #12/1/2023#, 'PI')",
    "INSERT INTO Event (NationalID, EventDate, Event) VALUES ('N2', #7/20/2023#, 'CN')",
    "INSERT INTO Event (NationalID, EventDate, Event) VALUES ('N2', #1/10/2024#, 'DP')",
    "INSERT INTO Event (NationalID, EventDate, Event, Notes) VALUES ('N4', #2/1/2023#, 'S1', 'sold')",
    "INSERT INTO Event (NationalID, EventDate, Event) VALUES ('N5', #8/1/2023#, 'ci')",
    "INSERT INTO Lactation VALUES ('N1', #8/1/2022#, 6000)",
    "INSERT INTO Lactation VALUES ('N1', #8/1/2023#, 3500.5)",
    "INSERT INTO Lactation VALUES ('N2', #7/20/2023#, 2800)",
    "INSERT INTO Lactation VALUES ('N4', #6/1/2022#, 7000)",
};

// One table row. The steps may create tables or change the farm without cleaning up, since run()
// undoes them. With no steps the query reads the farm as SetUp left it.
struct Case {
    const char *name;
    std::vector<const char *> steps; // run with exec() before the query
    const char *query;
    const char *expected; // values joined by |, rows by ;, Null as NULL, {2024-03-05} a date
};

// Reals go through jet::numberText, the same function expand() uses for dates, so both sides of a
// comparison are written with the same digits. A whole real therefore reads like an integer, 4100
// rather than 4100.0, and a case that cares about the storage type has to ask for typeof() in its
// query.
QString valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::Double)
        return jet::numberText(v.toDouble());
    return v.toString();
}

// {2024-03-05} and {2024-03-05 14:05} stand for the day serial
QString expand(const QString &expected)
{
    // The first group is the date and the second the optional time with its leading space. Other
    // text in braces would stay as it is.
    static const QRegularExpression date(QStringLiteral("\\{([0-9-]+)( [0-9:]+)?\\}"));
    QString out = expected;
    QRegularExpressionMatch m;
    // The search starts again from the front after each replacement. It ends because the number
    // put in holds no braces, so every round removes one mark.
    while ((m = date.match(out)).hasMatch()) {
        // The mark {2024-03-05} becomes 45356 and {2024-03-05 12:00} becomes 45356.5: whole days,
        // with the time as a fraction of a day.
        QDateTime when(QDate::fromString(m.captured(1), Qt::ISODate), QTime(0, 0));
        // The time has no seconds, so a moment such as 14:05:09 is written in the tables as the
        // plain number 45356.5869097222, where 50709 seconds / 86400 give the fraction.
        if (!m.captured(2).isEmpty())
            when.setTime(QTime::fromString(m.captured(2).trimmed(), QStringLiteral("HH:mm")));
        out.replace(m.capturedStart(), m.capturedLength(), jet::numberText(toSerial(when)));
    }
    return out;
}

// Each test gets its own fixture and so its own database file. The folder is declared before the
// database, so it is destroyed after it and the file is not removed while the database object
// still exists.
class JetDialect : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Database db;
    // Now(), Date() and Time() must give the same answer on every run. The expected numbers of the
    // date tables are worked out from this moment, so changing it means changing them.
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9))};

    void SetUp() override
    {
        setClock(&clock);
        db.open(dir.filePath(QStringLiteral("Master.db")));
        // One transaction around the whole farm spares SQLite a separate commit for each
        // statement. Without the commit() below, the tables would be gone before the first case
        // runs.
        Transaction create(db);
        for (const char *sql : farm)
            jet::exec(db, QString::fromUtf8(sql));
        create.commit();
    }
    // setClock was given the address of a member, so the pointer has to be taken back before the
    // fixture is destroyed.
    void TearDown() override { setClock(nullptr); }

    // Joins values with | and rows with ; in the order the statement returns them, so a query
    // without ORDER BY also checks that order. No rows give an empty text, while one row holding
    // Null gives NULL. Column numbers start at 0 here, though bind() counts parameters from 1.
    QString rows(const QString &sql)
    {
        Statement st = jet::prepare(db, sql);
        QStringList out;
        while (st.step()) {
            QStringList values;
            for (int c = 0; c < st.columnCount(); ++c)
                values << valueText(st.value(c));
            out << values.join(u'|');
        }
        return out.join(u';');
    }

    QString scalar(const QString &sql) { return rows(sql); }

    // An Error thrown by a step or by the query fails that case alone and the loop goes on, so one
    // run reports the state of the whole table. The trace adds the case's name to a failure, as
    // the failing source line is the same for each.
    void run(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            // It stands outside the try block so that it outlives the catch, and it is never
            // committed, so leaving the loop body rolls the steps back, created tables included.
            // Two cases of ChangingData both create CSVIn and would collide without this.
            Transaction undo(db); // every case starts from the same farm
            try {
                for (const char *step : c.steps)
                    jet::exec(db, QString::fromUtf8(step));
                // Both sides become std::string so that a failure prints readable text.
                EXPECT_EQ(rows(QString::fromUtf8(c.query)).toStdString(),
                          expand(QString::fromUtf8(c.expected)).toStdString())
                    << c.query;
            } catch (const Error &e) {
                ADD_FAILURE() << e.message().toStdString();
            }
        }
    }
};

// Double quotes delimit text here, where SQLite would first look for a column of that name. Names
// may be numbers, begin with a digit or be reserved words, so 103.NationalID has to be read as
// table and column and not as the start of a decimal number.
TEST_F(JetDialect, LiteralsAndNames)
{
    // A literal such as #3/5/2024# is 5 March, month first, unlike text given to CDate. In the
    // join chain cow 9 drops out because its HerdCode is Null, and cow 201 finds its herd although
    // the codes are spelled h2 and H2. The Like test sits in the ON clause of the LEFT JOIN, so
    // cows without a P event stay with NULL; in WHERE it would remove them.
    run({
        {"both quotes are text, doubled quotes inside",
         {},
         "SELECT \"O'Brien\", 'say \"hi\"', \"a\"\"b\", 'it''s'",
         "O'Brien|say \"hi\"|a\"b|it's"},
        {"date literals, month first, time with dots or colons",
         {},
         "SELECT #3/5/2024#, #3/5/2024 14.05.09#, #3/5/2024 2:05:09 PM#, #2024-03-05#",
         "{2024-03-05}|45356.5869097222|45356.5869097222|{2024-03-05}"},
        {"TRUE and FALSE", {}, "SELECT TRUE, FALSE, Null", "-1|0|NULL"},
        {"bracketed names", {}, "SELECT [Name] FROM [Cow] WHERE [Cow].[CowID] = 101", "Daisy"},
        {"a table named by a number",
         {"CREATE TABLE 103 (NationalID TEXT(9), CowID INTEGER)",
          "INSERT INTO 103 VALUES ('N1', 101)"},
         "SELECT [103].CowID, 103.NationalID FROM 103",
         "101|N1"},
        {"names that begin with a digit",
         {"CREATE TABLE Pedigree ([2NationalID] TEXT(9), [3NationalID] TEXT(9))",
          "INSERT INTO Pedigree VALUES ('N1', 'N2')"},
         "SELECT [2NationalID] AS 2Sire, Pedigree.[3NationalID] FROM Pedigree",
         "N1|N2"},
        {"a reserved word as alias",
         {},
         "SELECT Name AS [Check] FROM Cow AS [Select] WHERE [Select].CowID = 9",
         "Zed"},
        {"an expression before *",
         {},
         "SELECT Len(Name), * FROM Herd WHERE HerdCode = 'H1'",
         "4|H1|Home|0|NULL"},
        {"Table.*", {}, "SELECT Herd.* FROM Herd WHERE HerdCode = 'h1'", "H1|Home|0|NULL"},
        {"parenthesised join chain",
         {},
         "SELECT Cow.CowID, Herd.Name, Event.Event FROM (Cow INNER JOIN Herd ON Cow.HerdCode = "
         "Herd.HerdCode) LEFT JOIN Event ON (Cow.NationalID = Event.NationalID) AND (Event.Event Like \"P*\") "
         "ORDER BY Cow.CowID",
         "101|Home|PI;102|Home|NULL;103|Home|NULL;201|Hill|NULL"},
        {"comma join",
         {},
         "SELECT Count(*) FROM Cow, Herd WHERE Cow.HerdCode = Herd.HerdCode",
         "4"},
        {"Jet's ! between table and column", {}, "SELECT Cow!Name FROM Cow WHERE CowID = 9", "Zed"},
    });
}

// Jet's operators differ from SQLite's in what they do with types and Null, and a true condition
// must come back as -1 where SQLite gives 1. The cases pin these differences down by value, so a
// change to one operator's translation shows up here first.
TEST_F(JetDialect, Operators)
{
    run({
        {"& joins text, Null counts as empty",
         {},
         "SELECT 'a' & Null & 5 & 2.5, Null & Null",
         "a52.5|NULL"},
        {"& writes numbers as Jet does",
         {},
         "SELECT '[' & Round(7.4) & ' WEEKS] ' & (10 / 4)",
         "[7 WEEKS] 2.5"},
        {"+ joins two texts, Null propagates",
         {},
         "SELECT 'ab' + 'cd', 'ab' + Null, 1 + 2, Name + '!', '10' + CowID FROM Cow WHERE CowID = 101",
         "abcd|NULL|3|Daisy!|111"},
        {"+ of two text columns",
         {"UPDATE Cow SET Notes = 'x' WHERE CowID = 101"},
         "SELECT Name + Notes FROM Cow WHERE CowID = 101",
         "Daisyx"},
        {"/ divides as real numbers, \\ and Mod as whole numbers",
         {},
         "SELECT 7 / 2, 7 \\ 2, 7 Mod 3, -7 Mod 3, 2 ^ 3, 7.6 \\ 2",
         "3.5|3|1|-1|8|4"},
        {"/ of integer columns",
         {},
         "SELECT Matings / CowID * 101 FROM Cow WHERE CowID = 101",
         "2"},
        {"Not of a number is bitwise, of a condition logical",
         {},
         "SELECT Not 0, Not -1, (1 = 1) And (2 = 2), (1 = 2) Or (2 = 2)",
         "-1|0|-1|-1"},
        {"Xor, Eqv, Imp",
         {},
         "SELECT (1=1) Xor (1=2), (1=1) Eqv (1=2), (1=2) Imp (1=1)",
         "-1|0|-1"},
        {"= Null is never true",
         {},
         "SELECT Count(*) FROM Herd WHERE (Hidden = FALSE) or (Hidden = Null)",
         "2"},
        {"Is Null, Is Not Null",
         {},
         "SELECT CowID FROM Cow WHERE HerdCode Is Null OR (CalvingDate IS NOT NULL AND Status = 'sold')",
         "103;9"},
        {"Between dates",
         {},
         "SELECT CowID FROM Cow WHERE DateOfBirth BETWEEN #1/1/2018# AND #12/31/2019# ORDER BY CowID",
         "9;101;102"},
        {"Not Between",
         {},
         "SELECT CowID FROM Cow WHERE CowID Not Between 100 And 200 ORDER BY 1",
         "9;201"},
        {"In list without regard to case",
         {},
         "SELECT CowID FROM Cow WHERE Status IN (\"in milk\", \"DRY\") ORDER BY CowID",
         "9;101;102"},
        {"In on a function result",
         {},
         "SELECT CowID FROM Cow WHERE (LEFT(Status,1) IN (\"i\",\"d\")) ORDER BY CowID",
         "9;101;102"},
        {"In (SELECT ...)",
         {},
         "SELECT CowID FROM Cow WHERE NationalID In (SELECT DISTINCT NationalID FROM Lactation) ORDER BY CowID",
         "101;102;103"},
        {"Not In (SELECT ...)",
         {},
         "SELECT CowID FROM Cow WHERE NationalID Not In (SELECT NationalID FROM Lactation) ORDER BY CowID",
         "9;201"},
        {"Exists",
         {},
         "SELECT CowID FROM Cow WHERE Exists (SELECT * FROM Event WHERE Event.NationalID = Cow.NationalID "
         "AND Event.Event = 'pi')",
         "101"},
        {"conditions returned are -1 for true",
         {},
         "SELECT CowID = 101, CowID > 500, Name Is Null, Null = 1, Name Like 'd*' FROM Cow WHERE CowID = 101",
         "-1|0|0|NULL|-1"},
    });
}

// SQLite compares text byte by byte unless told otherwise, and a column's own collation does not
// reach the result of a function. So the rule is tested separately for columns, function results,
// literals, derived tables, sorting, grouping, DISTINCT, UNION and Min or Max.
TEST_F(JetDialect, TextComparesWithoutRegardToCase)
{
    // By bytes bella would sort after Zed and Min(Name) would be Clover; here bella comes first in
    // both. The UNION of UCase and LCase names gives 5 rows, not 10, because DAISY and daisy are
    // the same text. In the DISTINCT case CI and ci fall together and the spelling stored first is
    // shown. Grouping by the first letter puts CI, CN and ci into C|3.
    run({
        {"a column", {}, "SELECT CowID FROM Cow WHERE Name = \"DAISY\"", "101"},
        {"a function result", {}, "SELECT CowID FROM Cow WHERE UCase(Name) = 'bella'", "102"},
        {"two literals", {}, "SELECT 'abc' = 'ABC', 'a' < 'B'", "-1|-1"},
        {"less than", {}, "SELECT CowID FROM Cow WHERE Name < 'c' ORDER BY CowID", "102"},
        {"ORDER BY a column",
         {},
         "SELECT Name FROM Cow ORDER BY Name",
         "bella;Clover;Daisy;O'Brien;Zed"},
        {"ORDER BY a function result",
         {},
         "SELECT Name FROM Cow ORDER BY Left(Name, 2)",
         "bella;Clover;Daisy;O'Brien;Zed"},
        {"GROUP BY a function result",
         {},
         "SELECT UCase(Left(Event,1)) AS E, Count(*) FROM Event GROUP BY Left(Event,1) ORDER BY 1",
         "C|3;D|1;M|1;P|1;S|1"},
        {"DISTINCT of a function result",
         {},
         "SELECT DISTINCT Left(Event, 2) FROM Event WHERE Event Like 'c*' ORDER BY 1",
         "CI;CN"},
        {"Min and Max of text",
         {},
         "SELECT Min(Name), Max(Name), Max(Left(Name, 3)) FROM Cow",
         "bella|Zed|Zed"},
        {"a join",
         {},
         "SELECT Herd.Name FROM Cow INNER JOIN Herd ON Cow.HerdCode = Herd.HerdCode WHERE Cow.CowID = 201",
         "Hill"},
        {"an expression of a derived table",
         {},
         "SELECT T.L FROM (SELECT Left(Name, 1) AS L FROM Cow) AS T WHERE T.L = 'd'",
         "D"},
        {"UNION of expressions",
         {},
         "SELECT Count(*) FROM (SELECT UCase(Name) AS N FROM Cow UNION SELECT LCase(Name) FROM Cow)",
         "5"},
        {"an apostrophe found", {}, "SELECT CowID FROM Cow WHERE Name = \"o'brien\"", "201"},
    });
}

// Both wildcard styles are accepted, * and ? as well as % and _, and the style of a pattern
// decides how # is read. A pattern can also come from a column, so it is not always known when the
// statement is translated.
TEST_F(JetDialect, Like)
{
    run({
        {"* and ?", {}, "SELECT Count(*) FROM Event WHERE Event Like 'C*'", "3"},
        {"% and _",
         {},
         "SELECT Count(*) FROM Event WHERE Event Like \"c%\" OR Event Like 'D_'",
         "4"},
        {"? one character", {}, "SELECT Count(*) FROM Event WHERE Event Like '?I'", "3"},
        {"[...] and [!...]",
         {},
         "SELECT Count(*) FROM Event WHERE Event Like '[CP]I' AND Event Not Like '[!C]*'",
         "2"},
        {"# one digit", {}, "SELECT Event FROM Event WHERE Event Like 'S#'", "S1"},
        {"# is a plain character beside %",
         {},
         "SELECT '#UNKNOWN' Like '#%', '#UNKNOWN' Like '#*', '5X' Like '#*'",
         "-1|0|-1"},
        {"ranges without regard to case",
         {},
         "SELECT 'b' Like '[a-c]', 'B' Like '[a-c]', 'd' Like '[a-c]'",
         "-1|-1|0"},
        {"Not Like", {}, "SELECT Count(*) FROM Event WHERE Event Not Like 'c*'", "4"},
        {"a pattern from a column",
         {},
         "SELECT Count(*) FROM Event WHERE 'CIX' Like Event & '*'",
         "2"},
        {"Null", {}, "SELECT Null Like 'a*'", "NULL"},
    });
}

// These functions have to follow Jet where SQLite lacks them or works differently. Text lengths
// and positions count characters and not UTF-8 bytes, so 'héllo' has 5. IIf must leave the unused
// branch alone: CInt('x') raises an error, so evaluating both would fail the statement.
TEST_F(JetDialect, TextAndConversionFunctions)
{
    // CInt, CLng and Round take a half to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    // Round(2.675, 2) is 2.68 but Round(1.005, 2) is 1, because 1.005 * 100 falls just under 100.5
    // in binary. The day count is 217.75, hence 218. Avg divides 6 matings by 5 cows. StDev
    // divides by n - 1 and so is Null for one row, where VarP is 0. CDate('1/13/2024') falls back
    // to month first because there is no month 13.
    run({
        {"Left, Right, Mid",
         {},
         "SELECT Left('Quillowen', 3), Right('abc', 2), Mid('abcdef', 2, 3), Mid('abcdef', 4)",
         "Qui|bc|bcd|def"},
        {"Left of a number and of Null",
         {},
         "SELECT Left(CowID, 2), Left(Null, 2) FROM Cow WHERE CowID = 101",
         "10|NULL"},
        {"Left, Right and Len at the ends of a text",
         {},
         "SELECT Left('abc', 0) & '.', Left('abc', 9), Right('abc', 0) & '.', Right('abc', 9), Len(''), Right('é' & 'ab', 3)",
         ".|abc|.|abc|0|éab"},
        {"Len, InStr",
         {},
         "SELECT Len('héllo'), InStr('abcABC', 'C'), InStr(4, 'abcABC', 'c'), InStr(1, 'abc', 'C', 0), InStr('abc', 'z')",
         "5|3|6|0|0"},
        {"UCase, LCase, Trim",
         {},
         "SELECT UCase('abé'), LCase('ABC'), Trim('  x  '), LTrim('  x'), RTrim('x  ')",
         "ABÉ|abc|x|x|x"},
        {"Space, String",
         {},
         "SELECT Space(3) & '.', String(3, 'x'), String(2, 65)",
         "   .|xxx|AA"},
        {"Left$ and Mid$", {}, "SELECT Left$('abc', 1), Mid$('abc', 2)", "a|bc"},
        {"IIf evaluates only the branch taken",
         {},
         "SELECT IIf(CowID > 100, 'big', CInt('x')) FROM Cow WHERE CowID = 101",
         "big"},
        {"IIf with a Null condition takes the second branch",
         {},
         "SELECT IIf(Null, 1, 2), IIf(Hidden, 'Y', 'N') FROM Herd WHERE HerdCode = 'H2'",
         "2|Y"},
        {"Nz", {}, "SELECT Nz(Null, 5), Nz(3, 5), Nz(Null) & 'x'", "5|3|x"},
        {"IsNull, IsNumeric, IsDate",
         {},
         "SELECT IsNull(Null), IsNull(1), IsNumeric('12.5'), IsNumeric('1,234'), IsNumeric('abc'), "
         "IsNumeric(Null), IsDate('31/12/2023'), IsDate('2023-12-31'), IsDate('abc')",
         "-1|0|-1|-1|0|0|-1|-1|0"},
        {"Val",
         {},
         "SELECT Val('12abc'), Val(' 1 2 3'), Val('abc'), Val('-3.5e2x')",
         "12|123|0|-350"},
        {"CStr, CInt, CLng, CDbl, CSng",
         {},
         "SELECT CStr(2.5), CStr(3), CInt(2.5), CInt(3.5), CLng(-2.5), CDbl('1.25'), CSng(1)",
         "2.5|3|2|4|-2|1.25|1"},
        {"CDate of text is day first",
         {},
         "SELECT CDate('5/03/2024'), CDate('2024-03-05 12:00:00'), CDate('13/1/2024'), CDate('1/13/2024')",
         "{2024-03-05}|{2024-03-05 12:00}|{2024-01-13}|{2024-01-13}"},
        {"CBool", {}, "SELECT CBool(5), CBool('False'), CBool(0)", "-1|0|0"},
        {"Int, Fix, Abs, Sgn, Sqr",
         {},
         "SELECT Int(-2.5), Fix(-2.5), Int(2.7), Abs(-3), Sgn(-2), Sqr(16)",
         "-3|-2|2|3|-1|4"},
        {"Round half to even",
         {},
         "SELECT Round(2.5), Round(3.5), Round(-2.5), Round(0.125, 2), Round(2.675, 2), Round(1.005, 2), Round(7)",
         "2|4|-2|0.12|2.68|1|7"},
        {"Round of a day count",
         {},
         "SELECT Round(#3/5/2024 18:00# - CalvingDate) FROM Cow WHERE CowID = 101",
         "218"},
        {"Avg of whole numbers is real",
         {},
         "SELECT Avg(Matings), Sum(Matings), Count(*), Count(CalvingDate) FROM Cow",
         "1.2|6|5|4"},
        {"First, Last", {}, "SELECT First(Event), Last(Event) FROM Event", "CI|ci"},
        {"StDev, Var, StDevP, VarP",
         {},
         "SELECT Round(StDev(TotalMilk), 4), Var(TotalMilk), Round(StDevP(TotalMilk), 4), VarP(TotalMilk) FROM Lactation",
         "1997.1793|3988725.0625|1729.608|2991543.796875"},
        {"StDev of one value is Null",
         {},
         "SELECT StDev(TotalMilk), VarP(TotalMilk) FROM Lactation WHERE NationalID = 'N2'",
         "NULL|0"},
        {"a function Jet does not have goes to SQLite",
         {},
         "SELECT typeof(CowID), typeof(Weight) FROM Cow WHERE CowID = 101",
         "integer|real"},
    });
}

// Dates travel as day numbers, so Date() - 30 stays plain arithmetic and a time alone is a
// fraction below 1. Date text is read day first, and a Null argument makes the result Null.
TEST_F(JetDialect, DateFunctions)
{
    // DateDiff counts boundaries crossed, not time passed: 31 January to 1 February is one month,
    // and 13:59 to 14:00 is one hour. Its w form counts whole weeks, so 13 days give 1 and 14 give
    // 2, while ww counts Sundays, so Saturday 2 March to Sunday 3 March gives 1. DateAdd holds to
    // the month's end (31 January plus a month is 29 February), but DateSerial carries over: 30
    // February 2024 becomes 1 March and day 0 the last day of the month before.
    run({
        {"Now, Date, Time read the clock",
         {},
         "SELECT Now(), Date(), Time()",
         "45356.5869097222|{2024-03-05}|0.586909722222222"},
        {"date arithmetic", {}, "SELECT Date() - 30, #3/5/2024# - #3/1/2024#", "{2024-02-04}|4"},
        {"Year, Month, Day, Hour, Minute, Second, Weekday",
         {},
         "SELECT Year(#3/5/2024#), Month(#3/5/2024#), Day(#3/5/2024#), Hour(#3/5/2024 14:05:09#), "
         "Minute(#3/5/2024 14:05:09#), Second(#3/5/2024 14:05:09#), Weekday(#3/5/2024#), Weekday(#3/5/2024#, 2)",
         "2024|3|5|14|5|9|3|2"},
        {"DateAdd keeps month ends",
         {},
         "SELECT DateAdd('m', 1, #1/31/2024#), DateAdd('yyyy', 1, #2/29/2024#), DateAdd('m', -1, #3/31/2024#), "
         "DateAdd('q', 1, #11/30/2023#)",
         "{2024-02-29}|{2025-02-28}|{2024-02-29}|{2024-02-29}"},
        {"DateAdd days, weeks, hours",
         {},
         "SELECT DateAdd('d', -1, #3/1/2024#), DateAdd('ww', 2, #3/5/2024#), DateAdd('h', 12, #3/5/2024 14:00#), "
         "DateAdd('n', 90, #3/5/2024#)",
         "{2024-02-29}|{2024-03-19}|{2024-03-06 02:00}|{2024-03-05 01:30}"},
        {"DateDiff counts boundaries",
         {},
         "SELECT DateDiff('m', #1/31/2024#, #2/1/2024#), DateDiff('yyyy', #12/31/2023#, #1/1/2024#), "
         "DateDiff('d', #3/5/2024 23:00#, #3/6/2024 01:00#), DateDiff('q', #3/31/2024#, #4/1/2024#), "
         "DateDiff('h', #3/5/2024 13:59#, #3/5/2024 14:00#), DateDiff('m', #3/15/2024#, #1/15/2024#)",
         "1|1|1|1|1|-2"},
        {"DateDiff weeks",
         {},
         "SELECT DateDiff('w', #3/1/2024#, #3/14/2024#), DateDiff('w', #3/1/2024#, #3/15/2024#), "
         "DateDiff('ww', #3/2/2024#, #3/3/2024#), DateDiff('ww', #3/3/2024#, #3/9/2024#)",
         "1|2|1|0"},
        {"DateDiff of a column and the clock",
         {},
         "SELECT DateDiff('m', DateOfBirth, Date()) FROM Cow WHERE CowID = 201",
         "25"},
        {"DatePart",
         {},
         "SELECT DatePart('ww', #1/1/2024#), DatePart('ww', #1/7/2024#), DatePart('q', #8/15/2024#), "
         "DatePart('y', #2/1/2024#), DatePart('w', #3/5/2024#), DatePart('yyyy', #3/5/2024#)",
         "1|2|3|32|3|2024"},
        {"DateSerial carries over",
         {},
         "SELECT DateSerial(2024, 2, 30), DateSerial(2024, 13, 1), DateSerial(2024, 3, 0), DateSerial(24, 1, 1)",
         "{2024-03-01}|{2025-01-01}|{2024-02-29}|{2024-01-01}"},
        {"DateValue, TimeValue",
         {},
         "SELECT DateValue('5/03/2024 10:30'), TimeValue(#3/5/2024 12:00#)",
         "{2024-03-05}|0.5"},
        {"a date text in a date function",
         {},
         "SELECT Year('31/12/2023'), Month('2023-12-31')",
         "2023|12"},
        {"Null",
         {},
         "SELECT DateAdd('d', 1, Null), DateDiff('d', Null, Date()), Year(Null)",
         "NULL|NULL|NULL"},
    });
}

// One function serves dates, numbers and text, so the kind of value and the mask together decide
// the path. These masks are close to those of formatFloat and formatDateTime but are evaluated
// inside SQL, and Null stays Null unless the mask has a fourth section for it.
TEST_F(JetDialect, Format)
{
    // A half goes away from zero here, so Format(2.5, '0') is 3 although Round(2.5) is 2. A
    // percent mask multiplies by 100, turning 0.256 into 25.60%. With a negative section the sign
    // is dropped and the section supplies its own, so -5 under 0;(0) is (5). In h:mm the mm is the
    // minute because an hour stands before it. Yes/No gives Yes for -1.
    run({
        {"date masks",
         {},
         "SELECT Format(#3/5/2024#, 'dd/mm/yyyy'), Format(#3/5/2024#, 'd/mm/yy'), Format(#3/5/2024#, 'yyyy'), "
         "Format(#3/5/2024#, 'mmm'), Format(#3/5/2024#, 'mmmm yyyy'), Format(#3/5/2024#, 'dddd')",
         "05/03/2024|5/03/24|2024|Mar|March 2024|Tuesday"},
        {"named date forms",
         {},
         "SELECT Format(#3/5/2024#, 'Short Date'), Format(#3/5/2024#, 'Medium Date'), Format(#3/5/2024#, 'Long Date')",
         "5/03/2024|5-Mar-24|Tuesday, 5 March 2024"},
        {"times",
         {},
         "SELECT Format(#3/5/2024 14:05:09#, 'hh:nn:ss'), Format(#3/5/2024 14:05:09#, 'h:mm AM/PM'), "
         "Format(#3/5/2024 14:05:09#, 'Short Time')",
         "14:05:09|2:05 PM|14:05"},
        {"a date column",
         {},
         "SELECT Format(CalvingDate, 'dd/mm/yy') FROM Cow WHERE CowID = 101",
         "01/08/23"},
        {"number masks",
         {},
         "SELECT Format(1234.567, '0.0'), Format(1234567, '#,##0'), Format(0.256, '0.00%'), Format(2.5, '0'), "
         "Format(-1.5, '0.0'), Format(0.5, '#.00'), Format(3.1, '$0.000')",
         "1234.6|1,234,567|25.60%|3|-1.5|.50|$3.100"},
        {"sections",
         {},
         "SELECT Format(-5, '0;(0)'), Format(0, '0.0;-0.0;zero'), Format(Null, '0'), Format(Null, '0;0;0;none')",
         "(5)|zero|NULL|none"},
        {"named number forms and text",
         {},
         "SELECT Format(1234.5, 'Standard'), Format(12345, '0.00E+00'), Format('abc', '>'), Format(0.5, 'Percent'), "
         "Format(-1, 'Yes/No')",
         "1,234.50|1.23E+04|ABC|50.00%|Yes"},
        {"no mask", {}, "SELECT Format(2.50), Format('x')", "2.5|x"},
    });
}

// Jet lets a later item of the select list use an alias defined earlier in it, which SQLite
// refuses, so the alias has to be replaced by its expression. DISTINCTROW also has no counterpart
// there: it removes repeats that come from the joined table.
TEST_F(JetDialect, SelectClauses)
{
    // The alias chain for cow 101 is 101 * 2 = 202, then 203, which is over 200 and so big. More
    // is built on Twice, so one round of replacement is not enough. Cow 101 has three events but
    // DISTINCTROW lists it once; without it the join returns 7 rows, one for each event. HAVING
    // keeps H1 with 3 cows and drops the two groups of one cow, Null and h2.
    run({
        {"an alias used later in the list",
         {},
         "SELECT CowID * 2 AS Twice, [Twice] + 1 AS More, IIF(More > 200, 'big', 'small') AS Size FROM Cow WHERE CowID = 101",
         "202|203|big"},
        {"an alias in ORDER BY",
         {},
         "SELECT CowID, Left(Name, 1) AS Initial FROM Cow ORDER BY Initial, CowID",
         "102|b;103|C;101|D;201|O;9|Z"},
        {"GROUP BY and HAVING",
         {},
         "SELECT HerdCode, Count(*) FROM Cow GROUP BY HerdCode HAVING Count(*) > 1",
         "H1|3"},
        {"UNION sorted",
         {},
         "SELECT Name FROM Herd WHERE HerdCode = 'H1' UNION SELECT Name FROM Cow WHERE CowID = 101 ORDER BY Name",
         "Daisy;Home"},
        {"UNION ALL keeps both",
         {},
         "SELECT Count(*) FROM (SELECT HerdCode FROM Herd UNION ALL SELECT HerdCode FROM Herd)",
         "6"},
        {"a sub-query in the list",
         {},
         "SELECT CowID, (SELECT Count(*) FROM Event WHERE Event.NationalID = Cow.NationalID) AS N FROM Cow ORDER BY CowID",
         "9|1;101|3;102|2;103|1;201|0"},
        {"a derived table",
         {},
         "SELECT Max(T.N) FROM (SELECT NationalID, Count(*) AS N FROM Event GROUP BY NationalID) AS T",
         "3"},
        {"DISTINCTROW keeps a row of the one table once",
         {},
         "SELECT DISTINCTROW Cow.CowID FROM Cow INNER JOIN Event ON Cow.NationalID = Event.NationalID ORDER BY Cow.CowID",
         "9;101;102;103"},
        {"DISTINCTROW with an expression of the one table's columns",
         {},
         "SELECT DISTINCTROW IIf(Cow.CowID > 100, 'A', 'N') AS Kind, Cow.CowID FROM Cow INNER JOIN Event "
         "ON Cow.NationalID = Event.NationalID ORDER BY Cow.CowID",
         "N|9;A|101;A|102;A|103"},
        {"without DISTINCTROW every match",
         {},
         "SELECT Count(*) FROM (SELECT Cow.CowID FROM Cow INNER JOIN Event ON Cow.NationalID = Event.NationalID)",
         "7"},
        {"a Yes/No column as a condition", {}, "SELECT CowID FROM Cow WHERE ConfirmPreg", "101"},
        {"Hidden = True", {}, "SELECT HerdCode FROM Herd WHERE Hidden = True", "H2"},
    });
}

// TOP n is more than a LIMIT: when there is an ORDER BY, rows that equal the last one kept are
// returned as well. Without an ORDER BY there is nothing to tie on and the number is exact.
TEST_F(JetDialect, TopKeepsTies)
{
    // Cows 101 and 9 both calved on 8/1/2023, so TOP 1 by CalvingDate DESC returns 2 rows. 50
    // PERCENT of 5 cows is 2.5 and becomes 3; 40 PERCENT is exactly 2. The tie test follows the
    // text rule as well: after the update the order is Sold, then In Milk and in milk as equals,
    // so TOP 2 gives 3 rows.
    run({
        {"ties of the last row kept",
         {},
         "SELECT Count(*) FROM (SELECT TOP 1 CowID FROM Cow ORDER BY CalvingDate DESC)",
         "2"},
        {"no ties", {}, "SELECT TOP 2 CowID FROM Cow ORDER BY CowID DESC", "201;103"},
        {"without ORDER BY the first rows",
         {},
         "SELECT Count(*) FROM (SELECT TOP 3 * FROM Event)",
         "3"},
        {"PERCENT rounds up",
         {},
         "SELECT TOP 50 PERCENT CowID FROM Cow ORDER BY CowID",
         "9;101;102"},
        {"PERCENT without ORDER BY",
         {},
         "SELECT Count(*) FROM (SELECT TOP 40 PERCENT * FROM Cow)",
         "2"},
        {"DISTINCT TOP", {}, "SELECT DISTINCT TOP 1 Status FROM Cow ORDER BY Status", "Dry"},
        {"by an alias",
         {},
         "SELECT TOP 2 CowID, Matings AS M FROM Cow ORDER BY M DESC",
         "103|3;101|2"},
        {"of groups",
         {},
         "SELECT TOP 1 HerdCode, Count(*) AS N FROM Cow GROUP BY HerdCode ORDER BY Count(*) DESC",
         "H1|3"},
        {"text ties without regard to case",
         {"UPDATE Cow SET Status = 'in milk' WHERE CowID = 9"},
         "SELECT Count(*) FROM (SELECT TOP 2 CowID FROM Cow ORDER BY Status DESC)",
         "3"},
    });
}

// The inner query names a column of the outer one, so the limit has to be applied afresh for each
// outer row. SQLite does not let a derived table in FROM see the outer row, so a rewrite that
// nests the inner query there would fail on these cases.
TEST_F(JetDialect, TopInASubSelectReadsTheOuterRow)
{
    // Cow 201 has no events and yields NULL, not a missing row. Half of cow 101's three events is
    // two rows, but a value in the select list can hold just one, so the first is taken. Cow 101's
    // best lactation is that of 2022 with 6000, not her current one, so she is missing from the IN
    // case; once both her lactations are set to 6000 they tie and she appears. Half of a single
    // lactation still counts as one.
    run({
        {"the newest row of each outer row",
         {},
         "SELECT C.CowID, (SELECT TOP 1 E.Event FROM Event AS E WHERE E.NationalID = C.NationalID "
         "ORDER BY E.EventDate DESC) AS LastEvent FROM Cow AS C ORDER BY C.CowID",
         "9|ci;101|PI;102|DP;103|S1;201|NULL"},
        {"a share of the rows: the first of them",
         {},
         "SELECT C.CowID, (SELECT TOP 50 PERCENT E.EventDate FROM Event AS E WHERE E.NationalID = "
         "C.NationalID ORDER BY E.EventDate) FROM Cow AS C WHERE C.CowID In (101, 201) ORDER BY C.CowID",
         "101|{2023-08-01};201|NULL"},
        {"in WHERE ... IN, the outer row's best lactation",
         {},
         "SELECT C.CowID FROM Cow AS C WHERE C.CalvingDate IN (SELECT TOP 1 L.CalvingDate FROM "
         "Lactation AS L WHERE L.NationalID = C.NationalID ORDER BY L.TotalMilk DESC) ORDER BY C.CowID",
         "102;103"},
        {"in WHERE ... IN, ties of the last row kept",
         {"UPDATE Lactation SET TotalMilk = 6000 WHERE NationalID = 'N1'"},
         "SELECT C.CowID FROM Cow AS C WHERE C.CalvingDate IN (SELECT TOP 1 L.CalvingDate FROM "
         "Lactation AS L WHERE L.NationalID = C.NationalID ORDER BY L.TotalMilk DESC) ORDER BY C.CowID",
         "101;102;103"},
        {"in WHERE ... IN, a share of the outer row's rows",
         {},
         "SELECT C.CowID FROM Cow AS C WHERE C.CalvingDate IN (SELECT TOP 50 PERCENT L.CalvingDate "
         "FROM Lactation AS L WHERE L.NationalID = C.NationalID ORDER BY L.CalvingDate DESC) ORDER BY C.CowID",
         "101;102;103"},
        {"a scalar TOP inside IN",
         {},
         "SELECT C.CowID FROM Cow AS C WHERE C.NationalID IN (SELECT L.NationalID FROM Lactation AS L "
         "WHERE L.TotalMilk = (SELECT TOP 1 L2.TotalMilk FROM Lactation AS L2 WHERE L2.NationalID = "
         "C.NationalID ORDER BY L2.TotalMilk)) ORDER BY C.CowID",
         "101;102;103"},
        {"EXISTS of a TOP",
         {},
         "SELECT C.CowID FROM Cow AS C WHERE EXISTS (SELECT TOP 1 * FROM Event AS E WHERE "
         "E.NationalID = C.NationalID ORDER BY E.EventDate) ORDER BY C.CowID",
         "9;101;102;103"},
    });
}

// SQLite has neither DELETE with a join nor this form of UPDATE with a join, and it stores what it
// is given where Jet converts to the column's type. The steps therefore test both the translation
// of the statement and the value that ends up in the table.
TEST_F(JetDialect, ChangingData)
{
    // Setting both joined tables must read the old rows: Notes receives In Milk although Status is
    // set to Checked first in the same statement. On storing, 2.5 in a whole-number column becomes
    // 2, cow number 9 in a Yes/No becomes -1 and 1 / 3 as currency 0.3333. The IsNumeric and
    // IsDate conditions of the CSV case are needed because storing x1 as a number would fail.
    // DateDiff there spans 42 days, hence 6 weeks. In the cell count case each UPDATE fills one
    // date column, and N5 keeps NULL for the date without a test.
    run({
        {"DELETE *",
         {"DELETE * FROM Event WHERE Event Like 'c*'"},
         "SELECT Count(*) FROM Event",
         "4"},
        {"DELETE FROM",
         {"DELETE FROM Event WHERE NationalID = 'n1'"},
         "SELECT Count(*) FROM Event",
         "4"},
        {"DELETE t.* FROM a join",
         {"DELETE Event.* FROM Event INNER JOIN Cow ON Event.NationalID = Cow.NationalID WHERE Cow.Status = 'sold'"},
         "SELECT Count(*) FROM Event",
         "6"},
        {"DELETE t.* FROM a left join",
         {"INSERT INTO Lactation VALUES ('N8', #1/1/2020#, 1)",
          "DELETE Lactation.* FROM Lactation LEFT JOIN Cow ON Lactation.NationalID = Cow.NationalID WHERE Cow.NationalID Is Null"},
         "SELECT Count(*) FROM Lactation",
         "4"},
        {"UPDATE a join, SET on the joined table",
         {"UPDATE Event INNER JOIN Cow ON Event.NationalID = Cow.NationalID SET Cow.Matings = [Cow].[Matings] + 10 WHERE Event.Event = 'MA'"},
         "SELECT Matings FROM Cow WHERE CowID = 101",
         "12"},
        {"UPDATE a join, SET on the first table",
         {"UPDATE Event INNER JOIN Cow ON Event.NationalID = Cow.NationalID SET Event.Notes = Cow.Name WHERE Cow.CowID = 102"},
         "SELECT Notes FROM Event WHERE NationalID = 'N2' ORDER BY ID",
         "bella;bella"},
        {"UPDATE a join, SET on both tables from the rows as they were",
         {"UPDATE Cow INNER JOIN Event ON Cow.NationalID = Event.NationalID SET Cow.Status = 'Checked', "
          "Event.Notes = Cow.Status WHERE Event.Event = 'PI'"},
         "SELECT Cow.Status, Event.Notes FROM Cow INNER JOIN Event ON Cow.NationalID = Event.NationalID WHERE Event.Event = 'PI'",
         "Checked|In Milk"},
        {"UPDATE a left join",
         {"UPDATE Cow LEFT JOIN Herd ON Cow.HerdCode = Herd.HerdCode SET Cow.Status = 'Orphan' WHERE Herd.HerdCode Is Null"},
         "SELECT CowID FROM Cow WHERE Status = 'orphan'",
         "9"},
        {"UPDATE a self join through an alias",
         {"UPDATE Event INNER JOIN Event AS Heat ON (Event.NationalID = Heat.NationalID) SET Heat.Notes = 'X' "
          "WHERE (Event.Event = 'MA') AND (Heat.Event = 'PI')"},
         "SELECT ID FROM Event WHERE Notes = 'X'",
         "3"},
        {"UPDATE DISTINCTROW a parenthesised join",
         {"UPDATE DISTINCTROW (Cow INNER JOIN Herd ON Cow.HerdCode = Herd.HerdCode) INNER JOIN Lactation ON "
          "Cow.NationalID = Lactation.NationalID SET Herd.LastDPC = #3/1/2024# WHERE Lactation.TotalMilk > 6500"},
         "SELECT HerdCode FROM Herd WHERE LastDPC = #3/1/2024#",
         "H1"},
        {"qualified SET of one table",
         {"UPDATE Cow SET Cow.Matings = Cow.Matings + 1 WHERE Cow.CowID = 9"},
         "SELECT Matings FROM Cow WHERE CowID = 9",
         "1"},
        {"SET a condition stores -1",
         {"UPDATE Cow SET ConfirmPreg = (Matings > 0)"},
         "SELECT Sum(ConfirmPreg) FROM Cow",
         "-3"},
        {"VALUES a condition stores -1",
         {"INSERT INTO Herd (HerdCode, Hidden) VALUES ('H9', 1 = 1)"},
         "SELECT Hidden FROM Herd WHERE HerdCode = 'h9'",
         "-1"},
        {"a Long rounds half to even, a Yes/No stores -1 for true, Currency keeps four decimals",
         {"ALTER TABLE Herd ADD COLUMN Levy CURRENCY",
          "UPDATE Cow SET Matings = Matings + 2.5, ConfirmPreg = CowID WHERE CowID = 9",
          "UPDATE Herd SET Levy = 1 / 3 WHERE HerdCode = 'H1'"},
         "SELECT Matings, typeof(Matings), ConfirmPreg, (SELECT Levy FROM Herd WHERE HerdCode = 'H1') FROM Cow WHERE CowID = 9",
         "2|integer|-1|0.3333"},
        {"a Yes/No given Null stores No",
         {"INSERT INTO Herd (HerdCode, Hidden) VALUES ('H8', Null)"},
         "SELECT Hidden FROM Herd WHERE HerdCode = 'H8'",
         "0"},
        {"an apostrophe inside double quotes is stored",
         {"INSERT INTO Cow (NationalID, CowID, Name) VALUES (\"N9\", 999, \"O'Neil\")"},
         "SELECT CowID, Name FROM Cow WHERE Name = \"o'neil\"",
         "999|O'Neil"},
        {"INSERT ... SELECT",
         {"INSERT INTO Herd (HerdCode, Name) SELECT 'X' & CowID, Name FROM Cow WHERE CowID < 100"},
         "SELECT Name FROM Herd WHERE HerdCode = 'x9'",
         "Zed"},
        {"INSERT without a column list",
         {"INSERT INTO Lactation VALUES ('N5', '1/08/2023', '4100')"},
         "SELECT CalvingDate, TotalMilk, typeof(TotalMilk) FROM Lactation WHERE NationalID = 'N5'",
         "{2023-08-01}|4100|real"},
        {"a text stored into a date column is read as a date",
         {"INSERT INTO Event (NationalID, EventDate, Event) VALUES ('N1', '5/03/2024', 'H')"},
         "SELECT EventDate FROM Event WHERE Event = 'H'",
         "{2024-03-05}"},
        {"UPDATE a date column from a text column",
         {"CREATE TABLE CSVIn ([CowID] TEXT(200), [MatingDate] TEXT(200))",
          "INSERT INTO CSVIn VALUES (\"101\", \"20/10/2023\")",
          "INSERT INTO CSVIn VALUES (\"x1\", \"not a date\")",
          "ALTER TABLE CSVIn ADD COLUMN Cow INTEGER", "ALTER TABLE CSVIn ADD COLUMN EventDate DATE",
          "UPDATE CSVIn SET CSVIn.Cow = CSVIn.CowID WHERE IsNumeric(CSVIn.CowID)",
          "UPDATE CSVIn SET EventDate = MatingDate WHERE IsDate(CSVIn.MatingDate)"},
         "SELECT Cow, typeof(Cow), EventDate FROM CSVIn ORDER BY CowID",
         "101|integer|{2023-10-20};NULL|null|NULL"},
        {"UPDATE with & and DateDiff",
         {"UPDATE Event SET Event.Notes = \"[\" & DateDiff(\"w\", #10/20/2023#, [Event].[EventDate]) & \" WEEKS] \" & Event.Notes "
          "WHERE Event.Event = 'PI'"},
         "SELECT Notes FROM Event WHERE ID = 3",
         "[6 WEEKS] "},
        {"a table of cell counts by test date, built column by column",
         {"CREATE TABLE TestDay (NationalID TEXT(9), CalvingDate DATETIME, TestDate DATETIME, CellCount INTEGER)",
          "INSERT INTO TestDay VALUES ('N1', #8/1/2023#, #9/1/2023#, 120)",
          "INSERT INTO TestDay VALUES ('N1', #8/1/2023#, #10/1/2023#, 340)",
          "INSERT INTO TestDay VALUES ('N5', #8/1/2023#, #10/1/2023#, 90)",
          "CREATE TABLE CellCounts (NationalID TEXT(9) CONSTRAINT PrimaryKey PRIMARY KEY, [01-10-23] INTEGER, "
          "[01-09-23] INTEGER)",
          "INSERT INTO CellCounts ( NationalID ) SELECT DISTINCT Cow.NationalID FROM Cow INNER JOIN TestDay ON "
          "(Cow.NationalID = TestDay.NationalID) AND (Cow.CalvingDate = TestDay.CalvingDate) WHERE (Cow.Status In (\"In Milk\"))",
          "UPDATE (CellCounts INNER JOIN Cow ON CellCounts.NationalID = Cow.NationalID) INNER JOIN TestDay ON "
          "(Cow.NationalID = TestDay.NationalID) AND (Cow.CalvingDate = TestDay.CalvingDate) SET CellCounts.[01-10-23] = "
          "TestDay.CellCount WHERE (TestDay.TestDate= #10/1/2023#)",
          "UPDATE (CellCounts INNER JOIN Cow ON CellCounts.NationalID = Cow.NationalID) INNER JOIN TestDay ON "
          "(Cow.NationalID = TestDay.NationalID) AND (Cow.CalvingDate = TestDay.CalvingDate) SET CellCounts.[01-09-23] = "
          "TestDay.CellCount WHERE (TestDay.TestDate= #9/1/2023#)"},
         "SELECT Cow.CowID, [LastMatingDate]-[CalvingDate] AS DIM, CellCounts.* FROM Cow INNER JOIN CellCounts ON "
         "Cow.NationalID = CellCounts.NationalID ORDER BY Cow.CowID",
         "9|NULL|N5|90|NULL;101|80|N1|340|120"},
        {"a cross join with a one-row table",
         {"CREATE TABLE Options (Gestation INTEGER)", "INSERT INTO Options VALUES (283)"},
         "SELECT Cow.CowID, (Cow.LastMatingDate+Options.Gestation) AS ExCalvingDate FROM Cow,Options "
         "WHERE Cow.LastMatingDate Is Not Null",
         "101|{2024-07-29}"},
        {"INSERT ... SELECT TOP",
         {"CREATE TABLE List (NationalID TEXT(9))",
          "INSERT INTO List SELECT TOP 2 NationalID FROM Cow ORDER BY DateOfBirth"},
         "SELECT NationalID FROM List",
         "N4;N1"},
        {"CLng and CDate in a join condition",
         {"CREATE TABLE CSVIn (CowID TEXT(200), DateOfBirth TEXT(200))",
          "INSERT INTO CSVIn VALUES ('0102', '1/07/2019')"},
         "SELECT Cow.NationalID FROM CSVIn INNER JOIN Cow ON (Cow.CowID = CLng([CSVIn].[CowID])) "
         "AND (Cow.DateOfBirth = CDate([CSVIn].[DateOfBirth]))",
         "N2"},
    });
}

// Jet's type names and ALTER forms go beyond SQLite's, which cannot change a column's type in
// place. Each case alters the definition and then reads rows, so losing data on the way fails the
// test as surely as a wrong column would.
TEST_F(JetDialect, Definitions)
{
    // In T1 the Yes/No left out of the INSERT reads 0 and the counter starts at 1. A counter added
    // later numbers the rows as they stand, which is the ORDER BY of the SELECT INTO before it.
    // Index names belong to a table in Jet but to the whole database in SQLite; here Cow and
    // Lactation both have a HerdCode index, and the DROP names the one on Lactation.
    run({
        {"CREATE TABLE with Access types",
         {"CREATE TABLE T1 (A TEXT(5), B MEMO, C LONG, D SINGLE, E CURRENCY, F DATE, G YESNO, H COUNTER, I TEXT, J BYTE, K FLOAT4)",
          "INSERT INTO T1 (A, B) VALUES ('abc', 'memo')"},
         "SELECT A, B, G, H FROM T1",
         "abc|memo|0|1"},
        {"ALTER TABLE ADD COLUMN, DROP COLUMN",
         {"ALTER TABLE Herd ADD COLUMN Region TEXT(20)", "ALTER TABLE Herd ADD Score DOUBLE",
          "UPDATE Herd SET Region = 'North', Score = 1.5 WHERE HerdCode = 'H1'",
          "ALTER TABLE Herd DROP COLUMN LastDPC"},
         "SELECT * FROM Herd WHERE HerdCode = 'H1'",
         "H1|Home|0|North|1.5"},
        {"ALTER TABLE ADD COLUMN a counter numbers the rows in order",
         {"SELECT Name INTO Report FROM Cow ORDER BY Name DESC",
          "ALTER TABLE Report ADD COLUMN Sample AUTOINCREMENT"},
         "SELECT Sample, Name FROM Report",
         "1|Zed;2|O'Brien;3|Daisy;4|Clover;5|bella"},
        {"ALTER COLUMN keeps the rows",
         {"ALTER TABLE Lactation ALTER COLUMN TotalMilk TEXT(10)"},
         "SELECT typeof(TotalMilk), Count(*) FROM Lactation GROUP BY typeof(TotalMilk)",
         "text|4"},
        {"CREATE UNIQUE INDEX, DROP INDEX ON",
         {"CREATE UNIQUE INDEX HerdName ON Herd (Name)",
          "CREATE INDEX HerdCode ON Lactation (NationalID)", "DROP INDEX HerdCode ON Lactation"},
         "SELECT Count(*) FROM Cow WHERE HerdCode = 'H1'",
         "3"},
        {"SELECT ... INTO a new table",
         {"SELECT Cow.CowID, Cow.Name, Cow.CalvingDate + 283 AS Due INTO Report FROM Cow WHERE CalvingDate Is Not Null "
          "ORDER BY CowID DESC"},
         "SELECT * FROM Report",
         "103|Clover|{2023-03-11};102|bella|{2024-04-28};101|Daisy|{2024-05-10};9|Zed|{2024-05-10}"},
    });
}

// --- focused tests -----------------------------------------------------------------------------

TEST_F(JetDialect, ParametersByPlaceAndByName)
{
    // The return value is the number of rows changed: cow 101 by number and bella by name, found
    // in spite of the capitals.
    EXPECT_EQ(jet::exec(db,
                        QStringLiteral("UPDATE Cow SET Matings = ? WHERE CowID = ? OR Name = ?"),
                        {7, 101, QStringLiteral("BELLA")}),
              2);
    // The two updated cows give 7 each and the other three keep 1, 3 and 0, so 18 shows that no
    // further row was touched.
    EXPECT_EQ(rows(QStringLiteral("SELECT Sum(Matings) FROM Cow")), "18");

    // a named parameter used twice is one value, as FireDAC binds it
    jet::exec(db, QStringLiteral("CREATE TABLE GroupFields (FieldName TEXT(50), GroupSQL MEMO)"));
    jet::exec(db, QStringLiteral("INSERT INTO GroupFields VALUES ('Cow.Status', Null)"));
    // One value is supplied though :W stands in two places. FieldName is Cow.Status, 10
    // characters, and Mid takes 10 characters from the second on, which skips the opening bracket
    // and matches.
    jet::exec(
        db,
        QStringLiteral(
            "UPDATE GroupFields SET GroupSQL = :W WHERE Mid(:W,2,Len(FieldName)) = FieldName"),
        {QStringLiteral("(Cow.Status IN ('Dry'))")});
    EXPECT_EQ(rows(QStringLiteral("SELECT GroupSQL FROM GroupFields")), "(Cow.Status IN ('Dry'))");

    // Named and unnamed parameters share one numbering. :Herd is the first, so the ? after it is
    // number 2.
    Statement st = jet::prepare(
        db, QStringLiteral("SELECT Name FROM Cow WHERE HerdCode = :Herd AND CowID > ?"));
    st.bind(QStringLiteral(":Herd"), QStringLiteral("h1"));
    st.bind(2, 102);
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.value(0).toString(), "Clover");
    EXPECT_FALSE(st.step());

    // a pattern bound at run time
    Statement like =
        jet::prepare(db, QStringLiteral("SELECT Count(*) FROM Event WHERE Event Like ?"));
    // The pattern is unknown when the statement is translated, so brackets and letter case must be
    // handled when it runs. CI, PI, CN and ci match, which gives 4.
    like.bind(1, QStringLiteral("[cp]?"));
    ASSERT_TRUE(like.step());
    EXPECT_EQ(like.value(0).toInt(), 4);
}

TEST_F(JetDialect, SelectIntoKeepsDeclaredTypesAndOrder)
{
    // The new table has to take its column types from the source columns, or for an expression
    // from its parts. Adding 21 to a date stays a date, joined text becomes TEXT(255), a count is
    // an integer and a division a real. exec() returns the number of rows copied, one for each
    // cow.
    const int copied = jet::exec(
        db,
        QStringLiteral(
            "SELECT Cow.*, Herd.Name, Herd.Hidden, IIF(Cow.LastMatingDate IS NOT Null, Cow.LastMatingDate + 21, Null) AS NextCycleDue, "
            "Cow.Name & '!' AS Shout, Count(Event.ID) AS Events, Matings / 2 AS Half "
            "INTO Report FROM (Cow LEFT JOIN Herd ON Cow.HerdCode = Herd.HerdCode) LEFT JOIN Event ON Cow.NationalID = Event.NationalID "
            "GROUP BY Cow.NationalID ORDER BY Cow.Name DESC"));
    EXPECT_EQ(copied, 5);
    // This goes to the database directly, past the translation, because it asks SQLite what was
    // really declared. The NN mark shows that a Yes/No column refuses Null; the second Name column
    // appears as Herd.Name since Name is already taken.
    Statement types = db.prepare(
        QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info('Report')"));
    QStringList declared;
    while (types.step())
        declared << types.value(0).toString() + u' ' + types.value(1).toString()
                        + (types.value(2).toInt() ? " NN" : "");
    EXPECT_EQ(
        declared.join(u',').toStdString(),
        "NationalID TEXT(9),HerdCode TEXT(10),CowID INTEGER,Name TEXT(40),Status TEXT(10),"
        "DateOfBirth DATETIME,CalvingDate DATETIME,LastMatingDate DATETIME,ConfirmPreg YESNO NN,"
        "Matings INTEGER,DamNationalID TEXT(9),Weight DOUBLE,Notes TEXT,Herd.Name TEXT(40),"
        "Hidden YESNO NN,NextCycleDue DATETIME,Shout TEXT(255),Events INTEGER,Half DOUBLE");
    // the rows in the order the select gave them; a Yes/No of no herd is No
    EXPECT_EQ(rows(QStringLiteral("SELECT Name, Hidden, Events FROM Report")),
              "Zed|0|1;O'Brien|-1|0;Daisy|0|3;Clover|0|1;bella|0|2");
    // the length is checked as in any text column
    EXPECT_THROW(
        jet::exec(db, QStringLiteral("UPDATE Report SET Status = 'much too long a status'")),
        DatabaseError);

    // Jet refuses a table that exists; the program's statements drop it first
    EXPECT_THROW(jet::exec(db, QStringLiteral("SELECT * INTO Report FROM Herd")), DatabaseError);
    // Without the DROP the next statement would fail like the one above, because SELECT INTO does
    // not overwrite.
    jet::exec(db, QStringLiteral("DROP TABLE Report"));
    // A select without rows still creates the table, so the count that follows finds an empty
    // table and not an error.
    EXPECT_EQ(jet::exec(db, QStringLiteral("SELECT * INTO Report FROM Cow WHERE 1 = 0")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM Report")), "0");
}

TEST_F(JetDialect, CreateTableDeclaresTheFarmTypes)
{
    // Several Jet names share one declared type: FLOAT4 becomes DOUBLE, MONEY becomes CURRENCY,
    // and a TEXT without a length becomes TEXT(255), while MEMO is TEXT with no limit.
    jet::exec(
        db,
        QStringLiteral(
            "CREATE TABLE CellCounts (NationalID TEXT(9) CONSTRAINT PrimaryKey PRIMARY KEY, "
            "A TEXT, B MEMO, C SHORT, D FLOAT4, E MONEY, F TIME, G BIT, H AUTOINCREMENT, I LONGBINARY)"));
    // The last two numbers of each entry are the not-null flag and the place in the primary key.
    // NationalID has 0 for the key and H has 1, although the statement names NationalID as the
    // primary key.
    Statement types = db.prepare(
        QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info('CellCounts')"));
    QStringList declared;
    while (types.step())
        declared << QStringLiteral("%1 %2 %3 %4")
                        .arg(types.value(0).toString(), types.value(1).toString(),
                             types.value(2).toString(), types.value(3).toString());
    EXPECT_EQ(
        declared.join(u',').toStdString(),
        "NationalID TEXT(9) 0 0,A TEXT(255) 0 0,B TEXT 0 0,C INTEGER 0 0,D DOUBLE 0 0,E CURRENCY 0 0,"
        "F DATETIME 0 0,G YESNO 1 0,H INTEGER 0 1,I BLOB 0 0");
    // the counter is the key SQLite keeps; the named primary key stays unique
    jet::exec(db, QStringLiteral("INSERT INTO CellCounts (NationalID) VALUES ('N1')"));
    // The same code in small letters must collide with N1, so the uniqueness check ignores letter
    // case as comparisons do.
    EXPECT_THROW(jet::exec(db, QStringLiteral("INSERT INTO CellCounts (NationalID) VALUES ('n1')")),
                 DatabaseError);
    // This code has ten characters and the column allows nine, so it is refused and not cut short.
    EXPECT_THROW(
        jet::exec(db, QStringLiteral("INSERT INTO CellCounts (NationalID) VALUES ('N123456789')")),
        DatabaseError);
}

TEST_F(JetDialect, FailuresRaiseWithTheStatement)
{
    // A try block is used here because the text matters: the message must carry both the
    // database's reason and the statement, so that a report can be traced to its SQL.
    try {
        jet::exec(db, QStringLiteral("DROP TABLE NoSuchTable"));
        FAIL() << "a missing table was dropped";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains("no such table")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("DROP TABLE NoSuchTable"));
    }
    EXPECT_THROW(jet::exec(db, QStringLiteral("SELECT FROM WHERE")), DatabaseError);
    EXPECT_THROW(jet::exec(db, QStringLiteral("UPDATE Cow SET Name = 'x' WHERE NoSuchColumn = 1")),
                 DatabaseError);
    // A failing conversion inside a function has to stop the statement, not pass as Null or 0.
    EXPECT_THROW(jet::exec(db, QStringLiteral("SELECT CInt('abc')")), DatabaseError);
    // prepare() refuses SELECT INTO; such a statement has to go through exec().
    EXPECT_THROW(jet::prepare(db, QStringLiteral("SELECT * INTO Copy FROM Cow")), DatabaseError);
    // TRANSFORM is turned down by the translation itself, before a database is involved.
    EXPECT_THROW(jet::translate(QStringLiteral(
                     "TRANSFORM Count(*) SELECT Status FROM Cow GROUP BY Status PIVOT HerdCode")),
                 DatabaseError);
    // a number column refuses a text that is not a number
    EXPECT_THROW(jet::exec(db, QStringLiteral("UPDATE Cow SET Matings = 'many'")), DatabaseError);
}

TEST_F(JetDialect, ColumnsAreNamedAsJetNamesThem)
{
    // Two columns are called Name, so each gets its table or alias in front to stay distinct. An
    // expression without an alias gets a made-up name, Expr1000 for the first, and one with an
    // alias keeps it.
    Statement st = jet::prepare(
        db,
        QStringLiteral(
            "SELECT Count(*), Cow.Name, Dam.Name, Max(Cow.CowID) AS Highest FROM Cow LEFT JOIN Cow AS Dam ON "
            "Cow.DamNationalID = Dam.NationalID"));
    QStringList names;
    for (int c = 0; c < st.columnCount(); ++c)
        names << st.columnName(c);
    EXPECT_EQ(names.join(u',').toStdString(), "Expr1000,Cow.Name,Dam.Name,Highest");
}

TEST_F(JetDialect, ComparingATextColumnStillUsesItsIndex)
{
    // The comparison must ignore letter case without wrapping the column in a function, because
    // SQLite could then no longer use the plain index on HerdCode and would read the whole table.
    const QString sql = jet::translate(
        QStringLiteral("SELECT * FROM Cow WHERE HerdCode = 'h1' AND Name Like 'D*'"));
    // The prefix is SQLite's own syntax, so the translated text is prepared directly on the
    // database.
    Statement plan = db.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    QString detail;
    // The fourth column of the plan holds its description; the rows are joined because the index
    // may be named in any of them.
    while (plan.step())
        detail += plan.value(3).toString();
    EXPECT_TRUE(detail.contains("USING INDEX HerdCode")) << detail.toStdString();
}

TEST_F(JetDialect, RowFilterEvaluatesDatasetFilters)
{
    // The values of a row are matched to these names by position, so each row of the table below
    // needs the same order. One name carries its table and the others do not, yet the conditions
    // use both Event.Event and the bare NationalID.
    const QStringList columns{"Event.NationalID", "Event", "EventDate", "Status"};
    const QList<QVariantList> table{
        {"N1", "CI", 45000.0, "In Milk"},
        {"N2", "ax", 45001.0, "Sold"},
        {"N3", "C2", QVariant(), "Dead"},
        {"N4", QVariant(), 45003.0, "dry"},
    };
    // Builds one filter, applies it to each row and joins the codes of the rows kept. A row passes
    // only if the condition is true, so a Null result drops it just as false does.
    const auto kept = [&](const QString &condition) {
        jet::RowFilter filter(db, condition, columns);
        QStringList ids;
        for (const QVariantList &row : table)
            if (filter.matches(row))
                ids << row[0].toString();
        return ids.join(u',').toStdString();
    };
    // N4 has no event, so the condition is Null for it and the row is left out; ax passes because
    // a and A are equal.
    EXPECT_EQ(kept("(LEFT(Event.Event,1) IN (\"C\",\"A\"))"), "N1,N2,N3");
    EXPECT_EQ(kept("Status <> \"Sold\" AND Status <> \"Dead\""), "N1,N4");
    EXPECT_EQ(kept("NationalID = 'n2'"), "N2");
    EXPECT_EQ(kept("EventDate >= 45001 OR EventDate Is Null"), "N2,N3,N4");
    EXPECT_EQ(kept("event like 'c*'"), "N1,N3");
    // An empty condition keeps every row.
    EXPECT_EQ(kept(""), "N1,N2,N3,N4");
    // An unknown column is reported when the filter is built, before a row is tested.
    EXPECT_THROW(jet::RowFilter(db, "HerdCode = 'X'", columns), DatabaseError);
}

} // namespace
