#pragma once

struct sqlite3;

// The SQL functions behind Jet's: registered on every connection under the names the
// translation writes (jet_left, jet_dateadd, jet_first ...), see FunctionTable.cpp.
namespace qw::db::jet {

void registerTextFunctions(sqlite3 *db);       // Left, Mid, InStr, &, Like ...
void registerConversionFunctions(sqlite3 *db); // CStr, CLng, Val, IsNumeric, Round, Int ...
void registerDateFunctions(sqlite3 *db);       // Now, DateAdd, DateDiff, Format ...
void registerAggregates(sqlite3 *db);          // First, Last, StDev, Var

} // namespace qw::db::jet
