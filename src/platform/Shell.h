#pragma once

#include <QString>
#include <QStringList>

namespace qw {

// Opens documents (the help file, the change log, a report PDF, a web page) with the program the
// desktop associates with them, and starts other programs (the remote-support launchers). Tests
// install a launcher of their own that records what would have been opened.
class ShellLauncher {
public:
    virtual ~ShellLauncher() = default;
    // A file path or a URL; false when nothing could be started.
    virtual bool openDocument(const QString &fileOrUrl) = 0;
    // Starts the program without waiting for it; false when it could not be started.
    virtual bool startProgram(const QString &program, const QStringList &arguments,
                              const QString &workingFolder) = 0;
};

// The launcher in use: the desktop's until another is installed.
ShellLauncher &shellLauncher();
// Installs l (not owned); nullptr restores the desktop's.
void setShellLauncher(ShellLauncher *l);

// Shortcuts through the installed launcher.
bool openDocument(const QString &fileOrUrl);
bool startProgram(const QString &program, const QStringList &arguments = {},
                  const QString &workingFolder = QString());

} // namespace qw
