#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/db/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::db;

TEST(DateSerial, RoundTripsAroundTheEpoch)
{
    struct Case { QDateTime when; double serial; };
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

TEST(Database, RefusesForeignFilesAndRollsBackAnUnfinishedAction)
{
    QTemporaryDir dir;
    const QString text = dir.filePath("notes.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("these are not the herd records you are looking for");
    f.close();
    Database db;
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
