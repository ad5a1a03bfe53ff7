#pragma once

#include <QString>

// Column definitions as the farm database writes them (see ColumnTypes.h): the one place that
// turns an Access type into SQLite's declaration, for CREATE TABLE and ALTER TABLE in Jet, for
// SELECT ... INTO and for rebuilt tables.
namespace qw::db::types {

enum class ColumnKind { Text, Memo, Integer, Counter, Double, Currency, DateTime, YesNo, Blob };

struct ColumnType {
    ColumnKind kind = ColumnKind::Memo;
    int length = 0; // Text: the most characters it holds
};

// An Access type word of Jet's DDL ("TEXT", "LONG", "FLOAT4", "YESNO", "COUNTER" ...) with the
// size written after it (0 when none). False for a word Access does not know. TEXT without a
// size holds 255 characters, as in Jet.
bool accessType(const QString &word, int size, ColumnType *type);

// Reads back a declared type of the database ("TEXT(9)", "TEXT", "DATETIME", "YESNO" ...).
ColumnType declaredColumnType(const QString &declared);

// The declared type word: "TEXT(9)", "TEXT", "INTEGER", "DOUBLE", "CURRENCY", "DATETIME",
// "YESNO", "BLOB" (a counter is "INTEGER").
QString declaredType(ColumnType type);

// A column's definition: "[Name] TEXT(9) COLLATE NOCASE CHECK (length([Name]) <= 9)",
// "Flag YESNO NOT NULL DEFAULT 0", "ID INTEGER PRIMARY KEY AUTOINCREMENT" ...
QString columnDefinition(const QString &name, ColumnType type);

// A name as SQLite needs it written: bare when it is a plain word, else in brackets.
QString quotedName(const QString &name);

} // namespace qw::db::types
