#pragma once

#include "platform/ui/ProgressDialog.h"

class QLabel;
class QProgressBar;

namespace qw {

// The general progress window "Processing": a status line and a gauge on a window without
// border or caption bar, kept above the other windows, on which long jobs that do not use the
// import window report their progress. Created at start-up and kept for the whole run.
class TfrmGauge : public ProgressDialog {
    Q_OBJECT
public:
    explicit TfrmGauge(QWidget *parent = nullptr);
    ~TfrmGauge() override;

    QLabel *lblStatus = nullptr;
    QProgressBar *Gauge = nullptr;
};

extern TfrmGauge *frmGauge;

} // namespace qw
