#pragma once

#include <QDialog>

namespace qw {

// The cow-list picker: the cows a group event, cow copy or cow move applies to.
// Created at start-up and kept for the whole run.
class TfrmGroupEvent : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGroupEvent(QWidget *parent = nullptr);
    ~TfrmGroupEvent() override;
};

extern TfrmGroupEvent *frmGroupEvent;

} // namespace qw
