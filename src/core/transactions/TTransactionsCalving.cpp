// Herd transactions of calving, dry-off, sale or death, transfer between herds and condition score.

#include "core/transactions/Transactions.h"

#include "core/Errors.h"
#include "core/transactions/TransactionsSupport.h"

namespace qw {

using namespace txn;

namespace {

// A value the calving event cannot be written without.
QString required(const QString &value, const char *what)
{
    // Null and empty strings both fail here. The name in "what" goes into the message, so "sire"
    // gives "The calving cannot be recorded without its sire."
    if (value.isEmpty())
        throw DatabaseError(QStringLiteral("The calving cannot be recorded without its %1.")
                                .arg(QString::fromLatin1(what)));
    return text(value);
}

// A calf's number and national ID, or Null,Null without a calf.
QString calf(const QString &calfId, const QString &calfNationalId)
{
    // The test comes before any trimming, so a number made only of spaces is not taken as "no
    // calf": it fails the conversion below and throws. A national ID given without a calf number
    // is not written.
    if (calfId.isEmpty())
        return QStringLiteral("Null,Null");
    // toLongLong reports failure only through ok and returns 0, so without the check "12a" would
    // be stored as calf 0. Spaces around the number are dropped: " 412 " becomes 412.
    bool ok = false;
    const qint64 number = calfId.trimmed().toLongLong(&ok);
    if (!ok)
        throw DatabaseError(QStringLiteral("The calf number \"%1\" is not a number.").arg(calfId));
    // One string fills two columns, the number and the national ID, so the comma belongs to the
    // SQL value list.
    return integer(number) + QLatin1Char(',') + textOrNull(calfNationalId);
}

} // namespace

// Writes only the event row and returns what insertTemp gives back; the cow's own row is changed
// by CalveCow. The required values are checked while the argument list is built, so a missing one
// throws before any statement runs.
qint64 TTransactions::Calving(const QString &nationalId, const QDate &eventDate,
                              const QString &eventCode, const QString &sireId,
                              const QString &sireNationalId, const QString &calfSex,
                              const QString &calfSize, const QString &calfFate,
                              const QString &calfId, const QString &calfNationalId,
                              const QString &calfId2, const QString &calfNationalId2,
                              const QDate &conceptionDate, const QString &donorNationalId,
                              const QDate &embryoRecovery, const QString &notes)
{
    Dates dates;
    // The column list has 16 names but the value list has 14 entries, because each calf() entry
    // supplies two values. Keep both lists in the same order when adding a column, and count a
    // calf entry as two.
    return insertTemp(
        {QStringLiteral("INSERT INTO Event ( NationalID, EventDate, Event, SireID, "
                        "SireNationalID, CalfSex, CalfSize, CalfFate, CalfID, CalfNationalID, "
                        "CalfID2, CalfNationalID2, ConceptionDate, DonorNationalID, "
                        "EmbryoRecovery, Notes)"),
         values({text(nationalId), dates(eventDate), required(eventCode, "event code"),
                 required(sireId, "sire"), required(sireNationalId, "sire's national ID"),
                 required(calfSex, "calf sex"), required(calfSize, "calf size"),
                 required(calfFate, "calf fate"), calf(calfId, calfNationalId),
                 calf(calfId2, calfNationalId2), dates(conceptionDate), textOrNull(donorNationalId),
                 dates(embryoRecovery), textOrNull(notes)})},
        dates);
}

// Changes the cow's row for a calving that Calving stores as an event. The calving date, code and
// status are set in every case; the last service is wiped only if the calving is not older than
// it.
void TTransactions::CalveCow(const QString &nationalId, const QDate &calvingDate,
                             const QString &eventCode, const QDate &lastMatingDate)
{
    // "CA" aborted and "CI" induced keep their letter; every other calving is normal.
    const QString second = eventCode.mid(1, 1).toUpper();
    const QString code =
        second == QLatin1String("A") || second == QLatin1String("I") ? second : QStringLiteral("N");
    // The same day counts as after: with a last mating on 10 March, a calving on 10 March clears
    // the service and one on 9 March keeps it.
    const bool afterLastService = day(calvingDate) >= day(lastMatingDate);

    Dates dates;
    QStringList lines{QStringLiteral("UPDATE Cow SET")};
    // These assignments each end in a comma because more always follow below. The counts return to
    // 0 here, so this branch needs no recount.
    if (afterLastService)
        lines << QStringLiteral("LastMatingDate = Null,")
              << QStringLiteral("LastMatingSireID = Null,")
              << QStringLiteral("LastMatingSireName = Null,")
              << QStringLiteral("DonorNationalID = Null,") << QStringLiteral("DonorHerd = Null,")
              << QStringLiteral("DonorID = Null,") << QStringLiteral("DonorName = Null,")
              << QStringLiteral("EmbryoRecovery = Null,") << QStringLiteral("Matings = 0,")
              << QStringLiteral("Heats = 0,") << QStringLiteral("ConfirmPreg = False,");
    // The new calving also ends any dry period, hence the emptied DryOffDate. Altered comes last
    // and has no comma, since the WHERE clause follows it.
    lines << QStringLiteral("CalvingDate = ") + dates(calvingDate) + QLatin1Char(',')
          << QStringLiteral("CalvingCode = ") + text(code) + QLatin1Char(',')
          << QStringLiteral("DryOffDate = Null,") << QStringLiteral("Status = 'In Milk',")
          << QStringLiteral("Altered = Now()") << whereCow(nationalId);
    execTemp(lines, dates);

    // A calving entered late, before the last service: that service stays the last, and the
    // counts are taken again from the events after the new calving.
    if (!afterLastService) {
        // The recount runs after the update above, so the cow's row already holds the new calving
        // date by then.
        UpdateMatings(nationalId, calvingDate);
        UpdateHeats(nationalId, calvingDate);
    }
}

// Stores the dry-off event with its optional drug treatment, then marks the cow dry, then handles
// the mating and the drug usage where they apply. The result is the value from the event insert,
// not from the later statements.
qint64 TTransactions::DryOff(const QString &nationalId, const QDate &eventDate,
                             const QString &eventCode, int drugId, double drugAmount,
                             int drugSession, double whMilk, int whMeat, const QString &batch,
                             const QString &expiry, const QString &treatedBy,
                             const QDate &lastCalvingDate, const QString &lastCalvingCode,
                             const QString &notes)
{
    // The code is written only together with a valid calving date: without one it is Null even if
    // a code was passed, and a date with no code gets "N".
    const QString calvingCode =
        lastCalvingDate.isValid()
            ? text(lastCalvingCode.isEmpty() ? QStringLiteral("N") : lastCalvingCode)
            : QStringLiteral("Null");
    Dates dates;
    // The drug session depends on the amount, not on its own value, so a session of 0 is still
    // written when a drug was given.
    const qint64 eventId = insertTemp(
        {QStringLiteral("INSERT INTO Event ( NationalID, EventDate, Event, DrugID, DrugAmount, "
                        "WHMilk, WHMeat, DrugSession, Batch, Expiry, StaffID, CalvingDate, "
                        "CalvingCode, Notes )"),
         values({text(nationalId), dates(eventDate), text(eventCode), positiveOrNull(drugId),
                 positiveOrNull(drugAmount), positiveOrNull(whMilk), positiveOrNull(whMeat),
                 drugAmount > 0 ? integer(drugSession) : QStringLiteral("Null"), textOrNull(batch),
                 textOrNull(expiry), textOrNull(treatedBy), dates(lastCalvingDate), calvingCode,
                 textOrNull(notes)})},
        dates);
    Dates dryOff;
    execTemp({QStringLiteral("UPDATE Cow SET"), QStringLiteral("DryOffDate = ") + dryOff(eventDate),
              QStringLiteral(",Status = 'Dry'"), QStringLiteral(",Altered = Now()"),
              whereCow(nationalId)},
             dryOff);
    // Only D5, in either case, also drops the last service. Passing true empties the mating date
    // as well, while the Matings and Heats counts stay.
    if (eventCode.compare(QLatin1String("D5"), Qt::CaseInsensitive) == 0)
        ClearCowMating(nationalId, true);
    // Usage needs both a drug and a positive amount; a dry-off with drug 7 and amount 0 stores its
    // event but records no usage.
    if (drugId > 0 && drugAmount > 0)
        SetDrugUsage(nationalId, eventDate, drugId, drugAmount, whMilk, whMeat, drugSession);
    return eventId;
}

// Updates the cow's row first and then adds the event, both with the same date and code.
void TTransactions::TerminateCow(const QString &nationalId, const QDate &eventDate,
                                 const QString &eventCode, const QString &notes)
{
    // Codes beginning with S or s mean sold. Every other code, an empty one included, sets the
    // status to Dead.
    const bool sold = eventCode.startsWith(QLatin1Char('S'), Qt::CaseInsensitive);
    Dates termination;
    execTemp({QStringLiteral("UPDATE Cow SET"),
              QStringLiteral("TerminationDate = ") + termination(eventDate) + QLatin1Char(','),
              QStringLiteral("TerminationCode = ") + text(eventCode) + QLatin1Char(','),
              QStringLiteral("Altered = Now(),"),
              sold ? QStringLiteral("Status = \"Sold\"") : QStringLiteral("Status = \"Dead\""),
              whereCow(nationalId)},
             termination);
    Dates event;
    execTemp({QStringLiteral("INSERT INTO Event ( NationalID, EventDate, Event, Notes )"),
              values({text(nationalId), event(eventDate), text(eventCode), textOrNull(notes)})},
             event);
}

// Moves the cow by changing her herd code and logs the move as an LT event. The old herd is not
// compared with the cow's row; it is written to TransferFrom just as the caller passes it.
void TTransactions::Transfer(const QString &nationalId, const QDate &eventDate,
                             const QString &oldHerd, const QString &newHerd, const QString &notes)
{
    // The statement is one string here, not a list of lines, so the space before the WHERE clause
    // has to be part of the literal.
    runSilently(QStringLiteral("UPDATE Cow SET Herdcode = ") + text(newHerd)
                + QStringLiteral(", Altered = Now() ") + whereCow(nationalId));
    Dates dates;
    runSilently(QStringLiteral("INSERT INTO Event ( NationalID, EventDate, Event, TransferFrom, "
                               "TransferTo, Notes ) ")
                    + values({text(nationalId), dates(eventDate), QStringLiteral("'LT'"),
                              text(oldHerd), text(newHerd), textOrNull(notes)}),
                dates);
}

// Keeps the latest entered score on the cow's row and adds an LC event, so earlier scores remain
// in the events.
void TTransactions::Condition(const QString &nationalId, const QDate &eventDate, double condition,
                              const QString &notes)
{
    // The two statements each have their own Dates object, filled while that statement's text is
    // built and passed along with it; one must not be reused for the other.
    Dates scored;
    runSilently(QStringLiteral("UPDATE Cow SET ConditionDate = ") + scored(eventDate)
                    + QStringLiteral(", ConditionScore = ") + number(condition) + QLatin1Char(' ')
                    + whereCow(nationalId),
                scored);
    Dates dates;
    execTemp(
        {QStringLiteral("INSERT INTO Event ( NationalID, EventDate, Event, Condition, Notes )"),
         values({text(nationalId), dates(eventDate), QStringLiteral("'LC'"), number(condition),
                 textOrNull(notes)})},
        dates);
}

} // namespace qw
