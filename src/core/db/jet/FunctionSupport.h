#pragma once

#include <QDate>
#include <QString>
#include <sqlite3.h>

// Reading the arguments of an SQL function and giving its result, with Jet's conversions.
namespace qw::db::jet::fn {

inline bool isNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// The text of a value as Jet writes it (2.0 -> "2").
QString text(sqlite3_value *v);

// The value as a number: numbers as they are, text read as a number. Sets Jet's "Data type
// mismatch" error and returns false when the text is not a number.
bool number(sqlite3_context *ctx, sqlite3_value *v, double *out);
// The value as a whole number rounded as Jet rounds (half to even).
bool wholeNumber(sqlite3_context *ctx, sqlite3_value *v, qint64 *out);
// The value as a date serial: numbers as they are, text read as a date (day first).
bool date(sqlite3_context *ctx, sqlite3_value *v, double *out);

void resultText(sqlite3_context *ctx, const QString &text);
// A number: whole numbers that fit are given as integers.
void resultNumber(sqlite3_context *ctx, double value);
void mismatch(sqlite3_context *ctx);
void invalidArgument(sqlite3_context *ctx, const char *function);

// Dates as day serials split into a calendar date and the seconds of the day, and back.
struct DateParts {
    QDate date;
    int seconds = 0;
};
DateParts split(double serial);
double join(const QDate &date, int seconds);

// Registers a scalar function; deterministic unless told (Now(), Date() ...).
void add(sqlite3 *db, const char *name, int args,
         void (*f)(sqlite3_context *, int, sqlite3_value **), bool deterministic = true);

} // namespace qw::db::jet::fn
