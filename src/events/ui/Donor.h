#pragma once

#include "events/ui/EntryDialog.h"

#include <memory>

namespace qw {
class DateEntry;
}
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class LookupCombo;
struct DonorSelection;
namespace db {
class Dataset;
}

// The embryo donor of an embryo transfer: the donor's herd and number, her name, and the embryo
// recovery date. It edits the donor the Events page keeps between saves.
// Created at start-up and kept for the whole run.
class TfrmDonor : public EntryDialog {
    Q_OBJECT
public:
    explicit TfrmDonor(QWidget *parent = nullptr);
    ~TfrmDonor() override;

    // Shows the dialog on the donor; "&Save" (with a donor and a recovery date) or "&Cancel"
    // (no donor) writes back into it.
    void Edit(DonorSelection &donor);

    QLabel *lblHeading = nullptr;
    LookupCombo *dblcDonorHerd = nullptr;
    QLineEdit *edtDonorID = nullptr;
    QLineEdit *edtName = nullptr;
    DateEntry *deDate = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnSave = nullptr;

    void btnSaveClick();
    void btnCancelClick();

    // Closing the dialog any way but "&Save" leaves no donor.
    void reject() override;

protected:
    void focusLeft(QWidget *from, QWidget *to) override;

private:
    // The donor boxes to and from the selection; the recovery date is shown when the dialog opens
    // and taken by Save alone, so that a date being typed is not put back.
    void pull();
    void push();
    void focusOn(int donorFocus);

    std::unique_ptr<db::Dataset> qHerds_;
    DonorSelection *donor_ = nullptr;
};

extern TfrmDonor *frmDonor;

} // namespace qw
