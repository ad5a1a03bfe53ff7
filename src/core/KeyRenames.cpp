#include "core/KeyRenames.h"

#include "core/AtomicAction.h"
#include "core/Errors.h"
#include "core/KeptCow.h"
#include "core/Tdm.h"
#include "core/recalc/Recalc.h"

#include <QRegularExpression>
#include <vector>

namespace qw {
namespace {

struct Column {
    const char *table;
    const char *field;
};

// The key row comes first in each list: when it cannot take the new key nothing else moves.
const Column cowColumns[] = {
    {"Cow", "NationalID"},
    {"Cow", "DamNationalID"},
    {"Cow", "DonorNationalID"},
    {"Bull", "DamNationalID"},
    {"Event", "NationalID"},
    {"Event", "CalfNationalID"},
    {"Event", "CalfNationalID2"},
    {"Event", "DonorNationalID"},
    {"Pedigree", "NationalID"},
    {"Workability", "NationalID"},
    {"ABV", "NationalID"},
    {"InBreed", "CNationalID"},
    {"Classification", "NationalID"},
    {"Defects", "NationalID"},
    {"Lactation", "NationalID"},
    {"TestDay", "NationalID"},
    {"LiveWeight", "NationalID"},
    {"PreferredSires", "NationalID"},
};

const Column bullColumns[] = {
    {"Bull", "NationalID"},
    {"Cow", "SireNationalID"},
    {"Bull", "SireNationalID"},
    {"Bull", "MGSNationalID"},
    {"Event", "SireNationalID"},
    {"Event", "CalfNationalID"},
    {"Event", "CalfNationalID2"},
    {"InBreed", "BNationalID"},
    {"PreferredSires", "SireNationalID1"},
    {"PreferredSires", "SireNationalID2"},
    {"PreferredSires", "SireNationalID3"},
};

// A natural bull's LocalBullID is his bull ID, and his team row is found by it: both follow, so
// a renamed team bull is not taken for an unused one.
const Column bullIdColumns[] = {
    {"Bull", "BullID"},
    {"Bull", "LocalBullID"},
    {"Team", "BullID"},
    {"Cow", "SireBullID"},
    {"Cow", "LastMatingSireID"},
    {"Event", "SireID"},
    {"InBreed", "IBullID"},
    {"PreferredSires", "SireBullID1"},
    {"PreferredSires", "SireBullID2"},
    {"PreferredSires", "SireBullID3"},
};

const Column herdColumns[] = {
    {"Cow", "HerdCode"},  {"Cow", "DamHerdCode"}, {"HerdTestAvg", "HerdCode"},
    {"Bull", "HerdCode"}, {"Stud", "Herdcode"},
};

std::vector<std::function<void(bool)>> &openTablesHooks()
{
    static std::vector<std::function<void(bool)>> hooks;
    return hooks;
}

bool plainName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

bool hasColumn(Tdm &data, const char *table, const char *field)
{
    return data.db.hasColumn(QString::fromLatin1(table), QString::fromLatin1(field));
}

// Another row than the one renamed already holds the new key. A change of letter case only
// finds the renamed row itself, which is no clash. (Text columns compare without letter case.)
bool keyTaken(Tdm &data, const char *table, const char *field, const QString &oldValue,
              const QString &newValue)
{
    if (oldValue.compare(newValue, Qt::CaseInsensitive) == 0 || !hasColumn(data, table, field))
        return false;
    db::Statement st =
        data.db.prepare(QStringLiteral("SELECT 1 FROM \"%2\" WHERE \"%1\" = ?1 LIMIT 1")
                            .arg(QLatin1String(field), QLatin1String(table)));
    st.bind(1, newValue);
    return st.step();
}

// A rename looks each old value up in every column that refers to it; the columns without an
// index of their own get one (holding only the rows that have a value), made once per farm.
void ensureLookupIndex(Tdm &data, const Column &c)
{
    db::Statement indexed = data.db.prepare(QStringLiteral(
        "SELECT 1 FROM pragma_index_list(?1) AS il, pragma_index_info(il.name) AS ii "
        "WHERE ii.seqno = 0 AND ii.name = ?2 COLLATE NOCASE LIMIT 1"));
    indexed.bind(1, QString::fromLatin1(c.table));
    indexed.bind(2, QString::fromLatin1(c.field));
    if (indexed.step())
        return;
    data.db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_%1_%2_key\" ON \"%1\" (\"%2\") "
                                "WHERE \"%2\" IS NOT NULL")
                     .arg(QLatin1String(c.table), QLatin1String(c.field)));
}

template <std::size_t N>
bool renameAll(Tdm &data, const Column (&columns)[N], const QString &oldValue,
               const QString &newValue, const std::function<void()> &after = {})
{
    if (oldValue == newValue)
        return true;
    AtomicAction action(data);
    for (const Column &c : columns) {
        if (!hasColumn(data, c.table, c.field))
            continue;
        ensureLookupIndex(data, c);
        db::Statement st =
            data.db.prepare(QStringLiteral("UPDATE \"%1\" SET \"%2\" = ?1 WHERE \"%2\" = ?2")
                                .arg(QLatin1String(c.table), QLatin1String(c.field)));
        st.bind(1, newValue);
        st.bind(2, oldValue);
        st.run();
    }
    if (after)
        after();
    action.commit();
    return true;
}

} // namespace

bool ChangeNationalID(Tdm &data, const QString &tableName, const QString &fieldName,
                      const QString &oldValue, const QString &newValue)
{
    if (!plainName(tableName) || !plainName(fieldName))
        throw InvalidInput(
            QStringLiteral("\"%1.%2\" is not a column name.").arg(tableName, fieldName));
    return data.RunSQLParams(
        QStringLiteral("UPDATE [%1] SET [%2] = ? WHERE [%2] = ?").arg(tableName, fieldName),
        {newValue, oldValue});
}

bool ChangeCowNationalID(Tdm &data, const QString &oldNationalId, const QString &newNationalId)
{
    if (newNationalId.isEmpty()
        || keyTaken(data, "Cow", "NationalID", oldNationalId, newNationalId))
        return false;
    return renameAll(data, cowColumns, oldNationalId, newNationalId);
}

bool ChangeBullNationalID(Tdm &data, const QString &oldNationalId, const QString &newNationalId)
{
    if (newNationalId.isEmpty()
        || keyTaken(data, "Bull", "NationalID", oldNationalId, newNationalId))
        return false;
    return renameAll(data, bullColumns, oldNationalId, newNationalId);
}

bool ChangeBullID(Tdm &data, const QString &oldBullId, const QString &newBullId)
{
    if (newBullId.isEmpty() || keyTaken(data, "Bull", "BullID", oldBullId, newBullId))
        return false;
    return renameAll(data, bullIdColumns, oldBullId, newBullId);
}

bool ChangeHerdcode(Tdm &data, const QString &newHerdcode, const QString &oldHerdcode,
                    Progress &progress)
{
    if (newHerdcode.isEmpty() || keyTaken(data, "Cow", "HerdCode", oldHerdcode, newHerdcode))
        return false;
    // The pedigrees carry herd codes: they are rebuilt inside the same action, so a rebuild that
    // fails leaves the old codes everywhere.
    return renameAll(data, herdColumns, oldHerdcode, newHerdcode,
                     [&] { HerdRecalc(data, progress).BuildAllPedigree(); });
}

void ResetOpenTables(Tdm &data, bool closeTables)
{
    // The cow the farmer is on is found again by her key: reopened here, or by whoever reopens
    // the cow list after work that keeps it closed.
    KeepCurrentCow(data);
    for (db::Dataset *ds : data.datasets()) {
        if (!ds->isOpen())
            continue;
        ds->close();
        if (!closeTables)
            ds->open();
    }
    for (const auto &hook : openTablesHooks())
        hook(closeTables);
    if (!closeTables)
        ReturnToKeptCow(data);
}

void addOpenTablesHook(std::function<void(bool closeTables)> hook)
{
    openTablesHooks().push_back(std::move(hook));
}

} // namespace qw
