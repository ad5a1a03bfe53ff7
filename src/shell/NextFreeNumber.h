#pragma once

#include <QString>

namespace qw {

// The next free number of a herd, for a new calf, cow or bull.
//
// The first number at or above lastId that no cow of the herd has (cowBull anything but
// "Bull"), or that no natural bull of the herd (or of no herd) has as its bull ID ("Bull"). An
// empty lastId starts from the herd's LastCowID or LastBullID; the result is empty when there is
// still no start (no such value, or 0). A lastId that is not a whole number is given back as it
// is when free, else empty.
QString NextFreeNumber(const QString &herdCode, const QString &cowBull, const QString &lastId);

// NextFreeNumber for the current herd of the data module's herd list. The Events page proposes
// calf numbers with it; the cow card and the cow editor call it for a new cow.
QString CheckID(const QString &cowBull, const QString &lastId);

} // namespace qw
