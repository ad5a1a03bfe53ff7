#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace qw {

// A herd-test centre's address-book entry (table DataTrans), as the herd-test import reads it.
struct CentreEntry {
    QString centreName;
    QString method; // "F": the centre is reached by FTP
    QString email;
    QString userName;
    QString userPassword;
    QString host;
    int port = 21;
    QString downloadDir; // with the herd code and "/" appended when AddHerdcode is set
    QString uploadDir;
};

// What an Internet fetch of the transfer window gave.
enum class FetchResult { Fetched, NothingThere, Failed };

// The work the Data Transfer page hands to windows built elsewhere (the transfer window, the
// file-location chooser, the upload list, the data copy to the maker). The page's buttons for an
// operation whose hook is empty stay disabled; the logic treats an empty hook as "not there":
// no Internet source is offered and nothing is sent.
struct DataTransOperations {
    // The file-location chooser: 1 local file, 2 Internet, 0 cancelled.
    std::function<int(const QString &subtitle, const QString &picture)> selectFileLocation;
    // Connects to the centre, lists its download folder and fetches every file into
    // downloadFolder, deleting each on the server only after it arrived whole; disconnects.
    // fetched receives the bare names of the files that arrived, in the server's order.
    std::function<FetchResult(const CentreEntry &centre, const QString &downloadFolder,
                              QStringList &fetched)>
        centreFtpFetchAll;
    // A web download of url into file (written under a temporary name, renamed when whole).
    std::function<bool(const QString &url, const QString &file)> webDownload;
    // Fetches fileName from the SupportFiles folder of the maker's FTP server into
    // downloadFolder, leaving the server's copy.
    std::function<bool(const QString &fileName, const QString &downloadFolder)> makerFtpFetch;
    // Sends a mail through the address-book entry entryName.
    std::function<bool(const QString &entryName, const QString &subject, const QStringList &body,
                       const QStringList &attachments)>
        addressBookSend;
    // Lets the transfer window hang up a dial-up connection the program opened.
    std::function<void()> closeConnection;
    // The upload list of the centre upload, shown modally; true when the upload was sent.
    std::function<bool(bool allFiles)> uploadToCentreList;
    // The offer of a data copy to the maker, and the copy when accepted.
    std::function<void()> offerDataCopy;
    // The reminder when the last data copy is 60 days old.
    std::function<void()> checkLastFerrowickUpload;
    // Runs the data copy to the maker without the offer.
    std::function<void()> sendDataCopy;
};

} // namespace qw
