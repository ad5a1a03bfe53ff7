#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace qw {

// Where the program's file dialogs open. A dialog for a kind of file (known by the extensions of
// its filter: "*.QWX", "*.103") opens in the folder last used for that kind, when it still
// exists; else in the folder the caller suggested, when that is a folder of the farmer's own;
// else in the farmer's home folder. Never in the program's own folders (the program folder, the
// data folder), which hold nothing a farmer picks by hand. The folders used are kept per user
// (Registry, key Software\Ferrowick\Quillowen\Folders).
class DialogFolders {
public:
    // The program's own folders, asked for each time (they move when the data folder does).
    static void setOwnFolders(std::function<QStringList()> folders);

    // The path an open or save dialog starts at: for a suggested path naming a file, that file's
    // name in the chosen folder; else the chosen folder.
    static QString startPath(const QString &filter, const QString &suggestedPath);
    // Notes the folder of the file chosen in a dialog with that filter, for every kind the
    // filter names. An empty choice (cancelled) changes nothing.
    static void remember(const QString &filter, const QString &chosenFile);

    // The kinds a filter names, in its order: "Backups (*.QWB *.QWX);;All (*)" gives "qwb",
    // "qwx" (a bare "*" names none).
    static QStringList kinds(const QString &filter);
};

} // namespace qw
