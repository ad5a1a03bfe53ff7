#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace qw {
class Progress;
class Prompter;
class Tdm;
} // namespace qw

// The copy of the farm's data sent to the maker for safe keeping: one CSV file "<Table>.qwx" per
// table, zipped as Upload/<YYYYMMDDhhnnss>.zip, and its read-back into an emptied farm.
namespace qw::exports {

// The tables of a data copy, in the order they are written (Bull.qwx holds the farm's own bulls
// in the layout of table Cow; Groups.qwx the group list).
const QStringList &dataCopyTables();

// Writes Groups.qwx: "GroupName,GroupSQL", then per group "<name>","<query>" where the query is
// the group file's lines not beginning "ORDER", each trimmed, joined by blanks.
void WriteGroupList(Tdm &dm, const QString &fileName);

// Writes every table's file in a folder of its own and zips exactly those files into
// Upload/<time>.zip. Returns the archive.
QString BuildDataCopy(Tdm &dm, Progress *progress = nullptr);

// How the archive reaches the maker's FTP server (the transfer window sets it); true when it
// arrived.
using DataCopyUploader = std::function<bool(const QString &zipPath)>;
DataCopyUploader &dataCopyUploader();

// Why the copy cannot be sent from here, in the farmer's words: no address is set for the way
// Config.Ini [FTP] SendUsing sends it (the FTP host for "FTP", the e-mail address of the address
// book's "Quillowen Backup" for "e-Mail", and none for any other value). Empty when it can go.
QString DataCopyAddressMissing(Tdm &dm);

// Builds the copy and sends it as Config.Ini [FTP] SendUsing says ("FTP", "e-Mail"). Without an
// address to send to, the farmer is told so and nothing is built. On success Settings
// LastFerrowickUpload becomes now. Returns whether it was sent.
bool SendDataCopy(Tdm &dm, const QString &herdCode, Prompter &prompter,
                  Progress *progress = nullptr);

// Whether the data-copy offer may be made at all (Settings UploadToFerrowick is "Y").
bool DataCopyOffered();
// Whether the last copy is more than 60 days old (false when none was ever sent).
bool DataCopyOverdue();
// The 60-day reminder: asks through ask (the data-copy window) with the reminder's text and
// sends when the farmer agrees. Returns whether a copy was sent.
bool CheckLastFerrowickUpload(Tdm &dm, const QString &herdCode, Prompter &prompter,
                              const std::function<bool(const QString &message)> &ask,
                              Progress *progress = nullptr);

// Reads a data copy back: every table of Settings/ImportTableList.txt whose file the archive
// holds. All files are read and checked first; only then is the farm emptied and refilled, as
// one action. Nothing changes for an archive that is not a zip file, holds no table file, or
// whose rows a table refuses (the farmer is told which). Returns whether the farm was replaced.
bool ImportInternetBackup(Tdm &dm, const QString &zipPath, Prompter &prompter,
                          Progress *progress = nullptr);

} // namespace qw::exports
