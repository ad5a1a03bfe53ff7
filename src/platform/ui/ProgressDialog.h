#pragma once

#include "platform/Progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace qw {

// A window that long jobs report on: a status line and a gauge, centred on the screen, shown
// without being modal and repainted as the job goes. The two progress windows of the program
// build their own layout and hand their status line and gauge to this class.
class ProgressDialog : public QDialog, public Progress {
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Dialog);

    // A doubled "&&" in a status text shows as one "&".
    void setStatus(const QString &text) override;
    void setMaximum(int maximum) override;
    void setPosition(int position) override;
    int position() const override;
    void show() override;
    void hide() override;
    void breathe() override;

    // The text a status line shows for a job's status text.
    static QString shownStatus(const QString &text);

protected:
    void setProgressWidgets(QLabel *status, QProgressBar *gauge);
    // Repaints itself whenever it becomes the active window.
    void changeEvent(QEvent *event) override;

private:
    QLabel *status_ = nullptr;
    QProgressBar *gauge_ = nullptr;
    int position_ = 0;
};

} // namespace qw
