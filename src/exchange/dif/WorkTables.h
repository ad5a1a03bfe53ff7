#pragma once

#include <QString>
#include <QStringList>

namespace qw {
class Progress;
class Tdm;
} // namespace qw

// The work tables of record definitions: created from a definition's [CreateTable], filled for an
// export from its [InsertData], loaded from a data-only definition, and copied into permanent
// tables.
namespace qw::dif {

// Creates the table of definition defName (an existing table stays as it is, with its rows) and,
// with insertData, fills it for an export of herdCode: each [InsertData] statement runs with
// "&Herdcode&" (any letter case) replaced by the herd code as a quoted literal, then, unless
// exportInternalId, each [ClearNationalCodes] statement. A statement that fails is skipped.
// With gauge, the gauge shows the definition's [Gauge] Title and counts the statements. Raises
// InvalidInput when the definition, its [CreateTable] or (with insertData) its [InsertData] is
// missing.
void CreateIOTable(Tdm &dm, const QString &defName, bool insertData, bool exportInternalId,
                   const QString &herdCode = {}, Progress *gauge = nullptr);

// As CreateIOTable with insertData, for a writer that reads the table once and drops it: the
// table is a temporary one of this connection (kept in memory, never written into the farm's
// file) under the same name, with the same columns and checks, filled by the same statements.
void CreateExportTable(Tdm &dm, const QString &defName, bool exportInternalId,
                       const QString &herdCode);

// Replaces every row of tableName by the data rows of definition defName ([Records] values
// split at commas, item 1 into the first column and so on), in one transaction. An empty item
// stores Null. Returns the rows stored; a row the table refuses is skipped.
int GetIniData(Tdm &dm, const QString &tableName, const QString &defName);

// The column names of a table in table order; raises DatabaseError when it does not exist.
QStringList GetFieldList(Tdm &dm, const QString &tableName);

// What MoveData did.
struct MoveCount {
    int moved = 0;
    int failed = 0; // rows the destination refused (a duplicate key, a value too long ...)
};
// Copies every row of sourceTable into destTable on the columns both have (names compared
// without regard to letter case), values bound as parameters in one transaction: a date loses
// its time of day, a yes/no column takes -1 or 0, a memo its text.
MoveCount MoveData(Tdm &dm, const QString &sourceTable, const QString &destTable,
                   const QString &statusMsg, Progress *progress = nullptr);

// Whether a table name may be written into a statement: letters, digits and "_".
bool isSafeTableName(const QString &tableName);

} // namespace qw::dif
