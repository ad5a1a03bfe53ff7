#include "core/db/Jet.h"

#include "core/Errors.h"

// Placeholder until the translator lands: statements pass through with double-quoted literals
// turned into single-quoted ones.
namespace qw::db::jet {

void registerFunctions(sqlite3 *) {}

QString translate(const QString &jetSql)
{
    QString sql = jetSql;
    sql.replace(QLatin1Char('"'), QLatin1Char('\''));
    return sql;
}

int exec(Database &db, const QString &jetSql, const QVariantList &params)
{
    Statement st = db.prepare(translate(jetSql));
    for (int i = 0; i < params.size(); ++i)
        st.bind(i + 1, params.at(i));
    st.run();
    return db.changes();
}

Statement prepare(Database &db, const QString &jetSql) { return db.prepare(translate(jetSql)); }

struct RowFilter::Impl {};

RowFilter::RowFilter(Database &, const QString &, const QStringList &) {}
RowFilter::~RowFilter() = default;
bool RowFilter::matches(const QVariantList &) { return true; }

} // namespace qw::db::jet
