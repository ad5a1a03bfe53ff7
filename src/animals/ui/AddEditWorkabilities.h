#pragma once

#include "animals/workability/Workability.h"

#include "shell/ui/EditDialog.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace qw {

// The scoring dialog: likability, temperament and milking speed of one cow. Its caption
// ("Add Workabilities" or "Edit Workabilities") decides the mode; Save writes the scores whole.
// A score letter A to E typed in a list chooses it and moves on.
class TfrmAddEditWorkabilities : public EditDialog {
    Q_OBJECT
public:
    TfrmAddEditWorkabilities(WorkabilityForm &form, QWidget *parent = nullptr);

    // The "&Clear" button (shown when opened from the cow card).
    void setClearVisible(bool visible);

    QLabel *lblTitle = nullptr;
    QLabel *pnlID = nullptr;
    QLabel *pnlName = nullptr;
    QComboBox *cmbLikability = nullptr;
    QComboBox *cmbTemperament = nullptr;
    QComboBox *cmbMilkingSpeed = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void save();
    WorkabilityForm &form_;
};

} // namespace qw
