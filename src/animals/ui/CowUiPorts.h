#pragma once

#include "animals/cow/CowPorts.h"

class QWidget;

namespace qw {

// The Cows page's host in the running program: the main window's services and the data
// module's cow list.
class CowMainWindowHost final : public CowHost {
public:
    QString CurrentHerd() const override;
    QString CurrentGroup() const override;
    db::Dataset &Cows() override;
    bool LocateCow(const QString &herdCode, const QString &searchField,
                   const QString &searchId) override;
    void DisableControls() override;
    void EnableControls() override;
    void ShowGroupCount() override;
    bool CowListFocused() const override;
    void GroupChange() override;
    void FocusGroupSelector() override;
};

// The card's dialogs, made for each use and shown modally over parent.
class CowDialogsUi final : public CowDialogs {
public:
    CowDialogsUi(CowHost &host, QWidget *parent) : host_(host), parent_(parent) {}
    bool EditCow(CowEditorForm &form) override;
    bool EditAward(AwardForm &form) override;
    void ShowImage(const QString &path) override;
    void EditWorkabilities(WorkabilityForm &form) override;

private:
    CowHost &host_;
    QWidget *parent_;
};

} // namespace qw
