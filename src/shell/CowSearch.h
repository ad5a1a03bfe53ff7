#pragma once

#include <QString>
#include <QStringList>

namespace qw {

// The search of the "Select Cow" name picker: a partial match on one of eleven Cow columns in the
// current herd (or all herds), sold and dead cows left out unless asked for.
struct CowSearch {
    // The search field list, in order ("Cow ID", "Name", ... "Ear Tag").
    static const QStringList &fieldItems();
    // The Cow column of an item: the item text without its blanks.
    static QString columnOf(const QString &item);

    QString field = QStringLiteral("Name");
    QString text; // as typed (upper case)
    QString currentHerd;
    bool allHerds = false;        // "Search All Herds"
    bool includeSoldDead = false; // "Include Sold && Dead"

    // Nothing to search while the text box is empty: the list stays closed.
    bool searches() const { return !text.isEmpty(); }
    // The statement, one clause per line. The typed text is one quoted literal, so "O'K" finds
    // O'Keefe rather than breaking the statement.
    QStringList statement() const;
    // The grid's fourth column: the searched column when it is neither cow number nor name,
    // titled by its item; empty otherwise.
    QString extraColumn() const;
    // The "Herd" column shows exactly when all herds are searched.
    bool showsHerdColumn() const { return allHerds; }
};

} // namespace qw
