#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace qw {

// The SQL helpers that fail silently (RunSQL and RunSQLParams return false, GetSQLInteger -1,
// GetSQLDate 0 ...) keep that contract for every caller. An action that must happen whole
// (one event for one cow) still has to learn that one of its statements was refused, or it would
// commit a half-done cow. While a Log is open, every failure the helpers swallow is also written
// into it, so the one who opened it can undo the action; callers outside see nothing new.
//
// Logs nest: a failure goes to the innermost open log only, because the inner action decides for
// itself (it undoes its own work and raises, and its caller may carry on).
class SwallowedFailures {
public:
    SwallowedFailures() = default;
    SwallowedFailures(const SwallowedFailures &) = delete;
    SwallowedFailures &operator=(const SwallowedFailures &) = delete;

    // Called where a failure is swallowed: notes it in the innermost open log, if any.
    void note(const QString &message);
    bool logging() const { return !open_.empty() && open_.back() != nullptr; }

    // Collects the swallowed failures while it lives.
    class Log {
    public:
        explicit Log(SwallowedFailures &owner);
        ~Log();
        Log(const Log &) = delete;
        Log &operator=(const Log &) = delete;

        bool failed() const { return !failures_.isEmpty(); }
        const QStringList &failures() const { return failures_; }

    private:
        friend class SwallowedFailures;
        SwallowedFailures &owner_;
        QStringList failures_;
    };

    // Statements whose failure is part of the plan (dropping a work table that may not be there)
    // run inside one of these: what fails meanwhile is not noted in the enclosing log.
    class Expected {
    public:
        explicit Expected(SwallowedFailures &owner);
        ~Expected();
        Expected(const Expected &) = delete;
        Expected &operator=(const Expected &) = delete;

    private:
        SwallowedFailures &owner_;
    };

private:
    void pop(const Log *log);
    std::vector<Log *> open_; // innermost last; nullptr while an Expected is open
};

} // namespace qw
