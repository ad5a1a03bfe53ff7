/*
 * Connects the cow card's logic to the real application: the host methods pass calls on to the
 * main window, and the dialog methods run modal windows over forms supplied by the caller. The
 * host side keeps no state of its own here, since its forwarding calls share one MainWindowHost.
 */
#include "animals/ui/CowUiPorts.h"

#include "animals/ui/AddEditCow.h"
#include "animals/ui/AddEditWorkabilities.h"
#include "animals/ui/AwardDialog.h"
#include "animals/ui/ImageViewer.h"
#include "shell/MainWindowHost.h"
#include "platform/Prompter.h"
#include "shell/MainServices.h"
#include "shell/ui/Main.h"

#include <QComboBox>

namespace qw {
namespace {

// Created on the first call and kept until the program ends, so every CowMainWindowHost object
// works through the same instance.
MainWindowHost &mainHost()
{
    static MainWindowHost host;
    return host;
}

} // namespace

QString CowMainWindowHost::CurrentHerd() const
{
    return mainHost().CurrentHerd();
}
QString CowMainWindowHost::CurrentGroup() const
{
    return mainHost().CurrentGroup();
}
db::Dataset &CowMainWindowHost::Cows()
{
    return mainHost().Cows();
}
bool CowMainWindowHost::LocateCow(const QString &herdCode, const QString &searchField,
                                  const QString &searchId)
{
    return mainHost().LocateCow(herdCode, searchField, searchId);
}
void CowMainWindowHost::DisableControls()
{
    mainHost().DisableControls();
}
void CowMainWindowHost::EnableControls()
{
    mainHost().EnableControls();
}
void CowMainWindowHost::ShowGroupCount()
{
    mainHost().ShowGroupCount();
}
bool CowMainWindowHost::CowListFocused() const
{
    return mainHost().CowListFocused();
}

// Does nothing while the main services are not set up.
void CowMainWindowHost::GroupChange()
{
    if (mainServices)
        mainServices->GroupChange();
}

// Both the main window and its group box may still be null, in which case the focus stays where it
// is.
void CowMainWindowHost::FocusGroupSelector()
{
    if (frmMain && frmMain->cmbGroup)
        frmMain->cmbGroup->setFocus();
}

// Blocks until the dialog closes; true means it was accepted, and any other way of closing gives
// false.
bool CowDialogsUi::EditCow(CowEditorForm &form)
{
    TfrmAddEditCow dialog(form, host_, parent_);
    return dialog.exec() == QDialog::Accepted;
}

bool CowDialogsUi::EditAward(AwardForm &form)
{
    TfrmAward dialog(form, parent_);
    return dialog.exec() == QDialog::Accepted;
}

// The dialog's result is dropped, so the caller is not told whether it was accepted or cancelled.
void CowDialogsUi::EditWorkabilities(WorkabilityForm &form)
{
    TfrmAddEditWorkabilities dialog(form, parent_);
    dialog.setClearVisible(true);
    dialog.exec();
}

void CowDialogsUi::ShowImage(const QString &path)
{
    TfrmImage viewer(parent_);
    // Loading comes before exec, so an unreadable picture gives a message instead of an empty
    // viewer.
    if (!viewer.LoadPicture(path)) {
        prompter().information(QStringLiteral("The picture %1 cannot be read.").arg(path));
        return;
    }
    viewer.exec();
}

} // namespace qw
