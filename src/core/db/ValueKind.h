#pragma once

#include <QString>

namespace qw::db {

// What a column's values are, told from its declared type (ColumnTypes.h): how CSV files write
// and read them and how printed lists show them. Undeclared: an expression, known only by
// the values it holds.
enum class ValueKind { Undeclared, Text, Whole, Real, Currency, Date, YesNo, Binary };

ValueKind valueKindOf(const QString &declaredType);

} // namespace qw::db
