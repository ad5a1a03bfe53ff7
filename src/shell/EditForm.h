#pragma once

// What every add/edit dialog's form shares: the caption that decides whether Save inserts or
// updates, and the row's old key (the key the row had when the dialog opened), which a save
// that changes the key carries into the tables that refer to it. A page's form derives from it
// (`struct DrugReceiptForm : EditForm { ... };`).

#include <QString>

namespace qw {

struct EditForm {
    QString caption; // "Add Drug Receipt", "Edit Drug Receipt"
    QString oldKey;  // empty when adding

    // Save inserts when the caption begins "Add", else it updates the row of oldKey.
    bool adding() const { return caption.startsWith(QLatin1String("Add")); }
    // An edit whose key was changed in the dialog.
    bool keyChanged(const QString &newKey) const { return !adding() && newKey != oldKey; }
};

} // namespace qw
