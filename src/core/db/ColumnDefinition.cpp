/*
 * Carries column types between three forms: Access type words, the declared types stored in the
 * SQLite database, and the full definitions used to create columns. ColumnType is the common form
 * between them, filled either from an Access word and its size or from a declared type, and
 * written out again as a bare type word or as a complete definition. The trip loses some detail: a
 * counter is declared as a plain integer and reads back as one.
 */
#include "core/db/ColumnDefinition.h"

#include "core/db/ColumnTypes.h"

#include <sqlite3.h>

namespace qw::db::types {
namespace {

bool oneOf(const QString &word, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (word.compare(QLatin1StringView(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// Matches the whole word, ignoring case, so a two-word name must arrive joined by one space. The
// size counts only for the first group; MEMO with a size is still an unlimited memo. On false,
// *type is left untouched.
bool accessType(const QString &word, int size, ColumnType *type)
{
    if (oneOf(word, {"TEXT", "CHAR", "VARCHAR", "CHARACTER", "NCHAR", "NVARCHAR", "STRING",
                     "ALPHANUMERIC", "CHARACTER VARYING", "NATIONAL"})) {
        *type = {ColumnKind::Text, size > 0 ? size : 255};
    } else if (oneOf(word, {"MEMO", "LONGTEXT", "LONGCHAR", "NOTE", "NTEXT", "HYPERLINK",
                            "LONG TEXT"})) {
        *type = {ColumnKind::Memo, 0};
    } else if (oneOf(word, {"LONG", "INTEGER", "INT", "INTEGER4", "INTEGER2", "INTEGER1",
                            "SHORT", "SMALLINT", "BYTE", "TINYINT", "BIGINT"})) {
        *type = {ColumnKind::Integer, 0};
    } else if (oneOf(word, {"COUNTER", "AUTOINCREMENT", "IDENTITY"})) {
        *type = {ColumnKind::Counter, 0};
    } else if (oneOf(word, {"SINGLE", "DOUBLE", "FLOAT", "FLOAT4", "FLOAT8", "REAL",
                            "IEEESINGLE", "IEEEDOUBLE", "NUMBER", "NUMERIC", "DECIMAL", "DEC",
                            "DOUBLE PRECISION"})) {
        *type = {ColumnKind::Double, 0};
    } else if (oneOf(word, {"CURRENCY", "MONEY"})) {
        *type = {ColumnKind::Currency, 0};
    } else if (oneOf(word, {"DATETIME", "DATE", "TIME", "TIMESTAMP"})) {
        *type = {ColumnKind::DateTime, 0};
    } else if (oneOf(word, {"YESNO", "BIT", "LOGICAL", "LOGICAL1", "BOOLEAN"})) {
        *type = {ColumnKind::YesNo, 0};
    } else if (oneOf(word, {"LONGBINARY", "OLEOBJECT", "BINARY", "VARBINARY", "GENERAL",
                            "IMAGE", "LONG BINARY", "BLOB"})) {
        *type = {ColumnKind::Blob, 0};
    } else if (oneOf(word, {"GUID", "UNIQUEIDENTIFIER"})) {
        *type = {ColumnKind::Text, 38};
    } else {
        return false;
    }
    return true;
}

ColumnType declaredColumnType(const QString &declared)
{
    // MEMO has to be caught here, because no later test knows it and it would end up as Double.
    if (declared.isEmpty() || isMemo(declared))
        return {ColumnKind::Memo, 0};
    if (isText(declared)) {
        const int length = textLength(declared);
        // A text type without a usable length becomes a memo: VARCHAR gives Memo here, whereas
        // accessType gives it 255 characters.
        return length > 0 ? ColumnType{ColumnKind::Text, length} : ColumnType{ColumnKind::Memo, 0};
    }
    if (isYesNo(declared))
        return {ColumnKind::YesNo, 0};
    if (isDate(declared))
        return {ColumnKind::DateTime, 0};
    if (declared.startsWith(QLatin1String("CURRENCY"), Qt::CaseInsensitive))
        return {ColumnKind::Currency, 0};
    if (isInteger(declared))
        return {ColumnKind::Integer, 0};
    if (declared.contains(QLatin1String("BLOB"), Qt::CaseInsensitive))
        return {ColumnKind::Blob, 0};
    // DOUBLE and REAL arrive here, as does any declaration the tests above did not recognise.
    return {ColumnKind::Double, 0};
}

QString declaredType(ColumnType type)
{
    switch (type.kind) {
    case ColumnKind::Text: return text(type.length);
    case ColumnKind::Memo: return QString::fromLatin1(Memo);
    case ColumnKind::Integer:
    case ColumnKind::Counter: return QString::fromLatin1(Integer);
    case ColumnKind::Double: return QString::fromLatin1(Double);
    case ColumnKind::Currency: return QString::fromLatin1(Currency);
    case ColumnKind::DateTime: return QString::fromLatin1(DateTime);
    case ColumnKind::YesNo: return QString::fromLatin1(YesNo);
    case ColumnKind::Blob: return QString::fromLatin1(Blob);
    }
    return QString::fromLatin1(Memo);
}

QString columnDefinition(const QString &name, ColumnType type)
{
    const QString quoted = quotedName(name);
    switch (type.kind) {
    case ColumnKind::Text:
        // Each placeholder stands twice, and arg replaces both occurrences. The length must be
        // above 0, as both readers above ensure; with 0 the check would admit only empty text or
        // Null.
        return QStringLiteral("%1 TEXT(%2) COLLATE NOCASE CHECK (length(%1) <= %2)")
            .arg(quoted)
            .arg(type.length);
    case ColumnKind::Memo:
        return quoted + QLatin1StringView(" TEXT COLLATE NOCASE");
    case ColumnKind::Counter:
        // SQLite accepts AUTOINCREMENT only on a column declared exactly INTEGER PRIMARY KEY, so a
        // table can hold just one counter.
        return quoted + QLatin1StringView(" INTEGER PRIMARY KEY AUTOINCREMENT");
    case ColumnKind::YesNo:
        // SQLite refuses to add a NOT NULL column to an existing table without a default that is
        // not Null.
        return quoted + QLatin1StringView(" YESNO NOT NULL DEFAULT 0");
    default:
        return quoted + u' ' + declaredType(type);
    }
}

QString quotedName(const QString &name)
{
    // isLetter also accepts letters beyond ASCII; the loop below rejects those. A name starting
    // with a digit, such as 2ndCalf, gets brackets.
    bool plain = !name.isEmpty() && (name[0].isLetter() || name[0] == u'_');
    for (QChar c : name) {
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_'))) {
            plain = false;
            break;
        }
    }
    if (plain) {
        // Only ASCII is left at this point, so the conversion loses nothing. A keyword such as
        // Order passes the character tests but becomes [Order].
        const QByteArray latin = name.toLatin1();
        if (sqlite3_keyword_check(latin.constData(), int(latin.size())))
            plain = false;
    }
    if (plain)
        return name;
    return u'[' + name + u']';
}

} // namespace qw::db::types
