/*
 * Tests the trip of cows from one farm to another: the export writes the listed cows and, if
 * chosen, their dams and grand-dams into a zip of CSV files, and the import merges such a zip into
 * another farm's tables. The cows to send are named in the List table, so it is filled before an
 * export. The import has two steps, SelectFile() and then TransferIn(), and the second does
 * nothing unless the first accepted the archive. Several tests build a sending and a receiving
 * farm and compare rows; the refusal tests compare a dump of the tables before and after.
 */
#include "exchange/cowtransfer/CowTransferExport.h"
#include "exchange/cowtransfer/CowTransferImport.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/OutsideFiles.h"
#include "core/Tdm.h"
#include "core/csv/CsvText.h"
#include "platform/Archive.h"
#include "platform/Progress.h"
#include "support/RecordingPrompter.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"
#include "support/TableDump.h"
#include "tools/farmgen/FarmGenerator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include <algorithm>

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::cowtransfer;
using namespace qw::test;
using Answer = Prompter::Answer;

namespace {

// The question a move asks before deleting, shared by the save helper and the move test, which
// script its answer by this text.
const QString kDeleteQuestion = QStringLiteral(
    "All data for the selected cows will now be deleted.\r\rDo you wish to continue with delete?");

// The rows of a table for some animals, each as "column=value" text in column order with the
// given columns left out, sorted: two farms with the same rows give the same list.
QStringList rowsFor(SmallFarm &farm, const QString &table, const QStringList &ids,
                    const QStringList &leftOut = {})
{
    // The IDs are pasted into the SQL as quoted text, so the list must not be empty and no ID may
    // hold an apostrophe.
    QStringList quoted;
    for (const QString &id : ids)
        quoted << QStringLiteral("'%1'").arg(id);
    QStringList out;
    const QString key =
        table == QLatin1String("Herd") ? QStringLiteral("HerdCode") : QStringLiteral("NationalID");
    for (const QVariantMap &row : farm.rows(QStringLiteral("SELECT * FROM %1 WHERE %2 IN (%3)")
                                                .arg(table, key, quoted.join(QLatin1Char(','))))) {
        QStringList fields;
        // A QVariantMap runs in key order, so the fields line up whatever order the columns have
        // in the two databases.
        for (auto it = row.begin(); it != row.end(); ++it) {
            if (leftOut.contains(it.key()))
                continue;
            // The files carry reals to two decimals.
            const bool real = it.value().typeId() == QMetaType::Double;
            // With two decimals, 4.126 on the sending farm and 4.13 on the receiving one both read
            // 4.13. Null and empty text also look the same here, since both turn into an empty
            // string.
            fields << it.key() + QLatin1Char('=')
                          + (real ? QString::number(it.value().toDouble(), 'f', 2)
                                  : it.value().toString());
        }
        out << fields.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

QStringList column(SmallFarm &farm, const QString &sql)
{
    QStringList values;
    // first() is the value of the first key by name, so the query should select a single column.
    for (const QVariantMap &row : farm.rows(sql))
        values << row.first().toString();
    return values;
}

void listCows(Tdm &data, const QStringList &ids)
{
    // The old list is cleared first, or cows from an earlier selection would be exported as well.
    data.RunSQL(QStringLiteral("DELETE FROM List"));
    for (const QString &id : ids)
        data.RunSQLParams(QStringLiteral("INSERT INTO List (NationalID) VALUES (?)"), {id});
}

// A zip written entry by entry as given, names unchecked: for archives made to harm.
void writeRawZip(const QString &zip, const QList<QPair<QByteArray, QByteArray>> &entries)
{
    struct archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(zip).constData()), ARCHIVE_OK);
    for (const auto &[name, content] : entries) {
        struct archive_entry *e = archive_entry_new();
        archive_entry_set_pathname(e, name.constData());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, content.size());
        archive_write_header(a, e);
        archive_write_data(a, content.constData(), size_t(content.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

class CowTransferTest : public ::testing::Test {
protected:
    QString out(const QString &name) const { return outside_.filePath(name); }

    // Exports the listed cows of the farm to a file through the copy or move.
    bool save(Tdm &data, CowTransferExport::Mode mode, const QString &zip,
              const CopyOptions &options = {})
    {
        CowTransferExport exporter(data, mode, gauge, compressing);
        exporter.options = options;
        ScriptedPrompter prompts;
        prompts.expectSaveFile(exporter.caption(), zip);
        // A move asks one more question than a copy. The answer here is No, so the cows stay on
        // the sending farm and the archive is all that comes of it.
        if (mode == CowTransferExport::Mode::Move)
            prompts.expectYesNo(kDeleteQuestion, Answer::No);
        // False means saved to the chosen file, not mailed, so recipient, herd and sender are left
        // empty.
        return exporter.SendToQuillowen(false, {}, {}, {});
    }
    bool import(Tdm &data, const QString &zip,
                const std::function<void(LevelChoices &)> &untick = {})
    {
        CowTransferImport importer(data, gauge, compressing);
        // Selecting comes first because it fills in what the archive holds and so what
        // TransferIn() will take.
        if (!importer.SelectFile(zip))
            return false;
        if (untick)
            untick(importer.choice);
        ScriptedPrompter prompts;
        prompts.expectInformation(QStringLiteral("Finished Transfer."));
        return importer.TransferIn();
    }

    QTemporaryDir outside_;
    SilentProgress gauge;
    SilentProgress compressing;
};

// Cows copied with every option from a generated farm, and imported into another farm, arrive
// with their herds, dams, grand-dams and all their rows as they were.
TEST_F(CowTransferTest, CopiedCowsArriveInAnotherFarmWithEveryRow)
{
    const QString zip = out(QStringLiteral("transfer.zip"));
    QStringList cows, dams, grandDams, herds;
    QMap<QString, QStringList> before;
    const QStringList tables = {"Cow", "Event",          "Lactation", "TestDay",
                                "ABV", "Classification", "Defects",   "Workability"};
    {
        // The sending farm lives inside this block; its rows are kept as text in before, and the
        // receiving farm is built after it is gone.
        SmallFarm a;
        farmgen::FarmShape shape;
        shape.milkingCows = 120;
        shape.years = 4;
        farmgen::generateFarm(a.data().db, shape);
        // The inner joins keep cows whose dam and grand-dam both have rows of their own, so the
        // three levels all have something to send.
        cows = column(
            a,
            QStringLiteral(
                "SELECT TOP 15 C.NationalID FROM (Cow AS C INNER JOIN Cow AS D ON C.DamNationalID = D.NationalID) "
                "INNER JOIN Cow AS G ON D.DamNationalID = G.NationalID WHERE C.Status = 'In Milk' ORDER BY C.NationalID"));
        ASSERT_EQ(cows.size(), 15);
        listCows(a.data(), cows);
        CopyOptions all{TableOptions::all(), true, TableOptions::all(), true, TableOptions::all()};
        ASSERT_TRUE(save(a.data(), CowTransferExport::Mode::Copy, zip, all));

        // A dam who is on the list herself travels as a cow, so the expected dams leave her out.
        dams = column(
            a,
            QStringLiteral(
                "SELECT DISTINCT DamNationalID FROM Cow WHERE NationalID IN (SELECT NationalID FROM List) "
                "AND DamNationalID NOT IN (SELECT NationalID FROM List)"));
        grandDams = column(
            a,
            QStringLiteral(
                "SELECT DISTINCT DamNationalID FROM Cow WHERE NationalID IN ('%1') AND DamNationalID IS NOT NULL")
                .arg(dams.join(QStringLiteral("','"))));
        // Grand-dams who also count as cows or dams are dropped, so those who remain travel in the
        // third level alone; the ASSERT below makes sure that this level is really tested.
        grandDams.erase(std::remove_if(grandDams.begin(), grandDams.end(),
                                       [&](const QString &id) {
                                           return cows.contains(id) || dams.contains(id);
                                       }),
                        grandDams.end());
        ASSERT_FALSE(grandDams.isEmpty());
        const QStringList everyone = cows + dams + grandDams;
        // ID is left out because rows get new numbers on arrival, and Altered because the import
        // sets it to today for the cows.
        for (const QString &table : tables)
            before[table] = rowsFor(a, table, everyone, {"ID", "Altered"});
        herds =
            column(a, QStringLiteral("SELECT DISTINCT HerdCode FROM Cow WHERE NationalID IN ('%1')")
                          .arg(everyone.join(QStringLiteral("','"))));
        before["Herd"] = rowsFor(a, "Herd", herds);
        EXPECT_FALSE(a.data().TableExists(QStringLiteral("Dam")));
        EXPECT_FALSE(a.data().TableExists(QStringLiteral("GrandDam")));
    }
    // More than 15 rows is more than the listed cows alone could give with one row apiece, so the
    // lists compared below cannot match just for being nearly empty.
    for (const char *table : {"Cow", "Event", "Lactation", "TestDay"})
        ASSERT_GT(before[table].size(), 15) << table;
    QStringList entries;
    for (const archive::Entry &e : archive::listEntries(zip))
        entries << e.name;
    for (const char *name : {"cowCow.csv", "cowHerd.csv", "cowEvent.csv", "cowTestDay.csv",
                             "damLactation.csv", "gdmCow.csv"})
        EXPECT_TRUE(entries.contains(QLatin1String(name))) << name;

    // The receiver has a herd, a cow and an event of its own, which the import has to leave as
    // they are.
    SmallFarm b;
    b.addHerd({.herdCode = QStringLiteral("9999999"), .name = QStringLiteral("Other")});
    b.addCow({.nationalId = QStringLiteral("LOCAL1"), .herdCode = QStringLiteral("9999999")});
    b.addEvent({.nationalId = QStringLiteral("LOCAL1"),
                .date = QDate(2024, 1, 1),
                .code = QStringLiteral("HT")});
    ASSERT_TRUE(import(b.data(), zip));

    const QStringList everyone = cows + dams + grandDams;
    for (const QString &table : tables)
        EXPECT_EQ(rowsFor(b, table, everyone, {"ID", "Altered"}), before[table])
            << table.toStdString();
    EXPECT_EQ(rowsFor(b, "Herd", herds), before["Herd"]);
    EXPECT_EQ(b.scalar("SELECT Name FROM Herd WHERE HerdCode = '9999999'").toString(), "Other");
    // Only the cows themselves are marked changed now; the farm's own rows stay.
    EXPECT_EQ(SmallFarm::dateOf(b.cow(cows.first()).value("Altered")), b.today());
    EXPECT_NE(SmallFarm::dateOf(b.cow(dams.first()).value("Altered")), b.today());
    EXPECT_EQ(b.events("LOCAL1").size(), 1);
    EXPECT_FALSE(b.data().TableExists(QStringLiteral("CSVIn")));
}

// Grand-dams are found through the dams when the dams are not exported; a dam that is herself
// listed is exported once, as a cow; a dam known only by her ID gives no row.
TEST_F(CowTransferTest, DamsAndGrandDamsAreFoundThroughTheirDaughters)
{
    // From daughter to dam the line runs SIS, KID, MUM, GRAN, and only MUM and GRAN are not on the
    // list.
    SmallFarm a;
    a.addHerd();
    a.addCow({.nationalId = "GRAN", .cowId = 1, .dateOfBirth = QDate(2015, 1, 1)});
    a.addCow({.nationalId = "MUM",
              .cowId = 2,
              .dateOfBirth = QDate(2018, 1, 1),
              .more = {{"DamNationalID", "GRAN"}}});
    a.addCow({.nationalId = "KID",
              .cowId = 3,
              .dateOfBirth = QDate(2021, 1, 1),
              .more = {{"DamNationalID", "MUM"}}});
    a.addCow({.nationalId = "SIS",
              .cowId = 4,
              .dateOfBirth = QDate(2021, 2, 1),
              .more = {{"DamNationalID", "KID"}}});
    a.addCow({.nationalId = "ORPHAN", .cowId = 5, .more = {{"DamNationalID", "UNKNOWN"}}});
    listCows(a.data(), {"KID", "SIS", "ORPHAN"});

    CopyOptions grandOnly;
    // Dams themselves are not asked for, yet the search must pass through MUM to reach GRAN.
    grandOnly.grandDams = true;
    const QString zip = out("g.zip");
    ASSERT_TRUE(save(a.data(), CowTransferExport::Mode::Copy, zip, grandOnly));
    QStringList entries;
    for (const archive::Entry &e : archive::listEntries(zip))
        entries << e.name;
    entries.sort();
    // With no table options set, a level consists of its Cow and Herd files. No file starts with
    // dam, although MUM was used on the way.
    EXPECT_EQ(entries, (QStringList{"cowCow.csv", "cowHerd.csv", "gdmCow.csv", "gdmHerd.csv"}));

    SmallFarm b;
    ASSERT_TRUE(import(b.data(), zip));
    // MUM is missing although she is also SIS's grand-dam: she counts as KID's dam, and dams were
    // not asked for. ORPHAN arrives without a row for her UNKNOWN dam.
    EXPECT_EQ(column(b, "SELECT NationalID FROM Cow ORDER BY NationalID"),
              (QStringList{"GRAN", "KID", "ORPHAN", "SIS"}));
}

// A move deletes its cows only when the archive is written and, when sent, the send went; the
// farmer's No, a failed send or an archive that cannot be written keeps every cow.
TEST_F(CowTransferTest, AMoveDeletesTheCowsOnlyOnceTheyHaveSafelyLeft)
{
    // Deletion is expected when the answer is Yes and the archive has been saved or sent; the last
    // row shows that a failed send overrules a Yes.
    const struct {
        const char *what;
        bool byMail;
        bool sendWorks;
        Answer answer;
        bool deleted;
    } cases[] = {
        {"saved, Yes", false, true, Answer::Yes, true},
        {"saved, No", false, true, Answer::No, false},
        {"sent, Yes", true, true, Answer::Yes, true},
        {"send failed, Yes", true, false, Answer::Yes, false},
    };
    for (const auto &c : cases) {
        SmallFarm a;
        a.addHerd({.name = "Home"});
        a.addCow({.nationalId = "GOES", .cowId = 1});
        a.addCow({.nationalId = "STAYS", .cowId = 2});
        a.addEvent({.nationalId = "GOES", .date = QDate(2024, 1, 1), .code = "HT"});
        a.data().RunSQL(
            "INSERT INTO LiveWeight (NationalID, WeightDate, Weight) VALUES ('GOES', #1/2/2024#, 500)");
        listCows(a.data(), {"GOES"});
        // Set to N before the move, so a Y afterwards must come from the deletion.
        WriteConfig("Settings", "RecalcGroups", "N");
        CowTransferExport mover(a.data(), CowTransferExport::Mode::Move, gauge, compressing);
        ScriptedPrompter prompts;
        const QString zip = out(QStringLiteral("move.zip"));
        // A mailed move asks for no file name: it writes to uploadArchive() instead.
        if (!c.byMail)
            prompts.expectSaveFile(mover.caption(), zip);
        // The question is expected in the mailed cases too, including the one whose send fails,
        // where a warning is shown as well.
        prompts.expectYesNo(kDeleteQuestion, c.answer);
        if (!c.sendWorks)
            prompts.expectWarning("The cows could not be sent, so they have not been deleted.");
        QList<SendRequest> sent;
        const bool closed =
            mover.SendToQuillowen(c.byMail, "Buyer", "1234567", [&](const SendRequest &r) {
                sent << r;
                EXPECT_TRUE(QFile::exists(r.attachment));
                return c.sendWorks;
            });
        // True in the refused and failed cases as well, so this result says nothing about whether
        // cows were deleted.
        EXPECT_TRUE(closed) << c.what;
        EXPECT_EQ(a.cow("GOES").isEmpty(), c.deleted) << c.what;
        EXPECT_EQ(a.events("GOES").isEmpty(), c.deleted) << c.what;
        EXPECT_EQ(a.scalar("SELECT Count(*) FROM LiveWeight").toInt(), c.deleted ? 0 : 1) << c.what;
        EXPECT_FALSE(a.cow("STAYS").isEmpty()) << c.what;
        // The group counts are made again once cows have gone.
        EXPECT_EQ(ReadConfig("Settings", "RecalcGroups", "N"), c.deleted ? "Y" : "N") << c.what;
        if (c.byMail) {
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(sent[0].subject, "Move Cows From Quillowen");
            EXPECT_TRUE(sent[0].body.contains("Name : Home")) << sent[0].body.toStdString();
            EXPECT_EQ(sent[0].attachment, CowTransferExport::uploadArchive());
        }
        QStringList entries;
        for (const archive::Entry &e :
             archive::listEntries(c.byMail ? CowTransferExport::uploadArchive() : zip))
            entries << e.name;
        // No table options were set on mover, yet the weighings are in the archive: a move takes
        // them along, since they are deleted here with the cow.
        EXPECT_TRUE(entries.contains("cowLiveWeight.csv")) << c.what;
        QFile::remove(zip);
    }

    // An archive that cannot be written: the move stops before the question and nothing goes.
    SmallFarm a;
    a.addHerd();
    a.addCow({.nationalId = "GOES"});
    listCows(a.data(), {"GOES"});
    CowTransferExport mover(a.data(), CowTransferExport::Mode::Move, gauge, compressing);
    ScriptedPrompter prompts;
    // The scripted answer is Yes, so deleteAgreed() has to be false because of the failed write
    // and not because the farmer refused.
    prompts.expectYesNo(kDeleteQuestion, Answer::Yes);
    // CreateFiles() throws because the folder does not exist; the cow must survive the exception.
    EXPECT_THROW(mover.CreateFiles(out("no/such/folder/move.zip")), Error);
    EXPECT_FALSE(mover.deleteAgreed());
    EXPECT_FALSE(a.cow("GOES").isEmpty());
}

// A moved cow's weighings arrive with her: new row numbers, a weighing the file holds twice taken
// once, and the ages and previous weights worked out on this farm.
TEST_F(CowTransferTest, AMovedCowsWeighingsArriveWithPreviousWeights)
{
    const QString zip = out("w.zip");
    {
        SmallFarm a;
        a.addHerd();
        a.addCow({.nationalId = "GOES", .cowId = 1, .dateOfBirth = QDate(2020, 1, 1)});
        // Dates between # signs are month first: #3/1/2024# is 1 March. That weighing is put in
        // twice, and PrevWeight is 999 throughout, a value that must not reach the receiving farm.
        for (const char *weighing :
             {"#1/2/2024#, 500", "#3/1/2024#, 520", "#3/1/2024#, 520", "#6/1/2024#, 540"})
            a.data().RunSQL(
                QStringLiteral(
                    "INSERT INTO LiveWeight (NationalID, WeightDate, Weight, PrevWeight) "
                    "VALUES ('GOES', %1, 999)")
                    .arg(QLatin1String(weighing)));
        listCows(a.data(), {"GOES"});
        ASSERT_TRUE(save(a.data(), CowTransferExport::Mode::Move, zip));
    }
    SmallFarm b;
    b.addHerd();
    b.addCow({.nationalId = "MINE", .cowId = 2});
    // A weighing already on this farm holds a row number that the arriving ones must not reuse.
    b.data().RunSQL(
        "INSERT INTO LiveWeight (NationalID, WeightDate, Weight) VALUES ('MINE', #1/1/2023#, 300)");
    ASSERT_TRUE(import(b.data(), zip));

    QStringList weighings;
    for (const QVariantMap &row :
         b.rows("SELECT * FROM LiveWeight WHERE NationalID = 'GOES' ORDER BY WeightDate")) {
        weighings << QStringLiteral("%1 %2 prev %3 %4")
                         .arg(SmallFarm::dateOf(row["WeightDate"]).toString("d/M/yy"),
                              row["Weight"].toString(), row["PrevWeight"].toString(),
                              SmallFarm::dateOf(row["PrevDate"]).toString("d/M/yy"));
        // Born on 1 January 2020, she is 48 months old in January 2024, and 48 is month 1 plus 47;
        // March gives 50 and June 53.
        EXPECT_DOUBLE_EQ(row["AgeInMonths"].toDouble(),
                         SmallFarm::dateOf(row["WeightDate"]).month() + 47);
    }
    // The first weighing has nothing before it, so its previous weight and date are empty and
    // leave two spaces after prev. The third takes 520 and the March date from the weighing before
    // it.
    EXPECT_EQ(weighings, (QStringList{"2/1/24 500 prev  ", "1/3/24 520 prev 500 2/1/24",
                                      "1/6/24 540 prev 520 1/3/24"}));
    EXPECT_EQ(b.scalar("SELECT Count(DISTINCT ID) FROM LiveWeight").toInt(), 4);
}

// A cow already here under another ID (same herd, number and birth date) is replaced with all her
// data, the herd row is the sender's, a lactation of the same calving is replaced and the others
// stay, and the events take new IDs.
TEST_F(CowTransferTest, TheImportReplacesWhatItBringsAgain)
{
    const QString zip = out("r.zip");
    {
        SmallFarm a;
        a.addHerd({.name = "Sender", .lastCowId = 40});
        // Number 7, herd 1234567 and the birth date match OLDID on the receiving farm, which is
        // what makes them the same cow.
        a.addCow(
            {.nationalId = "NEWID", .cowId = 7, .name = "Daisy", .dateOfBirth = QDate(2020, 8, 1)});
        a.addEvent({.nationalId = "NEWID", .date = QDate(2024, 3, 1), .code = "HT"});
        a.data().RunSQL(
            "INSERT INTO Lactation (NationalID, CalvingDate, LactationNo, TotalMilk) VALUES ('NEWID', #8/1/2022#, 1, 6000)");
        listCows(a.data(), {"NEWID"});
        CopyOptions cowTables;
        cowTables.cows = TableOptions::all();
        ASSERT_TRUE(save(a.data(), CowTransferExport::Mode::Copy, zip, cowTables));
    }
    SmallFarm b;
    b.addHerd({.name = "Receiver", .lastCowId = 3});
    b.addCow({.nationalId = "OLDID", .cowId = 7, .name = "Old", .dateOfBirth = QDate(2020, 8, 1)});
    // The incoming ID is already used here by a cow of another herd. She has to give way as well,
    // so two rows on this farm make room for one.
    b.addCow({.nationalId = "NEWID", .herdCode = "7654321", .cowId = 9});
    b.addEvent({.nationalId = "OLDID", .date = QDate(2023, 1, 1), .code = "HT"});
    // OTHER shares the herd and the calving date of the incoming lactation but is another cow, so
    // her lactation and event have to stay.
    b.addCow({.nationalId = "OTHER", .cowId = 8});
    b.data().RunSQL(
        "INSERT INTO Lactation (NationalID, CalvingDate, LactationNo, CalvingCode) VALUES ('OTHER', #8/1/2022#, 1, 'X')");
    b.addEvent({.nationalId = "OTHER", .date = QDate(2023, 1, 1), .code = "HT"});
    ASSERT_TRUE(import(b.data(), zip));

    EXPECT_TRUE(b.cow("OLDID").isEmpty());
    EXPECT_TRUE(b.events("OLDID").isEmpty());
    EXPECT_EQ(b.cow("NEWID").value("Name").toString(), "Daisy");
    EXPECT_EQ(b.cow("NEWID").value("HerdCode").toString(), "1234567");
    EXPECT_EQ(b.scalar("SELECT Name FROM Herd WHERE HerdCode = '1234567'").toString(), "Sender");
    EXPECT_EQ(b.scalar("SELECT LastCowID FROM Herd WHERE HerdCode = '1234567'").toInt(), 40);
    EXPECT_EQ(b.scalar("SELECT TotalMilk FROM Lactation WHERE NationalID = 'NEWID'").toInt(), 6000);
    // Another cow's lactation that happens to carry calving code X is not touched.
    EXPECT_EQ(b.scalar("SELECT Count(*) FROM Lactation WHERE NationalID = 'OTHER'").toInt(), 1);
    ASSERT_EQ(b.events("NEWID").size(), 1);
    EXPECT_EQ(b.events("OTHER").size(), 1);
    // Two events were here; OLDID's goes and NEWID's arrives, so the total is two again.
    EXPECT_EQ(b.scalar("SELECT Count(*) FROM Event").toInt(), 2);
}

// Archives made to harm, or damaged, change nothing: entries that climb out or are no transfer
// files are refused before anything is unpacked; a cut-off file or a value its column cannot hold
// stops the import with the file's name and everything put back.
TEST_F(CowTransferTest, AHostileOrDamagedArchiveChangesNothing)
{
    const QByteArray herd = "\"HerdCode\",\"Name\"\r\n\"1234567\",\"Sender\"\r\n";
    // Uses the ID and number of the cow already on the farm, so an import that was not undone
    // would show by replacing the row named Kept.
    const QByteArray cow =
        "\"NationalID\",\"HerdCode\",\"CowID\",\"DateOfBirth\"\r\n\"IN1\",\"1234567\",5,\"01/02/2020\"\r\n";
    // The flag selects tells where the refusal comes: false means SelectFile() turns the archive
    // down by its entry names, true means the names pass and TransferIn() stops on the content,
    // naming the file in message.
    const struct {
        const char *what;
        QList<QPair<QByteArray, QByteArray>> entries;
        bool selects;
        QString message;
    } cases[] = {
        {"a name that climbs out",
         {{"cowHerd.csv", herd}, {"cowCow.csv", cow}, {"../cowEvent.csv", "x"}},
         false,
         {}},
        {"a script",
         {{"cowHerd.csv", herd}, {"cowCow.csv", cow}, {"Update.SQL", "DELETE FROM Cow"}},
         false,
         {}},
        {"a cut-off file",
         {{"cowHerd.csv", herd}, {"cowCow.csv", cow + "\"IN2\",\"1234567\""}},
         true,
         "Error in cowCow.csv"},
        {"a date that is none",
         {{"cowHerd.csv", herd},
          {"cowCow.csv",
           "\"NationalID\",\"HerdCode\",\"DateOfBirth\"\r\n\"IN1\",\"1234567\",\"banana\"\r\n"}},
         true,
         "Error in cowCow.csv"},
        {"an unknown column",
         {{"cowHerd.csv", "\"HerdCode\",\"Name]) ; DROP TABLE Cow; --\"\r\n\"1\",\"x\"\r\n"},
          {"cowCow.csv", cow}},
         true,
         "Error in cowHerd.csv"},
    };
    for (const auto &c : cases) {
        SmallFarm b;
        b.addHerd({.name = "Mine"});
        b.addCow({.nationalId = "IN1", .cowId = 5, .name = "Kept"});
        b.addEvent({.nationalId = "IN1", .date = QDate(2024, 1, 1), .code = "HT"});
        const QString before = dumpTables(b.data().db);
        const QString zip = out("hostile.zip");
        QFile::remove(zip);
        writeRawZip(zip, c.entries);

        CowTransferImport importer(b.data(), gauge, compressing);
        if (c.selects) {
            ScriptedPrompter prompts;
            ASSERT_TRUE(importer.SelectFile(zip)) << c.what;
            prompts.expectInformation(c.message);
            EXPECT_FALSE(importer.TransferIn()) << c.what;
        } else {
            RecordingPrompter prompts;
            EXPECT_FALSE(importer.SelectFile(zip)) << c.what;
            ASSERT_EQ(prompts.shown.size(), 1) << c.what;
            EXPECT_FALSE(importer.TransferIn()) << c.what;
        }
        EXPECT_EQ(dumpTables(b.data().db), before) << c.what;
        // Looks beside the temporary folder, where the climbing name would lead if it were
        // unpacked into that folder.
        EXPECT_FALSE(QFile::exists(QDir(out("")).filePath("../cowEvent.csv")));
    }
}

// A transfer file with a record longer than any the program reads stops the import with the
// file's name and the limit, everything put back; a file larger than the program reads is
// refused by its size before a byte of it is read.
TEST_F(CowTransferTest, ATransferFileOverTheLimitsChangesNothing)
{
    const QByteArray herd = "\"HerdCode\",\"Name\"\r\n\"1234567\",\"Sender\"\r\n";
    const QByteArray cow =
        "\"NationalID\",\"HerdCode\",\"CowID\",\"DateOfBirth\"\r\n\"IN1\",\"1234567\",5,\"01/02/2020\"\r\n";
    const QByteArray events =
        "\"NationalID\",\"EventDate\",\"Event\",\"Notes\"\r\n\"IN1\",\"01/03/2024\",\"HT\",\""
        + QByteArray(csv::kLongestRecord, 'x') + "\"\r\n";
    SmallFarm b;
    b.addHerd({.name = "Mine"});
    b.addCow({.nationalId = "IN1", .cowId = 5, .name = "Kept"});
    const QString before = dumpTables(b.data().db);
    const QString zip = out("long.zip");
    // The herd and cow files are in order, so the dump would show it if their rows stayed when the
    // event file stopped the import.
    writeRawZip(zip, {{"cowHerd.csv", herd}, {"cowCow.csv", cow}, {"cowEvent.csv", events}});
    CowTransferImport importer(b.data(), gauge, compressing);
    {
        RecordingPrompter prompts;
        ASSERT_TRUE(importer.SelectFile(zip));
        EXPECT_FALSE(importer.TransferIn());
        ASSERT_EQ(prompts.shown.size(), 1);
        EXPECT_TRUE(prompts.shown[0].contains(
            "cowEvent.csv cannot be read: the record on its line 2 is longer than "
            "1,048,576 characters."))
            << prompts.shown[0].toStdString();
    }
    EXPECT_EQ(dumpTables(b.data().db), before);

    const QString huge = out("cowEvent.csv");
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the limit. resize() sets the length without the test having to write 512 MB of
    // content.
    ASSERT_TRUE(file.resize(kLargestOutsideFile + 1));
    file.close();
    try {
        // Called directly, ImportFile() reports through an exception, where TransferIn() above
        // showed a message and returned false. The next line is reached only if nothing was
        // thrown.
        importer.ImportFile(huge, "Event", false);
        ADD_FAILURE() << "the file was read";
    } catch (const InvalidInput &e) {
        EXPECT_TRUE(e.message().contains("cowEvent.csv is too large to read"))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("at most 512 MB")) << e.message().toStdString();
    }
    EXPECT_EQ(dumpTables(b.data().db), before);
}

// The boxes follow what the archive holds: a copy of cows alone leaves the dam and grand-dam
// levels off, and Test Days alone still writes its file.
TEST_F(CowTransferTest, TheImportOffersWhatTheArchiveHolds)
{
    SmallFarm a;
    a.addHerd();
    a.addCow({.nationalId = "C1"});
    a.data().RunSQL(
        "INSERT INTO TestDay (NationalID, CalvingDate, TestDate, Milk) VALUES ('C1', #8/1/2023#, #9/1/2023#, 20)");
    listCows(a.data(), {"C1"});
    CopyOptions testDaysOnly;
    // Test days without lactations is a choice the copy dialog clears, but the exporter takes it
    // as it stands.
    testDaysOnly.cows.testDays = true;
    testDaysOnly.dams = true; // no dam is known, so no dam files
    const QString zip = out("t.zip");
    ASSERT_TRUE(save(a.data(), CowTransferExport::Mode::Copy, zip, testDaysOnly));

    CowTransferImport importer(a.data(), gauge, compressing);
    // This name is refused, and the same importer can still select the real archive afterwards.
    EXPECT_FALSE(importer.SelectFile(out("t.txt")));
    ASSERT_TRUE(importer.SelectFile(zip));
    // Starts with everything off, so the comparison also demands that the dam level stays off
    // although it was asked for.
    LevelChoices expected{};
    expected[0].level = true;
    expected[0].tables.testDays = true;
    EXPECT_EQ(importer.found(), expected);
}

} // namespace
