/*
 * Exercises Dataset, the in-memory row set over a query: moving and reading, master and detail,
 * sorting, filtering, calculated fields, refreshing, editing through the base table and display
 * text. The fixture fills a small database anew for a test, and the tests open one or more
 * datasets on it. Some change the tables behind the dataset's back with db.exec and then check
 * what a refresh brings in; signal spies count what open forms would be told. The last test
 * measures speed on a large table.
 */
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"

#include <QElapsedTimer>
#include <cstdio>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::db;

namespace {

// A few cows in two herds with lactations, in plain SQLite so that the tests stand on their own.
class DatasetTest : public ::testing::Test {
protected:
    // The four cows are chosen for their differences: CowID runs in another order than NationalID,
    // N3 has neither name nor birth date, and N1 is a twin, stored as -1. N1 has two lactations,
    // N2 one, N3 and N4 none; the master and detail tests count on this.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.open(dir.filePath("Master.db"));
        db.exec(R"(
            CREATE TABLE Cow (NationalID TEXT(9) COLLATE NOCASE PRIMARY KEY,
                HerdCode TEXT(7) COLLATE NOCASE, CowID INTEGER, Name TEXT(16) COLLATE NOCASE,
                DateOfBirth DATETIME, Twin YESNO NOT NULL DEFAULT 0, Weight DOUBLE);
            CREATE TABLE Lactation (ID INTEGER PRIMARY KEY AUTOINCREMENT,
                NationalID TEXT(9) COLLATE NOCASE, CalvingDate DATETIME, TotalMilk INTEGER);
            CREATE TABLE Note (NationalID TEXT(9) COLLATE NOCASE, Note TEXT(50) COLLATE NOCASE);
        )");
        // 1 August 2020 as a day number. N1 and N4 share it, which gives the sorts a tie; N2 is
        // born 30 days later, on the 31st.
        const double born = toSerial(QDate(2020, 8, 1));
        db.exec(QStringLiteral(R"(
            INSERT INTO Cow VALUES ('N1', 'H1', 3, 'daisy', %1, -1, 410.5);
            INSERT INTO Cow VALUES ('N2', 'H1', 1, 'Bella', %2, 0, NULL);
            INSERT INTO Cow VALUES ('N3', 'H2', 2, NULL, NULL, 0, 500);
            INSERT INTO Cow VALUES ('N4', 'H2', 4, 'Amber', %1, 0, 380);
            INSERT INTO Lactation (NationalID, CalvingDate, TotalMilk) VALUES ('N1', %3, 5000);
            INSERT INTO Lactation (NationalID, CalvingDate, TotalMilk) VALUES ('N1', %4, 6000);
            INSERT INTO Lactation (NationalID, CalvingDate, TotalMilk) VALUES ('N2', %4, 4000);
        )")
                    .arg(born)
                    .arg(born + 30)
                    .arg(toSerial(QDate(2022, 8, 1)))
                    .arg(toSerial(QDate(2023, 8, 1))));
    }

    // Reads a field down the rows in the order now in force. textOf takes a row number, so the
    // current row does not move.
    QStringList column(Dataset &ds, const QString &field)
    {
        QStringList out;
        const int c = ds.checkedFieldIndex(field);
        for (int row = 0; row < ds.recordCount(); ++row)
            out << ds.textOf(row, c);
        return out;
    }

    // The folder is declared before the database, so the file is closed before the folder is
    // deleted.
    QTemporaryDir dir;
    Database db;
};

TEST_F(DatasetTest, NavigatesAndReadsTypedValues)
{
    Dataset cows(&db, "qCow");
    cows.setSql("SELECT * FROM Cow ORDER BY NationalID");
    QSignalSpy opened(&cows, &Dataset::afterOpen);
    QSignalSpy scrolled(&cows, &Dataset::afterScroll);
    cows.open();
    EXPECT_EQ(opened.count(), 1);
    // Opening lands on the first row, and that counts as one scroll.
    EXPECT_EQ(scrolled.count(), 1);
    ASSERT_EQ(cows.recordCount(), 4);
    EXPECT_TRUE(cows.bof());
    EXPECT_FALSE(cows.eof());
    EXPECT_EQ(cows.recNo(), 1);

    EXPECT_EQ(cows.asString("nationalid"), "N1");
    EXPECT_EQ(cows.asInteger("CowID"), 3);
    EXPECT_TRUE(cows.asBool("Twin"));
    EXPECT_EQ(cows.asString("Twin"), "True");
    EXPECT_EQ(cows.asDate("DateOfBirth"), QDate(2020, 8, 1));
    EXPECT_EQ(cows.asString("DateOfBirth"), "1/08/2020");
    EXPECT_DOUBLE_EQ(cows.asDouble("Weight"), 410.5);
    EXPECT_EQ(cows.asInteger("Weight"), 410); // half to even, as a float field rounds
    EXPECT_THROW(cows.value("NoSuchField"), DatabaseError);

    QStringList seen;
    for (cows.first(); !cows.eof(); cows.next())
        seen << cows.asString("NationalID");
    EXPECT_EQ(seen, QStringList({"N1", "N2", "N3", "N4"}));
    EXPECT_EQ(cows.recNo(), 4); // Next past the end stays on the last row

    // A further step past the end changes nothing.
    cows.next();
    EXPECT_TRUE(cows.eof());
    // At the end the position was still row 4, so one step back leads to row 3 and clears eof.
    cows.prior();
    EXPECT_EQ(cows.recNo(), 3);
    EXPECT_FALSE(cows.eof());
    cows.first();
    cows.prior();
    EXPECT_TRUE(cows.bof());
    EXPECT_EQ(cows.recNo(), 1);

    cows.setRecNo(3);
    EXPECT_TRUE(cows.isNull("Name"));
    EXPECT_TRUE(cows.isNull("DateOfBirth"));
    EXPECT_FALSE(cows.asDateTime("DateOfBirth").isValid());
    // Typed reading turns Null into "" or 0; isNull is needed to tell it from a real empty text or
    // zero.
    EXPECT_EQ(cows.asString("Name"), "");
    EXPECT_EQ(cows.asInteger("Name"), 0);

    Dataset empty(&db, "qEmpty");
    empty.setSql("SELECT * FROM Cow WHERE 1 = 0");
    empty.open();
    EXPECT_TRUE(empty.isEmpty());
    // With no rows both ends hold at once and the record number is 0, yet the seven columns are
    // known.
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_EQ(empty.recNo(), 0);
    EXPECT_TRUE(empty.isNull("Name"));
    EXPECT_EQ(empty.fieldNames().size(), 7);
}

TEST_F(DatasetTest, RefreshingSomeRowsKeepsTheRestAndTheirPlaces)
{
    Dataset cows(&db, "qCow");
    cows.setSql("SELECT * FROM Cow WHERE HerdCode = :Herd ORDER BY CowID");
    cows.setParam("Herd", "H1");
    cows.open();
    ASSERT_EQ(column(cows, "NationalID"), QStringList({"N2", "N1"}));
    // Puts the list on N1, the row that is about to leave it.
    cows.last();
    // N2 renamed, N1 moved to another herd, N4 moved into this one.
    db.exec("UPDATE Cow SET Name = 'Belle' WHERE NationalID = 'N2'");
    db.exec("UPDATE Cow SET HerdCode = 'H2' WHERE NationalID = 'N1'");
    db.exec("UPDATE Cow SET HerdCode = 'H1' WHERE NationalID = 'N4'");
    QSignalSpy reset(&cows, &Dataset::dataReset);
    // The rows named are read again through the query: N2 changes in place, N1 no longer meets the
    // herd condition and goes, and N4 now meets it and takes its place by CowID. The key "n1"
    // shows that case does not matter here.
    ASSERT_TRUE(cows.refreshRows("NationalID", {"N2", "n1", "N4"}));
    EXPECT_EQ(column(cows, "NationalID"), QStringList({"N2", "N4"}));
    EXPECT_EQ(column(cows, "Name"), QStringList({"Belle", "Amber"}));
    EXPECT_EQ(reset.count(), 1);
    // The row the list stood on went: it stands on the last row still there.
    EXPECT_EQ(cows.asString("NationalID"), "N4");
    // An unknown key field is answered with false, not with an exception as value() does.
    EXPECT_FALSE(cows.refreshRows("NoSuchField", {"N2"}));
}

TEST_F(DatasetTest, LocatesByOneOrSeveralFields)
{
    Dataset cows(&db, "qCow");
    cows.setSql("SELECT * FROM Cow ORDER BY NationalID");
    cows.open();

    struct Case {
        const char *fields;
        QVariant values;
        LocateOptions options;
        int expectedRecNo; // 0: not found, the row stays
    };
    // In the pair H1 and 4, both values occur but not on the same row, so nothing is found. 31
    // August is matched against the stored day number of N2.
    const Case cases[] = {
        {"CowID", 2, {}, 3},
        {"CowID", "4", {}, 4},    // text key on a number
        {"Name", "BELLA", {}, 0}, // case counts unless asked
        {"Name", "BELLA", LocateOption::CaseInsensitive, 2},
        {"Name", "Da", LocateOption::PartialKey, 0},
        {"Name", "Da", LocateOption::PartialKey | LocateOption::CaseInsensitive, 1},
        {"HerdCode;CowID", QVariantList{"H2", 4}, {}, 4},
        {"HerdCode;CowID", QVariantList{"H1", 4}, {}, 0},
        {"DateOfBirth", QDate(2020, 8, 31), {}, 2},
        {"Name", QVariant(), {}, 3}, // Null finds the row without a name
    };
    for (const Case &c : cases) {
        // Starting from row 2, a failed search must leave the row at 2. One search also ends
        // there, so the returned flag is checked as well.
        cows.setRecNo(2);
        const bool found = cows.locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.expectedRecNo != 0)
            << c.fields << " " << c.values.toString().toStdString();
        EXPECT_EQ(cows.recNo(), c.expectedRecNo ? c.expectedRecNo : 2) << c.fields;
    }
    EXPECT_EQ(cows.lookup("CowID", 4, "Name").toString(), "Amber");
    // A lookup that finds nothing gives an invalid QVariant.
    EXPECT_FALSE(cows.lookup("CowID", 99, "Name").isValid());
    // Two fields need two values; a single one is an error, not a search by the first field.
    EXPECT_THROW(cows.locate("HerdCode;CowID", "H1"), DatabaseError);
}

TEST_F(DatasetTest, DetailFollowsItsMasterExceptWhileControlsAreDisabled)
{
    Dataset cows(&db, "qCow");
    cows.setSql("SELECT * FROM Cow ORDER BY NationalID");
    Dataset lactations(&db, "qLactation");
    lactations.setSql(
        "SELECT * FROM Lactation WHERE NationalID = :NationalID ORDER BY CalvingDate");
    // The detail's parameter :NationalID is filled from the master's field of the same name.
    lactations.setMaster(&cows, QStringList{"NationalID"});

    cows.open();
    lactations.open();
    EXPECT_EQ(lactations.recordCount(), 2);

    // Details follow before the master's own after-scroll handlers run.
    int countSeenByHandler = -1;
    QObject::connect(&cows, &Dataset::afterScroll,
                     [&] { countSeenByHandler = lactations.recordCount(); });
    QSignalSpy detailOpened(&lactations, &Dataset::afterOpen);
    cows.next();
    EXPECT_EQ(lactations.recordCount(), 1);
    EXPECT_EQ(countSeenByHandler, 1);
    EXPECT_EQ(detailOpened.count(), 1);

    // While the master's controls are disabled its detail and handlers wait; one catch-up follows.
    QSignalSpy masterScrolled(&cows, &Dataset::afterScroll);
    // Disabling is counted: after two calls the first enableControls changes nothing, and the
    // second lets the dataset catch up.
    cows.disableControls();
    cows.disableControls();
    EXPECT_TRUE(cows.controlsDisabled());
    cows.next();
    cows.next();
    // The master has moved from N2 to N4, but the detail still shows the one lactation of N2.
    EXPECT_EQ(lactations.recordCount(), 1);
    EXPECT_EQ(masterScrolled.count(), 0);
    cows.enableControls();
    EXPECT_EQ(masterScrolled.count(), 0);
    cows.enableControls();
    cows.enableControls(); // one too many: the counter stays at zero
    EXPECT_FALSE(cows.controlsDisabled());
    // Two moves made while disabled are told as a single scroll.
    EXPECT_EQ(masterScrolled.count(), 1);
    EXPECT_EQ(lactations.recordCount(), 0); // N4 has none
    // After the surplus enable above, one disable must be enough again; a counter below zero would
    // swallow it.
    cows.disableControls();
    EXPECT_TRUE(cows.controlsDisabled());
    cows.enableControls();
    EXPECT_EQ(masterScrolled.count(), 1); // nothing moved: no catch-up

    // The master reopened on other rows: the detail runs again.
    db.exec("INSERT INTO Lactation (NationalID, CalvingDate, TotalMilk) VALUES ('N4', 45000, 1)");
    // The master stays on N4, so her key is unchanged; the detail must run again all the same to
    // show the new lactation.
    cows.refresh();
    EXPECT_EQ(cows.asString("NationalID"), "N4");
    EXPECT_EQ(lactations.recordCount(), 1);

    // Closing the master empties the detail; reopening fills it again.
    cows.close();
    // The detail stays open without rows, and so it can fill by itself when the master opens
    // again, on N1 with her two lactations.
    EXPECT_TRUE(lactations.isOpen());
    EXPECT_EQ(lactations.recordCount(), 0);
    cows.open();
    EXPECT_EQ(lactations.recordCount(), 2);

    // A detail that is closed stays closed.
    lactations.close();
    cows.next();
    EXPECT_FALSE(lactations.isOpen());
}

TEST_F(DatasetTest, DetailParameterMayTakeAnotherMasterField)
{
    db.exec("CREATE TABLE Pedigree (NationalID TEXT(9), [3NationalID] TEXT(9))");
    db.exec("INSERT INTO Pedigree VALUES ('N4', 'N1')");
    Dataset pedigree(&db, "qPedigree");
    pedigree.setSql("SELECT * FROM Pedigree");
    Dataset damLact(&db, "qPDamLact");
    damLact.setSql("SELECT * FROM Lactation WHERE NationalID = :NationalID");
    // In a pair the parameter comes first and the master's field second. The two rows found are
    // those of N1, the dam; the pedigree's own animal, N4, has none.
    damLact.setMaster(&pedigree, QList<QPair<QString, QString>>{{"NationalID", "3NationalID"}});
    pedigree.open();
    damLact.open();
    EXPECT_EQ(damLact.recordCount(), 2);
    EXPECT_EQ(damLact.param("NationalID").toString(), "N1");
}

TEST_F(DatasetTest, SortsBySeveralKeysWithEmptyValuesFirst)
{
    // N5 shares name and weight with N4 but writes name and herd in small letters, so the second
    // sort key and the disregard of case both come into play.
    db.exec("INSERT INTO Cow VALUES ('N5', 'h1', 5, 'amber', NULL, 0, 380)");
    Dataset cows(&db, "qCow");
    cows.setSql("SELECT * FROM Cow");
    cows.open();
    cows.locate("NationalID", "N2");

    // The suffix :D after a field turns that key alone to descending.
    cows.setIndexFieldNames("Name;CowID:D");
    // Null first, then text without regard to case; equal names by CowID descending.
    EXPECT_EQ(column(cows, "NationalID"), QStringList({"N3", "N5", "N4", "N2", "N1"}));
    EXPECT_EQ(cows.asString("NationalID"), "N2"); // the current row stays current
    EXPECT_EQ(cows.recNo(), 4);

    // Descending puts the empty weight last.
    cows.setSort({{"Weight", true}, {"HerdCode", false}});
    EXPECT_EQ(column(cows, "NationalID"), QStringList({"N3", "N1", "N5", "N4", "N2"}));

    // Named local indexes: the age in months sorts by birth date.
    cows.addIndex("AgeInMonths:A", "DateOfBirth:D;NationalID");
    cows.addIndex("AgeInMonths:D", "DateOfBirth:A;NationalID");
    // A part of the list may name a local index, which then stands for its fields. N3 and N5 have
    // no birth date and come first, ordered by NationalID.
    cows.setIndexFieldNames("AgeInMonths:D;CowID:A");
    EXPECT_EQ(column(cows, "NationalID"), QStringList({"N3", "N5", "N1", "N4", "N2"}));
    cows.setIndexName("AgeInMonths:A");
    EXPECT_EQ(column(cows, "NationalID"), QStringList({"N2", "N1", "N4", "N3", "N5"}));

    cows.setIndexFieldNames(QString()); // back to the query's order
    EXPECT_EQ(column(cows, "NationalID").first(), "N1");
    EXPECT_THROW(cows.setIndexFieldNames("NoSuchField"), DatabaseError);
    EXPECT_TRUE(cows.sort().isEmpty()); // the order in force stays
    cows.refresh();
}

TEST_F(DatasetTest, FiltersRowsInMemoryWithAJetCondition)
{
    Dataset cows(&db, "qCow");
    cows.setSql("SELECT * FROM Cow ORDER BY NationalID");
    cows.open();
    // Moved off the first row, so that the return to it can be seen.
    cows.last();
    QSignalSpy scrolled(&cows, &Dataset::afterScroll);
    // Comparison in the condition ignores case: 'h2' finds the herd H2.
    cows.setFilter("HerdCode = 'h2'");
    EXPECT_EQ(cows.recordCount(), 4); // not filtered until switched on
    cows.setFiltered(true);
    EXPECT_EQ(column(cows, "NationalID"), QStringList({"N3", "N4"}));
    EXPECT_EQ(cows.recNo(), 1); // a new filter starts at the first row
    EXPECT_EQ(scrolled.count(), 1);
    // While filtering is on, a new condition works at once. N1 drops out as a twin, N2 because her
    // CowID is 1.
    cows.setFilter("CowID > 1 AND Twin = 0");
    EXPECT_EQ(column(cows, "NationalID"), QStringList({"N3", "N4"}));
    cows.setFilter("Name Is Null");
    EXPECT_EQ(column(cows, "NationalID"), QStringList({"N3"}));
    cows.setFiltered(false);
    EXPECT_EQ(cows.recordCount(), 4);
}

TEST_F(DatasetTest, CalculatedFieldsFollowTheRow)
{
    Dataset cows(&db, "qCow");
    cows.setSql("SELECT * FROM Cow ORDER BY NationalID");
    // The function runs for a row and sets its extra fields; what it leaves unset reads as Null.
    // It is given before the open, which then has the two columns at hand.
    cows.setCalcFields({{"Label", "TEXT"}, {"DoubleID", "INTEGER"}}, [](CalcRow &row) {
        if (row.isNull("Name"))
            return; // calculated fields stay empty
        row.set("Label", row.asString("HerdCode") + "-" + row.asString("Name"));
        row.set("DoubleID", row.asInteger("CowID") * 2);
    });
    cows.open();
    EXPECT_EQ(cows.asString("Label"), "H1-daisy");
    EXPECT_EQ(cows.asInteger("DoubleID"), 6);
    EXPECT_TRUE(cows.isCalculated(cows.fieldIndex("Label")));
    cows.setRecNo(3);
    EXPECT_TRUE(cows.isNull("Label"));

    // setValue without a call to edit() starts the edit itself. The name was missing before, so
    // the label now appears for the first time.
    cows.setValue("Name", "Rosie");
    EXPECT_EQ(cows.asString("Label"), "H2-Rosie"); // recomputed while editing
    cows.post();
    EXPECT_EQ(cows.asString("Label"), "H2-Rosie");

    // Filters and sorts see calculated fields like any other.
    cows.setIndexFieldNames("DoubleID:D");
    // N4 has the highest double, 2 * 4 = 8.
    EXPECT_EQ(cows.textOf(0, cows.fieldIndex("NationalID")), "N4");
}

TEST_F(DatasetTest, RefreshKeepsTheRowByKeyAndSignals)
{
    Dataset cows(&db, "qCow");
    cows.setSql("SELECT * FROM Cow ORDER BY CowID");
    cows.open();
    cows.locate("NationalID", "N3");
    QSignalSpy refreshed(&cows, &Dataset::afterRefresh);
    QSignalSpy scrolled(&cows, &Dataset::afterScroll);
    QSignalSpy closed(&cows, &Dataset::afterClose);
    // This moves N3 from second place to first. Keeping the position would land on another cow, so
    // the key must find her.
    db.exec("UPDATE Cow SET CowID = 0 WHERE NationalID = 'N3'");
    cows.refresh();
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(scrolled.count(), 1);
    EXPECT_EQ(cows.asString("NationalID"), "N3");
    EXPECT_EQ(cows.recNo(), 1);

    // Without a key it keeps the position.
    Dataset names(&db, "qNames");
    // The result has no key column, so there is nothing to find the row by.
    names.setSql("SELECT Name FROM Cow ORDER BY CowID");
    names.open();
    names.setRecNo(3);
    names.refresh();
    EXPECT_EQ(names.recNo(), 3);

    cows.close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(cows.isOpen());
    EXPECT_EQ(cows.recordCount(), 0);
}

TEST_F(DatasetTest, ParametersAndFailuresRaise)
{
    Dataset q(&db, "qTemp");
    q.setSql("SELECT * FROM Cow WHERE HerdCode = :Herd AND CowID > :Min");
    // A parameter's name may carry its colon and differ in case from the query. Herd H2 with a
    // CowID above 2 leaves N4 alone.
    q.setParam(":herd", "H2");
    q.setParam("Min", 2);
    q.open();
    EXPECT_EQ(q.recordCount(), 1);

    q.close();
    q.setSql("UPDATE Cow SET Name = :Name WHERE NationalID = :ID OR NationalID = :ID2");
    q.clearParams();
    // Set in another order than the text uses them, so binding must go by name. The result of
    // execSql is the number of rows changed, here N2 and N3.
    q.setParam("ID2", "N3");
    q.setParam("Name", "Nell");
    q.setParam("ID", "N2");
    EXPECT_EQ(q.execSql(), 2);

    q.setSql("SELECT * FROM NoSuchTable");
    EXPECT_THROW(q.open(), DatabaseError);
    // A failed open must leave the dataset closed.
    EXPECT_FALSE(q.isOpen());
    EXPECT_THROW(q.execSql(), DatabaseError);

    // A dataset without a database can be set up, and fails when opened.
    Dataset unbound(nullptr, "qLoose");
    unbound.setSql("SELECT 1");
    EXPECT_THROW(unbound.open(), DatabaseError);
}

TEST_F(DatasetTest, EditsAppendsAndDeletesThroughTheBaseTable)
{
    Dataset cows(&db, "qCow");
    // Cow.* makes Cow the table that is written to, while the expression has no column there and
    // stays read-only.
    cows.setSql("SELECT Cow.*, CowID * 10 AS Tenfold FROM Cow ORDER BY NationalID");
    cows.open();
    EXPECT_EQ(cows.baseTable(), "Cow");
    EXPECT_FALSE(cows.isWritable(cows.fieldIndex("Tenfold")));

    cows.locate("NationalID", "N2");
    cows.edit();
    cows.setValue("Name", "O'Brien");
    cows.setValue("DateOfBirth", QDate(2021, 2, 3));
    cows.setValue("Twin", true);
    cows.post();
    EXPECT_EQ(cows.state(), Dataset::State::Browse);
    Statement st = db.prepare("SELECT Name, DateOfBirth, Twin FROM Cow WHERE NationalID = 'N2'");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.value(0).toString(), "O'Brien");
    // Dates are stored as day numbers and true as -1, the form the rest of the data has.
    EXPECT_DOUBLE_EQ(st.value(1).toDouble(), toSerial(QDate(2021, 2, 3)));
    EXPECT_EQ(st.value(2).toLongLong(), -1);
    // Setting the value is allowed; the refusal comes at post(), and the row stays in edit until
    // cancel().
    cows.setValue("Tenfold", 1);
    EXPECT_THROW(cows.post(), DatabaseError) << "an expression cannot be written";
    cows.cancel();

    // A table without a key: rows are found again by their values.
    Dataset notes(&db, "qNotes");
    // The two rows entered here are equal in value. The edit must still change one and the delete
    // remove one: "lame, lame" becomes "sound, lame" and then "sound". A write that matched by
    // value alone would hit both.
    notes.setSql("SELECT * FROM Note");
    notes.open();
    notes.append();
    notes.setValue("NationalID", "N1");
    notes.setValue("Note", "lame");
    notes.post();
    notes.append();
    notes.setValue("NationalID", "N1");
    notes.setValue("Note", "lame");
    notes.post();
    EXPECT_EQ(notes.recordCount(), 2);
    notes.first();
    notes.setValue("Note", "sound");
    notes.post();
    notes.last();
    notes.deleteRecord();
    Statement left = db.prepare("SELECT group_concat(Note) FROM Note");
    ASSERT_TRUE(left.step());
    EXPECT_EQ(left.value(0).toString(), "sound");

    // Appending reads the counter back; deleting moves to the next row.
    Dataset lact(&db, "qLactation");
    lact.setSql("SELECT * FROM Lactation ORDER BY ID");
    lact.open();
    QSignalSpy posted(&lact, &Dataset::afterPost);
    // The three rows of the fixture have IDs 1 to 3, so the counter gives 4, which the dataset
    // must fetch after the insert.
    lact.append();
    lact.setValue("NationalID", "N3");
    lact.post();
    EXPECT_EQ(posted.count(), 1);
    EXPECT_EQ(lact.recordCount(), 4);
    EXPECT_EQ(lact.asInteger("ID"), 4);
    lact.first();
    lact.deleteRecord();
    EXPECT_EQ(lact.recordCount(), 3);
    EXPECT_EQ(lact.asInteger("ID"), 2);
    Statement count = db.prepare("SELECT count(*) FROM Lactation");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.value(0).toInt(), 3);

    // A refused write leaves the row in edit.
    db.exec("CREATE TRIGGER NoNames BEFORE UPDATE OF Name ON Cow "
            "BEGIN SELECT RAISE(ABORT, 'names are locked'); END");
    cows.first();
    cows.setValue("Name", "Zed");
    EXPECT_THROW(cows.post(), DatabaseError);
    EXPECT_EQ(cows.state(), Dataset::State::Edit);
    // Cancel brings back the values from before the edit, so the refused name is gone.
    cows.cancel();
    EXPECT_EQ(cows.asString("Name"), "daisy");
}

TEST_F(DatasetTest, DisplayTextUsesFormats)
{
    Dataset cows(&db, "qCow");
    cows.setSql("SELECT * FROM Cow ORDER BY NationalID");
    cows.open();
    // displayText takes a row and a column index, so rows can be shown without moving to them.
    const int born = cows.fieldIndex("DateOfBirth");
    const int twin = cows.fieldIndex("Twin");
    const int weight = cows.fieldIndex("Weight");
    EXPECT_EQ(cows.displayText(0, born), "1/08/2020");
    EXPECT_EQ(cows.displayText(0, twin), "Yes");
    EXPECT_EQ(cows.displayText(1, twin), "No");
    EXPECT_EQ(cows.displayText(0, weight), "410.5");
    cows.setDisplayFormat("Weight", "#0.00");
    cows.setDisplayFormat("DateOfBirth", "dd/mm/yy");
    EXPECT_EQ(cows.displayText(0, weight), "410.50");
    // A day alone shows in the program's short date whatever the mask spells: one date format
    // in every list.
    EXPECT_EQ(cows.displayText(0, born), "1/08/2020");
    // Null shows as nothing, even where a number mask is set.
    EXPECT_EQ(cows.displayText(1, weight), "");

    // A date worked out by an expression shows as a date through a date mask.
    Dataset due(&db, "qDue");
    // An expression has no declared column type, so its result is a bare number; the date mask is
    // what makes it show as a date.
    due.setSql("SELECT DateOfBirth + 1 AS NextDay FROM Cow ORDER BY NationalID");
    due.open();
    due.setDisplayFormat("NextDay", "dd/mm/yy");
    EXPECT_EQ(due.displayText(0, 0), "2/08/2020");
    // A mask with a time of day is followed.
    due.setDisplayFormat("NextDay", "dd/mm/yy hh:nn");
    // In the mask nn stands for the minutes, and a whole day number means midnight.
    EXPECT_EQ(due.displayText(0, 0), "02/08/20 00:00");
}

TEST_F(DatasetTest, HoldsAHundredThousandRowsQuickly)
{
    db.exec("CREATE TABLE Big (ID INTEGER PRIMARY KEY, NationalID TEXT(9), EventDate DATETIME, "
            "Event TEXT(5), Notes TEXT(100), Amount DOUBLE, StaffID TEXT(7), DrugID INTEGER)");
    // Spreads 100000 rows over 900 dates, about 111 to a date, so the second sort key has real
    // work to do.
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO Big SELECT i, 'NZ' || (i % 5000), 45000 + i % 900, 'MA', "
            "'note ' || i, i * 0.5, 'FMR', i % 40 FROM n");
    // The best of three runs, so that a busy machine does not fail the test.
    qint64 openMs = 0;
    qint64 totalMs = 0;
    for (int run = 0; run < 3; ++run) {
        // A new dataset in each run, so that no run gains from rows or an order already held.
        Dataset big(&db, "qBig");
        big.setSql("SELECT * FROM Big");
        QElapsedTimer timer;
        timer.start();
        big.open();
        const qint64 opened = timer.elapsed();
        EXPECT_EQ(big.recordCount(), 100000);
        big.setIndexFieldNames("EventDate:D;NationalID");
        // The text is looked for in a column without an index, after the sort, so the time
        // includes a search through the rows.
        EXPECT_TRUE(big.locate("Notes", "note 99999"));
        const qint64 total = timer.elapsed();
        openMs = run == 0 ? opened : std::min(openMs, opened);
        totalMs = run == 0 ? total : std::min(totalMs, total);
    }
    RecordProperty("open_ms", int(openMs));
    RecordProperty("open_sort_locate_ms", int(totalMs));
    std::printf("100000 rows: open %lld ms, with sort and locate %lld ms\n", openMs, totalMs);
    // Opening alone has a limit, one second; the time with sort and locate is recorded but not
    // judged.
    EXPECT_LT(openMs, 1000);
}

} // namespace
