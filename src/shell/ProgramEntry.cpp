#include "shell/ProgramEntry.h"

#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "platform/Prompter.h"
#include "platform/SingleInstance.h"

#include <QFile>
#include <QFileInfo>

namespace qw {

CommandLine CommandLine::fromArguments(const QStringList &arguments)
{
    CommandLine commandLine;
    if (arguments.size() > 1)
        commandLine.firstArgument = arguments.at(1);
    return commandLine;
}

std::optional<int> refuseSecondCopy(const CommandLine &commandLine, SingleInstance &guard)
{
    // The guard is taken in any case, so a copy started with "sxs" still keeps later ordinary
    // copies out.
    const bool acquired = guard.tryAcquire();
    if (acquired || commandLine.skipsSingleInstanceCheck())
        return std::nullopt;
    prompter().information(alreadyRunningMessage());
    return 1;
}

void prepareProgramFolder(const QString &folder)
{
    ProgramFolder = folder;
    const QString config = configFilePath();
    if (QFileInfo::exists(config))
        return;
    QFile file(config);
    // A folder we may not write to is reported when a setting is first written.
    if (file.open(QIODevice::WriteOnly))
        file.close();
}

std::optional<int> refuseUnreadableSettings()
{
    const QString problem = ConfigFileProblem();
    if (problem.isEmpty())
        return std::nullopt;
    prompter().error(problem
                     + QStringLiteral("\r\rQuillowen cannot tell which farm to open. Mend "
                                      "or replace the file, then start Quillowen again."));
    return 1;
}

} // namespace qw
