#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace qw {
class Tdm;
}

// What every export to a centre or service shares: names that become file names, a folder of
// its own to write in, and the farmer's lines of a mail.
namespace qw::exports {

// Raises InvalidInput ("<what> ... cannot be a file name") unless name can name a file inside
// its folder.
void requireFileNamePart(const QString &name, const QString &what);

// A new folder beside the files an export writes (inside parent), removed with everything in it
// when the object goes. Files are written here whole first, so an export that fails halfway
// leaves the earlier files untouched, and zipping takes exactly the files written.
class StagingFolder {
public:
    explicit StagingFolder(const QString &parent);
    QString path(const QString &fileName) const;
    // Deletes the files of folder matching mask (a wildcard on bare names) and moves files
    // (which lie in this folder) into it; returns their new paths. Raises InOutError when a file
    // cannot be moved.
    QStringList replaceInto(const QString &folder, const QString &mask,
                            const QStringList &files) const;

private:
    QTemporaryDir dir_;
};

// The farmer's block of an export mail: title, a rule of 81 "-", "Name : ", "Town : " (Address3
// and Postcode), "Phone: ", the extra lines, the rule again; lines joined by CR LF.
QString herdMailBody(Tdm &dm, const QString &herdCode, const QString &title,
                     const QStringList &extra = {},
                     const QString &nameLabel = QStringLiteral("Name : "));

// A file the export wrote, or none: a file missing or empty is no attachment.
QStringList existingNonEmpty(const QStringList &files);

// One sending through the address book: the entry's CentreName, the subject, the body, the files
// (full paths) and whether it must go by mail even to an entry set up for FTP.
struct AddressBookMail {
    QString bookName;
    QString subject;
    QString body;
    QStringList attach;
    bool forceMail = false;
};
// How exports reach the transfer window; true when the files went. The transfer window sets it
// at start-up; while unset, sending reports that nothing went.
using AddressBookSender = std::function<bool(const AddressBookMail &)>;
AddressBookSender &addressBookSender();
bool AddressBookSend(const AddressBookMail &mail);

// Writes a zip archive at zipPath holding files (none of which is the archive itself), replacing
// an earlier one only once the new one is complete. Raises InOutError when it cannot.
void zipInto(const QString &zipPath, const QStringList &files);

} // namespace qw::exports
