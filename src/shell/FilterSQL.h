#pragma once

#include <QString>

namespace qw {

// The operators a report filter offers, by index: 0 " = ", 1 " > ", 2 " >= ", 3 " < ", 4 " <= ",
// 5 " BETWEEN ".
inline constexpr int FilterBetween = 5;

// One "AND (...)" clause that filters a list on a column of its report definition
// <data folder>/<folder>/<reportName>.Ini: the column's OrderSQL, the operator, and the start
// value (and for BETWEEN the end value) written by the column's DataType: "String" as a quoted
// literal (any quote inside kept), "Number" as typed, "Date" read in the farmer's date format and
// written as a date literal. A Number that is not one, or a Date that is not one, raises
// InvalidInput: the clause would not run.
QString FilterSQL(const QString &folder, const QString &reportName, const QString &filterText,
                  int operatorIndex, const QString &strStart, const QString &strEnd);

} // namespace qw
