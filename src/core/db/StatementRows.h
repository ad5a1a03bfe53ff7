#pragma once

#include "core/db/Database.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// A Jet statement's rows read whole, for the short look-ups that want every row at once. The
// values go in bound, in order, to the statement's placeholders ("?" each its own, ":Name" once
// however often it is written); the statement raises DatabaseError when it cannot run.
namespace qw::db {

// Every row, its values in the order of the select list.
QList<QVariantList> rowsOf(Database &db, const QString &jetSql, const QVariantList &params = {});

// Every row keyed by column name, as the statement names its columns; a name met again (SELECT
// t.*, u.* ...) gets "_1", "_2" ... after it, letter case ignored, as a dataset names its fields.
QList<QVariantMap> namedRowsOf(Database &db, const QString &jetSql,
                               const QVariantList &params = {});

// The first row as namedRowsOf names it; empty without a row. Only that row is read.
QVariantMap firstNamedRowOf(Database &db, const QString &jetSql, const QVariantList &params = {});

// Whether the statement gives a row; only the first row is read.
bool anyRowOf(Database &db, const QString &jetSql, const QVariantList &params = {});

} // namespace qw::db
