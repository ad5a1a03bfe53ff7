/*
 * Reads and changes string, integer and boolean entries of an INI file. Reads load an IniDocument
 * through document() and query it; changes load one, edit that copy in memory and hand it to
 * save(), which alone writes the file and sets the error text. Integers and booleans are stored as
 * text, so their writers go through writeString().
 */
#include "platform/IniFile.h"

namespace qw {
namespace {

// Base 10 is fixed, so "010" gives 10 and "0x1F" gives nothing. Empty text, "4.5" and numbers
// beyond int, such as "3000000000", give nothing too.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    return document().value(section, key).value_or(defaultValue);
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    IniDocument doc = document();
    doc.setValue(section, key, value);
    return save(doc);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const auto text = document().value(section, key);
    if (!text)
        return defaultValue;
    return wholeNumber(*text).value_or(defaultValue);
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // The default travels as 1 or 0, so a missing key or a text such as "yes" comes back as the
    // default itself, while "-3" is true.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::readSections() const
{
    return document().sections();
}

bool IniFile::sectionExists(const QString &section) const
{
    return document().sectionExists(section);
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return document().valueExists(section, key);
}

QStringList IniFile::readSection(const QString &section) const
{
    return document().keys(section);
}

QList<IniEntry> IniFile::readSectionValues(const QString &section) const
{
    return document().entries(section);
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    IniDocument doc = document();
    if (!doc.removeKey(section, key))
        return true;
    return save(doc);
}

bool IniFile::eraseSection(const QString &section)
{
    IniDocument doc = document();
    if (!doc.removeSection(section))
        return true;
    return save(doc);
}

bool IniFile::save(const IniDocument &doc)
{
    // Cleared on each attempt, so errorString() speaks of the last call that got as far as save().
    error_.clear();
    if (doc.save(path_, &error_))
        return true;
    // A failure that brought no text of its own still gets a message.
    if (error_.isEmpty())
        error_ = QStringLiteral("Unable to write to %1").arg(path_);
    return false;
}

} // namespace qw
