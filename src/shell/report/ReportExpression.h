#pragma once

#include "shell/report/ReportData.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace qw {

// Text with every whole-word occurrence of word (letter case counting) replaced. An occurrence is
// a whole word when no letter A to Z stands right before or after it; digits and signs are
// boundaries. The search goes on after each replacement.
QString ReplaceWholeWord(const QString &text, const QString &word, const QString &replacement);

// The report expression for a column's Expression or TotalExpression: AVERAGE becomes AVG,
// each field of the printed table (in the order given) becomes <rds."Field">, and the whole is
// put in brackets: AVERAGE(Litres) gives [AVG(<rds."Litres">)].
QString ConvertExpression(const QString &expression, const QStringList &reportFields);

// The report format for a "#" mask: "%" + (digits before the point) + "." + decimals + "f", so
// ##0.00 gives %3.2f. A mask of "#" signs only or ending in a point gives %5.0f; a mask without a
// point gives whole numbers; a mask that groups thousands ("#,##0") uses "n" for "f".
QString MaskToFormat(const QString &mask);

namespace report {

// A number through a format of MaskToFormat: "%[w].[p]f" fixed decimals, "%[w].[p]n" the same
// with thousands grouped, "%d" whole. The width pads nothing: a printed cell has its own width.
QString formatReportNumber(const QString &format, double value);

// The text of a summary object: literal text with bracketed report expressions in it, such as
// "[AVG(<rds."Litres">)]" or "[COUNT(MasterData1)]". Aggregates (SUM, AVG, MIN, MAX, COUNT) run
// over all rows and leave Null values out; a field outside an aggregate is the last row's
// value; + - * / and ROUND, ABS, INT work on numbers. A number is shown through numberFormat
// (a MaskToFormat result) when one is given. An expression that cannot be read is shown as it
// was written, so that the farmer sees what to mend in the definition.
QString evaluateText(const QString &text, const ReportData &data, const QString &numberFormat = {});

} // namespace report
} // namespace qw
