// A report definition (rpt*.Ini): its columns and settings read, the grid it lays out, and the
// expressions of its columns converted and evaluated over a few rows.
#include "FuzzSupport.h"

#include "platform/IniDocument.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/report/ReportData.h"
#include "shell/report/ReportExpression.h"

using namespace qw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString content = fuzz::text(data, size);
    const IniDocument doc(content.split(QStringLiteral("\n")));
    const ReportDefinition definition = ReportDefinitionFromDocument(doc);
    GridLayoutOf(definition);
    GetReportWidth(definition);
    GetOrderSQL(definition);
    definition.byPosition();

    // The second row has no Litres value, so a sum, an average or a comparison in an expression
    // also meets an empty value.
    report::ReportData rows;
    rows.fields = {QStringLiteral("CowID"), QStringLiteral("Litres"), QStringLiteral("Name")};
    rows.kinds = {db::ValueKind::Whole, db::ValueKind::Real, db::ValueKind::Text};
    rows.rows = {{1, 20.5, QStringLiteral("Daisy")}, {2, QVariant(), QStringLiteral("Bella")}};
    for (const ReportColumn &column : definition.columns) {
        // A mask that does not begin with # leaves the format empty, so the expression is
        // evaluated without one.
        const QString format = column.mask.startsWith(u'#') ? MaskToFormat(column.mask) : QString();
        // Both expressions run twice, once converted against the field names and once as they
        // stand in the definition, since the evaluator must cope with either.
        for (const QString &expression : {column.expression, column.totalExpression}) {
            report::evaluateText(ConvertExpression(expression, rows.fields), rows, format);
            report::evaluateText(expression, rows);
        }
        // A column of kind Real is given a number, a text and a null, so the mask also meets
        // values that do not fit it.
        for (const QVariant &value : {QVariant(1234.5), QVariant(QStringLiteral("x")), QVariant()})
            report::cellText(value, db::ValueKind::Real, column.mask);
    }
    return 0;
}
