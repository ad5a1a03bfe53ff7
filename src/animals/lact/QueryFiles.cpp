/*
 * Turns a query file into statement lines, builds date limits for them and prints the result. A
 * caller appends its WHERE and AND lines to what ReadReportQuery returns; for printing it passes
 * the lines to PrintQueryList, which fills the table before the report is made from it.
 */
#include "animals/lact/QueryFiles.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/FileUtils.h"
#include "core/SharedGlobals.h"
#include "platform/Clock.h"
#include "platform/TextCodec.h"
#include "shell/ListReport.h"
#include "shell/report/ListPrinting.h"

namespace qw {

namespace {
const QString kInto = QStringLiteral("INTO Report");
}

QStringList ReadReportQuery(const QString &fileName, bool forReport)
{
    const QString path = resolvePath(ProgramFolder, QStringLiteral("Queries/") + fileName);
    QStringList lines;
    if (!text::readLines(path, lines))
        throw InOutError(QStringLiteral("Cannot open file \"%1\".").arg(path));
    // The whole trimmed line must match, in any letter case: "  into report" is found, "INTO
    // Report FROM Herd" is not.
    const auto into = std::find_if(lines.begin(), lines.end(), [](const QString &line) {
        return line.trimmed().compare(kInto, Qt::CaseInsensitive) == 0;
    });
    // Tested before forReport is looked at, so a file without the line fails for the list as well
    // as for printing.
    if (into == lines.end())
        throw InvalidInput(QStringLiteral("%1 has no line \"INTO Report\".").arg(path));
    if (!forReport)
        lines.erase(into);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

QString DateRangeCondition(const QString &field, const QDate &start, const QDate &end)
{
    if (!start.isValid())
        return {};
    QString line = QStringLiteral("(%1 >= %2)").arg(field, SQLDate(start));
    if (end.isValid())
        line += QStringLiteral(" AND (%1 <= %2)").arg(field, SQLDate(end));
    return line;
}

void PrintQueryList(const QStringList &lines, const QString &reportName, const QString &title,
                    const QString &subTitle)
{
    if (!ListReport(QStringLiteral("Reports"), reportName).fillReport(lines))
        throw DatabaseError(
            QStringLiteral("The list \"%1\" could not be made ready for printing.").arg(title));
    PrintGridReport(0, QStringLiteral("Reports"), reportName, title, subTitle);
}

QString DateRangeSubtitle(const QString &startText, const QString &endText)
{
    // Blank text and a date pattern with slashes but no digits both count as no end.
    const QString end = endText.trimmed().isEmpty() || endText == QLatin1String("  /  /  ")
                            ? LocalDateStr(clock().today())
                            : endText;
    return startText + QStringLiteral(" -> ") + end;
}

} // namespace qw
