/*
 * Zips and unzips flat archives by handing the work to the archive library, while a progress
 * window shows percentages. The public functions wrap their library call in asInOut, so callers
 * see an ArchiveError as InOutError, and pass it a callback from gauge. They share no state beyond
 * the Progress they are given.
 */
#include "core/backup/ArchiveOps.h"

#include "core/Errors.h"
#include "core/FileNames.h"
#include "core/FileUtils.h"
#include "core/SharedGlobals.h"
#include "platform/Archive.h"
#include "platform/Progress.h"

#include <QDir>
#include <QFileInfo>

namespace qw {
namespace {

// The callback holds a reference, so progress must outlive the archive call it is passed to.
archive::PercentProgress gauge(Progress &progress)
{
    progress.setMaximum(100);
    return [&progress](int percent) {
        progress.setPosition(percent);
        progress.breathe();
    };
}

void start(Progress &progress, const QString &status)
{
    progress.setStatus(status);
    progress.setPosition(0);
    progress.breathe();
}

// Only ArchiveError is translated; any other exception passes through unchanged.
template <typename Work>
auto asInOut(Work &&work)
{
    try {
        return work();
    } catch (const archive::ArchiveError &e) {
        throw InOutError(e.message());
    }
}

} // namespace

void ZipFiles(Progress &progress, const QString &pathAndFile, const QString &fSpec)
{
    start(progress, QStringLiteral("Zipping Data."));
    const QFileInfo target(pathAndFile);
    const QDir folder(target.absolutePath());
    QStringList files;
    // Hidden files are listed too, but names starting with a dot are then dropped.
    for (const QString &entry : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (matchesFileMask(entry, fSpec)
            && entry.compare(target.fileName(), Qt::CaseInsensitive) != 0
            && !entry.startsWith(QLatin1Char('.')))
            files << folder.filePath(entry);
    asInOut([&] { archive::writeZip(pathAndFile, files, gauge(progress)); });
}

void ZipFileList(Progress &progress, const QString &pathAndFile, const QStringList &fileList)
{
    start(progress, QStringLiteral("Zipping Data."));
    asInOut([&] { archive::writeZip(pathAndFile, fileList, gauge(progress)); });
}

void UnZip(Progress &progress, const QString &unzipFolder, const QString &fName)
{
    // Unlike the others, this leaves the status text as the caller set it.
    asInOut(
        [&] { return archive::extract(fName, unzipFolder, QStringLiteral("*"), gauge(progress)); });
}

void UnZipArchive(Progress &progress, const QString &fName, const QString &unzipFolder)
{
    // Both paths are QString, so the compiler would not catch the two orders being mixed up.
    UnZip(progress, unzipFolder, fName);
}

UnzippedFile UnzipFile(Progress &progress, const QString &fName, const QStringList &patterns)
{
    start(progress, QStringLiteral("Un-Zipping Data."));
    UnzippedFile unzipped;
    // If a later step throws, this is the sole owner and the folder is removed during unwinding.
    unzipped.folder = std::make_shared<QTemporaryDir>();
    if (!unzipped.folder->isValid())
        throw InOutError(QStringLiteral("Cannot make a folder to unpack %1: %2")
                             .arg(QDir::toNativeSeparators(fName), unzipped.folder->errorString()));
    const QString folder = unzipped.folder->path();
    const auto wanted = [&patterns](const QString &name) {
        if (!MayBeExchangeFile(name))
            return false;
        for (const QString &pattern : patterns)
            if (matchesFileMask(name, pattern))
                return true;
        return false;
    };
    asInOut([&] { return archive::extract(fName, folder, wanted, gauge(progress)); });
    const QStringList present = QDir(folder).entryList(QDir::Files, QDir::Name);
    // Pattern order outranks name order: with "*.1*" before "*.DIF", B.101 is chosen over A.DIF.
    for (const QString &pattern : patterns) {
        for (const QString &name : present) {
            if (matchesFileMask(name, pattern)) {
                unzipped.file = QDir(folder).filePath(name);
                return unzipped;
            }
        }
    }
    // Nothing matched: file stays empty and found() is false.
    return unzipped;
}

} // namespace qw
