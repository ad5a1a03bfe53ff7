/*
 * Fills a DataTransOperations table with lambdas that all work through the one InternetTransfer
 * instance. The two FTP fetches follow the same path: take an Operation, show the transfer window,
 * connect, then download. What they take is held in local guards, so an early return gives it back
 * without further code. The maker's server settings are read when a fetch starts, not when the
 * table is built.
 */
#include "exchange/datatransfer/TransferOperations.h"

#include "core/Common.h"
#include "core/settings/NumericSettings.h"
#include "exchange/transfer/InternetTransfer.h"

namespace qw {

namespace {

// The maker's download account is read-only and shared by every installation.
const QString kMakerFtpPassword = QStringLiteral("quillowen");

// The transfer window is shown for the whole fetch, so that the farmer sees it go and can abort
// it, and hidden however the fetch ends.
struct WindowShownWhileFetching {
    WindowShownWhileFetching(InternetTransfer &transfer, bool clearList) : net(transfer)
    {
        net.showWindow(clearList);
    }
    ~WindowShownWhileFetching() { net.hideWindow(); }
    InternetTransfer &net;
};

} // namespace

MakerFtpServer MakerFtpServer::fromConfig()
{
    const QString section = QStringLiteral("FTP");
    MakerFtpServer server;
    server.host = ReadConfig(section, QStringLiteral("Host"), {});
    const int port = SettingNumber(section, QStringLiteral("Port"));
    // A port outside 1 to 65535 falls back to 21, the standard FTP control port: 0 and 70000 both
    // become 21, while 2121 is kept.
    server.port = port > 0 && port < 65536 ? port : 21;
    server.user = ReadConfig(section, QStringLiteral("Username"), QStringLiteral("quillowen"));
    server.password = kMakerFtpPassword;
    server.folder = ReadConfig(section, QStringLiteral("SupportFiles"), QStringLiteral("/Files"));
    return server;
}

DataTransOperations TransferWindowOperations()
{
    DataTransOperations ops;
    ops.centreFtpFetchAll = [](const CentreEntry &centre, const QString &folder,
                               QStringList &fetched) {
        InternetTransfer &net = InternetTransfer::instance();
        const InternetTransfer::Operation operation(net);
        // An Operation that tests false ends the fetch before the window is shown or a connection
        // is tried.
        if (!operation)
            return FetchResult::Failed;
        // Declared after operation and so destroyed before it: the window is hidden while the
        // operation is still held.
        WindowShownWhileFetching shown(net, true);
        if (!net.FTPConnect(centre.userName, centre.userPassword, centre.host, centre.downloadDir,
                            centre.port))
            return FetchResult::Failed;
        QStringList files;
        net.GetFileList(files);
        // An empty listing is a result of its own, not a failure. The download is skipped, and
        // fetched keeps what it held.
        if (files.isEmpty()) {
            net.FTPDisconnect();
            return FetchResult::NothingThere;
        }
        if (!net.DownloadFile(folder, files, true, true))
            return FetchResult::Failed;
        // Assigned only once the download has succeeded, so a caller must not read the list after
        // any other result.
        fetched = files;
        return FetchResult::Fetched;
    };
    ops.webDownload = [](const QString &url, const QString &file) {
        return InternetTransfer::instance().URLDownloadFile(url, file);
    };
    ops.makerFtpFetch = [](const QString &fileName, const QString &folder) {
        const MakerFtpServer server = MakerFtpServer::fromConfig();
        InternetTransfer &net = InternetTransfer::instance();
        const InternetTransfer::Operation operation(net);
        if (!operation)
            return false;
        WindowShownWhileFetching shown(net, false);
        if (!net.FTPConnect(server.user, server.password, server.host, server.folder, server.port))
            return false;
        return net.DownloadFile(folder, {fileName}, false, true);
    };
    ops.addressBookSend = [](const QString &entry, const QString &subject, const QStringList &body,
                             const QStringList &attachments) {
        return InternetTransfer::instance().AddressBookSend(entry, subject, body, attachments,
                                                            false);
    };
    ops.closeConnection = [] { InternetTransfer::instance().CloseConnection(); };
    return ops;
}

} // namespace qw
