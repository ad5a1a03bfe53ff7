/*
 * Checks the conversion between dates and day numbers, the month arithmetic behind ages, and the
 * SQLite wrapper's handling of foreign files, nested transactions and refused writes. The date
 * tests run tables of cases; the database tests use real files in a temporary folder, as file
 * recognition and locking need them.
 */
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/db/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::db;

TEST(DateSerial, RoundTripsAroundTheEpoch)
{
    struct Case {
        QDateTime when;
        double serial;
    };
    // Whole days count from 30 December 1899 and the fraction is the time of day. Before that date
    // the fraction is still added in size: 29 December is -1 and 06:00 is a quarter, giving -1.25
    // and not -0.75.
    const Case cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), 45356.0},
        {QDateTime(QDate(2024, 3, 5), QTime(12, 0)), 45356.5},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(toSerial(c.when), c.serial) << c.when.toString().toStdString();
        EXPECT_EQ(fromSerial(c.serial), c.when) << c.serial;
    }
}

TEST(DateSerial, CalcMonthsAndAgeYMIgnoreTheDays)
{
    struct Case {
        QDate start;
        QDate end;
        int months;
        const char *age;
    };
    // Just years and months enter: January 2020 to March 2022 is 2 * 12 + 2 = 26, whatever the
    // days. An end before the start gives a negative count, and the years round towards zero: -3
    // is "0y -3m".
    const Case cases[] = {
        {QDate(2020, 1, 31), QDate(2022, 3, 1), 26, "2y 2m"},
        {QDate(2020, 1, 1), QDate(2022, 4, 30), 27, "2y 3m"},
        {QDate(2021, 6, 15), QDate(2021, 6, 1), 0, "0y 0m"},
        {QDate(2021, 12, 1), QDate(2022, 1, 31), 1, "0y 1m"},
        {QDate(2023, 5, 1), QDate(2023, 2, 1), -3, "0y -3m"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CalcMonths(c.start, c.end), c.months) << c.start.toString().toStdString();
        EXPECT_EQ(AgeYM(c.start, c.end), QString::fromLatin1(c.age));
    }
}

TEST(Database, RefusesForeignFilesAndRollsBackAnUnfinishedAction)
{
    QTemporaryDir dir;
    const QString text = dir.filePath("notes.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("these are not the herd records you are looking for");
    f.close();
    Database db;
    // A refused open must leave the object closed and usable, for the same db opens the real file
    // next.
    EXPECT_THROW(db.open(text), InvalidInput);
    EXPECT_FALSE(db.isOpen());

    db.open(dir.filePath("Master.db"));
    db.exec("CREATE TABLE t (x INTEGER)");
    {
        Transaction outer(db);
        db.exec("INSERT INTO t VALUES (1)");
        {
            Transaction inner(db);
            db.exec("INSERT INTO t VALUES (2)");
        } // not committed: only the inner row goes
        outer.commit();
    }
    Statement st = db.prepare("SELECT group_concat(x) FROM t");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.value(0).toString(), "1");
    EXPECT_EQ(Database::inspect(dir.filePath("Master.db")), Database::FileKind::SQLite);
}

// A write refused because another program holds the write lock (its transaction left open) says
// which file and why, not SQLite's bare "database is locked": through a statement (as the
// program's Jet statements run) and through a plain execution.
TEST(Database, AWriteRefusedWhileAnotherProgramWritesNamesTheFileAndTheReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Master.db");
    Database own;
    own.open(path);
    own.exec("CREATE TABLE t (x INTEGER)");
    Database other;
    other.open(path);
    // BEGIN IMMEDIATE takes the write lock at once. SQLite locks between connections, so a second
    // one in this process can stand for another program.
    other.exec("BEGIN IMMEDIATE");
    other.exec("INSERT INTO t VALUES (1)");

    const QString expected =
        QStringLiteral("The database %1 cannot be written now: another program is "
                       "writing to it (another copy of Quillowen, on this or "
                       "another computer, or a program looking into it).")
            .arg(QDir::toNativeSeparators(path));
    const std::function<void()> writes[] = {
        [&] { own.prepare("INSERT INTO t VALUES (2)").run(); },
        [&] { own.exec("INSERT INTO t VALUES (3)"); },
    };
    for (const auto &write : writes) {
        try {
            write();
            // ADD_FAILURE records the failure and lets the loop go on to the other way of writing.
            ADD_FAILURE() << "the write went through";
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.message(), expected);
        }
    }
    // The rollback takes back row 1, and rows 2 and 3 were refused, so the table must be empty.
    other.exec("ROLLBACK");
    Statement st = own.prepare("SELECT count(*) FROM t");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.value(0).toInt(), 0);
}
