/*
 * Carries values between SQLite and the SQL functions: arguments are read as text, number, whole
 * number or date serial, and results or errors are set on the context. A reader that returns false
 * has already set the error, so its caller just returns. The split and join functions turn a date
 * serial into a calendar date with seconds of the day and back.
 */
#include "core/db/jet/FunctionSupport.h"

#include "core/DateSerial.h"
#include "core/db/jet/Values.h"

#include <cmath>

namespace qw::db::jet::fn {

QString text(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return numberText(sqlite3_value_double(v));
    case SQLITE_NULL: return {};
    default: {
        // The size is asked for after the conversion to UTF-16 and is in bytes, hence the halving.
        const auto *data = static_cast<const char16_t *>(sqlite3_value_text16(v));
        return QString::fromUtf16(data, sqlite3_value_bytes16(v) / 2);
    }
    }
}

namespace {

// A value stored as a number, as it is.
bool storedNumber(sqlite3_value *v, double *out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: *out = double(sqlite3_value_int64(v)); return true;
    case SQLITE_FLOAT: *out = sqlite3_value_double(v); return true;
    default: return false;
    }
}

} // namespace

bool number(sqlite3_context *ctx, sqlite3_value *v, double *out)
{
    if (storedNumber(v, out) || parseNumberText(text(v), out))
        return true;
    mismatch(ctx);
    return false;
}

bool wholeNumber(sqlite3_context *ctx, sqlite3_value *v, qint64 *out)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        *out = sqlite3_value_int64(v);
        return true;
    }
    double d;
    if (!number(ctx, v, &d))
        return false;
    const double whole = roundHalfEven(d);
    // 2^63 itself does not fit; NaN fails both comparisons
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) {
        // A separate error from the mismatch: the value is a number but has no 64-bit form.
        sqlite3_result_error(ctx, "Overflow.", -1);
        return false;
    }
    *out = qint64(whole);
    return true;
}

bool date(sqlite3_context *ctx, sqlite3_value *v, double *out)
{
    if (storedNumber(v, out) || parseDateText(text(v), DayOrder::DayFirst, out))
        return true;
    mismatch(ctx);
    return false;
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    // The length is in bytes. SQLITE_TRANSIENT makes SQLite copy the text, which may not outlive
    // the call.
    sqlite3_result_text16(ctx, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context *ctx, double value)
{
    // Below this bound a double holds every whole number exactly, so 2.0 can be given as the
    // integer 2.
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15)
        sqlite3_result_int64(ctx, qint64(value));
    else
        sqlite3_result_double(ctx, value);
}

void mismatch(sqlite3_context *ctx)
{
    sqlite3_result_error(ctx, "Data type mismatch in criteria expression.", -1);
}

void invalidArgument(sqlite3_context *ctx, const char *function)
{
    const QByteArray message = QByteArray("Invalid procedure call or argument (") + function + ").";
    sqlite3_result_error(ctx, message.constData(), int(message.size()));
}

DateParts split(double serial)
{
    if (!(std::fabs(serial) < 1e8)) // far past any date (NaN too): no date
        return {QDate(), 0};
    double whole = std::trunc(serial);
    // The fraction counts forward from midnight on negative days too: -1.25 is day -1 at 21600
    // seconds, 06:00.
    qint64 seconds = std::llround(std::fabs(serial - whole) * 86400.0);
    // Rounding can reach a full day: 1.999999 gives 86400 seconds, which becomes day 2 at 0.
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += serial >= 0 ? 1 : -1;
    }
    return {serialEpoch().addDays(qint64(whole)), int(seconds)};
}

double join(const QDate &date, int seconds)
{
    const double day = double(serialEpoch().daysTo(date));
    const double fraction = seconds / 86400.0;
    // Mirrors split: day -1 with 21600 seconds gives -1.25, not -0.75.
    return day >= 0 ? day + fraction : day - fraction;
}

void add(sqlite3 *db, const char *name, int args,
         void (*f)(sqlite3_context *, int, sqlite3_value **), bool deterministic)
{
    // The deterministic flag lets SQLite reuse a result for equal arguments, so functions that
    // read the clock must not carry it.
    sqlite3_create_function_v2(db, name, args,
                               SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0), nullptr, f,
                               nullptr, nullptr, nullptr);
}

} // namespace qw::db::jet::fn
