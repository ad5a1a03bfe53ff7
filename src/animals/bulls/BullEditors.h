#pragma once

// The forms of the bull, team-bull, semen-receipt and preferred-sires dialogs, with their
// look-ups, their cost arithmetic and their saves. Each save checks first and writes all or
// nothing; a check that fails shows its message and names the box to focus.

#include "shell/EditForm.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace qw {

// A bull picked in the bull search.
struct PickedBull {
    QString nationalId;
    QString bullId;
    QString name;
    QString breed;
};

// "Add Bull" / "Edit Bull".
struct BullForm : EditForm {
    enum class Box { None, BullID, Name, SireID, DamID, MGSID };

    QString nationalId; // hidden; the new bull's after an addition
    QString bullId;
    QString name;
    QDate dateOfBirth;
    QString herdCode;
    QString breed;
    QString herdbook;
    QString sireId, sireName, sireNationalId, sireBreed;
    QString damHerdCode, damId, damName, damNationalId, damBreed;
    QString mgsId, mgsName, mgsNationalId;
    bool mgsLocked = false; // the dam's sire fills the maternal grandsire
    QString tattoo, earTag, nlisId, nlisRf;

    // Fills an "Edit Bull" form from the bull's row and its parents' rows.
    static BullForm ForEdit(const QString &nationalId, const QString &currentHerd);

    // The look-ups run when a box is left after a change: the box to focus again, or None.
    Box LeaveSire();
    Box LeaveDam();
    Box LeaveMGS();
    // Leaving the bull ID while it is writable: a bull ID another bull has is refused.
    Box LeaveBullID();
    void PickSire(const PickedBull &bull);
    void PickMGS(const PickedBull &bull);
    // The bull's breed from his parents' breeds.
    void CalcBreed();

    // "&Save": the box to focus when a check fails (nothing written), else None.
    Box SaveBull();
};

// "Add Team Bull" / "Edit Team Bull".
struct TeamForm : EditForm {
    QString nationalId;
    QString bullId;
    QString name;
    QString type; // "A" or "N"
    QString breed;
    QString commonName1, commonName2;
    QStringList displayNames; // the combo's list, the first chosen
    QString displayName;

    // False when the display name is blank (the message shown): nothing written.
    bool SaveTeam();
};

// "Add Semen Receipt" / "Edit Semen Receipt".
struct SemenForm : EditForm {
    int id = 0; // the receipt's ID when editing
    QString nationalId;
    QString bullId;
    QString name;
    QDate date;
    QString straws;
    QString totalCost;
    QString costPerStraw;
    QString notes;

    // Straws as a whole number above 0, else the message shown and false.
    bool StrawsValid() const;
    // Leaving "Cost / Straw": the total follows the cost per straw unless within a half.
    void LeaveCostPerStraw();
    // Leaving "Total Cost": the cost per straw follows the total.
    void LeaveTotalCost();
    // False when a value is refused (the message shown): nothing written.
    bool SaveSemen();
};

// "Preferred Sires Maintenance": a cow's three preferred sires.
struct PreferredSiresForm {
    struct Sire {
        QString nationalId;
        QString bullId;
        QString name;
    };
    QString cowNationalId;
    QString cowId;
    QString cowName;
    Sire sires[3];

    // Leaving a bull ID box: false when the bull is not found ("Sire Not Found.").
    bool LeaveSire(int row);
    void Pick(int row, const PickedBull &bull);
    void Clear(int row);
    void Swap(int row, int other);
    // Replaces the cow's preferred sires as one action; three empty rows remove them.
    void SavePreferredSires() const;
};

} // namespace qw
