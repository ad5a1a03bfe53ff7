#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace qw::test {

// A real server on 127.0.0.1 for network tests, run by Debian's Python modules on a free port and
// stopped by its process id when the object goes.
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

    LocalServer(LocalServer &&) = default;
    ~LocalServer();

    bool running() const;
    int port() const { return port_; }
    // Ends the server at once (a transfer in hand is cut).
    void stop();

    // A port nobody listens on.
    static int freePort();

private:
    LocalServer(const QStringList &arguments, int port);
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

} // namespace qw::test
