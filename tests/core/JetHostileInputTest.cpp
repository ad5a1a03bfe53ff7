#include "core/Errors.h"
#include "core/db/Database.h"
#include "core/db/Jet.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>

// Statements a typed query, a group file or a damaged file can bring: each must end, with rows or
// with a clear error, and never take the program down or run for minutes.

using namespace qw;
using namespace qw::db;

namespace {

QString repeated(const QString &part, int times)
{
    return part.repeated(times);
}

class JetHostileInput : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Database db;

    void SetUp() override
    {
        db.open(dir.filePath(QStringLiteral("Master.db")));
        jet::exec(db, QStringLiteral("CREATE TABLE Cow (CowID LONG, D LONG, Name TEXT(40))"));
        jet::exec(db, QStringLiteral("INSERT INTO Cow VALUES (7, 3, 'Daisy')"));
    }

    // The rows of a query: values joined by |, rows by ;.
    QString rows(const QString &sql)
    {
        Statement st = jet::prepare(db, sql);
        QStringList out;
        while (st.step()) {
            QStringList values;
            for (int c = 0; c < st.columnCount(); ++c)
                values << (st.isNull(c) ? QStringLiteral("NULL") : st.value(c).toString());
            out << values.join(u'|');
        }
        return out.join(u';');
    }

    // The message of the error a query raises, empty when it raises none.
    QString errorOf(const QString &sql)
    {
        try {
            rows(sql);
        } catch (const Error &e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(JetHostileInput, AnAliasThatNamesItsOwnColumnMeansTheColumn)
{
    EXPECT_EQ(rows("SELECT CowID AS CowID, CowID+1 AS Nxt FROM Cow").toStdString(), "7|8");
    EXPECT_EQ(rows("SELECT DISTINCT CowID, CowID AS CowID FROM Cow").toStdString(), "7|7");
    EXPECT_EQ(rows("SELECT D D, D+D FROM Cow").toStdString(), "3|6");
    // each part of a union has its own aliases: D of the second part is the column
    EXPECT_EQ(rows("SELECT 1 AS x, 2 AS D, 3 AS z FROM Cow UNION ALL SELECT D, 5, 6 FROM Cow")
                  .toStdString(),
              "1|2|3;3|5|6");
}

TEST_F(JetHostileInput, WholeNumberDivisionCannotOverflow)
{
    EXPECT_TRUE(errorOf("SELECT (-9223372036854775807 - 1) \\ -1 AS n").contains("Overflow"));
    EXPECT_EQ(rows("SELECT (-9223372036854775807 - 1) Mod -1, 7 \\ -1, -7 Mod -1, 7 Mod -2")
                  .toStdString(),
              "0|-7|0|1");
    // a number beyond the whole numbers cannot be made one
    EXPECT_TRUE(errorOf("SELECT 1e30 \\ 3").contains("Overflow"));
    EXPECT_TRUE(errorOf("SELECT 5 Mod 0").contains("Division by zero"));
}

struct DeepStatement {
    const char *name;
    QString sql;
};

// Statements nested far past anything that runs, in every form that nests.
const std::vector<DeepStatement> &deepStatements()
{
    static const std::vector<DeepStatement> deep{
        {"parentheses", "SELECT " + repeated("(", 8000) + "1" + repeated(")", 8000)},
        {"function calls", "SELECT " + repeated("Abs(", 7000) + "1" + repeated(")", 7000)},
        {"a long sum", "SELECT 1" + repeated("+1", 60000)},
        {"signs", "SELECT " + repeated("- ", 50000) + "1"},
        {"Not", "SELECT " + repeated("NOT ", 50000) + "1"},
        {"subqueries", repeated("SELECT (", 5000) + "SELECT 1" + repeated(")", 5000)},
        {"joined tables", "SELECT * FROM " + repeated("(", 5000) + "Cow" + repeated(")", 5000)},
        {"a chain of joins", "SELECT * FROM Cow" + repeated(" INNER JOIN Cow ON 1=1", 5000)},
        {"a condition", "SELECT 1 FROM Cow WHERE " + repeated("CowID = 1 OR ", 20000) + "1"},
    };
    return deep;
}

// The message a translation raises; "translated" when it raises none.
QString translationError(const QString &sql)
{
    try {
        jet::translate(sql);
    } catch (const DatabaseError &e) {
        return e.message();
    }
    return QStringLiteral("translated");
}

// A statement too deep is refused in words: past the limit of levels, or deeper than the stack of
// the thread has room for (which depends on the build and the thread). The message shows the
// beginning of the statement, not all of it.
void expectRefusedInWords(const DeepStatement &c, const QString &message)
{
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(message.contains("the statement is nested more than 1000 levels deep")
                || message.contains("the statement is nested more deeply than there is room for"))
        << message.left(200).toStdString();
    EXPECT_TRUE(message.contains(c.sql.left(200) + "...")) << message.left(400).toStdString();
    EXPECT_LT(message.size(), 400);
}

// The messages of the translations of the statements on a thread of its own whose stack is
// exactly stackSize bytes. (A QThread or std::thread given a stack size may run on a larger stack
// that an earlier thread left behind.)
QStringList translationErrorsOnAThread(const QStringList &statements, std::size_t stackSize)
{
    struct Work {
        const QStringList &statements;
        QStringList messages;
    } work{statements, {}};
    void *stack =
        mmap(nullptr, stackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack == MAP_FAILED)
        return {QStringLiteral("no stack")};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, stack, stackSize);
    pthread_t thread;
    const auto run = [](void *w) -> void * {
        auto *work = static_cast<Work *>(w);
        for (const QString &sql : work->statements)
            work->messages << translationError(sql);
        return nullptr;
    };
    if (pthread_create(&thread, &attributes, run, &work) == 0)
        pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    munmap(stack, stackSize);
    return work.messages;
}

TEST_F(JetHostileInput, StatementsNestedTooDeeplyAreRefusedWithAClearError)
{
    for (const DeepStatement &c : deepStatements())
        expectRefusedInWords(c, translationError(c.sql));
    // One level past the limit, in a form whose levels take little of the stack: the limit is
    // SQLite's own.
    EXPECT_TRUE(translationError("SELECT " + repeated("NOT ", 1001) + "1")
                    .contains("the statement is nested more than 1000 levels deep"));
    // a depth within the limit translates
    EXPECT_NO_THROW(jet::translate("SELECT " + repeated("(", 300) + "1" + repeated(")", 300)));
    EXPECT_NO_THROW(jet::translate("SELECT 1" + repeated("+1", 900)));
    EXPECT_NO_THROW(jet::translate("SELECT " + repeated("NOT ", 990) + "1"));
}

// A worker thread's stack is smaller than the main thread's: 1 MB here, half the least a
// std::thread or QThread gets on Linux by default. The statements are still refused in words, by the parser
// as it goes deeper, and by the passes over a parsed tree when a statement within the limit of
// levels needs more of the stack than is left (a sum of 900 terms on 512 KB).
TEST_F(JetHostileInput, StatementsNestedTooDeeplyAreRefusedOnASmallStack)
{
    QStringList statements;
    for (const DeepStatement &c : deepStatements())
        statements << c.sql;
    const QStringList messages = translationErrorsOnAThread(statements, 1024 * 1024);
    ASSERT_EQ(messages.size(), statements.size());
    for (size_t i = 0; i < deepStatements().size(); ++i)
        expectRefusedInWords(deepStatements()[i], messages[qsizetype(i)]);

    EXPECT_EQ(translationErrorsOnAThread({"SELECT 2" + repeated("+2", 900)}, 512 * 1024),
              QStringList{"The statement is nested more deeply than there is room for."});
    EXPECT_EQ(translationErrorsOnAThread({"SELECT 2" + repeated("+2", 20)}, 512 * 1024),
              QStringList{"translated"});
}

// The best of two timings of a translation, in seconds.
double translationSeconds(const QString &sql)
{
    double best = 1e9;
    for (int round = 0; round < 2; ++round) {
        QElapsedTimer timer;
        timer.start();
        try {
            jet::translate(sql);
        } catch (const Error &e) {
            ADD_FAILURE() << e.message().left(200).toStdString();
        }
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

TEST_F(JetHostileInput, TranslationTimeGrowsWithTheStatementNotItsSquare)
{
    // Statements of n terms: sums as long as a statement may nest, items using another's
    // alias, named parameters. Four times the terms must take about four times as long (sixteen
    // when the time grew with the square); 50,000 terms translate well under a second.
    const std::function<QString(int)> shapes[] = {
        [](int n) {
            QStringList sums;
            for (int k = 0; k < n / 990; ++k)
                sums << "1" + repeated("+1", 990) + QStringLiteral(" AS e%1").arg(k);
            return "SELECT " + sums.join(", ") + " FROM Cow";
        },
        [](int n) {
            QStringList aliases{QStringLiteral("CowID AS a0")};
            for (int k = 1; k < n; ++k)
                aliases << QStringLiteral("a0 + %1 AS a%1").arg(k);
            return "SELECT " + aliases.join(", ") + " FROM Cow";
        },
        [](int n) {
            QStringList parameters;
            for (int k = 0; k < n; ++k)
                parameters << QStringLiteral(":p%1").arg(k % (n / 2));
            return "SELECT CowID FROM Cow WHERE CowID IN (" + parameters.join(", ") + ")";
        },
    };
    for (const auto &shape : shapes) {
        const double quarter = translationSeconds(shape(12500));
        const double whole = translationSeconds(shape(50000));
        EXPECT_LT(whole, 8 * quarter + 0.05) << shape(10).toStdString();
        EXPECT_LT(whole, 10.0) << shape(10).toStdString();
    }
}

TEST_F(JetHostileInput, AliasesBuiltOnAliasesAreRefusedBeforeTheyMultiplyTheStatement)
{
    // each alias doubles the one before: written out, 2^60 copies
    QStringList doubling{QStringLiteral("CowID AS a0")};
    for (int k = 1; k < 60; ++k)
        doubling << QStringLiteral("a%1 + a%1 AS a%2").arg(k - 1).arg(k);
    // each alias builds on the one before, 5,000 deep
    QStringList chain{QStringLiteral("CowID AS a0")};
    for (int k = 1; k < 5000; ++k)
        chain << QStringLiteral("a%1 + 1 AS a%2").arg(k - 1).arg(k);
    for (const QStringList &items : {doubling, chain}) {
        QElapsedTimer timer;
        timer.start();
        EXPECT_THROW(jet::translate("SELECT " + items.join(", ") + " FROM Cow"), DatabaseError);
        EXPECT_LT(timer.elapsed(), 2000);
    }
    // a few levels are written out as ever
    EXPECT_EQ(rows("SELECT CowID AS a, a + 1 AS b, b * 2 AS c FROM Cow").toStdString(), "7|8|16");
}

TEST_F(JetHostileInput, TextFunctionsSayWhatIsWrongWithTheirArguments)
{
    for (const char *sql :
         {"SELECT Left('abc', -5)", "SELECT Right('abc', -1)", "SELECT Mid('abc', 0)",
          "SELECT Mid('abc', 1, -1)", "SELECT Left(Null, -5)"}) {
        SCOPED_TRACE(sql);
        const QString message = errorOf(QString::fromLatin1(sql));
        EXPECT_TRUE(message.contains("Invalid procedure call or argument"))
            << message.toStdString();
    }
    EXPECT_TRUE(errorOf("SELECT Left('abc', Null)").contains("Invalid use of Null"));
    // a text longer than SQLite can hold is refused, not allocated
    EXPECT_FALSE(errorOf("SELECT Space(1e15)").isEmpty());
    EXPECT_FALSE(errorOf("SELECT String(9e15, 'x')").isEmpty());
    EXPECT_FALSE(errorOf("SELECT String(9e18, '\U0001F404')").isEmpty());
}

TEST_F(JetHostileInput, TextFunctionsWorkOnWholeCharacters)
{
    // U+1F404 (cow) and U+1D11E (clef) are two UTF-16 units each
    jet::exec(db, QStringLiteral("UPDATE Cow SET Name = 'a\U0001F404b\U0001D11Ec'"));
    EXPECT_EQ(
        rows(
            "SELECT Len(Name), Left(Name, 2), Right(Name, 2), Mid(Name, 2, 1), Mid(Name, 4) FROM Cow")
            .toStdString(),
        "5|a\U0001F404|\U0001D11Ec|\U0001F404|\U0001D11Ec");
    EXPECT_EQ(rows("SELECT InStr(Name, 'b'), InStr(3, Name, 'c'), InStrRev(Name, '\U0001F404'), "
                   "InStrRev(Name, 'b', 2) FROM Cow")
                  .toStdString(),
              "3|5|2|0");
    EXPECT_EQ(rows("SELECT StrReverse(Name), Asc(Mid(Name, 2)), String(2, Mid(Name, 2)), "
                   "Replace(Name, 'b', '-', 3) FROM Cow")
                  .toStdString(),
              "c\U0001D11Eb\U0001F404a|128004|\U0001F404\U0001F404|-\U0001D11Ec");
    EXPECT_EQ(rows("SELECT Name LIKE 'a?b?c', Name LIKE 'a[\U0001F404]b*' FROM Cow").toStdString(),
              "-1|-1");
}

TEST_F(JetHostileInput, DateFunctionsRefuseCountsBeyondEveryDate)
{
    for (const char *sql :
         {"SELECT DateAdd('m', 144444444444444444444444444444444444444444, #1/31/2024#)",
          "SELECT DateAdd('yyyy', 9e15, #1/31/2024#)", "SELECT DateAdd('s', -9e18, #1/31/2024#)",
          "SELECT DateSerial(9e18, 1, 1)", "SELECT DateSerial(2024, 9e18, 1)",
          "SELECT TimeSerial(9e18, 0, 0)", "SELECT Year(1e300)", "SELECT Weekday(-1e300)"}) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(
            errorOf(QString::fromLatin1(sql)).contains("Invalid procedure call or argument"))
            << errorOf(QString::fromLatin1(sql)).toStdString();
    }
    EXPECT_EQ(rows("SELECT Year(DateAdd('m', 13, #1/31/2024#)), Hour(TimeSerial(25, 0, 0))")
                  .toStdString(),
              "2025|1");
    // a number past the largest has no digits to format
    EXPECT_FALSE(
        rows("SELECT Format(1e308 * 10, '0.00E+00'), Format(1e308 * 10, '#,##0.00')").isEmpty());
}

TEST_F(JetHostileInput, AddingPastTheWholeNumbersGivesARealNumber)
{
    jet::exec(db, QStringLiteral("UPDATE Cow SET CowID = 9223372036854775807, Name = '1'"));
    EXPECT_EQ(rows("SELECT jet_add(CowID, 1) > 9.2e18 FROM Cow").toStdString(), "-1");
}

} // namespace
