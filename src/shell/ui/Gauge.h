#pragma once

#include "platform/Progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace qw {

// The general progress window: a status line and a gauge, kept above the other windows, on which
// long jobs that do not use the import window report their progress.
class TfrmGauge : public QDialog, public Progress {
    Q_OBJECT
public:
    explicit TfrmGauge(QWidget *parent = nullptr);
    ~TfrmGauge() override;

    // A doubled "&&" in a status text shows as one "&".
    void setStatus(const QString &text) override;
    void setMaximum(int maximum) override;
    void setPosition(int position) override;
    int position() const override;
    void show() override;
    void hide() override;
    void breathe() override;

    QLabel *lblStatus = nullptr;
    QProgressBar *Gauge = nullptr;

protected:
    // Repaints itself whenever it becomes the active window.
    void changeEvent(QEvent *event) override;

private:
    int position_ = 0;
};

extern TfrmGauge *frmGauge;

} // namespace qw
