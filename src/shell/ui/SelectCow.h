#pragma once

#include <QDialog>

namespace qw {

// The cow picker that finds a cow by her number.
// Created at start-up and kept for the whole run.
class TfrmSelectCow : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectCow(QWidget *parent = nullptr);
    ~TfrmSelectCow() override;
};

extern TfrmSelectCow *frmSelectCow;

} // namespace qw
