#pragma once

#include "platform/TextCodec.h"

#include <QString>
#include <QStringList>
#include <QList>
#include <optional>

namespace qw {

struct IniEntry {
    QString key;
    QString value;
};

// The text of one INI file held in memory, read and changed by Windows rules:
// - section and key names are matched without regard to letter case;
// - the order of sections, keys, comments and blank lines is kept as it stands in the file;
// - a value is the raw text after the first "=" (blanks around it trimmed): commas, "=", ";",
//   backslashes and quotes are part of it; one pair of enclosing quotes (single or double) is
//   stripped on read;
// - of two keys with one name in a section the first counts; of two sections with one name the
//   first counts;
// - a new key goes after the last key of its section, a new section at the end of the file.
// IniFile reads and writes files through it; code that reads many keys of one file at once may
// load a document itself.
class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(const QStringList &lines) : lines_(lines) {}

    // Loads the file (a missing or unreadable file is an empty document).
    static IniDocument load(const QString &path);
    // Writes the document with CR LF line ends in the encoding it was read in; false on failure.
    bool save(const QString &path, QString *errorString = nullptr) const;

    const QStringList &lines() const { return lines_; }
    text::Encoding encoding() const { return encoding_; }
    void setEncoding(text::Encoding encoding) { encoding_ = encoding; }

    QStringList sections() const;
    bool sectionExists(const QString &section) const;
    // Key names of the section in file order, each once.
    QStringList keys(const QString &section) const;
    // Keys and values (quotes stripped) of the section in file order, each key once.
    QList<IniEntry> entries(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    std::optional<QString> value(const QString &section, const QString &key) const;

    // Writes the value (line breaks in it become blanks, so the file stays one key per line).
    void setValue(const QString &section, const QString &key, const QString &value);
    // Removes every line of the key in the section; false when there was none.
    bool removeKey(const QString &section, const QString &key);
    // Removes the section with its keys (every section of that name); false when there was none.
    bool removeSection(const QString &section);

private:
    struct Range {
        qsizetype header = -1; // line of "[name]"
        qsizetype end = -1;    // first line after the section
    };
    std::optional<Range> findSection(const QString &section) const;
    qsizetype findKey(const Range &range, const QString &key) const;

    QStringList lines_;
    text::Encoding encoding_ = text::Encoding::Windows1252;
};

} // namespace qw
