/*
 * Holds the file and mail steps that the exports share. An export writes into a StagingFolder,
 * then moves the results out with replaceInto or packs them with zipInto. Failures to write
 * surface as InOutError. Mail goes through one process-wide sender function, which has to be set
 * before AddressBookSend can deliver anything.
 */
#include "exchange/exports/ExportFiles.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/FileNames.h"
#include "core/Tdm.h"
#include "platform/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qw::exports {

void requireFileNamePart(const QString &name, const QString &what)
{
    if (!NameStaysInFolder(name))
        throw InvalidInput(QStringLiteral("%1 \"%2\" cannot be a file name.").arg(what, name));
}

// The comma expression makes parent first, because QTemporaryDir does not create missing parent
// folders. The X's are replaced by random characters, so two exports in the same parent get
// separate folders.
StagingFolder::StagingFolder(const QString &parent)
    : dir_((QDir().mkpath(parent), QDir(parent).filePath(QStringLiteral(".export-XXXXXX"))))
{
    if (!dir_.isValid())
        throw InOutError(
            QStringLiteral("Cannot make a folder in %1: %2").arg(parent, dir_.errorString()));
}

QString StagingFolder::path(const QString &fileName) const
{
    return dir_.filePath(fileName);
}

// With an empty files list this only deletes what matches mask and returns an empty list.
QStringList StagingFolder::replaceInto(const QString &folder, const QString &mask,
                                       const QStringList &files) const
{
    QDir target(folder);
    target.mkpath(QStringLiteral("."));
    for (const QFileInfo &old : target.entryInfoList({mask}, QDir::Files))
        QFile::remove(old.absoluteFilePath());
    QStringList moved;
    for (const QString &f : files) {
        const QString to = target.filePath(QFileInfo(f).fileName());
        // QFile::rename refuses to overwrite, and a file whose name does not match mask may still
        // be in the way.
        QFile::remove(to);
        if (!QFile::rename(f, to))
            throw InOutError(QStringLiteral("Cannot write %1.").arg(to));
        moved << to;
    }
    return moved;
}

QString herdMailBody(Tdm &dm, const QString &herdCode, const QString &title,
                     const QStringList &extra, const QString &nameLabel)
{
    const QString rule(81, QLatin1Char('-'));
    QStringList lines{title, rule};
    const auto field = [&](const char *name) {
        return dm.GetSQLString(QStringLiteral("SELECT %1 FROM Herd WHERE HerdCode = %2")
                                   .arg(QString::fromLatin1(name), QuoteSQL(herdCode)),
                               QString::fromLatin1(name));
    };
    lines << nameLabel + field("Name")
          << QStringLiteral("Town : ") + field("Address3") + QLatin1Char(' ') + field("Postcode")
          << QStringLiteral("Phone: ") + field("Phone");
    lines << extra << rule;
    return lines.join(QStringLiteral("\r\n"));
}

QStringList existingNonEmpty(const QStringList &files)
{
    QStringList out;
    for (const QString &f : files)
        if (QFileInfo(f).isFile() && QFileInfo(f).size() > 0)
            out << f;
    return out;
}

AddressBookSender &addressBookSender()
{
    // One static object returned by reference, so assigning to the result installs the sender for
    // later calls.
    static AddressBookSender sender;
    return sender;
}

bool AddressBookSend(const AddressBookMail &mail)
{
    // Calling an empty std::function would throw, hence the test.
    return addressBookSender() ? addressBookSender()(mail) : false;
}

void zipInto(const QString &zipPath, const QStringList &files)
{
    // Both sides are compared as absolute paths, so the archive is left out of its own sources
    // even when one path was given relative.
    const QString target = QFileInfo(zipPath).absoluteFilePath();
    QStringList sources;
    for (const QString &f : files)
        if (QFileInfo(f).absoluteFilePath() != target)
            sources << f;
    try {
        archive::writeZip(zipPath, sources);
    } catch (const archive::ArchiveError &e) {
        throw InOutError(e.message());
    }
}

} // namespace qw::exports
