#pragma once

#include <QDialog>

namespace qw {

// The transfer window: the only road to the Internet (FTP, HTTP download, mail, dial-up).
// Created at start-up and kept for the whole run.
class TfrmInternet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInternet(QWidget *parent = nullptr);
    ~TfrmInternet() override;
};

extern TfrmInternet *frmInternet;

} // namespace qw
