#pragma once

#include "events/CalfDetails.h"
#include "events/ui/EntryDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

// The calf details of a calving: breed, names, tattoo, NLIS visual ID and ear tag of one calf.
// Created at start-up and kept for the whole run.
class TfrmAddCalf : public EntryDialog {
    Q_OBJECT
public:
    explicit TfrmAddCalf(QWidget *parent = nullptr);
    ~TfrmAddCalf() override;

    // Shows the dialog on the calf's prepared details; true (Tag 1) when the farmer saved them,
    // which are then in calf.
    bool Edit(CalfDetailsForm &calf);

    // 1 when the calf was saved, 0 otherwise.
    int Tag = 0;

    QLabel *lblHeading = nullptr;
    QLineEdit *edtCalfID = nullptr;
    QLineEdit *edtBreed = nullptr;
    QLineEdit *edtStudName = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtTattoo = nullptr;
    QLineEdit *edtNLIS = nullptr;
    QLineEdit *edtEarTag = nullptr;
    QCheckBox *cbTwin = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnSave = nullptr;

    void btnSaveClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void focusLeft(QWidget *from, QWidget *to) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pull();
    void push();
    void focusOn(CalfFocus focus);

    CalfDetailsForm *calf_ = nullptr;
};

extern TfrmAddCalf *frmAddCalf;

} // namespace qw
