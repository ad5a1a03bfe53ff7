/*
 * Checks the Pedigree table, where a cow's row holds her ancestors by numbered position, and the
 * sire and dam details copied onto her Cow row. SetUp enters a calf whose ancestors are spread
 * over Cow, Bull and NASISDam rows; the tests then run a full build, a single-animal build or the
 * sire and dam copy and read the results back by SQL. Several tests build first, change the source
 * rows and run again, so that a stale value shows which rows were left alone. The last test reads
 * the script files themselves and uses no database.
 */
#include "RecalcFixture.h"

#include "core/Errors.h"
#include "platform/TextCodec.h"

#include <QFile>

using namespace qw;
using qw::test::RecalcTest;

namespace {

// A cow with three generations on file: her sire is a national bull whose dam is on the national
// dam list, her dam a farm cow with a stud name whose own dam is a farm cow too.
class PedigreeTest : public RecalcTest {
protected:
    // B12, ND9, ND11 and C15 are named as parents but get no row here, so the tests can tell an ID
    // copied from the child's row from details that need the ancestor's own row.
    void SetUp() override
    {
        RecalcTest::SetUp();
        bull("B8", "GGSIRE");
        bull("B4", "GSIRE", {{"SireNationalID", "B8"}, {"DamNationalID", "ND9"}});
        bull("B10", "MGSIRE");
        insert("NASISDam", {{"NationalID", "ND5"},
                            {"Name", "Nasis Dam"},
                            {"StudName", "Glen Nasis"},
                            {"HerdCode", "2000001"},
                            {"CowID", 55},
                            {"DateOfBirth", day(2012, 2, 2)},
                            {"SireNationalID", "B10"},
                            {"DamNationalID", "ND11"}});
        bull("B2", "SIRE",
             {{"SireNationalID", "B4"}, {"DamNationalID", "ND5"}, {"MGSNationalID", "B10"}});
        bull("B6", "DSIRE", {{"SireNationalID", "B12"}});
        bull("B14", "DDSIRE");
        cow("C7", {{"Name", "Granny"},
                   {"SireNationalID", "B14"},
                   {"DamNationalID", "C15"},
                   {"DateOfBirth", day(2014, 7, 7)}});
        cow("C3", {{"Name", "Mum"},
                   {"StudName", "Quillowen Mum"},
                   {"SireNationalID", "B6"},
                   {"DamNationalID", "C7"},
                   {"DateOfBirth", day(2017, 3, 3)}});
        cow("C1", {{"Name", "Calf"}, {"SireNationalID", "B2"}, {"DamNationalID", "C3"}});
    }

    // The column name is bracketed because names such as 2BullID begin with a digit, which SQL
    // does not take bare.
    QVariant pedigree(const QString &id, const QString &column)
    {
        return value(
            QStringLiteral("SELECT [%1] FROM Pedigree WHERE NationalID = '%2'").arg(column, id));
    }
};

TEST_F(PedigreeTest, BuildAllPedigreePlacesEveryAncestorByPosition)
{
    int disabled = 0;
    int enabled = 0;
    // The hooks belong to HerdRecalc, not to this test's recalc object, and the lambdas capture
    // locals by reference, so they must be set back to null before the function returns.
    HerdRecalc::DisableControls = [&] { ++disabled; };
    HerdRecalc::EnableControls = [&] { ++enabled; };
    recalc.BuildAllPedigree();
    HerdRecalc::DisableControls = nullptr;
    HerdRecalc::EnableControls = nullptr;
    EXPECT_GT(disabled, 0);
    EXPECT_EQ(disabled, enabled);

    // One row each for C1, C3 and C7; ancestors known only from Bull or NASISDam get none.
    EXPECT_EQ(value("SELECT Count(*) FROM Pedigree").toInt(), 3);
    // The animal is position 1, and the parents of position n are 2n for the sire and 2n+1 for the
    // dam. ND5 at 5 is therefore B2's dam, with her sire B10 at 10 and her dam ND11 at 11.
    // Position 13 is blank because B6 at 6 names no dam, while 12 keeps the ID B12 although no
    // bull was entered for it.
    const QList<std::pair<int, QString>> ids = {
        {2, "B2"},
        {3, "C3"},
        {4, "B4"},
        {5, "ND5"},
        {6, "B6"},
        {7, "C7"},
        {8, "B8"},
        {9, "ND9"},
        // the sire's dam is known only from the national list; her sire is there
        {10, "B10"},
        {11, "ND11"},
        {12, "B12"},
        {13, ""},
        {14, "B14"},
        {15, "C15"}};
    for (const auto &[position, id] : ids)
        EXPECT_EQ(pedigree("C1", QStringLiteral("%1NationalID").arg(position)).toString(), id)
            << position;
    EXPECT_EQ(pedigree("C1", "2BullID").toString(), "SIRE");
    EXPECT_EQ(pedigree("C1", "4Name").toString(), "GSIRE Name");
    EXPECT_EQ(pedigree("C1", "6BullID").toString(), "DSIRE");
    EXPECT_EQ(pedigree("C1", "8BullID").toString(), "GGSIRE");
    EXPECT_EQ(pedigree("C1", "14Name").toString(), "DDSIRE Name");
    EXPECT_EQ(pedigree("C1", "3Name").toString(), "Quillowen Mum"); // her stud name
    // C7 has no stud name, so her plain name is used; C3 and ND5 have both and the stud name wins.
    EXPECT_EQ(pedigree("C1", "7Name").toString(), "Granny");
    EXPECT_EQ(pedigree("C1", "5Name").toString(), "Glen Nasis");
    EXPECT_EQ(pedigree("C1", "5HerdCode").toString(), "2000001");
    EXPECT_EQ(pedigree("C1", "5CowID").toInt(), 55);
    EXPECT_EQ(dateFromSerial(pedigree("C1", "3DOB").toDouble()), day(2017, 3, 3));
    EXPECT_EQ(dateFromSerial(pedigree("C1", "5DOB").toDouble()), day(2012, 2, 2));
    EXPECT_EQ(dateFromSerial(pedigree("C1", "7DOB").toDouble()), day(2014, 7, 7));

    // The sire and dam copies.
    EXPECT_EQ(text("C1", "SireBullID"), "SIRE");
    EXPECT_EQ(text("C1", "SireName"), "SIRE Name");
    EXPECT_EQ(text("C1", "DamName"), "Quillowen Mum");
    EXPECT_EQ(text("C1", "DamHerdCode"), "H1");
    EXPECT_EQ(cowValue("C1", "DamCowID").toInt(), 2);
    EXPECT_EQ(text("C3", "DamName"), "Granny");
    EXPECT_TRUE(cowValue("C7", "DamName").isNull()); // her dam is not on file
}

TEST_F(PedigreeTest, ASiresMaternalGrandsireStandsInForHisDamsSire)
{
    // ND99 has no row, so her sire cannot be looked up. Position 10 can only come from B20's
    // MGSNationalID, and B10's own row then supplies MGSIRE.
    bull("B20", "LONE", {{"DamNationalID", "ND99"}, {"MGSNationalID", "B10"}});
    cow("C20", {{"SireNationalID", "B20"}});
    recalc.BuildAllPedigree();
    EXPECT_EQ(pedigree("C20", "5NationalID").toString(), "ND99");
    EXPECT_EQ(pedigree("C20", "10NationalID").toString(), "B10");
    EXPECT_EQ(pedigree("C20", "10BullID").toString(), "MGSIRE");
}

TEST_F(PedigreeTest, TheRebuiltTableHasTheColumnsOfTheFarmDatabase)
{
    recalc.BuildAllPedigree();
    const db::schema::Table *expected = db::schema::findTable("Pedigree");
    ASSERT_NE(expected, nullptr);
    db::Statement st = dm.db.prepare("SELECT name, type, pk FROM pragma_table_info('Pedigree')");
    int i = 0;
    while (st.step()) {
        // Stops before at(i) would run past the expected list if the table has extra columns; the
        // count after the loop catches missing ones. Columns are compared in table order, so a
        // swapped pair fails too.
        ASSERT_LT(i, expected->columns.size());
        const db::schema::Column &c = expected->columns.at(i);
        EXPECT_EQ(st.value(0).toString(), c.name);
        EXPECT_EQ(st.value(1).toString(), c.declaredType()) << c.name.toStdString();
        EXPECT_EQ(st.value(2).toInt(), c.name == "NationalID" ? 1 : 0) << c.name.toStdString();
        ++i;
    }
    EXPECT_EQ(i, expected->columns.size());
}

TEST_F(PedigreeTest, AMissingOrFailingScriptLeavesTheOldPedigrees)
{
    recalc.BuildAllPedigree();
    // C9 has no pedigree yet, so a rebuild that went through would leave 4 rows; a count of 3
    // shows that the old table survived.
    cow("C9", {{"SireNationalID", "B2"}});
    const QString script = folders.programFile("Settings/Pedigree.SQL");
    ASSERT_TRUE(QFile::rename(script, script + ".away"));
    int disabled = 0;
    int enabled = 0;
    HerdRecalc::DisableControls = [&] { ++disabled; };
    HerdRecalc::EnableControls = [&] { ++enabled; };
    try {
        recalc.BuildAllPedigree();
        ADD_FAILURE() << "a missing script must be reported";
    } catch (const InOutError &e) {
        EXPECT_TRUE(e.message().contains("Pedigree.SQL")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("left as they were")) << e.message().toStdString();
    }
    EXPECT_EQ(disabled, enabled);
    EXPECT_EQ(value("SELECT Count(*) FROM Pedigree").toInt(), 3);

    // A script whose statement fails: the old table stays whole.
    test::TempFolders::writeFile(
        script, "CREATE TABLE Pedigree ( NationalID TEXT(9) )\r\n"
                "INSERT INTO Pedigree ( NationalID ) SELECT Nonsense FROM Cow\r\n");
    // Only the script's second statement is at fault, reading a column that Cow does not have, so
    // the failure comes when the build is already under way.
    EXPECT_THROW(recalc.BuildAllPedigree(), DatabaseError);
    EXPECT_EQ(disabled, enabled);
    HerdRecalc::DisableControls = nullptr;
    HerdRecalc::EnableControls = nullptr;
    EXPECT_EQ(value("SELECT Count(*) FROM Pedigree").toInt(), 3);
    EXPECT_EQ(pedigree("C1", "2BullID").toString(), "SIRE");
}

TEST_F(PedigreeTest, BuildSinglePedigreeRebuildsOneAnimal)
{
    recalc.BuildAllPedigree();
    // Both cows get the new sire in Cow but only C1 is rebuilt, so C3's old values below show that
    // the call kept to one animal.
    dm.db.exec(
        "UPDATE Cow SET SireNationalID = 'B4', Name = 'Renamed' WHERE NationalID IN ('C1', 'C3')");

    recalc.BuildSinglePedigree("C1");

    EXPECT_EQ(pedigree("C1", "2BullID").toString(), "GSIRE");
    EXPECT_EQ(pedigree("C1", "4NationalID").toString(), "B8");
    EXPECT_EQ(text("C1", "SireBullID"), "GSIRE");
    // The others stay as they were.
    EXPECT_EQ(pedigree("C3", "2BullID").toString(), "DSIRE");
    EXPECT_EQ(text("C3", "SireBullID"), "DSIRE");
    EXPECT_EQ(value("SELECT Count(*) FROM Pedigree").toInt(), 3);

    // Without the script nothing changes and the farmer is told.
    QFile::remove(folders.programFile("Settings/PedigreeSingle.SQL"));
    EXPECT_THROW(recalc.BuildSinglePedigree("C1"), InOutError);
    EXPECT_EQ(pedigree("C1", "2BullID").toString(), "GSIRE");
}

TEST_F(PedigreeTest, UpdateSireDamOfOneCowLeavesTheOthers)
{
    recalc.UpdateSireDam();
    // C1 has B2 as her sire too, so her old SIRE Name afterwards shows that she was not refreshed
    // along with C3.
    dm.db.exec("UPDATE Bull SET Name = 'New Name' WHERE NationalID = 'B2'");
    dm.db.exec("UPDATE Cow SET SireNationalID = 'B2' WHERE NationalID = 'C3'");
    recalc.UpdateSireDam("C3");
    EXPECT_EQ(text("C3", "SireName"), "New Name");
    EXPECT_EQ(text("C1", "SireName"), "SIRE Name");
    // An ID holding a quote is an ID like any other.
    cow("O'B", {{"SireNationalID", "B6"}});
    recalc.UpdateSireDam("O'B");
    EXPECT_EQ(text("O'B", "SireBullID"), "DSIRE");
}

TEST(PedigreeScripts, AreWindowsTextAndTheSingleInsertIsTheWholeOne)
{
    const QString settings = qEnvironmentVariable("QW_RESOURCES_DIR") + "/Settings/";
    QStringList statements[2];
    int k = 0;
    for (const char *name : {"Pedigree.SQL", "PedigreeSingle.SQL", "TeamPedigree.SQL"}) {
        QFile f(settings + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n")) << name;
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << name;
        EXPECT_TRUE(text::fitsWindows1252(text::fromWindows1252(bytes))) << name;
        // Only the two Pedigree scripts are compared by statement; TeamPedigree.SQL gets the text
        // checks alone.
        if (k < 2) {
            for (const QString &line : text::splitLines(text::fromWindows1252(bytes)))
                if (!line.startsWith('/'))
                    statements[k] << line;
        }
        ++k;
    }
    // The sizes are asserted first because at() below needs both entries. The second statement of
    // the whole script must equal the only one of the single script, so an edit to one has to be
    // made in the other as well.
    ASSERT_EQ(statements[0].size(), 2);
    ASSERT_EQ(statements[1].size(), 1);
    EXPECT_EQ(statements[0].at(1), statements[1].at(0));
}

} // namespace
