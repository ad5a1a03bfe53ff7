#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

// The program's zip archives (backups, group and report bundles, update and exchange files),
// written and read through libarchive.
//
// Archives are flat: each entry is stored under the bare name of its file (drive and folders
// stripped), and extraction writes every entry straight into one folder by its bare name. An
// archive holding an entry that would land outside that folder (a ".." part, an absolute path)
// or a link is refused whole before anything is written. A new archive is built under a
// temporary name beside its final one and renamed into place only when complete and on disk, so
// an archive of that name is never half-written; extracted files are made the same way.
namespace qw::archive {

class ArchiveError : public std::runtime_error {
public:
    explicit ArchiveError(const QString &message)
        : std::runtime_error(message.toStdString()),
          message_(message)
    {
    }
    const QString &message() const { return message_; }

private:
    QString message_;
};

// Progress in percent (0 to 100) of the whole job.
using PercentProgress = std::function<void(int percent)>;

// One file to store: its path, and the name it gets in the archive (its bare file name when
// empty).
struct Source {
    QString path;
    QString entryName;
};

struct Entry {
    QString name; // as stored
    qint64 size = 0;
    bool isFile = true;
    QDateTime modified{}; // the file's time as stored; invalid when the entry has none
};

// Writes a deflate zip archive at zipPath holding the files; an entry name that comes twice
// (letter case ignored) keeps the later file. Raises ArchiveError when a file cannot be read or
// the archive cannot be written; zipPath is then left as it was.
void writeZip(const QString &zipPath, const QList<Source> &files,
              const PercentProgress &progress = {});
void writeZip(const QString &zipPath, const QStringList &files,
              const PercentProgress &progress = {});

// The entries of an archive in stored order. Raises ArchiveError for a file that is not a zip
// archive.
QList<Entry> listEntries(const QString &zipPath);

// Reads every entry through to its end, checking each one's checksum, and refuses unsafe
// entries. Raises ArchiveError naming what is wrong.
void verify(const QString &zipPath);

// Extracts every file entry whose bare name matches the wildcard mask ("*", "*.txt"; letter case
// ignored) into folder (made when missing), replacing files of the same name. Returns the paths
// written. Raises ArchiveError for an unsafe or damaged archive; with an unsafe entry nothing is
// written.
QStringList extract(const QString &zipPath, const QString &folder,
                    const QString &mask = QStringLiteral("*"),
                    const PercentProgress &progress = {});
// The same for the entries whose bare names wanted accepts.
QStringList extract(const QString &zipPath, const QString &folder,
                    const std::function<bool(const QString &baseName)> &wanted,
                    const PercentProgress &progress = {});

// The bare name an entry is extracted under; empty for a folder entry. Raises ArchiveError for
// a name that climbs out of its folder or is absolute.
QString safeBaseName(const QString &entryName);

} // namespace qw::archive
