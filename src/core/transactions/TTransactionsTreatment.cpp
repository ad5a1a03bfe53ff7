// Herd transactions of treatments: the drug's stock and purchase batches, the cow's milk and meat
// withholding, and vet checks with the cow's vet-check reminder.

#include "core/transactions/Transactions.h"

#include "core/transactions/TransactionsSupport.h"
#include "core/db/Dataset.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>

namespace qw {

using namespace txn;

namespace {

// Withholding ends are day serials with fractions (a drug may withhold 2.5 days); two ends that
// differ by less than this are the same end.
constexpr double SameEnd = 1e-6;
constexpr double SameQuantity = 1e-9;

} // namespace

qint64 TTransactions::TreatCow(const QString &nationalId, const QDate &eventDate,
                               const QString &eventCode, int diseaseId, int drugId,
                               double drugAmount, int drugSession, double whMilk, int whMeat,
                               const QString &batch, const QString &expiry,
                               const QString &treatedBy, const QString &notes)
{
    Dates dates;
    const qint64 eventId = insertTemp(
        {QStringLiteral("INSERT INTO Event ( NationalID, EventDate, Event, DiseaseID, DrugID, "
                        "DrugAmount, WHMilk, WHMeat, DrugSession, Batch, Expiry, StaffID, "
                        "Notes )"),
         values({text(nationalId), dates(eventDate), text(eventCode), positiveOrNull(diseaseId),
                 positiveOrNull(drugId), positiveOrNull(drugAmount), positiveOrNull(whMilk),
                 positiveOrNull(whMeat), integer(drugSession), textOrNull(batch),
                 textOrNull(expiry), textOrNull(treatedBy), textOrNull(notes)})},
        dates);
    if (drugId > 0 && drugAmount > 0)
        SetDrugUsage(nationalId, eventDate, drugId, drugAmount, whMilk, whMeat, drugSession);
    return eventId;
}

void TTransactions::SetDrugUsage(const QString &nationalId, const QDate &useDate, int drug,
                                 double amount, double whMilk, int whMeat, int eventSession)
{
    // The ends of the withholdings running now, without the session's half day.
    db::Dataset &current = openTemp(
        {QStringLiteral("SELECT IIf(Not IsNull(Cow.WHMilk),Cow.WHMilk+DSMilk.WHMilk,Null) AS "
                        "ExpireMilk,"),
         QStringLiteral("Cow.DrugSession,"),
         QStringLiteral("IIf(Not IsNull(Cow.WHMeat),Cow.WHMeat+DSMeat.WHMeat,Null) AS ExpireMeat"),
         QStringLiteral("FROM (Cow LEFT JOIN DrugStock AS DSMilk ON Cow.WHMilkDrug = "
                        "DSMilk.ProductID)"),
         QStringLiteral("LEFT JOIN DrugStock AS DSMeat ON Cow.WHMeatDrug = DSMeat.ProductID"),
         QStringLiteral("WHERE Cow.NationalID = ") + text(nationalId)});
    const double expireMilk = current.asDouble(QStringLiteral("ExpireMilk"));
    const double expireMeat = current.asDouble(QStringLiteral("ExpireMeat"));
    const qint64 cowSession = current.asInteger(QStringLiteral("DrugSession"));
    closeTemp();

    const double today = day(clock().today());
    const double milkEnd = day(useDate) + whMilk;
    const double meatEnd = day(useDate) + whMeat;
    // Of two ends on the same day the later milking session wins, or the new one at the same
    // session.
    const bool sameMilkEnd = std::fabs(milkEnd - expireMilk) < SameEnd;
    const bool replaceMilk = milkEnd >= today - SameEnd && milkEnd >= expireMilk - SameEnd
                             && whMilk != 0 && (!sameMilkEnd || eventSession >= cowSession);
    const bool replaceMeat = meatEnd >= today - SameEnd && meatEnd >= expireMeat - SameEnd;

    if (replaceMilk || replaceMeat) {
        Dates dates;
        QStringList lines{QStringLiteral("UPDATE Cow SET")};
        if (replaceMilk)
            lines << QStringLiteral("WHMilk = ") + dates(useDate)
                         + QStringLiteral(", WHMilkDrug = ") + integer(drug)
                         + QStringLiteral(", DrugSession = ") + integer(eventSession);
        if (replaceMilk && replaceMeat)
            lines << QStringLiteral(",");
        if (replaceMeat)
            lines << QStringLiteral("WHMeat = ") + dates(useDate)
                         + QStringLiteral(", WHMeatDrug = ") + integer(drug);
        lines << whereCow(nationalId);
        execTemp(lines, dates);
    }
    UpdateDrugStock(drug, -amount);
}

void TTransactions::UpdateDrugStock(int drugId, double amount)
{
    // A drug whose stock was never counted starts from 0.
    execTemp({QStringLiteral("UPDATE DrugStock SET StockOnHand = Nz([StockOnHand],0) + ")
                  + number(amount),
              QStringLiteral("WHERE ProductID = ") + integer(drugId)});
}

void TTransactions::GetDrugDetail(int drugId, QString &batch, QString &expiry, double required,
                                  QList<BatchDraw> *draws)
{
    batch.clear();
    expiry.clear();
    for (;;) {
        // The last row is the oldest purchase and, of batches bought that day, the one entered
        // last.
        db::Dataset &batches = openTemp(
            {QStringLiteral("SELECT * FROM DrugReceipt WHERE (ProductID = ") + integer(drugId)
             + QStringLiteral(") AND (QuantityAvailable > 0) ORDER BY PurchaseDate DESC, ID ASC")});
        if (batches.isEmpty()) {
            closeTemp();
            return;
        }
        batches.last();
        batch = batches.asString(QStringLiteral("Batch"));
        expiry = batches.asString(QStringLiteral("Expiry"));
        const qint64 id = batches.asInteger(QStringLiteral("ID"));
        const double available = batches.asDouble(QStringLiteral("QuantityAvailable"));
        closeTemp();

        // Quantities are fractions (half a bottle): a batch that covers all but a rounding
        // error covers it.
        const bool covered = available >= required - SameQuantity;
        const QString left =
            covered ? number(std::max(0.0, available - required)) : QStringLiteral("0");
        const bool drawn = runSilently(QStringLiteral("UPDATE DrugReceipt SET QuantityAvailable = ")
                                       + left + QStringLiteral(" WHERE ID = ") + integer(id));
        if (drawn && draws)
            *draws << BatchDraw{id, std::min(required, available)};
        // A batch that could not be drawn from would be found again for ever.
        if (covered || !drawn)
            return;
        required -= available;
    }
}

void TTransactions::VetCheckEvent(const QString &nationalId, const QDate &eventDate,
                                  const QString &eventCode, const QString &vetCheck,
                                  const QString &notes)
{
    Dates dates;
    execTemp({QStringLiteral("INSERT INTO Event ( NationalID, EventDate, Event, VetCheck, Notes )"),
              values({text(nationalId), dates(eventDate), text(eventCode), textOrNull(vetCheck),
                      textOrNull(notes)})},
             dates);
    if (eventCode.compare(QLatin1String("VO"), Qt::CaseInsensitive) == 0)
        SetVetCheck(nationalId, QString());
}

void TTransactions::SetVetCheck(const QString &nationalId, const QString &reason)
{
    execTemp({QStringLiteral("UPDATE Cow SET"),
              reason.isEmpty() ? QStringLiteral("VetCheck = Null")
                               : QStringLiteral("VetCheck = ") + text(reason),
              whereCow(nationalId)});
}

} // namespace qw
