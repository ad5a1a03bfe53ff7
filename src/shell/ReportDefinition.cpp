/*
 * Answers questions about a report definition already in memory: how wide it prints, how its query
 * is ordered and how its columns are arranged. Nothing here reads a file or changes the
 * definition. Sort keys name column sections, not fields, so the sorting functions go through
 * column() to reach the section's OrderSQL, Data or Position.
 */
#include "shell/ReportDefinition.h"

#include <algorithm>

namespace qw {

// The pointer leads into columns, so it holds only until that list is changed.
const ReportColumn *ReportDefinition::column(const QString &section) const
{
    for (const ReportColumn &c : columns) {
        if (c.section.compare(section, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

QList<ReportColumn> ReportDefinition::byPosition() const
{
    QList<ReportColumn> ordered = columns;
    std::stable_sort(
        ordered.begin(), ordered.end(),
        [](const ReportColumn &a, const ReportColumn &b) { return a.position < b.position; });
    return ordered;
}

// Two selected columns of widths 10 and 20, without a group, give 2 + 12 + 22 = 36.
int GetReportWidth(const ReportDefinition &definition)
{
    int group = 2;
    int detail = 2;
    for (const ReportColumn &c : definition.columns) {
        if (!c.selected)
            continue;
        // A groupBy column still counts towards the detail row when the definition names no group.
        if (c.groupBy && !definition.group.isEmpty())
            group += c.width + 2;
        else
            detail += c.width + 2;
    }
    return std::max(group, detail);
}

QString GetOrderSQL(const ReportDefinition &definition)
{
    // A key whose column is missing or has no sort expression would leave "ORDER BY  ASC",
    // which no database runs: such a key sorts nothing.
    const auto key = [&](const QString &section, const QString &direction) {
        const ReportColumn *c = section.isEmpty() ? nullptr : definition.column(section);
        if (!c || c->orderSql.trimmed().isEmpty())
            return QString();
        return (c->orderSql.trimmed() + QLatin1Char(' ') + direction).trimmed();
    };
    QString order = key(definition.sort1, definition.sortOrder1);
    if (!order.isEmpty()) {
        // The second key is tried only after a usable first one, so a sound Sort2 alone sorts
        // nothing.
        const QString second = key(definition.sort2, definition.sortOrder2);
        if (!second.isEmpty())
            order += QStringLiteral(", ") + second;
    }
    return order;
}

QString OrderByLine(const ReportDefinition &definition)
{
    const QString order = GetOrderSQL(definition);
    return order.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + order;
}

QString GetSortIndex(const ReportDefinition &definition)
{
    if (definition.sort1.isEmpty())
        return {};
    const ReportColumn *first = definition.column(definition.sort1);
    // Data "CowID" with "DESC" gives "CowID:D"; a Sort1 that matches no column gives just ":D".
    return (first ? first->data : QString()) + QLatin1Char(':') + definition.sortOrder1.left(1);
}

QString FindSectionByData(const ReportDefinition &definition, const QString &fieldName)
{
    for (const ReportColumn &c : definition.columns) {
        if (c.data == fieldName)
            return c.section;
    }
    return {};
}

void SortSectionsByPosition(const ReportDefinition &definition, QStringList &sections)
{
    const auto position = [&](const QString &s) {
        const ReportColumn *c = definition.column(s);
        // A name without a section ranks as 0, level with a column whose Position is 0.
        return c ? c->position : 0;
    };
    std::stable_sort(sections.begin(), sections.end(),
                     [&](const QString &a, const QString &b) { return position(a) < position(b); });
}

} // namespace qw
