#pragma once

// Small bound look-ups of the Bulls page: every value reaches the statement as a parameter.

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace qw::bulls {

// Every row of a Jet statement whose "?" placeholders take params in order.
QList<QVariantMap> rowsOf(const QString &jetSql, const QVariantList &params = {});
// True when the statement gives a row.
bool anyRow(const QString &jetSql, const QVariantList &params = {});
// Runs a statement with bound values; a failure raises DatabaseError (the caller's action is
// undone).
void exec(const QString &jetSql, const QVariantList &params = {});
// A text value bound as Null when empty.
QVariant textOrNull(const QString &text);

} // namespace qw::bulls
