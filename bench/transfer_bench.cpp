// FTP download and upload of a 50 MB file on loopback through the transfer core, side by side
// with the curl command-line tool on the same server. Prints MB/s for each and the ratio.
#include "BenchSupport.h"
#include "core/SharedGlobals.h"
#include "exchange/transfer/InternetTransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Binding to port 0 (the zeroed sin_port) lets the kernel pick an unused loopback port.
// getsockname then reads back which one it was, and closing the socket gives it up for the server
// to bind.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    // The port is held in network byte order: without the swap, 2121 (0x0849) would read as 18696
    // on a little-endian machine.
    return ntohs(address.sin_port);
}

// A completed TCP connection is the sign that the server listens; no FTP is spoken and the probe
// hangs up at once.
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

// Wall-clock seconds of one piece of work. A failed transfer gives a time too, so the figure
// counts only when ok comes back true.
double seconds(const std::function<bool()> &work, bool &ok)
{
    QElapsedTimer timer;
    timer.start();
    ok = work();
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int benchMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr qint64 bytes = 50LL * 1000 * 1000;
    QTemporaryDir root;
    const QString served = root.filePath(QStringLiteral("served"));
    const QString local = root.filePath(QStringLiteral("local"));
    QDir().mkpath(served);
    QDir().mkpath(local);
    {
        // The inner scope closes the file, which flushes its buffer before the copy below is
        // taken.
        QFile file(root.filePath(QStringLiteral("local/Big.bin")));
        file.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, 'q');
        // 47 full blocks of 1,048,576 bytes make 49,283,072; the 48th is cut to the remaining
        // 716,928, so the file has exactly 50,000,000 bytes.
        for (qint64 written = 0; written < bytes; written += block.size())
            file.write(block.left(int(qMin<qint64>(block.size(), bytes - written))));
    }
    QFile::copy(root.filePath(QStringLiteral("local/Big.bin")),
                served + QStringLiteral("/Big.bin"));
    qw::ProgramFolder = root.path();
    qw::InternetState = QStringLiteral("Established");

    const int port = freePort();
    QProcess server;
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    // -w lets the user write, which the uploads need; u and p must match the URL and both
    // FTPConnect calls below.
    server.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                  QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port),
                  QStringLiteral("-d"), served, QStringLiteral("-w"), QStringLiteral("-u"),
                  QStringLiteral("u"), QStringLiteral("-P"), QStringLiteral("p")});
    // Up to 200 probes 50 ms apart, about ten seconds. If the server never answers, the transfers
    // are still tried and their lines end in FAILED.
    for (int i = 0; i < 200 && !accepts(port); ++i)
        QThread::msleep(50);
    const QString url = QStringLiteral("ftp://u:p@127.0.0.1:%1/").arg(port);
    // -s hides the progress meter while -S keeps error messages. QProcess::execute waits for curl
    // and returns a negative number when it cannot start or crashes, so that counts as failure
    // too.
    auto curl = [](const QStringList &arguments) {
        return QProcess::execute(QStringLiteral("curl"),
                                 QStringList{QStringLiteral("-s"), QStringLiteral("-S")}
                                     + arguments)
               == 0;
    };
    qw::InternetTransfer transfer;
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;

    const double curlGet = seconds(
        [&] {
            return curl({url + QStringLiteral("Big.bin"), QStringLiteral("-o"),
                         root.filePath(QStringLiteral("curl.bin"))});
        },
        ok1);
    QFile::remove(root.filePath(QStringLiteral("curl.bin")));
    QDir().mkpath(root.filePath(QStringLiteral("fetched")));
    // Connecting is timed together with the transfer, since curl's time includes its own login; a
    // failed connect skips the download.
    const double coreGet = seconds(
        [&] {
            return transfer.FTPConnect(QStringLiteral("u"), QStringLiteral("p"),
                                       QStringLiteral("127.0.0.1"), QString(), port)
                   && transfer.DownloadFile(root.filePath(QStringLiteral("fetched")),
                                            {QStringLiteral("Big.bin")}, false, true);
        },
        ok2);
    const double curlPut = seconds(
        [&] {
            return curl({QStringLiteral("-T"), local + QStringLiteral("/Big.bin"),
                         url + QStringLiteral("CurlUp.bin")});
        },
        ok3);
    QFile::remove(served + QStringLiteral("/CurlUp.bin"));
    // The upload call gets no separate remote name, so the file is copied to a name other than
    // Big.bin, outside the timing.
    QFile::copy(local + QStringLiteral("/Big.bin"), local + QStringLiteral("/Up.bin"));
    const double corePut = seconds(
        [&] {
            return transfer.FTPConnect(QStringLiteral("u"), QStringLiteral("p"),
                                       QStringLiteral("127.0.0.1"), QString(), port)
                   && transfer.UploadFile({local + QStringLiteral("/Up.bin")}, true);
        },
        ok4);
    server.kill();
    server.waitForFinished();

    const double mb = bytes / 1e6;
    // The percentage divides the times the other way round from the speeds: curl at 0.1 s (500
    // MB/s) and the core at 0.2 s (250 MB/s) give 50%. Above 100% the core was faster.
    std::printf("FTP download 50 MB: curl %.1f MB/s, transfer core %.1f MB/s (%.0f%% of curl)%s\n",
                mb / curlGet, mb / coreGet, 100.0 * curlGet / coreGet, ok1 && ok2 ? "" : " FAILED");
    std::printf("FTP upload   50 MB: curl %.1f MB/s, transfer core %.1f MB/s (%.0f%% of curl)%s\n",
                mb / curlPut, mb / corePut, 100.0 * curlPut / corePut, ok3 && ok4 ? "" : " FAILED");
    // The exit code reflects only whether all four transfers worked, not how fast they were.
    return ok1 && ok2 && ok3 && ok4 ? 0 : 1;
}

int main(int argc, char **argv)
{
    return qw::bench::reportFailures(argv[0], [&] { return benchMain(argc, argv); });
}
