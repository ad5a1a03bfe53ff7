#pragma once

// The forms of the drug dialogs: what the boxes hold, as the farmer typed it. The boxes of
// numbers hold text, an empty box counting as 0 where the stock rules say so.

#include "shell/EditForm.h"

#include <QDate>
#include <QString>

namespace qw {

// The drug dialog ("Drug Maintenance"); caption "Add Drug" or "Edit Drug".
struct DrugForm : EditForm {
    int productId = 0; // "Drug ID", read-only
    QString shortName; // upper case, at most 40 characters
    QString measure;   // a UnitOFMeasure.UOM
    QString stock;     // edit mode only
    QString milkDays;  // fractional days allowed
    QString milkHours;
    QString meatDays; // whole days
};

// The purchase dialog; caption "Add Drug Receipt" or "Edit Drug Receipt". oldKey holds the
// purchase's ID when editing.
struct DrugReceiptForm : EditForm {
    int productId = 0;
    QString drugName;        // shown above the boxes
    QString measure;         // shown beside both quantity boxes
    double stock = 0;        // the drug's StockOnHand when the dialog opened
    double lastQuantity = 0; // the purchase quantity last taken over into "Quantity Available"
    QDate date;
    QString quantity;
    QString available;
    QString batch;  // up to 10
    QString expiry; // up to 10, free text
    QString notes;  // up to 100
};

} // namespace qw
