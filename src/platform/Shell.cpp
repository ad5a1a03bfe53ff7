#include "platform/Shell.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <memory>

namespace qw {
namespace {

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
// xdg-open answers with its exit status: 0 when a program took the document, non-zero when the
// desktop has none for it (3 or 4, as on a machine without a web browser). On some desktops it
// returns at once; on others it stays while the browser it started runs. So it is never waited
// for: its end is followed from the event loop, and the process object goes with it. One still
// running when the program ends belongs to the application object and is ended with it (the
// browser it started is a process of its own and stays).
void openWithXdg(const QString &target, const OpenedCallback &done)
{
    auto *opener = new QProcess(QCoreApplication::instance());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    auto answered = std::make_shared<bool>(false);
    auto answer = [done, answered](bool opened) {
        if (*answered)
            return;
        *answered = true;
        if (done)
            done(opened);
    };
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, answer](int exitCode, QProcess::ExitStatus status) {
                         answer(status == QProcess::NormalExit && exitCode == 0);
                         opener->deleteLater();
                     });
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener, answer](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         answer(false);
                         opener->deleteLater();
                     });
    opener->start(QStringLiteral("xdg-open"), {target});
}
#endif

class DesktopLauncher final : public ShellLauncher {
public:
    void openDocument(const QString &fileOrUrl, OpenedCallback done) override
    {
        const QUrl url = QFileInfo::exists(fileOrUrl) ? QUrl::fromLocalFile(fileOrUrl)
                                                      : QUrl::fromUserInput(fileOrUrl);
        if (!url.isValid()) {
            if (done)
                done(false);
            return;
        }
#if defined(Q_OS_WIN)
        const bool started = QProcess::startDetached(
            QStringLiteral("cmd"), {QStringLiteral("/c"), QStringLiteral("start"), QString(),
                                    url.isLocalFile() ? url.toLocalFile() : url.toString()});
        if (done)
            done(started);
#elif defined(Q_OS_MACOS)
        const bool started = QProcess::startDetached(QStringLiteral("open"), {url.toString()});
        if (done)
            done(started);
#else
        openWithXdg(url.toString(), done);
#endif
    }

    bool startProgram(const QString &program, const QStringList &arguments,
                      const QString &workingFolder) override
    {
        return QProcess::startDetached(program, arguments, workingFolder);
    }
};

DesktopLauncher desktopLauncher;
ShellLauncher *installed = nullptr;

} // namespace

ShellLauncher &shellLauncher()
{
    return installed ? *installed : desktopLauncher;
}

void setShellLauncher(ShellLauncher *l)
{
    installed = l;
}

void openDocument(const QString &fileOrUrl, OpenedCallback done)
{
    shellLauncher().openDocument(fileOrUrl, std::move(done));
}

bool startProgram(const QString &program, const QStringList &arguments,
                  const QString &workingFolder)
{
    return shellLauncher().startProgram(program, arguments, workingFolder);
}

} // namespace qw
