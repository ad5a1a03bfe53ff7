#pragma once

#include <QDialog>

namespace qw {

// The small "Please Wait" window shown, without being modal, while the internal backup copies
// and compacts the database.
class TfrmPleaseWait : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPleaseWait(QWidget *parent = nullptr);
    // Shows the window and paints it at once (the work that follows keeps the message loop
    // waiting).
    void showNow();
};

// Fills the internal backup's please-wait hooks with a window made when shown and released when
// hidden.
void installPleaseWaitWindow();

} // namespace qw
