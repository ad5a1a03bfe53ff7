/*
 * Picks a dialog's starting folder from remembered choices and stores new ones. startPath splits
 * the filter into kinds, tries each kind's stored folder, then the suggestion, then home; remember
 * writes the same keys after a choice. Stored and suggested folders both pass through usable,
 * which rejects the program's own folders, so a folder remembered from there is ignored when read.
 */
#include "platform/DialogFolders.h"

#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace qw {
namespace {

// A static inside the function exists from its first use, so setting it doesn't depend on the
// start-up order of other globals.
std::function<QStringList()> &ownFolders()
{
    static std::function<QStringList()> folders;
    return folders;
}

QString foldersKey()
{
    return Registry::programKey() + QStringLiteral("\\Folders");
}

// Resolves links so that two routes to one folder compare equal. The canonical path is empty for a
// folder that doesn't exist; the cleaned absolute path then stands in.
QString canonical(const QString &folder)
{
    const QString c = QFileInfo(folder).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : c;
}

// The program's own folders and everything below them, and the root of the file system.
bool programOwned(const QString &folder)
{
    const QString path = canonical(folder);
    if (QDir(path).isRoot())
        return true;
    if (!ownFolders())
        return false;
    for (const QString &own : ownFolders()()) {
        if (own.isEmpty())
            continue;
        const QString o = canonical(own);
        // The added slash keeps "/opt/apple" from counting as part of "/opt/app".
        if (path == o || path.startsWith(o + QLatin1Char('/')))
            return true;
    }
    return false;
}

bool usable(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir() && !programOwned(folder);
}

} // namespace

void DialogFolders::setOwnFolders(std::function<QStringList()> folders)
{
    ownFolders() = std::move(folders);
}

QStringList DialogFolders::kinds(const QString &filter)
{
    // The kind runs up to a blank, semicolon or bracket, so "*.tar.gz" gives "tar.gz".
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s;()]+)"));
    QStringList found;
    for (auto it = pattern.globalMatch(filter); it.hasNext();) {
        const QString kind = it.next().captured(1).toLower();
        if (!found.contains(kind))
            found << kind;
    }
    return found;
}

QString DialogFolders::startPath(const QString &filter, const QString &suggestedPath)
{
    // A suggestion is a folder, or a file whose name the dialog offers (it need not exist).
    const QFileInfo suggested(suggestedPath);
    const bool namesFile =
        !suggestedPath.isEmpty() && !suggested.isDir() && !suggestedPath.endsWith(QLatin1Char('/'));
    const QString fileName = namesFile ? suggested.fileName() : QString();
    // A bare file name says nothing of a folder (the working folder is no choice of the farmer).
    const QString suggestedFolder = !QDir::isAbsolutePath(suggestedPath) ? QString()
                                    : namesFile                          ? suggested.absolutePath()
                                                                         : suggestedPath;

    QString folder;
    for (const QString &kind : kinds(filter)) {
        const QString last = Registry::readString(foldersKey(), kind);
        // The first kind with a usable folder wins, in the filter's order.
        if (usable(last)) {
            folder = last;
            break;
        }
    }
    if (folder.isEmpty() && usable(suggestedFolder))
        folder = suggestedFolder;
    if (folder.isEmpty())
        folder = QDir::homePath();
    return fileName.isEmpty() ? folder : QDir(folder).filePath(fileName);
}

void DialogFolders::remember(const QString &filter, const QString &chosenFile)
{
    if (chosenFile.isEmpty())
        return;
    const QString folder = QFileInfo(chosenFile).absolutePath();
    for (const QString &kind : kinds(filter))
        Registry::writeString(foldersKey(), kind, folder);
}

} // namespace qw
