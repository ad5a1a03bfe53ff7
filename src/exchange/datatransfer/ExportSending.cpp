#include "exchange/datatransfer/ExportSending.h"

#include "core/Common.h"
#include "exchange/datatransfer/TransferOperations.h"
#include "exchange/exports/DataCopy.h"
#include "exchange/exports/ExportFiles.h"
#include "exchange/transfer/InternetTransfer.h"

namespace qw {

void sendExportsThrough(InternetTransfer &net)
{
    exports::addressBookSender() = [&net](const exports::AddressBookMail &mail) {
        return net.AddressBookSend(mail.bookName, mail.subject,
                                   mail.body.split(QStringLiteral("\r\n")), mail.attach,
                                   mail.forceMail);
    };
    // The copy for the maker goes through the transfer window like every other send: shown with
    // its Abort button for the whole upload, its outcome in the log, and left open for the farmer
    // to read and close.
    exports::dataCopyUploader() = [&net](const QString &zipPath) {
        const InternetTransfer::Operation operation(net);
        if (!operation)
            return false;
        MakerFtpServer server = MakerFtpServer::fromConfig();
        server.folder = ReadConfig(QStringLiteral("FTP"), QStringLiteral("Upload"),
                                   QStringLiteral("/Incoming"));
        net.showWindow(false);
        net.ShowMsg(QStringLiteral(" FTP files to Ferrowick"), true, false, false);
        if (!net.FTPConnect(server.user, server.password, server.host, server.folder, server.port)
            || !net.UploadFile({zipPath}, true))
            return false;
        net.ShowMsg(QStringLiteral("Upload Successful."), true, true, false);
        return true;
    };
}

} // namespace qw
