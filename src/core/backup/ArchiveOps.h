#pragma once

#include <QString>
#include <QStringList>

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
// Clears old exchange files from the program folder ("*.DIF", "DIF.*", "*.1*", "*.2*",
// "*.qwx", "*.csv"), extracts fName into unzipFolder and returns the first file of the program
// folder matching "*.1*", else "*.DIF", else "*.QWD"; empty when there is none.
QString UnzipFile(Progress &progress, const QString &unzipFolder, const QString &fName);

} // namespace qw
