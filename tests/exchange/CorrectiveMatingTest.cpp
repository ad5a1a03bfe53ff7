/*
 * Checks the files written for the Optimate, ST Genetics and Genescreen services and the DIF sets,
 * and how they are saved, zipped and mailed. The tests put a few cows and bulls into a small farm,
 * call an export function, then read the written file or archive back and compare it with fixed
 * values. Columns are checked by position, so moving a column in an exporter shows up here. Mail
 * goes to a replacement sender that stores the messages; it is set through a shared hook and has
 * to be cleared again before the test ends.
 */
#include "DifFixture.h"

#include "core/Common.h"
#include "core/csv/CsvText.h"
#include "exchange/dif/DifWriter.h"
#include "exchange/exports/CorrectiveMating.h"
#include "exchange/exports/DifExport.h"
#include "exchange/exports/ExportFiles.h"
#include "platform/Archive.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::exports;
using namespace qw::test;

namespace {

class CorrectiveMatingTest : public ::testing::Test, public DifFixture {
protected:
    void SetUp() override { farm.addHerd(); }
    // The fields of each line after the first.
    QList<QStringList> body(const QString &file)
    {
        QList<QStringList> out;
        const QStringList lines = readLines(file);
        for (int i = 1; i < lines.size(); ++i) {
            QStringList fields;
            for (const csv::Field &f : csv::parseLine(lines[i]))
                fields << f.text;
            out << fields;
        }
        return out;
    }
    static QStringList entries(const QString &zip)
    {
        QStringList names;
        for (const archive::Entry &e : archive::listEntries(zip))
            names << e.name;
        names.sort();
        return names;
    }
};

TEST_F(CorrectiveMatingTest, OptimateLinesFollowTheServicesRules)
{
    const QString file = programPath(QStringLiteral("opt.csv"));
    // A herd without animals is no failure: the result is 0 rows, yet the file is written with its
    // caption line.
    EXPECT_EQ(ExportOptimateData(dm, QStringLiteral("1234567"), file), 0);
    EXPECT_EQ(readLines(file), QStringList{optimateCaptions().join(QLatin1Char(','))});
    ASSERT_EQ(optimateCaptions().size(), 27);

    farm.addBull({.nationalId = QStringLiteral("FRM000001"),
                  .bullId = QStringLiteral("FB"),
                  .natural = true});
    farm.addBull({.nationalId = QStringLiteral("AIB000001"),
                  .bullId = QStringLiteral("AIB"),
                  .name = QStringLiteral("Ace")});
    // addCow() returns the national ID, which the daughter below uses as her DamNationalID. The
    // export reaches the dam's own number and sire through that link.
    const QString mother =
        farm.addCow({.nationalId = QStringLiteral("#00001234"),
                     .cowId = 1234,
                     .name = QStringLiteral("Mum"),
                     .dateOfBirth = QDate(2019, 1, 1),
                     .calvingDate = QDate(2022, 1, 1),
                     .more = {{QStringLiteral("SireNationalID"), QStringLiteral("AIB000001")}}});
    farm.addCow({.nationalId = QStringLiteral("C00000002"),
                 .cowId = 2,
                 .dateOfBirth = QDate(2022, 1, 1),
                 .calvingDate = QDate(2024, 1, 1),
                 .lastMatingDate = QDate(2024, 3, 1),
                 .confirmPreg = true,
                 .more = {{QStringLiteral("DamNationalID"), mother},
                          {QStringLiteral("StudName"), QStringLiteral("Stud Two")},
                          {QStringLiteral("SireNationalID"), QStringLiteral("FRM000001")}}});
    farm.addCow({.nationalId = QStringLiteral("#01234567"), .cowId = 1234567});
    // This fourth cow has a termination date and is left out, which is why the export returns 3.
    farm.addCow({.cowId = 5, .terminationDate = QDate(2024, 1, 1)});

    EXPECT_EQ(ExportOptimateData(dm, QStringLiteral("1234567"), file), 3);
    const auto rows = body(file);
    ASSERT_EQ(rows.size(), 3);
    for (const QStringList &r : rows)
        ASSERT_EQ(r.size(), 27);
    const QStringList &daughter = rows[0];
    EXPECT_EQ(daughter[0], QStringLiteral("2"));
    EXPECT_EQ(daughter[1], QStringLiteral("2"));
    EXPECT_EQ(daughter[2], QStringLiteral("Stud Two"));
    EXPECT_EQ(daughter[5], QStringLiteral("C00000002"));
    // Born 1 January 2022 and calved 1 January 2024, she was 24 months old and gets 1; her dam, at
    // 36 months, gets 2 below.
    EXPECT_EQ(daughter[7], QStringLiteral("1")) << "first calved at 24 months";
    EXPECT_EQ(daughter[9], QStringLiteral("1"));
    // Day 61 of the leap year 2024 plus 283 gives day 344, which is 9 December, written day first.
    EXPECT_EQ(daughter[10], QStringLiteral("9/12/2024")) << "283 days after 1 March";
    // An ID that starts with # is rewritten as SMX and its last six digits: #00001234 becomes
    // SMX001234, and #01234567 further down becomes SMX234567, losing its leading 01.
    EXPECT_EQ(daughter[11], QStringLiteral("SMX001234"));
    EXPECT_EQ(daughter[12], QStringLiteral("1234"));
    EXPECT_EQ(daughter[17], QString()) << "a farm bull's name stays home";
    // Found in two steps, from the daughter to her dam and from the dam to AIB000001. The
    // daughter's own sire is a farm bull, so his name is held back while this one is given.
    EXPECT_EQ(daughter[20], QStringLiteral("Ace")) << "the dam's sire";
    EXPECT_EQ(daughter[21], QStringLiteral("AIB"));
    EXPECT_EQ(daughter[26], QStringLiteral("1"));
    EXPECT_EQ(rows[1][5], QStringLiteral("SMX001234"));
    // Mum has no StudName, so this column falls back to her name; the daughter's showed Stud Two.
    EXPECT_EQ(rows[1][2], QStringLiteral("Mum"));
    EXPECT_EQ(rows[1][7], QStringLiteral("2")) << "three years old at calving";
    // Mum has neither a mating date nor a confirmed pregnancy, so the flag is 0 and the due date
    // stays empty.
    EXPECT_EQ(rows[1][9], QStringLiteral("0"));
    EXPECT_EQ(rows[1][10], QString());
    EXPECT_EQ(rows[2][5], QStringLiteral("SMX234567"));
}

TEST_F(CorrectiveMatingTest, STGeneticsListsFarmBullsFirstAndFillsTheirNames)
{
    farm.addBull({.nationalId = QStringLiteral("FRM000001"),
                  .bullId = QStringLiteral("12"),
                  .name = QStringLiteral("Home"),
                  .natural = true,
                  .herdCode = QStringLiteral("1234567")});
    // The CowID column takes numbers, which B-2 is not; the bull keeps his row and that field is
    // left empty.
    farm.addBull({.nationalId = QStringLiteral("FRM000002"),
                  .bullId = QStringLiteral("B-2"),
                  .natural = true,
                  .herdCode = QStringLiteral("1234567")});
    // #00000007 is treated as a made-up ID: it is cleared in this file, whereas the Optimate file
    // rewrites such IDs with SMX.
    farm.addCow({.nationalId = QStringLiteral("#00000007"),
                 .cowId = 7,
                 .name = QStringLiteral("Seven"),
                 .status = QStringLiteral("Dry"),
                 .more = {{QStringLiteral("SireNationalID"), QStringLiteral("FRM000001")}}});
    const QString file = programPath(QStringLiteral("st.csv"));
    EXPECT_EQ(ExportSTGeneticsData(dm, QStringLiteral("1234567"), file), 3);
    const QStringList lines = readLines(file);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("HerdID,CowID,EarTag,Name,GroupName,")))
        << lines[0].toStdString();
    EXPECT_EQ(lines[0].count(QLatin1Char(',')), 31);
    const auto rows = body(file);
    EXPECT_EQ(rows[0][1], QString()) << "a bull number that is not a number";
    EXPECT_EQ(rows[0][4], QStringLiteral("Bull"));
    EXPECT_EQ(rows[1][1], QStringLiteral("12"));
    EXPECT_EQ(rows[2][4], QStringLiteral("Dry"));
    EXPECT_EQ(rows[2][3], QStringLiteral("Seven"));
    EXPECT_EQ(rows[2][7], QString()) << "made-up IDs are cleared";
    // The sire is looked up from the cow's SireNationalID. Farm bulls are named in this file, the
    // opposite of the Optimate rule tested above.
    EXPECT_EQ(rows[2][16], QStringLiteral("Home"));
    EXPECT_EQ(rows[2][17], QStringLiteral("12"));
}

TEST_F(CorrectiveMatingTest, ArchivesHoldOnlyTheirFilesAndAreSent)
{
    farm.addCow({.cowId = 1});
    const QString folder = farm.folders().programFolder();
    // The archive is called Config.zip, so its working file is Config.csv, beside a Config.Ini
    // that must survive. Clearing up by base name alone would delete the settings.
    const QString config = programPath(QStringLiteral("Config.Ini"));
    TempFolders::writeFile(config, QStringLiteral("[Settings]\r\n"));

    const QString zip = CreateServiceFiles(MatingService::Optimate, dm, QStringLiteral("1234567"),
                                           folder, QStringLiteral("Config.zip"));
    EXPECT_EQ(zip, QDir(folder).filePath(QStringLiteral("Config.zip")));
    EXPECT_EQ(entries(zip), QStringList{QStringLiteral("Config.csv")});
    EXPECT_TRUE(QFile::exists(config)) << "a name the farmer typed deletes no program file";
    EXPECT_FALSE(QFile::exists(programPath(QStringLiteral("Config.csv"))));

    const QString gene = CreateServiceFiles(MatingService::Genescreen, dm,
                                            QStringLiteral("1234567"), folder, QStringLiteral("G"));
    EXPECT_TRUE(entries(gene).contains(QStringLiteral("G.102")));
    EXPECT_THROW(CreateServiceFiles(MatingService::STGenetics, dm, QStringLiteral("1234567"),
                                    folder, QStringLiteral("..")),
                 std::exception);

    QList<AddressBookMail> sent;
    // The sender captures the local list by reference, so it must be removed before the list goes
    // out of scope. That happens ahead of the first ASSERT after it, which could leave the test
    // early.
    addressBookSender() = [&](const AddressBookMail &m) {
        sent << m;
        return true;
    };
    EXPECT_TRUE(SendServiceFiles(MatingService::STGenetics, dm, QStringLiteral("1234567")));
    addressBookSender() = {};
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].bookName, QStringLiteral("ST Genetics Genomic Testing"));
    EXPECT_EQ(sent[0].attach,
              QStringList{QDir(folder).filePath(QStringLiteral("Upload/1234567.zip"))});
    EXPECT_TRUE(sent[0].body.startsWith(QStringLiteral("Quillowen Genomic Testing File\r\n")
                                        + QString(81, QLatin1Char('-'))));
    EXPECT_FALSE(sent[0].forceMail);
    EXPECT_EQ(matingServiceOfTitle(QStringLiteral("Genescreen Export")), MatingService::Genescreen);
}

TEST_F(CorrectiveMatingTest, DifSetsAreSavedWhereChosenOrMailedFileByFile)
{
    farm.addCow({.cowId = 1});
    const QString other = farm.folders().dataFolder();
    DifExportChoice choice{
        {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("106")}, true, false};
    EXPECT_EQ(difExportProblem(choice, true, {}),
              QStringLiteral("Send by e-Mail selected, Please select a recipient."));
    EXPECT_EQ(difExportProblem({}, false, {}), QStringLiteral("No files selected to export."));

    const QStringList zipped =
        SaveDifExport(dm, QStringLiteral("1234567"), choice, other + QStringLiteral("/ABC.zip"));
    ASSERT_EQ(zipped, QStringList{other + QStringLiteral("/ABC.zip")});
    EXPECT_EQ(entries(zipped[0]),
              (QStringList{QStringLiteral("ABC.101"), QStringLiteral("ABC.102")}))
        << "no workability rows, no 106 file";
    // One file is named by its full path; several are given as a count and their folder, as
    // checked below.
    EXPECT_EQ(DifSavedMessage(zipped),
              "The DIF files were written into " + QDir::toNativeSeparators(zipped[0]) + ".");

    // A chosen type the herd has no rows of leaves no earlier file of its name to be sent later.
    choice.zip = false;
    TempFolders::writeFile(other + QStringLiteral("/ABC.106"), QStringLiteral("last season"));
    // The extension of the chosen name gives way to the file type: ABC.dif becomes ABC.101 and
    // ABC.102.
    EXPECT_EQ(
        SaveDifExport(dm, QStringLiteral("1234567"), choice, other + QStringLiteral("/ABC.dif")),
        (QStringList{other + QStringLiteral("/ABC.101"), other + QStringLiteral("/ABC.102")}));
    EXPECT_FALSE(QFile::exists(other + QStringLiteral("/ABC.106")));
    TempFolders::writeFile(other + QStringLiteral("/Direct.106"), QStringLiteral("last season"));
    // Called directly, the writer clears the old file too. The name given ends in .101, but the
    // type asked for is 106, so Direct.106 is the one removed.
    EXPECT_TRUE(dif::CreateDIF(dm, other + QStringLiteral("/Direct.101"), {QStringLiteral("106")},
                               false, QStringLiteral("1234567"))
                    .isEmpty());
    EXPECT_FALSE(QFile::exists(other + QStringLiteral("/Direct.106")));

    const QStringList loose =
        SaveDifExport(dm, QStringLiteral("1234567"), choice, other + QStringLiteral("/DEF.101"));
    ASSERT_EQ(loose.size(), 2);
    EXPECT_EQ(DifSavedMessage(loose),
              "2 files written to " + QDir::toNativeSeparators(other) + ".");
    EXPECT_EQ(DifSavedMessage({}), "There was nothing to export: no file was written.");
    QList<AddressBookMail> sent;
    addressBookSender() = [&](const AddressBookMail &m) {
        sent << m;
        return true;
    };
    EXPECT_TRUE(MailDifExport(dm, QStringLiteral("1234567"), choice, QStringLiteral("Centre")));
    addressBookSender() = {};
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].forceMail);
    ASSERT_EQ(sent[0].attach.size(), 2);
    EXPECT_TRUE(sent[0].attach[0].endsWith(QStringLiteral("Upload/1234567.101")));
    EXPECT_TRUE(sent[0].body.contains(QStringLiteral("\r\nName: Test Farm\r\n")));
}

} // namespace
