#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace qw {

// The work that runs once, when the main window is first shown: each step first puts its status
// text on the splash window, then does its work. When the last step is done the splash timer is
// started (finished), whose tick closes the splash and runs the after-splash hooks.
class StartupSequence {
public:
    using Action = std::function<void()>;

    // status empty: the step leaves the previous status text.
    void addStep(const QString &status, Action action);
    // Runs the steps once; later calls do nothing. A step that throws ends the sequence there:
    // the error goes to the caller (the application error handler) and finished is not called.
    void run();
    bool hasRun() const { return hasRun_; }
    // Called by a step: the steps after it do not run and finished is not called (the program
    // is ending).
    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }
    // The statuses of the steps, in order (empty for steps without one).
    QStringList statuses() const;

    // Where the status texts and the trace lines go (the splash window).
    std::function<void(const QString &)> onStatus;
    std::function<void(const QString &)> onTrace;
    // Called after the last step: enables the splash timer.
    Action onFinished;

    // Appends a line to the start-up trace.
    void trace(const QString &line) const;
    // Puts a status text on the splash window from inside a step (an empty text clears it).
    void status(const QString &text) const;

private:
    struct Step {
        QString status;
        Action action;
    };
    QList<Step> steps_;
    bool hasRun_ = false;
    bool stopped_ = false;
};

// What follows the splash window's one tick, in this order: the change log, the workability
// collection and the data-copy reminder. Each does nothing until its window is built.
struct AfterSplash {
    std::function<void()> showChangeLog;
    std::function<void()> collectWorkabilities;
    std::function<void()> checkLastFerrowickUpload;

    void run() const;
};

} // namespace qw
