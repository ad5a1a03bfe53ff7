#pragma once

#include <QDate>
#include <QVariantMap>
#include <QString>
#include <QStringList>

namespace qw {

// Deleting one event of a cow with what it did to the herd undone: the calves of a calving
// removed, a treatment's drug back to its batch and stock with the withholding worked out again,
// straws of an artificial service back to the semen stock, the last service, heats and matings
// recounted, a dry-off, sale, death or transfer reversed, the last condition score back.
//
// One deletion is one atomic action: it happens whole or not at all, and the messages about its
// result ("Last Mating Set To : ...") are shown only after it was kept. The cow and the event are
// read from the database by their keys, not from a grid.
class EventDeletion {
public:
    // Asks, deletes and undoes; true when the event was deleted. An ID of 0 or below is no event
    // selected.
    bool btnDeleteClick(qint64 eventId);

    // The kinds, each for the cow and the event; inside the deletion's action.
    void DeleteCalving(const QString &nationalId, qint64 id);
    // Removes a calf of the calving event and gives back what she did to her herd's number
    // counter: the value kept with the calving (see CalfCounters.h), or, for a calving recorded
    // without it, the number before hers where that cannot be wrong.
    void RemoveCalf(const QString &calfNationalId, const QString &calfId, const QString &sexLetter,
                    qint64 calvingId);
    // The service the calving assumed (no service was known) goes with it, unless another event
    // names it as a conception.
    static void RemoveAssumedService(const QString &nationalId, const QVariantMap &calving);
    void DeleteDryOff(const QString &nationalId, qint64 id);
    void DeleteServiceEvent(const QString &nationalId, qint64 id);
    void UndoTermination(const QString &nationalId, qint64 id);
    void UndoTransfer(const QString &nationalId, qint64 id);
    void DeleteCondition(const QString &nationalId, qint64 id);
    static void ClearDryOff(const QString &nationalId, const QString &status);
    static void ClearTermination(const QString &nationalId, const QString &status,
                                 bool clearDryOff);
    // Deletes one event; a treatment's drug goes back to the batch it came from and to the stock,
    // and the cow's withholding is taken from her other treatments still running.
    static void DeleteEventRow(const QString &nationalId, qint64 id);
    // The cow's withholding cleared where this event of hers set it.
    static void ClearWithholdingSetBy(const QString &nationalId, qint64 id);
    // The cow's withholding set again by her treatments still running (nothing deducted).
    static void ReapplyWithholding(const QString &nationalId);
    // The cow's condition score from her newest condition event, or none.
    static void RestoreLastCondition(const QString &nationalId);
    // A treatment's dose back to the batches it was drawn from (see BatchDraws.h).
    static void GiveBackToBatches(qint64 id, qint64 drugId, const QString &batch,
                                  const QString &expiry, double amount);

    // What the deletion will tell the farmer once it is kept.
    const QStringList &messages() const { return messages_; }

private:
    // A refusal found before anything is deleted; empty when the deletion may go on.
    QString refusal(const QString &code, const QString &nationalId, qint64 id) const;
    void deleteByCode(const QString &code, const QString &nationalId, qint64 id);
    void setLastMating(const QString &nationalId, const QDate &calvingDate);
    static void setLastVetCheck(const QString &nationalId, const QDate &calvingDate);

    QStringList messages_;
};

} // namespace qw
