#pragma once

#include <QList>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <memory>

// The comma-separated text the program writes and reads: Windows-1252 (or UTF-8 after a
// byte-order mark on read), CR LF line ends, "," between fields, text in double quotes.
namespace qw::csv {

// A text value in double quotes; a double quote inside it is doubled so that a spreadsheet
// reads the value back whole.
QString quoted(const QString &value);
// A value written without quotes (numbers, Yes/No); quoted after all when it holds a comma, a
// double quote or a line break, which would otherwise split the field.
QString bare(const QString &value);
// A floating-point value rounded to two decimals and written in its shortest form: 3.10 gives
// 3.1, 5.00 gives 5, 2.456 gives 2.46.
QString twoDecimals(double value);
// A number in its shortest exact form (currency, undeclared reals).
QString shortestNumber(double value);

// One field of a record as read: its text, and whether it stood in double quotes (so that ""
// reads as an empty text and a field with nothing in it as Null).
struct Field {
    QString text;
    bool quoted = false;
};
using Record = QList<Field>;

// Reads the whole file: UTF-8 (or UTF-16) after a byte-order mark, else Windows-1252. Raises
// InOutError when it cannot be read.
QString readFile(const QString &path);

// Splits CSV text into records. A quoted field may hold commas, doubled quotes and line breaks;
// a stray quote inside a quoted field (one not doubled and not followed by a comma or the end of
// the line) is dropped, as files from other programs often carry them. A quoted field left open
// at the end of the file ends at its own line end instead of swallowing the rest. Empty lines
// are no records.
QList<Record> parse(const QString &text);
// The fields of one line, parsed the same way.
Record parseLine(const QString &line);

class Parser;

// The records of parse, one at a time: a large file is read without holding all of it as fields.
// The text must outlive the reader.
class RecordReader {
public:
    explicit RecordReader(const QString &text);
    ~RecordReader();
    RecordReader(const RecordReader &) = delete;
    RecordReader &operator=(const RecordReader &) = delete;
    // The next record; false at the end of the text.
    bool next(Record &record);

private:
    std::unique_ptr<Parser> parser_;
};

// Writes lines to a file that replaces the old one only when everything was written (a failed
// export leaves the earlier file as it was). Raises InOutError when the file cannot be written.
class Writer {
public:
    explicit Writer(const QString &path);
    void writeLine(const QString &line);
    void commit();

private:
    QSaveFile file_;
    QByteArray buffer_;
    void flush();
};

} // namespace qw::csv

namespace qw {

// The two scrubbers other readers of outside CSV lines use. RemoveQuotesBetweenQuotes drops the
// stray double quotes inside quoted fields; RemoveCommaBetweenQuotes drops the commas inside
// quoted fields (the quotes stay).
QString RemoveQuotesBetweenQuotes(const QString &s);
QString RemoveCommaBetweenQuotes(const QString &s);

} // namespace qw
