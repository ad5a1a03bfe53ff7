#pragma once

#include "platform/Prompter.h"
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
    // The tick has closed the window: it is not shown again.
    bool closedForGood() const { return closedForGood_; }

private:
    bool closedForGood_ = false;
};

extern TfrmWelcome *frmWelcome;

// The splash window stays on top of every other window, so a message or question asked while it
// is up (an update script's error, the database version's messages, a damaged or missing farm)
// would open underneath it, and the start would look hung. Installed as the program's prompter
// for the whole run, this one hides the splash while the farmer reads or answers and shows it
// again afterwards; once the splash has closed it only hands everything on.
class PromptsAboveSplash final : public Prompter {
public:
    PromptsAboveSplash(Prompter &inner, TfrmWelcome &splash) : inner_(inner), splash_(splash) {}

    void information(const QString &text) override;
    void warning(const QString &text) override;
    void error(const QString &text) override;
    Answer yesNo(Risk risk, const QString &text) override;
    Answer yesCancel(Risk risk, const QString &text) override;
    Answer yesNoCancel(Risk risk, const QString &text) override;
    Answer yesNoNoToAll(Risk risk, const QString &text) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                     const QString &defaultValue) override;
    QString openFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &suggestedPath,
                     const QString &filter) override;
    QString chooseFolder(const QString &caption, const QString &folder) override;

private:
    template <typename Ask>
    auto asideOfSplash(Ask ask);

    Prompter &inner_;
    TfrmWelcome &splash_;
};

} // namespace qw
