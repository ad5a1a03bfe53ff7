#pragma once

#include "core/csv/CsvText.h"
#include "core/db/Database.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace qw {
class Progress;

// What an import read, for callers that report it.
struct CsvImportCount {
    int inserted = 0;
    int skipped = 0; // lines with more values than the table has columns, or values it refused
};

// Loads a CSV file into a table, all in one transaction.
//
// Without createTableSQL the file's first line names the columns of a new scratch table CSVIn
// (each TEXT(200); a title DATE or TIME becomes iDATE or iTIME of TEXT(150); empty titles after
// the last named one, a spreadsheet's padding, make no column); when that table
// cannot be made the user is told "Problem in data file." and the result is false. With
// createTableSQL ("CREATE TABLE Name (...)") that table is dropped, made anew and filled, from
// the second line when firstRowHeader, else from the first; false when it cannot be made.
//
// Values: a quoted field keeps its commas, quotes and line breaks; blanks at both ends are
// trimmed; an empty field is Null and "" an empty text. Values going into number, date or Yes/No
// columns are converted (dates in the program's day-month-year order); a line whose values the
// table refuses, or with more values than columns, is skipped; a short line is padded with Null.
// Under a CSVIn column titled ALTERED or LASTDPC (the last such, not the first column) a value
// of 11 characters or more loses its time of day.
//
// The file is read a record at a time (csv::RecordReader). When statusMsg is not empty, progress
// shows on the given window. A file that cannot be read raises InOutError, and one larger than
// the program reads InvalidInput, before anything is changed; a record longer than the program
// reads raises LineTooLong, and nothing is changed.
bool ImportCSV(db::Database &db, const QString &pathAndFile, Progress *progress,
               const QString &statusMsg, const QString &createTableSQL, bool firstRowHeader,
               CsvImportCount *count = nullptr);

// Inserts parsed lines one at a time into an existing table through one prepared statement, in
// the caller's transaction: field c of a line goes into column targets[c] (an empty name leaves
// the field out), its value converted by the rules above for that column's type; field
// shortenField loses its time of day as above. Blank lines are passed over; a line with more
// fields than targets, or whose values the table refuses, is skipped and counted.
class CsvRowInserter {
public:
    CsvRowInserter(db::Database &db, const QString &table, const QStringList &targets,
                   int shortenField = -1);
    ~CsvRowInserter();
    CsvRowInserter(const CsvRowInserter &) = delete;
    CsvRowInserter &operator=(const CsvRowInserter &) = delete;

    void add(const csv::Record &record);
    const CsvImportCount &count() const { return count_; }

private:
    struct Columns;
    std::unique_ptr<Columns> columns_;
    db::Statement insert_;
    int width_ = 0;
    int shortenField_ = -1;
    CsvImportCount count_;
};

} // namespace qw
