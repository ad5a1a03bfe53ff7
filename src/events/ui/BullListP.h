#pragma once

#include <QDialog>

namespace qw {

// The mating picker of a pregnancy test: the services it may confirm.
// Created at start-up and kept for the whole run.
class TfrmBullListP : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBullListP(QWidget *parent = nullptr);
    ~TfrmBullListP() override;
};

extern TfrmBullListP *frmBullListP;

} // namespace qw
