#pragma once

#include "events/drugs/DrugForms.h"
#include "shell/ui/EditDialog.h"

namespace qw {
class DateEntry;
}
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

// A purchase (batch) of a drug: add or edit by the form's caption ("Add Drug Receipt" / "Edit
// Drug Receipt"). Accepted only after a good save.
class TfrmAddEditDrugReceipt : public EditDialog {
    Q_OBJECT
public:
    explicit TfrmAddEditDrugReceipt(DrugReceiptForm &form, QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDrug = nullptr;
    qw::DateEntry *deDate = nullptr;
    QLineEdit *edtQuantity = nullptr;
    QLineEdit *edtAvailable = nullptr;
    QLineEdit *edtBatch = nullptr;
    QLineEdit *edtExpiry = nullptr;
    QLineEdit *edtNotes = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void focusLeft(QWidget *from, QWidget *to) override;
    QWidget *firstBox() const override;

private:
    // The boxes but the date, which only a save takes (DateEntry::value).
    void readBoxes();
    void save();
    DrugReceiptForm &form_;
};

} // namespace qw
