/*
 * Answers the pages' requests by passing them to mainServices, whose pointer is tested per call
 * because it is set only while the main window lives. Without it, herd and group read as empty
 * strings, and the control and count calls do nothing.
 */
#include "shell/MainWindowHost.h"

#include "core/Errors.h"
#include "core/Tdm.h"
#include "shell/MainServices.h"

namespace qw {

QString MainWindowHost::CurrentHerd() const
{
    return mainServices ? mainServices->CurrentHerd() : QString();
}

QString MainWindowHost::CurrentGroup() const
{
    return mainServices ? mainServices->CurrentGroup() : QString();
}

db::Dataset &MainWindowHost::Cows()
{
    // A reference cannot express "no dataset", so a missing data module is thrown as an error.
    if (!dm)
        throw DatabaseError(QStringLiteral("The data module has not been created."));
    return dm->qCow;
}

bool MainWindowHost::LocateCow(const QString &herdCode, const QString &searchField,
                               const QString &searchId)
{
    if (mainServices)
        return mainServices->LocateCow(herdCode, searchField, searchId);
    // This fallback searches only the rows already in the cow list: herdCode is ignored and no
    // herd or group is switched. A closed list gives false without a search.
    return Cows().isOpen() && Cows().locate(searchField, searchId);
}

void MainWindowHost::DisableControls()
{
    if (mainServices)
        mainServices->DisableControls();
}

void MainWindowHost::EnableControls()
{
    if (mainServices)
        mainServices->EnableControls();
}

void MainWindowHost::ShowGroupCount()
{
    if (mainServices)
        mainServices->ShowGroupCount();
}

} // namespace qw
