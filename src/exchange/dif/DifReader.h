#pragma once

#include <QString>
#include <QStringList>

namespace qw {
class Progress;
class Tdm;
}

// Reading DIF record files: plain text, one fixed-width record per line, the record type in
// columns 1 to 3. Files are Windows-1252 unless they begin with a byte-order mark; lines end with
// CR LF or LF. A line counts only when it holds at least three characters after trimming.
// A file with a line longer than kLongestRecordLine characters is no record file: the readers
// below refuse it (InvalidInput naming the file and the line) before anything is changed.
namespace qw::dif {

// Far above the longest layout (a few hundred characters).
inline constexpr qsizetype kLongestRecordLine = 10000;

// What ImportFile did.
struct ReadCount {
    int lines = 0;     // record lines read
    int inserted = 0;  // rows stored
    int skipped = 0;   // lines refused: a number that is not one, a duplicate key, a value too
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
// InOutError; a first line that does not begin with a record type raises InvalidInput.
ReadCount ImportFile(Tdm &dm, const QString &fileName, const QString &defName,
                     const QString &tableName, const QString &statusMsg, bool createTable,
                     Progress *progress = nullptr);

// Splits a combined DIF file into one file per record type in outFolder, named "DIF." + the
// type ("DIF.102", "DIF.103" ...), written with CR LF in Windows-1252 (in UTF-8 with its
// byte-order mark when a line holds a character Windows-1252 lacks, which only a source with a
// byte-order mark can bring, so that no character is lost). The source is read first;
// only then are the old DIF.* files of the folder deleted. Lines whose first three characters are
// not letters or digits are left out. Returns the files written, in type order.
QStringList SplitDIF(const QString &fileName, const QString &outFolder, Progress *progress = nullptr);

// Keeps in fileName only the lines that begin with difType; deletes the file when none is left.
void CleanPCF(const QString &fileName, const QString &difType);

} // namespace qw::dif
