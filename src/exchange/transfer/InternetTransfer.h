#pragma once

#include "platform/Net.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace qw {

class InternetLog;

// The per-user mail settings (EM1 to EM8 of the mail settings file, section Settings).
struct MailSettings {
    QString senderName;          // EM1
    QString senderAddress;       // EM2
    QString server;              // EM3: host, or host:port
    bool authenticate = false;   // EM4 "Yes"
    QString userName;            // EM5
    QString password;            // EM6
    bool useMailProgram = false; // EM7 "Yes": through the desktop's mail program
    bool showMailDialog = false; // EM8 "Yes"

    static MailSettings load(const QString &file);
    void save(const QString &file) const; // the file is made readable by its owner only
};

// The file that keeps the mail settings of the user: MailSettings.ini in UserStateFolder (the
// user's own settings folder, QStandardPaths::AppConfigLocation, when that is not set). A file
// an earlier version left in the program folder is taken over the first time.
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
// directly. Questions and messages go through the Prompter.
//
// The network work runs on one worker thread of the core's own, which alone makes, uses and ends
// the FTP session, while the calling thread keeps the event loop turning so that the window and
// its abort button stay live. One transfer runs at a time: an operation asked for from that event
// loop while another waits for the network (a second click, a timer, the window's Close) is
// refused with a line in the communications log, and the one running goes on undisturbed.
class InternetTransfer {
public:
    // Held by a caller for the whole of an operation made of several calls (connect, list,
    // fetch, disconnect), so that the core counts as busy between them too. Not granted (false)
    // while another operation waits for the network.
    class Operation {
    public:
        explicit Operation(InternetTransfer &transfer);
        ~Operation();
        Operation(const Operation &) = delete;
        Operation &operator=(const Operation &) = delete;
        explicit operator bool() const { return m_granted; }

    private:
        InternetTransfer &m_transfer;
        bool m_granted = false;
    };

    InternetTransfer();
    ~InternetTransfer();
    InternetTransfer(const InternetTransfer &) = delete;
    InternetTransfer &operator=(const InternetTransfer &) = delete;

    static InternetTransfer &instance();

    void setHooks(TransferWindowHooks hooks);

    // Sets InternetState: "Established", "Quillowen" (dialled) or "User"; empty when none.
    void NetConnect();
    bool NetConnected() const;
    // Ends the FTP session and offers to hang up a connection the program dialled. While an
    // operation runs it only asks that operation to stop (the Close button pressed mid-transfer).
    void CloseConnection();
    // An operation is running (or a caller holds an Operation).
    bool busy() const { return m_waiting > 0 || m_operations > 0; }

    // Connects to the FTP server (an empty or 0 port means 21) and changes to ftpPath. False when
    // there is no Internet connection, the server cannot be reached or the folder is missing
    // (each reported in the communications log; nothing raised).
    bool FTPConnect(const QString &ftpUser, const QString &ftpPassword, const QString &ftpHost,
                    const QString &ftpPath, int ftpPort);
    bool FTPIsConnected() const;
    // The names in the current FTP folder (empty when not connected or none).
    void GetFileList(QStringList &files);
    // Fetches each name of files into destPath (a folder with or without its trailing separator).
    // Each file goes to a temporary name and is renamed into place only when whole: exactly the
    // bytes of the server's SIZE, ended by the server's completion reply. deleteAfter deletes the
    // server's copies only once every file arrived whole. A file the server sends but never
    // confirms within the reply wait is not asked for again and ends the set. Names that may not
    // become local files (MayBeExchangeFile) are skipped. True when every file arrived whole and
    // nothing was aborted.
    bool DownloadFile(const QString &destPath, const QStringList &files, bool deleteAfter,
                      bool disconnect);
    // Sends each local file (full names) into the current FTP folder under its bare name; a file
    // that already exists there is skipped. Sizes are compared after each put; a file the server
    // takes but never confirms is not sent again and ends the set. True when the last file put
    // arrived whole (false when nothing was put). The session ends in every case.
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
    // How long the FTP sessions made from now on wait for each reply of the server, the one
    // that confirms a transfer included (net::ReplyWaitSeconds unless set).
    void setReplyWait(long seconds) { m_replyWait = seconds; }

private:
    class Worker;
    // Granted unless another operation waits for the network below this call (an event handler
    // run by that wait); a refusal is written to the communications log.
    bool mayStart();
    template <typename Work>
    auto runInBackground(Work work);
    void onProgress(qint64 done, qint64 total);
    void transferStarted(qint64 total);
    void transferEnded();

    TransferWindowHooks m_hooks;
    // The thread the network work runs on; the destructor ends the session on it.
    std::unique_ptr<Worker> m_worker;
    std::shared_ptr<net::FtpSession> m_ftp;
    // How many waits for the worker are on the stack (events are being handled meanwhile), and
    // how many Operations are held.
    int m_waiting = 0;
    int m_operations = 0;
    std::unique_ptr<InternetLog> m_log;
    std::atomic<bool> m_abort{false};
    qint64 m_bytesToTransfer = 0;
    QDateTime m_startTime;
    double m_speed = 0;
    long m_replyWait = net::ReplyWaitSeconds;
};

} // namespace qw
