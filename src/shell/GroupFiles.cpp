#include "shell/GroupFiles.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/FileUtils.h"
#include "core/SharedGlobals.h"
#include "platform/TextCodec.h"

#include <QDir>

namespace qw {

QString AllAnimalsCurrentlyInHerd() { return QStringLiteral("All Animals Currently In Herd"); }

QString AllAnimalsEverInHerd() { return QStringLiteral("All Animals Ever In Herd"); }

QString GroupFilePath(const QString &groupName, const QString &extension)
{
    // A group's name comes from the settings or the Groups table as well as from its file: a
    // name that would leave the Groups folder ("../x", "a/b") names no file there.
    QString name = groupName;
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name == QLatin1String("..") || name == QLatin1String("."))
        name = QStringLiteral("_");
    return dataFile(QStringLiteral("Groups/") + name + QLatin1Char('.') + extension);
}

QStringList GroupFileNames()
{
    QStringList names;
    const QDir folder(dataFile(QStringLiteral("Groups")));
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString &file : files)
        if (matchesFileMask(file, QStringLiteral("*.txt")))
            names << file.left(file.size() - 4);
    names.sort(Qt::CaseInsensitive);
    return names;
}

QStringList ReadGroupFile(const QString &groupName)
{
    const QString path = GroupFilePath(groupName, QStringLiteral("TXT"));
    QStringList lines;
    if (!text::readLines(path, lines))
        throw InOutError(QStringLiteral("Cannot open file \"%1\". The group file is missing.")
                             .arg(QDir::toNativeSeparators(path)));
    return lines;
}

QString GroupSQL(const QString &group)
{
    QStringList conditions;
    for (const QString &line : ReadGroupFile(group))
        if (line.startsWith(QLatin1String("WHERE")) || line.startsWith(QLatin1String("AND")))
            conditions << line;
    return conditions.join(QLatin1Char(' '));
}

QString HerdConditionLine(const QString &herd)
{
    if (herd.isEmpty())
        return QStringLiteral("AND (HerdCode = Null)");
    return QStringLiteral("AND (HerdCode = %1)").arg(QuoteSQL(herd));
}

QStringList GroupCowListLines(const QString &groupName, const QString &herd)
{
    QStringList lines;
    for (const QString &line : ReadGroupFile(groupName))
        if (!line.trimmed().startsWith(QLatin1String("ORDER"), Qt::CaseInsensitive))
            lines << line;
    lines << HerdConditionLine(herd);
    return lines;
}

QString InvalidGroupMessage(const QString &groupName)
{
    return groupName + QStringLiteral(" is an invalid Group.\r\rPlease modify and re-save or delete group.");
}

} // namespace qw
