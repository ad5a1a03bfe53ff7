#include "core/FileNames.h"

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

QString UnsafeNameMessage(const QString &kind)
{
    return kind + QStringLiteral(" names may not hold \\ / : * ? \" < > | or begin with \".\".")
           + QStringLiteral("\r\rPlease Try Again");
}

} // namespace qw
