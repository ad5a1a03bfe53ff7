/*
 * Cuts a statement into tokens in one pass from left to right, choosing the kind of each token by
 * its first character and then moving past it. The inside of a #...# literal becomes a serial
 * during that pass, so a malformed date fails here and not in the parser. The text of a token is a
 * view into the statement passed in, so that string must outlive the tokens unchanged; string
 * literals carry their own copy instead. Errors leave through fail as a DatabaseError.
 */
#include "core/db/jet/Lexer.h"

#include "core/Errors.h"
#include "core/db/jet/Values.h"

namespace qw::db::jet {
namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Offsets count from 0 in the lexer and from 1 in the message, so an error at the very first
// character is reported at character 1.
[[noreturn]] void fail(const QString &sql, int pos, const QString &what)
{
    throw DatabaseError(
        QStringLiteral("Syntax error (%1) at character %2 in: %3").arg(what).arg(pos + 1).arg(sql));
}

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    // The loop finds nothing wrong with an empty view, so emptiness is tested here; tokenize
    // handles the empty word of a literal like .5 on its own.
    return !s.isEmpty();
}

} // namespace

bool parseDateLiteral(QStringView text, double *serial)
{
    return parseDateText(text, DayOrder::MonthFirst, serial);
}

std::vector<Token> tokenize(const QString &sql)
{
    std::vector<Token> tokens;
    // One token for every four characters is only a guess that spares reallocations; a denser
    // statement still grows the vector.
    tokens.reserve(static_cast<size_t>(sql.size() / 4 + 4));
    const QChar *data = sql.constData();
    const int n = int(sql.size());
    int i = 0;
    while (true) {
        while (i < n && (data[i].isSpace() || data[i] == QChar(0)))
            ++i;
        Token t;
        t.pos = i;
        // An empty statement gets its End token too, so the result is never empty. The parser
        // depends on that: it falls back to the last token when it looks too far ahead.
        if (i >= n) {
            t.kind = TokenKind::End;
            tokens.push_back(std::move(t));
            break;
        }
        const QChar c = data[i];
        if (c == u'\'' || c == u'"') {
            // Both quotes delimit text; the delimiter doubled inside stands for itself.
            QString value;
            // j runs ahead while i stays on the opening quote, so an error can still point to
            // where the literal began. 'it''s' gives the value it's and a len of 7.
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (data[j] == c) {
                    if (j + 1 < n && data[j + 1] == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += data[j++];
            }
            if (!closed)
                fail(sql, i, QStringLiteral("unterminated text"));
            t.kind = TokenKind::String;
            t.value = std::move(value);
            t.len = j - i;
            i = j;
        } else if (c == u'[') {
            // The first ] closes the name, so a name cannot contain one. text leaves the brackets
            // out and len counts them: [My Table] has 8 characters of text and a len of 10.
            const int close = int(sql.indexOf(u']', i + 1));
            if (close < 0)
                fail(sql, i, QStringLiteral("unterminated name"));
            t.kind = TokenKind::QuotedName;
            t.text = QStringView(sql).mid(i + 1, close - i - 1);
            t.len = close + 1 - i;
            i = close + 1;
        } else if (c == u'#') {
            const int close = int(sql.indexOf(u'#', i + 1));
            if (close < 0)
                fail(sql, i, QStringLiteral("unterminated date"));
            const QStringView inside = QStringView(sql).mid(i + 1, close - i - 1);
            if (!parseDateLiteral(inside, &t.serial))
                fail(sql, i, QStringLiteral("invalid date #%1#").arg(inside));
            t.kind = TokenKind::Date;
            t.text = inside;
            t.len = close + 1 - i;
            i = close + 1;
        } else if (c.isDigit()
                   || (c == u'.' && i + 1 < n && data[i + 1].isDigit()
                       && (tokens.empty() || !tokens.back().isName()))) {
            // A word that starts with a digit is a number when it is all digits (with a
            // fraction and an exponent), otherwise a name such as 103Event or 2NationalID.
            int j = i;
            // For .5 the word is empty, because a point is no word character. A point that follows
            // a name token does not get here: in t.103Event it stays a separator.
            while (j < n && isWordChar(data[j]))
                ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            const auto exponentAt = [&](int k) {
                // e5, e+5, e-5 at k; returns the end of the exponent or -1
                if (k >= n || (data[k] != u'e' && data[k] != u'E'))
                    return -1;
                ++k;
                if (k < n && (data[k] == u'+' || data[k] == u'-'))
                    ++k;
                if (k >= n || !data[k].isDigit())
                    return -1;
                while (k < n && data[k].isDigit())
                    ++k;
                // A word character right after the digits rules the exponent out, so 2E5x stays
                // one name and is not cut into a number and a name.
                return (k < n && isWordChar(data[k])) ? -1 : k;
            };
            // This test comes before the one for numbers, so the point is left for the next token.
            // It also means that 1.E5 is read as table 1 and column E5.
            if (allDigits(word) && j + 1 < n && data[j] == u'.'
                && (data[j + 1].isLetter() || data[j + 1] == u'[' || data[j + 1] == u'_'
                    || data[j + 1] == u'*')) {
                t.kind = TokenKind::Name; // 103.CowID: the table 103
            } else if (word.isEmpty() || allDigits(word)) {
                t.kind = TokenKind::Number;
                if (j < n && data[j] == u'.') {
                    ++j;
                    while (j < n && data[j].isDigit())
                        ++j;
                }
                // An exponent can only be found here after a point, as in 1.5E3; in 1E5 the E is
                // part of the word and the branch below deals with it.
                const int end = exponentAt(j);
                if (end > 0)
                    j = end;
            } else {
                int digits = i;
                while (digits < j && data[digits].isDigit())
                    ++digits;
                // In 1E5 the word ends at 3 and so does the exponent. In 1E+5 the word ends at 2,
                // before the sign, and the exponent at 4. In 103Event no digit follows the E, so
                // the result is -1 and the word is a name.
                const int end = exponentAt(digits);
                if (end > 0 && end >= j) {
                    t.kind = TokenKind::Number; // 1E5, 1E+5
                    j = end;
                } else {
                    t.kind = TokenKind::Name;
                }
            }
            t.text = QStringView(sql).mid(i, j - i);
            t.len = j - i;
            i = j;
        } else if (c.isLetter() || c == u'_') {
            int j = i;
            while (j < n && isWordChar(data[j]))
                ++j;
            // Left$, Mid$, Format$: the string forms of the functions
            if (j < n && data[j] == u'$')
                ++j;
            t.kind = TokenKind::Name;
            t.text = QStringView(sql).mid(i, j - i);
            t.len = j - i;
            i = j;
        } else if (c == u'?') {
            t.kind = TokenKind::Parameter;
            t.text = QStringView(sql).mid(i, 1);
            t.len = 1;
            ++i;
        } else if ((c == u':' || c == u'@') && i + 1 < n
                   && (data[i + 1].isLetter() || data[i + 1] == u'_')) {
            int j = i + 1;
            while (j < n && isWordChar(data[j]))
                ++j;
            // The : or @ stays in the text, where the parser needs it to tell a named parameter
            // from a plain ?.
            t.kind = TokenKind::Parameter;
            t.text = QStringView(sql).mid(i, j - i);
            t.len = j - i;
            i = j;
        } else {
            t.kind = TokenKind::Symbol;
            t.len = 1;
            const QChar next = i + 1 < n ? data[i + 1] : QChar();
            static const struct {
                char16_t first, second;
                Symbol symbol;
            } pairs[] = {
                {u'<', u'>', NotEqual},     {u'!', u'=', NotEqual},  {u'<', u'=', LessEqual},
                {u'>', u'=', GreaterEqual}, {u'=', u'<', LessEqual}, {u'=', u'>', GreaterEqual},
            };
            for (const auto &pair : pairs) {
                if (c == pair.first && next == pair.second) {
                    t.symbol = pair.symbol;
                    t.len = 2;
                }
            }
            // A len of 1 means that no pair matched, and only then must the character be known on
            // its own. => and =< were already turned into the codes of >= and <=.
            if (t.len == 1) {
                if (!QStringView(u"()*,.;=<>+-/\\^&!").contains(c))
                    fail(sql, i, QStringLiteral("unexpected character %1").arg(c));
                t.symbol = c.unicode();
            }
            t.text = QStringView(sql).mid(i, t.len);
            i += t.len;
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

} // namespace qw::db::jet
