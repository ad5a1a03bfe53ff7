#pragma once

#include <QList>

namespace qw {

// What one treatment or dry-off took from each purchase batch of its drug. A dose may empty the
// oldest batch and take the rest from the next, while its event names only the last batch; the
// draws are kept beside the event so that deleting it gives each batch back what was taken from
// it. They live in table EventBatchDraw, made when first needed: events from before it (or from
// an import) have no draws, and their amount goes back to the batch they name.
struct BatchDraw {
    qint64 receiptId = 0;
    double amount = 0;

    bool operator==(const BatchDraw &) const = default;
};

// Keeps the draws of the event (none kept for an empty list).
void RememberBatchDraws(qint64 eventId, const QList<BatchDraw> &draws);
// The draws kept for the event, oldest batch first; empty when none were kept.
QList<BatchDraw> BatchDrawsOf(qint64 eventId);
// Forgets the event's draws (its deletion).
void ForgetBatchDraws(qint64 eventId);

} // namespace qw
