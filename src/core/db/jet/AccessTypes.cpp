/*
 * Builds schema columns from two sources: the type words of Jet's own statements, and the types
 * the database declares for existing columns. The first way compares whole words and refuses an
 * unknown one; the second goes by the declared type's form and gives a column for whatever it
 * meets.
 */
#include "core/db/jet/AccessTypes.h"

#include "core/db/ColumnTypes.h"

namespace qw::db::jet {
namespace {

// Whole words are compared, letter case ignored, so LONG does not match LONGTEXT and the order of
// the branches in accessColumn does not matter.
bool oneOf(const QString &word, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (word.compare(QLatin1StringView(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// Name and length are written before the word is looked up, so they have changed even when the
// result is false; the kind is then left as it was. A caller must check the result before using
// the column.
bool accessColumn(const QString &name, const QString &word, int size, schema::Column *column)
{
    using schema::Kind;
    column->name = name;
    column->length = 0;
    if (oneOf(word, {"TEXT", "CHAR", "VARCHAR", "CHARACTER", "NCHAR", "NVARCHAR", "STRING",
                     "ALPHANUMERIC", "CHARACTER VARYING", "NATIONAL"})) {
        column->kind = Kind::Text;
        // TEXT(9) gives 9; a size of 0 or less counts as none written and gives 255.
        column->length = size > 0 ? size : 255;
    } else if (oneOf(word,
                     {"MEMO", "LONGTEXT", "LONGCHAR", "NOTE", "NTEXT", "HYPERLINK", "LONG TEXT"})) {
        column->kind = Kind::Memo;
    } else if (oneOf(word, {"LONG", "INTEGER", "INT", "INTEGER4", "INTEGER2", "INTEGER1", "SHORT",
                            "SMALLINT", "BYTE", "TINYINT", "BIGINT"})) {
        column->kind = Kind::Integer;
    } else if (oneOf(word, {"COUNTER", "AUTOINCREMENT", "IDENTITY"})) {
        column->kind = Kind::Counter;
    } else if (oneOf(word,
                     {"SINGLE", "DOUBLE", "FLOAT", "FLOAT4", "FLOAT8", "REAL", "IEEESINGLE",
                      "IEEEDOUBLE", "NUMBER", "NUMERIC", "DECIMAL", "DEC", "DOUBLE PRECISION"})) {
        column->kind = Kind::Double;
    } else if (oneOf(word, {"CURRENCY", "MONEY"})) {
        column->kind = Kind::Currency;
    } else if (oneOf(word, {"DATETIME", "DATE", "TIME", "TIMESTAMP"})) {
        column->kind = Kind::DateTime;
    } else if (oneOf(word, {"YESNO", "BIT", "LOGICAL", "LOGICAL1", "BOOLEAN"})) {
        column->kind = Kind::YesNo;
    } else if (oneOf(word, {"LONGBINARY", "OLEOBJECT", "BINARY", "VARBINARY", "GENERAL", "IMAGE",
                            "LONG BINARY", "BLOB"})) {
        column->kind = Kind::Blob;
    } else if (oneOf(word, {"GUID", "UNIQUEIDENTIFIER"})) {
        column->kind = Kind::Text;
        // A GUID is held as text: 36 characters of digits and hyphens, with room for two braces.
        column->length = 38;
    } else {
        return false;
    }
    return true;
}

schema::Column declaredColumn(const QString &name, const QString &declared)
{
    using schema::Kind;
    schema::Column c;
    c.name = name;
    if (declared.isEmpty() || types::isMemo(declared)) {
        c.kind = Kind::Memo;
    } else if (types::isText(declared)) {
        c.length = types::textLength(declared);
        // A text type without a positive length becomes Memo, since there is no limit to declare.
        c.kind = c.length > 0 ? Kind::Text : Kind::Memo;
    } else if (types::isYesNo(declared)) {
        c.kind = Kind::YesNo;
    } else if (types::isDate(declared)) {
        c.kind = Kind::DateTime;
    } else if (declared.startsWith(QLatin1String("CURRENCY"), Qt::CaseInsensitive)) {
        c.kind = Kind::Currency;
    } else if (types::isInteger(declared)) {
        c.kind = Kind::Integer;
    } else if (declared.contains(QLatin1String("BLOB"), Qt::CaseInsensitive)) {
        c.kind = Kind::Blob;
    } else {
        // Whatever matched nothing above is taken as a real number; there is no failure to report
        // here.
        c.kind = Kind::Double;
    }
    return c;
}

} // namespace qw::db::jet
