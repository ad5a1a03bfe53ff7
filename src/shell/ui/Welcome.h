#pragma once

#include "shell/StartupSequence.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QTimer;

namespace qw {

// The splash window: up from the first moment of the run until 750 ms after the start-up
// sequence, carrying the status of each start-up step and, with the "CHECK" argument, a trace.
class TfrmWelcome : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWelcome(QWidget *parent = nullptr);
    ~TfrmWelcome() override;

    // Writes the status line and repaints it at once (the start-up steps block the event loop).
    void setStatus(const QString &text);
    void addTrace(const QString &line);
    // Puts the window in the middle of the screen.
    void centreOnScreen();

    QLabel *lblStatus = nullptr;
    QPlainTextEdit *mCheckStart = nullptr;
    QTimer *Timer1 = nullptr;

    // Run, in order, after the one tick of the timer has closed the window.
    AfterSplash afterSplash;

    // The timer's tick: disables the timer, closes the window, runs the after-splash hooks.
    void Timer1Timer();
};

extern TfrmWelcome *frmWelcome;

} // namespace qw
