#pragma once

#include "exchange/datatransfer/DataTransOperations.h"

namespace qw {

// The Data Transfer page's Internet work done by the transfer core (InternetTransfer): the
// centre's FTP fetch, web downloads, the maker's FTP server, mail through the address book and
// the hang-up. The other hooks of DataTransOperations are left empty.
DataTransOperations TransferWindowOperations();

// The maker's FTP server: section FTP of Config.Ini, keys Host, Port, Username and SupportFiles
// (default "/Files"), with the server's fixed password.
struct MakerFtpServer {
    QString host, user, password, folder;
    int port = 21;
    static MakerFtpServer fromConfig();
};

} // namespace qw
