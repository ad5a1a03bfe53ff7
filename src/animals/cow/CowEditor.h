#pragma once

#include "shell/EditForm.h"

#include <QDate>
#include <QString>

namespace qw {

class CowHost;
namespace db {
class Dataset;
}

// The boxes of the cow editor "Add Cow" / "Edit Cow", with the hidden national IDs and breeds of
// the sire and dam the lookups found, and the two flags that make the lookups run.
// The caption is "Add Cow" or "Edit Cow"; the old key is the edited cow's NationalID.
struct CowEditorForm : EditForm {
    QString storedName, storedStudName; // the edited cow's, not tested for duplicates

    QString cowId, herdCode, name, status, breed, studName, herdbook, tattoo, earTag, appendix;
    QString nlisId, nlisRf;
    QDate dateOfBirth, purchaseDate;
    QString sireId, sireName, sireNationalId, sireBreed;
    QString damHerdCode, damId, damName, damNationalId, damBreed;
    bool sireChanged = false;
    bool damChanged = false;
};

// The boxes a check sends the focus back to.
enum class CowEditorField { None, CowId, HerdCode, Name, StudName, Sire, DamHerd, DamId };

// The cow editor's rules, without its window.
class CowEditor {
public:
    // Add mode in a herd: Status "Dry", the herd in HerdCode and Dam Herd, the rest empty.
    static CowEditorForm ForAdd(const QString &herdCode);
    // Edit mode from the current row of the cow list. The stored breed is kept: it is recomputed
    // only when a parent is looked up again.
    static CowEditorForm ForEdit(const db::Dataset &cow);

    // Leaving a non-empty Cow ID box in add mode: a number in use is emptied.
    static CowEditorField LeaveCowID(CowEditorForm &form);
    // Leaving the Sire or Dam ID box after typing: the parent is looked up. One that is not
    // found leaves no national ID behind, so Save never stores a parent the boxes do not show.
    static CowEditorField LeaveSire(CowEditorForm &form);
    static CowEditorField LeaveDam(CowEditorForm &form);
    static void LeaveDamHerd(CowEditorForm &form);
    // The bull chosen in the bull search becomes the sire.
    static void TakeSire(CowEditorForm &form, const QString &bullId, const QString &nationalId,
                         const QString &name, const QString &breed);
    // Leaving a changed Name or Stud Name box: refused when another cow has it, unless the
    // DuplicateNames setting is "Y".
    static CowEditorField LeaveName(CowEditorForm &form);
    static CowEditorField LeaveStudName(CowEditorForm &form);

    // "&Save": checks, then adds or updates the cow with her weighings' ages and her pedigree row
    // as one action, and makes her the current cow. The box to focus when refused, else None.
    static CowEditorField SaveCow(CowEditorForm &form, CowHost &host);

private:
    static void recalcBreed(CowEditorForm &form);
};

} // namespace qw
