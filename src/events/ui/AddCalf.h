#pragma once

#include <QDialog>

namespace qw {

// The calf details of a calving.
// Created at start-up and kept for the whole run.
class TfrmAddCalf : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddCalf(QWidget *parent = nullptr);
    ~TfrmAddCalf() override;
};

extern TfrmAddCalf *frmAddCalf;

} // namespace qw
