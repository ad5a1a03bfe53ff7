#include "core/db/jet/Like.h"

#include <QList>

namespace qw::db::jet {
namespace {

// Text and pattern are matched character by character: a character beyond the first 65,536
// (two UTF-16 units) is one character for ? and [...].
using Chars = QList<uint>;

char32_t fold(char32_t c)
{
    return QChar::toCaseFolded(c);
}

// Matches one [...] class at pattern[p] against c; returns the position after the class, or -1
// when the class is not closed (then [ is a plain character).
qsizetype matchClass(const Chars &pattern, qsizetype p, char32_t c, bool *matched)
{
    qsizetype i = p + 1;
    bool negate = false;
    if (i < pattern.size() && (pattern[i] == u'!' || pattern[i] == u'^')) {
        negate = true;
        ++i;
    }
    bool found = false;
    bool first = true;
    const char32_t fc = fold(c);
    while (i < pattern.size() && (pattern[i] != u']' || first)) {
        first = false;
        const char32_t low = pattern[i];
        if (i + 2 < pattern.size() && pattern[i + 1] == u'-' && pattern[i + 2] != u']') {
            const char32_t high = pattern[i + 2];
            if ((fc >= fold(low) && fc <= fold(high)) || (c >= low && c <= high))
                found = true;
            i += 3;
        } else {
            if (fold(low) == fc)
                found = true;
            ++i;
        }
    }
    if (i >= pattern.size())
        return -1;
    *matched = found != negate;
    return i + 1;
}

} // namespace

bool likeMatches(QStringView textUnits, QStringView patternUnits)
{
    const bool percentStyle = patternUnits.contains(u'%') || patternUnits.contains(u'_');
    const char32_t anyRun = percentStyle ? U'%' : U'*';
    const char32_t anyOne = percentStyle ? U'_' : U'?';
    const Chars text = textUnits.toUcs4();
    const Chars pattern = patternUnits.toUcs4();

    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const char32_t pc = pattern[p];
            if (pc == anyRun) {
                starP = p++;
                starT = t;
                continue;
            }
            bool step = false;
            qsizetype nextP = p + 1;
            if (pc == anyOne) {
                step = true;
            } else if (pc == u'#' && !percentStyle) {
                step = QChar::isDigit(text[t]);
            } else if (pc == u'[') {
                bool matched = false;
                const qsizetype after = matchClass(pattern, p, text[t], &matched);
                if (after < 0)
                    step = fold(text[t]) == U'[';
                else {
                    step = matched;
                    nextP = after;
                }
            } else {
                step = fold(text[t]) == fold(pc);
            }
            if (step) {
                ++t;
                p = nextP;
                continue;
            }
        }
        if (starP < 0)
            return false;
        // let the last run wildcard take one more character
        p = starP + 1;
        t = ++starT;
    }
    while (p < pattern.size() && pattern[p] == anyRun)
        ++p;
    return p == pattern.size();
}

} // namespace qw::db::jet
