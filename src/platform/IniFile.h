#pragma once

#include "platform/IniDocument.h"

#include <QString>
#include <QStringList>

namespace qw {

// One INI file on disk, used the way Windows programs use theirs: every read and every write
// opens the file afresh (there is no cache, so a change made by anybody is seen at once). A
// missing file reads as empty and is created by the first write. The rules of names, values and
// order are those of IniDocument. Files are Windows-1252 with CR LF line ends; a file that starts
// with a UTF-8 byte-order mark is read and written back as UTF-8.
//
// Writes return false when the file cannot be written; errorString() then says why.
class IniFile {
public:
    explicit IniFile(QString path) : path_(std::move(path)) {}

    const QString &path() const { return path_; }

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const;
    bool writeString(const QString &section, const QString &key, const QString &value);

    // A value that is not a whole number (blanks around it allowed) gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool writeInteger(const QString &section, const QString &key, int value);

    // A whole number other than 0 is true; a value that is not a whole number gives the default.
    // Written as "1" or "0".
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    bool writeBool(const QString &section, const QString &key, bool value);

    QStringList readSections() const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // The section's key names in file order.
    QStringList readSection(const QString &section) const;
    // The section's keys with their values (quotes stripped) in file order.
    QList<IniEntry> readSectionValues(const QString &section) const;

    // Removing what is not there succeeds and leaves the file untouched.
    bool deleteKey(const QString &section, const QString &key);
    bool eraseSection(const QString &section);

    // The whole file, for reading many keys at one opening.
    IniDocument document() const { return IniDocument::load(path_); }

    QString errorString() const { return error_; }

private:
    bool save(const IniDocument &doc);

    QString path_;
    QString error_;
};

} // namespace qw
