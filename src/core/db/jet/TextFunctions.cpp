#include "core/db/jet/FunctionSupport.h"
#include "core/db/jet/Functions.h"
#include "core/db/jet/Like.h"

#include <optional>
#include <string_view>

namespace qw::db::jet {
namespace {

using namespace fn;

// Positions and lengths count whole characters: a character beyond the first 65,536 is two
// UTF-16 units in a QString and is never split.

// The UTF-16 offset of the character at position chars (0-based), the end when past it.
qsizetype unitOf(QStringView s, qint64 chars)
{
    qsizetype unit = 0;
    while (chars > 0 && unit < s.size()) {
        unit += (s[unit].isHighSurrogate() && unit + 1 < s.size() && s[unit + 1].isLowSurrogate())
                    ? 2
                    : 1;
        --chars;
    }
    return unit;
}

// The number of characters in the first units of s.
qint64 charsIn(QStringView s, qsizetype units)
{
    qint64 chars = 0;
    for (qsizetype unit = 0; unit < units && unit < s.size(); ++chars)
        unit += (s[unit].isHighSurrogate() && unit + 1 < s.size() && s[unit + 1].isLowSurrogate())
                    ? 2
                    : 1;
    return chars;
}

qint64 charCount(QStringView s)
{
    return charsIn(s, s.size());
}

// The value's bytes when it is stored as text of ASCII characters alone, one byte a character:
// the functions most run over whole tables (Left, Right, Len) then count bytes, without a
// conversion to a QString and back.
std::optional<std::string_view> asciiText(sqlite3_value *v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    if (!p)
        return std::nullopt;
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return std::nullopt;
    return std::string_view(p, std::size_t(n));
}

void resultAscii(sqlite3_context *ctx, std::string_view s)
{
    sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

// The code of the first character.
char32_t firstCode(QStringView s)
{
    if (s.size() > 1 && s[0].isHighSurrogate() && s[1].isLowSurrogate())
        return QChar::surrogateToUcs4(s[0], s[1]);
    return s[0].unicode();
}

// A text of copies units long each: refused beyond what SQLite can hold rather than failing
// to allocate.
bool fitsText(sqlite3_context *ctx, qint64 copies, qint64 units = 1)
{
    const qint64 limit = sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1) / 2;
    if (copies > limit || copies * units > limit) {
        sqlite3_result_error_toobig(ctx);
        return false;
    }
    return true;
}

// A length or position argument: a whole number, Null not allowed.
bool count(sqlite3_context *ctx, sqlite3_value *v, qint64 *out, const char *function,
           qint64 minimum)
{
    if (isNull(v)) {
        sqlite3_result_error(ctx, "Invalid use of Null.", -1);
        return false;
    }
    if (!wholeNumber(ctx, v, out))
        return false;
    if (*out < minimum) {
        invalidArgument(ctx, function);
        return false;
    }
    return true;
}

// A bad count is an error whatever the text; a good one with a Null text gives Null. (Setting
// Null after the error would leave SQLite an error without its message.)
void left(sqlite3_context *ctx, int, sqlite3_value **a)
{
    qint64 n;
    if (!count(ctx, a[1], &n, "Left", 0))
        return;
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    if (const auto ascii = asciiText(a[0]))
        return resultAscii(
            ctx, ascii->substr(0, std::size_t(std::min<qint64>(n, qint64(ascii->size())))));
    const QString s = text(a[0]);
    resultText(ctx, s.left(unitOf(s, n)));
}

void right(sqlite3_context *ctx, int, sqlite3_value **a)
{
    qint64 n;
    if (!count(ctx, a[1], &n, "Right", 0))
        return;
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    if (const auto ascii = asciiText(a[0]))
        return resultAscii(
            ctx,
            ascii->substr(ascii->size() - std::size_t(std::min<qint64>(n, qint64(ascii->size())))));
    const QString s = text(a[0]);
    const qint64 total = charCount(s);
    resultText(ctx, n >= total ? s : s.mid(unitOf(s, total - n)));
}

void mid(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    qint64 start;
    qint64 length = -1;
    if (!count(ctx, a[1], &start, "Mid", 1))
        return;
    if (argc > 2 && !count(ctx, a[2], &length, "Mid", 0))
        return;
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    const QString s = text(a[0]);
    const qsizetype begin = unitOf(s, start - 1);
    const qsizetype end = length < 0 ? s.size() : begin + unitOf(QStringView(s).mid(begin), length);
    resultText(ctx, s.mid(begin, end - begin));
}

void len(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    if (const auto ascii = asciiText(a[0]))
        return sqlite3_result_int64(ctx, qint64(ascii->size()));
    sqlite3_result_int64(ctx, charCount(text(a[0])));
}

// InStr([start,] text, sought[, compare]): 1-based, 0 when absent; compares without regard to
// letter case unless compare is 0.
void instr(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    qint64 start = 1;
    int first = 0;
    if (argc >= 3) {
        if (!count(ctx, a[0], &start, "InStr", 1))
            return;
        first = 1;
    }
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    if (argc == 4) {
        qint64 compare;
        if (!wholeNumber(ctx, a[3], &compare))
            return;
        cs = compare == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    }
    if (isNull(a[first]) || isNull(a[first + 1]))
        return sqlite3_result_null(ctx);
    const QString haystack = text(a[first]);
    const QString needle = text(a[first + 1]);
    if (start > charCount(haystack))
        return sqlite3_result_int(ctx, 0);
    if (needle.isEmpty())
        return sqlite3_result_int64(ctx, start);
    const qsizetype at = haystack.indexOf(needle, unitOf(haystack, start - 1), cs);
    sqlite3_result_int64(ctx, at < 0 ? 0 : charsIn(haystack, at) + 1);
}

// InStrRev(text, sought[, start[, compare]])
void instrrev(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    const QString haystack = text(a[0]);
    const QString needle = text(a[1]);
    qint64 start = -1;
    if (argc > 2 && !wholeNumber(ctx, a[2], &start))
        return;
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    if (argc > 3) {
        qint64 compare;
        if (!wholeNumber(ctx, a[3], &compare))
            return;
        cs = compare == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    }
    if (start == 0 || start < -1)
        return invalidArgument(ctx, "InStrRev");
    const qint64 total = charCount(haystack);
    if (start > total)
        return sqlite3_result_int(ctx, 0);
    if (needle.isEmpty())
        return sqlite3_result_int64(ctx, start == -1 ? total : start);
    // the match must end at or before the start position
    const qsizetype end = start == -1 ? haystack.size() : unitOf(haystack, start);
    if (end < needle.size())
        return sqlite3_result_int(ctx, 0);
    const qsizetype at = haystack.lastIndexOf(needle, end - needle.size(), cs);
    sqlite3_result_int64(ctx, at < 0 ? 0 : charsIn(haystack, at) + 1);
}

void ucase(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, text(a[0]).toUpper());
}

void lcase(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, text(a[0]).toLower());
}

// Trim, LTrim, RTrim take off blanks only.
template <bool Left, bool Right>
void trim(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    const QString s = text(a[0]);
    qsizetype begin = 0;
    qsizetype end = s.size();
    if (Left)
        while (begin < end && s[begin] == u' ')
            ++begin;
    if (Right)
        while (end > begin && s[end - 1] == u' ')
            --end;
    resultText(ctx, s.mid(begin, end - begin));
}

void space(sqlite3_context *ctx, int, sqlite3_value **a)
{
    qint64 n;
    if (!count(ctx, a[0], &n, "Space", 0) || !fitsText(ctx, n))
        return;
    resultText(ctx, QString(n, u' '));
}

void string(sqlite3_context *ctx, int, sqlite3_value **a)
{
    qint64 n;
    if (!count(ctx, a[0], &n, "String", 0))
        return;
    if (isNull(a[1]))
        return sqlite3_result_null(ctx);
    QString c;
    const int type = sqlite3_value_type(a[1]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        const qint64 code = sqlite3_value_int64(a[1]) % 256;
        c = QChar(char16_t(code < 0 ? code + 256 : code));
    } else {
        const QString s = text(a[1]);
        if (s.isEmpty())
            return invalidArgument(ctx, "String");
        c = s.left(unitOf(s, 1));
    }
    if (!fitsText(ctx, n, c.size()))
        return;
    resultText(ctx, c.repeated(qsizetype(n)));
}

void chr(sqlite3_context *ctx, int, sqlite3_value **a)
{
    qint64 code;
    if (!count(ctx, a[0], &code, "Chr", 0))
        return;
    if (code > 0xFFFF)
        return invalidArgument(ctx, "Chr");
    resultText(ctx, QString(QChar(char16_t(code))));
}

void asc(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    const QString s = text(a[0]);
    if (s.isEmpty())
        return invalidArgument(ctx, "Asc");
    sqlite3_result_int64(ctx, firstCode(s));
}

void strcomp(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    if (argc > 2) {
        qint64 compare;
        if (!wholeNumber(ctx, a[2], &compare))
            return;
        cs = compare == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    }
    const int c = text(a[0]).compare(text(a[1]), cs);
    sqlite3_result_int(ctx, c < 0 ? -1 : (c > 0 ? 1 : 0));
}

// Replace(text, find, with[, start[, count[, compare]]]): exact letter case unless compare is 1.
void replace(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    QString s = text(a[0]);
    const QString find = text(a[1]);
    const QString with = text(a[2]);
    qint64 start = 1;
    qint64 times = -1;
    qint64 compare = 0;
    if (argc > 3 && !count(ctx, a[3], &start, "Replace", 1))
        return;
    if (argc > 4 && !wholeNumber(ctx, a[4], &times))
        return;
    if (argc > 5 && !wholeNumber(ctx, a[5], &compare))
        return;
    s = s.mid(unitOf(s, start - 1));
    if (find.isEmpty() || times == 0)
        return resultText(ctx, s);
    const Qt::CaseSensitivity cs = compare == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString out;
    qsizetype from = 0;
    while (times != 0) {
        const qsizetype at = s.indexOf(find, from, cs);
        if (at < 0)
            break;
        out += QStringView(s).mid(from, at - from);
        out += with;
        from = at + find.size();
        if (times > 0)
            --times;
    }
    out += QStringView(s).mid(from);
    resultText(ctx, out);
}

void strreverse(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    QList<uint> chars = text(a[0]).toUcs4();
    std::reverse(chars.begin(), chars.end());
    resultText(ctx, QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()),
                                      chars.size()));
}

// a & b & c: the texts joined, Null counting as empty; Null only when every part is Null.
void concat(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    QString out;
    bool any = false;
    for (int k = 0; k < argc; ++k) {
        if (isNull(a[k]))
            continue;
        any = true;
        out += text(a[k]);
    }
    if (!any)
        return sqlite3_result_null(ctx);
    resultText(ctx, out);
}

// a + b when neither is known to be a number before the statement runs: two texts are
// joined, otherwise the values are added; Null gives Null.
void plus(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    const int ta = sqlite3_value_type(a[0]);
    const int tb = sqlite3_value_type(a[1]);
    if (ta == SQLITE_TEXT && tb == SQLITE_TEXT)
        return resultText(ctx, text(a[0]) + text(a[1]));
    qint64 sum;
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER
        && !__builtin_add_overflow(sqlite3_value_int64(a[0]), sqlite3_value_int64(a[1]), &sum))
        return sqlite3_result_int64(ctx, sum); // past the whole numbers' range: added as reals
    double x, y;
    if (!number(ctx, a[0], &x) || !number(ctx, a[1], &y))
        return;
    if (ta == SQLITE_FLOAT || tb == SQLITE_FLOAT)
        sqlite3_result_double(ctx, x + y);
    else
        resultNumber(ctx, x + y);
}

void like(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, likeMatches(text(a[0]), text(a[1])) ? 1 : 0);
}

} // namespace

void registerTextFunctions(sqlite3 *db)
{
    fn::add(db, "jet_left", 2, left);
    fn::add(db, "jet_right", 2, right);
    fn::add(db, "jet_mid", 2, mid);
    fn::add(db, "jet_mid", 3, mid);
    fn::add(db, "jet_len", 1, len);
    fn::add(db, "jet_instr", 2, instr);
    fn::add(db, "jet_instr", 3, instr);
    fn::add(db, "jet_instr", 4, instr);
    fn::add(db, "jet_instrrev", -1, instrrev);
    fn::add(db, "jet_ucase", 1, ucase);
    fn::add(db, "jet_lcase", 1, lcase);
    fn::add(db, "jet_trim", 1, trim<true, true>);
    fn::add(db, "jet_ltrim", 1, trim<true, false>);
    fn::add(db, "jet_rtrim", 1, trim<false, true>);
    fn::add(db, "jet_space", 1, space);
    fn::add(db, "jet_string", 2, string);
    fn::add(db, "jet_chr", 1, chr);
    fn::add(db, "jet_asc", 1, asc);
    fn::add(db, "jet_strcomp", -1, strcomp);
    fn::add(db, "jet_replace", -1, replace);
    fn::add(db, "jet_strreverse", 1, strreverse);
    fn::add(db, "jet_concat", -1, concat);
    fn::add(db, "jet_add", 2, plus);
    fn::add(db, "jet_like", 2, like);
}

} // namespace qw::db::jet
