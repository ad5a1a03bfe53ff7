#pragma once

#include "events/EventPorts.h"

namespace qw {

// The Events page's host in the running program: the main window's services (mainServices) and
// the data module's cow list.
class MainWindowHost final : public EventHost {
public:
    QString CurrentHerd() const override;
    db::Dataset &Cows() override;
    bool LocateCow(const QString &herdCode, const QString &searchField,
                   const QString &searchId) override;
    void DisableControls() override;
    void EnableControls() override;
    void ShowGroupCount() override;
};

} // namespace qw
