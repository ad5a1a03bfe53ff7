#include "core/db/jet/Like.h"

namespace qw::db::jet {
namespace {

QChar fold(QChar c) { return c.toCaseFolded(); }

// Matches one [...] class at pattern[p] against c; returns the position after the class, or -1
// when the class is not closed (then [ is a plain character).
qsizetype matchClass(QStringView pattern, qsizetype p, QChar c, bool *matched)
{
    qsizetype i = p + 1;
    bool negate = false;
    if (i < pattern.size() && (pattern[i] == u'!' || pattern[i] == u'^')) {
        negate = true;
        ++i;
    }
    bool found = false;
    bool first = true;
    const QChar fc = fold(c);
    while (i < pattern.size() && (pattern[i] != u']' || first)) {
        first = false;
        QChar low = pattern[i];
        if (i + 2 < pattern.size() && pattern[i + 1] == u'-' && pattern[i + 2] != u']') {
            const QChar high = pattern[i + 2];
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

bool likeMatches(QStringView text, QStringView pattern)
{
    const bool percentStyle = pattern.contains(u'%') || pattern.contains(u'_');
    const QChar anyRun = percentStyle ? u'%' : u'*';
    const QChar anyOne = percentStyle ? u'_' : u'?';

    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const QChar pc = pattern[p];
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
                step = text[t].isDigit();
            } else if (pc == u'[') {
                bool matched = false;
                const qsizetype after = matchClass(pattern, p, text[t], &matched);
                if (after < 0)
                    step = fold(text[t]) == u'[';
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
