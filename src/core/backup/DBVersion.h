#pragma once

#include <QString>
#include <functional>

namespace qw {

class Tdm;

// The farm database's version (Options.DBVersion) against the program's.
enum class DBVersionCheck { Current, Older, Newer };

struct DBVersionHooks {
    // Asks the program to end once control returns to the message loop. Empty: nothing.
    static std::function<void()> EndProgram;
};

// Compares the database's version with the program's (2024). An older database (also one whose
// version cannot be read) shows the OLDER message, unpacks Update.zip of the program folder into
// the program folder so that the update applies at the next start, and ends the program: the
// caller must not write to the database after Older. A newer one shows the NEWER message and
// the program goes on. A missing or damaged Update.zip raises InOutError after the program was
// asked to end.
DBVersionCheck CheckDBVersion(Tdm &data);

QString OlderDatabaseMessage();
QString NewerDatabaseMessage();

// Deletes a value under the program's per-user registry key (Software\Ferrowick\Quillowen)
// followed by subKey, as the update scripts ask; the key is made when missing. False when the
// store cannot be written.
bool DeleteRegistryValue(const QString &subKey, const QString &valueName);

} // namespace qw
