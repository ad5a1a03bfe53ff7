#pragma once

#include "core/Errors.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QString>
#include <memory>

// Files that come from outside the program: a centre's record files and the national lists, a
// farmer's CSV files and lists of cows, the files of a cow-transfer archive, the data copy read
// back. Every one is read through OutsideText (or OutsideLines on it): a piece at a time, never
// whole, with a limit on the file's size, checked before any of it is read, and a limit on the
// length of a line, so that reading any file of any size takes a few megabytes of memory.
namespace qw {

// The largest outside file the program reads: 512 MB. The largest real ones are a few tens of
// megabytes (docs/record-files.md says which, and how they were measured).
inline constexpr qint64 kLargestOutsideFile = 512LL * 1024 * 1024;

// A line longer than its reader's limit: the file is refused, naming the file, the line and the
// limit.
class LineTooLong : public InvalidInput {
public:
    LineTooLong(const QString &message, qint64 line, qsizetype limit)
        : InvalidInput(message),
          line_(line),
          limit_(limit)
    {
    }
    qint64 line() const { return line_; }
    qsizetype limit() const { return limit_; }

private:
    qint64 line_;
    qsizetype limit_;
};

// The text of an outside file, decoded a piece at a time in the encoding TextCodec tells for the
// whole file (a first pass over its bytes, also a piece at a time, tells it and counts the lines).
class OutsideText {
public:
    // Raises InOutError when the file cannot be read, and InvalidInput, before any of it is
    // read, when it holds more than largestFile bytes.
    explicit OutsideText(const QString &path, qint64 largestFile = kLargestOutsideFile);
    ~OutsideText();
    OutsideText(const OutsideText &) = delete;
    OutsideText &operator=(const OutsideText &) = delete;

    const QString &path() const { return path_; }
    text::Encoding encoding() const { return encoding_; }
    qint64 size() const { return size_; }
    // The lines of the file as text::splitLines counts them (counted on the bytes, so a guide
    // only for UTF-16): the maximum of a gauge.
    qint64 lineCount() const { return lineCount_; }

    // The next piece of the text; false at the end of the file. Raises InOutError when the file
    // cannot be read on.
    bool read(QString &piece);

private:
    QString path_;
    QFile file_;
    qint64 size_ = 0;
    qint64 piece_ = 0; // bytes read at a time
    qint64 lineCount_ = 0;
    text::Encoding encoding_ = text::Encoding::Windows1252;
    std::unique_ptr<text::StreamDecoder> decoder_;
    QByteArray buffer_;
};

// The lines of an outside file one at a time, split as text::splitLines splits them.
class OutsideLines {
public:
    // As OutsideText; a line longer than longestLine characters raises LineTooLong when it is
    // reached, its text never held.
    OutsideLines(const QString &path, qsizetype longestLine,
                 qint64 largestFile = kLargestOutsideFile);

    // The next line, without its end; false after the last.
    bool next(QString &line);
    // The number of the line last returned, from 1.
    qint64 lineNumber() const { return lineNumber_; }
    const OutsideText &text() const { return text_; }

private:
    OutsideText text_;
    qsizetype longestLine_;
    QString piece_;
    qsizetype at_ = 0;       // in piece_
    bool lastWasCr_ = false; // the last piece ended in CR: an LF starting the next ends nothing
    bool ended_ = false;
    qint64 lineNumber_ = 0;
    bool fill();
};

// The whole text of a small outside file that is shown whole (a script opened in the SQL
// console), read through OutsideText with the given limit, which keeps it small.
QString ReadOutsideText(const QString &path, qint64 largestFile);

// Whether two files hold the same bytes, compared a piece at a time; false when either cannot
// be read.
bool SameFileContents(const QString &a, const QString &b);

} // namespace qw
