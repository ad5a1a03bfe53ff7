#pragma once

#include "animals/lact/FactoryReceipts.h"
#include "shell/ui/EditDialog.h"

#include <optional>

namespace qw {
class DateEntry;
}
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class BandCombo;

// The receipt dialog ("Add Factory Receipt" / "Edit Factory Receipt"): Save checks and writes the
// receipt and closes; a refused value keeps the dialog open on its box.
class TfrmAddEditReceipt : public EditDialog {
    Q_OBJECT
public:
    explicit TfrmAddEditReceipt(const ReceiptForm &form, QWidget *parent = nullptr);

    // The boxes as a form; nullopt while the date box holds a text that is no date.
    std::optional<ReceiptForm> form();
    void Save();

    QLabel *lblTitle = nullptr;
    qw::DateEntry *deDate = nullptr;
    QLineEdit *edtMilk = nullptr;
    QLineEdit *edtFatPercent = nullptr;
    QLineEdit *edtFatKg = nullptr;
    QLineEdit *edtProteinPercent = nullptr;
    QLineEdit *edtProteinKg = nullptr;
    QLineEdit *edtBMCC = nullptr;
    BandCombo *dblcBand = nullptr;
    QLineEdit *edtCows = nullptr;
    QLineEdit *edtDays = nullptr;
    QLineEdit *edtTemp = nullptr;
    QLineEdit *edtNotes = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void focusLeft(QWidget *from, QWidget *to) override;

private:
    ReceiptForm form_;
};

} // namespace qw
