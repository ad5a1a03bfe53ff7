#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The network layer on libcurl: an FTP session, HTTP download and SMTP with MIME attachments.
// Every call blocks its thread; the transfer core runs them on its worker thread. Each call takes
// an abort check (asked many times a second in every phase, the connect included) and a progress
// report.
namespace qw::net {

struct Result {
    bool ok = false;
    // The server's reply code (FTP or SMTP) or HTTP status, 0 when none came.
    long code = 0;
    // The failure, for the communications log; empty on success.
    QString message;
    // A permanent failure (login refused, a 5xx reply, a missing file, an HTTP error status):
    // retrying cannot help.
    bool permanent = false;
    bool aborted = false;
    // Bytes that crossed the data connection (a file fetched or sent).
    qint64 bytes = 0;
};

using AbortCheck = std::function<bool()>;
// Bytes moved so far of the total (0 when the total is not known).
using ProgressReport = std::function<void(qint64 done, qint64 total)>;

// Seconds to wait for a server to answer a connection.
inline constexpr long ConnectTimeoutSeconds = 5;
// Seconds an FTP session waits for each reply of the server, the one that confirms a transfer
// included (left to itself curl waits a minute for that one).
inline constexpr long ReplyWaitSeconds = 15;

// One FTP login on one control connection, kept between calls (passive, binary). Dropping it
// sends QUIT.
class FtpSession {
public:
    FtpSession(const QString &host, int port, const QString &user, const QString &password);
    ~FtpSession();
    FtpSession(const FtpSession &) = delete;
    FtpSession &operator=(const FtpSession &) = delete;

    // Logs in; then changes to folder (empty or "/" is the login folder).
    Result connect();
    Result changeDir(const QString &folder);
    QString currentDir() const { return m_dir; }
    // The bare names of the current folder (NLST).
    Result list(QStringList &names);
    // SIZE of a file of the current folder; a missing file is a permanent failure.
    Result size(const QString &name, qint64 &bytes);
    // RETR into localFile (created or replaced), read to the end of the data connection whatever
    // size the server gave; a success only when the server ended with its completion reply
    // (226 or 250). Whether the file is whole is the caller's to check against SIZE.
    Result retrieve(const QString &name, const QString &localFile, const ProgressReport &progress,
                    const AbortCheck &abort);
    // STOR of localFile as name (replacing); a success only with the server's completion reply.
    Result store(const QString &localFile, const QString &name, const ProgressReport &progress,
                 const AbortCheck &abort);
    Result remove(const QString &name);
    void quit();
    // Asked between waits of the requests that move no file (login, folder, list, size,
    // delete): true ends the request at once.
    void setAbortCheck(AbortCheck abort) { m_abort = std::move(abort); }
    // How long each reply is waited for (ReplyWaitSeconds unless set); set before connect().
    void setReplyWait(long seconds) { m_replyWait = seconds; }

private:
    QString urlFor(const QString &name) const;
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    QString m_host;
    int m_port;
    QString m_user;
    QString m_password;
    QString m_dir;
    AbortCheck m_abort;
    long m_replyWait = ReplyWaitSeconds;
};

// A transfer whose bytes all crossed the data connection (wholeBytes of them) but which the
// server never confirmed: no reply came within the reply wait, or the control connection went.
// Asking again would only wait as long again.
bool unconfirmed(const Result &result, qint64 wholeBytes);

// Fetches url into localFile; an HTTP status of 400 or more is a failure (nothing is written to
// localFile then: the caller's file is written only by a whole download).
Result httpDownload(const QString &url, const QString &localFile, const ProgressReport &progress,
                    const AbortCheck &abort);

struct MailMessage {
    QString fromName;
    QString fromAddress;
    QStringList to;
    QString subject;
    QString body;            // plain text
    QStringList attachments; // full local names
};

struct SmtpServer {
    QString host;
    int port = 25;
    bool authenticate = false;
    QString user;
    QString password;
    // The certificate authorities (a PEM file) a server that upgrades with STARTTLS is checked
    // against; empty: the system's trusted authorities. The certificate is always checked.
    QString trustedCAFile;
    // "host" or "host:port"; a port that is not digits only leaves the default.
    static SmtpServer parse(const QString &hostAndPort);
};

// Sends the message (MIME, attachments base64), upgrading with STARTTLS when the server offers it.
Result sendMail(const SmtpServer &server, const MailMessage &message,
                const ProgressReport &progress, const AbortCheck &abort);
// The size of the message as it goes over the wire, roughly (body plus encoded attachments).
qint64 encodedMailSize(const MailMessage &message);

} // namespace qw::net
