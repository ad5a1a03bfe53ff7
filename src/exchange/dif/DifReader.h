#pragma once

#include "core/OutsideFiles.h"

#include <QString>
#include <QStringList>

namespace qw {
class Progress;
class Tdm;
} // namespace qw

// Reading DIF record files: plain text, one fixed-width record per line, the record type in
// columns 1 to 3. Files are Windows-1252 unless TextCodec tells another encoding; lines end with
// CR LF or LF. A line counts only when it holds at least three characters after trimming.
// A record file is read a line at a time (OutsideLines): one larger than the program reads is
// refused by its size, and one with a line longer than kLongestRecordLine characters is no
// record file; both raise InvalidInput naming the file, and nothing is changed.
namespace qw::dif {

// Far above the longest layout (a few hundred characters).
inline constexpr qsizetype kLongestRecordLine = 10000;

// The record lines of a record file, one at a time: lines shorter than three characters after
// trimming are passed over.
class RecordLines {
public:
    // Raises InOutError when the file cannot be read, InvalidInput when it is too large.
    explicit RecordLines(const QString &fileName);
    // The next record line; false after the last. Raises InvalidInput at a line longer than
    // any record.
    bool next(QString &line);
    // The file's line number of the line last returned, and the lines of the file.
    qint64 lineNumber() const { return lines_.lineNumber(); }
    qint64 lineCount() const { return lines_.text().lineCount(); }

private:
    OutsideLines lines_;
};

// What ImportFile did.
struct ReadCount {
    int lines = 0;      // record lines read
    int inserted = 0;   // rows stored
    int skipped = 0;    // lines refused: a number that is not one, a duplicate key, a value too
                        // long for its column, a made-up ID without its source
    QString definition; // the definition used, with its layout suffix
};

// Reads file fileName into table tableName with definition defName; a name beginning "IDIF"
// gets the layout suffix for the record type and length of the file's first record line
// (GetDIFInfo). With createTable the table is first made from the definition (CreateIOTable).
// Only definition rows whose RecordName is a column of the table are used (letter case
// ignored), so one definition serves a work table ("103") and a permanent one ("Lactation").
//
// Values are bound, never spliced into SQL: a String loses every "'" and keeps the rest (a
// double quote included); a Date is yyyymmdd; a Float is divided by its Modifier. When a
// field is empty, Process "BullNaturalBullID" makes BullID from LocalBullID (its last six digits
// without leading zeros; no LocalBullID skips the line), "BullNationalID" and "CowNationalID"
// make NationalID "#" + the last eight characters of BullID or CowID padded with "0".
//
// One transaction: a date or float that cannot be read raises InvalidInput naming the file,
// the line and the field, and nothing of the file stays. A file that cannot be read raises
// InOutError; a file too large, a line too long or a first line that does not begin with a
// record type raises InvalidInput.
ReadCount ImportFile(Tdm &dm, const QString &fileName, const QString &defName,
                     const QString &tableName, const QString &statusMsg, bool createTable,
                     Progress *progress = nullptr);

} // namespace qw::dif
