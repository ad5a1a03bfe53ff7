#pragma once

#include <QDialog>

namespace qw {

// The herds dialog.
// Created at start-up and kept for the whole run.
class TfrmHerds : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHerds(QWidget *parent = nullptr);
    ~TfrmHerds() override;
};

extern TfrmHerds *frmHerds;

} // namespace qw
