#pragma once

#include <QString>
#include <QStringList>

namespace qw {

// The bull search: finds a sire in table Bull by words that must all occur in one of seven
// searched expressions, among the artificial (AI) bulls or the farm's natural bulls. The bull
// search dialog runs it whole; the Bulls page's list (BullList) takes its entries and its word
// conditions.
struct BullSearch {
    enum class Kind { Artificial, Natural };

    // The "Search In" entries, in order; index i searches expression(i).
    static const QStringList &searchInEntries();
    // The Jet expression searched and sorted by for an entry (0 to 6): its columns joined by
    // blanks.
    static QString expression(int searchIn);
    // The conditions a search text puts on the bulls, each in parentheses: the text is split at
    // blanks and every word must occur in the entry's expression. Consecutive blanks (or a
    // blank at either end) give empty words; an empty word occurs in any text, so it only
    // leaves out the bulls whose searched expression is Null. Every word is quoted as a string
    // literal, so a word holding a quote ("O'K") searches for it rather than breaking the
    // statement. None for an empty text.
    static QStringList wordConditions(int searchIn, const QString &searchText);

    Kind kind = Kind::Artificial;
    int searchIn = 0;
    QString searchText;  // upper case, as typed
    QString breed;       // empty: any breed
    QString currentHerd; // the main window's herd, for natural bulls

    // The search statement.
    QString statement() const;
    // The list is shown for natural bulls, and for AI bulls only once something is typed: the
    // AI bull list is never shown whole.
    bool opensList() const;
};

} // namespace qw
