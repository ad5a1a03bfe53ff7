#pragma once

#include <QString>

namespace qw {

// The per-user key/value store that stands in for the Windows registry under HKEY_CURRENT_USER.
// Each registry key is a section of one INI file in the user's configuration folder, each value a
// key of that section ("[Software\Ferrowick\Quillowen]").
class Registry {
public:
    // The program's own key.
    static QString programKey() { return QStringLiteral("Software\\Ferrowick\\Quillowen"); }

    // The store's file: the user's configuration folder, unless a test set another.
    static QString storeFile();
    // Points the store at another file (tests); an empty path restores the default.
    static void setStoreFile(const QString &path);

    static QString readString(const QString &key, const QString &name,
                              const QString &defaultValue = QString());
    // False when the store cannot be written.
    static bool writeString(const QString &key, const QString &name, const QString &value);
    static bool valueExists(const QString &key, const QString &name);
    // Removes the value; true also when it was not there.
    static bool deleteValue(const QString &key, const QString &name);
};

} // namespace qw
