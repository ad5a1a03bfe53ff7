#pragma once

#include <QDialog>

namespace qw {

// The import and recalculation window: carries the import engines and serves as the
// progress window of the bulk recalculations, key renames, CSV reader and backups.
// Created at start-up and kept for the whole run.
class TfrmImport : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImport(QWidget *parent = nullptr);
    ~TfrmImport() override;
};

extern TfrmImport *frmImport;

} // namespace qw
