// The Data Transfer page's fetches through the transfer window, against a local FTP server.
#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "exchange/datatransfer/TransferOperations.h"
#include "exchange/transfer/InternetTransfer.h"
#include "support/LocalServer.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

// Runs the real TransferWindowOperations() against a local FTP server. The transfer window is
// replaced by hooks that note each call in window, so a test can check which calls came and in
// what order.
class TransferOperationsTest : public ::testing::Test {
protected:
    TransferOperationsTest()
    {
        // A shared global, set before any transfer so that the operations find the connection
        // already up.
        InternetState = QStringLiteral("Established");
        TransferWindowHooks hooks;
        hooks.clearList = [this] { window << QStringLiteral("clear"); };
        hooks.show = [this](bool abort) {
            window << (abort ? QStringLiteral("show with abort") : QStringLiteral("show"));
        };
        hooks.hide = [this] { window << QStringLiteral("hide"); };
        // The operations use this one shared instance, so the hooks are set on it and not on an
        // object of the test's own.
        InternetTransfer::instance().setHooks(hooks);
    }
    // The hooks hold a pointer to this fixture. Left in the shared instance, they would be called
    // on a destroyed object by a later transfer.
    ~TransferOperationsTest() override { InternetTransfer::instance().setHooks({}); }

    // Takes a path relative to the server's root and creates its folders. A failed ASSERT leaves
    // only this helper, not the test that called it.
    void serverFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(server.filePath(path)).path());
        QFile file(server.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    CentreEntry centre() const
    {
        CentreEntry entry;
        entry.method = QStringLiteral("F");
        entry.userName = QStringLiteral("farmer");
        entry.userPassword = QStringLiteral("secret");
        entry.host = QStringLiteral("127.0.0.1");
        // The port is known only once the server has been started, so the entry is built on
        // request.
        entry.port = ftp.port();
        entry.downloadDir = QStringLiteral("/outgoing/3100100/");
        return entry;
    }

    // The order of these members matters: server has to exist before ftp, which is started on its
    // path.
    TempFolders folders;
    QTemporaryDir server;
    QTemporaryDir download;
    LocalServer ftp =
        LocalServer::ftp(server.path(), QStringLiteral("farmer"), QStringLiteral("secret"));
    DataTransOperations ops = TransferWindowOperations();
    QStringList window;
};

TEST_F(TransferOperationsTest, TheCentreFetchShowsTheWindowWhileItRuns)
{
    ASSERT_TRUE(ftp.running());
    serverFile(QStringLiteral("outgoing/3100100/3100100.103"), "103 records");
    serverFile(QStringLiteral("outgoing/3100100/3100100.104"), "104 records");
    QStringList fetched;
    EXPECT_EQ(ops.centreFtpFetchAll(centre(), download.path(), fetched), FetchResult::Fetched);
    // The order in which a server lists its files is not fixed, so the names are sorted before
    // they are compared.
    fetched.sort();
    EXPECT_EQ(fetched, (QStringList{QStringLiteral("3100100.103"), QStringLiteral("3100100.104")}));
    EXPECT_TRUE(QFileInfo::exists(download.filePath(QStringLiteral("3100100.103"))));
    // A centre's file is removed from the server once it has been fetched.
    EXPECT_FALSE(
        QFileInfo::exists(server.filePath(QStringLiteral("outgoing/3100100/3100100.103"))));
    EXPECT_EQ(window, (QStringList{QStringLiteral("clear"), QStringLiteral("show with abort"),
                                   QStringLiteral("hide")}));

    // A server that cannot be reached: the window goes again after the failure.
    window.clear();
    ftp.stop();
    // The fetched list still holds the names of the first fetch, so only the result and the window
    // are judged here.
    EXPECT_EQ(ops.centreFtpFetchAll(centre(), download.path(), fetched), FetchResult::Failed);
    EXPECT_EQ(window.last(), QStringLiteral("hide"));
}

// Covers the fetch of a single named file, which differs from the centre's fetch in two ways: the
// server keeps its file and the window's list is not cleared.
TEST_F(TransferOperationsTest, TheMakersListIsFetchedFromItsConfiguredServerAndKeptThere)
{
    // The maker's download account: the user name configured, the password the program's own.
    LocalServer maker =
        LocalServer::ftp(server.path(), QStringLiteral("quillowen"), QStringLiteral("quillowen"));
    ASSERT_TRUE(maker.running());
    serverFile(QStringLiteral("Support/DrugList.zip"), "zip bytes");
    WriteConfig(QStringLiteral("FTP"), QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
    // This second server shares the first one's root folder but has its own port, so the settings
    // have to be written after it has started.
    WriteConfig(QStringLiteral("FTP"), QStringLiteral("Port"), QString::number(maker.port()));
    WriteConfig(QStringLiteral("FTP"), QStringLiteral("SupportFiles"), QStringLiteral("/Support"));
    EXPECT_TRUE(ops.makerFtpFetch(QStringLiteral("DrugList.zip"), download.path()));
    EXPECT_TRUE(QFileInfo::exists(download.filePath(QStringLiteral("DrugList.zip"))));
    EXPECT_TRUE(QFileInfo::exists(server.filePath(QStringLiteral("Support/DrugList.zip"))));
    EXPECT_EQ(window, (QStringList{QStringLiteral("show with abort"), QStringLiteral("hide")}));
}

} // namespace
} // namespace qw::test
