/*
 * Loads a whole table into memory and turns single values into the text a printed cell shows.
 * Reading settles a kind for each column, from its declared type or else from its data, and
 * cellText then weighs that kind against the column's mask. Rows hold their values in field order,
 * so an index from fieldIndex serves for fields, kinds and each row alike.
 */
#include "shell/report/ReportData.h"

#include "core/DateSerial.h"
#include "core/db/Database.h"
#include "core/DisplayFormat.h"
#include "shell/report/ReportExpression.h"

namespace qw::report {
namespace {

bool isNumber(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::LongLong || type == QMetaType::Double || type == QMetaType::Int;
}

} // namespace

int ReportData::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

ReportData readTable(db::Database &db, const QString &table)
{
    // A quote inside a quoted SQL name is written twice, so a table name holding one still reads
    // as a single name.
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    db::Statement st =
        db.prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY _ROWID_").arg(quoted));
    ReportData data;
    const int columns = st.columnCount();
    for (int c = 0; c < columns; ++c) {
        data.fields << st.columnName(c);
        data.kinds << db::valueKindOf(st.declaredType(c));
    }
    while (st.step()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << st.value(c);
        data.rows << row;
    }
    // Expressions without a declared type show as what they hold.
    for (int c = 0; c < columns; ++c) {
        // The first value that is not null decides for the whole column; a column of nulls, or one
        // without rows, stays Text.
        if (data.kinds[c] != FieldKind::Undeclared)
            continue;
        data.kinds[c] = FieldKind::Text;
        for (const QVariantList &row : std::as_const(data.rows)) {
            if (row[c].isNull())
                continue;
            data.kinds[c] = row[c].typeId() == QMetaType::Double     ? FieldKind::Real
                            : row[c].typeId() == QMetaType::LongLong ? FieldKind::Whole
                                                                     : FieldKind::Text;
            break;
        }
    }
    return data;
}

QString cellText(const QVariant &value, FieldKind kind, const QString &mask)
{
    if (value.isNull())
        return {};
    // The order of the tests below matters: dates come before plain numbers because a day serial
    // is itself a number and would otherwise print as one. A Yes/No column is kept out of the mask
    // test, so a date mask cannot turn its 0 or 1 into a day.
    const bool number = isNumber(value);
    // A date worked out by an expression ("Int(MilkStart + MilkDays) AS MilkFree") reaches table
    // Report as a bare day serial; its column's date mask says what it is.
    if (number && (kind == FieldKind::Date || (kind != FieldKind::YesNo && isDateMask(mask)))) {
        const QDateTime when = fromSerial(value.toDouble());
        return formatColumnDate(isDateMask(mask) ? mask : QString(), when);
    }
    if (kind == FieldKind::YesNo && number)
        return value.toDouble() != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    if (kind == FieldKind::Binary)
        return {};
    if (number) {
        // The mask passes through two forms: "#,##0.00" becomes "%5.2n", which formatReportNumber
        // turns back into a grouped mask with two decimals.
        if (isNumericMask(mask))
            return formatReportNumber(MaskToFormat(mask), value.toDouble());
        return value.typeId() == QMetaType::Double ? displayNumber(value.toDouble())
                                                   : value.toString();
    }
    return value.toString();
}

} // namespace qw::report
