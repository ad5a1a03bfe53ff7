/*
 * Builds the SQL for the services that a pregnancy test or a calving can be matched to, adds
 * calculated columns to the resulting list and copies its current row into a PickedMating. The
 * Bind functions work from each row's EventDate as a day serial, so differences between dates are
 * plain numbers of days. The gestation length comes from the caller, and the query and its binding
 * need the same one for the date window and the expected dates to agree.
 */
#include "events/MatingPickers.h"

#include "core/CalcFields.h"
#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/db/ColumnTypes.h"
#include "core/db/Dataset.h"

#include <cmath>

namespace qw {

namespace {

// Team's columns come first and Event.* follows, so the list carries every Event column. The
// trailing blank matters, because the WHERE clause is appended directly.
const QString head = QStringLiteral(
    "SELECT Team.DisplayName, Team.Name, Event.* FROM Event INNER JOIN Team ON Event.SireID = "
    "Team.BullID ");

QString dateLiteral(const QDate &date)
{
    return SQLDate(date);
}

// A row without a usable date counts as serial 0, so the calculated columns still get a number.
double serialOfRow(const db::CalcRow &row, const char *field)
{
    return calc::serialOf(row.value(QString::fromLatin1(field))).value_or(0);
}

} // namespace

QString PregTestMatingsSql(const MatingPickRequest &request, int gestationDays)
{
    // The first day of the window is included: with 282 days, a test on 10 October 2023 reaches
    // back to services of 1 January 2023.
    const QString since = dateLiteral(request.eventDate.addDays(-gestationDays));
    if (request.nationalId.isEmpty()) {
        // A group: one row per joining of the listed cows (a sire on a day), whichever cows it
        // holds; picking it applies it to every cow of the list.
        return QStringLiteral(
                   "SELECT DISTINCT Team.DisplayName, Team.Name, Event.Event, Event.EventDate, "
                   "Event.SireID, Event.StaffID, Event.DonorNationalID, Event.EmbryoRecovery "
                   "FROM (Event INNER JOIN Team ON Event.SireID = Team.BullID) "
                   "INNER JOIN List ON Event.NationalID = List.NationalID "
                   "WHERE LEFT(Event.Event,1) = 'M' AND Event.EventDate >= %1 "
                   "ORDER BY Event.EventDate DESC")
            .arg(since);
    }
    return head + QStringLiteral("WHERE Event.NationalID = ") + QuoteSQL(request.nationalId)
           + QStringLiteral(" AND LEFT(Event.Event,1) = 'M' AND Event.EventDate >= ") + since
           + QStringLiteral(" ORDER BY Event.EventDate DESC");
}

QString CalvingMatingsSql(const MatingPickRequest &request, int gestationDays)
{
    const QString cow = QStringLiteral("WHERE (Event.NationalID = ") + QuoteSQL(request.nationalId)
                        + QStringLiteral(") AND (LEFT(Event,1) = 'M') AND ");
    // An abortion ends a pregnancy before its term, so the window is on the service date itself. A
    // service on the day of the abortion is left out by the strict upper bound.
    if (request.code == QLatin1String("CA"))
        return head + cow
               + QStringLiteral("(EventDate >= %1) AND (EventDate < %2) ORDER BY EventDate DESC")
                     .arg(dateLiteral(request.eventDate.addDays(-gestationDays)),
                          dateLiteral(request.eventDate));
    // Here the window is on the expected date, 90 days either side of the calving. With a
    // gestation of 282 days that admits services from 372 to 192 days before the calving.
    return head + cow
           + QStringLiteral(
                 "(EventDate + %1 >= %2) AND (EventDate + %1 <= %3) ORDER BY EventDate DESC")
                 .arg(gestationDays)
                 .arg(dateLiteral(request.eventDate.addDays(-90)),
                      dateLiteral(request.eventDate.addDays(90)));
}

QString CalvingPickerMessage(const MatingPickRequest &request)
{
    // Without an expected date there is nothing to count days from, so that case shares the
    // abortion's message.
    if (request.code == QLatin1String("CA") || !request.expectedCalving.isValid())
        return QStringLiteral("Cow Has Aborted, Please Select Correct Mating");
    // Positive when the cow calved after the expected date. A calving on the very day falls
    // through to the last message as 0 days later.
    const qint64 d = request.expectedCalving.daysTo(request.eventDate);
    if (d < 0)
        return QStringLiteral("Cow Has Calved %1 Days Earlier Than Expected Calving Date").arg(-d);
    return QStringLiteral("Cow Has Calved %1 Days Later Than Expected Calving Date").arg(d);
}

void BindPregTestMatingFields(db::Dataset &matings, const QDate &testDate, int gestationDays)
{
    const double test = toSerial(testDate);
    // The calculation runs for rows after this function has returned, so the lambda holds copies
    // of the test date and the gestation length.
    matings.setCalcFields({{QStringLiteral("WeeksInCalf"), db::types::Integer},
                           {QStringLiteral("ExCalvingDate"), db::types::DateTime}},
                          [test, gestationDays](db::CalcRow &row) {
                              const double mated = serialOfRow(row, "EventDate");
                              // Rounds to the nearest week and does not cut off: 31 days give 4
                              // weeks, 32 days give 5.
                              row.set(QStringLiteral("WeeksInCalf"),
                                      qint64(calc::roundHalfEven((test - mated) / 7)));
                              row.set(QStringLiteral("ExCalvingDate"), mated + gestationDays);
                          });
}

QString DaysOutText(qint64 days)
{
    // The limits of 283 days are fixed here and do not follow the gestation length. Beyond them
    // the text is empty: -5 gives "5 Days Early", 284 gives nothing.
    if (days >= -283 && days <= -1)
        return QStringLiteral("%1 Days Early").arg(-days);
    if (days == 0)
        return QStringLiteral("Due");
    if (days >= 1 && days <= 283)
        return QStringLiteral("%1 Days Late").arg(days);
    return {};
}

void BindCalvingMatingFields(db::Dataset &matings, const QDate &calvingDate, int gestationDays)
{
    const double calved = toSerial(calvingDate);
    matings.setCalcFields(
        {{QStringLiteral("ExCalvingDate"), db::types::DateTime},
         {QStringLiteral("Days"), db::types::Integer},
         {QStringLiteral("DaysOut"), db::types::text(20)}},
        [calved, gestationDays](db::CalcRow &row) {
            // The week for an embryo goes into Days, and so into DaysOut, not into the expected
            // date. An "ME" row whose calving came 3 days before the service date plus gestation
            // gets -3 + 7 = 4, shown as "4 Days Late".
            const double expected = serialOfRow(row, "EventDate") + gestationDays;
            // An embryo is implanted a week after its conception.
            const qint64 days =
                qint64(calc::roundHalfEven(calved - expected))
                + (row.asString(QStringLiteral("Event")) == QLatin1String("ME") ? 7 : 0);
            row.set(QStringLiteral("ExCalvingDate"), expected);
            row.set(QStringLiteral("Days"), days);
            row.set(QStringLiteral("DaysOut"), DaysOutText(days));
        });
}

PickedMating PickedMatingOf(const db::Dataset &matings)
{
    // The picker lists do not all have the same columns, so a column that is absent reads as an
    // empty string.
    const auto text = [&matings](const char *field) {
        const QString name = QString::fromLatin1(field);
        return matings.hasField(name) ? matings.asString(name) : QString();
    };
    PickedMating picked;
    picked.event = text("Event");
    // Read without a field check, so every list passed in must have EventDate.
    picked.eventDate = matings.asDate(QStringLiteral("EventDate"));
    picked.displayName = text("DisplayName");
    picked.sireName = text("Name");
    picked.staffId = text("StaffID");
    picked.donorNationalId = text("DonorNationalID");
    if (matings.hasField(QStringLiteral("EmbryoRecovery"))
        && !matings.isNull(QStringLiteral("EmbryoRecovery")))
        picked.embryoRecovery = matings.asDateTime(QStringLiteral("EmbryoRecovery"));
    // Bound only for the pregnancy test list; for a calving the count stays 0.
    if (matings.hasField(QStringLiteral("WeeksInCalf")))
        picked.weeksInCalf = int(matings.asInteger(QStringLiteral("WeeksInCalf")));
    return picked;
}

} // namespace qw
