/*
 * Sorts datasets into open and closed and writes one line for each. listDatasets chooses the list
 * by the dataset's active state, and datasetEntry builds the line, adding a data source name only
 * for tables.
 */
#include "shell/DatasetListing.h"

#include "core/db/Dataset.h"

namespace qw {
namespace {

bool isTable(const QString &name)
{
    // The capital tells a table from a name that merely begins alike: "tbCow" passes, "tble" does
    // not. The size test must come first, as it guards at(2).
    return name.size() > 2 && name.startsWith(QLatin1String("tb")) && name.at(2).isUpper();
}

// The data module's tables that pages show through a data source of their own name.
QString dataModuleSource(const QString &table)
{
    // A table missing from this list shows no source unless its dataset carries the property. The
    // "tb" is swapped for "ds", so tbVetCheck gives dsVetCheck.
    static const char *const withSource[] = {"tbClass", "tbDisease", "tbVetCheck"};
    for (const char *t : withSource) {
        if (table == QLatin1String(t))
            return QStringLiteral("ds") + table.mid(2);
    }
    return {};
}

} // namespace

QStringList datasetOwners()
{
    return {
        QStringLiteral("DataModule"), QStringLiteral("Herd"),      QStringLiteral("Bull"),
        QStringLiteral("Cow"),        QStringLiteral("Lactation"), QStringLiteral("Events"),
        QStringLiteral("Calendar"),   QStringLiteral("Drugs"),     QStringLiteral("Data Transfer")};
}

QString datasetEntry(const db::Dataset &dataset)
{
    const QString name = dataset.name();
    if (!isTable(name))
        return name + QLatin1Char(' ');
    const QVariant source = dataset.property("dataSource");
    // A property that is set wins even when its text is empty; the built-in names serve only when
    // there is no such property.
    const QString sourceName = source.isValid() ? source.toString() : dataModuleSource(name);
    return name + QLatin1Char(' ') + sourceName;
}

DatasetListing listDatasets(const std::vector<db::Dataset *> &datasets)
{
    DatasetListing listing;
    for (const db::Dataset *ds : datasets) {
        if (!ds)
            continue;
        (ds->active() ? listing.open : listing.closed) << datasetEntry(*ds);
    }
    return listing;
}

} // namespace qw
