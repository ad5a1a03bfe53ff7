#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qw {

class SingleInstance;

// What the first command-line argument asks for.
struct CommandLine {
    QString firstArgument;

    // "sxs", exactly so: a second copy may start.
    bool skipsSingleInstanceCheck() const { return firstArgument == QLatin1String("sxs"); }
    // "CHECK" in any letter case: the splash window shows the trace of the start-up steps.
    bool showsStartupTrace() const { return firstArgument.toUpper() == QLatin1String("CHECK"); }

    // From the whole argument list, the program's own name first.
    static CommandLine fromArguments(const QStringList &arguments);
};

// The name of the guard that keeps a second copy from starting.
inline QString singleInstanceName()
{
    return QStringLiteral("Quillowen");
}
inline QString alreadyRunningMessage()
{
    return QStringLiteral(
        "Quillowen Already Running\r\rPlease Click On Quillowen In Your Task Bar");
}

// Takes the guard; when another copy holds it (and the command line does not say "sxs"), tells
// the user and gives the exit code 1, with which the program ends before anything else is made.
// nullopt when the program may go on.
std::optional<int> refuseSecondCopy(const CommandLine &commandLine, SingleInstance &guard);

// Sets the program folder (where Config.Ini, Settings, Queries and Defs live) and creates an empty
// Config.Ini there when there is none, so the first start finds a settings file.
void prepareProgramFolder(const QString &folder);

// A Config.Ini that cannot be read as settings (a folder, unreadable, damaged) would open another
// data folder than the one it names: the farmer is told the file and what is wrong, and the
// program ends with exit code 1 before anything else is made. nullopt when it may go on.
std::optional<int> refuseUnreadableSettings();

} // namespace qw
