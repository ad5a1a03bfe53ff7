#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace qw {

class Tdm;

// A partner of the address book (table DataTrans): who receives files, by e-mail or FTP.
struct AddressBookEntry {
    int id = 0; // 0: not saved yet
    QString centreName;
    QString method = QStringLiteral("E"); // "E" e-mail, "F" FTP
    QString email;
    QString userName;
    QString userPassword;
    QString host;
    QString port; // as typed: digits only, empty for the default 21
    QString downloadDir;
    QString uploadDir;
    bool addHerdcode = false;
};

// Every entry, by name.
QList<AddressBookEntry> loadAddressBook(Tdm &data);
// The entry of that id; an entry with id 0 when there is none.
AddressBookEntry loadAddressBookEntry(Tdm &data, int id);

// Adds (id 0) or updates the entry in one action; a renamed entry carries its new name into the
// herds that name it as their centre (Herd.DPCName). Empty boxes are stored as Null. Returns the
// message for the user when the entry cannot be saved (nothing is written then), or an empty
// text when it was.
QString saveAddressBookEntry(Tdm &data, AddressBookEntry &entry);
bool deleteAddressBookEntry(Tdm &data, int id);

// The FTP keys of Config.Ini: where the maker's server is and how files to it are sent.
struct FtpSettings {
    QString sendUsing; // "FTP" or "e-Mail"
    QString host;
    QString port;
    QString supportFiles;      // folder of the drug and bull lists
    QString upload;            // folder that receives uploads
    bool uploadToMaker = true; // Settings/UploadToFerrowick

    static FtpSettings load();
    void save() const;
    // The port to connect to: 21 unless the setting is a port number.
    int portNumber() const;
};

// The maker's FTP server when Config.Ini names none.
inline const QString DefaultMakerFtpHost = QStringLiteral("ftp.quillowen.com");

// A port as typed: empty (the default 21) or a number from 1 to 65535.
bool isValidPort(const QString &text);

} // namespace qw
