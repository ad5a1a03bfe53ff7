#pragma once

#include <QString>
#include <QStringList>

// The cow transfer archive shared by the copy, the move and the import: a flat zip of CSV files
// named prefix + table + ".csv", one prefix per generation of animals.
namespace qw::cowtransfer {

// "cow" the chosen cows, "dam" their dams, "gdm" their grand-dams.
inline const QStringList &levelPrefixes()
{
    static const QStringList prefixes = {QStringLiteral("cow"), QStringLiteral("dam"),
                                         QStringLiteral("gdm")};
    return prefixes;
}

// The tables an archive may hold, in the order they are written.
inline const QStringList &transferTables()
{
    static const QStringList tables = {QStringLiteral("Cow"),
                                       QStringLiteral("Herd"),
                                       QStringLiteral("Event"),
                                       QStringLiteral("Lactation"),
                                       QStringLiteral("TestDay"),
                                       QStringLiteral("ABV"),
                                       QStringLiteral("Classification"),
                                       QStringLiteral("Defects"),
                                       QStringLiteral("Workability"),
                                       QStringLiteral("LiveWeight")};
    return tables;
}

inline QString entryName(const QString &prefix, const QString &table)
{
    return prefix + table + QStringLiteral(".csv");
}

// Whether name (letter case ignored) is one of the files a transfer archive may hold.
inline bool isTransferEntry(const QString &name)
{
    for (const QString &prefix : levelPrefixes()) {
        for (const QString &table : transferTables()) {
            if (name.compare(entryName(prefix, table), Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// Which tables of one generation go with the cows: the option boxes of each group.
struct TableOptions {
    bool events = false;
    bool lactations = false;
    bool testDays = false;
    bool stud = false; // classification, ABV, defects and workability

    static TableOptions all() { return {true, true, true, true}; }
    bool operator==(const TableOptions &) const = default;
};

} // namespace qw::cowtransfer
