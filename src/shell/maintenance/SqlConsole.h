#pragma once

#include <QString>
#include <QStringList>

namespace qw {

class Tdm;

// What the SQL console does, without its window. Every statement goes through the Jet layer.

// Runs one action statement (blanks and line breaks around it trimmed) as one action: all its
// rows change or none do. Shows "Update Successful." with the number of rows changed, or
// "Update Failed." with the database's reason; true on success.
bool ConsoleUpdate(Tdm &data, const QString &sql);

// Runs the script's lines one by one from SQLTemp.txt beside the program (deleted afterwards),
// as the line-by-line script runner does: a failing line is skipped and the rest run. The whole
// run is one action. Shows "Finished.", with the number of lines that failed when any did.
void ConsoleRunScript(Tdm &data, const QStringList &lines);

// Whether rows of the query may be edited in the grid: only a query whose columns all come from
// one base table that has a key, the whole key among them.
bool ConsoleQueryEditable(Tdm &data, const QString &sql);

// Builds table CellCounts: one row per in-milk cow of the herd, one INTEGER column per herd test
// of the last ten (newest first, named DD-MM-YY) with her cell count at that test. Returns the
// query that shows it with the cows' details.
QString BuildCellCounts(Tdm &data, const QString &herdCode);

// Writes the script box to the file; false, with the reason, when it cannot.
bool SaveConsoleScript(const QString &fileName, const QString &text, QString *why = nullptr);

} // namespace qw
