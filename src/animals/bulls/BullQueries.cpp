#include "animals/bulls/BullQueries.h"

#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"

namespace qw::bulls {
namespace {

// Jet reads named parameters; "?" placeholders are numbered here in order.
std::unique_ptr<db::Dataset> prepared(const QString &jetSql, const QVariantList &params)
{
    QString sql;
    int n = 0;
    bool inQuote = false;
    for (QChar c : jetSql) {
        if (c == QLatin1Char('\''))
            inQuote = !inQuote;
        if (c == QLatin1Char('?') && !inQuote)
            sql += QStringLiteral(":P%1").arg(n++);
        else
            sql += c;
    }
    auto q = dm->NewQuery();
    q->setSql(sql);
    for (int i = 0; i < params.size(); ++i)
        q->setParam(QStringLiteral("P%1").arg(i), params.at(i));
    return q;
}

} // namespace

QList<QVariantMap> rowsOf(const QString &jetSql, const QVariantList &params)
{
    auto q = prepared(jetSql, params);
    q->open();
    QList<QVariantMap> rows;
    const QStringList names = q->fieldNames();
    for (q->first(); !q->eof(); q->next()) {
        QVariantMap row;
        for (int c = 0; c < names.size(); ++c)
            row.insert(names.at(c), q->value(c));
        rows << row;
    }
    return rows;
}

bool anyRow(const QString &jetSql, const QVariantList &params)
{
    auto q = prepared(jetSql, params);
    q->open();
    return !q->isEmpty();
}

void exec(const QString &jetSql, const QVariantList &params)
{
    auto q = prepared(jetSql, params);
    q->execSql();
}

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace qw::bulls
