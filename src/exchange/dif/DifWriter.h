#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qw {
class Progress;
class Tdm;
} // namespace qw

// Writing DIF record files from work tables. A line is the fields of the definition's
// [Records] in order, each exactly its width (see DifLine.h), without separators; lines end with
// CR LF and the file is Windows-1252, written whole through a temporary file.
namespace qw::dif {

// Writes the rows of table tableName to pathAndFile with definition defName. With herdCode not
// empty only the rows of that herd (column HerdCode) are written. Returns true when a file was
// written (at least one row); with no row, false and an earlier file stays. Raises
// InvalidInput, writing nothing, when a definition field names no column of the table or a value
// does not fit its field (the message names the table, the column and the row); InOutError when
// the file cannot be written.
bool ExportDIF(Tdm &dm, const QString &pathAndFile, const QString &tableName,
               const QString &defName, const QString &herdCode, Progress *progress = nullptr);

// The record types of a file set, in the order CreateDIF writes them.
const QStringList &difSetTypes();

// Writes the chosen record types of herd herdCode, each to pathAndFile with its extension
// replaced by "." + the type, from work table <type> built by the export definition "EDIF" +
// type + the current layout suffix. The bulls (105) are written whole, every other type only
// with the herd's rows. internalId keeps the made-up "#" national IDs and builds the 103 file
// from the herd's events since seven days before its last herd test (Settings/Combined103.SQL
// merges them with the lactations). After a 108 file, Config.Ini Export108 is set to "N". A
// chosen type the herd has no rows of writes no file, and an earlier file of its name is removed.
// Returns the files written; the work tables are dropped whatever happens.
QStringList CreateDIF(Tdm &dm, const QString &pathAndFile, const QStringList &types,
                      bool internalId, const QString &herdCode, Progress *progress = nullptr);

} // namespace qw::dif
