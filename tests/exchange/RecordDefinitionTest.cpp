/*
 * Checks how DIF definition files under Defs are turned into a RecordDefinition, and how a layout
 * name is looked up by record type and length. Most tests write a small Ini file with writeDef and
 * pass its base name to GetImportDef, so the file must be on disk before the load. The cases cover
 * what is taken by position, what is kept as raw text and which files end in InvalidInput. The
 * last test takes the definitions from the program's own Defs folder and runs their SQL on the
 * test database.
 */
#include "DifFixture.h"

#include "core/Errors.h"
#include "exchange/dif/RecordDefinition.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::dif;
using namespace qw::test;

namespace {

class RecordDefinitionTest : public ::testing::Test, public DifFixture {};

TEST_F(RecordDefinitionTest, RecordsLinesLoadByPosition)
{
    writeDef(QStringLiteral("ITest"),
             {QStringLiteral("[Records]"), QStringLiteral("05=CowID,Number,4,6,0"),
              QStringLiteral("07=Notes"), QStringLiteral("17=Notes,,10,5"),
              QStringLiteral("08=Name,string,10,16"), QStringLiteral("09=Name, String,10,16"),
              QStringLiteral("10=Milk,Float,20,4,10,DECIMAL1"),
              // A key of another length is cut at its "=", not after three characters.
              QStringLiteral("100=Breed,String,30,4")});
    // Fields come in the order of the lines, not of their keys: 17 stands before 08 in the file,
    // so it is field 2 and the two Name lines are fields 3 and 4.
    const RecordDefinition def = GetImportDef(QStringLiteral("ITest"));
    ASSERT_EQ(def.fields.size(), 7);
    const FieldDef &cow = def.fields.at(0);
    EXPECT_EQ(cow.recordName, QStringLiteral("CowID"));
    EXPECT_EQ(cow.dataType, Number);
    EXPECT_EQ(cow.dataStart, 4);
    EXPECT_EQ(cow.dataLength, 6);
    EXPECT_EQ(cow.modifier, 0);
    EXPECT_TRUE(cow.process.isEmpty());
    // A line without a type keeps start and length at 0, even when it gives them: 17=Notes,,10,5
    // does not become start 10, length 5.
    for (int i : {1, 2}) {
        EXPECT_EQ(def.fields.at(i).dataType, NoType) << i;
        EXPECT_EQ(def.fields.at(i).dataStart, 0) << i;
        EXPECT_EQ(def.fields.at(i).dataLength, 0) << i;
    }
    // The type word is matched exactly. Neither "string" in lower case nor " String" with its
    // leading blank is recognised, so dataType stays -1 while effectiveType() falls back to
    // String.
    for (int i : {3, 4}) {
        EXPECT_EQ(def.fields.at(i).dataType, -1) << i;
        EXPECT_EQ(def.fields.at(i).effectiveType(), String) << i;
    }
    EXPECT_EQ(def.fields.at(5).modifier, 10);
    EXPECT_EQ(def.fields.at(5).process, QStringLiteral("DECIMAL1"));
    EXPECT_EQ(def.fields.at(6).recordName, QStringLiteral("Breed"));
}

TEST_F(RecordDefinitionTest, MissingOrBrokenDefinitionsAreErrorsThatNameTheFile)
{
    // Gives the text of the InvalidInput, or an empty string when nothing was thrown, so a load
    // that wrongly succeeds fails the checks below. An exception of another type is not caught
    // here and fails the test.
    const auto message = [](const QString &name) {
        try {
            GetImportDef(name);
        } catch (const InvalidInput &e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_TRUE(message(QStringLiteral("INothing")).contains(QStringLiteral("INothing.Ini")));
    // The file exists and has a valid section, but without [Records] there is no layout to read.
    writeDef(QStringLiteral("INoRecords"),
             {QStringLiteral("[CreateTable]"), QStringLiteral("SQL=CREATE TABLE x (a LONG)")});
    EXPECT_TRUE(message(QStringLiteral("INoRecords")).contains(QStringLiteral("INoRecords.Ini")));
    writeDef(QStringLiteral("IBadWidth"),
             {QStringLiteral("[Records]"), QStringLiteral("01=CowID,Number,4,six")});
    // The message must quote the text that is not a number, so that the faulty line can be found
    // in the file.
    EXPECT_TRUE(message(QStringLiteral("IBadWidth")).contains(QStringLiteral("six")));
    EXPECT_FALSE(message(QStringLiteral("../Settings/x")).isEmpty());
}

TEST_F(RecordDefinitionTest, SectionsAreReadRawAndKeysCutAtTheFirstEquals)
{
    // The section [records] and the key sql are in lower case here and must still be found.
    writeDef(
        QStringLiteral("ETest"),
        {QStringLiteral("[records]"), QStringLiteral("01=CowID,Number,1,6"),
         QStringLiteral("[CreateTable]"), QStringLiteral("sql=CREATE TABLE [T] (Name TEXT(10))"),
         QStringLiteral("[InsertData]"), QStringLiteral("1=INSERT INTO T (Name) SELECT \"a=b\""),
         QStringLiteral("Second=INSERT INTO T (Name) VALUES ('x')"),
         QStringLiteral("[ClearNationalCodes]"), QStringLiteral("1=UPDATE T SET Name = Null"),
         QStringLiteral("[Gauge]"), QStringLiteral("Title=\"Building\"")});
    const RecordDefinition def = GetImportDef(QStringLiteral("ETest"));
    EXPECT_EQ(def.createTableSql, QStringLiteral("CREATE TABLE [T] (Name TEXT(10))"));
    // Only the first "=" ends the key, so the one inside "a=b" stays in the statement. The keys 1
    // and Second are dropped and the statements keep the order of the file.
    EXPECT_EQ(def.insertData, (QStringList{QStringLiteral("INSERT INTO T (Name) SELECT \"a=b\""),
                                           QStringLiteral("INSERT INTO T (Name) VALUES ('x')")}));
    EXPECT_EQ(def.clearNationalCodes, QStringList{QStringLiteral("UPDATE T SET Name = Null")});
    EXPECT_EQ(def.gaugeTitle, QStringLiteral("\"Building\""));
}

TEST_F(RecordDefinitionTest, LookupChoosesTheLayoutByTypeAndLength)
{
    writeLines(QStringLiteral("Defs/DIFLookup.Ini"),
               {QStringLiteral("[DIFCurrent]"), QStringLiteral("102=B"),
                QStringLiteral("[DIFLookup]"), QStringLiteral("102:180=A")});
    // The entry for type and length wins: 102 with 180 gives A. Length 200 has no entry of its own
    // and 0 gives no length, so both fall back to the current layout B. An unknown type gives an
    // empty string, not an error.
    EXPECT_EQ(GetDIFInfo(QStringLiteral("102"), 180), QStringLiteral("A"));
    EXPECT_EQ(GetDIFInfo(QStringLiteral("102"), 200), QStringLiteral("B"));
    EXPECT_EQ(GetDIFInfo(QStringLiteral("102"), 0), QStringLiteral("B"));
    EXPECT_EQ(GetDIFInfo(QStringLiteral("999"), 0), QString());
}

TEST_F(RecordDefinitionTest, EveryShippedDefinitionLoadsAndItsSqlTranslates)
{
    const QStringList files = QDir(farm.folders().programFile(QStringLiteral("Defs")))
                                  .entryList({QStringLiteral("*.Ini")}, QDir::Files);
    // Without this a wrong folder would give an empty list, and the loop would pass without
    // testing anything.
    ASSERT_GT(files.size(), 10);
    for (const QString &file : files) {
        if (file.compare(QStringLiteral("DIFLookup.Ini"), Qt::CaseInsensitive) == 0)
            continue;
        const RecordDefinition def = GetImportDef(QFileInfo(file).completeBaseName());
        ASSERT_TRUE(def.hasCreateTable) << file.toStdString();
        // Takes the table name with or without its bracket: both CREATE TABLE [T] (...) and CREATE
        // TABLE T (...) give T.
        static const QRegularExpression tableName(QStringLiteral("CREATE TABLE \\[?(\\w+)"));
        const QString table = tableName.match(def.createTableSql).captured(1);
        ASSERT_FALSE(table.isEmpty()) << file.toStdString();
        // The table is made (or is one of the farm's own), and each statement that fills it runs.
        const bool permanent = dm.TableExists(table);
        if (!permanent) {
            ASSERT_TRUE(dm.RunSQL(def.createTableSql)) << file.toStdString();
        }
        for (QString statement : def.insertData + def.clearNationalCodes) {
            // The placeholder is replaced by a quoted literal, since the statement cannot run with
            // it. The loop variable is a copy, so the definition itself is unchanged.
            statement.replace(QStringLiteral("&Herdcode&"), QStringLiteral("'1234567'"));
            EXPECT_TRUE(dm.RunSQL(statement))
                << file.toStdString() << ": " << statement.toStdString();
        }
        // Every field is a column of the table it makes (a permanent table takes the fields it
        // has; a data-only definition holds rows instead).
        for (const FieldDef &f : def.fields) {
            if (!permanent && f.dataType >= String && f.dataType <= Float) {
                EXPECT_TRUE(
                    dm.TestSQLField(QLatin1Char('[') + table + QLatin1Char(']'), f.recordName))
                    << file.toStdString() << " " << f.recordName.toStdString();
            }
        }
        // A table left behind would look permanent to a later definition that makes one of the
        // same name, and its CREATE TABLE would then go untested. The farm's own tables must stay.
        if (!permanent)
            dm.RunSQL(QStringLiteral("DROP TABLE [%1]").arg(table));
    }
}

} // namespace
