/*
 * Forks a child that gives up root, runs the callback and sends its text back as UTF-8 through a
 * pipe, which the parent drains before collecting the exit status.
 */
#include "support/OrdinaryUser.h"

#include <QFile>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qw::test {

QString asOrdinaryUser(const QStringList &openFolders, const std::function<QString()> &work,
                       bool *ok)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        if (ok)
            *ok = false;
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (::geteuid() == 0) {
            for (const QString &folder : openFolders)
                ::chmod(QFile::encodeName(folder).constData(), 0777);
            // The group changes first: once the user ID is no longer root's, setgid would be
            // refused.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
        }
        const QByteArray bytes = work().toUtf8();
        (void)!::write(pipeEnds[1], bytes.constData(), size_t(bytes.size()));
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray said;
    char buffer[1024];
    ssize_t n;
    // Draining comes before waitpid, because a child blocked on a full pipe would never exit.
    while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (ok)
        *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return QString::fromUtf8(said);
}

} // namespace qw::test
