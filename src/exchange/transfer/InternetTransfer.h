#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace qw {

namespace net {
class FtpSession;
}
class InternetLog;

// The per-user mail settings (EM1 to EM8 of the mail settings file, section Settings).
struct MailSettings {
    QString senderName;      // EM1
    QString senderAddress;   // EM2
    QString server;          // EM3: host, or host:port
    bool authenticate = false; // EM4 "Yes"
    QString userName;        // EM5
    QString password;        // EM6
    bool useMailProgram = false; // EM7 "Yes": through the desktop's mail program
    bool showMailDialog = false; // EM8 "Yes"

    static MailSettings load(const QString &file);
    void save(const QString &file) const; // the file is made readable by its owner only
};

// The file that keeps the mail settings of the user: UserStateFolder/MailSettings.ini.
QString mailSettingsFile();

// What the transfer window does for the transfer core: everything about widgets. Each hook may be
// empty (tests, or before the window exists); an empty hook does nothing or answers "cancel".
struct TransferWindowHooks {
    // Show the window (showAbort: the abort button is visible) before an operation that logs,
    // and hide it after.
    std::function<void(bool showAbort)> show;
    std::function<void()> hide;
    // A line of the communications list (selected), the status line, the size or the progress.
    std::function<void(const QString &)> addListLine;
    std::function<void()> clearList;
    std::function<void(const QString &)> setStatus;
    std::function<void(const QString &)> setFileSize;
    // bytes so far of total; speed in Kb/s ("0.00 Kb/s") and time remaining ("H:MM:SS" or empty).
    std::function<void(qint64 done, qint64 total, const QString &speed, const QString &remaining)>
        progress;
    // The message dialog before an e-mail: the edited text, or nullopt when the user cancels.
    std::function<std::optional<QString>(const QString &title, const QString &text)> editMessage;
    // The e-mail setup dialog, modal.
    std::function<void()> openMailSetup;
};

// The transfer core behind the transfer window: every FTP, HTTP, mail and dial-up operation of
// the program goes through the one instance, InternetTransfer::instance(). The window forwards to
// it; GUI-free callers (exports, cow transfer, the Data Transfer page's operations) call it
// directly. Questions and messages go through the Prompter. Transfers run on a worker thread
// while the calling thread keeps the event loop turning, so the window and its abort button stay
// live.
class InternetTransfer {
public:
    InternetTransfer();
    ~InternetTransfer();
    InternetTransfer(const InternetTransfer &) = delete;
    InternetTransfer &operator=(const InternetTransfer &) = delete;

    static InternetTransfer &instance();

    void setHooks(TransferWindowHooks hooks);

    // Sets InternetState: "Established", "Quillowen" (dialled) or "User"; empty when none.
    void NetConnect();
    bool NetConnected() const;
    // Offers to hang up a connection the program dialled.
    void CloseConnection();

    // Connects to the FTP server (an empty or 0 port means 21) and changes to ftpPath. False when
    // there is no Internet connection, the server cannot be reached or the folder is missing
    // (each reported in the communications log; nothing raised).
    bool FTPConnect(const QString &ftpUser, const QString &ftpPassword, const QString &ftpHost,
                    const QString &ftpPath, int ftpPort);
    bool FTPIsConnected() const;
    // The names in the current FTP folder (empty when not connected or none).
    void GetFileList(QStringList &files);
    // Fetches each name of files into destPath (a folder with or without its trailing separator).
    // Each file goes to a temporary name, is checked against the server's size and then renamed
    // into place; deleteAfter deletes the server's copy only after that. Names that are not bare
    // file names are skipped. True when every file arrived whole and nothing was aborted.
    bool DownloadFile(const QString &destPath, const QStringList &files, bool deleteAfter,
                      bool disconnect);
    // Sends each local file (full names) into the current FTP folder under its bare name; a file
    // that already exists there is skipped. Sizes are compared after each put. True when the last
    // file put arrived whole (false when nothing was put). The session ends in every case.
    bool UploadFile(const QStringList &files, bool disconnect);
    void FTPDisconnect();

    // Sends mail by SMTP (EM3 host[:port], STARTTLS when offered) or through the mail program.
    bool SendMail(const QString &sendAddress, const QString &msgSubject, const QStringList &msgBody,
                  const QStringList &attach);
    // Sends to a partner of the address book (DataTrans) by e-mail or FTP.
    bool AddressBookSend(const QString &bookName, const QString &subject, const QStringList &body,
                         const QStringList &attach, bool forceMail);
    // HTTP(S) or FTP URL to a file: false on any failure, an error status included; destFile is
    // replaced only by a whole download.
    bool URLDownloadFile(const QString &sourceFile, const QString &destFile);

    // A name a server gave that may become a local file: a bare file name (no folder, no "..")
    // that is not Config.Ini, an Update.* file or one of the program's own files.
    static bool isSafeLocalName(const QString &name);

    // The window around a fetch that a page starts: shown with its abort button (its
    // communications list emptied first when asked), and hidden when the fetch is over.
    void showWindow(bool clearList);
    void hideWindow();

    // listBox: the communications list and Internet.log; status: the status line; dialog: an
    // error message box.
    void ShowMsg(const QString &msg, bool listBox, bool status, bool dialog);

    // The abort button: ends the running transfer and the operation's retries.
    void setAbortTransfer(bool abort = true);
    bool abortTransfer() const;

    // Internet.log beside the program: open while the window is shown.
    void openLog();
    void closeLog();
    QString logFileName() const;

    // The figures of the transfer in hand.
    qint64 bytesToTransfer() const { return m_bytesToTransfer; }
    QDateTime transferStart() const { return m_startTime; }
    double transferSpeed() const { return m_speed; } // Kb per second

    // How many times a transient error is retried (a permanent 5xx is not).
    static constexpr int MaxAttempts = 3;

private:
    template <typename Work> auto runInBackground(Work work);
    void onProgress(qint64 done, qint64 total);
    void transferStarted(qint64 total);
    void transferEnded();

    TransferWindowHooks m_hooks;
    std::unique_ptr<net::FtpSession> m_ftp;
    std::unique_ptr<InternetLog> m_log;
    std::atomic<bool> m_abort{false};
    qint64 m_bytesToTransfer = 0;
    QDateTime m_startTime;
    double m_speed = 0;
};

} // namespace qw
