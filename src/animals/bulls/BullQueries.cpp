/*
 * Forwards the Bulls page's bound statements to the shared database dm->db, which has to exist
 * before a call.
 */
#include "animals/bulls/BullQueries.h"

#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "core/db/StatementRows.h"

namespace qw::bulls {

QList<QVariantMap> rowsOf(const QString &jetSql, const QVariantList &params)
{
    return db::namedRowsOf(dm->db, jetSql, params);
}

bool anyRow(const QString &jetSql, const QVariantList &params)
{
    return db::anyRowOf(dm->db, jetSql, params);
}

void exec(const QString &jetSql, const QVariantList &params)
{
    db::jet::exec(dm->db, jetSql, params);
}

// An invalid QVariant stands for Null; a text of blanks is kept.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace qw::bulls
