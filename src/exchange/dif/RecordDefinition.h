#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Record definitions: the layout of every fixed-width DIF record file the program reads or
// writes, and the SQL of the work table that holds its rows. Nothing about a layout is compiled
// in; each lives in <program folder>/Defs/<DefName>.Ini:
//
//   [Records]            one field per line: key "=" RecordName,Type,DataStart,DataLength,
//                        Modifier,Process (a data-only definition: one data row per line)
//   [CreateTable] SQL=   the statement that creates the work table
//   [InsertData]         one statement per line that fills it for an export ("&Herdcode&"
//                        stands for the herd being exported)
//   [ClearNationalCodes] one statement per line that blanks made-up national IDs
//   [Gauge] Title=       the status text while the table is built
//
// Lines are read raw (no quotes stripped, no trimming inside a value): a key ends at its first
// "=", whatever its length. Section and key names are matched without regard to letter case.
//
// Defs/DIFLookup.Ini chooses the layout version (a suffix such as "A"): [DIFCurrent] <type>=
// <suffix> for writing, [DIFLookup] <type>:<line length>=<suffix> for reading files whose lines
// have that length. A centre's new layout needs only an IDIF<type><suffix>.Ini and one line.
namespace qw::dif {

// The field types of a definition row.
enum DataType { String = 0, Number = 1, Date = 2, Float = 3, NoType = 4 };

// One row of [Records].
struct FieldDef {
    QString recordName;
    // String .. Float; NoType when the line has no type item; -1 when the type word is none of
    // the four (compared exactly), which readers and writers take as String.
    int dataType = -1;
    int dataStart = 0;  // first character in the line, from 1 (reading only)
    int dataLength = 0; // width in characters
    int modifier = 0;   // Float scale: read values are divided by it, written ones multiplied
    QString process;    // "CowNationalID", "BullNationalID", "BullNaturalBullID", "DECIMAL<n>"

    // The type readers and writers act on.
    int effectiveType() const { return dataType < 0 ? String : dataType; }
};

// One loaded definition file.
struct RecordDefinition {
    QString name;                   // "IDIF103A"
    QString path;                   // the file it came from
    QList<FieldDef> fields;         // [Records] in file order
    QList<QStringList> dataRows;    // [Records] values split at commas (data-only definitions)
    QString createTableSql;         // empty when the section or key is missing
    QStringList insertData;         // statements, file order
    QStringList clearNationalCodes; // statements, file order
    QString gaugeTitle;
    bool hasCreateTable = false;
    bool hasInsertData = false;
};

// The Defs folder beside the program.
QString defsFolder();

// Whether a definition name can name a file inside the Defs folder: letters, digits and "_",
// at most 40 characters.
bool isSafeDefName(const QString &defName);

// Loads <defsFolder>/<defName>.Ini (file name matched without regard to letter case). Raises
// InvalidInput naming the file when the name is not safe, the file is missing or unreadable, it
// has no [Records] section, or a DataStart, DataLength or Modifier is not a whole number.
RecordDefinition GetImportDef(const QString &defName, const QString &folder = defsFolder());

// The text of a definition line after its key and "=" (everything after the first "="; the
// whole text when it has none).
QString ChopIni(const QString &line);

// The layout suffix for a record type: [DIFCurrent] of the type, or with recordLength above 0
// the [DIFLookup] "<type>:<recordLength>" value when there is one. Empty when the lookup file or
// the key is missing.
QString GetDIFInfo(const QString &difType, int recordLength, const QString &folder = defsFolder());

// Whether a record type may be part of a name: exactly three letters or digits.
bool isRecordType(const QString &type);

} // namespace qw::dif
