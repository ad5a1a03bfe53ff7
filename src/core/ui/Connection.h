#pragma once

#include <QDialog>

namespace qw {

// The connection-failure window, shown when the farm database does not open.
// Created at start-up and kept for the whole run.
class TfrmConnection : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConnection(QWidget *parent = nullptr);
    ~TfrmConnection() override;
};

extern TfrmConnection *frmConnection;

} // namespace qw
