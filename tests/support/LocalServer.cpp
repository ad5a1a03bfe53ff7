/*
 * Runs small FTP, SMTP and HTTP servers for the tests as child Python processes on the loopback
 * address. Each factory picks a free port, builds the interpreter's arguments and hands both to
 * the constructor, which forks and then waits until the port accepts a connection. The object owns
 * the process: pid_ is above zero while there is a child to watch, and the destructor kills it.
 * The wait can run out, so running() is what tells whether the server answers.
 */
#include "support/LocalServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace qw::test {

namespace {

// Debian's interpreter, whose packages hold the servers (a user's own python3 may lack them).
QString python()
{
    return QStringLiteral("/usr/bin/python3");
}

bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

} // namespace

int LocalServer::freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the system choose; getsockname then reads the choice back. The socket is closed
    // before the return so that the server can bind the same port.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

LocalServer::LocalServer(const QStringList &arguments, int port) : port_(port)
{
    // Everything the child needs is made before the fork: after it, only calls that are safe in
    // the child of a threaded program.
    std::vector<QByteArray> words{QFile::encodeName(python())};
    for (const QString &argument : arguments)
        words.push_back(argument.toLocal8Bit());
    // argv points into the buffers of words, so words must be complete before this and stay
    // unchanged until the exec. The null pointer ends the list, as execv requires.
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The server's output goes nowhere and cannot mix with the test's. If execv fails, _exit
        // ends the child at once, without running the test program's exit handlers in it.
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::close_range(3, ~0U, 0); // the test's own sockets and files stay with the test
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // A failed fork gives -1, kept as 0: alive() is then false and the wait below ends at once.
    pid_ = pid > 0 ? pid : 0;
    QElapsedTimer timer;
    timer.start();
    // Up to 10 seconds in steps of 50 ms, cut short when the child ends early.
    while (timer.elapsed() < 10000 && alive() && !accepts(port_))
        QThread::msleep(50);
}

// The source gives up the pid, so its destructor stops nothing; with a mere copy, the moved-from
// object would kill the server.
LocalServer::LocalServer(LocalServer &&other) noexcept
    : pid_(std::exchange(other.pid_, 0)),
      port_(other.port_)
{
}

LocalServer::~LocalServer()
{
    stop();
}

// With WNOHANG, waitpid gives 0 while the child runs, its pid once it has ended and -1 on an
// error. Clearing pid_ then matters: the system may reuse the number, and stop() would signal some
// other process.
bool LocalServer::alive() const
{
    if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) != 0)
        pid_ = 0; // ended (and reaped), or not ours
    return pid_ > 0;
}

bool LocalServer::running() const
{
    return alive() && accepts(port_);
}

// The wait after the kill reaps the child, so no zombie is left. A second call finds pid_ at 0 and
// does nothing.
void LocalServer::stop()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
}

LocalServer LocalServer::ftp(const QString &folder, const QString &user, const QString &password,
                             int bytesPerSecond)
{
    const int port = freePort();
    if (bytesPerSecond <= 0)
        return LocalServer({QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                            QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                            QString::number(port), QStringLiteral("-d"), folder,
                            QStringLiteral("-w"), QStringLiteral("-u"), user, QStringLiteral("-P"),
                            password},
                           port);
    // With -c, sys.argv[0] is "-c" itself, so the folder is argv[1], then come user, password,
    // port and rate. The one rate limits reading and writing alike.
    static const QString throttled =
        QStringLiteral("import sys\n"
                       "from pyftpdlib.authorizers import DummyAuthorizer\n"
                       "from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler\n"
                       "from pyftpdlib.servers import FTPServer\n"
                       "a = DummyAuthorizer()\n"
                       "a.add_user(sys.argv[2], sys.argv[3], sys.argv[1], perm='elradfmwMT')\n"
                       "ThrottledDTPHandler.read_limit = int(sys.argv[5])\n"
                       "ThrottledDTPHandler.write_limit = int(sys.argv[5])\n"
                       "FTPHandler.authorizer = a\n"
                       "FTPHandler.dtp_handler = ThrottledDTPHandler\n"
                       "FTPServer(('127.0.0.1', int(sys.argv[4])), FTPHandler).serve_forever()\n");
    return LocalServer({QStringLiteral("-c"), throttled, folder, user, password,
                        QString::number(port), QString::number(bytesPerSecond)},
                       port);
}

LocalServer LocalServer::smtp(const QString &mailDir, const QString &tlsCertificate,
                              const QString &tlsKey)
{
    const int port = freePort();
    // -n keeps aiosmtpd from switching to the user nobody, which needs root.
    QStringList arguments{QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"),
                          QStringLiteral("-l"), QStringLiteral("127.0.0.1:%1").arg(port)};
    if (!tlsCertificate.isEmpty())
        arguments << QStringLiteral("--tlscert") << tlsCertificate << QStringLiteral("--tlskey")
                  << tlsKey;
    arguments << QStringLiteral("-c") << QStringLiteral("aiosmtpd.handlers.Mailbox") << mailDir;
    return LocalServer(arguments, port);
}

LocalServer LocalServer::http(const QString &folder)
{
    const int port = freePort();
    return LocalServer({QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port),
                        QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                        QStringLiteral("--directory"), folder},
                       port);
}

// ShortSize answers SIZE with 1000 bytes too few, so a file of 5000 is given as 4000.
// NoCompletionReply turns the closing 226 into a 426, and the remaining fault sends nothing in its
// place, so a client waits for a reply that does not come.
LocalServer LocalServer::faultyFtp(const QString &folder, const QString &user,
                                   const QString &password, FtpFault fault)
{
    const int port = freePort();
    static const QString script = QStringLiteral(
        "import os, sys\n"
        "from pyftpdlib.authorizers import DummyAuthorizer\n"
        "from pyftpdlib.handlers import FTPHandler\n"
        "from pyftpdlib.servers import FTPServer\n"
        "fault = sys.argv[5]\n"
        "class Faulty(FTPHandler):\n"
        "    def ftp_SIZE(self, path):\n"
        "        if fault == 'short-size' and os.path.isfile(path):\n"
        "            self.respond('213 %d' % (os.path.getsize(path) - 1000))\n"
        "            return\n"
        "        return FTPHandler.ftp_SIZE(self, path)\n"
        "    def respond(self, resp, logfun=None):\n"
        "        if fault == 'no-completion' and resp.startswith('226'):\n"
        "            resp = '426 Connection closed; transfer aborted.'\n"
        "        if fault == 'never-confirms' and resp.startswith('226'):\n"
        "            return\n"
        "        return FTPHandler.respond(self, resp) if logfun is None else FTPHandler.respond(self, resp, logfun)\n"
        "a = DummyAuthorizer()\n"
        "a.add_user(sys.argv[2], sys.argv[3], sys.argv[1], perm='elradfmwMT')\n"
        "Faulty.authorizer = a\n"
        "FTPServer(('127.0.0.1', int(sys.argv[4])), Faulty).serve_forever()\n");
    // These names must match the strings the script compares; a fault other than the first two
    // becomes never-confirms.
    const QString faultName = fault == FtpFault::ShortSize ? QStringLiteral("short-size")
                              : fault == FtpFault::NoCompletionReply
                                  ? QStringLiteral("no-completion")
                                  : QStringLiteral("never-confirms");
    return LocalServer(
        {QStringLiteral("-c"), script, folder, user, password, QString::number(port), faultName},
        port);
}

// The reply text is the answer to each RCPT, so "550 No such user" refuses every recipient. The
// controller serves in a thread of its own; the endless sleep keeps the process alive.
LocalServer LocalServer::refusingSmtp(const QString &reply)
{
    const int port = freePort();
    static const QString script = QStringLiteral(
        "import sys, time\n"
        "from aiosmtpd.controller import Controller\n"
        "class Refusing:\n"
        "    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):\n"
        "        return sys.argv[2]\n"
        "c = Controller(Refusing(), hostname='127.0.0.1', port=int(sys.argv[1]))\n"
        "c.start()\n"
        "while True:\n"
        "    time.sleep(3600)\n");
    return LocalServer({QStringLiteral("-c"), script, QString::number(port), reply}, port);
}

} // namespace qw::test
