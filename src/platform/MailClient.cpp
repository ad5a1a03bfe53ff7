#include "platform/MailClient.h"

#include <QProcess>
#include <QStandardPaths>

namespace qw::MailClient {

bool available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty();
}

bool compose(const QString &to, const QString &subject, const QString &body,
             const QString &attachment)
{
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
                          QStringLiteral("--body"), body};
    if (!attachment.isEmpty())
        arguments << QStringLiteral("--attach") << attachment;
    arguments << to;
    return QProcess::startDetached(QStringLiteral("xdg-email"), arguments);
}

} // namespace qw::MailClient
