/*
 * Turns the picker's settings into a SELECT on the Cow table. The chosen item serves both as
 * display text and, with its blanks removed, as the column name, so rewording an item changes the
 * column queried.
 */
#include "shell/CowSearch.h"

#include "core/Common.h"

namespace qw {

const QStringList &CowSearch::fieldItems()
{
    static const QStringList items{
        QStringLiteral("Cow ID"),   QStringLiteral("Name"),         QStringLiteral("National ID"),
        QStringLiteral("NLIS ID"),  QStringLiteral("NLIS RF"),      QStringLiteral("Stud Name"),
        QStringLiteral("Herdbook"), QStringLiteral("Sire Bull ID"), QStringLiteral("Dam Cow ID"),
        QStringLiteral("Tattoo"),   QStringLiteral("Ear Tag")};
    return items;
}

QString CowSearch::columnOf(const QString &item)
{
    QString column = item;
    column.remove(QLatin1Char(' '));
    return column;
}

QStringList CowSearch::statement() const
{
    // Both values go into one arg call, which fills the markers in a single pass; with chained
    // calls, a typed "%1" or "%2" could itself be taken for a marker.
    QStringList lines{
        QStringLiteral("SELECT * FROM Cow WHERE (%1 LIKE %2)")
            .arg(columnOf(field), QuoteSQL(QLatin1Char('%') + text + QLatin1Char('%')))};
    if (!allHerds)
        lines << QStringLiteral("AND (Herdcode = %1)").arg(QuoteSQL(currentHerd));
    if (!includeSoldDead)
        lines << QStringLiteral("AND Status Not In ('Sold','Dead')");
    // Has to stay last, since the optional AND clauses extend the WHERE.
    lines << QStringLiteral("ORDER BY CowID");
    return lines;
}

QString CowSearch::extraColumn() const
{
    // Compares the item text, blank included, not the column name: "Cow ID", not "CowID".
    if (field == QLatin1String("Cow ID") || field == QLatin1String("Name"))
        return {};
    return columnOf(field);
}

} // namespace qw
