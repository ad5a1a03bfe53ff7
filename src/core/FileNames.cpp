/*
 * Decides which names may become files, first by characters alone and then, for names from
 * outside, also by a list of reserved patterns.
 */
#include "core/FileNames.h"

#include <QRegularExpression>

namespace qw {

bool NameStaysInFolder(const QString &name)
{
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20)
            return false;
    return true;
}

bool MayBeExchangeFile(const QString &name)
{
    if (name == QLatin1String("..") || !NameStaysInFolder(name))
        return false;
    // The search is unanchored apart from ^ and $: "Herd.INI" is refused, "herd.ini.txt" is
    // accepted, and "updates.txt" passes because the dot must follow "update".
    static const QRegularExpression programOwned(
        QStringLiteral(
            "^update\\.|^internet\\.log$|^quillowen|\\.(ini|exe|dll|so|sh|bat|cmd|com)$"),
        QRegularExpression::CaseInsensitiveOption);
    return !name.contains(programOwned);
}

QString UnsafeNameMessage(const QString &kind)
{
    return kind + QStringLiteral(" names may not hold \\ / : * ? \" < > | or begin with \".\".")
           + QStringLiteral("\r\rPlease Try Again");
}

} // namespace qw
