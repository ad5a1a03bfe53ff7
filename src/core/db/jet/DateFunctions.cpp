/*
 * Implements the date functions as SQLite callbacks, which registerDateFunctions binds to their
 * jet_ names. A callback that reads a date first answers null for a null argument, then decodes
 * the rest through interval, dateArg and firstDay. Those helpers return false when an argument
 * cannot be used, and the callback then returns at once without setting a result of its own. The
 * arithmetic runs on a calendar date and whole seconds since midnight, kept apart so that the
 * fraction of a serial never takes part in it. Computed dates go back through resultDate, which
 * holds the range of years 100 to 9999.
 */
#include "core/DateSerial.h"
#include "core/db/jet/Format.h"
#include "core/db/jet/FunctionSupport.h"
#include "core/db/jet/Functions.h"
#include "core/db/jet/Values.h"
#include "platform/Clock.h"

#include <cmath>

// Jet's date functions on day serials. Now(), Date() and Time() read the program's clock when
// they are called, so a fixed clock fixes them.
namespace qw::db::jet {
namespace {

using namespace fn;

// The units that DateAdd, DateDiff and DatePart share. DayOfYear, Day and Weekday all add plain
// days in dateadd, but datepart gives a different number for each of them.
enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

// Looks the code up without regard to case or surrounding blanks. Minutes are "n" because "m" is
// taken by months. *out is written only on a match, so a caller must not read it after false.
bool interval(sqlite3_context *ctx, sqlite3_value *v, Interval *out)
{
    const QString s = text(v).trimmed().toLower();
    static const struct {
        const char *code;
        Interval interval;
    } codes[] = {
        {"yyyy", Interval::Year},   {"q", Interval::Quarter}, {"m", Interval::Month},
        {"y", Interval::DayOfYear}, {"d", Interval::Day},     {"w", Interval::Weekday},
        {"ww", Interval::Week},     {"h", Interval::Hour},    {"n", Interval::Minute},
        {"s", Interval::Second},
    };
    for (const auto &c : codes) {
        if (s == QLatin1StringView(c.code)) {
            *out = c.interval;
            return true;
        }
    }
    invalidArgument(ctx, "interval");
    return false;
}

// Callers test for null beforehand, so this deals with real values only. A number that splits into
// no valid date is refused here, which lets the callers use out->date unchecked.
bool dateArg(sqlite3_context *ctx, sqlite3_value *v, DateParts *out)
{
    double serial;
    if (!date(ctx, v, &serial))
        return false;
    *out = split(serial);
    if (!out->date.isValid()) {
        invalidArgument(ctx, "date");
        return false;
    }
    return true;
}

// The first day of the week: 1 = Sunday (Jet's default) ... 7 = Saturday; 0 = the system's,
// taken as Sunday.
bool firstDay(sqlite3_context *ctx, int argc, sqlite3_value **a, int index, int *out)
{
    *out = 1;
    // A missing argument counts as Sunday too, so callers may pass an index past the end of the
    // argument list.
    if (argc <= index || isNull(a[index]))
        return true;
    qint64 v;
    if (!wholeNumber(ctx, a[index], &v))
        return false;
    if (v < 0 || v > 7) {
        invalidArgument(ctx, "firstdayofweek");
        return false;
    }
    *out = v == 0 ? 1 : int(v);
    return true;
}

int weekday(const QDate &d, int first)
{
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves the others as
    // they are.
    const int sundayBased = d.dayOfWeek() % 7; // Sunday 0
    // Adding 7 keeps the left side of % from going negative. With first = 2 (Monday), a Monday
    // gives (1 - 1 + 7) % 7 + 1 = 1 and a Sunday gives (0 - 1 + 7) % 7 + 1 = 7.
    return (sundayBased - (first - 1) + 7) % 7 + 1;
}

// A count of years, months, days, hours ... beyond this reaches no date of years 100 to 9999 and
// would overflow once turned into smaller units.
constexpr double maxDateCount = 1e12;

// Must run before a count is cast to qint64 or multiplied: 1e12 hours are 3.6e15 seconds, which
// still fits in 64 bits.
bool withinDates(sqlite3_context *ctx, double count)
{
    if (std::fabs(count) <= maxDateCount) // NaN fails too
        return true;
    invalidArgument(ctx, "date out of range");
    return false;
}

// The last check for computed dates. Callers may pass the outcome of addDays or addMonths as it
// is, even an invalid date; seconds must already lie within one day.
void resultDate(sqlite3_context *ctx, const QDate &d, int seconds)
{
    if (!d.isValid() || d.year() < 100 || d.year() > 9999)
        return invalidArgument(ctx, "date out of range");
    sqlite3_result_double(ctx, join(d, seconds));
}

// The clock's date and its whole seconds since midnight (Jet's clock counts whole seconds). No
// local date-time is made from them: each would ask the C library for the time zone again, once
// per row of a statement.
struct ClockReading {
    QDate date;
    // 0 to 86399; the milliseconds are cut off, not rounded.
    int seconds;
};

ClockReading clockNow()
{
    // The clock is read once for both parts. Two readings around midnight could pair the old day
    // with the new day's time.
    const QDateTime now = qw::clock().now();
    return {now.date(), now.time().msecsSinceStartOfDay() / 1000};
}

void now(sqlite3_context *ctx, int, sqlite3_value **)
{
    const ClockReading n = clockNow();
    sqlite3_result_double(ctx, join(n.date, n.seconds));
}

void today(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_double(ctx, join(clockNow().date, 0));
}

void timeOfDay(sqlite3_context *ctx, int, sqlite3_value **)
{
    // A time alone is a fraction of a day with no whole days: noon is 43200 / 86400 = 0.5.
    sqlite3_result_double(ctx, clockNow().seconds / 86400.0);
}

enum class Part { Year, Month, Day, Hour, Minute, Second };

// One callback for each part, chosen at compile time, since the function SQLite calls is
// registered by its address alone. For 12:34:56 the seconds are 45296: 45296 / 3600 = 12, 45296 /
// 60 % 60 = 34 and 45296 % 60 = 56.
template <Part P>
void part(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    DateParts p;
    if (!dateArg(ctx, a[0], &p))
        return;
    int v = 0;
    switch (P) {
    case Part::Year: v = p.date.year(); break;
    case Part::Month: v = p.date.month(); break;
    case Part::Day: v = p.date.day(); break;
    case Part::Hour: v = p.seconds / 3600; break;
    case Part::Minute: v = p.seconds / 60 % 60; break;
    case Part::Second: v = p.seconds % 60; break;
    }
    sqlite3_result_int(ctx, v);
}

void weekdayOf(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    DateParts p;
    int first;
    if (!dateArg(ctx, a[0], &p) || !firstDay(ctx, argc, a, 1, &first))
        return;
    sqlite3_result_int(ctx, weekday(p.date, first));
}

// DateAdd(interval, number, date): months keep the day where the month has it, else its last
// day (31 January + 1 month = 29 February 2024); the time of day is kept.
void dateadd(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[1]) || isNull(a[2]))
        return sqlite3_result_null(ctx);
    Interval iv;
    double amount;
    DateParts p;
    if (!interval(ctx, a[0], &iv) || !number(ctx, a[1], &amount) || !dateArg(ctx, a[2], &p))
        return;
    // Comes before the cast below, because converting a double that is too large for qint64 is
    // undefined in C++.
    if (!withinDates(ctx, amount))
        return;
    const qint64 n = qint64(roundHalfEven(amount));
    const auto addMonths = [&](qint64 months) {
        // The bound also guarantees that the cast to int keeps the value. Years and quarters
        // arrive here already turned into months.
        if (months < -120000 || months > 120000) // more than the 9,900 years of dates
            return invalidArgument(ctx, "date out of range");
        resultDate(ctx, p.date.addMonths(int(months)), p.seconds);
    };
    switch (iv) {
    case Interval::Year: return addMonths(n * 12);
    case Interval::Quarter: return addMonths(n * 3);
    case Interval::Month: return addMonths(n);
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday: return resultDate(ctx, p.date.addDays(n), p.seconds);
    case Interval::Week: return resultDate(ctx, p.date.addDays(n * 7), p.seconds);
    case Interval::Hour:
    case Interval::Minute:
    case Interval::Second: {
        const qint64 unit = iv == Interval::Hour ? 3600 : (iv == Interval::Minute ? 60 : 1);
        // The time of day joins the sum so that a carry moves the date. 01:00 minus 2 hours is
        // 3600 - 7200 = -3600 seconds.
        const qint64 total = p.seconds + n * unit;
        qint64 days = total / 86400;
        qint64 seconds = total % 86400;
        // C++ division rounds toward zero, so a negative total leaves a negative remainder. The
        // -3600 above gives 0 days and -3600 seconds, corrected to one day earlier at 82800, which
        // is 23:00.
        if (seconds < 0) {
            seconds += 86400;
            --days;
        }
        return resultDate(ctx, p.date.addDays(days), int(seconds));
    }
    }
}

// Days from the serial epoch, negative for dates before it. DateDiff subtracts two of these, so
// the epoch itself cancels out.
qint64 dayNumber(const DateParts &p)
{
    return serialEpoch().daysTo(p.date);
}

// DateDiff counts the boundaries crossed between the two dates: years, quarters and months of
// the calendar, days, weeks of seven days ("w") or weeks starting on the first day ("ww"),
// and hours, minutes, seconds of the clock.
void datediff(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    if (isNull(a[1]) || isNull(a[2]))
        return sqlite3_result_null(ctx);
    Interval iv;
    DateParts p1, p2;
    int first;
    if (!interval(ctx, a[0], &iv) || !dateArg(ctx, a[1], &p1) || !dateArg(ctx, a[2], &p2)
        || !firstDay(ctx, argc, a, 3, &first))
        return;
    const QDate &d1 = p1.date;
    const QDate &d2 = p2.date;
    qint64 r = 0;
    switch (iv) {
    // Only the year numbers count: 31 December to 1 January of the next day is 1. The result is
    // negative when the second date is the earlier one.
    case Interval::Year: r = d2.year() - d1.year(); break;
    case Interval::Quarter:
        // Numbers the quarters in one unbroken run: December 2023 is 2023 * 4 + 3 = 8095 and
        // January 2024 is 2024 * 4 + 0 = 8096, a difference of 1.
        r = (d2.year() * 4 + (d2.month() - 1) / 3) - (d1.year() * 4 + (d1.month() - 1) / 3);
        break;
    case Interval::Month: r = (d2.year() * 12 + d2.month()) - (d1.year() * 12 + d1.month()); break;
    case Interval::DayOfYear:
    case Interval::Day: r = dayNumber(p2) - dayNumber(p1); break;
    // Whole spans of seven days, whatever weekday they start on: 13 days give 1.
    case Interval::Weekday: r = (dayNumber(p2) - dayNumber(p1)) / 7; break;
    case Interval::Week: {
        // Moves both dates back to the first day of their week, so the difference is a multiple of
        // 7. From Saturday 6 to Sunday 7 January 2024, with weeks from Sunday, the starts are 31
        // December and 7 January: one week, though only a day has passed.
        const qint64 start1 = dayNumber(p1) - (weekday(d1, first) - 1);
        const qint64 start2 = dayNumber(p2) - (weekday(d2, first) - 1);
        r = (start2 - start1) / 7;
        break;
    }
    case Interval::Hour:
    case Interval::Minute:
    case Interval::Second: {
        const qint64 unit = iv == Interval::Hour ? 3600 : (iv == Interval::Minute ? 60 : 1);
        const qint64 t1 = dayNumber(p1) * 86400 + p1.seconds;
        const qint64 t2 = dayNumber(p2) * 86400 + p2.seconds;
        // Rounds down for times before the epoch as well. Plain division would put the hour before
        // the epoch and the hour after it both at 0 and lose the boundary between them; here t =
        // -1 with unit 3600 gives -1.
        const auto floorDiv = [unit](qint64 t) {
            return t >= 0 ? t / unit : -((-t + unit - 1) / unit);
        };
        // Each time is rounded before the subtraction, so 10:59:59 to 11:00:00 counts as one hour.
        r = floorDiv(t2) - floorDiv(t1);
        break;
    }
    }
    sqlite3_result_int64(ctx, r);
}

void datepart(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    if (isNull(a[1]))
        return sqlite3_result_null(ctx);
    Interval iv;
    DateParts p;
    int first;
    if (!interval(ctx, a[0], &iv) || !dateArg(ctx, a[1], &p) || !firstDay(ctx, argc, a, 2, &first))
        return;
    const QDate &d = p.date;
    int r = 0;
    switch (iv) {
    case Interval::Year: r = d.year(); break;
    case Interval::Quarter: r = (d.month() - 1) / 3 + 1; break;
    case Interval::Month: r = d.month(); break;
    case Interval::DayOfYear: r = d.dayOfYear(); break;
    case Interval::Day: r = d.day(); break;
    case Interval::Weekday: r = weekday(d, first); break;
    case Interval::Week: {
        // the week that holds 1 January is week 1
        const int offset = weekday(QDate(d.year(), 1, 1), first) - 1;
        // The offset is the number of days of week 1 that fall before 1 January. In 2024 that day
        // is a Monday, so with weeks from Sunday the offset is 1: 6 January gives (5 + 1) / 7 + 1
        // = 1 and 7 January gives (6 + 1) / 7 + 1 = 2.
        r = (d.dayOfYear() - 1 + offset) / 7 + 1;
        break;
    }
    case Interval::Hour: r = p.seconds / 3600; break;
    case Interval::Minute: r = p.seconds / 60 % 60; break;
    case Interval::Second: r = p.seconds % 60; break;
    }
    sqlite3_result_int(ctx, r);
}

// DateSerial(year, month, day): months and days beyond their range carry over (day 0 is the
// last day of the month before); years 0-29 are 2000-2029 and 30-99 are 1930-1999.
void dateserial(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]) || isNull(a[1]) || isNull(a[2]))
        return sqlite3_result_null(ctx);
    qint64 y, m, d;
    if (!wholeNumber(ctx, a[0], &y) || !wholeNumber(ctx, a[1], &m) || !wholeNumber(ctx, a[2], &d))
        return;
    if (!withinDates(ctx, double(y)) || !withinDates(ctx, double(m))
        || !withinDates(ctx, double(d)))
        return;
    if (y >= 0 && y < 30)
        y += 2000;
    else if (y >= 30 && y < 100)
        y += 1900;
    // Counts months from year 0 so that any month number carries into the year. Year 2024, month 0
    // is 24288 - 1 = 24287, which comes apart as year 2023 and month 12.
    const qint64 months = y * 12 + (m - 1);
    // Rounds down for negative counts too, which keeps the month below within 1 to 12.
    const qint64 year = months >= 0 ? months / 12 : -((-months + 11) / 12);
    const int month = int(months - year * 12) + 1;
    // Tested before the year is narrowed to int and handed to QDate.
    if (year < 100 || year > 9999)
        return invalidArgument(ctx, "DateSerial");
    // Starting from the 1st lets any day number carry: 2024, 3, 0 is 1 March less one day, 29
    // February. The days may leave the valid years again, so resultDate checks once more.
    resultDate(ctx, QDate(int(year), month, 1).addDays(d - 1), 0);
}

void timeserial(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]) || isNull(a[1]) || isNull(a[2]))
        return sqlite3_result_null(ctx);
    qint64 h, m, s;
    if (!wholeNumber(ctx, a[0], &h) || !wholeNumber(ctx, a[1], &m) || !wholeNumber(ctx, a[2], &s))
        return;
    if (!withinDates(ctx, double(h)) || !withinDates(ctx, double(m))
        || !withinDates(ctx, double(s)))
        return;
    const qint64 total = h * 3600 + m * 60 + s;
    qint64 days = total / 86400;
    qint64 seconds = total % 86400;
    // Makes the time of day positive by borrowing a day: hour -1 becomes the day before the epoch
    // at 82800 seconds. Hour 25 needs no borrowing and gives the day after the epoch at 01:00.
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    resultDate(ctx, serialEpoch().addDays(days), int(seconds));
}

void datevalue(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    DateParts p;
    if (dateArg(ctx, a[0], &p))
        sqlite3_result_double(ctx, join(p.date, 0));
}

void timevalue(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    DateParts p;
    if (dateArg(ctx, a[0], &p))
        sqlite3_result_double(ctx, p.seconds / 86400.0);
}

void monthname(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    qint64 m;
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    if (!wholeNumber(ctx, a[0], &m))
        return;
    if (m < 1 || m > 12)
        return invalidArgument(ctx, "MonthName");
    // The second argument is optional, and SQLite reads a null as 0, so both cases give the full
    // name.
    const bool abbreviate = argc > 1 && sqlite3_value_int(a[1]) != 0;
    // Any day of the wanted month would do, as the mask shows the month alone.
    resultText(ctx, formatValue({FormatValue::Number, join(QDate(2000, int(m), 1), 0), {}},
                                abbreviate ? QStringLiteral("mmm") : QStringLiteral("mmmm")));
}

void weekdayname(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    qint64 w;
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    if (!wholeNumber(ctx, a[0], &w))
        return;
    int first;
    if (!firstDay(ctx, argc, a, 2, &first))
        return;
    // Day w counts from the chosen first day. With first = 2, w = 1 moves 1 day on from the Sunday
    // below to a Monday, and w = 7 moves 7 % 7 = 0 days, to Sunday.
    if (w < 1 || w > 7)
        return invalidArgument(ctx, "WeekdayName");
    const bool abbreviate = argc > 1 && sqlite3_value_int(a[1]) != 0;
    // 2 January 2000 was a Sunday
    const QDate day = QDate(2000, 1, 2).addDays((w - 1 + first - 1) % 7);
    resultText(ctx, formatValue({FormatValue::Number, join(day, 0), {}},
                                abbreviate ? QStringLiteral("ddd") : QStringLiteral("dddd")));
}

// Unlike the other functions, a null value is not answered at once: it goes to formatValue as a
// kind of its own, and the mask decides with it what comes out.
void format(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    FormatValue v;
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_NULL: v.kind = FormatValue::Null; break;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        v.kind = FormatValue::Number;
        v.number = sqlite3_value_double(a[0]);
        break;
    default: v.kind = FormatValue::Text; v.text = text(a[0]);
    }
    const QString mask = argc > 1 ? text(a[1]) : QString();
    int first = 1;
    if (!firstDay(ctx, argc, a, 2, &first))
        return;
    const QString out = formatValue(v, mask, first);
    // A null string becomes SQL null, while a string that is merely empty is still returned as
    // text.
    if (out.isNull())
        return sqlite3_result_null(ctx);
    resultText(ctx, out);
}

} // namespace

// An argument count of -1 lets SQLite accept any number, for the functions with optional trailing
// arguments. The three clock functions alone pass false at the end; their result does not follow
// from their arguments.
void registerDateFunctions(sqlite3 *db)
{
    fn::add(db, "jet_now", 0, now, false);
    fn::add(db, "jet_date", 0, today, false);
    fn::add(db, "jet_time", 0, timeOfDay, false);
    fn::add(db, "jet_year", 1, part<Part::Year>);
    fn::add(db, "jet_month", 1, part<Part::Month>);
    fn::add(db, "jet_day", 1, part<Part::Day>);
    fn::add(db, "jet_hour", 1, part<Part::Hour>);
    fn::add(db, "jet_minute", 1, part<Part::Minute>);
    fn::add(db, "jet_second", 1, part<Part::Second>);
    fn::add(db, "jet_weekday", -1, weekdayOf);
    fn::add(db, "jet_dateadd", 3, dateadd);
    fn::add(db, "jet_datediff", -1, datediff);
    fn::add(db, "jet_datepart", -1, datepart);
    fn::add(db, "jet_dateserial", 3, dateserial);
    fn::add(db, "jet_timeserial", 3, timeserial);
    fn::add(db, "jet_datevalue", 1, datevalue);
    fn::add(db, "jet_timevalue", 1, timevalue);
    fn::add(db, "jet_monthname", -1, monthname);
    fn::add(db, "jet_weekdayname", -1, weekdayname);
    fn::add(db, "jet_format", -1, format);
}

} // namespace qw::db::jet
