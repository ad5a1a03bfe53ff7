#pragma once

#include <QDialog>

namespace qw {

// The embryo donor of an embryo transfer.
// Created at start-up and kept for the whole run.
class TfrmDonor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDonor(QWidget *parent = nullptr);
    ~TfrmDonor() override;
};

extern TfrmDonor *frmDonor;

} // namespace qw
