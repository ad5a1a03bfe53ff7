/*
 * Holds an exclusive file lock from a successful tryAcquire until release or destruction. The
 * state is an open descriptor on Unix and a QLockFile elsewhere; isAcquired checks both, and
 * release resets the one in use so that the guard can be acquired again.
 */
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#else
#include <QLockFile>
#endif

namespace qw {

SingleInstance::SingleInstance(QString name, QString folder)
    : name_(std::move(name)),
      folder_(folder.isEmpty() ? defaultFolder() : std::move(folder))
{
}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::defaultFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

QString SingleInstance::lockFilePath() const
{
    return QDir(folder_).filePath(name_ + QStringLiteral(".lock"));
}

bool SingleInstance::isAcquired() const
{
    return fd_ >= 0 || lock_ != nullptr;
}

#ifdef Q_OS_UNIX

bool SingleInstance::tryAcquire()
{
    if (isAcquired())
        return true;
    QDir().mkpath(folder_);
    // Each guard opens the file itself: a lock taken through another opening, in this process or
    // another, refuses this one.
    const QByteArray path = QFile::encodeName(lockFilePath());
    // Without O_CLOEXEC a started program would inherit the descriptor and could keep the lock
    // after this process ends.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // LOCK_NB makes a held lock fail at once; fd_ is set only after success, so it stays -1 here.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void SingleInstance::release()
{
    // Descriptor 0 is valid, so -1 marks none.
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}

#else

bool SingleInstance::tryAcquire()
{
    if (isAcquired())
        return true;
    QDir().mkpath(folder_);
    auto *lock = new QLockFile(lockFilePath());
    lock->setStaleLockTime(0); // a lock whose process is gone is taken over at once
    if (!lock->tryLock(0)) {
        delete lock;
        return false;
    }
    lock_ = lock;
    return true;
}

void SingleInstance::release()
{
    // Deleting a QLockFile unlocks it, and deleting null does nothing, so a repeated release is
    // harmless.
    delete static_cast<QLockFile *>(lock_);
    lock_ = nullptr;
}

#endif

} // namespace qw
