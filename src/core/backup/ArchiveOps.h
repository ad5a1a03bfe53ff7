#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace qw {

class Progress;

// The zip operations of the import window that the backups and the data-exchange pages use.
// Each reports in percent on the gauge of the progress window it is given and raises InOutError
// when an archive cannot be written or read (a damaged or hostile archive included: an entry
// that would land outside the target folder, or a link, refuses the archive before anything is
// written). Archives are flat: entries by bare file name, extracted by bare file name.

// A new archive pathAndFile of every file in pathAndFile's folder whose name matches the mask
// fSpec (the archive itself left out).
void ZipFiles(Progress &progress, const QString &pathAndFile, const QString &fSpec);
// A new archive pathAndFile of the listed files (full paths), each under its bare name, built
// under a temporary name and put in place only when complete.
void ZipFileList(Progress &progress, const QString &pathAndFile, const QStringList &fileList);
// Extracts every entry of fName into unzipFolder.
void UnZip(Progress &progress, const QString &unzipFolder, const QString &fName);
void UnZipArchive(Progress &progress, const QString &fName, const QString &unzipFolder);
// An archive from outside (a herd test, a drug or bull list) unpacked for one operation.
struct UnzippedFile {
    // The private folder the entries went to; it goes with the last copy of this object.
    std::shared_ptr<QTemporaryDir> folder;
    // The exchange file to read: of the entries matching the first pattern that any entry
    // matches, the first by name; empty when the archive holds none.
    QString file;
    bool found() const { return !file.isEmpty(); }
};

// Unpacks fName into a fresh private folder, taking only the entries whose bare names match one
// of patterns ("*.1*", "*.DIF", in the order the operation prefers them) and are no file of the
// program's own (MayBeExchangeFile), so that an archive can neither replace the farmer's settings
// nor leave an update script or a program behind, whatever it holds. Nothing in the program
// folder is touched. Raises InOutError for a damaged or unsafe archive.
UnzippedFile UnzipFile(Progress &progress, const QString &fName, const QStringList &patterns);

} // namespace qw
