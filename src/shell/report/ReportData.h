#pragma once

#include "core/db/ValueKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace qw::db {
class Database;
}

namespace qw::report {

// How a field of the printed table shows when its column has no mask.
using FieldKind = db::ValueKind;

// The rows a printed list is made of: the fields of the printed table in order, how each shows,
// and one value list per row.
struct ReportData {
    QStringList fields;
    QList<FieldKind> kinds;
    QList<QVariantList> rows;

    // The field of that name, without regard to letter case; -1 when there is none.
    int fieldIndex(const QString &name) const;
};

// The rows of a table in the order they were put in (the printed table Report is filled by
// SELECT ... INTO in the list's order). Raises DatabaseError when the table cannot be read.
ReportData readTable(db::Database &db, const QString &table = QStringLiteral("Report"));

// A field's value as a printed cell shows it: through a "#" mask (MaskToFormat) for numbers, a
// "dd"/"hh" mask for dates; otherwise as the grids show it: dates in the farmer's date order
// (with the time when it is not midnight), numbers as held, Yes/No as Yes or No.
QString cellText(const QVariant &value, FieldKind kind, const QString &mask);

} // namespace qw::report
