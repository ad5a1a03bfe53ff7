#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// How quillowen-sql writes a result: RFC 4180 fields separated by commas, a field quoted only
// when it holds a comma, a quote or a line break.
namespace qw::sqltool {

QString csvField(const QString &text);
QString csvLine(const QStringList &fields);

// One value of a result column with the column's declared type: NULL as an empty field, whole
// numbers as integers, other numbers with up to 15 significant digits, dates (DATETIME, DATE) as
// YYYY-MM-DD or YYYY-MM-DD HH:MM:SS when the time is not midnight, Yes/No as -1 or 0. A value of
// an expression column has no declared type: a date computed by an expression prints as its day
// serial.
QString csvValue(const QVariant &value, const QString &declaredType);

} // namespace qw::sqltool
