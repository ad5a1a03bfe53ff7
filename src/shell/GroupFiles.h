#pragma once

#include <QString>
#include <QStringList>

// Management groups on disk: <data folder>/Groups/<name>.txt holds the group's cow-list query one
// clause per line ("SELECT Cow.*", "FROM Cow,Options", "WHERE (...)", "AND (...)" ...,
// "ORDER BY Cow.CowID"), <name>.ini its column layout. File names are matched without regard to
// letter case.
namespace qw {

// The two groups the program relies on: the start-up group when none is set, and the group in
// which the cow locator looks for a cow outside the current group.
QString AllAnimalsCurrentlyInHerd();
QString AllAnimalsEverInHerd();

// <data folder>/Groups/<groupName>.<extension>, using the letter case of a file that exists.
QString GroupFilePath(const QString &groupName, const QString &extension = QStringLiteral("txt"));

// The names of the group files (*.txt, any letter case) in the Groups folder, without their
// extension, sorted without regard to case. Empty when there is no such folder.
QStringList GroupFileNames();

// The largest group file the program reads: far more than any group needs (a hand-picked list of
// every cow of a large herd is some tens of kilobytes); a larger file is not a group.
constexpr qint64 MaxGroupFileSize = 1024 * 1024;

// Whether the file is larger than MaxGroupFileSize (asked of the file system, nothing is read).
bool GroupFileTooLarge(const QString &path);

// The message for a group file too large to be a group.
QString GroupFileTooLargeMessage(const QString &path);

// The lines of a group's query file. Raises InOutError when the group has no file, or when the
// file is too large to be a group (it is then not read).
QStringList ReadGroupFile(const QString &groupName);

// A group's condition made safe to add to: the whole condition in brackets after "WHERE", so
// that a herd, date or filter condition joined to it with AND limits all of it. A hand-written
// "(A) OR (B)" becomes "WHERE ((A) OR (B))", never "A from every herd, or B in this one".
// condition is the text after the WHERE keyword; empty gives empty.
QString WhereCondition(const QString &condition);

// A group's statement taken apart at its own WHERE and ORDER BY (found outside brackets and
// quotes, in any letter case): the lines before the condition ("SELECT Cow.*",
// "FROM Cow,Options"), and the condition, its lines joined with blanks. A statement without a
// WHERE keeps every line but its ORDER BY in head.
struct GroupStatementParts {
    QStringList head;
    QString condition;
};
GroupStatementParts SplitGroupStatement(const QStringList &lines);

// The condition lines of the group's query (those beginning "WHERE" or "AND", exactly so) joined
// with single blanks and bracketed whole (WhereCondition); empty when there are none. Raises
// InOutError when the group has no file.
QString GroupSQL(const QString &group);

// The current herd as the cow list restricts itself to it: "AND (HerdCode = 'X')", or
// "AND (HerdCode = Null)" (no cow) when no herd is selected.
QString HerdConditionLine(const QString &herd);

// The statement of a group's cow list in a herd, as lines: the group's query without its ORDER BY,
// its condition bracketed whole, then the herd condition. Raises InOutError when the group has
// no file.
QStringList GroupCowListLines(const QString &groupName, const QString &herd);

// The same for a group statement given as lines (the group editor's, before it is saved).
QStringList CowListLines(const QStringList &statement, const QString &herd);

// The message of a group whose statement cannot be opened.
QString InvalidGroupMessage(const QString &groupName);

} // namespace qw
