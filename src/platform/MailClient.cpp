/*
 * Finds xdg-email, starts it with the message as arguments and turns its outcome into a bool. The
 * path is searched afresh on each call.
 */
#include "platform/MailClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

namespace qw::MailClient {

namespace {

QString program()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
}

} // namespace

bool available()
{
    return !program().isEmpty();
}

bool compose(const QString &to, const QString &subject, const QString &body,
             const QString &attachment, int waitMilliseconds)
{
    const QString xdgEmail = program();
    if (xdgEmail.isEmpty())
        return false;
    // Each argument is passed separately without a shell, so spaces and quotes in the subject or
    // body need no escaping.
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
                          QStringLiteral("--body"), body};
    if (!attachment.isEmpty())
        arguments << QStringLiteral("--attach") << attachment;
    arguments << to;

    // Owned by no one: a mail program that keeps xdg-email running past the wait outlives this
    // call, and the process object goes when it ends.
    auto *process = new QProcess;
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(xdgEmail, arguments);
    if (!process->waitForStarted(5000)) {
        delete process;
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    // The limit is checked between rounds, so the wait can overrun slightly. With 0 the loop is
    // skipped and a process still running counts as success. Handlers of the caller can run inside
    // processEvents().
    while (process->state() != QProcess::NotRunning && waited.elapsed() < waitMilliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        process->waitForFinished(50);
    }
    if (process->state() != QProcess::NotRunning) {
        // No events are processed between the state check and this connect, so the finish cannot
        // be missed.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    // The exit code means something only after a normal exit; a crash gives false.
    const bool ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return ok;
}

} // namespace qw::MailClient
