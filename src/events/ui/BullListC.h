#pragma once

#include <QDialog>

namespace qw {

// The mating picker of a calving: the services that may have led to it.
// Created at start-up and kept for the whole run.
class TfrmBullListC : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBullListC(QWidget *parent = nullptr);
    ~TfrmBullListC() override;
};

extern TfrmBullListC *frmBullListC;

} // namespace qw
