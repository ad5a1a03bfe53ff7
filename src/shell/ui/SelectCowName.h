#pragma once

#include <QDialog>

namespace qw {

// The cow picker that finds a cow by her name.
// Created at start-up and kept for the whole run.
class TfrmSelectCowName : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectCowName(QWidget *parent = nullptr);
    ~TfrmSelectCowName() override;
};

extern TfrmSelectCowName *frmSelectCowName;

} // namespace qw
