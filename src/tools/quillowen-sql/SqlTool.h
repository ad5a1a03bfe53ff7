#pragma once

#include <QStringList>

class QIODevice;
class QTextStream;

namespace qw::sqltool {

// quillowen-sql --data DIR [--now "YYYY-MM-DD HH:MM:SS"] [-e SQL]... [FILE]
//
// Opens DIR/Data/Master.db (a new farm database when there is none) and runs each statement
// through the Jet dialect, as the program's RunSQL does: the -e statements in order, else one
// statement per line of FILE or of standard input (blank lines and lines beginning "--" skipped).
// A statement that returns rows prints a header of column names and its rows as CSV; a failing
// statement prints "error: " and the reason on err and the run goes on. Returns the exit code: 0,
// 1 when any statement failed, 2 when the command line or the database is unusable.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err, QIODevice &input);

// Whether a statement gives rows to print (a SELECT that is not a SELECT ... INTO, and the other
// statements that return rows) rather than changing data.
bool returnsRows(const QString &statement);

} // namespace qw::sqltool
