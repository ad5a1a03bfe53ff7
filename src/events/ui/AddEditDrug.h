#pragma once

#include "events/drugs/DrugForms.h"
#include "shell/ui/EditDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

// "Drug Maintenance": adds a drug taken into stock or edits a stocked one (mode by the form's
// caption "Add Drug" / "Edit Drug"). Accepted only after a good save.
class TfrmAddEditDrug : public EditDialog {
    Q_OBJECT
public:
    explicit TfrmAddEditDrug(DrugForm &form, QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLineEdit *edtID = nullptr;
    QLineEdit *edtShortName = nullptr;
    QComboBox *cmbMeasure = nullptr;
    QLabel *lblStock = nullptr;
    QLineEdit *edtStock = nullptr;
    QLineEdit *edtMilkDays = nullptr;
    QLineEdit *edtMilkHours = nullptr;
    QLineEdit *edtMeatDays = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void focusLeft(QWidget *from, QWidget *to) override;
    QWidget *firstBox() const override;

private:
    void readBoxes();
    void save();
    DrugForm &form_;
};

} // namespace qw
