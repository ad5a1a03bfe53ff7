/*
 * Drives DataTransfer's herd test import, the date check before an upload and the setting toggles
 * on a small farm, with windows, FTP and web replaced by scripted prompts and lambdas in
 * transfer.ops. A test arranges where the file comes from, queues the prompts it expects in the
 * order they will appear, makes the call, and then reads the Lactation table, the settings or the
 * arguments a lambda captured. Prompts have to be queued before the call that raises them. A count
 * of Lactation rows tells whether an import stored anything.
 */
#include "DataTransferFixture.h"

#include "core/Common.h"
#include "core/DateSerial.h"
#include "platform/Archive.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::test;

namespace {

const QString kFinished = QStringLiteral("Finished Importing Herd Test Data.");
const QString kNoFile = QStringLiteral("No Herd Test File Found.");

class HerdTestCentreTest : public ::testing::Test, public DataTransferFixture {
protected:
    void SetUp() override
    {
        // The returned key goes into the 103 line of writeTest(), so the cow number and the
        // national ID on that line belong to the same animal.
        daisy = farm.addCow({.nationalId = QStringLiteral("AU0000012"),
                             .cowId = 12,
                             .name = QStringLiteral("Daisy")});
    }
    // A herd test of Daisy's lactation alone.
    QString writeTest()
    {
        // One line in one file, so a successful import leaves one Lactation row and a refused one
        // leaves none.
        return writeSet(
            {{QStringLiteral("103"),
              {line103({.cowId = 12, .nationalId = daisy}, QStringLiteral("20240101"))}}});
    }
    // Counts without a filter. That works as long as the import is the only thing in these tests
    // that adds lactations.
    int lactations()
    {
        return farm.scalar(QStringLiteral("SELECT Count(*) FROM Lactation")).toInt();
    }
    // Queues the three notices of a successful import of writeTest()'s set, kFinished last. Call
    // it before the import, but after queuing a file dialog, because that prompt comes first.
    void expectImported()
    {
        prompts.expectInformation(noTestDays())
            .expectInformation(noAverages())
            .expectInformation(kFinished);
    }
    // The herd's centre: an FTP entry whose name holds a quote.
    void useFtpCentre()
    {
        // The doubled quote is SQL's escape, so the stored name has a single one. AddHerdcode is
        // -1, Access's true, and makes the import turn "/out/" into "/out/1234567/".
        dm.RunSQL(QStringLiteral(
            "INSERT INTO DataTrans (CentreName, Method, UserName, Host, Port, DownloadDir, AddHerdcode) "
            "VALUES ('St Mary''s Centre', 'F', 'farm@centre', '127.0.0.1', 2121, '/out/', -1)"));
        // There is no WHERE, so the current herd is certain to be reached. The import finds the
        // centre's entry through this name.
        dm.RunSQL(QStringLiteral("UPDATE Herd SET DPCName = 'St Mary''s Centre'"));
        // Stands in for the window that asks where the file is. After the answer 2 the import goes
        // on to fetch from the centre.
        transfer.ops.selectFileLocation = [this](const QString &subtitle, const QString &picture) {
            // Both arguments are joined into one string, so a single comparison checks the
            // subtitle, the picture and the number of times the window was shown.
            chooserShown << subtitle + QLatin1Char('|') + picture;
            return 2;
        };
    }
    QString daisy;
    QStringList chooserShown;
    // Stays 0 unless a test connects it to closeConnection, as ALocalFileIsImported does.
    int hangUps = 0;
};

// A herd without a centre goes straight to the file dialog; the folder is remembered, the
// finish message comes after the import, then the data-copy reminder.
TEST_F(HerdTestCentreTest, ALocalFileIsImported)
{
    const QString file = writeTest();
    transfer.ops.closeConnection = [this] { ++hangUps; };
    prompts.expectOpenFile(QStringLiteral("Import Herd Test"), file);
    expectImported();
    EXPECT_TRUE(transfer.ImportHerdTest());
    EXPECT_EQ(lactations(), 1);
    // The setting keeps the folder alone, without the file name.
    EXPECT_EQ(setting("HerdTestPath"), QFileInfo(file).absolutePath());
    EXPECT_EQ(dataCopyReminders, 1);
    // The connection is closed once even though the file came from the disk.
    EXPECT_EQ(hangUps, 1);
}

// An archive is unpacked and its set imported; an archive without a herd-test file, or a
// damaged one (a saved error page), imports nothing and says so.
TEST_F(HerdTestCentreTest, AnArchiveIsImportedOnlyWhenItHoldsAHerdTest)
{
    const QString set = writeTest();
    // The upper-case extension has to be recognised as an archive too, or the import at the end of
    // this test would find no herd test.
    const QString good = programPath(QStringLiteral("Set/Test.ZIP"));
    archive::writeZip(good, QStringList{set});
    const QString empty = programPath(QStringLiteral("Set/Empty.zip"));
    archive::writeZip(empty, QStringList{writeLines(QStringLiteral("Set/readme.txt"),
                                                    {QStringLiteral("hello")})});
    // Plain text under an archive's name, so unpacking it has to fail and be reported in the same
    // way as an archive without a herd test.
    const QString page =
        writeLines(QStringLiteral("Set/Error.ZIP"), {QStringLiteral("<html>404 Not Found</html>")});

    for (const QString &bad : {empty, page}) {
        prompts.expectError(kNoFile);
        EXPECT_FALSE(transfer.ImportHerdTestFile(bad)) << bad.toStdString();
    }
    // Checked before the good archive is tried, so that the one row counted later can only come
    // from that archive.
    EXPECT_EQ(lactations(), 0);
    prompts.expectOpenFile(QStringLiteral("Import Herd Test"), good);
    expectImported();
    EXPECT_TRUE(transfer.ImportHerdTest());
    EXPECT_EQ(lactations(), 1);
}

// A centre reached by FTP: its entry is found although its name holds a quote, the herd code
// is added to the download folder, and only the files of this fetch are looked at.
TEST_F(HerdTestCentreTest, TheCentresFtpFetchIsImported)
{
    useFtpCentre();
    const QString set = writeTest();
    QDir().mkpath(DataTransfer::DownloadFolder());
    // Has a herd test's extension but is never put into the fetched list. An import that scanned
    // the folder could take it in place of HT1.103.
    writeLines(QStringLiteral("Download/zzz.103"), {QStringLiteral("stale")});
    CentreEntry used;
    // Plays the server: puts the set into the download folder under a new name and reports that
    // name without its folder, which the import has to add again.
    transfer.ops.centreFtpFetchAll = [&](const CentreEntry &centre, const QString &folder,
                                         QStringList &fetched) {
        used = centre;
        QFile::copy(set, QDir(folder).filePath(QStringLiteral("HT1.103")));
        fetched << QStringLiteral("HT1.103");
        return FetchResult::Fetched;
    };
    expectImported();
    EXPECT_TRUE(transfer.ImportHerdTest());
    EXPECT_EQ(chooserShown, QStringList{QStringLiteral("Herd Test|CentreImport.bmp")});
    EXPECT_EQ(used.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(used.port, 2121);
    EXPECT_EQ(used.downloadDir, QStringLiteral("/out/1234567/"));
    EXPECT_EQ(lactations(), 1);
}

// Goes through three outcomes of the FTP fetch and then a failed web download. The row count at
// the end covers all four.
TEST_F(HerdTestCentreTest, FailedOrEmptyFetchesImportNothing)
{
    useFtpCentre();
    // An empty message means that no prompt is expected: when there is nothing to fetch, the
    // import ends without an error of its own.
    const struct {
        FetchResult result;
        QString fetchedName;
        QString message;
    } cases[] = {
        {FetchResult::Failed,
         {},
         QStringLiteral(
             "The File was not downloaded successfully.\r\rPlease try downloading it again.")},
        {FetchResult::NothingThere, {}, {}},
        {FetchResult::Fetched, QStringLiteral("notes.txt"), kNoFile},
    };
    for (const auto &c : cases) {
        transfer.ops.centreFtpFetchAll = [&](const CentreEntry &, const QString &,
                                             QStringList &fetched) {
            // Only the last case reports a file. The fetch itself succeeds there, but notes.txt is
            // no herd test, so kNoFile follows.
            if (!c.fetchedName.isEmpty())
                fetched << c.fetchedName;
            return c.result;
        };
        if (!c.message.isEmpty())
            prompts.expectError(c.message);
        EXPECT_FALSE(transfer.ImportHerdTest());
    }
    // The maker's data server: a download that fails is no herd test either.
    WriteConfig(QStringLiteral("FTP"), QStringLiteral("SendUsing"), QStringLiteral("HTTP"));
    // The herd still has its FTP centre at this point; with SendUsing set to HTTP the import calls
    // webDownload instead.
    WriteConfig(QStringLiteral("FTP"), QStringLiteral("DataServerURL"),
                QStringLiteral("http://127.0.0.1:8080"));
    QString url;
    transfer.ops.webDownload = [&](const QString &u, const QString &) {
        url = u;
        return false;
    };
    prompts.expectInformation(QStringLiteral(
        "Quillowen will now connect to the Quillowen Data Server and download your Herd Test Data.\r\rPlease be patient "
        "as this may take up to a minute depending on your internet speed."));
    prompts.expectError(kNoFile);
    EXPECT_FALSE(transfer.ImportHerdTest());
    // The address is the configured server, a fixed folder, and the herd code twice: as a folder
    // and as the archive's name.
    EXPECT_EQ(url, QStringLiteral("http://127.0.0.1:8080/farm/outgoing/1234567/1234567.ZIP"));
    EXPECT_EQ(lactations(), 0);
}

// Last upload 1 January, last herd test 20 January: the question comes, and Yes stores
// 13 January; Cancel sends nothing; a herd without a herd test is never asked.
TEST_F(HerdTestCentreTest, TheSevenDayQuestionBeforeAnUpload)
{
    const QString question = QStringLiteral(
        "Your last upload date is more than 7 days prior to your last herd recording date.\r\rOnly information added up "
        "to 7 days before your last herd recording date will be sent through.\r\rFor more information please contact "
        "Quillowen Support.\r\rDo you wish to continue?");
    // There is no herd test to compare with yet, so the check passes and no prompt is queued.
    dm.RunSQL(QStringLiteral("UPDATE Herd SET LastDPC = #1/1/2024#"));
    EXPECT_TRUE(transfer.CheckLastUploadDate(QStringLiteral("1234567")));

    // Dates between # signs are month first, so this is 20 January, 19 days after the last upload.
    dm.RunSQL(QStringLiteral(
        "INSERT INTO HerdTestAvg (HerdCode, TestDate) VALUES ('1234567', #1/20/2024#)"));
    prompts.expectYesNo(question, Prompter::Answer::No);
    EXPECT_FALSE(transfer.CheckLastUploadDate(QStringLiteral("1234567")));
    // After No the stored upload date has to be untouched, otherwise the question would not come
    // again below.
    EXPECT_EQ(SmallFarm::dateOf(farm.scalar(QStringLiteral("SELECT LastDPC FROM Herd"))),
              QDate(2024, 1, 1));

    prompts.expectYesNo(question, Prompter::Answer::Yes);
    EXPECT_TRUE(transfer.CheckLastUploadDate(QStringLiteral("1234567")));
    // 20 January less 7 days is 13 January.
    EXPECT_EQ(SmallFarm::dateOf(farm.scalar(QStringLiteral("SELECT LastDPC FROM Herd"))),
              QDate(2024, 1, 13));
    // No prompt is queued: the gap is now exactly 7 days, and only more than 7 raises the
    // question.
    EXPECT_TRUE(transfer.CheckLastUploadDate(QStringLiteral("1234567")));
}

// Each toggle announces the new state. A setting that was never written counts as off, so the
// first call turns it on.
TEST_F(HerdTestCentreTest, RightClicksToggleTheirSettingsBackAndForth)
{
    prompts.expectInformation(QStringLiteral("Export 108 Files - ON."))
        .expectInformation(QStringLiteral("Export 108 Files - OFF."));
    transfer.ToggleUploadAllFiles();
    EXPECT_EQ(setting("UploadAllFiles"), QStringLiteral("Yes"));
    transfer.ToggleUploadAllFiles();
    EXPECT_EQ(setting("UploadAllFiles"), QStringLiteral("No"));

    prompts.expectInformation(QStringLiteral("Import NLIS data from Herd Test Centre - ON."));
    transfer.ToggleHerdTestAddNLIS();
    EXPECT_EQ(setting("HerdTestAddNLIS"), QStringLiteral("Yes"));

    prompts
        .expectInformation(QStringLiteral(
            "Export Internal National ID && Combined 103 file - ON.\r\rOnly do this if "
            "instructed by Quillowen Support staff\r\rRight Click again to turn OFF"))
        .expectInformation(
            QStringLiteral("Export Internal National ID && Combined 103 file - OFF."));
    // This toggle takes the old state and returns the new one, so the caller has to keep it. The
    // inner call gets false and returns true, which the outer call turns back to false.
    EXPECT_FALSE(
        DataTransfer::ToggleExportInternalIDs(DataTransfer::ToggleExportInternalIDs(false)));
}

} // namespace
