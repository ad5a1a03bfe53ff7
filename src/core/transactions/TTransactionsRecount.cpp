// Herd transactions that derive a cow's state from her events rather than from the event just
// entered: the vet-check reminder and its no-visible-oestrus and pregnancy-test-due rules, the
// mastitis case count, the matings and heats counts, the last calving and dry-off, and the last
// service. Event entry, event deletion and the bulk recalculation call them; none needs a window.

#include "core/transactions/Transactions.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/transactions/TransactionsSupport.h"
#include "core/db/Dataset.h"

#include <optional>

namespace qw {

using namespace txn;

namespace {

// " AND ((Cow.NationalID)='...')" limiting a herd-wide update to one cow; nothing for all cows.
QString oneCowOrAll(const QString &nationalId)
{
    return nationalId.isEmpty()
               ? QString()
               : QStringLiteral(" AND ((Cow.NationalID)=") + text(nationalId) + QLatin1Char(')');
}

// The reason an event since calving gives for a vet check; empty when it gives none.
QString vetCheckReason(const QString &code, const QString &vetCheckText)
{
    const QString c = code.toUpper();
    if (c == QLatin1String("TUP"))
        return QStringLiteral("Prolapse");
    if (c == QLatin1String("TUR"))
        return QStringLiteral("RFM");
    if (c == QLatin1String("CE") || c == QLatin1String("CH") || c == QLatin1String("CI")
        || c == QLatin1String("CM") || c == QLatin1String("CS"))
        return QStringLiteral("Assisted Calving");
    if (c == QLatin1String("A") || c == QLatin1String("CA"))
        return QStringLiteral("Aborted");
    if (c == QLatin1String("PI") || c == QLatin1String("PC"))
        return QStringLiteral("Pregnant");
    if (c == QLatin1String("VN"))
        return vetCheckText;
    if (c == QLatin1String("VO"))
        return QStringLiteral("OK");
    return {};
}

// Counts the cow's events of one family after the calving date (all without one) and stores the
// count in the cow's column. Both steps fail silently; a failed count changes nothing.
void recountFamily(const QString &nationalId, const QDate &calvingDate, QChar family,
                   const QString &column)
{
    Tdm &dm = data();
    Dates dates;
    QString sql = QStringLiteral("SELECT Count(Event) AS %1 FROM Event ").arg(column)
                  + whereCow(nationalId) + QStringLiteral(" AND LEFT(Event,1) = ")
                  + text(QString(family));
    if (calvingDate.isValid())
        sql += QStringLiteral(" AND EventDate > ") + dates(calvingDate);
    qint64 count = 0;
    try {
        const auto query = dm.NewQuery();
        query->setSql(sql);
        dates.bindTo(*query);
        query->open();
        count = query->asInteger(column);
    } catch (const Error &e) {
        dm.swallowed.note(e.message());
        return;
    }
    dm.RunSQL(QStringLiteral("UPDATE Cow SET %1 = ").arg(column) + integer(count) + QLatin1Char(' ')
              + whereCow(nationalId));
}

// One event row as the recount of the last service reads it.
struct ServiceEvent {
    QDate date;
    QString code;
    QString sireId;
    QString sireNationalId;
    QString donorNationalId;
    QDate embryoRecovery;
    QDate conceptionDate;
};

// The first row of a statement on a new query, or nothing.
std::optional<ServiceEvent> firstEvent(const QString &sql, const Dates &dates)
{
    const auto query = data().NewQuery();
    query->setSql(sql);
    dates.bindTo(*query);
    query->open();
    if (query->isEmpty())
        return std::nullopt;
    return ServiceEvent{dateOf(query->value(QStringLiteral("EventDate"))),
                        query->asString(QStringLiteral("Event")),
                        query->asString(QStringLiteral("SireID")),
                        query->asString(QStringLiteral("SireNationalID")),
                        query->asString(QStringLiteral("DonorNationalID")),
                        dateOf(query->value(QStringLiteral("EmbryoRecovery"))),
                        dateOf(query->value(QStringLiteral("ConceptionDate")))};
}

// Makes a mating event the cow's last service again (with its donor) and confirms it when an
// in-calf test names its date as the conception date. Returns the sire's name in the team.
QString restoreMating(const QString &nationalId, const ServiceEvent &mating,
                      const QDate &calvingDate, const QDate &lastMatingDate)
{
    Tdm &dm = data();
    const QString sireName = dm.GetSQLString(
        QStringLiteral("SELECT Name FROM Team WHERE NationalID = ") + text(mating.sireNationalId),
        QStringLiteral("Name"));
    QString donorHerd;
    QString donorName;
    int donorId = 0;
    QDate recovery;
    if (!mating.donorNationalId.isEmpty()) {
        TTransactions::GetDonorDetails(mating.donorNationalId, donorHerd, donorId, donorName);
        recovery = mating.embryoRecovery;
    }
    TTransactions::MateCow(nationalId, mating.date, mating.code, mating.sireId, sireName,
                           lastMatingDate, calvingDate, false, mating.donorNationalId, donorHerd,
                           donorId, donorName, recovery, true, false);
    dm.RunSQL(QStringLiteral("UPDATE Cow INNER JOIN Event ON (Cow.LastMatingDate = "
                             "Event.ConceptionDate) AND (Cow.NationalID = Event.NationalID) SET "
                             "Cow.ConfirmPreg = True WHERE (Event.Event in ('PI','PC')) AND "
                             "Cow.NationalID = ")
              + text(nationalId));
    return sireName;
}

} // namespace

void TTransactions::SetLastVetCheck(const QString &nationalId, const QDate &calvingDate,
                                    int nvoDays, int repeatNvoDays, int ptDays,
                                    bool vetCheckAllCows)
{
    // Newest first; of two events on one day the one entered last counts first.
    Dates dates;
    db::Dataset &events = openTemp(
        {QStringLiteral("SELECT * FROM Event"),
         QStringLiteral("WHERE (NationalID = ") + text(nationalId) + QLatin1Char(')'),
         QStringLiteral("AND (Event In ('A','CA','CE','CH','CI','CM','CS','TUR','TUP','PI','PC',"
                        "'VN','VO','VR'))"),
         calvingDate.isValid()
             ? QStringLiteral("AND (EventDate >= ") + dates(calvingDate) + QLatin1Char(')')
             : QString(),
         QStringLiteral("ORDER BY EventDate DESC, ID DESC")},
        dates);
    const int codeColumn = events.checkedFieldIndex(QStringLiteral("Event"));
    const int textColumn = events.checkedFieldIndex(QStringLiteral("VetCheck"));
    QString reason;
    for (int row = 0; row < events.recordCount() && reason.isEmpty(); ++row)
        reason = vetCheckReason(events.value(row, codeColumn).toString(),
                                events.value(row, textColumn).toString());
    closeTemp();

    if (reason.isEmpty() && vetCheckAllCows)
        reason = QStringLiteral("Unchecked");
    if (reason == QLatin1String("OK") || reason == QLatin1String("Pregnant"))
        reason.clear();
    SetVetCheck(nationalId, reason);
    CalcNVO(nationalId, nvoDays, repeatNvoDays);
    CalcPregTest(nationalId, ptDays);
}

void TTransactions::CalcNVO(const QString &nationalId, int nvoDays, int repeatNvoDays)
{
    const QString cow = oneCowOrAll(nationalId);
    // In milk and not served more than nvoDays after calving.
    runSilently(
        QStringLiteral("UPDATE Cow SET Cow.VetCheck = 'No Visible Oestrus' WHERE "
                       "(((Cow.LastMatingDate) Is Null) AND ((Cow.TerminationDate) Is Null) "
                       "AND ((Cow.Status)='In Milk') AND ((Round(Now()-[CalvingDate]))>")
        + integer(nvoDays) + QLatin1Char(')') + cow + QLatin1Char(')'));
    // A current cow whose last service is a heat more than repeatNvoDays ago.
    runSilently(QStringLiteral("UPDATE Cow SET Cow.VetCheck = 'No Visible Oestrus' WHERE "
                               "(((Cow.LastMatingSireID) Is Null) AND ((Cow.TerminationDate) Is "
                               "Null) AND ((Cow.Status) In ('In Milk','Dry','Heifer')) AND "
                               "((Round(Now()-[LastMatingDate]))>")
                + integer(repeatNvoDays) + QLatin1Char(')') + cow + QLatin1Char(')'));
}

void TTransactions::CalcPregTest(const QString &nationalId, int ptDays)
{
    runSilently(
        QStringLiteral("UPDATE Cow SET Cow.VetCheck = 'Preg Test Due' WHERE "
                       "(((Cow.ConfirmPreg)=False) AND ((Cow.LastMatingSireID) Is Not Null) "
                       "AND ((Cow.LastMatingDate)<Now()-")
        + integer(ptDays) + QStringLiteral(") AND ((Cow.Status) In ('In Milk','Dry','Heifer'))")
        + oneCowOrAll(nationalId) + QLatin1Char(')'));
}

void TTransactions::CalcMastitisCount(const QString &nationalId, const QDate &calvingDate)
{
    Dates dates;
    db::Dataset &cases =
        openTemp({QStringLiteral("SELECT * FROM Event WHERE (NationalID = ") + text(nationalId)
                  + QLatin1Char(')')
                  + (calvingDate.isValid() ? QStringLiteral(" AND (EventDate > ")
                                                 + dates(calvingDate) + QLatin1Char(')')
                                           : QString())
                  + QStringLiteral(" AND (Event='TM') ORDER BY EventDate")},
                 dates);
    const int dateColumn = cases.checkedFieldIndex(QStringLiteral("EventDate"));
    // Treatments within 7 days of the last counted case belong to that case.
    int count = 0;
    double lastCase = 0;
    for (int row = 0; row < cases.recordCount(); ++row) {
        const double when = cases.value(row, dateColumn).toDouble();
        if (count == 0 || when - lastCase > 7) {
            ++count;
            lastCase = when;
        }
    }
    closeTemp();
    runSilently(QStringLiteral("UPDATE Cow SET MastitisCount = ") + integer(count)
                + QLatin1Char(' ') + whereCow(nationalId));
}

void TTransactions::UpdateMatings(const QString &nationalId, const QDate &calvingDate)
{
    recountFamily(nationalId, calvingDate, QLatin1Char('M'), QStringLiteral("Matings"));
}

void TTransactions::UpdateHeats(const QString &nationalId, const QDate &calvingDate)
{
    recountFamily(nationalId, calvingDate, QLatin1Char('H'), QStringLiteral("Heats"));
}

QDate TTransactions::SetLastCalvingDryOff(const QString &nationalId)
{
    Tdm &dm = data();
    const QDate calving = dateOf(
        dm.GetSQLDate(QStringLiteral("SELECT TOP 1 * FROM Event ") + whereCow(nationalId)
                          + QStringLiteral(" AND LEFT(Event,1) = 'C' ORDER BY EventDate DESC"),
                      QStringLiteral("EventDate")));
    QDate dryOff;
    QString status;
    if (calving.isValid()) {
        status = QStringLiteral("In Milk");
        Dates afterCalving;
        dryOff = firstDateSilently(
            QStringLiteral("SELECT TOP 1 * FROM Event ") + whereCow(nationalId)
                + QStringLiteral(" AND LEFT(Event,1) = 'D' AND EventDate > ")
                + afterCalving(calving) + QStringLiteral(" ORDER BY EventDate DESC"),
            QStringLiteral("EventDate"), afterCalving);
        if (dryOff.isValid())
            status = QStringLiteral("Dry");
    }
    // A sold or dead cow stays sold or dead: only a current cow takes the status of her
    // lactation.
    const QString statusLine =
        status.isEmpty()
            ? QString()
            : QStringLiteral(",Status = IIf((TerminationDate Is Null) And (Nz(Status,'') Not In "
                             "('Sold','Dead')),")
                  + text(status) + QStringLiteral(",Status)");
    Dates dates;
    runSilently(QStringLiteral("UPDATE Cow SET CalvingDate = ") + dates(calving)
                    + QStringLiteral(",DryOffDate = ") + dates(dryOff) + statusLine
                    + QLatin1Char(' ') + whereCow(nationalId),
                dates);
    return calving;
}

QString TTransactions::SetLastMatingPregTest(const QString &nationalId, const QDate &calvingDate,
                                             const QDate &lastMatingDate)
{
    // The newest mating, heat or pregnancy test since calving; of two on one day the one entered
    // last. A test that tells nothing of the service (a recheck) is passed over: taken as the
    // newest it would leave the cow on whatever service she had, even one just deleted.
    Dates dates;
    const QString sinceCalving =
        calvingDate.isValid()
            ? QStringLiteral("AND (EventDate > ") + dates(calvingDate) + QStringLiteral(") ")
            : QString();
    const auto newest = firstEvent(
        QStringLiteral("SELECT TOP 1 * FROM Event WHERE (NationalID = ") + text(nationalId)
            + QStringLiteral(") AND ((LEFT(Event,1) = 'M') OR (Event = 'H') OR (Event = 'PE') "
                             "OR (Event = 'PI') OR (Event = 'PC')) ")
            + sinceCalving + QStringLiteral("ORDER BY EventDate DESC, ID DESC"),
        dates);

    QString description;
    if (!newest) {
        ClearCowMating(nationalId, true);
    } else {
        const QString code = newest->code.toUpper();
        const QString when = LocalDateStr(newest->date);
        if (code.startsWith(QLatin1Char('M'))) {
            const QString sire = restoreMating(nationalId, *newest, calvingDate, lastMatingDate);
            description = when + QLatin1Char(' ') + sire;
        } else if (code == QLatin1String("H")) {
            HeatCow(nationalId, newest->date, lastMatingDate, calvingDate, true, false);
            description = when + QStringLiteral(" Heat Observed");
        } else if (code == QLatin1String("PE")) {
            ClearCowMating(nationalId, false);
            SetVetCheck(nationalId, QString());
            description = when + QStringLiteral(" Preg Tested Empty");
        } else if (code == QLatin1String("PI") || code == QLatin1String("PC")) {
            // The mating that conceived; an embryo transfer is dated 7 days after its conception.
            const QDate matingDate = newest->donorNationalId.isEmpty()
                                         ? newest->conceptionDate
                                         : newest->conceptionDate.addDays(7);
            Dates conceived;
            const auto mating = firstEvent(
                QStringLiteral("SELECT TOP 1 * FROM Event WHERE (NationalID = ") + text(nationalId)
                    + QStringLiteral(") AND (LEFT(Event,1) = 'M') AND (EventDate = ")
                    + conceived(matingDate) + QStringLiteral(") ORDER BY ID DESC"),
                conceived);
            if (!mating) {
                description = QStringLiteral("Warning! - No matching mating found for Preg Test");
            } else {
                const QString sire =
                    restoreMating(nationalId, *mating, calvingDate, lastMatingDate);
                description =
                    LocalDateStr(mating->date) + QStringLiteral(" Preg Tested In Calf to ") + sire;
            }
            SetVetCheck(nationalId, QString());
        }
    }
    UpdateMatings(nationalId, calvingDate);
    return description;
}

} // namespace qw
