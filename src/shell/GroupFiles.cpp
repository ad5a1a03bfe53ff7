#include "shell/GroupFiles.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/FileUtils.h"
#include "core/SharedGlobals.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFileInfo>

namespace qw {

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool wordAt(const QString &text, qsizetype at, QLatin1String word)
{
    const qsizetype end = at + word.size();
    return end <= text.size()
           && QStringView(text).mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0
           && (at == 0 || !isWordCharacter(text.at(at - 1)))
           && (end == text.size() || !isWordCharacter(text.at(end)));
}

// Where a keyword of the statement itself stands: a whole word in any letter case outside
// quotes, bracketed names and parentheses (so not the WHERE of a sub-select). -1 when none.
qsizetype topLevelWord(const QString &text, QLatin1String word, qsizetype from)
{
    int depth = 0;
    QChar closing;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            closing = c;
        else if (c == QLatin1Char('['))
            closing = QLatin1Char(']');
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            depth = qMax(depth - 1, 0);
        else if (depth == 0 && i >= from && wordAt(text, i, word))
            return i;
    }
    return -1;
}

// The statement's own ORDER BY, at or after from; -1 when none.
qsizetype topLevelOrderBy(const QString &text, qsizetype from)
{
    for (qsizetype at = topLevelWord(text, QLatin1String("ORDER"), from); at >= 0;
         at = topLevelWord(text, QLatin1String("ORDER"), at + 5)) {
        qsizetype next = at + 5;
        while (next < text.size() && text.at(next).isSpace())
            ++next;
        if (next > at + 5 && wordAt(text, next, QLatin1String("BY")))
            return at;
    }
    return -1;
}

} // namespace

QString AllAnimalsCurrentlyInHerd()
{
    return QStringLiteral("All Animals Currently In Herd");
}

QString AllAnimalsEverInHerd()
{
    return QStringLiteral("All Animals Ever In Herd");
}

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

bool GroupFileTooLarge(const QString &path)
{
    return QFileInfo(path).size() > MaxGroupFileSize;
}

QString GroupFileTooLargeMessage(const QString &path)
{
    return QStringLiteral("The group file \"%1\" is larger than 1 MB, far more than any group "
                          "needs, and is not read as a group.\r\rMove it out of the Groups folder, "
                          "or make it smaller.")
        .arg(QDir::toNativeSeparators(path));
}

QStringList ReadGroupFile(const QString &groupName)
{
    const QString path = GroupFilePath(groupName, QStringLiteral("TXT"));
    if (GroupFileTooLarge(path))
        throw InOutError(GroupFileTooLargeMessage(path));
    QStringList lines;
    if (!text::readLines(path, lines))
        throw InOutError(QStringLiteral("Cannot open file \"%1\". The group file is missing.")
                             .arg(QDir::toNativeSeparators(path)));
    return lines;
}

QString WhereCondition(const QString &condition)
{
    const QString c = condition.trimmed();
    if (c.isEmpty())
        return {};
    return QStringLiteral("WHERE (") + c + QLatin1Char(')');
}

GroupStatementParts SplitGroupStatement(const QStringList &lines)
{
    const QString text = lines.join(QLatin1Char('\n'));
    const qsizetype where = topLevelWord(text, QLatin1String("WHERE"), 0);
    GroupStatementParts parts;
    // An ORDER BY, wherever an older file has it, is dropped: the list sorts by its layout.
    QString head = text.left(where >= 0 ? where : text.size());
    if (const qsizetype order = topLevelOrderBy(head, 0); order >= 0)
        head.truncate(order);
    for (const QString &line : head.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            parts.head << line;
    if (where >= 0) {
        const qsizetype order = topLevelOrderBy(text, where);
        const qsizetype end = order >= 0 ? order : text.size();
        QString condition = text.mid(where + 5, end - where - 5);
        condition.replace(QLatin1Char('\n'), QLatin1Char(' '))
            .replace(QLatin1Char('\r'), QLatin1Char(' '));
        parts.condition = condition.trimmed();
    }
    return parts;
}

QString GroupSQL(const QString &group)
{
    QStringList conditions;
    for (const QString &line : ReadGroupFile(group))
        if (line.startsWith(QLatin1String("WHERE")) || line.startsWith(QLatin1String("AND")))
            conditions << line;
    QString joined = conditions.join(QLatin1Char(' '));
    // The first line's keyword: WHERE, or AND in a file that lacks its WHERE line.
    joined = joined.mid(joined.startsWith(QLatin1String("WHERE")) ? 5 : 3);
    return WhereCondition(joined);
}

QString HerdConditionLine(const QString &herd)
{
    if (herd.isEmpty())
        return QStringLiteral("AND (HerdCode = Null)");
    return QStringLiteral("AND (HerdCode = %1)").arg(QuoteSQL(herd));
}

QStringList CowListLines(const QStringList &statement, const QString &herd)
{
    const GroupStatementParts parts = SplitGroupStatement(statement);
    QStringList lines = parts.head;
    // Without a condition the statement is no group: the herd line then makes it fail to open,
    // which names the group as invalid.
    if (!parts.condition.isEmpty())
        lines << WhereCondition(parts.condition);
    lines << HerdConditionLine(herd);
    return lines;
}

QStringList GroupCowListLines(const QString &groupName, const QString &herd)
{
    return CowListLines(ReadGroupFile(groupName), herd);
}

QString InvalidGroupMessage(const QString &groupName)
{
    return groupName
           + QStringLiteral(" is an invalid Group.\r\rPlease modify and re-save or delete group.");
}

} // namespace qw
