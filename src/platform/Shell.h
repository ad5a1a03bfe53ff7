#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace qw {

// Called once the desktop has said whether it could show a document: opened is false when
// nothing could show it (no program for it, no opener at all).
using OpenedCallback = std::function<void(bool opened)>;

// Opens documents (the help file, the change log, a report PDF, a web page) with the program the
// desktop associates with them, and starts other programs. Tests install a launcher of their own
// that records what would have been opened.
class ShellLauncher {
public:
    virtual ~ShellLauncher() = default;
    // A file path or a URL. Returns at once; done is called when the desktop's opener has
    // answered (from the event loop, or at once when the answer is known), never while the
    // window waits.
    virtual void openDocument(const QString &fileOrUrl, OpenedCallback done) = 0;
    // Starts the program without waiting for it; false when it could not be started.
    virtual bool startProgram(const QString &program, const QStringList &arguments,
                              const QString &workingFolder) = 0;
};

// The launcher in use: the desktop's until another is installed.
ShellLauncher &shellLauncher();
// Installs l (not owned); nullptr restores the desktop's.
void setShellLauncher(ShellLauncher *l);

// Shortcuts through the installed launcher.
void openDocument(const QString &fileOrUrl, OpenedCallback done = {});
bool startProgram(const QString &program, const QStringList &arguments = {},
                  const QString &workingFolder = QString());

} // namespace qw
