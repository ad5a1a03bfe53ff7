#pragma once

#include "shell/PageHost.h"

#include <QString>

namespace qw {

struct CowEditorForm;
struct AwardForm;
struct WorkabilityForm;

// What the Cows page's logic asks of the main window: the pages' host (current herd and group,
// cow list, LocateCow) plus the group refresh after a delete.
class CowHost : public PageHost {
public:
    // Reruns the current group's cow list (the main window's GroupChange).
    virtual void GroupChange() = 0;
    // The group selector gets the focus (after add, edit and delete).
    virtual void FocusGroupSelector() {}
};

// What the card's logic asks of its window.
class CowView {
public:
    virtual ~CowView() = default;
    // The herd drop-down shows the cow's herd again (a refused move).
    virtual void ShowCowHerd() {}
    // The liveweight entry's boxes changed, or one of them should take the focus.
    virtual void ShowWeightEntry() {}
    virtual void FocusWeightField(int field) { (void)field; }
    // The weighings or the weight report were reopened.
    virtual void ShowWeights() {}
    virtual void SetBusy(bool busy) { (void)busy; }
};

// The dialogs the card opens; each shows itself modally and returns the outcome.
class CowDialogs {
public:
    virtual ~CowDialogs() = default;
    // The cow editor on a prepared form; true when it saved.
    virtual bool EditCow(CowEditorForm &form) = 0;
    // The award dialog; true when the farmer pressed Save.
    virtual bool EditAward(AwardForm &form) = 0;
    // The picture viewer on a file.
    virtual void ShowImage(const QString &path) { (void)path; }
    // The workabilities dialog of the card (with its Clear button) on a prepared form.
    virtual void EditWorkabilities(WorkabilityForm &form) { (void)form; }
};

} // namespace qw
