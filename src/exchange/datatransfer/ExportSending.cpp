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
        return net.AddressBookSend(mail.bookName, mail.subject, mail.body.split(QStringLiteral("\r\n")), mail.attach,
                                   mail.forceMail);
    };
    exports::dataCopyUploader() = [&net](const QString &zipPath) {
        MakerFtpServer server = MakerFtpServer::fromConfig();
        server.folder = ReadConfig(QStringLiteral("FTP"), QStringLiteral("Upload"), QStringLiteral("/Incoming"));
        if (!net.FTPConnect(server.user, server.password, server.host, server.folder, server.port))
            return false;
        return net.UploadFile({zipPath}, true);
    };
}

} // namespace qw
