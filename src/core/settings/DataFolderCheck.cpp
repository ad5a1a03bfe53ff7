#include "core/settings/DataFolderCheck.h"

#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/NewFarm.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>

namespace qw {
namespace {

const QString settings = QStringLiteral("Settings");

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString choices(const QString &folder)
{
    return QStringLiteral("\r\rYes: choose the folder that holds the farm.\rNo: make a new, empty "
                          "farm in %1.\rCancel: stop Quillowen.")
        .arg(native(folder));
}

// Quillowen has kept a farm with this installation before: each start that reached its groups
// wrote RecalcGroups, each close UsesSinceBackup.
bool farmKeptBefore()
{
    return ConfigValueExists(settings, QStringLiteral("RecalcGroups"))
           || ConfigValueExists(settings, QStringLiteral("UsesSinceBackup"));
}

bool dataFolderSet()
{
    return !ReadConfig(settings, QStringLiteral("DataLocation"), QString()).trimmed().isEmpty();
}

} // namespace

QString MissingDataFolderQuestion(const QString &folder)
{
    return QStringLiteral("The farm's data folder %1 does not exist: it may have been moved or "
                          "renamed, or be on a drive that is not there.")
               .arg(native(folder))
           + choices(folder);
}

QString NoFarmInDataFolderQuestion(const QString &folder)
{
    return QStringLiteral("There is no farm in the data folder %1 (no Data%2Master.db and no dated "
                          "copies of it), although Quillowen has kept a farm before.")
               .arg(native(folder), QDir::separator())
           + choices(folder);
}

DataFolderDecision ConfirmDataFolder(Tdm &dm)
{
    for (;;) {
        const QString folder = DataPath;
        QString question;
        if (!QFileInfo(folder).isDir()) {
            if (!dataFolderSet())
                return DataFolderDecision::Open; // the program folder itself: made as it is used
            question = MissingDataFolderQuestion(folder);
        } else if (!db::holdsAFarm(folder) && farmKeptBefore()) {
            question = NoFarmInDataFolderQuestion(folder);
        } else {
            return DataFolderDecision::Open;
        }

        // No answer deletes anything; the box starts on Yes, looking for the farm.
        switch (prompter().yesNoCancel(Risk::Harmless, question)) {
        case Prompter::Answer::No:
            return DataFolderDecision::Open; // the opening makes the new farm
        case Prompter::Answer::Yes: {
            QString start = QFileInfo(folder).absolutePath();
            if (!QFileInfo(start).isDir())
                start = QDir::homePath();
            const QString chosen =
                prompter().chooseFolder(QStringLiteral("Choose the farm's data folder"), start);
            if (chosen.isEmpty())
                continue; // asked again
            DataPath = Tdm::DataFolderFromSetting(QDir::cleanPath(chosen));
            WriteConfig(settings, QStringLiteral("DataLocation"), DataPath);
            dm.SetDB(db::farmDatabasePath(DataPath));
            continue; // the chosen folder is looked at in its turn
        }
        default: return DataFolderDecision::Stop;
        }
    }
}

} // namespace qw
