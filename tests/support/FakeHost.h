/*
 * Stands in for the main window with plain public fields: a test sets the herd and group, and
 * reads back what a page asked for. Cow lookups run on the real dataset in dm, which must be set
 * before Cows or LocateCow is called.
 */
#pragma once

// The main window as pages' tests see it: a herd, a group, and the data module's cow list.

#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "shell/GroupFiles.h"
#include "shell/PageHost.h"

#include <QString>

namespace qw::test {

class FakeHost final : public PageHost {
public:
    QString CurrentHerd() const override { return herd; }
    QString CurrentGroup() const override { return group; }
    db::Dataset &Cows() override { return dm->qCow; }
    bool LocateCow(const QString &herdCode, const QString &searchField,
                   const QString &searchId) override
    {
        ++located;
        lastLocated = searchId;
        lastLocatedHerd = herdCode;
        // Another herd ends the condition before locate, so the cow list stays where it is.
        const bool found = herdCode == herd && dm->qCow.locate(searchField, searchId);
        EnableControls();
        return found;
    }
    void DisableControls() override { ++suspended; }
    void EnableControls() override
    {
        // LocateCow enables the controls even when nothing was suspended; the count then stays at
        // 0.
        if (suspended > 0)
            --suspended;
    }
    void ShowGroupCount() override {}

    QString herd = QStringLiteral("1234567");
    QString group = AllAnimalsCurrentlyInHerd();
    int located = 0;
    QString lastLocated;
    QString lastLocatedHerd;
    int suspended = 0;
};

} // namespace qw::test
