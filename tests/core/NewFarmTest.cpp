#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/db/Database.h"
#include "core/db/NewFarm.h"
#include "core/db/ReferenceRows.h"
#include "core/db/Schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::db;

namespace {

QVariant scalar(Database &db, const QString &sql)
{
    Statement st = db.prepare(sql);
    return st.step() ? st.value(0) : QVariant();
}

QStringList column(Database &db, const QString &sql)
{
    QStringList values;
    Statement st = db.prepare(sql);
    while (st.step())
        values << st.value(0).toString();
    return values;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A data folder with a new farm database, opened.
struct NewFarm {
    QTemporaryDir dir;
    Database db;
    NewFarm()
    {
        EXPECT_EQ(ensureFarmDatabase(dir.path()), FarmFolderState::Created);
        db.open(dir.filePath("Data/Master.db"), false);
    }
};

} // namespace

TEST(NewFarm, HasEveryTableWithItsColumnsInOrder)
{
    NewFarm farm;
    QStringList tables = farm.db.tableNames();
    tables.removeAll("sqlite_sequence");
    EXPECT_EQ(tables, schema::tableNames());

    for (const schema::Table &t : schema::tables()) {
        QStringList names, types;
        Statement info = farm.db.prepare("PRAGMA table_info(" + schema::quoteName(t.name) + ")");
        while (info.step()) {
            names << info.value(1).toString();
            types << info.value(2).toString();
        }
        EXPECT_EQ(names, t.columnNames()) << t.name.toStdString();
        for (int i = 0; i < t.columns.size() && i < types.size(); ++i)
            EXPECT_EQ(types[i], t.columns[i].declaredType()) << t.name.toStdString();
    }

    // Spot checks by name, and the order that positional inserts rely on.
    EXPECT_EQ(schema::declaredType("cow", "nationalid"), "TEXT(9)");
    EXPECT_EQ(schema::declaredType("Event", "EventDate"), "DATETIME");
    EXPECT_EQ(schema::declaredType("Cow", "Twin"), "YESNO");
    EXPECT_EQ(schema::declaredType("Cow", "Notes"), "TEXT");
    EXPECT_EQ(schema::declaredType("FactoryPrice", "Fat"), "CURRENCY");
    EXPECT_EQ(schema::declaredType("Event", "ID"), "INTEGER");
    EXPECT_EQ(schema::declaredType("Report", "Sample"), "");
    EXPECT_EQ(schema::findTable("Groups")->columnNames(),
              QStringList({"GroupName", "Total", "GroupOrder", "Protected"}));
    EXPECT_EQ(schema::findTable("DiaryImages")->columnNames(),
              QStringList({"DiaryDate", "ImageIndex"}));
    EXPECT_FALSE(farm.db.hasTable("Report"));
    EXPECT_FALSE(farm.db.hasTable("CSVIn"));
    // The production-index correction tables are missing until the index calculation first
    // needs them: it makes and fills each missing one from its file, which an empty table made
    // here would prevent.
    for (const char *table : {"PICFAge", "PICFStage", "PIIntercept"}) {
        EXPECT_FALSE(farm.db.hasTable(table)) << table;
        EXPECT_THROW(farm.db.exec(QString("SELECT * FROM %1").arg(table)), DatabaseError) << table;
    }

    // A cow's events by date are found through an index, not by reading every event.
    QString plan;
    Statement explain = farm.db.prepare("EXPLAIN QUERY PLAN SELECT * FROM Event WHERE "
                                        "NationalID = 'X' AND EventDate > 45000");
    while (explain.step())
        plan += explain.value(3).toString();
    EXPECT_TRUE(plan.contains("INDEX")) << plan.toStdString();
}

TEST(NewFarm, HoldsTheReferenceRows)
{
    NewFarm farm;
    Database &db = farm.db;
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM Options").toInt(), 1);
    EXPECT_EQ(scalar(db, "SELECT DBVersion FROM Options").toInt(), 2024);
    EXPECT_EQ(scalar(db, "SELECT Gestation FROM Options").toInt(), 282);

    const struct {
        const char *code;
        int number;
    } codes[] = {{"CN", 1},  {"CA", 1}, {"D1", 2},  {"D5", 2},  {"F", 3},   {"H", 4},   {"MA", 5},
                 {"MA2", 5}, {"ME", 5}, {"PI", 6},  {"PR", 6},  {"SD", 7},  {"TM", 8},  {"TUP", 8},
                 {"TUR", 8}, {"XD", 9}, {"LC", 10}, {"LT", 10}, {"VN", 11}, {"VO", 11}, {"VR", 11}};
    for (const auto &c : codes)
        EXPECT_EQ(
            scalar(db, QString("SELECT EventNumber FROM EventCodes WHERE Code = '%1'").arg(c.code))
                .toInt(),
            c.number)
            << c.code;
    // Sales are 7 and deaths 9, whatever the code.
    EXPECT_EQ(scalar(db,
                     "SELECT count(*) FROM EventCodes WHERE (Code LIKE 'S%' AND EventNumber <> 7)"
                     " OR (Code LIKE 'X%' AND EventNumber <> 9)")
                  .toInt(),
              0);
    // An incomplete code is not in the table, so event entry finds 0 for it.
    EXPECT_FALSE(scalar(db, "SELECT EventNumber FROM EventCodes WHERE Code = 'T'").isValid());

    EXPECT_EQ(column(db, "SELECT BandID || ' ' || BandName FROM FactoryBands ORDER BY BandID"),
              QStringList({"1 Premium", "2 Choice", "3 1st Grade", "4 2nd Grade", "5 3rd Grade"}));
    EXPECT_EQ(column(db, "SELECT StaffID || ' ' || StaffName FROM Staff ORDER BY StaffID"),
              QStringList({"FMR Farmer", "VET Vet"}));
    EXPECT_EQ(column(db, "SELECT UserStatus FROM UserStatus ORDER BY UserStatus"),
              QStringList({"CULL", "DO NOT JOIN"}));
    // The fixed reasons are exactly the reminders the program sets; the farmer may edit or
    // delete every other reason.
    EXPECT_EQ(column(db, "SELECT VetCheck FROM VetCheck WHERE Fixed = -1 ORDER BY VetCheck"),
              QStringList({"Aborted", "Assisted Calving", "No Visible Oestrus", "Preg Test Due",
                           "Prolapse", "RFM", "Unchecked"}));
    EXPECT_EQ(
        scalar(db, "SELECT count(*) FROM Breed WHERE Breed IN ('FFFF','JJJJ','BBBB','UUUU','XXXX')")
            .toInt(),
        5);
    EXPECT_EQ(
        scalar(db, "SELECT Protected FROM Groups WHERE GroupName = 'All Animals Ever In Herd'")
            .toInt(),
        -1);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM DataTrans WHERE CentreName IN ('Quillowen Backup',"
                         "'Ferrowick','GMS','Jersey Australia')")
                  .toInt(),
              4);
    EXPECT_EQ(scalar(db, "SELECT Holstein FROM LiveweightTarget WHERE AgeInMonths = 24").toInt(),
              540);
}

// The builder gives a condition to the field whose FieldName follows its opening bracket; a
// FieldName that begins another would take that field's conditions too.
TEST(NewFarm, GroupFieldsCannotTakeEachOthersConditions)
{
    const reference::TableRows *fields = reference::rowsOf("GroupFields");
    ASSERT_TRUE(fields);
    QStringList names;
    for (const QVariantList &r : fields->rows)
        names << r.at(2).toString();
    for (const QString &a : names)
        for (const QString &b : names)
            if (&a != &b) {
                EXPECT_FALSE(b.startsWith(a, Qt::CaseInsensitive))
                    << a.toStdString() << " / " << b.toStdString();
            }
}

TEST(NewFarm, ColumnsBehaveAsJetColumnsDid)
{
    NewFarm farm;
    Database &db = farm.db;
    const double before = toSerial(QDateTime::currentDateTime()) - 1.0 / 1440;
    db.exec("INSERT INTO Cow (NationalID, HerdCode, CowID) VALUES ('AB1234567', 'H1', 1)");
    db.exec("INSERT INTO Bull (NationalID, BullID) VALUES ('#BA000077', '77')");
    const double after = toSerial(QDateTime::currentDateTime()) + 1.0 / 1440;

    // Yes/No starts as No, and a Null written into it is No, as in Jet.
    EXPECT_EQ(scalar(db, "SELECT Twin FROM Cow").toInt(), 0);
    db.exec("UPDATE Cow SET Twin = NULL, ConfirmPreg = -1");
    EXPECT_EQ(scalar(db, "SELECT Twin FROM Cow").toInt(), 0);
    EXPECT_EQ(scalar(db, "SELECT ConfirmPreg FROM Cow").toInt(), -1);
    // Altered is the time of insertion.
    const double altered = scalar(db, "SELECT Altered FROM Cow").toDouble();
    EXPECT_GT(altered, before);
    EXPECT_LT(altered, after);
    EXPECT_EQ(scalar(db, "SELECT Breed FROM Bull").toString(), "XXXX");
    EXPECT_EQ(scalar(db, "SELECT Matings FROM Cow").toInt(), 0);

    // A text too long for its column is refused, whether inserted or updated.
    EXPECT_THROW(db.exec("INSERT INTO Cow (NationalID) VALUES ('1234567890')"), DatabaseError);
    EXPECT_THROW(db.exec("UPDATE Cow SET Name = 'A NAME OF SEVENTEEN'"), DatabaseError);
    db.exec("UPDATE Cow SET Name = 'O''BRIEN''S DAISY'"); // 16 characters, quotes stored
    EXPECT_EQ(scalar(db, "SELECT Name FROM Cow").toString(), "O'BRIEN'S DAISY");
    // Keys ignore letter case, as text comparisons do.
    EXPECT_THROW(db.exec("INSERT INTO Cow (NationalID) VALUES ('ab1234567')"), DatabaseError);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM Cow WHERE HerdCode = 'h1'").toInt(), 1);
    // A lactation that exists already is refused: the rebuilds add only missing ones.
    db.exec("INSERT INTO Lactation (NationalID, CalvingDate) VALUES ('AB1234567', 45000)");
    EXPECT_THROW(
        db.exec("INSERT INTO Lactation (NationalID, CalvingDate) VALUES ('AB1234567', 45000)"),
        DatabaseError);
    // Rows added without an ID number themselves.
    db.exec("INSERT INTO Diary (DiaryDate, DiaryLine, DiaryText) VALUES (45000, 1, 'RAIN')");
    db.exec("INSERT INTO DiaryImages VALUES (45000, 3)");
    EXPECT_EQ(scalar(db, "SELECT ID FROM Diary").toInt(), 1);
}

TEST(NewFarm, LeavesAnExistingOrRecoverableFolderAlone)
{
    QTemporaryDir dir;
    ASSERT_EQ(ensureFarmDatabase(dir.path()), FarmFolderState::Created);
    {
        Database db;
        db.open(farmDatabasePath(dir.path()), false);
        db.exec("INSERT INTO Herd (HerdCode) VALUES ('H1')");
    }
    EXPECT_EQ(ensureFarmDatabase(dir.path()), FarmFolderState::Existing);
    {
        Database db;
        db.open(farmDatabasePath(dir.path()), false);
        EXPECT_EQ(scalar(db, "SELECT count(*) FROM Herd").toInt(), 1);
        EXPECT_EQ(scalar(db, "SELECT count(*) FROM Options").toInt(), 1);
    }

    // Only yesterday's copy: it is for the farmer to restore, so nothing is made in its place.
    QTemporaryDir dated;
    ASSERT_TRUE(QDir().mkpath(dated.filePath("Data")));
    ASSERT_TRUE(QFile::copy(farmDatabasePath(dir.path()), dated.filePath("Data/2024-03-05.db")));
    EXPECT_EQ(ensureFarmDatabase(dated.path()), FarmFolderState::OnlyDatedCopies);
    EXPECT_FALSE(QFile::exists(dated.filePath("Data/Master.db")));
    EXPECT_EQ(datedCopies(dated.path()), QStringList({dated.filePath("Data/2024-03-05.db")}));

    // The earlier program's Access database waits for its conversion.
    QTemporaryDir legacy;
    writeFile(legacy.filePath("data/MASTER.MDB"), QByteArray(4, '\0') + "Standard Jet DB");
    EXPECT_EQ(ensureFarmDatabase(legacy.path()), FarmFolderState::AccessDatabase);
    EXPECT_FALSE(QFile::exists(legacy.filePath("data/Master.db")));
}

TEST(NewFarm, CopiesOnlyTheTemplatesAFolderLacks)
{
    QTemporaryDir program, data;
    writeFile(program.filePath("NewData/Reports/rptCow.Ini"), "[Settings]\r\n");
    writeFile(program.filePath("NewData/Groups/Default.ini"), "[Settings]\r\n");
    writeFile(program.filePath("NewData/Groups/All Animals Ever In Herd.txt"), "SELECT Cow.*\r\n");
    writeFile(data.filePath("groups/default.INI"), "farmer's own");
    // The source tree's own files beside the templates are no templates.
    writeFile(program.filePath("NewData/Groups/.gitattributes"), "* -text\n");
    writeFile(program.filePath("NewData/Groups/.keep"), "");

    EXPECT_EQ(ensureFarmDatabase(data.path(), program.path()), FarmFolderState::Created);
    EXPECT_FALSE(QFile::exists(data.filePath("groups/.gitattributes")));
    EXPECT_FALSE(QFile::exists(data.filePath("groups/.keep")));
    EXPECT_TRUE(QFile::exists(data.filePath("Reports/rptCow.Ini")));
    EXPECT_TRUE(QFile::exists(data.filePath("groups/All Animals Ever In Herd.txt")));
    EXPECT_FALSE(QFile::exists(data.filePath("Groups")));
    QFile own(data.filePath("groups/default.INI"));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), "farmer's own");
}
