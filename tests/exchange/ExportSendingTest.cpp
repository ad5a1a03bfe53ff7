/*
 * Sends exports to FTP and SMTP servers started on this machine and checks what lands in their
 * folders. The fixture seeds a herd and routes the sends through its own InternetTransfer, whose
 * list lines are gathered in log. A centre test points the address-book row at a port, builds the
 * upload with CreateUpload and hands the returned build time to CentreUpload. After a successful
 * send the herd's LastDPC must equal that build time; after a failed one it must be unchanged, so
 * that the same build can be sent again.
 */
#include "DifFixture.h"

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/SharedGlobals.h"
#include "exchange/datatransfer/ExportSending.h"
#include "exchange/dif/DifWriter.h"
#include "exchange/exports/CentreUpload.h"
#include "exchange/exports/DataCopy.h"
#include "exchange/exports/DifExport.h"
#include "exchange/exports/ExportFiles.h"
#include "exchange/exports/Registration.h"
#include "exchange/transfer/InternetTransfer.h"
#include "platform/Net.h"
#include "support/LocalServer.h"
#include "support/RecordingPrompter.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::exports;
using namespace qw::test;

namespace {

// A file that cannot be opened reads as an empty array, the same as an empty file. Tests therefore
// check that one side is not empty before they compare two results, or two missing files would
// count as equal.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The decoded attachment named fileName of a MIME message as the SMTP server stored it.
QByteArray attachment(const QByteArray &message, const QByteArray &fileName)
{
    const qsizetype named = message.indexOf("filename=\"" + fileName + "\"");
    if (named < 0)
        return {};
    qsizetype at = message.indexOf("\r\n\r\n", named);
    qsizetype skip = 4;
    if (at < 0 || message.indexOf("\n\n", named) < at) {
        at = message.indexOf("\n\n", named);
        skip = 2;
    }
    // Base64 has no hyphen in its alphabet, so the first "--" after the part's headers is the
    // start of the next MIME boundary and not data.
    const qsizetype end = message.indexOf("--", at + skip);
    QByteArray base64 = message.mid(at + skip, end - at - skip);
    base64.replace("\r", "").replace("\n", "");
    return QByteArray::fromBase64(base64);
}

// A herd that sends to the address-book entry "Centre", with one cow changed since its last send,
// and the exports' sending seams pointed at a transfer core of the test's own.
class ExportSendingTest : public ::testing::Test, public DifFixture {
protected:
    void SetUp() override
    {
        InternetState = QStringLiteral("Established");
        farm.addHerd();
        // The last send lies long before the event of 2 May 2024 added below, which is what makes
        // the cow count as changed. DPCName has to match the CentreName that centreByFtp writes.
        dm.RunSQL(QStringLiteral("UPDATE Herd SET DPCName = 'Centre', LastDPC = #1/1/2000#"));
        const QString cow = farm.addCow({.nationalId = QStringLiteral("NAT000001"), .cowId = 7});
        farm.addEvent({.nationalId = cow, .date = QDate(2024, 5, 2), .code = QStringLiteral("CN")});
        TransferWindowHooks hooks;
        hooks.addListLine = [this](const QString &line) { log << line; };
        // Hands the message text back unchanged, as a user who accepts it without editing would.
        hooks.editMessage = [](const QString &, const QString &text) {
            return std::optional<QString>(text);
        };
        transfer.setHooks(hooks);
        sendExportsThrough(transfer);
    }
    void TearDown() override
    {
        // The senders are shared by the whole program, while transfer is a member of this fixture.
        // Emptying them keeps a later test from sending through an object that has been destroyed.
        addressBookSender() = {};
        dataCopyUploader() = {};
    }
    // Deletes the old entry first, so a test can call this twice and move the centre from a closed
    // port to a live one. The user, password and /In must agree with the account and folder the
    // test gives its FTP server.
    void centreByFtp(int port)
    {
        dm.RunSQL(QStringLiteral("DELETE FROM DataTrans WHERE CentreName = 'Centre'"));
        dm.RunSQL(
            QStringLiteral(
                "INSERT INTO DataTrans (CentreName, Method, UserName, UserPassword, Host, Port, "
                "UploadDir) VALUES ('Centre', 'F', 'farmer', 'secret', '127.0.0.1', %1, '/In')")
                .arg(port));
    }
    // The date comes back as a serial number: compare it raw to see that it did not move, or
    // through fromSerial to compare it with a build time.
    double lastSend() { return farm.scalar(QStringLiteral("SELECT LastDPC FROM Herd")).toDouble(); }

    const QString herd = QStringLiteral("1234567");
    InternetTransfer transfer;
    QStringList log;
};

TEST_F(ExportSendingTest, ACentreUploadArrivesOnTheCentresFtpServer)
{
    QTemporaryDir root;
    // The server's root needs the folder that UploadDir names before the upload starts.
    QDir(root.path()).mkpath(QStringLiteral("In"));
    LocalServer ftp =
        LocalServer::ftp(root.path(), QStringLiteral("farmer"), QStringLiteral("secret"));
    ASSERT_TRUE(ftp.running());
    centreByFtp(ftp.port());
    RecordingPrompter prompter;
    const QDateTime built = CreateUpload(dm, herd, false);

    ASSERT_TRUE(CentreUpload(dm, herd, built, {}, prompter));
    const QString sent = QDir(uploadFolder()).filePath(QStringLiteral("1234567.zip"));
    const QByteArray arrived = readBytes(root.filePath(QStringLiteral("In/1234567.zip")));
    EXPECT_FALSE(arrived.isEmpty());
    EXPECT_EQ(arrived, readBytes(sent));
    // The exact listing also catches a second file left beside the archive, which comparing the
    // bytes alone would miss.
    EXPECT_EQ(QDir(root.filePath(QStringLiteral("In"))).entryList(QDir::Files),
              QStringList{QStringLiteral("1234567.zip")});
    EXPECT_EQ(fromSerial(lastSend()), built);
}

TEST_F(ExportSendingTest, AFailedSendKeepsTheLastSendAndTheTablesForAnotherTry)
{
    // Nothing listens on this port, so the connection fails and no server is needed for the first
    // half of the test.
    const int closed = LocalServer::freePort();
    centreByFtp(closed);
    RecordingPrompter prompter;
    const QDateTime built = CreateUpload(dm, herd, false);
    const double before = lastSend();
    {
        // This prompter is not passed to CentreUpload; it receives the error message while it
        // exists. The block ends its life before the second send, which should raise no error.
        ScriptedPrompter prompts;
        prompts.expectError(
            QStringLiteral("The File was not uploaded.\r\rPlease check the communications log."));
        EXPECT_FALSE(CentreUpload(dm, herd, built, {}, prompter));
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Upload Failed.")));
    EXPECT_EQ(lastSend(), before);
    // The table and the 102 file are what the second CentreUpload works from: it gets the same
    // build time, with no new CreateUpload in between.
    EXPECT_TRUE(dm.TableExists(QStringLiteral("102")));
    EXPECT_TRUE(QFile::exists(QDir(uploadFolder()).filePath(QStringLiteral("1234567.102"))));

    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("In"));
    LocalServer ftp =
        LocalServer::ftp(root.path(), QStringLiteral("farmer"), QStringLiteral("secret"));
    ASSERT_TRUE(ftp.running());
    centreByFtp(ftp.port());
    EXPECT_TRUE(CentreUpload(dm, herd, built, {}, prompter));
    EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("In/1234567.zip"))));
    // LastDPC becomes the time of the build, not of the retry, so a change entered between the two
    // still falls after the last send.
    EXPECT_EQ(fromSerial(lastSend()), built);
}

// The data copy to the maker goes through the transfer window like every send: shown with its
// Abort button, logged, its outcome in the window, which stays open for the farmer to close.
TEST_F(ExportSendingTest, TheDataCopyGoesThroughTheTransferWindow)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("Incoming"));
    LocalServer ftp =
        LocalServer::ftp(root.path(), QStringLiteral("quillowen"), QStringLiteral("quillowen"));
    ASSERT_TRUE(ftp.running());
    // Just host and port come from the settings here; the account given to the server above has to
    // be the one the data copy logs in with.
    WriteConfig(QStringLiteral("FTP"), QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
    WriteConfig(QStringLiteral("FTP"), QStringLiteral("Port"), QString::number(ftp.port()));
    QStringList window;
    TransferWindowHooks hooks;
    hooks.show = [&](bool showAbort) {
        window << (showAbort ? QStringLiteral("shown with Abort") : QStringLiteral("shown"));
    };
    hooks.hide = [&] { window << QStringLiteral("hidden"); };
    // These hooks are a new object, so the log line hook has to be given again, or log would stay
    // empty and the first() and last() checks below would have nothing to read.
    hooks.addListLine = [this](const QString &line) { log << line; };
    transfer.setHooks(hooks);
    RecordingPrompter prompter;

    ASSERT_TRUE(SendDataCopy(dm, herd, prompter));
    // A call to hide would add a second entry, so the exact list also proves that the window
    // stayed open.
    EXPECT_EQ(window, QStringList{QStringLiteral("shown with Abort")});
    EXPECT_EQ(log.first(), QStringLiteral(" FTP files to Ferrowick"));
    EXPECT_EQ(log.last(), QStringLiteral("Upload Successful."));
    EXPECT_EQ(QDir(root.filePath(QStringLiteral("Incoming"))).entryList(QDir::Files).size(), 1);
}

TEST_F(ExportSendingTest, AMailedDifSetArrivesWithItsArchive)
{
    QTemporaryDir mailDir;
    LocalServer smtp = LocalServer::smtp(mailDir.filePath(QStringLiteral("box")));
    ASSERT_TRUE(smtp.running());
    MailSettings settings;
    settings.senderName = QStringLiteral("Jo Farmer");
    settings.senderAddress = QStringLiteral("jo@farm.example");
    settings.server = QStringLiteral("127.0.0.1:%1").arg(smtp.port());
    // MailDifExport takes no mail settings as an argument, so they have to be in the settings file
    // before it is called.
    settings.save(mailSettingsFile());
    // An entry set up for FTP: a DIF set goes by mail all the same.
    dm.RunSQL(QStringLiteral("INSERT INTO DataTrans (CentreName, Method, EMail, Host) "
                             "VALUES ('Adviser', 'F', 'adviser@test.example', '127.0.0.1')"));
    const DifExportChoice choice{dif::difSetTypes(), true, false};

    ASSERT_TRUE(MailDifExport(dm, herd, choice, QStringLiteral("Adviser")));
    const QDir inbox(mailDir.filePath(QStringLiteral("box/new")));
    const QStringList messages = inbox.entryList(QDir::Files);
    ASSERT_EQ(messages.size(), 1);
    const QByteArray mail = readBytes(inbox.filePath(messages.first()));
    EXPECT_TRUE(mail.contains("Subject: DIF Files From Quillowen"));
    EXPECT_TRUE(mail.contains("adviser@test.example"));
    const QByteArray zip = readBytes(QDir(uploadFolder()).filePath(QStringLiteral("1234567.zip")));
    // attachment returns an empty array when it finds no such part. Without this check a missing
    // archive and a missing attachment would compare as equal.
    ASSERT_FALSE(zip.isEmpty());
    EXPECT_EQ(attachment(mail, "1234567.zip"), zip);

    // With the server gone the export must report failure by its return value, not by an
    // exception, and leave the archive in the upload folder.
    smtp.stop();
    EXPECT_FALSE(MailDifExport(dm, herd, choice, QStringLiteral("Adviser")));
    EXPECT_TRUE(QFile::exists(QDir(uploadFolder()).filePath(QStringLiteral("1234567.zip"))))
        << "the set stays for another try";
}

} // namespace
