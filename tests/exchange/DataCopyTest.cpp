/*
 * Checks that a farm's data can be copied out and read back. Record files are zipped, the zip is
 * mailed through a replaceable sender, and an import writes it over changed tables. The tests work
 * on the rows SetUp adds, through dm, which is the same database that farm queries. The round-trip
 * test is one long sequence: its later steps depend on the settings, date and zip left by the
 * earlier ones. The other tests cover the text of the group list and imports that must leave the
 * tables alone.
 */
#include "DifFixture.h"

#include "core/Common.h"
#include "core/csv/CsvText.h"
#include "exchange/exports/DataCopy.h"
#include "exchange/exports/ExportFiles.h"
#include "platform/Archive.h"
#include "support/RecordingPrompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::exports;
using namespace qw::test;

namespace {

// GoogleTest builds a new object for each test, so every test gets its own farm. The DifFixture
// constructor has copied the shipped files before SetUp adds rows.
class DataCopyTest : public ::testing::Test, public DifFixture {
protected:
    void SetUp() override
    {
        farm.addHerd();
        farm.addCow({.nationalId = QStringLiteral("C00000001"),
                     .cowId = 1,
                     .name = QStringLiteral("Daisy")});
        // The bull has a national ID and a separate local number, so the round trip can look him
        // up by the one and check the other.
        farm.addBull({.nationalId = QStringLiteral("FRM000001"),
                      .bullId = QStringLiteral("7"),
                      .name = QStringLiteral("Home"),
                      .natural = true,
                      .herdCode = QStringLiteral("1234567")});
    }
};

TEST_F(DataCopyTest, GroupListJoinsEachGroupsConditionWithoutItsOrder)
{
    QDir().mkpath(farm.folders().dataFolder() + QStringLiteral("/Groups"));
    // The condition has line breaks, extra spaces and a closing ORDER BY. The list must hold it as
    // one line with single spaces, ending at "In Milk".
    TempFolders::writeFile(
        farm.folders().dataFolder() + QStringLiteral("/Groups/Milkers.txt"),
        QStringLiteral(
            "SELECT * FROM Cow\r\n  WHERE Status = \"In Milk\"  \r\nORDER BY Cow.CowID\r\n"));
    // Emptied first, so that the exact comparison below sees one group whatever the table held.
    dm.RunSQL(QStringLiteral("DELETE FROM Groups"));
    dm.RunSQL(QStringLiteral("INSERT INTO Groups (GroupName) VALUES ('Milkers')"));
    const QString file = programPath(QStringLiteral("Groups.qwx"));
    WriteGroupList(dm, file);
    // The quotes around In Milk are expected as they stand in the condition, not doubled.
    EXPECT_EQ(readLines(file),
              (QStringList{
                  QStringLiteral("GroupName,GroupSQL"),
                  QStringLiteral("\"Milkers\",\"SELECT * FROM Cow WHERE Status = \"In Milk\"\"")}));
}

TEST_F(DataCopyTest, ACopyIsZippedSentAndReadBackWhole)
{
    const QString zip = BuildDataCopy(dm);
    // The name is compared to the second, so this needs a clock that stands still during the test.
    EXPECT_EQ(QFileInfo(zip).fileName(), QStringLiteral("20240615093000.zip"));
    QStringList names;
    for (const archive::Entry &e : archive::listEntries(zip))
        names << e.name;
    EXPECT_TRUE(names.contains(QStringLiteral("Cow.qwx")));
    EXPECT_TRUE(names.contains(QStringLiteral("Bull.qwx")));
    EXPECT_FALSE(names.contains(QFileInfo(zip).fileName()));

    RecordingPrompter prompter;
    WriteConfig(QStringLiteral("FTP"), QStringLiteral("SendUsing"), QStringLiteral("e-Mail"));
    QList<AddressBookMail> sent;
    // The lambda stands in for real mailing: it records each message in the local list and reports
    // success.
    addressBookSender() = [&](const AddressBookMail &m) {
        sent << m;
        return true;
    };
    // Without an address for the maker's backup entry nothing is built or sent, and the farmer
    // is told where to set one.
    dm.RunSQL(QStringLiteral("DELETE FROM DataTrans WHERE CentreName = 'Quillowen Backup'"));
    // EMail is left out of the row, so the entry exists but has no address.
    dm.RunSQL(QStringLiteral(
        "INSERT INTO DataTrans (CentreName, Method) VALUES ('Quillowen Backup', 'E')"));
    // With the first zip gone, its absence below proves that the refused send built nothing. The
    // later successful send has to write it again at this same path, because the import at the end
    // reads it.
    QFile::remove(zip);
    EXPECT_FALSE(SendDataCopy(dm, QStringLiteral("1234567"), prompter));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(zip));
    // value(0) gives an empty string if nothing was shown, so the check fails instead of reading
    // past the end of the list.
    EXPECT_EQ(prompter.shown.value(0),
              QStringLiteral("No address is set to send the copy of your data to.\r\rEnter the "
                             "e-mail address of Quillowen Backup under Help, Diary & "
                             "Settings, Address Book."));
    dm.RunSQL(QStringLiteral(
        "UPDATE DataTrans SET EMail = 'backup@quillowen.example' WHERE CentreName = 'Quillowen Backup'"));
    EXPECT_TRUE(SendDataCopy(dm, QStringLiteral("1234567"), prompter));
    // Reset before the ASSERT, which leaves the test at once on failure: the lambda refers to the
    // local list and must not outlive it.
    addressBookSender() = {};
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].bookName, QStringLiteral("Quillowen Backup"));
    EXPECT_FALSE(ReadConfig(QStringLiteral("Settings"), QStringLiteral("LastFerrowickUpload"), {})
                     .isEmpty());
    EXPECT_FALSE(DataCopyOverdue());
    // Only two points are pinned: not overdue on the day of sending, overdue 61 days later. The
    // exact limit between them is not tested.
    farm.setToday(farm.today().addDays(61));
    EXPECT_TRUE(DataCopyOverdue());
    // The copy is overdue by now, so it is the setting "N" that must keep the question from being
    // asked. Moved above the date change, this would prove less.
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("UploadToFerrowick"),
                QStringLiteral("N"));
    bool asked = false;
    EXPECT_FALSE(
        CheckLastFerrowickUpload(dm, QStringLiteral("1234567"), prompter, [&](const QString &) {
            asked = true;
            return true;
        }));
    EXPECT_FALSE(asked);

    WriteConfig(QStringLiteral("FTP"), QStringLiteral("SendUsing"), QStringLiteral("Nobody"));
    EXPECT_FALSE(SendDataCopy(dm, QStringLiteral("1234567"), prompter));

    // The farm changes, then the copy comes back.
    dm.RunSQL(QStringLiteral("UPDATE Cow SET Name = 'Changed'"));
    // The cow's row stays with a changed name while the bull's row goes, so the import must both
    // restore a value and bring back a missing row.
    dm.RunSQL(QStringLiteral("DELETE FROM Bull WHERE LocalBullID Is Not Null"));
    EXPECT_TRUE(ImportInternetBackup(dm, zip, prompter));
    EXPECT_EQ(farm.scalar(QStringLiteral("SELECT Name FROM Cow WHERE CowID = 1")).toString(),
              QStringLiteral("Daisy"));
    EXPECT_EQ(farm.scalar(QStringLiteral("SELECT Name FROM Bull WHERE NationalID = 'FRM000001'"))
                  .toString(),
              QStringLiteral("Home"));
    EXPECT_EQ(
        farm.scalar(QStringLiteral("SELECT LocalBullID FROM Bull WHERE NationalID = 'FRM000001'"))
            .toString(),
        QStringLiteral("7"));
}

TEST_F(DataCopyTest, AReadBackThatCannotBeTakenChangesNothing)
{
    RecordingPrompter prompter;
    // No copy.txt is ever written, so this path names no file.
    EXPECT_FALSE(ImportInternetBackup(dm, programPath(QStringLiteral("copy.txt")), prompter));

    const QString other = programPath(QStringLiteral("note.txt"));
    TempFolders::writeFile(other, QStringLiteral("hello"));
    const QString empty = programPath(QStringLiteral("empty.zip"));
    // A valid archive despite its name: it holds note.txt but no .qwx file.
    archive::writeZip(empty, QStringList{other});
    EXPECT_FALSE(ImportInternetBackup(dm, empty, prompter));
    EXPECT_EQ(farm.scalar(QStringLiteral("SELECT Count(*) FROM Cow")).toInt(), 1);

    // A record longer than any the program reads: the table is named, with the reason.
    const QString events = programPath(QStringLiteral("Event.qwx"));
    TempFolders::writeFile(events, QStringLiteral("NationalID,Notes\r\n\"C00000001\",\"")
                                       + QString(csv::kLongestRecord, QLatin1Char('x'))
                                       + QStringLiteral("\"\r\n"));
    const QString overlong = programPath(QStringLiteral("long.zip"));
    archive::writeZip(overlong, QStringList{events});
    // Drops the messages of the earlier refusals, so that first() is the one from this import.
    prompter.shown.clear();
    EXPECT_FALSE(ImportInternetBackup(dm, overlong, prompter));
    ASSERT_FALSE(prompter.shown.isEmpty());
    EXPECT_TRUE(prompter.shown.first().startsWith(QStringLiteral("Error in Event\r\r")));
    EXPECT_TRUE(prompter.shown.first().contains(
        QStringLiteral("the record on its line 2 is longer than 1,048,576 characters")))
        << prompter.shown.first().toStdString();
    EXPECT_EQ(farm.scalar(QStringLiteral("SELECT Count(*) FROM Cow")).toInt(), 1);
}

} // namespace
