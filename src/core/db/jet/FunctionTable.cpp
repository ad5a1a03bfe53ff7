/*
 * Maps the name of a Jet function, in any letter case, to a fixed entry saying which SQL function
 * stands for it, in what form the call is written and what type it gives. The entries are
 * constant; an index over them is built on the first lookup and only read afterwards. A lookup
 * folds the name to lower case in a small local buffer and returns a pointer to the entry, or
 * nullptr if there is none.
 */
#include "core/db/jet/FunctionTable.h"

#include <QHash>

namespace qw::db::jet {
namespace {

using T = StaticType;
using F = FunctionForm;

// Names must be lower case, because only the name being looked up is folded. A last column of -1
// means the type beside it holds; 0 means the type follows the first argument, as with abs or sum.
// The forms IsNull, IIf and Nz have no SQL function, so their sqlName is nullptr and must not be
// used unchecked. Several names may share one function: cbyte goes to jet_cint, csng and cdec to
// jet_cdbl.
constexpr FunctionInfo table[] = {
    // text
    {"left", "jet_left", F::Call, T::Text, -1},
    {"right", "jet_right", F::Call, T::Text, -1},
    {"mid", "jet_mid", F::Call, T::Text, -1},
    {"len", "jet_len", F::Call, T::Integer, -1},
    {"instr", "jet_instr", F::Call, T::Integer, -1},
    {"instrrev", "jet_instrrev", F::Call, T::Integer, -1},
    {"ucase", "jet_ucase", F::Call, T::Text, -1},
    {"lcase", "jet_lcase", F::Call, T::Text, -1},
    {"trim", "jet_trim", F::Call, T::Text, -1},
    {"ltrim", "jet_ltrim", F::Call, T::Text, -1},
    {"rtrim", "jet_rtrim", F::Call, T::Text, -1},
    {"space", "jet_space", F::Call, T::Text, -1},
    {"string", "jet_string", F::Call, T::Text, -1},
    {"chr", "jet_chr", F::Call, T::Text, -1},
    {"asc", "jet_asc", F::Call, T::Integer, -1},
    {"strcomp", "jet_strcomp", F::Call, T::Integer, -1},
    {"replace", "jet_replace", F::Call, T::Text, -1},
    {"strreverse", "jet_strreverse", F::Call, T::Text, -1},
    // conversion and tests
    {"val", "jet_val", F::Call, T::Real, -1},
    {"cstr", "jet_cstr", F::Call, T::Text, -1},
    {"cint", "jet_cint", F::Call, T::Integer, -1},
    {"clng", "jet_clng", F::Call, T::Integer, -1},
    {"cbyte", "jet_cint", F::Call, T::Integer, -1},
    {"cdbl", "jet_cdbl", F::Call, T::Real, -1},
    {"csng", "jet_cdbl", F::Call, T::Real, -1},
    {"ccur", "jet_ccur", F::Call, T::Real, -1},
    {"cdec", "jet_cdbl", F::Call, T::Real, -1},
    {"cdate", "jet_cdate", F::Call, T::Date, -1},
    {"cvdate", "jet_cdate", F::Call, T::Date, -1},
    {"cbool", "jet_cbool", F::Call, T::Boolean, -1},
    {"isnumeric", "jet_isnumeric", F::Call, T::Boolean, -1},
    {"isdate", "jet_isdate", F::Call, T::Boolean, -1},
    {"isnull", nullptr, F::IsNull, T::Boolean, -1},
    {"isempty", nullptr, F::IsNull, T::Boolean, -1},
    {"iif", nullptr, F::IIf, T::Unknown, -1},
    {"nz", nullptr, F::Nz, T::Unknown, 0},
    // numbers
    {"int", "jet_int", F::Call, T::Unknown, 0},
    {"fix", "jet_fix", F::Call, T::Unknown, 0},
    {"round", "jet_round", F::Call, T::Real, -1},
    {"abs", "jet_abs", F::Call, T::Unknown, 0},
    {"sgn", "jet_sgn", F::Call, T::Integer, -1},
    {"sqr", "jet_sqr", F::Call, T::Real, -1},
    {"exp", "jet_exp", F::Call, T::Real, -1},
    {"log", "jet_log", F::Call, T::Real, -1},
    {"sin", "jet_sin", F::Call, T::Real, -1},
    {"cos", "jet_cos", F::Call, T::Real, -1},
    {"tan", "jet_tan", F::Call, T::Real, -1},
    {"atn", "jet_atn", F::Call, T::Real, -1},
    // dates
    {"now", "jet_now", F::Call, T::Date, -1},
    {"date", "jet_date", F::Call, T::Date, -1},
    {"time", "jet_time", F::Call, T::Date, -1},
    {"year", "jet_year", F::Call, T::Integer, -1},
    {"month", "jet_month", F::Call, T::Integer, -1},
    {"day", "jet_day", F::Call, T::Integer, -1},
    {"hour", "jet_hour", F::Call, T::Integer, -1},
    {"minute", "jet_minute", F::Call, T::Integer, -1},
    {"second", "jet_second", F::Call, T::Integer, -1},
    {"weekday", "jet_weekday", F::Call, T::Integer, -1},
    {"dateadd", "jet_dateadd", F::Call, T::Date, -1},
    {"datediff", "jet_datediff", F::Call, T::Integer, -1},
    {"datepart", "jet_datepart", F::Call, T::Integer, -1},
    {"dateserial", "jet_dateserial", F::Call, T::Date, -1},
    {"timeserial", "jet_timeserial", F::Call, T::Date, -1},
    {"datevalue", "jet_datevalue", F::Call, T::Date, -1},
    {"timevalue", "jet_timevalue", F::Call, T::Date, -1},
    {"monthname", "jet_monthname", F::Call, T::Text, -1},
    {"weekdayname", "jet_weekdayname", F::Call, T::Text, -1},
    {"format", "jet_format", F::Call, T::Text, -1},
    // aggregates
    {"count", "count", F::Call, T::Integer, -1},
    {"sum", "sum", F::Call, T::Unknown, 0},
    {"avg", "avg", F::Call, T::Real, -1},
    {"min", "min", F::MinMax, T::Unknown, 0},
    {"max", "max", F::MinMax, T::Unknown, 0},
    {"first", "jet_first", F::Call, T::Unknown, 0},
    {"last", "jet_last", F::Call, T::Unknown, 0},
    {"stdev", "jet_stdev", F::Call, T::Real, -1},
    {"stdevp", "jet_stdevp", F::Call, T::Real, -1},
    {"var", "jet_var", F::Call, T::Real, -1},
    {"varp", "jet_varp", F::Call, T::Real, -1},
};

} // namespace

const FunctionInfo *findFunction(QStringView name)
{
    // A local static is set up once, even with several threads calling. The pointers it holds stay
    // valid because the table lives as long as the program.
    static const QHash<QString, const FunctionInfo *> byName = [] {
        QHash<QString, const FunctionInfo *> h;
        // A name entered twice would silently keep the later entry.
        for (const FunctionInfo &f : table)
            h.insert(QString::fromLatin1(f.jetName), &f);
        return h;
    }();
    // The longest name in the table, weekdayname, has 11 letters, so anything above 12 cannot
    // match. The test also keeps the loop inside the 16 places of the buffer: a longer table name
    // needs this limit raised, and the buffer too beyond 16.
    if (name.size() > 12)
        return nullptr;
    char16_t lower[16];
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // Only A to Z are folded, by the fixed distance of 32 (A is 65, a is 97). Other characters
        // pass unchanged and find nothing.
        lower[i] = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    }
    // Wraps the buffer without copying it or allocating memory. The length is given, so no
    // terminator is needed, and the wrapped key is used only for this lookup, while the buffer
    // still exists.
    return byName.value(QString::fromRawData(reinterpret_cast<const QChar *>(lower), name.size()),
                        nullptr);
}

} // namespace qw::db::jet
