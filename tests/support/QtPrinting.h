#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Lets failing expectations print Qt texts as text rather than as bytes. Found by argument-
// dependent lookup, so these live in the namespace of the types (the global one).

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", \"" : "\"") << list.at(i).toStdString() << '"';
    *os << '}';
}
