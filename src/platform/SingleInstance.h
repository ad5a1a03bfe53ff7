#pragma once

#include <QString>

namespace qw {

// The guard that keeps a second copy of the program from starting. It stands in for a named
// mutex: an exclusive lock on a file named after the guard, in the user's runtime folder. The
// system drops the lock when the process ends in any way, a crash or a kill included, so a copy
// that died never blocks the next one. Child processes the program starts do not inherit it.
class SingleInstance {
public:
    // name: "Quillowen" for the program; folder: where the lock file lives (the user's runtime
    // folder when empty).
    explicit SingleInstance(QString name, QString folder = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this guard now holds the lock (or held it already); false when another guard,
    // in this process or another, holds it. Never waits.
    bool tryAcquire();
    bool isAcquired() const;
    void release();

    QString lockFilePath() const;
    static QString defaultFolder();

private:
    QString name_;
    QString folder_;
    int fd_ = -1;
    void *lock_ = nullptr; // the portable lock where file locks are not available
};

} // namespace qw
