#pragma once

#include <QList>
#include <QString>

class QAbstractItemModel;

namespace qw {
class Progress;
namespace db {
class Database;
}

// Writes the rows of a Jet query to a CSV file: the column names as the first line when titles,
// then one line per row, text, memo and dates in double quotes, whole numbers and currency bare,
// other reals rounded to two decimals, Yes/No as True or False, Null as nothing. Writes no file
// when the query has no rows. The gauge, when given, counts the rows. Returns the rows written;
// a query that fails or a file that cannot be written raises.
int ExportCSV(db::Database &db, const QString &queryString, const QString &pathAndFile, bool titles,
              Progress *gauge = nullptr);

// Writes what a grid shows: the given model columns in that order (the grid's order, hidden
// columns left out), each value as its display text. With titles the first line is
// "Quillowen Excel Export" and the second the column titles. Text and dates are quoted, numbers
// bare, Yes/No (a bool value) True or False; a Null or an empty display text gives nothing. The
// file is written also when there are no rows.
void ExportGridCSV(const QAbstractItemModel &model, const QList<int> &columns,
                   const QString &pathAndFile, bool titles, Progress *progress = nullptr);

} // namespace qw
