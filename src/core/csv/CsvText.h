#pragma once

#include "core/OutsideFiles.h"

#include <QList>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <memory>

// The comma-separated text the program writes and reads: Windows-1252 (on read, UTF-8 or UTF-16
// as TextCodec tells them), CR LF line ends, "," between fields, text in double quotes.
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

// Splits CSV text into records. A quoted field may hold commas, doubled quotes and line breaks;
// a stray quote inside a quoted field (one not doubled and not followed by a comma or the end of
// the line) is dropped, as files from other programs often carry them. A quoted field left open
// at the end of the file ends at its own line end instead of swallowing the rest. Empty lines
// are no records.
QList<Record> parse(const QString &text);
// The fields of one line, parsed the same way.
Record parseLine(const QString &line);

// The longest record of a CSV file read: far above the longest line any file the program reads
// holds (a row of a transfer archive with every note filled is a few kilobytes).
inline constexpr qsizetype kLongestRecord = 1 << 20;

// The records of a CSV file from outside, parsed as parse does, read one at a time from the file
// (OutsideText): its size is limited, and so is a record's length. A record longer than
// longestRecord characters raises LineTooLong; a quoted field still open that many characters
// after its record began ends at its own line end, as one open at the end of the file does.
class RecordReader {
public:
    // Raises as OutsideText when the file cannot be read or is too large.
    explicit RecordReader(const QString &path, qsizetype longestRecord = kLongestRecord,
                          qint64 largestFile = kLargestOutsideFile);
    RecordReader(const RecordReader &) = delete;
    RecordReader &operator=(const RecordReader &) = delete;
    // The next record; false at the end of the file.
    bool next(Record &record);
    // The lines read up to the end of the last record, and the lines of the file: a gauge's
    // position and maximum.
    qint64 linesRead() const { return lines_; }
    qint64 lineCount() const { return text_.lineCount(); }

private:
    OutsideText text_;
    qsizetype longestRecord_;
    QString buffer_; // the file's text from the record being read on
    qsizetype pos_ = 0;
    bool complete_ = false; // buffer_ holds the rest of the file
    qint64 lines_ = 0;
    bool afterCr_ = false;
    qsizetype width_ = 0;
    bool fill();
    void countLines(qsizetype to);
    LineTooLong tooLong() const;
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
