/*
 * Runs the queued start-up steps in the order they were added and hands status and trace texts to
 * callbacks that may be left unset.
 */
#include "shell/StartupSequence.h"

namespace qw {

void StartupSequence::addStep(const QString &status, Action action)
{
    steps_.append({status, std::move(action)});
}

void StartupSequence::run()
{
    if (hasRun_)
        return;
    // Set before the first step, so that run() called from inside a step returns at once and a
    // step that throws is not tried again.
    hasRun_ = true;
    for (const Step &step : std::as_const(steps_)) {
        if (!step.status.isEmpty() && onStatus)
            onStatus(step.status);
        if (step.action)
            step.action();
        if (stopped_)
            return;
    }
    if (onFinished)
        onFinished();
}

QStringList StartupSequence::statuses() const
{
    QStringList texts;
    for (const Step &step : steps_)
        texts.append(step.status);
    return texts;
}

void StartupSequence::trace(const QString &line) const
{
    if (onTrace)
        onTrace(line);
}

void StartupSequence::status(const QString &text) const
{
    if (onStatus)
        onStatus(text);
}

void AfterSplash::run() const
{
    for (const auto *hook : {&showChangeLog, &collectWorkabilities, &checkLastFerrowickUpload})
        if (*hook)
            (*hook)();
}

} // namespace qw
