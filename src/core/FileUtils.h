#pragma once

#include <QString>

// File helpers. Each raises InOutError carrying the system's message when the system refuses the
// operation; callers that need to go on catch it.
namespace qw {

// Copies the file, replacing Dest. Dest is replaced whole or not at all.
void CopyFileOver(const QString &source, const QString &dest);
// Moves Source to Dest, replacing Dest (even a read-only one); across file systems by copy and
// delete. Dest is left as it was when Source cannot be moved.
void MoveFileOver(const QString &source, const QString &dest);
// Deletes the file when it exists.
void DeleteIfExists(const QString &fileName);
// Size in bytes; -1 when there is no such file.
qint64 FileSizeOf(const QString &fileName);
// True when both text files have the same lines (letter case counts; line ends do not).
bool SameTextFiles(const QString &file1, const QString &file2);
// Deletes every entry of a folder that matches the wildcards (* and ?, letter case ignored) of
// the path's last part, hidden ones included. A matching folder fails the call before anything
// is deleted.
void DeleteFilesByMask(const QString &pathMask);
// Deletes the folder with everything in it. A missing folder is not an error.
void DeleteTree(const QString &folder);
// Sets or clears the read-only state (the write permissions), keeping the rest.
void SetReadOnly(const QString &fileName);
void ClearReadOnly(const QString &fileName);

// True when name matches the wildcard mask (* any run, ? one character) without regard to
// letter case. "*.*" matches every name, a name without a dot too, as on Windows.
bool matchesFileMask(const QString &name, const QString &mask);

// The path of relativePath under folder, where relativePath may use "\" or "/" and each part is
// matched to an existing entry whatever its letter case. Parts that do not exist yet are kept as
// written, so the result also names a file still to be made. An absolute relativePath is
// resolved from the root.
QString resolvePath(const QString &folder, const QString &relativePath);

} // namespace qw
