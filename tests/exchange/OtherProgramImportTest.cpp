// Conversions from other herd programs: a small database with their table names, and Access files.

#include "DifFixture.h"

#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "core/db/Database.h"
#include "core/db/Jet.h"
#include "core/backup/InternalBackup.h"
#include "core/recalc/LactationEvents.h"
#include "exchange/imports/OtherProgramImport.h"
#include "platform/Progress.h"
#include "platform/Clock.h"
#include "platform/TextCodec.h"
#include "support/RecordingPrompter.h"
#include "support/TableDump.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

namespace qw::test {
namespace {

// Unpacks one of the gzipped sample Access files of tests/data/mdb as path.
void unpackSample(const QString &name, const QString &path)
{
    const QString source =
        qEnvironmentVariable("QW_SOURCE_DIR") + "/tests/data/mdb/" + name + ".gz";
    archive *a = archive_read_new();
    archive_read_support_filter_gzip(a);
    archive_read_support_format_raw(a);
    QByteArray bytes;
    archive_entry *entry = nullptr;
    if (archive_read_open_filename(a, QFile::encodeName(source).constData(), 16384) == ARCHIVE_OK
        && archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        char buffer[16384];
        la_ssize_t n;
        while ((n = archive_read_data(a, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
    }
    archive_read_free(a);
    QFile out(path);
    ASSERT_FALSE(bytes.isEmpty()) << source.toStdString();
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

class OtherProgramImportTest : public DifFixture, public ::testing::Test {
protected:
    OtherProgramImportTest()
    {
        WriteConfig(QStringLiteral("Settings"), QStringLiteral("LowCC"), QStringLiteral("150"));
        WriteConfig(QStringLiteral("Settings"), QStringLiteral("HighCC"), QStringLiteral("400"));
        farm.addHerd({.herdCode = "OLDHERD"});
        farm.addCow({.nationalId = "OLD000001", .herdCode = "OLDHERD", .cowId = 1});
    }
    // Another program's database with the given tables and rows (Jet statements).
    QString otherDatabase(const QString &name, const QStringList &statements)
    {
        const QString path = programPath(name);
        db::Database other;
        other.open(path);
        for (const QString &s : statements)
            db::jet::exec(other, s);
        other.close();
        return path;
    }
    QString mistro(const QStringList &more = {})
    {
        return otherDatabase(
            "Mistro.mdb",
            QStringList{
                "CREATE TABLE Cows (NationalID TEXT(9), HerdNo TEXT(7), CowNo LONG, CowName TEXT(16), DOB DATETIME, "
                "Breed TEXT(4), SireCode TEXT(12), DamNationalID TEXT(9), ExitDate DATETIME, ExitCode TEXT(2))",
                "CREATE TABLE Bulls (NationalID TEXT(9), BullCode TEXT(12), BullName TEXT(40), Breed TEXT(4), Natural YESNO)",
                "CREATE TABLE Matings (NationalID TEXT(9), MatingDate DATETIME, BullCode TEXT(12), Method TEXT(3))",
                "CREATE TABLE PregTests (NationalID TEXT(9), TestDate DATETIME, Result TEXT(3))",
                "CREATE TABLE Lactations (NationalID TEXT(9), CalvingDate DATETIME, DryDate DATETIME, DryCode TEXT(2), "
                "Milk LONG, Fat LONG, Protein LONG)",
                "INSERT INTO Bulls VALUES ('AI0000001', 'AIBULL', 'Artie', 'HF', 0)",
                "INSERT INTO Cows VALUES ('MIS000001', 'MHERD', 11, 'ROSE', #3/1/2019#, 'HF', 'AIBULL', Null, Null, Null)",
                "INSERT INTO Cows VALUES ('MIS000002', 'MHERD', 12, 'IVY''S', #3/1/2019#, 'HF', Null, Null, Null, Null)",
                "INSERT INTO Lactations VALUES ('MIS000001', #8/1/2023#, Null, Null, 6000, 250, 200)",
                "INSERT INTO Lactations VALUES ('MIS000002', #8/1/2023#, Null, Null, 5000, 220, 180)",
                "INSERT INTO Matings VALUES ('MIS000001', #12/8/2023#, 'AIBULL', 'AI')",
                "INSERT INTO PregTests VALUES ('MIS000001', #3/1/2024#, 'W12')",
                "INSERT INTO PregTests VALUES ('MIS000002', #3/1/2024#, 'W12')"}
                + more);
    }
    ImportContext context()
    {
        return ImportContext{dm, prompts, progress, {}, [this] { ++resets; }};
    }
    // The conversion, with the program's internal backup counted.
    std::unique_ptr<OtherProgramImport> converter(std::function<void()> endProgram = {})
    {
        auto import = std::make_unique<OtherProgramImport>(context(), std::move(endProgram));
        import->internalBackup = [ this, backup = import->internalBackup ] { ++backups;
        backup();
    };
    return import;
} QList<QVariantMap> events(const QString &id, const QString &letter)
{
    return farm.rows(
        QStringLiteral(
            "SELECT * FROM Event WHERE NationalID = '%1' AND Left(Event,1) = '%2' ORDER BY EventDate")
            .arg(id, letter));
}

RecordingPrompter prompts;
SilentProgress progress;
int resets = 0, ends = 0, backups = 0;
}; // namespace

TEST_F(OtherProgramImportTest, MistroPregnancyTestsFindTheirMatingOrGetOne)
{
    ASSERT_TRUE(converter()->ImportMistro(mistro()));
    EXPECT_TRUE(farm.cow("OLD000001").isEmpty()); // the farm was cleared for the conversion
    EXPECT_EQ(farm.cow("MIS000002")["Name"].toString(), "IVY'S");
    EXPECT_EQ(farm.cow("MIS000001")["SireNationalID"].toString(), "AI0000001");

    // 12 weeks before 1 March is 8 December: the mating of that day.
    const auto rose = events("MIS000001", "P");
    ASSERT_EQ(rose.size(), 1);
    EXPECT_EQ(rose[0]["Event"].toString(), "PI");
    EXPECT_EQ(SmallFarm::dateOf(rose[0]["ConceptionDate"]), QDate(2023, 12, 8));
    EXPECT_EQ(rose[0]["SireNationalID"].toString(), "AI0000001");
    EXPECT_EQ(rose[0]["Notes"].toString(), "[12 WEEKS] Artie");

    // Without a mating within 12 days: an unknown sire, and the mating 84 days before.
    const auto ivy = events("MIS000002", "P");
    ASSERT_EQ(ivy.size(), 1);
    EXPECT_EQ(ivy[0]["Event"].toString(), "PI");
    EXPECT_EQ(ivy[0]["SireNationalID"].toString(), "#UNKNOWN");
    EXPECT_EQ(ivy[0]["Notes"].toString(), "[12 WEEKS] UNMATCHED MISTRO");
    const auto added = events("MIS000002", "M");
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(SmallFarm::dateOf(added[0]["EventDate"]), QDate(2024, 3, 1).addDays(-84));
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join("|").toStdString();
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(dm.DatabaseOpen());

    // The farm as it was before the conversion is the day's dated copy.
    EXPECT_EQ(backups, 1);
    db::Database copy;
    copy.open(QFileInfo(dm.DatabaseFile()).dir().filePath(datedCopyName(clock().today())), false);
    db::Statement old =
        db::jet::prepare(copy, "SELECT Count(*) FROM Cow WHERE NationalID = 'OLD000001'");
    ASSERT_TRUE(old.step());
    EXPECT_EQ(old.value(0).toInt(), 1);
}

TEST_F(OtherProgramImportTest, AnEarlierMatingTestWithOnlyOneMatingHasNoConceptionDate)
{
    ASSERT_TRUE(converter()->ImportMistro(
        mistro({"INSERT INTO PregTests VALUES ('MIS000001', #4/1/2024#, 'P')"})));
    EXPECT_EQ(prompts.shown, QStringList{"MIS000001 No Data"});
    EXPECT_TRUE(
        farm.scalar(
                "SELECT ConceptionDate FROM Event WHERE NationalID = 'MIS000001' AND EventDate = #4/1/2024#")
            .isNull());
}

// A file that holds no database the conversion can read is refused with what is wrong with it,
// for either program, before anything of the farm is backed up or changed.
TEST_F(OtherProgramImportTest, AFileCutShortEmptyOrRandomIsRefusedInPlainWords)
{
    const QString sample = programPath("Whole.mdb");
    unpackSample("V2000-test.mdb", sample);
    QFile whole(sample);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray access = whole.readAll();
    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator random(20240615);
    for (char &c : noise)
        c = char(random.bounded(256));
    // A database of this program's own format, cut in half.
    QFile own(mistro());
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    const QByteArray ownBytes = own.readAll();
    const struct {
        const char *file;
        QByteArray content;
        const char *reason;
    } files[] = {
        {"Truncated.mdb", access.left(100000),
         "the file is cut short or damaged (it ends part-way through a page)."},
        {"Empty.mdb", {}, "the file is empty (0 bytes)."},
        {"Random.mdb", noise, "the file is not an Access database."},
        {"Halved.mdb", ownBytes.left(ownBytes.size() / 2), "the file is damaged."},
    };
    const QString before = dumpTables(dm.db);
    for (const auto &f : files) {
        QFile out(programPath(f.file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.content);
        out.close();
        for (const bool smartHerd : {false, true}) {
            SCOPED_TRACE(std::string(f.file) + (smartHerd ? " as SmartHerd" : " as Mistro"));
            prompts.shown.clear();
            const auto import = converter();
            EXPECT_FALSE(smartHerd ? import->ImportSmartHerd(out.fileName())
                                   : import->ImportMistro(out.fileName()));
            EXPECT_EQ(
                prompts.shown,
                QStringList{QStringLiteral("%1 is not a %2 database: %3\r\rNothing was changed.")
                                .arg(f.file, smartHerd ? "SmartHerd" : "Mistro Farm", f.reason)});
            EXPECT_EQ(dumpTables(dm.db), before);
        }
    }
    EXPECT_EQ(backups, 0);
    EXPECT_EQ(resets, 0);
}

// Only a file that cannot be reached at all is a failure to connect (for Mistro followed by the
// second attempt), not a verdict on what it holds.
TEST_F(OtherProgramImportTest, AFileThatCannotBeReachedIsAFailureToConnect)
{
    const QString gone = programPath("Gone.mdb");
    EXPECT_FALSE(converter()->ImportMistro(gone));
    EXPECT_EQ(
        prompts.shown,
        (QStringList{
            "Unable to connect to Mistro database.  Please contact Quillowen Support for assistance.",
            "Mistro Connection Failed. Please Contact Quillowen Support for help with this issue"}));
    prompts.shown.clear();
    EXPECT_FALSE(converter()->ImportSmartHerd(gone));
    EXPECT_EQ(
        prompts.shown,
        QStringList{
            "Unable to connect to SmartHerd database.  Please contact Quillowen Support for assistance."});
    EXPECT_FALSE(farm.cow("OLD000001").isEmpty());
    EXPECT_EQ(backups, 0);
}

// An Access file that is not the other program's (the four sample files of tests/data/mdb, one
// of them with a password) changes nothing of the farm, and the farmer is told why.
TEST_F(OtherProgramImportTest, AnotherKindOfAccessFileLeavesTheFarmAsItWas)
{
    const QString before = dumpTables(dm.db);
    for (const char *sample : {"V1997-test.mdb", "V2000-test.mdb", "V2003-test.mdb",
                               "password-V2000_with-password.mdb"}) {
        const QString access = programPath(sample);
        unpackSample(QLatin1String(sample), access);
        for (const bool smartHerd : {false, true}) {
            SCOPED_TRACE(std::string(sample) + (smartHerd ? " as SmartHerd" : " as Mistro"));
            prompts.shown.clear();
            const auto import = converter();
            EXPECT_FALSE(smartHerd ? import->ImportSmartHerd(access)
                                   : import->ImportMistro(access));
            ASSERT_FALSE(prompts.shown.isEmpty());
            const QString told = prompts.shown.last();
            EXPECT_EQ(prompts.shown.size(), 1);
            EXPECT_TRUE(told.startsWith(
                QStringLiteral("%1 is not a %2 database: it has no\r\rtable ")
                    .arg(QLatin1String(sample), smartHerd ? "SmartHerd" : "Mistro Farm")))
                << told.toStdString();
            EXPECT_TRUE(told.endsWith("\r\rNothing was changed.")) << told.toStdString();
            EXPECT_EQ(dumpTables(dm.db), before);
        }
    }
    EXPECT_EQ(backups, 0);
}

TEST_F(OtherProgramImportTest, ADatabaseWithoutAColumnTheConversionReadsIsRefusedByName)
{
    const QString path = mistro(
        {"ALTER TABLE Lactations DROP COLUMN DryCode", "ALTER TABLE Bulls DROP COLUMN Natural"});
    EXPECT_FALSE(converter()->ImportMistro(path));
    EXPECT_EQ(
        prompts.shown,
        QStringList{"Mistro.mdb is not a Mistro Farm database: it has no\r\rcolumn Bulls.Natural\r"
                    "column Lactations.DryCode\r\rNothing was changed."});
    EXPECT_FALSE(farm.cow("OLD000001").isEmpty());
    EXPECT_EQ(backups, 0);
}

// The conversion ends by working out the cows' cell-count indicators: a threshold it cannot use
// stops it before the farm is backed up or cleared, named with Config.Ini.
TEST_F(OtherProgramImportTest, ACellCountSettingThatCannotBeUsedStopsItBeforeTheBackup)
{
    ConfigDeleteKey(QStringLiteral("Settings"), QStringLiteral("LowCC"));
    EXPECT_FALSE(converter()->ImportMistro(mistro()));
    EXPECT_EQ(
        prompts.shown,
        QStringList{QStringLiteral("The import was stopped and nothing was changed.\r\rThe setting "
                                   "LowCC is missing from %1; the cows' cell-count indicators need "
                                   "it. Correct it in the configuration window.")
                        .arg(QDir::toNativeSeparators(configFilePath()))});
    EXPECT_FALSE(farm.cow("OLD000001").isEmpty());
    EXPECT_TRUE(farm.cow("MIS000001").isEmpty());
    EXPECT_EQ(backups, 0);
    EXPECT_EQ(resets, 0);
}

// The farm is backed up before it is cleared, and a statement of the script that fails undoes
// the conversion whole (a table dropped before it was ever made is no failure).
TEST_F(OtherProgramImportTest, AStatementThatFailsUndoesTheConversionAfterTheBackup)
{
    const QString script = programPath("Settings/Mistro.SQL");
    QStringList lines;
    ASSERT_TRUE(text::readLines(script, lines));
    lines.insert(lines.indexOf("&Importing Cows,qwCow,Cow") + 1,
                 "SELECT NoSuchColumn INTO qwBroken FROM Cows");
    writeLines("Settings/Mistro.SQL", lines);
    const int failing = int(lines.indexOf("SELECT NoSuchColumn INTO qwBroken FROM Cows")) + 1;
    EXPECT_FALSE(converter()->ImportMistro(mistro()));
    EXPECT_EQ(prompts.shown,
              QStringList{
                  "The import was stopped and nothing was changed.\r\rAn error has occurred while "
                  "converting Mistro data.  Please contact Quillowen Support for assistance.\r\r"
                  "Failed SQL Line : "
                  + QString::number(failing)});
    EXPECT_FALSE(farm.cow("OLD000001").isEmpty());
    EXPECT_TRUE(farm.cow("MIS000001").isEmpty());
    EXPECT_EQ(backups, 1);
    EXPECT_TRUE(dm.DatabaseOpen());
    EXPECT_EQ(resets, 1); // the backup closed the program's datasets
}

TEST_F(OtherProgramImportTest, SmartHerdMakesCalvingsAndDryOffsOnceAndEndsTheProgram)
{
    const QString path = otherDatabase(
        "SmartHerd.mdb",
        {"CREATE TABLE Animal (AnimalID TEXT(9), Herd TEXT(7), Number LONG, Name TEXT(16), BirthDate DATETIME, Breed TEXT(4), "
         "SireCode TEXT(12), DamID TEXT(9), LeftDate DATETIME, LeftReason TEXT(2))",
         "CREATE TABLE Sire (SireID TEXT(9), Code TEXT(12), Name TEXT(40), Breed TEXT(4))",
         "CREATE TABLE Service (AnimalID TEXT(9), ServiceDate DATETIME, SireCode TEXT(12))",
         "CREATE TABLE Lactation (AnimalID TEXT(9), CalvingDate DATETIME, DryDate DATETIME, DryCode TEXT(2))",
         "INSERT INTO Animal VALUES ('SH0000001', 'SHERD', 5, 'DOT', #3/1/2018#, 'JE', Null, Null, Null, Null)",
         "INSERT INTO Lactation VALUES ('SH0000001', #7/1/2022#, #5/1/2023#, 'DP')",
         "INSERT INTO Lactation VALUES ('SH0000001', #7/3/2023#, Null, Null)"});
    ASSERT_TRUE(converter([this] { ++ends; })->ImportSmartHerd(path));
    EXPECT_EQ(prompts.shown.last(), "Finished importing SmartHerd data, Please restart Quillowen.");
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(dm.DatabaseOpen());
    dm.OpenDatabase();
    EXPECT_EQ(events("SH0000001", "C").size(), 2);
    const auto dry = events("SH0000001", "D");
    ASSERT_EQ(dry.size(), 1);
    EXPECT_EQ(dry[0]["Event"].toString(), "D1");
    EXPECT_EQ(SmallFarm::dateOf(dry[0]["CalvingDate"]), QDate(2022, 7, 1));
    EXPECT_TRUE(dry[0]["Notes"].isNull());

    // From the maintenance menu again: nothing more.
    const int before = farm.scalar("SELECT Count(*) FROM Event").toInt();
    AddLactToEvent(dm);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Event").toInt(), before);
}

TEST(IsNumberTest, OnlyDigits)
{
    const struct {
        const char *text;
        bool number;
    } cases[] = {{"", true}, {"0123", true}, {"12a", false}, {"-1", false}, {"1.5", false}};
    for (const auto &c : cases)
        EXPECT_EQ(OtherProgramImport::IsNumber(QString::fromLatin1(c.text)), c.number) << c.text;
}

} // namespace qw::test
} // namespace qw::test
