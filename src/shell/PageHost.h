#pragma once

// What a page asks of the main window: the herd and group selectors, the current cow and the
// cow list, and the main datasets' controls. The running program's host is MainWindowHost; tests
// use tests/support/FakeHost.h.

#include <QString>

namespace qw {

namespace db {
class Dataset;
}

class PageHost {
public:
    virtual ~PageHost() = default;
    // The herd selector's herd.
    virtual QString CurrentHerd() const = 0;
    // The group selector's group (a management group's name).
    virtual QString CurrentGroup() const = 0;
    // The cow list whose current row is the current cow (the data module's qCow).
    virtual db::Dataset &Cows() = 0;
    // Makes a cow current (switching herd or group when needed); true when found. Ends a
    // suspension of the main datasets' controls begun by DisableControls.
    virtual bool LocateCow(const QString &herdCode, const QString &searchField,
                           const QString &searchId) = 0;
    virtual void DisableControls() = 0;
    virtual void EnableControls() = 0;
    // The group-count panel shows the cow list's rows.
    virtual void ShowGroupCount() = 0;
    // The focus is on the main window's cow list.
    virtual bool CowListFocused() const { return false; }
};

} // namespace qw
