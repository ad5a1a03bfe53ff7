#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace qw::test {

// A real server on 127.0.0.1 for network tests, run by Debian's Python modules on a free port and
// stopped by its process id when the object goes. It is started with fork and exec, which the
// thread sanitizer follows: QProcess starts its child with a raw clone that shares the test's
// memory until the exec, and the child's calls overwrite what the sanitizer knows of the test's
// main thread (every lock it takes afterwards goes unseen, and each hand-over of a transfer
// reads as a race).
//
//     LocalServer ftp = LocalServer::ftp(folder, "farmer", "secret");
//     ASSERT_TRUE(ftp.running());
class LocalServer {
public:
    // pyftpdlib serving folder (writable) to one user; bytesPerSecond > 0 throttles its data
    // connections, so that a test can act while a transfer is surely under way.
    static LocalServer ftp(const QString &folder, const QString &user, const QString &password,
                           int bytesPerSecond = 0);
    // aiosmtpd keeping every message it receives in the maildir mailDir (created by the server).
    // Given a certificate and its key (PEM), it offers STARTTLS and takes no mail without it.
    static LocalServer smtp(const QString &mailDir, const QString &tlsCertificate = {},
                            const QString &tlsKey = {});
    // python3 -m http.server serving folder.
    static LocalServer http(const QString &folder);

    // The FTP server of ftp() lying in one way.
    enum class FtpFault {
        ShortSize,         // SIZE answers 1000 bytes less than the file holds
        NoCompletionReply, // every file is sent whole, but the transfer ends "426" instead of "226"
        NeverConfirms,     // every file is sent or taken whole, but no reply ends the transfer
    };
    static LocalServer faultyFtp(const QString &folder, const QString &user,
                                 const QString &password, FtpFault fault);
    // An SMTP server refusing every recipient with reply (such as "550 5.1.1 No such user here").
    static LocalServer refusingSmtp(const QString &reply);

    LocalServer(LocalServer &&other) noexcept;
    LocalServer &operator=(LocalServer &&) = delete;
    ~LocalServer();

    bool running() const;
    int port() const { return port_; }
    // Ends the server at once (a transfer in hand is cut).
    void stop();

    // A port nobody listens on.
    static int freePort();

private:
    LocalServer(const QStringList &arguments, int port);
    bool alive() const;
    mutable pid_t pid_ = 0; // 0: not running (never started, stopped or ended)
    int port_ = 0;
};

} // namespace qw::test
