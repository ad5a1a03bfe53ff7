/*
 * Keeps the address book of herd recording centres in the DataTrans table, and the FTP settings in
 * the program's configuration. Rows are read through one shared column list and turned into
 * entries by one function, so the list and the single lookup give the same fields. Saving checks
 * the name and port first, then inserts or updates inside a transaction, and a changed centre name
 * is carried into the Herd table too. The port check is shared by saving an entry and by the FTP
 * settings, where a blank port means 21.
 */
#include "exchange/transfer/AddressBook.h"

#include "core/Common.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"

#include <QRegularExpression>
#include <QVariant>

namespace qw {

namespace {

// Empty text is stored as null. Reading turns null back into an empty string, so the caller sees
// no difference after a save and a load.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Reads by column position, so the indexes 0 to 10 must keep the order of selectColumns. A column
// added in the middle of that list would shift every field after it.
AddressBookEntry entryOf(db::Statement &st)
{
    AddressBookEntry entry;
    entry.id = st.value(0).toInt();
    entry.centreName = st.value(1).toString();
    entry.method = st.value(2).toString();
    entry.email = st.value(3).toString();
    entry.userName = st.value(4).toString();
    entry.userPassword = st.value(5).toString();
    entry.host = st.value(6).toString();
    // A null port must become blank here: toInt would give 0, and "0" is refused by isValidPort
    // when the entry is saved again.
    entry.port = st.isNull(7) ? QString() : QString::number(st.value(7).toInt());
    entry.downloadDir = st.value(8).toString();
    entry.uploadDir = st.value(9).toString();
    entry.addHerdcode = st.value(10).toInt() != 0;
    return entry;
}

// The trailing space matters, because callers append their ORDER BY or WHERE directly.
const QString selectColumns = QStringLiteral(
    "SELECT ID, CentreName, Method, EMail, UserName, UserPassword, Host, Port, DownloadDir, "
    "UploadDir, AddHerdcode FROM DataTrans ");

} // namespace

bool isValidPort(const QString &text)
{
    // Five digits at most keep toInt from overflowing. The range test is still needed: "0" and
    // "70000" both match the pattern but are no ports.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    const QString port = text.trimmed();
    return port.isEmpty()
           || (digits.match(port).hasMatch() && port.toInt() >= 1 && port.toInt() <= 65535);
}

QList<AddressBookEntry> loadAddressBook(Tdm &data)
{
    QList<AddressBookEntry> entries;
    db::Statement st =
        db::jet::prepare(data.db, selectColumns + QStringLiteral("ORDER BY CentreName"));
    while (st.step())
        entries << entryOf(st);
    return entries;
}

// An id with no row gives a default-constructed entry, not an error.
AddressBookEntry loadAddressBookEntry(Tdm &data, int id)
{
    db::Statement st = db::jet::prepare(data.db, selectColumns + QStringLiteral("WHERE ID = ?"));
    st.bind(1, id);
    return st.step() ? entryOf(st) : AddressBookEntry{};
}

// Returns the message for the user, or an empty string on success. The entry is changed in place:
// its name is trimmed, and a new entry receives its id.
QString saveAddressBookEntry(Tdm &data, AddressBookEntry &entry)
{
    entry.centreName = entry.centreName.trimmed();
    if (entry.centreName.isEmpty())
        return QStringLiteral("Herd Recording Centre Name Can Not Be Left Blank.");
    if (!isValidPort(entry.port))
        return QStringLiteral("The Port must be a number from 1 to 65535, or left blank for 21.");
    const QVariant port =
        entry.port.trimmed().isEmpty() ? QVariant() : QVariant(entry.port.trimmed().toInt());
    // The order serves both the INSERT and the UPDATE below, which bind by position. A method
    // other than "F" is stored as "E", and true is stored as -1, as Access does.
    const QVariantList values{entry.centreName,
                              entry.method == QLatin1String("F") ? QStringLiteral("F")
                                                                 : QStringLiteral("E"),
                              textOrNull(entry.email),
                              textOrNull(entry.userName),
                              textOrNull(entry.userPassword),
                              textOrNull(entry.host),
                              port,
                              textOrNull(entry.downloadDir),
                              textOrNull(entry.uploadDir),
                              entry.addHerdcode ? -1 : 0};
    try {
        db::Transaction action(data.db);
        // An id of 0 marks an entry that has no row yet.
        if (entry.id == 0) {
            db::Statement st = db::jet::prepare(
                data.db,
                QStringLiteral(
                    "INSERT INTO DataTrans (CentreName, Method, EMail, UserName, UserPassword, Host, Port, "
                    "DownloadDir, UploadDir, AddHerdcode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            for (int i = 0; i < values.size(); ++i)
                st.bind(i + 1, values[i]);
            st.run();
            db::Statement id =
                db::jet::prepare(data.db, QStringLiteral("SELECT last_insert_rowid()"));
            if (id.step())
                entry.id = id.value(0).toInt();
        } else {
            // The old name must be read before the UPDATE overwrites it.
            QString oldName;
            {
                db::Statement old = db::jet::prepare(
                    data.db, QStringLiteral("SELECT CentreName FROM DataTrans WHERE ID = ?"));
                old.bind(1, entry.id);
                if (old.step())
                    oldName = old.value(0).toString();
            }
            db::Statement st = db::jet::prepare(
                data.db,
                QStringLiteral(
                    "UPDATE DataTrans SET CentreName = ?, Method = ?, EMail = ?, UserName = ?, "
                    "UserPassword = ?, Host = ?, Port = ?, DownloadDir = ?, UploadDir = ?, AddHerdcode = ? "
                    "WHERE ID = ?"));
            for (int i = 0; i < values.size(); ++i)
                st.bind(i + 1, values[i]);
            // The ten values fill placeholders 1 to 10, so the id goes to the eleventh, in the
            // WHERE.
            st.bind(values.size() + 1, entry.id);
            st.run();
            // Herds refer to their centre by name, not by id, so renaming "North" to "North
            // Valley" must also change the herds that hold "North". The comparison is
            // case-sensitive, so a change of case counts as a rename.
            if (!oldName.isEmpty() && oldName != entry.centreName) {
                db::Statement herds = db::jet::prepare(
                    data.db, QStringLiteral("UPDATE Herd SET DPCName = ? WHERE DPCName = ?"));
                herds.bind(1, entry.centreName);
                herds.bind(2, oldName);
                herds.run();
            }
        }
        action.commit();
    } catch (const std::exception &error) {
        return QStringLiteral("The address book entry was not saved.\r\r")
               + QString::fromUtf8(error.what());
    }
    return QString();
}

bool deleteAddressBookEntry(Tdm &data, int id)
{
    return data.RunSQLParams(QStringLiteral("DELETE * FROM DataTrans WHERE ID = ?"), {id});
}

FtpSettings FtpSettings::load()
{
    FtpSettings settings;
    const QString ftp = QStringLiteral("FTP");
    settings.sendUsing = ReadConfig(ftp, QStringLiteral("SendUsing"), QStringLiteral("FTP"));
    settings.host = ReadConfig(ftp, QStringLiteral("Host"), DefaultMakerFtpHost);
    settings.port = ReadConfig(ftp, QStringLiteral("Port"), QStringLiteral("21"));
    settings.supportFiles =
        ReadConfig(ftp, QStringLiteral("SupportFiles"), QStringLiteral("/Files"));
    settings.upload = ReadConfig(ftp, QStringLiteral("Upload"), QStringLiteral("/Incoming"));
    // Only an exact "Y" turns this on; save() writes "Y" or "N".
    settings.uploadToMaker = ReadConfig(QStringLiteral("Settings"),
                                        QStringLiteral("UploadToFerrowick"), QStringLiteral("Y"))
                             == QLatin1String("Y");
    return settings;
}

// The port is written as typed, without a check; portNumber() deals with unusable text when the
// number is needed.
void FtpSettings::save() const
{
    const QString ftp = QStringLiteral("FTP");
    WriteConfig(ftp, QStringLiteral("SendUsing"), sendUsing);
    WriteConfig(ftp, QStringLiteral("Host"), host);
    WriteConfig(ftp, QStringLiteral("Port"), port);
    WriteConfig(ftp, QStringLiteral("SupportFiles"), supportFiles);
    WriteConfig(ftp, QStringLiteral("Upload"), upload);
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("UploadToFerrowick"),
                uploadToMaker ? QStringLiteral("Y") : QStringLiteral("N"));
}

int FtpSettings::portNumber() const
{
    // isValidPort accepts blank text, hence the second test. So "990" gives 990, while "", "0" and
    // "abc" give 21.
    return isValidPort(port) && !port.trimmed().isEmpty() ? port.trimmed().toInt() : 21;
}

} // namespace qw
