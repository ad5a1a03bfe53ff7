#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace qw {

// What a calving's calves did to their herd's number counters. Each calf added moves one counter
// of its herd (LastCowID for a heifer, and for a bull when cows and bulls share one run of
// numbers; LastBullID for a bull) to its number. The value the counter had before is kept beside
// the calving event, so that deleting the calving puts back exactly that value, and only while the
// counter still stands on the calf's number: a counter a later animal moved stays. The moves live
// in table CalvingCounter, made when first needed; calvings recorded before it (or imported) have
// none.
struct CounterMove {
    QString calfNationalId;
    QString herdCode;
    QString counter;  // "LastCowID" or "LastBullID"
    QVariant before;  // Null when the herd had no number yet
    qint64 after = 0; // the calf's number

    bool operator==(const CounterMove &) const = default;
};

// Sets the herd's counter ("LastCowID" or "LastBullID") to the calf's number; returns the move.
CounterMove MoveCalfCounter(const QString &herdCode, const QString &counter, qint64 number,
                            const QString &calfNationalId);
// Keeps the moves of the calving event (none kept for an empty list).
void RememberCounterMoves(qint64 eventId, const QList<CounterMove> &moves);
// The move kept for the calf of the calving event; nullopt when none was kept.
std::optional<CounterMove> CounterMoveOf(qint64 eventId, const QString &calfNationalId);
// Puts the counter back to its value before the calf, while it still holds the calf's number.
void PutBackCounter(const CounterMove &move);
// Forgets the moves of the calving event (its deletion).
void ForgetCounterMoves(qint64 eventId);

} // namespace qw
