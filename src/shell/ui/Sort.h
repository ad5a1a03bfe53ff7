#pragma once

#include <QDialog>

namespace qw {

// The sort window of the lists.
// Created at start-up and kept for the whole run.
class TfrmSort : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSort(QWidget *parent = nullptr);
    ~TfrmSort() override;
};

extern TfrmSort *frmSort;

} // namespace qw
