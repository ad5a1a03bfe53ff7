/*
 * Runs InternetTransfer, the address book and the mail and FTP settings, using local FTP, HTTP and
 * SMTP servers that can be slowed, stopped or made to misbehave. Hooks collect the window's lines
 * in log and pass progress to the test, which can then stop the server, abort or start a second
 * operation while a transfer is under way. Results are judged by the returned value, the files at
 * both ends and the log. An FTP transfer needs a connect first, and a new one after any call that
 * closes the session.
 */
#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "exchange/transfer/AddressBook.h"
#include "exchange/transfer/InternetTransfer.h"
#include "platform/Net.h"
#include "support/LocalServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFarm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace qw::test {
namespace {

// Builds content in which lost, shifted or repeated blocks show up. i * 7 alone would repeat every
// 256 bytes; i / 251 breaks that: byte 0 is 0, but byte 256 is (1792 + 1) & 0xff = 1.
QByteArray pattern(qint64 bytes)
{
    // Left unfilled because the loop below writes every byte.
    QByteArray data(bytes, Qt::Uninitialized);
    for (qint64 i = 0; i < bytes; ++i)
        data[i] = char((i * 7 + i / 251) & 0xff);
    return data;
}

// Creates the missing parent folders and replaces an existing file. A failed ASSERT returns from
// this helper only, so the test goes on.
void writeBytes(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A missing file and an empty one both give an empty array. Where the difference matters, the
// tests ask QFileInfo::exists() instead.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A farm, a transfer core of its own and a local FTP server holding the folder "/Herd".
class TransferTest : public ::testing::Test {
protected:
    TransferTest()
    {
        InternetState = QStringLiteral("Established");
        // The folder has to be there before connect(), because a connect to a missing folder
        // fails.
        QDir().mkpath(server() + QStringLiteral("/Herd"));
        TransferWindowHooks hooks;
        hooks.addListLine = [this](const QString &line) { log << line; };
        // Looks up onProgress at each call, so a test can set or replace it after the hooks are in
        // place. Without one, progress is ignored.
        hooks.progress = [this](qint64 done, qint64, const QString &, const QString &) {
            if (onProgress)
                onProgress(done);
        };
        transfer.setHooks(hooks);
    }

    QString server() const { return serverRoot.path(); }
    QString local() const { return localRoot.path(); }
    // Logs in to the local server with the right account; only the folder can be varied. Tests of
    // a wrong password or port call FTPConnect themselves.
    bool connect(const QString &folder = QStringLiteral("/Herd"))
    {
        return transfer.FTPConnect(QStringLiteral("farmer"), QStringLiteral("secret"),
                                   QStringLiteral("127.0.0.1"), folder, ftp.port());
    }

    // serverRoot has to stay above ftp, which is started on its path.
    TestFarm farm;
    QTemporaryDir serverRoot;
    QTemporaryDir localRoot;
    // Throttled to 1 MB/s: a test that acts on the first progress finds the transfer under way.
    LocalServer ftp = LocalServer::ftp(serverRoot.path(), QStringLiteral("farmer"),
                                       QStringLiteral("secret"), 1000 * 1000);
    InternetTransfer transfer;
    QStringList log;
    std::function<void(qint64)> onProgress;
};

// Follows a whole successful fetch: list, download over an older local copy, deletion on the
// server and the end of the session.
TEST_F(TransferTest, ListsDownloadsAndDeletesOnlyWhatArrivedWhole)
{
    ASSERT_TRUE(ftp.running());
    const QByteArray data = pattern(300000);
    writeBytes(server() + QStringLiteral("/Herd/H1.103"), data);
    writeBytes(server() + QStringLiteral("/Herd/Empty.101"), {});
    writeBytes(local() + QStringLiteral("/H1.103"), "old copy");

    ASSERT_TRUE(connect());
    QStringList names;
    transfer.GetFileList(names);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Empty.101"), QStringLiteral("H1.103")}));

    // With both flags true, the files are deleted on the server and the session is closed
    // afterwards. With both false neither happens, which
    // ASecondOperationCannotDisturbTheRunningOne relies on.
    EXPECT_TRUE(transfer.DownloadFile(
        local(), {QStringLiteral("H1.103"), QStringLiteral("Empty.101")}, true, true));
    EXPECT_EQ(readBytes(local() + QStringLiteral("/H1.103")), data);
    EXPECT_FALSE(QFileInfo::exists(server() + QStringLiteral("/Herd/H1.103")));
    // An empty file carries nothing: it is not fetched, and is cleared from the server.
    EXPECT_FALSE(QFileInfo::exists(local() + QStringLiteral("/Empty.101")));
    // The skipped empty file does not spoil the result: the download above still returns true.
    EXPECT_FALSE(QFileInfo::exists(server() + QStringLiteral("/Herd/Empty.101")));
    EXPECT_FALSE(transfer.FTPIsConnected());
    // No partly written file may be left behind. Hidden files are listed too, in case its name
    // starts with a dot.
    EXPECT_TRUE(QDir(local())
                    .entryList(QDir::Files | QDir::Hidden)
                    .filter(QStringLiteral(".part"))
                    .isEmpty());
}

// A file the server does not have will not appear on a second try, so no retry may be logged. The
// local copy may be replaced only by a complete download.
TEST_F(TransferTest, MissingFileFailsAtOnceAndKeepsTheLocalCopy)
{
    ASSERT_TRUE(ftp.running());
    writeBytes(local() + QStringLiteral("/H1.103"), "kept");
    ASSERT_TRUE(connect());
    EXPECT_FALSE(transfer.DownloadFile(local(), {QStringLiteral("H1.103")}, true, true));
    EXPECT_EQ(readBytes(local() + QStringLiteral("/H1.103")), QByteArray("kept"));
    EXPECT_TRUE(log.filter(QStringLiteral("Retrying")).isEmpty()) << log.join('\n').toStdString();
}

// A set that fails half-way is not imported, so the server keeps every file of it for the next
// try, also those that arrived.
TEST_F(TransferTest, AFetchThatFailsHalfWayDeletesNothingOnTheServer)
{
    ASSERT_TRUE(ftp.running());
    writeBytes(server() + QStringLiteral("/Herd/H1.103"), pattern(5000));
    ASSERT_TRUE(connect());
    // The first file arrives and the second does not exist. Deleting each file as it arrived would
    // lose H1.103 from the server here.
    EXPECT_FALSE(transfer.DownloadFile(
        local(), {QStringLiteral("H1.103"), QStringLiteral("Missing.104")}, true, true));
    // The file that arrived stays on the local disk, although the call as a whole returned false.
    EXPECT_EQ(readBytes(local() + QStringLiteral("/H1.103")), pattern(5000));
    EXPECT_TRUE(QFileInfo::exists(server() + QStringLiteral("/Herd/H1.103")));
}

// The server chooses these names, so they are checked before anything is written. The first half
// tests the check alone, the second half its effect on a download.
TEST_F(TransferTest, NamesFromTheServerStayInTheirFolder)
{
    // Refused are names with a folder part, an empty name and names starting with a dot, but also
    // Config.Ini and update.zip, which are plain file names.
    for (const char *name :
         {"../Config.Ini", "Config.Ini", "update.zip", "a/b.103", "..", "", ".hidden"})
        EXPECT_FALSE(InternetTransfer::isSafeLocalName(QString::fromLatin1(name))) << name;
    // Spaces and several words are allowed as long as the name stays a simple one.
    for (const char *name : {"H1.103", "Herd Test 2024.zip", "DrugList.csv"})
        EXPECT_TRUE(InternetTransfer::isSafeLocalName(QString::fromLatin1(name))) << name;

    ASSERT_TRUE(ftp.running());
    writeBytes(server() + QStringLiteral("/Herd/Config.Ini"),
               "[Settings]\r\nDataLocation=/elsewhere\r\n");
    ASSERT_TRUE(connect());
    // A refused name makes the fetch fail. Nothing is written locally, and the server's file is
    // not deleted either.
    EXPECT_FALSE(transfer.DownloadFile(local(), {QStringLiteral("Config.Ini")}, true, true));
    EXPECT_FALSE(QFileInfo::exists(local() + QStringLiteral("/Config.Ini")));
    EXPECT_TRUE(QFileInfo::exists(server() + QStringLiteral("/Herd/Config.Ini")));
}

TEST_F(TransferTest, ServerStoppedMidDownloadReturnsFalseAndKeepsTheServerCopy)
{
    ASSERT_TRUE(ftp.running());
    // At the server's 1 MB/s this takes about three seconds, so the stop at the first progress
    // falls well inside the transfer.
    const QByteArray data = pattern(3 * 1000 * 1000);
    writeBytes(server() + QStringLiteral("/Herd/Big.103"), data);
    ASSERT_TRUE(connect());
    // Progress may be reported with 0 bytes before data flows. Waiting for more than 0 makes sure
    // the server stops in the middle of the file.
    onProgress = [this](qint64 done) {
        if (done > 0)
            ftp.stop();
    };
    EXPECT_FALSE(transfer.DownloadFile(local(), {QStringLiteral("Big.103")}, true, true));
    EXPECT_FALSE(QFileInfo::exists(local() + QStringLiteral("/Big.103")));
    EXPECT_EQ(QFileInfo(server() + QStringLiteral("/Herd/Big.103")).size(), data.size());
    // Retrying is allowed after a lost connection, but it has to end after MaxAttempts.
    EXPECT_LE(log.filter(QStringLiteral("Retrying")).size(), InternetTransfer::MaxAttempts);
}

TEST_F(TransferTest, ServerStoppedMidUploadReturnsFalse)
{
    ASSERT_TRUE(ftp.running());
    const QString file = local() + QStringLiteral("/Big.001");
    // As large as in the download test, so that the upload is still running when the server stops.
    writeBytes(file, pattern(3 * 1000 * 1000));
    ASSERT_TRUE(connect());
    onProgress = [this](qint64 done) {
        if (done > 0)
            ftp.stop();
    };
    EXPECT_FALSE(transfer.UploadFile({file}, true));
    // The session is closed after a failed upload too, so that the next operation starts with a
    // new connect.
    EXPECT_FALSE(transfer.FTPIsConnected());
    EXPECT_LE(log.filter(QStringLiteral("Retrying")).size(), InternetTransfer::MaxAttempts);
}

// Sends a file and then offers the same name again with other content. The server's copy may not
// be overwritten.
TEST_F(TransferTest, UploadsCheckTheSizeAndSkipFilesTheServerHas)
{
    ASSERT_TRUE(ftp.running());
    const QString file = local() + QStringLiteral("/Upload/H1.001");
    writeBytes(file, pattern(123457));
    ASSERT_TRUE(connect());
    EXPECT_TRUE(transfer.UploadFile({file}, true));
    EXPECT_EQ(readBytes(server() + QStringLiteral("/Herd/H1.001")), pattern(123457));
    EXPECT_FALSE(transfer.FTPIsConnected());

    // The same file again: the server's copy stands and nothing is sent.
    writeBytes(file, "changed");
    // The first upload closed the session, so the second needs a connect of its own.
    ASSERT_TRUE(connect());
    // Skipping the only file counts as false, since nothing was sent.
    EXPECT_FALSE(transfer.UploadFile({file}, true));
    EXPECT_TRUE(log.contains(QStringLiteral("File Already Exists : H1.001 - Skipping")));
    EXPECT_EQ(readBytes(server() + QStringLiteral("/Herd/H1.001")), pattern(123457));
}

// The abort comes during the first of two files. It has to end the whole set, so the second file
// is never started.
TEST_F(TransferTest, AbortEndsTheOperationWithOnePress)
{
    ASSERT_TRUE(ftp.running());
    writeBytes(server() + QStringLiteral("/Herd/Big.103"), pattern(3 * 1000 * 1000));
    writeBytes(server() + QStringLiteral("/Herd/Next.103"), pattern(1000));
    ASSERT_TRUE(connect());
    onProgress = [this](qint64 done) {
        if (done > 0)
            transfer.setAbortTransfer();
    };
    EXPECT_FALSE(transfer.DownloadFile(
        local(), {QStringLiteral("Big.103"), QStringLiteral("Next.103")}, true, true));
    EXPECT_FALSE(QFileInfo::exists(local() + QStringLiteral("/Big.103")));
    EXPECT_FALSE(QFileInfo::exists(local() + QStringLiteral("/Next.103")));
    EXPECT_TRUE(QFileInfo::exists(server() + QStringLiteral("/Herd/Big.103")));
    // An abort is the user's decision and not a failure of the line, so it must not lead to a
    // retry.
    EXPECT_TRUE(log.filter(QStringLiteral("Retrying")).isEmpty());
}

// A download is whole only when it holds the bytes SIZE announced and the server ended it with
// its completion reply: otherwise the file stays out of place and the server keeps its copy.
TEST(FaultyFtpServer, AnIncompleteDownloadIsNeverTakenForWhole)
{
    InternetState = QStringLiteral("Established");
    // ShortSize and NoCompletionReply each break one of the two conditions, so neither check can
    // stand in for the other.
    for (const auto fault :
         {LocalServer::FtpFault::ShortSize, LocalServer::FtpFault::NoCompletionReply}) {
        // Adds the number of the fault to a failure message, since both turns run the same lines.
        SCOPED_TRACE(int(fault));
        QTemporaryDir served;
        QTemporaryDir local;
        writeBytes(served.filePath(QStringLiteral("H1.103")), pattern(200000));
        LocalServer ftp = LocalServer::faultyFtp(served.path(), QStringLiteral("farmer"),
                                                 QStringLiteral("secret"), fault);
        ASSERT_TRUE(ftp.running());
        InternetTransfer transfer;
        // The empty folder name leaves the session in the server's root, where this file lies.
        ASSERT_TRUE(transfer.FTPConnect(QStringLiteral("farmer"), QStringLiteral("secret"),
                                        QStringLiteral("127.0.0.1"), QString(), ftp.port()));
        EXPECT_FALSE(transfer.DownloadFile(local.path(), {QStringLiteral("H1.103")}, true, true));
        // Listing the whole folder, hidden files included, also catches a partial file left under
        // another name.
        EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        EXPECT_EQ(readBytes(served.filePath(QStringLiteral("H1.103"))), pattern(200000));
    }
}

// A server that sends or takes a file whole and then never says so is waited for once, for as long
// as the reply wait: the file stays out of place, the server keeps its copies, and the rest of the
// set is not tried.
TEST(FaultyFtpServer, AServerThatNeverConfirmsIsWaitedForOnce)
{
    TempFolders folders; // Internet.log goes there
    InternetState = QStringLiteral("Established");
    QTemporaryDir served;
    QTemporaryDir local;
    writeBytes(served.filePath(QStringLiteral("H1.103")), pattern(200000));
    writeBytes(served.filePath(QStringLiteral("H2.103")), pattern(1000));
    LocalServer ftp =
        LocalServer::faultyFtp(served.path(), QStringLiteral("farmer"), QStringLiteral("secret"),
                               LocalServer::FtpFault::NeverConfirms);
    ASSERT_TRUE(ftp.running());
    InternetTransfer transfer;
    QStringList log;
    TransferWindowHooks hooks;
    hooks.addListLine = [&log](const QString &line) { log << line; };
    transfer.setHooks(hooks);
    // Shortens the wait for the server's reply, so that both halves of the test stay below their
    // time limit.
    transfer.setReplyWait(2);
    const auto connect = [&] {
        return transfer.FTPConnect(QStringLiteral("farmer"), QStringLiteral("secret"),
                                   QStringLiteral("127.0.0.1"), QString(), ftp.port());
    };

    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(connect());
    // H2.103 is in the set only to show that it is not tried: the log may not mention it, and the
    // server has to keep it.
    EXPECT_FALSE(transfer.DownloadFile(
        local.path(), {QStringLiteral("H1.103"), QStringLiteral("H2.103")}, true, true));
    EXPECT_LT(timer.elapsed(), 15000); // not the minute curl waits by itself
    EXPECT_TRUE(log.contains(QStringLiteral("The server did not confirm the transfer of H1.103.")))
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral("Retrying")).isEmpty());
    EXPECT_TRUE(log.filter(QStringLiteral("H2.103")).isEmpty());
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_EQ(readBytes(served.filePath(QStringLiteral("H1.103"))), pattern(200000));
    EXPECT_TRUE(QFileInfo::exists(served.filePath(QStringLiteral("H2.103"))));

    const QString sent = local.filePath(QStringLiteral("Up.001"));
    writeBytes(sent, pattern(50000));
    // Cleared so that the checks below see only the upload's lines and not the download's.
    log.clear();
    timer.restart();
    ASSERT_TRUE(connect());
    // The same file is given twice. A single "Sending File" line then shows that the set was given
    // up after the first.
    EXPECT_FALSE(transfer.UploadFile({sent, sent}, true));
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_TRUE(log.contains(QStringLiteral("The server did not confirm the transfer of Up.001.")))
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral("Retrying")).isEmpty());
    EXPECT_EQ(log.filter(QStringLiteral("Sending File")).size(), 1);
    EXPECT_FALSE(transfer.FTPIsConnected());
}

// The Abort button ends the wait for a confirmation that does not come.
TEST(FaultyFtpServer, AbortEndsTheWaitForAConfirmation)
{
    TempFolders folders; // Internet.log goes there
    InternetState = QStringLiteral("Established");
    QTemporaryDir served;
    QTemporaryDir local;
    writeBytes(served.filePath(QStringLiteral("H1.103")), pattern(200000));
    LocalServer ftp =
        LocalServer::faultyFtp(served.path(), QStringLiteral("farmer"), QStringLiteral("secret"),
                               LocalServer::FtpFault::NeverConfirms);
    ASSERT_TRUE(ftp.running());
    InternetTransfer transfer;
    QStringList log;
    bool pressed = false;
    TransferWindowHooks hooks;
    hooks.addListLine = [&log](const QString &line) { log << line; };
    // Pressed a moment after the last byte arrived, while the core waits for the server's word.
    hooks.progress = [&](qint64 done, qint64, const QString &, const QString &) {
        // 200000 is the full size of the file. Progress can be reported more than once at that
        // value, and pressed makes sure that only one timer is started.
        if (done == 200000 && !pressed) {
            pressed = true;
            // The timer fires only if the transfer lets events through while it waits, which the
            // Abort button needs as well.
            QTimer::singleShot(300, [&transfer] { transfer.setAbortTransfer(); });
        }
    };
    transfer.setHooks(hooks);
    ASSERT_TRUE(transfer.FTPConnect(QStringLiteral("farmer"), QStringLiteral("secret"),
                                    QStringLiteral("127.0.0.1"), QString(), ftp.port()));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(transfer.DownloadFile(local.path(), {QStringLiteral("H1.103")}, true, true));
    EXPECT_TRUE(pressed);
    // setReplyWait() is not called here, so the default wait applies. The limit shows that the
    // abort ended it.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(log.contains(QStringLiteral("Transfer Aborted."))) << log.join('\n').toStdString();
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_TRUE(QFileInfo::exists(served.filePath(QStringLiteral("H1.103"))));
}

// One transfer at a time: an operation started from the events a running transfer lets through
// (a second click, the window's Close) cannot touch the session in use. A second start is refused
// and the first goes on to the end; Close mid-transfer stops it cleanly.
TEST_F(TransferTest, ASecondOperationCannotDisturbTheRunningOne)
{
    ASSERT_TRUE(ftp.running());
    const QByteArray data = pattern(3 * 1000 * 1000);
    writeBytes(server() + QStringLiteral("/Herd/Big.103"), data);
    ASSERT_TRUE(connect());
    int tried = 0;
    onProgress = [&](qint64 done) {
        // Lets the body run once, at the first progress above 0. A report of 0 returns before
        // tried is counted, and later ones find it at 1 or more.
        if (done == 0 || tried++ > 0)
            return;
        EXPECT_FALSE(connect());
        // A refused listing has to empty the list, so that the caller does not take old names for
        // the server's answer.
        QStringList names{QStringLiteral("stale")};
        transfer.GetFileList(names);
        EXPECT_TRUE(names.isEmpty());
        // The call is refused before it connects, so it does not matter that the address leads
        // nowhere.
        EXPECT_FALSE(transfer.URLDownloadFile(QStringLiteral("http://127.0.0.1:1/x"),
                                              local() + QStringLiteral("/x")));
        transfer.FTPDisconnect();
    };
    EXPECT_TRUE(transfer.DownloadFile(local(), {QStringLiteral("Big.103")}, false, false));
    EXPECT_EQ(readBytes(local() + QStringLiteral("/Big.103")), data);
    // The FTPDisconnect above was refused and the download was told not to close, so the session
    // is still open for the next one.
    EXPECT_TRUE(transfer.FTPIsConnected());
    // One line for each refused call: connect, GetFileList, URLDownloadFile and FTPDisconnect.
    EXPECT_EQ(log.filter(QStringLiteral("Another transfer is running")).size(), 4);

    // CloseConnection, unlike FTPDisconnect, is accepted during a transfer and stops it. The file
    // can be fetched again because the first download left it on the server.
    onProgress = [this](qint64 done) {
        if (done > 0)
            transfer.CloseConnection();
    };
    EXPECT_FALSE(transfer.DownloadFile(local(), {QStringLiteral("Big.103")}, false, true));
    EXPECT_FALSE(transfer.FTPIsConnected());
    EXPECT_EQ(readBytes(local() + QStringLiteral("/Big.103")), data); // the earlier copy stands
}

// Abort ends the connect too: a server that takes the connection and never greets is left at
// once, not after the five seconds the connect may last.
TEST_F(TransferTest, AbortCutsTheConnect)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one at bind, and getsockname reads it back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // The system completes connections to a listening socket by itself. As accept is never called,
    // the client gets connected but receives no greeting.
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    // Fires while FTPConnect is running, so the connect has to let events through.
    QTimer::singleShot(300, [this] { transfer.setAbortTransfer(); });
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(transfer.FTPConnect(QStringLiteral("farmer"), QStringLiteral("secret"),
                                     QStringLiteral("127.0.0.1"), QStringLiteral("/Herd"),
                                     ntohs(address.sin_port)));
    // The abort comes after 300 ms. The limit leaves room for a slow machine but stays well below
    // the five seconds of a connect that times out.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(log.contains(QStringLiteral("Transfer Aborted.")));
    ::close(listener);
}

// Tries a missing folder, a wrong password and a port without a server. Each gives false and
// leaves no session; only the missing folder is expected to show a message.
TEST_F(TransferTest, ConnectFailuresAreReportedNotRaised)
{
    ASSERT_TRUE(ftp.running());
    ScriptedPrompter prompts;
    prompts.expectError(QStringLiteral("Path not found : /Missing"));
    EXPECT_FALSE(connect(QStringLiteral("/Missing")));
    EXPECT_FALSE(transfer.FTPIsConnected());

    EXPECT_FALSE(transfer.FTPConnect(QStringLiteral("farmer"), QStringLiteral("wrong"),
                                     QStringLiteral("127.0.0.1"), QStringLiteral("/Herd"),
                                     ftp.port()));
    EXPECT_FALSE(transfer.FTPConnect(QStringLiteral("farmer"), QStringLiteral("secret"),
                                     QStringLiteral("127.0.0.1"), QStringLiteral("/Herd"),
                                     LocalServer::freePort()));
    QStringList names{QStringLiteral("stale")};
    transfer.GetFileList(names);
    EXPECT_TRUE(names.isEmpty());
    // Without a session a download returns false, just as the listing above gives an empty list.
    EXPECT_FALSE(transfer.DownloadFile(local(), {QStringLiteral("H1.103")}, false, true));
}

// Sends through an address book entry: the partner is looked up by name, the method F leads to
// FTP, and the connect, the upload and the final report follow from the entry.
TEST_F(TransferTest, AddressBookPartnerByFtpGetsTheFiles)
{
    ASSERT_TRUE(ftp.running());
    // The doubled quote stores O'Brien Centre. The lookup below uses the name with its single
    // quote, so it must not break on it.
    farm.exec(
        QStringLiteral(
            "INSERT INTO DataTrans (CentreName, Method, UserName, UserPassword, Host, Port, UploadDir) "
            "VALUES ('O''Brien Centre', 'F', 'farmer', 'secret', '127.0.0.1', %1, '/Herd')")
            .arg(ftp.port()));
    const QString file = local() + QStringLiteral("/H1.zip");
    writeBytes(file, pattern(5000));
    EXPECT_TRUE(transfer.AddressBookSend(QStringLiteral("O'Brien Centre"), QStringLiteral("Files"),
                                         {}, {file}, false));
    EXPECT_EQ(readBytes(server() + QStringLiteral("/Herd/H1.zip")), pattern(5000));
    EXPECT_TRUE(log.contains(QStringLiteral("Upload Successful.")));

    ScriptedPrompter prompts;
    prompts.expectError(QStringLiteral(
        "Nobody is not in your address book.\r\rPlease check your settings and try again."));
    // An unknown partner is reported and nothing is sent.
    EXPECT_FALSE(transfer.AddressBookSend(QStringLiteral("Nobody"), QString(), {}, {file}, false));
}

// A web download may replace the file at its destination only when the server delivered it. The
// same destination is used throughout, so damage by a later failure would show.
TEST(HttpDownload, FetchesWholeFilesAndRefusesErrorPages)
{
    QTemporaryDir served;
    QTemporaryDir local;
    writeBytes(served.filePath(QStringLiteral("Drugs.csv")), pattern(70000));
    LocalServer http = LocalServer::http(served.path());
    ASSERT_TRUE(http.running());
    InternetTransfer transfer;
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(http.port());
    const QString dest = local.filePath(QStringLiteral("Drugs.csv"));
    EXPECT_TRUE(transfer.URLDownloadFile(url + QStringLiteral("Drugs.csv"), dest));
    EXPECT_EQ(readBytes(dest), pattern(70000));

    // A 404 leaves the earlier file as it was: no error page reaches it.
    EXPECT_FALSE(transfer.URLDownloadFile(url + QStringLiteral("Missing.csv"), dest));
    EXPECT_EQ(readBytes(dest), pattern(70000));
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral(".part")));
    http.stop();
    // With the server gone the result is false as well, even for a file that was served before.
    EXPECT_FALSE(transfer.URLDownloadFile(url + QStringLiteral("Drugs.csv"), dest));
}

// Sends mail through a local SMTP server that stores each message as a file, from where
// receivedMessages() reads it back.
class MailTest : public ::testing::Test {
protected:
    MailTest()
    {
        InternetState = QStringLiteral("Established");
        MailSettings settings;
        settings.senderName = QStringLiteral("Jo Farmer");
        settings.senderAddress = QStringLiteral("jo@farm.example");
        settings.server = QStringLiteral("127.0.0.1:%1").arg(smtp.port());
        // Saved in the constructor's body, when farm has set up the folders and smtp has its port.
        // SendMail reads the settings from this file.
        settings.save(mailSettingsFile());
        TransferWindowHooks hooks;
        hooks.addListLine = [this](const QString &line) { log << line; };
        hooks.openMailSetup = [this] { ++setupsOpened; };
        // Returns the text unchanged, as if the user had accepted the message without editing it.
        hooks.editMessage = [](const QString &, const QString &text) {
            return std::optional<QString>(text);
        };
        transfer.setHooks(hooks);
    }

    // Returns the delivered messages as raw text, headers and encoded attachments included.
    QStringList receivedMessages() const
    {
        QStringList messages;
        const QDir inbox(mailDir.filePath(QStringLiteral("box/new")));
        for (const QString &name : inbox.entryList(QDir::Files))
            messages << QString::fromUtf8(readBytes(inbox.filePath(name)));
        return messages;
    }

    TestFarm farm; // its folders hold the user's mail settings
    QTemporaryDir mailDir;
    LocalServer smtp = LocalServer::smtp(mailDir.filePath(QStringLiteral("box")));
    InternetTransfer transfer;
    QStringList log;
    int setupsOpened = 0;
};

// Checks the message as the server received it: headers, sender, recipient, body text, and the
// attachment's name and content.
TEST_F(MailTest, SendsTheBodyAndAttachmentsAsMime)
{
    ASSERT_TRUE(smtp.running());
    QTemporaryDir files;
    const QString attachment = files.filePath(QStringLiteral("H1.101"));
    writeBytes(attachment, pattern(20000));
    EXPECT_TRUE(transfer.SendMail(
        QStringLiteral("centre@test.example"), QStringLiteral("Herd Test Files"),
        {QStringLiteral("Quillowen DIF Files"), QStringLiteral("Name: Hill Farm")}, {attachment}));
    EXPECT_TRUE(log.contains(QStringLiteral("Mail Sent Successfully.")));
    const QStringList messages = receivedMessages();
    ASSERT_EQ(messages.size(), 1);
    const QString &mail = messages.first();
    EXPECT_TRUE(mail.contains(QStringLiteral("Subject: Herd Test Files")));
    EXPECT_TRUE(mail.contains(QStringLiteral("Jo Farmer")));
    EXPECT_TRUE(mail.contains(QStringLiteral("centre@test.example")));
    EXPECT_TRUE(mail.contains(QStringLiteral("Name: Hill Farm")));
    EXPECT_TRUE(mail.contains(QStringLiteral("filename=\"H1.101\"")));
    // Attachments travel as base64 in lines of at most 76 characters. The first 60 characters,
    // which stand for 45 bytes, therefore lie within one line.
    EXPECT_TRUE(mail.contains(QString::fromLatin1(pattern(20000).left(3000).toBase64().left(60))));
}

// A server that does not answer points to wrong settings, so the mail setup is opened once.
TEST_F(MailTest, UnreachableServerLeadsToTheMailSetup)
{
    smtp.stop();
    EXPECT_FALSE(
        transfer.SendMail(QStringLiteral("centre@test.example"), QStringLiteral("S"), {}, {}));
    EXPECT_TRUE(log.contains(
        QStringLiteral("Can not connect to host. Please check Quillowen e-mail settings.")));
    EXPECT_EQ(setupsOpened, 1);
}

// A mail the server refuses is told to the farmer in the server's own words.
TEST_F(MailTest, ARefusalShowsTheServersReason)
{
    const QString reason = QStringLiteral(
        "550 5.1.1 <nobody@centre.example>: Recipient address rejected: User unknown");
    LocalServer refusing = LocalServer::refusingSmtp(reason);
    ASSERT_TRUE(refusing.running());
    // Loads the saved settings and changes the server alone, so the sender from the fixture is
    // kept.
    MailSettings settings = MailSettings::load(mailSettingsFile());
    settings.server = QStringLiteral("127.0.0.1:%1").arg(refusing.port());
    settings.save(mailSettingsFile());
    ScriptedPrompter prompts;
    prompts.expectError(QStringLiteral("The e-Mail was not sent.\r\r") + reason);
    EXPECT_FALSE(
        transfer.SendMail(QStringLiteral("nobody@centre.example"), QStringLiteral("S"), {}, {}));
    EXPECT_TRUE(log.contains(reason)) << log.join('\n').toStdString();
    // The server was reached and gave a reason, so the settings are not in question and the setup
    // stays closed.
    EXPECT_EQ(setupsOpened, 0);
}

// The entry's method is F, but the SendUsing setting overrides it and the mail goes to the entry's
// EMail address.
TEST_F(MailTest, FtpPartnerGoesByMailWhenSendUsingSaysSo)
{
    ASSERT_TRUE(smtp.running());
    farm.exec(QStringLiteral("INSERT INTO DataTrans (CentreName, Method, EMail, Host) "
                             "VALUES ('Centre', 'F', 'centre@test.example', '127.0.0.1')"));
    WriteConfig(QStringLiteral("FTP"), QStringLiteral("SendUsing"), QStringLiteral("e-Mail"));
    EXPECT_TRUE(transfer.AddressBookSend(QStringLiteral("Centre"), QStringLiteral("Upload"),
                                         {QStringLiteral("Hello")}, {}, false));
    EXPECT_EQ(receivedMessages().size(), 1);
}

// Saves settings and checks the file three ways: its permissions, its raw text and the values read
// back.
TEST(MailSettingsFile, KeepsEveryValueScrambledAndPrivate)
{
    TempFolders folders;
    MailSettings settings;
    settings.senderName = QStringLiteral("Jo");
    settings.senderAddress = QStringLiteral("jo@farm.example");
    settings.server = QStringLiteral("mail.example:587");
    // With authentication off, save() has to drop the user name and password set below.
    settings.authenticate = false;
    settings.userName = QStringLiteral("dropped");
    settings.password = QStringLiteral("dropped");
    settings.save(mailSettingsFile());

    // An exact comparison: the owner may read and write, and no other permission may be set.
    EXPECT_EQ(std::filesystem::status(mailSettingsFile().toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const QString raw = TempFolders::readFile(mailSettingsFile());
    // The address may not be readable in the raw file, although load() gives it back below.
    EXPECT_FALSE(raw.contains(QStringLiteral("jo@farm.example")));
    const MailSettings read = MailSettings::load(mailSettingsFile());
    EXPECT_EQ(read.senderAddress, QStringLiteral("jo@farm.example"));
    EXPECT_EQ(read.server, QStringLiteral("mail.example:587"));
    EXPECT_TRUE(read.userName.isEmpty()); // no authentication: no user name or password kept
    EXPECT_TRUE(read.password.isEmpty());
}

// The mail settings belong to the user, not to the folder the program was started from; a file
// an earlier version left in the program folder is taken over once, private.
TEST(MailSettingsFile, LivesInTheUsersSettingsFolder)
{
    TempFolders folders;
    // Sends QStandardPaths to its test locations, so the real user's settings folder is not used.
    QStandardPaths::setTestModeEnabled(true);
    // UserStateFolder takes precedence over the standard location, so it is cleared for the first
    // check. It is a global and has to be put back afterwards.
    const QString user = UserStateFolder;
    UserStateFolder.clear();
    EXPECT_EQ(
        QFileInfo(mailSettingsFile()).absolutePath(),
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).absolutePath());
    QStandardPaths::setTestModeEnabled(false);
    UserStateFolder = user;

    MailSettings older;
    older.senderAddress = QStringLiteral("jo@farm.example");
    older.save(QDir(ProgramFolder).filePath(QStringLiteral("MailSettings.ini")));
    // This call finds the file in the program folder and takes it over into the user's folder
    // before returning the new path.
    const QString file = mailSettingsFile();
    EXPECT_TRUE(file.startsWith(user));
    EXPECT_EQ(MailSettings::load(file).senderAddress, QStringLiteral("jo@farm.example"));
    EXPECT_EQ(std::filesystem::status(file.toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    MailSettings changed;
    changed.senderAddress = QStringLiteral("new@farm.example");
    changed.save(file);
    // mailSettingsFile() is called again here. Had it repeated the takeover, the old address would
    // have come back.
    EXPECT_EQ(MailSettings::load(mailSettingsFile()).senderAddress,
              QStringLiteral("new@farm.example"));
}

// Checks how a server text splits into host and port. Spaces around it are dropped, and without a
// usable port it is 25.
TEST(SmtpServerText, TakesAPortOnlyWhenItIsDigits)
{
    struct Case {
        const char *text;
        const char *host;
        int port;
    };
    // 99999 lies above 65535, the highest port, so it gives 25. The host is still cut at the colon
    // in such cases, so no part of the bad port ends up in it.
    for (const Case &c :
         {Case{"mail.example", "mail.example", 25}, Case{"mail.example:587", "mail.example", 587},
          Case{"mail.example:25x", "mail.example", 25},
          Case{"mail.example:99999", "mail.example", 25},
          Case{" smtp.x.nz:2525 ", "smtp.x.nz", 2525}}) {
        const net::SmtpServer server = net::SmtpServer::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(server.host, QString::fromLatin1(c.host)) << c.text;
        EXPECT_EQ(server.port, c.port) << c.text;
    }
}

} // namespace
} // namespace qw::test

namespace qw::test {
namespace {

// Follows one entry through insert, rename, refused changes and deletion. saveAddressBookEntry
// returns an empty string on success and otherwise the message for the user.
TEST(AddressBook, SavesBoundValuesAndCarriesARenameIntoTheHerds)
{
    TestFarm farm;
    farm.addHerd(QStringLiteral("H1"));
    AddressBookEntry entry;
    entry.centreName = QStringLiteral("O'Hara Recording");
    entry.method = QStringLiteral("F");
    entry.host = QStringLiteral("127.0.0.1");
    EXPECT_EQ(saveAddressBookEntry(farm.dm(), entry), QString());
    // The first save puts the new row's id into entry. The later calls depend on it, so the test
    // stops here without one.
    ASSERT_GT(entry.id, 0);
    // An empty port has to be stored as Null and not as 0. IIf turns the Null into text that can
    // be compared.
    EXPECT_EQ(farm.scalar(QStringLiteral("SELECT IIf(IsNull(Port), 'null', Port) FROM DataTrans")),
              QStringLiteral("null"));
    farm.exec(QStringLiteral("UPDATE Herd SET DPCName = 'O''Hara Recording'"));

    // The entry now carries an id, so saving updates its row. Herds that name the centre by its
    // old name have to follow, or they would lose it.
    entry.centreName = QStringLiteral("Hara Centre");
    entry.port = QStringLiteral("2121");
    EXPECT_EQ(saveAddressBookEntry(farm.dm(), entry), QString());
    EXPECT_EQ(farm.scalar(QStringLiteral("SELECT DPCName FROM Herd")),
              QStringLiteral("Hara Centre"));
    EXPECT_EQ(loadAddressBookEntry(farm.dm(), entry.id).port, QStringLiteral("2121"));

    // Refused entries change nothing.
    for (const char *port : {"21; DROP TABLE Herd", "0", "70000", "-5", "2 1"}) {
        // The copy keeps the id, so if a bad port got through, the existing centre would be
        // renamed to "Other", which the checks below would notice.
        AddressBookEntry bad = entry;
        bad.centreName = QStringLiteral("Other");
        bad.port = QString::fromLatin1(port);
        EXPECT_FALSE(saveAddressBookEntry(farm.dm(), bad).isEmpty()) << port;
    }
    AddressBookEntry blank;
    EXPECT_EQ(saveAddressBookEntry(farm.dm(), blank),
              QStringLiteral("Herd Recording Centre Name Can Not Be Left Blank."));
    // Reads the table at each call, so the same lambda shows the names both before and after the
    // deletion.
    const auto names = [&farm] {
        QStringList names;
        for (const AddressBookEntry &e : loadAddressBook(farm.dm()))
            names << e.centreName;
        return names;
    };
    EXPECT_TRUE(names().contains(QStringLiteral("Hara Centre")));
    EXPECT_FALSE(names().contains(QStringLiteral("Other")));
    EXPECT_FALSE(names().contains(QStringLiteral("O'Hara Recording")));
    EXPECT_TRUE(deleteAddressBookEntry(farm.dm(), entry.id));
    EXPECT_FALSE(names().contains(QStringLiteral("Hara Centre")));
}

// Without a configuration, load() supplies the defaults; save() then writes them out, with the
// switch stored as "Y".
TEST(FtpConnectionSettings, DefaultsAndTheMakerCopySwitch)
{
    TempFolders folders;
    FtpSettings settings = FtpSettings::load();
    EXPECT_EQ(settings.sendUsing, QStringLiteral("FTP"));
    EXPECT_EQ(settings.port, QStringLiteral("21"));
    EXPECT_EQ(settings.supportFiles, QStringLiteral("/Files"));
    EXPECT_EQ(settings.upload, QStringLiteral("/Incoming"));
    EXPECT_TRUE(settings.uploadToMaker);
    settings.save();
    EXPECT_EQ(
        ReadConfig(QStringLiteral("Settings"), QStringLiteral("UploadToFerrowick"), QString()),
        QStringLiteral("Y"));
    WriteConfig(QStringLiteral("FTP"), QStringLiteral("Port"), QStringLiteral("abc"));
    // portNumber() falls back to 21 when the text is not a number, so a bad setting still gives a
    // usable port.
    EXPECT_EQ(FtpSettings::load().portNumber(), 21);
    WriteConfig(QStringLiteral("FTP"), QStringLiteral("Port"), QStringLiteral("2121"));
    EXPECT_EQ(FtpSettings::load().portNumber(), 2121);
}

} // namespace
} // namespace qw::test
