/*
 * Packs files into a zip and unpacks them again, with libarchive doing the format work and
 * ArchiveError carrying each failure. Reading is layered: forEachHeader steps through the headers,
 * walk adds the link and name checks, and verify and extract sit on walk, while listEntries sits
 * directly on forEachHeader. Both writing paths fill a hidden temporary file, close it and hand it
 * to publish, which syncs and renames. Handles live in unique_ptr wrappers, so an exception from a
 * callback or a check still releases them.
 */
#include "platform/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>
#include <memory>

namespace qw::archive {
namespace {

// Both copy loops work in blocks of this size, 262144 bytes, so memory use doesn't grow with the
// files, and progress can move at most once per block.
constexpr qint64 ChunkSize = 256 * 1024;

// Freeing a reader also closes its file, so throwing in the middle of a walk leaves no open
// descriptor.
struct ReaderDeleter {
    void operator()(struct archive *a) const { archive_read_free(a); }
};
// Freeing a writer closes it first if that hasn't happened yet, but any error is lost here;
// writeZip therefore closes explicitly on its success path.
struct WriterDeleter {
    void operator()(struct archive *a) const { archive_write_free(a); }
};
using Reader = std::unique_ptr<struct archive, ReaderDeleter>;
using Writer = std::unique_ptr<struct archive, WriterDeleter>;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The text belongs to the handle, so this must run before the handle is freed; the returned
// QString is a copy that outlives it. libarchive gives null when no message was set.
QString errorOf(struct archive *a)
{
    const char *text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : QStringLiteral("unknown archive error");
}

// Flushes a written file to the disk, so that a rename that follows never publishes a file whose
// content is still only in memory when the power goes.
bool syncFile(const QString &path)
{
    // A read-only descriptor is enough: fsync flushes the file's data whichever descriptor wrote
    // it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The rename itself is a change to the folder, so it needs its own fsync to survive a power cut.
// Failure is ignored because the new file is already in place by then.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Expects a finished, closed temporary file in the folder of the final one. If syncing or renaming
// fails, the temporary is deleted and whatever stood at the final path stays untouched.
void publish(const QString &temporary, const QString &final)
{
    if (!syncFile(temporary)) {
        QFile::remove(temporary);
        throw ArchiveError(QStringLiteral("Cannot write %1.").arg(native(final)));
    }
    // The system rename replaces an existing target in one step; QFile::rename would refuse when
    // the target exists.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(final).constData())
        != 0) {
        QFile::remove(temporary);
        throw ArchiveError(QStringLiteral("Cannot write %1.").arg(native(final)));
    }
    syncFolder(QFileInfo(final).absolutePath());
}

// For "/data/a.zip" this gives "/data/.a.zip.part". Staying in the same folder keeps the later
// rename within one file system, where it can be atomic.
QString temporaryBeside(const QString &path)
{
    return QFileInfo(path).absolutePath() + QStringLiteral("/.") + QFileInfo(path).fileName()
           + QStringLiteral(".part");
}

// An archive without entries is only its closing record, which libarchive's reader does not
// recognise as a zip archive: the archive of an empty folder.
bool isEmptyZip(const QString &zipPath)
{
    QFile f(zipPath);
    // The closing record without a comment is exactly 22 bytes. A missing file has size 0, so it
    // returns false here and openReader reports it.
    if (f.size() != 22 || !f.open(QIODevice::ReadOnly))
        return false;
    // The length is given so that the comparison covers exactly the four signature bytes.
    return f.read(4) == QByteArray("PK\x05\x06", 4);
}

Reader openReader(const QString &zipPath)
{
    Reader a(archive_read_new());
    // Only the zip format is enabled, so another archive type is refused at opening or at the
    // first header.
    archive_read_support_format_zip_seekable(a.get());
    // Tested separately so that a missing file or a folder gets its own message rather than the
    // one about an unreadable zip.
    if (!QFileInfo(zipPath).isFile())
        throw ArchiveError(QStringLiteral("The archive %1 does not exist.").arg(native(zipPath)));
    if (archive_read_open_filename(a.get(), QFile::encodeName(zipPath).constData(), 64 * 1024)
        != ARCHIVE_OK)
        throw ArchiveError(QStringLiteral("%1 is not a readable zip archive: %2")
                               .arg(native(zipPath), errorOf(a.get())));
    return a;
}

// A hard link can carry the file type of a regular file, so the link targets are checked as well
// as the type.
bool isLink(struct archive_entry *entry)
{
    return archive_entry_filetype(entry) == AE_IFLNK || archive_entry_hardlink(entry) != nullptr
           || archive_entry_symlink(entry) != nullptr;
}

QString entryName(struct archive_entry *entry)
{
    const char *utf8 = archive_entry_pathname_utf8(entry);
    // The UTF-8 form is null when the stored name can't be converted; the raw bytes are then read
    // in the local encoding.
    return utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(archive_entry_pathname(entry));
}

// Gives `each` every entry header of an archive in turn (none of an empty zip), the reader
// positioned at the entry's data; a damaged header raises ArchiveError.
void forEachHeader(const QString &zipPath,
                   const std::function<void(struct archive *, struct archive_entry *)> &each)
{
    if (isEmptyZip(zipPath))
        return;
    Reader a = openReader(zipPath);
    struct archive_entry *entry = nullptr;
    for (;;) {
        // Moving to the next header skips whatever the callback left unread, so a callback may
        // ignore an entry's data.
        const int rc = archive_read_next_header(a.get(), &entry);
        if (rc == ARCHIVE_EOF)
            break;
        // libarchive's error codes are negative and fall with severity, so a mere warning still
        // passes the entry on, while a failed or fatal header stops the walk.
        if (rc < ARCHIVE_WARN)
            throw ArchiveError(QStringLiteral("The archive %1 is damaged: %2")
                                   .arg(native(zipPath), errorOf(a.get())));
        // The entry belongs to the reader and is reused for the next header, so the callback must
        // copy what it wants to keep.
        each(a.get(), entry);
    }
}

// Walks the entries of an archive, checking each one's name and kind; `each` is given the
// reader positioned at the entry's data.
void walk(
    const QString &zipPath,
    const std::function<void(struct archive *, struct archive_entry *, const QString &)> &each)
{
    // The checks run for every entry, including those a caller would skip, so one bad name refuses
    // the archive even when the mask doesn't select it. A folder entry arrives with an empty base
    // name.
    forEachHeader(zipPath, [&](struct archive *a, struct archive_entry *entry) {
        const QString name = entryName(entry);
        if (isLink(entry))
            throw ArchiveError(QStringLiteral("The archive %1 holds a link (%2); it is not used.")
                                   .arg(native(zipPath), name));
        const QString base = safeBaseName(name);
        if (each)
            each(a, entry, base);
    });
}

// Reads the current entry to its end, where the zip reader compares the checksum. Any negative
// result raises, warnings too, which is stricter than for headers. The sink sees the buffer only
// during its call, as the next block overwrites it.
void readData(struct archive *a, const QString &zipPath, const QString &name,
              const std::function<void(const char *, qint64)> &sink)
{
    std::unique_ptr<char[]> buffer(new char[ChunkSize]);
    for (;;) {
        const la_ssize_t n = archive_read_data(a, buffer.get(), ChunkSize);
        if (n == 0)
            return;
        if (n < 0)
            throw ArchiveError(QStringLiteral("The entry %1 of the archive %2 is damaged: %3")
                                   .arg(name, native(zipPath), errorOf(a)));
        sink(buffer.get(), n);
    }
}

QRegularExpression maskPattern(const QString &mask)
{
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(
                                  mask, QRegularExpression::UnanchoredWildcardConversion),
                              QRegularExpression::CaseInsensitiveOption);
}

// "*.*" counts as everything, so "README" matches although it has no dot. Other masks must cover
// the whole name: the pattern isn't anchored, so "*.txt" finds the 5 characters "a.txt" in
// "a.txt.bak", and the length test against 9 rejects it.
bool matchesMask(const QString &name, const QString &mask)
{
    if (mask == QLatin1String("*") || mask == QLatin1String("*.*"))
        return true;
    const QRegularExpression re = maskPattern(mask);
    const auto m = re.match(name);
    return m.hasMatch() && m.capturedLength() == name.size();
}

} // namespace

QString safeBaseName(const QString &entryName)
{
    QString name = entryName;
    // Zips made on Windows may use backslashes; with one separator the tests below catch "..\x" as
    // well as "../x".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A colon in second place marks a drive, so "C:/x" and "C:x" both count as absolute.
    const bool absolute =
        name.startsWith(QLatin1Char('/')) || (name.size() >= 2 && name.at(1) == QLatin1Char(':'));
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Whole parts are compared, so "a/../b" is refused while "a..b" is an ordinary name. This
    // comes before the folder test below, so a folder entry such as "../" raises too.
    if (absolute || parts.contains(QStringLiteral("..")))
        throw ArchiveError(QStringLiteral("The archive entry \"%1\" would be written outside its "
                                          "folder; the archive is not used.")
                               .arg(entryName));
    // "docs/" is a folder and gives an empty name, whereas "docs/x.txt" goes on to give "x.txt".
    if (name.endsWith(QLatin1Char('/')) || parts.isEmpty())
        return {};
    const QString base = parts.last();
    return base == QLatin1String(".") ? QString() : base;
}

void writeZip(const QString &zipPath, const QList<Source> &files, const PercentProgress &progress)
{
    // The later of two files stored under one name wins, as when it replaced the earlier entry.
    QList<Source> entries;
    // Maps the lowercased name to its index in entries. With "A.txt" followed by "a.TXT", the
    // second takes over index 0 with its own path and spelling, so the order of first appearance
    // is kept.
    QHash<QString, qsizetype> byName;
    qint64 total = 0;
    for (const Source &s : files) {
        const QFileInfo info(s.path);
        // Every source is checked before the temporary file is created, so a missing one costs no
        // work.
        if (!info.isFile())
            throw ArchiveError(QStringLiteral("Cannot read %1.").arg(native(s.path)));
        const QString name = s.entryName.isEmpty() ? info.fileName() : s.entryName;
        const QString key = name.toLower();
        if (byName.contains(key)) {
            entries[byName.value(key)] = {s.path, name};
        } else {
            byName.insert(key, entries.size());
            entries.append({s.path, name});
        }
    }
    // Summed after duplicates are settled, so a displaced file doesn't count towards the progress
    // total.
    for (const Source &s : entries)
        total += QFileInfo(s.path).size();

    const QString temporary = temporaryBeside(zipPath);
    // Clears what an interrupted run may have left under this name.
    QFile::remove(temporary);
    Writer a(archive_write_new());
    // Format, compression and level have to be set before the archive is opened.
    archive_write_set_format_zip(a.get());
    archive_write_zip_set_compression_deflate(a.get());
    // The fastest deflate: a farm database compresses about four to one at any level, and the
    // higher ones take several times as long for a few percent less.
    archive_write_set_format_option(a.get(), "zip", "compression-level", "1");
    if (archive_write_open_filename(a.get(), QFile::encodeName(temporary).constData())
        != ARCHIVE_OK)
        throw ArchiveError(
            QStringLiteral("Cannot write %1: %2").arg(native(zipPath), errorOf(a.get())));

    // Callers rely on this not returning. The writer is released before the removal because
    // closing it can still write to the file; the message was built earlier, while the handle
    // existed.
    auto fail = [&](const QString &why) {
        a.reset();
        QFile::remove(temporary);
        throw ArchiveError(why);
    };
    qint64 done = 0;
    int lastPercent = -1;
    auto report = [&] {
        // With 500 of 2000 bytes done this gives 25. A total of 0 would divide by zero and counts
        // as 100. Starting lastPercent at -1 lets the first value through, and repeats of one
        // value are dropped.
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (progress && percent != lastPercent)
            progress(percent);
        lastPercent = percent;
    };
    report();
    std::unique_ptr<char[]> buffer(new char[ChunkSize]);
    for (const Source &s : entries) {
        QFile in(s.path);
        if (!in.open(QIODevice::ReadOnly))
            fail(QStringLiteral("Cannot read %1: %2").arg(native(s.path), in.errorString()));
        const QFileInfo info(s.path);
        std::unique_ptr<struct archive_entry, void (*)(struct archive_entry *)> entry(
            archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname_utf8(entry.get(), s.entryName.toUtf8().constData());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        // Fixed permissions are stored; those of the source file aren't carried over.
        archive_entry_set_perm(entry.get(), 0644);
        // The size goes into the header, so it must be set before any data is written.
        archive_entry_set_size(entry.get(), info.size());
        archive_entry_set_mtime(entry.get(), info.lastModified().toSecsSinceEpoch(), 0);
        if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK)
            fail(QStringLiteral("Cannot write %1: %2").arg(native(zipPath), errorOf(a.get())));
        for (;;) {
            const qint64 n = in.read(buffer.get(), ChunkSize);
            if (n < 0)
                fail(QStringLiteral("Cannot read %1: %2").arg(native(s.path), in.errorString()));
            if (n == 0)
                break;
            // A short write counts as failure, since the entry would otherwise lack bytes.
            if (archive_write_data(a.get(), buffer.get(), size_t(n)) != n)
                fail(QStringLiteral("Cannot write %1: %2").arg(native(zipPath), errorOf(a.get())));
            done += n;
            report();
        }
    }
    // Closing writes the zip's directory, so a full disk may show only now; unchecked, an
    // incomplete archive would be published.
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        fail(QStringLiteral("Cannot write %1: %2").arg(native(zipPath), errorOf(a.get())));
    // The file must be closed before publish syncs and renames it.
    a.reset();
    publish(temporary, zipPath);
    // Makes the last report 100 even if a source shrank while being read.
    done = total;
    report();
}

// An empty entry name makes the other overload use each file's own name.
void writeZip(const QString &zipPath, const QStringList &files, const PercentProgress &progress)
{
    QList<Source> sources;
    for (const QString &f : files)
        sources.append({f, QString()});
    writeZip(zipPath, sources, progress);
}

// Uses forEachHeader rather than walk, so links and names that extraction would refuse are listed,
// folders in the name included, instead of raising.
QList<Entry> listEntries(const QString &zipPath)
{
    QList<Entry> entries;
    forEachHeader(zipPath, [&](struct archive *, struct archive_entry *entry) {
        entries.append({entryName(entry), qint64(archive_entry_size(entry)),
                        archive_entry_filetype(entry) == AE_IFREG,
                        archive_entry_mtime_is_set(entry)
                            ? QDateTime::fromSecsSinceEpoch(archive_entry_mtime(entry))
                            : QDateTime()});
    });
    return entries;
}

void verify(const QString &zipPath)
{
    walk(zipPath, [&](struct archive *a, struct archive_entry *, const QString &base) {
        // The data is thrown away; reading it through is what triggers the checksum test.
        readData(a, zipPath, base, [](const char *, qint64) {});
    });
}

QStringList extract(const QString &zipPath, const QString &folder, const QString &mask,
                    const PercentProgress &progress)
{
    // Capturing the mask by reference is fine because the call finishes before mask goes out of
    // scope.
    return extract(
        zipPath, folder, [&mask](const QString &base) { return matchesMask(base, mask); },
        progress);
}

QStringList extract(const QString &zipPath, const QString &folder,
                    const std::function<bool(const QString &baseName)> &wanted,
                    const PercentProgress &progress)
{
    // A first pass refuses an unsafe archive before anything is written.
    qint64 total = 0;
    walk(zipPath, [&](struct archive *, struct archive_entry *entry, const QString &base) {
        if (!base.isEmpty() && wanted(base))
            total += qint64(archive_entry_size(entry));
    });
    // Comes after the first pass, so a refused archive doesn't even leave a new folder behind.
    if (!QDir().mkpath(folder))
        throw ArchiveError(QStringLiteral("Cannot create the folder %1.").arg(native(folder)));

    QStringList written;
    qint64 done = 0;
    int lastPercent = -1;
    auto report = [&] {
        // Capped because the declared sizes may be too low: with 1000 declared and 1200 read, 120
        // becomes 100.
        const int percent = total > 0 ? int(qMin<qint64>(done * 100 / total, 100)) : 100;
        if (progress && percent != lastPercent)
            progress(percent);
        lastPercent = percent;
    };
    report();
    walk(zipPath, [&](struct archive *a, struct archive_entry *entry, const QString &base) {
        if (base.isEmpty() || archive_entry_filetype(entry) != AE_IFREG || !wanted(base))
            return;
        // An existing file of the same name in another letter case is the one replaced.
        QString target = QDir(folder).filePath(base);
        // With "data.DB" on disk, the entry "DATA.db" goes to "data.DB". Files written earlier in
        // this run are found too, so of "a/x.txt" and "b/X.TXT" the later replaces the earlier,
        // and the path appears twice in the result.
        for (const QString &e : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            if (e.compare(base, Qt::CaseInsensitive) == 0)
                target = QDir(folder).filePath(e);
        const QString temporary = temporaryBeside(target);
        QFile out(temporary);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw ArchiveError(
                QStringLiteral("Cannot write %1: %2").arg(native(target), out.errorString()));
        // Catches everything, including exceptions from the progress callback, to drop the partial
        // file. Files already published by this run stay.
        try {
            readData(a, zipPath, base, [&](const char *data, qint64 n) {
                if (out.write(data, n) != n)
                    throw ArchiveError(QStringLiteral("Cannot write %1: %2")
                                           .arg(native(target), out.errorString()));
                done += n;
                report();
            });
        } catch (...) {
            out.close();
            QFile::remove(temporary);
            throw;
        }
        // Closing hands QFile's buffered bytes to the system, so that the sync in publish covers
        // them.
        out.close();
        publish(temporary, target);
        written << target;
    });
    done = total;
    report();
    return written;
}

} // namespace qw::archive
