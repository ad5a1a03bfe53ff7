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

// The lines of a group's query file. Raises InOutError when the group has no file.
QStringList ReadGroupFile(const QString &groupName);

// The condition lines of the group's query (those beginning "WHERE" or "AND", exactly so) joined
// with single blanks; empty when there are none. Raises InOutError when the group has no file.
QString GroupSQL(const QString &group);

// The current herd as the cow list restricts itself to it: "AND (HerdCode = 'X')", or
// "AND (HerdCode = Null)" (no cow) when no herd is selected.
QString HerdConditionLine(const QString &herd);

// The statement of a group's cow list in a herd, as lines: the group's query without its ORDER BY
// lines, then the herd condition. Raises InOutError when the group has no file.
QStringList GroupCowListLines(const QString &groupName, const QString &herd);

// The message of a group whose statement cannot be opened.
QString InvalidGroupMessage(const QString &groupName);

} // namespace qw
