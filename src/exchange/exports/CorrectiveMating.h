#pragma once

#include <QString>
#include <QStringList>

namespace qw {
class Progress;
class Tdm;
} // namespace qw

// The files three breeding services read for a corrective-mating analysis of a herd: Semex
// Optimate (a CSV file), Genetics Australia Genescreen (DIF record files) and ST Genetics (a CSV
// file), each sent as one zip archive.
namespace qw::exports {

enum class MatingService { Optimate, Genescreen, STGenetics };

struct MatingServiceInfo {
    QString title; // the dialog's title, which chooses the service
    QString explanation;
    QString bookName; // the address-book entry
    QString subject;
    QString firstBodyLine;
};
const MatingServiceInfo &matingServiceInfo(MatingService service);
// The service of a dialog title; Optimate for a title of none.
MatingService matingServiceOfTitle(const QString &title);

// The 27 captions of the Optimate file's first line.
const QStringList &optimateCaptions();

// Writes the Optimate file of the herd's current cows: the caption line, always, then one line
// per cow ordered by cow number. Returns the cow lines.
int ExportOptimateData(Tdm &dm, const QString &herdCode, const QString &pathAndFile,
                       Progress *progress = nullptr);
// Writes the ST Genetics file: a title line of column names, always, then the herd's farm
// bulls (group "Bull") and current cows ordered by group and number. Returns the animal lines.
int ExportSTGeneticsData(Tdm &dm, const QString &herdCode, const QString &pathAndFile,
                         Progress *progress = nullptr);

// Builds the service's archive <folder>/<name without extension>.zip holding the files written
// for it (written in a folder of their own, so nothing else is deleted or zipped). Returns the
// archive's path. Raises InvalidInput for a name that cannot be a file name.
QString CreateOptimateFiles(Tdm &dm, const QString &herdCode, const QString &folder,
                            const QString &name, Progress *progress = nullptr);
QString CreateGenescreenFiles(Tdm &dm, const QString &herdCode, const QString &folder,
                              const QString &name, Progress *progress = nullptr);
QString CreateSTGeneticsFiles(Tdm &dm, const QString &herdCode, const QString &folder,
                              const QString &name, Progress *progress = nullptr);
QString CreateServiceFiles(MatingService service, Tdm &dm, const QString &herdCode,
                           const QString &folder, const QString &name,
                           Progress *progress = nullptr);

// Builds the archive in the Upload folder under the herd code and sends it to the service's
// address-book entry. True when it went.
bool SendServiceFiles(MatingService service, Tdm &dm, const QString &herdCode,
                      Progress *progress = nullptr);

} // namespace qw::exports
