/*
 * Copies, moves, deletes, compares and finds files, turning failures of the system into InOutError
 * with the reason and the name. Copies go through a side file and a rename, and a move falls back
 * to such a copy only between file systems. Deleting by mask first resolves the folder's spelling
 * with resolvePath, then filters the entries with matchesFileMask. Deleting something that is
 * already absent counts as done.
 */
#include "core/FileUtils.h"

#include "core/Errors.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace qw {
namespace {

fs::path toPath(const QString &name)
{
    return fs::path(QFile::encodeName(name).toStdString());
}

[[noreturn]] void raise(const std::error_code &ec, const QString &name)
{
    throw InOutError(QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(ec.message()), name));
}

// A name beside dest for the copy that then replaces dest in one step.
fs::path sidePath(const fs::path &dest)
{
    // Staying in dest's folder keeps both on one file system, which the final rename needs.
    fs::path side = dest;
    side += ".qwpart";
    return side;
}

// Copies into a side file, then renames it over dest, so a failed copy leaves dest untouched.
void copyReplacing(const QString &source, const QString &dest)
{
    std::error_code ec;
    const fs::path src = toPath(source);
    const fs::path dst = toPath(dest);
    // A folder given as source is refused here too, with the same message as a missing file.
    if (!fs::is_regular_file(src, ec))
        raise(std::make_error_code(std::errc::no_such_file_or_directory), source);
    const fs::path side = sidePath(dst);
    const auto failWith = [&](const std::error_code &error) {
        // The clean-up has its own error code, so the reason for the failure is still the one
        // reported.
        std::error_code ignored;
        fs::remove(side, ignored);
        raise(error, dest);
    };
    // Overwriting lets a side file left by an interrupted copy be reused instead of blocking this
    // one.
    fs::copy_file(src, side, fs::copy_options::overwrite_existing, ec);
    if (ec)
        failWith(ec);
    // The copy of a read-only source must not stay read-only: the program rewrites its copies.
    fs::permissions(side, fs::perms::owner_write, fs::perm_options::add, ec);
    fs::rename(side, dst, ec);
    if (ec)
        failWith(ec);
}

} // namespace

void CopyFileOver(const QString &source, const QString &dest)
{
    copyReplacing(source, dest);
}

void MoveFileOver(const QString &source, const QString &dest)
{
    std::error_code ec;
    const fs::path src = toPath(source);
    const fs::path dst = toPath(dest);
    if (!fs::exists(src, ec))
        raise(std::make_error_code(std::errc::no_such_file_or_directory), source);
    // Some systems refuse to replace a read-only file. If the flag cannot be cleared this throws,
    // and source is still in place.
    if (fs::exists(dst, ec))
        ClearReadOnly(dest);
    // A rename replaces dest in one step; only across file systems is a copy needed.
    fs::rename(src, dst, ec);
    if (!ec)
        return;
    if (ec != std::errc::cross_device_link)
        raise(ec, source);
    // The source goes only after the copy has replaced dest, so a failure in between leaves two
    // files rather than none. A folder can be renamed above but not carried across file systems,
    // as the copy takes regular files only.
    copyReplacing(source, dest);
    fs::remove(src, ec);
    if (ec)
        raise(ec, source);
}

void DeleteIfExists(const QString &fileName)
{
    std::error_code ec;
    const fs::path p = toPath(fileName);
    // symlink_status looks at a link itself, so a link whose target is gone is still found and
    // removed.
    if (!fs::exists(fs::symlink_status(p, ec)))
        return;
    // Checked first because fs::remove would delete an empty folder without complaint.
    if (fs::is_directory(fs::symlink_status(p, ec)))
        raise(std::make_error_code(std::errc::is_a_directory), fileName);
    fs::remove(p, ec);
    if (ec)
        raise(ec, fileName);
}

qint64 FileSizeOf(const QString &fileName)
{
    const QFileInfo info(QFileInfo(fileName).absoluteFilePath());
    // -1 marks a missing file or a folder, which keeps it apart from an empty file's 0.
    if (!info.exists() || !info.isFile())
        return -1;
    return info.size();
}

bool SameTextFiles(const QString &file1, const QString &file2)
{
    QStringList a, b;
    // An unreadable file raises an error instead of counting as different, so false means that
    // both were read.
    if (!text::readLines(file1, a))
        raise(std::make_error_code(std::errc::no_such_file_or_directory), file1);
    if (!text::readLines(file2, b))
        raise(std::make_error_code(std::errc::no_such_file_or_directory), file2);
    return a == b;
}

bool matchesFileMask(const QString &name, const QString &mask)
{
    // "*.*" also takes names without a dot, which the matching below would refuse.
    if (mask == QLatin1String("*.*") || mask == QLatin1String("*"))
        return true;
    // Iterative wildcard match with one back-tracking point for the last "*".
    qsizetype n = 0, m = 0, starAt = -1, resumeAt = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask.at(m) == QLatin1Char('*')) {
            starAt = m++;
            resumeAt = n;
        } else if (m < mask.size()
                   && (mask.at(m) == QLatin1Char('?')
                       || mask.at(m).toCaseFolded() == name.at(n).toCaseFolded())) {
            ++m;
            ++n;
        } else if (starAt >= 0) {
            // On a mismatch the last star takes one more character and matching resumes after it.
            // For "aab" and "*ab" the first try fails at the second a; the star then takes one a
            // and "ab" fits.
            m = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // Stars left over at the end match nothing, so "herd*" accepts "herd".
    while (m < mask.size() && mask.at(m) == QLatin1Char('*'))
        ++m;
    return m == mask.size();
}

void DeleteFilesByMask(const QString &pathMask)
{
    QString native = pathMask;
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "data\*.bak" splits into folder "data" and mask "*.bak"; without a slash the current folder
    // is used.
    const qsizetype slash = native.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : native.left(slash);
    const QString mask = native.mid(slash + 1);
    const QDir dir(resolvePath(QString(), folder));
    if (!dir.exists())
        return;
    const QFileInfoList all =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Matches are collected before anything is deleted, so a matching subfolder raises an error
    // while the files are all still there. A link to a folder is accepted, and only the link is
    // removed.
    QFileInfoList matches;
    for (const QFileInfo &info : all) {
        if (!matchesFileMask(info.fileName(), mask))
            continue;
        if (info.isDir() && !info.isSymLink())
            raise(std::make_error_code(std::errc::is_a_directory), info.filePath());
        matches.append(info);
    }
    for (const QFileInfo &info : std::as_const(matches)) {
        std::error_code ec;
        fs::remove(toPath(info.filePath()), ec);
        if (ec)
            raise(ec, info.filePath());
    }
}

void DeleteTree(const QString &folder)
{
    std::error_code ec;
    const fs::path p = toPath(folder);
    if (!fs::exists(fs::symlink_status(p, ec)))
        return;
    // Links inside the tree are removed without following them. An error can leave the tree partly
    // deleted.
    fs::remove_all(p, ec);
    if (ec)
        raise(ec, folder);
}

void SetReadOnly(const QString &fileName)
{
    std::error_code ec;
    fs::permissions(toPath(fileName),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, ec);
    if (ec)
        raise(ec, fileName);
}

void ClearReadOnly(const QString &fileName)
{
    std::error_code ec;
    // Only the owner's write permission returns, not what SetReadOnly took from group and others:
    // 0664 becomes 0444, then 0644.
    fs::permissions(toPath(fileName), fs::perms::owner_write, fs::perm_options::add, ec);
    if (ec)
        raise(ec, fileName);
}

QString resolvePath(const QString &folder, const QString &relativePath)
{
    QString rel = relativePath;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString base;
    // A path starting with a slash ignores folder altogether.
    if (rel.startsWith(QLatin1Char('/')))
        base = QStringLiteral("/");
    else
        base = folder.isEmpty() ? QString() : QDir::fromNativeSeparators(folder);
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = base;
    // Becomes false at the first part not found in any case. Nothing can exist below it, so the
    // remaining parts keep their given spelling, which also suits a file yet to be created.
    bool searching = true;
    auto join = [](const QString &a, const QString &b) {
        if (a.isEmpty())
            return b;
        return a.endsWith(QLatin1Char('/')) ? a + b : a + QLatin1Char('/') + b;
    };
    for (const QString &part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            path = join(path, part);
            continue;
        }
        // The exact spelling wins over one differing in case. With "Data/herd.db" on disk under
        // /farm, "DATA\Herd.db" resolves to "/farm/Data/herd.db".
        const QString exact = join(path, part);
        if (!searching || QFileInfo::exists(exact)) {
            path = exact;
            continue;
        }
        const QDir dir(path.isEmpty() ? QStringLiteral(".") : path);
        QString found;
        const QStringList names =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &name : names) {
            if (name.compare(part, Qt::CaseInsensitive) == 0) {
                found = name;
                break;
            }
        }
        if (found.isEmpty()) {
            searching = false;
            path = exact;
        } else {
            path = join(path, found);
        }
    }
    return path.isEmpty() ? base : path;
}

} // namespace qw
