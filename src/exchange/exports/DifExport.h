#pragma once

#include <QString>
#include <QStringList>

namespace qw {
class Progress;
class Tdm;
} // namespace qw

// The herd's data as a set of DIF record files for an outside service, saved or mailed.
namespace qw::exports {

struct DifExportChoice {
    QStringList types; // record types, from dif::difSetTypes()
    bool zip = false;
    bool internalId = false; // keep the made-up national IDs
};

// The messages that stop an export before anything is written; empty when it may go on.
QString difExportProblem(const DifExportChoice &choice, bool mail, const QString &recipient);

// Writes the chosen record files of the herd for the file the farmer chose (its extension
// dropped: "C:/x/ABC.zip" gives ABC.101, ABC.102 ... or, zipped, the archive ABC.zip holding
// them, in that folder). Only the files of this set are replaced. Returns the files written
// (the archive alone when zipped); empty when no record type had rows.
QStringList SaveDifExport(Tdm &dm, const QString &herdCode, const DifExportChoice &choice,
                          const QString &chosenFile, Progress *progress = nullptr);

// The word a saved export ends with: how many files went where ("9 files written to /home/me"),
// the archive they went into, or that there was nothing to write.
QString DifSavedMessage(const QStringList &written);

// The files to attach when mailing: the set written in the Upload folder under the herd code,
// as an archive or as its non-empty record files.
QStringList DifMailFiles(Tdm &dm, const QString &herdCode, const DifExportChoice &choice,
                         Progress *progress = nullptr);

// Writes the set and mails it to the address-book entry, always by mail. True when it went.
bool MailDifExport(Tdm &dm, const QString &herdCode, const DifExportChoice &choice,
                   const QString &bookName, Progress *progress = nullptr);

} // namespace qw::exports
