#pragma once

#include <QString>
#include <functional>

namespace qw {

class Tdm;

// The cow the farmer was on, kept by her key across work that closes the data module's datasets
// and the connection (a backup, a restore, a herd-test import that backs the farm up first).
// ResetOpenTables keeps her as it closes the cow list; whoever reopens what the window shows
// then gives her back with ReturnToKeptCow, so that the farmer stays on her, not on the first
// cow of the list.
struct KeptCowHooks {
    // Makes the cow of the herd current the way the main window does (LocateCow by NationalID);
    // true when she was found. Without it, she is found in the cow list itself.
    static std::function<bool(const QString &herdCode, const QString &nationalId)> Locate;
};

// Keeps the current cow of the cow list (none when it is closed or empty).
void KeepCurrentCow(Tdm &data);
// The kept cow made current again and forgotten; true when she still exists where she can be
// shown. Nothing happens when no cow is kept or the cow list is closed.
bool ReturnToKeptCow(Tdm &data);

} // namespace qw
