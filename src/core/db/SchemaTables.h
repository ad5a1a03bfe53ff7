#pragma once

// Internal to the schema: the words the table definitions are written in, and the two halves of
// the definitions (animals, events and production; reference, settings and work tables).

#include "core/db/Schema.h"

namespace qw::db::schema::define {

inline Column text(const char *name, int length)
{
    return {name, Kind::Text, length, {}};
}
inline Column memo(const char *name)
{
    return {name, Kind::Memo, 0, {}};
}
inline Column integer(const char *name)
{
    return {name, Kind::Integer, 0, {}};
}
inline Column integer(const char *name, int defaultValue)
{
    return {name, Kind::Integer, 0, QString::number(defaultValue)};
}
inline Column dbl(const char *name)
{
    return {name, Kind::Double, 0, {}};
}
inline Column currency(const char *name)
{
    return {name, Kind::Currency, 0, {}};
}
inline Column date(const char *name)
{
    return {name, Kind::DateTime, 0, {}};
}
inline Column yesNo(const char *name)
{
    return {name, Kind::YesNo, 0, QStringLiteral("0")};
}
inline Column counter(const char *name)
{
    return {name, Kind::Counter, 0, {}};
}
// The time of the row's last change; most inserts leave it out and get the time of insertion.
inline Column altered()
{
    return {"Altered", Kind::DateTime, 0, NowSerialSql};
}

inline Index index(QStringList columns)
{
    return {std::move(columns), false, {}};
}
inline Index partialIndex(QStringList columns, const char *where)
{
    return {std::move(columns), false, QString::fromLatin1(where)};
}

} // namespace qw::db::schema::define

namespace qw::db::schema::detail {

QList<Table> animalEventProductionTables();
QList<Table> referenceSettingsWorkTables();

} // namespace qw::db::schema::detail
