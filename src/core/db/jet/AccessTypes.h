#pragma once

#include "core/db/Schema.h"

#include <QString>

// Access's type words in Jet's CREATE TABLE and ALTER TABLE, as columns of the farm database
// (which then declare themselves as every table of the database does, see schema::Column).
namespace qw::db::jet {

// TEXT(n), CHAR(n), VARCHAR(n) -> Text (TEXT without a size holds 255 characters, as in Jet);
// MEMO, LONGTEXT -> Memo; LONG, INTEGER, SHORT, BYTE -> Integer; COUNTER, AUTOINCREMENT ->
// Counter; SINGLE, DOUBLE, FLOAT, FLOAT4 -> Double; CURRENCY, MONEY -> Currency; DATETIME, DATE,
// TIME -> DateTime; YESNO, BIT, LOGICAL -> YesNo; LONGBINARY, OLEOBJECT -> Blob. False for a word
// Access does not know.
bool accessColumn(const QString &name, const QString &word, int size, schema::Column *column);

// A column read back from the type the database declares for it ("TEXT(9)", "DATETIME" ...).
schema::Column declaredColumn(const QString &name, const QString &declared);

} // namespace qw::db::jet
