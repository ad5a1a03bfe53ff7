/*
 * Maps registry-style reads and writes onto an INI file, the key as section and the name as entry.
 * Each call builds its own IniFile from the path storeFile() gives at that moment, so a changed
 * override applies from the next call on.
 */
#include "platform/Registry.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qw {
namespace {

// Built on first use, so it is ready even for a caller that runs during static initialisation.
QString &overrideFile()
{
    static QString path;
    return path;
}

IniFile store()
{
    return IniFile(Registry::storeFile());
}

} // namespace

QString Registry::storeFile()
{
    if (!overrideFile().isEmpty())
        return overrideFile();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(folder).filePath(QStringLiteral("Ferrowick/Registry.ini"));
}

void Registry::setStoreFile(const QString &path)
{
    overrideFile() = path;
}

QString Registry::readString(const QString &key, const QString &name, const QString &defaultValue)
{
    return store().readString(key, name, defaultValue);
}

bool Registry::writeString(const QString &key, const QString &name, const QString &value)
{
    // Creates the missing parent folders of the file; existing ones are left alone.
    QDir().mkpath(QFileInfo(storeFile()).path());
    IniFile ini = store();
    // Quoted, so that blanks at either end survive the reading rules.
    return ini.writeString(key, name, QLatin1Char('"') + value + QLatin1Char('"'));
}

bool Registry::valueExists(const QString &key, const QString &name)
{
    return store().valueExists(key, name);
}

bool Registry::deleteValue(const QString &key, const QString &name)
{
    IniFile ini = store();
    return ini.deleteKey(key, name);
}

} // namespace qw
