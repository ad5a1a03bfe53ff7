/*
 * Supplies the SQL functions that convert, test and calculate with numbers the way Jet does, for
 * registration on a SQLite connection. Each function looks at the storage type of its argument,
 * reads it through the shared helpers, and sets one result or error on the context. Null in gives
 * Null out, except in the two tests isnumeric and isdate, which answer 0. When a helper reports
 * that it could not read a value, the function returns at once and sets no number.
 */
#include "core/db/jet/Format.h"
#include "core/db/jet/FunctionSupport.h"
#include "core/db/jet/Functions.h"
#include "core/db/jet/Values.h"

#include <cmath>
#include <limits>

namespace qw::db::jet {
namespace {

using namespace fn;

// Numbers come back unchanged, keeping their storage type; other values are turned into text and
// the number at its start is taken.
void val(sqlite3_context *ctx, int, sqlite3_value **a)
{
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_NULL: return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return sqlite3_result_value(ctx, a[0]);
    default: resultNumber(ctx, leadingNumber(text(a[0])));
    }
}

void cstr(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, text(a[0]));
}

// The text of a date stored into a text column: the date as the program writes it.
void datetext(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    double serial;
    // Text is tested first so that it is stored as written: the text "12" stays "12" and is not
    // taken for the serial of a date.
    if (sqlite3_value_type(a[0]) == SQLITE_TEXT || !number(ctx, a[0], &serial))
        return resultText(ctx, text(a[0]));
    resultText(ctx, dateText(serial));
}

template <qint64 Low, qint64 High>
void wholeConversion(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    double d;
    if (!number(ctx, a[0], &d))
        return;
    // Rounding comes before the range test, so for jet_cint 32767.4 becomes 32767 and fits, while
    // 32767.5 becomes 32768 and overflows.
    const double r = roundHalfEven(d);
    // The test must stay ahead of the cast below: casting a double outside the range of qint64 is
    // undefined.
    if (r < double(Low) || r > double(High))
        return sqlite3_result_error(ctx, "Overflow.", -1);
    sqlite3_result_int64(ctx, qint64(r));
}

void cdbl(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    double d;
    if (number(ctx, a[0], &d))
        sqlite3_result_double(ctx, d);
}

void ccur(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    double d;
    // Currency keeps four decimals: 0.03125 lies halfway between 0.0312 and 0.0313 and goes to the
    // even digit, 0.0312.
    if (number(ctx, a[0], &d))
        sqlite3_result_double(ctx, roundHalfEven(d, 4));
}

void cdate(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    double serial;
    if (date(ctx, a[0], &serial))
        sqlite3_result_double(ctx, serial);
}

// The four functions from here on are the shapes handed to reshape. SQLite takes a plain function
// pointer, so the choice of rounding has to be a template argument rather than captured state.
double asIs(double d)
{
    return d;
}
double halfEven(double d)
{
    return roundHalfEven(d);
}
double floorOf(double d)
{
    return std::floor(d);
}
double truncOf(double d)
{
    return std::trunc(d);
}

// Conversions of a value to a number: Null and whole numbers stay as they are, real numbers
// too unless Shape changes them, text is read as a number or refused ("Data type mismatch").
// Int rounds down and Fix toward zero; a value stored into a whole-number column is rounded
// half to even; one stored into a real column is only read as a number.
template <double (*Shape)(double), bool KeepReal>
void reshape(sqlite3_context *ctx, int, sqlite3_value **a)
{
    const int type = sqlite3_value_type(a[0]);
    // Whole numbers leave here without passing through a double, which holds them exactly only up
    // to 2^53; a larger one would lose digits.
    if (type == SQLITE_NULL || type == SQLITE_INTEGER || (KeepReal && type == SQLITE_FLOAT))
        return sqlite3_result_value(ctx, a[0]);
    double d;
    // For -2.5, floorOf gives -3, truncOf gives -2 and halfEven gives -2.
    if (number(ctx, a[0], &d))
        resultNumber(ctx, Shape(d));
}

void cbool(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    // The words are tried before the number, with surrounding spaces and letter case ignored. Text
    // that is none of them must read as a number, so "2" gives -1 and "0" gives 0. True is -1, as
    // in Jet.
    if (sqlite3_value_type(a[0]) == SQLITE_TEXT) {
        const QString s = text(a[0]).trimmed();
        for (const char *yes : {"True", "Yes", "On"})
            if (s.compare(QLatin1StringView(yes), Qt::CaseInsensitive) == 0)
                return sqlite3_result_int(ctx, -1);
        for (const char *no : {"False", "No", "Off"})
            if (s.compare(QLatin1StringView(no), Qt::CaseInsensitive) == 0)
                return sqlite3_result_int(ctx, 0);
    }
    double d;
    if (number(ctx, a[0], &d))
        sqlite3_result_int(ctx, d != 0 ? -1 : 0);
}

// The question is only whether the value can be read, so text that cannot gives 0 instead of an
// error, and the parsed number is dropped. Null and binary values give 0 too.
void isnumeric(sqlite3_context *ctx, int, sqlite3_value **a)
{
    double d;
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return sqlite3_result_int(ctx, -1);
    case SQLITE_TEXT: return sqlite3_result_int(ctx, parseNumberText(text(a[0]), &d) ? -1 : 0);
    default: return sqlite3_result_int(ctx, 0);
    }
}

void isdate(sqlite3_context *ctx, int, sqlite3_value **a)
{
    double d;
    // Only text is tried as a date; a number gives 0, even though dates are held as serial
    // numbers.
    if (sqlite3_value_type(a[0]) != SQLITE_TEXT)
        return sqlite3_result_int(ctx, 0);
    sqlite3_result_int(ctx, parseDateText(text(a[0]), DayOrder::DayFirst, &d) ? -1 : 0);
}

void round(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    // Without a second argument the value is rounded to a whole number.
    qint64 digits = 0;
    if (argc > 1) {
        if (isNull(a[1]))
            return sqlite3_result_null(ctx);
        if (!wholeNumber(ctx, a[1], &digits))
            return;
        if (digits < 0)
            return invalidArgument(ctx, "Round");
    }
    // This comes after the check of the digits, so a Null or negative digit count has its effect
    // even on a whole number, which itself needs no rounding.
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER)
        return sqlite3_result_value(ctx, a[0]);
    double d;
    if (!number(ctx, a[0], &d))
        return;
    // Halves go to the even digit: Round(2.5) is 2 and Round(0.125, 2) is 0.12.
    const double r = roundHalfEven(d, int(digits));
    if (digits == 0)
        resultNumber(ctx, r);
    else
        sqlite3_result_double(ctx, r);
}

void absolute(sqlite3_context *ctx, int, sqlite3_value **a)
{
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_NULL: return sqlite3_result_null(ctx);
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_value_int64(a[0]);
        // The smallest 64-bit integer has no positive counterpart, as the largest is one less than
        // its size; negating it would overflow.
        if (v == std::numeric_limits<qint64>::min())
            return sqlite3_result_error(ctx, "Overflow.", -1);
        return sqlite3_result_int64(ctx, v < 0 ? -v : v);
    }
    default: {
        double d;
        if (number(ctx, a[0], &d))
            sqlite3_result_double(ctx, std::fabs(d));
    }
    }
}

void sgn(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    double d;
    if (number(ctx, a[0], &d))
        sqlite3_result_int(ctx, d > 0 ? 1 : (d < 0 ? -1 : 0));
}

// The two flags guard the domain of F before it is called: the logarithm needs a value above 0,
// while the square root also takes 0. With both flags false any number that can be read is passed
// on.
template <double (*F)(double), bool Positive, bool NonNegative>
void math(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    double d;
    if (!number(ctx, a[0], &d))
        return;
    if ((Positive && d <= 0) || (NonNegative && d < 0))
        return invalidArgument(ctx, "math");
    sqlite3_result_double(ctx, F(d));
}

// The standard functions are overloaded for several types; these wrappers give the template
// argument of math one plain double version of each.
double sqrtOf(double d)
{
    return std::sqrt(d);
}
double expOf(double d)
{
    return std::exp(d);
}
double logOf(double d)
{
    return std::log(d);
}
double sinOf(double d)
{
    return std::sin(d);
}
double cosOf(double d)
{
    return std::cos(d);
}
double tanOf(double d)
{
    return std::tan(d);
}
double atnOf(double d)
{
    return std::atan(d);
}

// a \ b and a Mod b round both operands to whole numbers first.
template <bool Remainder>
void wholeDivision(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    qint64 x, y;
    if (!wholeNumber(ctx, a[0], &x) || !wholeNumber(ctx, a[1], &y))
        return;
    if (y == 0)
        return sqlite3_result_error(ctx, "Division by zero.", -1);
    // The smallest whole number divided by -1 has no whole quotient (the processor traps);
    // any number Mod -1 is 0.
    if (y == -1) {
        if (Remainder)
            return sqlite3_result_int64(ctx, 0);
        if (x == std::numeric_limits<qint64>::min())
            return sqlite3_result_error(ctx, "Overflow.", -1);
        return sqlite3_result_int64(ctx, -x);
    }
    sqlite3_result_int64(ctx, Remainder ? x % y : x / y);
}

void power(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    double x, y;
    if (!number(ctx, a[0], &x) || !number(ctx, a[1], &y))
        return;
    const double r = std::pow(x, y);
    // A negative base with a fractional exponent, such as (-8) ^ 0.5, has no real result; pow
    // returns NaN, which is refused here.
    if (std::isnan(r))
        return invalidArgument(ctx, "^");
    sqlite3_result_double(ctx, r);
}

} // namespace

// SQLite tells functions apart by name and argument count, so jet_round is added once for each
// count and looks at argc itself. The names here must match those the translated SQL calls. The
// two names bound to cdate behave alike.
void registerConversionFunctions(sqlite3 *db)
{
    fn::add(db, "jet_val", 1, val);
    fn::add(db, "jet_cstr", 1, cstr);
    fn::add(db, "jet_datetext", 1, datetext);
    fn::add(db, "jet_cint", 1, wholeConversion<-32768, 32767>);
    fn::add(db, "jet_clng", 1, wholeConversion<-2147483648LL, 2147483647LL>);
    fn::add(db, "jet_cdbl", 1, cdbl);
    fn::add(db, "jet_ccur", 1, ccur);
    fn::add(db, "jet_cdate", 1, cdate);
    fn::add(db, "jet_todate", 1, cdate);
    fn::add(db, "jet_tonumber", 1, reshape<asIs, true>);
    fn::add(db, "jet_toint", 1, reshape<halfEven, false>);
    fn::add(db, "jet_cbool", 1, cbool);
    fn::add(db, "jet_isnumeric", 1, isnumeric);
    fn::add(db, "jet_isdate", 1, isdate);
    fn::add(db, "jet_int", 1, reshape<floorOf, false>);
    fn::add(db, "jet_fix", 1, reshape<truncOf, false>);
    fn::add(db, "jet_round", 1, round);
    fn::add(db, "jet_round", 2, round);
    fn::add(db, "jet_abs", 1, absolute);
    fn::add(db, "jet_sgn", 1, sgn);
    fn::add(db, "jet_sqr", 1, math<sqrtOf, false, true>);
    fn::add(db, "jet_exp", 1, math<expOf, false, false>);
    fn::add(db, "jet_log", 1, math<logOf, true, false>);
    fn::add(db, "jet_sin", 1, math<sinOf, false, false>);
    fn::add(db, "jet_cos", 1, math<cosOf, false, false>);
    fn::add(db, "jet_tan", 1, math<tanOf, false, false>);
    fn::add(db, "jet_atn", 1, math<atnOf, false, false>);
    fn::add(db, "jet_idiv", 2, wholeDivision<false>);
    fn::add(db, "jet_mod", 2, wholeDivision<true>);
    fn::add(db, "jet_pow", 2, power);
}

} // namespace qw::db::jet
