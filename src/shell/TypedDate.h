#pragma once

#include <QDate>
#include <QString>

namespace qw {

// A date as a farmer types it into a date box, day first: "20/07/24", "20/7/24", "20-7-2024",
// "200724" and "20072024" are all 20 July 2024. Any of / - . and blank separates day, month and year; without
// separators six digits are ddmmyy and eight ddmmyyyy. A two-digit year falls in the hundred
// years that run from 80 years before today's year to 19 after it. Day and month alone take
// today's year.
struct TypedDate {
    enum class Kind { Empty, Valid, Invalid };
    Kind kind = Kind::Empty;
    QDate date;      // Valid only
    QString message; // Invalid only: what to tell the farmer

    bool empty() const { return kind == Kind::Empty; }
    bool valid() const { return kind == Kind::Valid; }
};

// An empty text (or one of blanks and separators only, such as "  /  /  ") is no date.
TypedDate ParseTypedDate(const QString &text, const QDate &today);

} // namespace qw
