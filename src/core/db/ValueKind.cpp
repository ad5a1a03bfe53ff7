/*
 * Sorts a declared column type into a value kind by a chain of tests in which the first match
 * wins, so moving a test can change the result for a type that fits several.
 */
#include "core/db/ValueKind.h"

#include "core/db/ColumnTypes.h"

namespace qw::db {

ValueKind valueKindOf(const QString &declared)
{
    if (declared.isEmpty())
        return ValueKind::Undeclared;
    if (types::isYesNo(declared))
        return ValueKind::YesNo;
    if (types::isDate(declared))
        return ValueKind::Date;
    if (types::isText(declared) || types::isMemo(declared))
        return ValueKind::Text;
    if (declared.startsWith(QLatin1String("CURRENCY"), Qt::CaseInsensitive)
        || declared.startsWith(QLatin1String("MONEY"), Qt::CaseInsensitive))
        return ValueKind::Currency;
    if (types::isInteger(declared))
        return ValueKind::Whole;
    if (types::isReal(declared) || declared.startsWith(QLatin1String("NUM"), Qt::CaseInsensitive)
        || declared.startsWith(QLatin1String("DEC"), Qt::CaseInsensitive))
        return ValueKind::Real;
    // The word may stand anywhere in the type, so VARBINARY matches too. A type that passes no
    // test ends as Undeclared, like an empty one.
    if (declared.contains(QLatin1String("BLOB"), Qt::CaseInsensitive)
        || declared.contains(QLatin1String("BINARY"), Qt::CaseInsensitive))
        return ValueKind::Binary;
    return ValueKind::Undeclared;
}

} // namespace qw::db
