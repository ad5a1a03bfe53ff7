#pragma once

#include <QDate>
#include <QDialog>

class QLabel;
class QPushButton;

namespace qw {

// The connection-failure window, shown when the farm database does not open at start-up. It
// offers the newest sound dated copy of the database in place of the damaged file, or, when
// there is none, the restore of a backup archive. Either way the program then closes, so that
// the next start opens the repaired database. Created at start-up and kept for the whole run.
class TfrmConnection : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConnection(QWidget *parent = nullptr);
    ~TfrmConnection() override;

    // The date of the newest dated copy that opens; null when none.
    QDate CheckBackup() const;
    // Fills the status line and the action button.
    void FormShow();
    // Restores the dated copy (after the warning), or a backup archive the farmer chooses.
    void btnRestoreClick();

    QLabel *lblTitle = nullptr;
    QLabel *lblStatus = nullptr;
    // The damaged database and the copy on offer side by side: dates, cows and events.
    QLabel *lblCompare = nullptr;
    QPushButton *btnRestore = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

extern TfrmConnection *frmConnection;

} // namespace qw
