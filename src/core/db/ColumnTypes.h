#pragma once

#include <QString>

// The declared column types of the farm database. Every table (the schema in code, CREATE TABLE
// statements in Jet, SELECT ... INTO copies) declares its columns with these words, so that
// readers can tell a date, a Yes/No or a memo from the declared type alone:
//
//   Access type                      declared as        stored as
//   TEXT(n), CHAR(n), VARCHAR(n)     TEXT(n)            text, COLLATE NOCASE, length <= n checked
//   MEMO, LONGTEXT                   TEXT               text, COLLATE NOCASE
//   LONG, INTEGER, SHORT, BYTE       INTEGER            integer
//   COUNTER, AUTOINCREMENT           INTEGER PRIMARY KEY AUTOINCREMENT
//   SINGLE, DOUBLE, FLOAT, FLOAT4/8  DOUBLE             real
//   CURRENCY, MONEY                  CURRENCY           real (numeric affinity)
//   DATETIME, DATE, TIME             DATETIME           day serial from 1899-12-30 (see DateSerial.h)
//   YESNO, BIT, LOGICAL              YESNO              -1 or 0, NOT NULL DEFAULT 0
//   LONGBINARY, OLEOBJECT, BINARY    BLOB               bytes
namespace qw::db::types {

inline constexpr const char *Memo = "TEXT";
inline constexpr const char *Integer = "INTEGER";
inline constexpr const char *Double = "DOUBLE";
inline constexpr const char *Currency = "CURRENCY";
inline constexpr const char *DateTime = "DATETIME";
inline constexpr const char *YesNo = "YESNO";
inline constexpr const char *Blob = "BLOB";

inline QString text(int length)
{
    return QStringLiteral("TEXT(%1)").arg(length);
}

inline bool isDate(const QString &declared)
{
    return declared.startsWith(QLatin1String("DATE"), Qt::CaseInsensitive)
           || declared.compare(QLatin1String("TIME"), Qt::CaseInsensitive) == 0;
}
inline bool isYesNo(const QString &declared)
{
    return declared.startsWith(QLatin1String("YESNO"), Qt::CaseInsensitive)
           || declared.compare(QLatin1String("BIT"), Qt::CaseInsensitive) == 0
           || declared.compare(QLatin1String("BOOLEAN"), Qt::CaseInsensitive) == 0;
}
inline bool isText(const QString &declared)
{
    return declared.startsWith(QLatin1String("TEXT"), Qt::CaseInsensitive)
           || declared.contains(QLatin1String("CHAR"), Qt::CaseInsensitive);
}
// A text column without a declared length: a memo.
inline bool isMemo(const QString &declared)
{
    return declared.compare(QLatin1String("TEXT"), Qt::CaseInsensitive) == 0
           || declared.compare(QLatin1String("MEMO"), Qt::CaseInsensitive) == 0;
}
// The declared length of a text column, 0 when it has none.
inline int textLength(const QString &declared)
{
    const int open = declared.indexOf(QLatin1Char('('));
    const int close = declared.indexOf(QLatin1Char(')'), open + 1);
    if (open < 0 || close < 0)
        return 0;
    return declared.mid(open + 1, close - open - 1).trimmed().toInt();
}
inline bool isInteger(const QString &declared)
{
    return declared.contains(QLatin1String("INT"), Qt::CaseInsensitive);
}
inline bool isReal(const QString &declared)
{
    return declared.contains(QLatin1String("DOUB"), Qt::CaseInsensitive)
           || declared.contains(QLatin1String("REAL"), Qt::CaseInsensitive)
           || declared.contains(QLatin1String("FLOA"), Qt::CaseInsensitive)
           || declared.startsWith(QLatin1String("CURRENCY"), Qt::CaseInsensitive);
}

} // namespace qw::db::types
