#include "platform/Shell.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace qw {
namespace {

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
        return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString()});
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
