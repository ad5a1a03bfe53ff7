#pragma once

#include "shell/PageHost.h"

namespace qw {

// The pages' host in the running program: the main window's services (mainServices) and the
// data module's cow list.
class MainWindowHost final : public PageHost {
public:
    QString CurrentHerd() const override;
    QString CurrentGroup() const override;
    db::Dataset &Cows() override;
    bool LocateCow(const QString &herdCode, const QString &searchField,
                   const QString &searchId) override;
    void DisableControls() override;
    void EnableControls() override;
    void ShowGroupCount() override;
};

} // namespace qw
