#include "platform/Shell.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace qw {
namespace {

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
// xdg-open fails at once (exit code 3 or 4) when the desktop has no program for the document,
// as on a machine without a web browser; when it has one it either returns at once or stays
// while that program runs. So it is given a moment: a failure in it is reported, a program
// still running is left to run.
bool openWithXdg(const QString &target)
{
    auto *opener = new QProcess;
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    opener->start(QStringLiteral("xdg-open"), {target});
    if (!opener->waitForStarted(5000)) {
        delete opener;
        return false;
    }
    if (opener->waitForFinished(2000)) {
        const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
        delete opener;
        return opened;
    }
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    return true;
}
#endif

class DesktopLauncher final : public ShellLauncher {
public:
    bool openDocument(const QString &fileOrUrl) override
    {
        const QUrl url = QFileInfo::exists(fileOrUrl) ? QUrl::fromLocalFile(fileOrUrl)
                                                      : QUrl::fromUserInput(fileOrUrl);
        if (!url.isValid())
            return false;
#if defined(Q_OS_WIN)
        return QProcess::startDetached(QStringLiteral("cmd"),
                                       {QStringLiteral("/c"), QStringLiteral("start"), QString(),
                                        url.isLocalFile() ? url.toLocalFile() : url.toString()});
#elif defined(Q_OS_MACOS)
        return QProcess::startDetached(QStringLiteral("open"), {url.toString()});
#else
        return openWithXdg(url.toString());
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

ShellLauncher &shellLauncher() { return installed ? *installed : desktopLauncher; }

void setShellLauncher(ShellLauncher *l) { installed = l; }

bool openDocument(const QString &fileOrUrl) { return shellLauncher().openDocument(fileOrUrl); }

bool startProgram(const QString &program, const QStringList &arguments,
                  const QString &workingFolder)
{
    return shellLauncher().startProgram(program, arguments, workingFolder);
}

} // namespace qw
