// Herd transactions of services and their outcome: matings with their semen use, heats, pregnancy
// tests, flushes and abortions, and the cow's last-service state they change.

#include "core/transactions/Transactions.h"

#include "core/Tdm.h"
#include "core/transactions/TransactionsSupport.h"
#include "core/db/Dataset.h"

namespace qw {

using namespace txn;

namespace {

// Straws a mating uses: "MA" and "MS" one, a split straw "MA2" to "MA4" 1/2 to 1/4, natural
// matings and embryo transfers none. A split code whose third character is no count from 1 to 9
// uses a whole straw rather than dividing by nothing.
double strawsUsed(const QString &eventCode)
{
    // Upper case first, so "ma2" and "MA2" use the same share. MA is then matched as a prefix but
    // MS as the whole code.
    const QString code = eventCode.toUpper();
    if (!code.startsWith(QLatin1String("MA")) && code != QLatin1String("MS"))
        return 0;
    // Without this check, reading the third character of a plain "MA" or "MS" would run past the
    // end of the string.
    if (code.size() < 3)
        return 1;
    // digitValue() gives -1 for a character that is not a digit, so "MAX" and "MA0" both fall to a
    // whole straw. "MA3" gives 1.0 / 3, about 0.33; the 1.0 keeps the division from being done in
    // integers, which would give 0.
    const int parts = code.at(2).digitValue();
    return parts >= 1 ? 1.0 / parts : 1.0;
}

// The event row with only a date, a code and notes: heats, empty and recheck tests, abortions and
// flushes.
void insertPlainEvent(const QString &nationalId, const QDate &eventDate, const QString &code,
                      const QString &notes)
{
    // Only the event row is written. Columns not named here, such as the sire and the donor, are
    // left to the table, and the cow's row does not change.
    Dates dates;
    execTemp({QStringLiteral("INSERT INTO Event ( NationalID, EventDate, Event, Notes )"),
              values({text(nationalId), dates(eventDate), text(code), textOrNull(notes)})},
             dates);
}

} // namespace

// Records a mating in three steps: straws taken from the bull, the event row, then the cow's last
// service. The event is stored whatever its date, whereas MateCow decides from the last mating and
// calving dates whether the cow's row changes.
void TTransactions::DoMating(const QString &nationalId, const QDate &matingDate,
                             const QString &eventCode, const QString &sireId,
                             const QString &sireNationalId, const QString &sireName,
                             const QString & /*sireType*/, const QDate &lastMatingDate,
                             const QDate &calvingDate, bool /*confirm*/, const QString &technician,
                             const QString &donorNationalId, const QString &donorHerd, int donorId,
                             const QString &donorName, const QDate &embryoRecovery,
                             const QString &notes)
{
    // A mating recorded here is never confirmed yet; the sire's type does not matter to it.
    const double straws = strawsUsed(eventCode);
    // Natural matings and embryo transfers yield 0 and leave the Team table alone.
    if (straws > 0)
        UpdateSemenUsage(sireNationalId, straws);
    MatingEvent(nationalId, matingDate, eventCode, sireNationalId, sireId, technician,
                donorNationalId, embryoRecovery, notes);
    // The literal arguments are confirm = false, force = false and incCount = true, so a mating
    // older than the last service cannot replace it but can still be counted.
    MateCow(nationalId, matingDate, eventCode, sireId, sireName, lastMatingDate, calvingDate, false,
            donorNationalId, donorHerd, donorId, donorName, embryoRecovery, false, true);
}

// The event keeps the date as entered, even for an embryo transfer, whose service date MateCow
// moves back. Of the donor only the national ID is stored here; her herd, number and name go to
// the cow's row.
void TTransactions::MatingEvent(const QString &nationalId, const QDate &eventDate,
                                const QString &eventCode, const QString &sireNationalId,
                                const QString &sireId, const QString &technician,
                                const QString &donorNationalId, const QDate &embryoRecovery,
                                const QString &notes)
{
    Dates dates;
    execTemp({QStringLiteral("INSERT INTO Event ( NationalID, EventDate, Event, SireNationalID, "
                             "SireID, StaffID, DonorNationalID, EmbryoRecovery, Notes )"),
              values({text(nationalId), dates(eventDate), text(eventCode),
                      textOrNull(sireNationalId), textOrNull(sireId), textOrNull(technician),
                      textOrNull(donorNationalId), dates(embryoRecovery), textOrNull(notes)})},
             dates);
}

// Two separate decisions are made here: whether this becomes the last service, and whether it is
// counted. With a last mating on 1 March and a calving on 10 January, a mating on 5 March does
// both, one on 20 February is only counted, and one on 5 January does neither. Force overrides the
// date tests for the last service but not for the count.
void TTransactions::MateCow(const QString &nationalId, const QDate &matingDate,
                            const QString &eventCode, const QString &sireId,
                            const QString &sireName, const QDate &lastMatingDate,
                            const QDate &calvingDate, bool confirm, const QString &donorNationalId,
                            const QString &donorHerd, int donorId, const QString &donorName,
                            const QDate &embryoRecovery, bool force, bool incCount)
{
    // Strictly later: a mating on the calving day itself does not belong to the new lactation.
    const bool afterCalving = day(matingDate) > day(calvingDate);
    // An equal date passes, so a second service on the same day replaces the first. The comparison
    // uses the date as entered, not the shifted one, so a transfer on 15 June is tested as 15 June
    // and stored as 8 June.
    if ((day(matingDate) >= day(lastMatingDate) && afterCalving) || force) {
        // An embryo transfer is dated 7 days after the conception it stands for.
        const QDate serviceDate = eventCode.compare(QLatin1String("ME"), Qt::CaseInsensitive) == 0
                                      ? matingDate.addDays(-7)
                                      : matingDate;
        Dates dates;
        // All sire and donor columns are written each time, so no donor from an earlier embryo
        // transfer stays beside the new sire.
        execTemp({QStringLiteral("UPDATE Cow SET"),
                  QStringLiteral("LastMatingDate = ") + dates(serviceDate),
                  QStringLiteral(",LastMatingSireID = ") + textOrNull(sireId),
                  QStringLiteral(",LastMatingSireName = ") + textOrNull(sireName),
                  confirm ? QStringLiteral(",ConfirmPreg = True")
                          : QStringLiteral(",ConfirmPreg = False"),
                  QStringLiteral(",DonorNationalID = ") + textOrNull(donorNationalId),
                  QStringLiteral(",DonorHerd = ") + textOrNull(donorHerd),
                  QStringLiteral(",DonorID = ") + positiveOrNull(donorId),
                  QStringLiteral(",DonorName = ") + textOrNull(donorName),
                  QStringLiteral(",EmbryoRecovery = ") + dates(embryoRecovery),
                  whereCow(nationalId)},
                 dates);
    }
    // A count that was never set counts from 0.
    if (afterCalving && incCount)
        runSilently(QStringLiteral("UPDATE Cow SET Matings = Nz(Matings,0) + 1 ")
                    + whereCow(nationalId));
}

// Adds to a running total, so a split straw moves it by a fraction: 3 straws used plus an amount
// of 0.5 gives 3.5. If no Team row has this national ID, the update matches nothing and changes
// nothing.
void TTransactions::UpdateSemenUsage(const QString &sireNationalId, double amount)
{
    // A team bull whose straws used were never counted starts from 0.
    runSilently(QStringLiteral("UPDATE Team SET Used = Nz(Used,0) + ") + number(amount)
                + QStringLiteral(" WHERE NationalID = ") + text(sireNationalId));
}

// Empties the sire and donor of the last service and takes back the confirmed pregnancy. The
// Matings and Heats counts are kept, unlike in CalveCow, which resets them for a new lactation.
void TTransactions::ClearCowMating(const QString &nationalId, bool clearDate)
{
    QStringList lines{QStringLiteral("UPDATE Cow SET")};
    // With false the date survives without its sire, the same state that HeatCow leaves after a
    // heat.
    if (clearDate)
        lines << QStringLiteral("LastMatingDate = Null,");
    // ConfirmPreg must stay the last assignment, as it is the one without a trailing comma before
    // the WHERE clause.
    lines << QStringLiteral("LastMatingSireID = Null,")
          << QStringLiteral("LastMatingSireName = Null,")
          << QStringLiteral("DonorNationalID = Null,") << QStringLiteral("DonorHerd = Null,")
          << QStringLiteral("DonorID = Null,") << QStringLiteral("DonorName = Null,")
          << QStringLiteral("EmbryoRecovery = Null,") << QStringLiteral("ConfirmPreg = False")
          << whereCow(nationalId);
    execTemp(lines);
}

// Adds the event only; the cow's last date and heat count change through HeatCow, which has to be
// called separately.
void TTransactions::HeatEvent(const QString &nationalId, const QDate &heatDate,
                              const QString &notes)
{
    insertPlainEvent(nationalId, heatDate, QStringLiteral("H"), notes);
}

// As in MateCow, replacing the last service and counting are decided separately, but here the
// calving date affects only the count. With a last mating on 1 March and a calving on 10 January,
// a heat on 1 March does both, and one on 20 February only raises the count.
void TTransactions::HeatCow(const QString &nationalId, const QDate &heatDate,
                            const QDate &lastMatingDate, const QDate &calvingDate, bool force,
                            bool incCount)
{
    // A heat is a service without a sire; the donor columns stay.
    if (force || day(heatDate) >= day(lastMatingDate)) {
        // A heat shows that the earlier service did not hold, so its sire and the confirmed
        // pregnancy go along with its date.
        Dates dates;
        execTemp({QStringLiteral("UPDATE Cow SET"),
                  QStringLiteral("LastMatingDate = ") + dates(heatDate) + QLatin1Char(','),
                  QStringLiteral("LastMatingSireID = Null,"),
                  QStringLiteral("LastMatingSireName = Null,"),
                  QStringLiteral("ConfirmPreg = False"), whereCow(nationalId)},
                 dates);
    }
    // Force plays no part here: a forced heat on or before the calving day changes the last date
    // but is not counted. Nz is needed because Null + 1 stays Null in SQL.
    if (day(heatDate) > day(calvingDate) && incCount)
        runSilently(QStringLiteral("UPDATE Cow SET Heats = Nz(Heats,0) + 1 ")
                    + whereCow(nationalId));
}

// Stores a positive test with the sire, donor and conception date it refers to. StaffID receives
// the technician of the mating. The cow's ConfirmPreg flag is not set here; ConfirmCow does that.
void TTransactions::PregInCalfEvent(const QString &nationalId, const QDate &calvingDate,
                                    const QDate &eventDate, const QString &eventCode,
                                    const QString &sireNationalId, const QString &sireId,
                                    const QDate &conceptionDate, const QString &matedTechnician,
                                    const QString &donorNationalId, const QString &notes)
{
    Dates dates;
    execTemp(
        {QStringLiteral("INSERT INTO Event ( NationalID, EventDate, Event, SireNationalID, "
                        "SireID, ConceptionDate, StaffID, DonorNationalID, Notes )"),
         values({text(nationalId), dates(eventDate), text(eventCode), textOrNull(sireNationalId),
                 textOrNull(sireId), dates(conceptionDate), textOrNull(matedTechnician),
                 textOrNull(donorNationalId), textOrNull(notes)})},
        dates);
    // Only a test dated after the calving reaches SetVetCheck. One on the calving day or earlier,
    // such as an old test entered late, leaves the cow's current vet check as it is.
    if (day(eventDate) > day(calvingDate))
        SetVetCheck(nationalId, QString());
}

// Logs the empty result without touching the last service or ConfirmPreg; those change through
// ClearCowMating or ConfirmCow.
void TTransactions::PregEmptyEvent(const QString &nationalId, const QDate &eventDate,
                                   const QString &notes)
{
    insertPlainEvent(nationalId, eventDate, QStringLiteral("PE"), notes);
}

void TTransactions::PregRecheckEvent(const QString &nationalId, const QDate &eventDate,
                                     const QString &notes)
{
    insertPlainEvent(nationalId, eventDate, QStringLiteral("PR"), notes);
}

// Stores the plain code A as an event of its own. It does not pass through CalveCow, so the cow's
// calving date, status and last service stay unchanged.
void TTransactions::AbortedEvent(const QString &nationalId, const QDate &eventDate,
                                 const QString &notes)
{
    insertPlainEvent(nationalId, eventDate, QStringLiteral("A"), notes);
}

void TTransactions::FlushEvent(const QString &nationalId, const QDate &eventDate,
                               const QString &notes)
{
    insertPlainEvent(nationalId, eventDate, QStringLiteral("F"), notes);
}

// Sets the flag alone, without looking at any dates or checking that a service is recorded, so the
// caller must know that the pregnancy belongs to the current one.
void TTransactions::ConfirmCow(const QString &nationalId, bool confirm)
{
    execTemp(
        {QStringLiteral("UPDATE Cow SET"),
         confirm ? QStringLiteral("ConfirmPreg = True") : QStringLiteral("ConfirmPreg = False"),
         whereCow(nationalId)});
}

// Looks up a donor in the Cow table and returns her herd, number and name through the reference
// arguments. These must not be the same variable as nationalId, which is read only after they have
// been cleared.
void TTransactions::GetDonorDetails(const QString &nationalId, QString &donorHerdcode,
                                    int &donorCowId, QString &donorName)
{
    donorHerdcode.clear();
    donorName.clear();
    // All three results are reset before the query, so a donor who is not found leaves empty
    // strings and -1, never values from an earlier lookup.
    donorCowId = -1;
    const auto query = data().NewQuery();
    query->setSql(QStringLiteral("SELECT * FROM Cow WHERE NationalID = ") + text(nationalId));
    query->open();
    // No matching cow is a normal outcome, not an error; callers can recognise it by the number
    // -1.
    if (query->isEmpty())
        return;
    donorHerdcode = query->asString(QStringLiteral("Herdcode"));
    donorCowId = int(query->asInteger(QStringLiteral("CowID")));
    donorName = query->asString(QStringLiteral("Name"));
}

} // namespace qw
