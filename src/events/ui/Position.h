#pragma once

#include <QDialog>

namespace qw {

// The legs-treated dialog of a treatment.
// Created at start-up and kept for the whole run.
class TfrmPosition : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPosition(QWidget *parent = nullptr);
    ~TfrmPosition() override;
};

extern TfrmPosition *frmPosition;

} // namespace qw
