/*
 * Covers the weighings of cows: the SQL of the weight report, the age and gain figures, and the
 * entry and deletion of single weighings. The entry functions pass one WeightEntry along and
 * return the field that should get the focus; the cow is chosen by moving the host's current row.
 * Saving and deleting follow one pattern: close the shared dm->qLiveweight, write and recount the
 * previous weighings in one atomic action, commit, and open the dataset again.
 */
#include "animals/cow/Liveweights.h"

#include "animals/cow/CowPorts.h"
#include "core/AtomicAction.h"
#include "core/CalcFields.h"
#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "core/transactions/Transactions.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/ListReport.h"

#include <QRegularExpression>

namespace qw {

namespace {

// A number typed by the farmer, read the same way whatever the locale: "12.5" or "12,5".
bool readNumber(const QString &text, double *value)
{
    // The comma becomes a point before the conversion, so "12,5" reads as 12.5. A thousands
    // separator is not understood: "1,234.5" turns into "1.234.5" and is refused, as is empty
    // text.
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    *value = t.toDouble(&ok);
    return ok && !t.isEmpty();
}

} // namespace

QStringList Liveweights::SetWeightSQL(const ListReport &list, bool createReport,
                                      const QString &group, const QString &herd,
                                      const WeightDates &dates)
{
    ListParts parts;
    // These strings are pieces of one SELECT list, so each piece but the last must end with a
    // comma. Days, gain and daily gain are null for a weighing without a previous one.
    parts.fields = QStringList{
        QStringLiteral("WeightDate-PrevDate AS Days, Weight-PrevWeight AS Gain, "
                       "IIF(WeightDate-PrevDate>0,(Weight-PrevWeight)/(WeightDate-PrevDate),Null) "
                       "AS DailyWeightGain,"),
        QStringLiteral("Cow.CowID, Cow.HerdCode, Cow.Status, Cow.Breed, Cow.DateOfBirth, Cow.Name, "
                       "Cow.SireBullID, Cow.SireName, Cow.DamHerdCode, Cow.DamCowID, Cow.DamName, "
                       "Liveweight.ID, Liveweight.NationalID,"),
        QStringLiteral("Liveweight.WeightDate, Liveweight.Weight, Liveweight.PrevDate, "
                       "Liveweight.PrevWeight, Liveweight.AgeInMonths")};
    parts.from =
        QStringLiteral("FROM Liveweight INNER JOIN Cow ON Liveweight.NationalID = Cow.NationalID");
    // The end date is looked at only when there is a start date. Both limits are inclusive, so the
    // same date twice selects that single day.
    if (dates.start.isValid()) {
        parts.conditions
            << QStringLiteral("AND (LiveWeight.WeightDate >= %1)").arg(SQLDate(dates.start));
        if (dates.end.isValid())
            parts.conditions
                << QStringLiteral("AND (LiveWeight.WeightDate <= %1)").arg(SQLDate(dates.end));
    }
    parts.herd = herd;
    parts.herdField = QStringLiteral("Cow.HerdCode");
    return list.lines(parts, group, createReport);
}

QString Liveweights::PrintTitle(const QString &title, const WeightDates &dates)
{
    // The result is the title alone, the title with the start date, or both dates joined by an
    // arrow, depending on which dates are valid.
    QString text = title;
    if (dates.start.isValid())
        text += QLatin1Char(' ') + LocalDateStr(dates.start);
    if (dates.end.isValid())
        text += QStringLiteral(" -> ") + LocalDateStr(dates.end);
    return text;
}

QString Liveweights::AverageDailyGain(const db::Dataset &weighings)
{
    calc::WeighingSums sums;
    const int days = weighings.fieldIndex(QStringLiteral("Days"));
    const int gain = weighings.fieldIndex(QStringLiteral("Gain"));
    // A dataset that lacks either column gives an empty text rather than a failure.
    if (days < 0 || gain < 0)
        return {};
    // Rows are addressed by number, so the sums do not depend on which row is current.
    for (int row = 0; row < weighings.recordCount(); ++row)
        sums.add(weighings.value(row, days), weighings.value(row, gain));
    return sums.averageDailyGainText();
}

QString Liveweights::AgeAt(const QDate &dateOfBirth, const QDate &weighed)
{
    if (!dateOfBirth.isValid() || !weighed.isValid())
        return {};
    // Always one decimal with a point, so 14.26 months becomes "14.3". An empty text, returned
    // above, means that the age is unknown.
    return QString::number(MonthsBetweenDates(dateOfBirth, weighed), 'f', 1);
}

WeightField Liveweights::LeaveDate(WeightEntry &entry, const QDate &dateOfBirth)
{
    // A missing date is let through here, so the box can be left empty; SaveWeight is what refuses
    // it.
    if (!entry.date.isValid())
        return WeightField::None;
    if (entry.date > clock().today()) {
        prompter().information(QStringLiteral("Date Greater Than Today."));
        return WeightField::Date;
    }
    // Replaces the age in the entry but leaves ageFor alone, so SaveWeight still works the age out
    // again if it was noted for another cow.
    entry.age = AgeAt(dateOfBirth, entry.date);
    return WeightField::None;
}

WeightField Liveweights::LeaveCowId(WeightEntry &entry, CowHost &host)
{
    // An empty box and "0" both mean no cow: the details shown are cleared and the focus may move
    // on.
    if (entry.cowId.isEmpty() || entry.cowId == QLatin1String("0")) {
        entry.shownCowId.clear();
        entry.name.clear();
        entry.status.clear();
        return WeightField::None;
    }
    // On success this also makes her the host's current cow, which the reads below and later
    // SaveWeight rely on.
    if (!host.LocateCow(host.CurrentHerd(), QStringLiteral("CowID"), entry.cowId))
        return WeightField::CowId;
    const db::Dataset &cow = host.Cows();
    entry.shownCowId = cow.asString(QStringLiteral("CowID"));
    entry.name = cow.asString(QStringLiteral("Name"));
    entry.status = cow.asString(QStringLiteral("Status"));
    // The age is this cow's at the weighing date, not the one weighed before her.
    entry.age = AgeAt(cow.asDate(QStringLiteral("DateOfBirth")), entry.date);
    // Notes whose age this is, so that SaveWeight can tell an age left over from another cow.
    entry.ageFor = cow.asString(QStringLiteral("NationalID"));
    return WeightField::None;
}

WeightField Liveweights::SaveWeight(WeightEntry &entry, CowHost &host)
{
    const db::Dataset &cow = host.Cows();
    // The weighing goes to the current cow only when she is the cow whose number is in the
    // box: a number that was not found must not weigh whichever cow happened to be current.
    const bool cowSelected = !entry.cowId.isEmpty() && cow.isOpen() && !cow.isEmpty()
                             && cow.asString(QStringLiteral("CowID")) == entry.cowId.trimmed()
                             && cow.asString(QStringLiteral("HerdCode")) == host.CurrentHerd();
    if (!cowSelected) {
        prompter().warning(QStringLiteral("No Cow Selected."));
        return WeightField::CowId;
    }
    if (!entry.date.isValid()) {
        prompter().warning(QStringLiteral("No Date Entered."));
        return WeightField::Date;
    }
    // Digits only, after trimming: "450" passes, while "450.5", "-3" and an empty box are refused.
    static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]+$"));
    if (!wholeNumber.match(entry.weight.trimmed()).hasMatch()) {
        prompter().warning(QStringLiteral("No weight entered."));
        return WeightField::Weight;
    }
    const QString nationalId = cow.asString(QStringLiteral("NationalID"));
    // An age left from another cow is never stored with this one.
    if (entry.age.isEmpty() || (!entry.ageFor.isEmpty() && entry.ageFor != nationalId)) {
        entry.age = AgeAt(cow.asDate(QStringLiteral("DateOfBirth")), entry.date);
        entry.ageFor = nationalId;
    }
    // Stays without a value when the age is unknown, so a cow with no date of birth can still be
    // weighed.
    QVariant age;
    if (!entry.age.isEmpty()) {
        double months = 0;
        if (!readNumber(entry.age, &months)) {
            prompter().warning(QStringLiteral("Age In Months must be a number."));
            return WeightField::Age;
        }
        // Going through text rounds a typed age to the one decimal that AgeAt also uses, so 14.26
        // is stored as 14.3.
        age = QString::number(months, 'f', 1).toDouble();
    }
    // A cow may have one weighing a day. A second is not stored, but the entry is still reset
    // below as after a save.
    const bool recorded =
        dm->GetRecordCount(QStringLiteral("SELECT * FROM LiveWeight WHERE (NationalID = %1) AND "
                                          "(WeightDate = %2)")
                               .arg(QuoteSQL(nationalId), SQLDate(entry.date)))
        > 0;
    if (recorded) {
        prompter().warning(QStringLiteral("Weight already recorded on this date for this animal."));
    } else {
        dm->qLiveweight.close();
        AtomicAction action;
        dm->RunSQLParams(QStringLiteral("INSERT INTO Liveweight ( NationalID, WeightDate, "
                                        "AgeInMonths, Weight ) VALUES (?, ?, ?, ?)"),
                         {nationalId, toSerial(entry.date), age, entry.weight.trimmed().toInt()});
        // The whole cow is recounted, not just the new row: a weighing entered with an earlier
        // date becomes the previous one of the next weighing after it.
        TTransactions::CalcPrevWeights(nationalId);
        action.commit();
        dm->qLiveweight.open();
    }
    const QString weighed = entry.cowId.trimmed();
    entry.shownCowId.clear();
    entry.name.clear();
    entry.status.clear();
    host.LocateCow(host.CurrentHerd(), QStringLiteral("CowID"), weighed);
    // Here the Cow ID field is no refusal: the focus goes there so that the next cow can be
    // entered. The date and the weight stay in the entry.
    return WeightField::CowId;
}

bool Liveweights::DeleteWeight(qint64 weighingId, const QString &nationalId)
{
    // Any answer but Yes returns before the dataset is closed or a row touched.
    if (prompter().yesNo(Risk::Destructive,
                         QStringLiteral("Are you sure you wish to delete the selected weight?"))
        != Prompter::Answer::Yes)
        return false;
    dm->qLiveweight.close();
    AtomicAction action;
    // The row is found by its own ID, but the clearing and the recount go by nationalId, so the
    // caller must pass the key of the cow this weighing belongs to.
    dm->RunSQLParams(QStringLiteral("DELETE FROM Liveweight WHERE ID = ?"), {weighingId});
    // The recount sets the previous weighing of every weighing but the oldest; the oldest must
    // not keep the values of a weighing that is gone, so all are cleared first.
    dm->RunSQLParams(QStringLiteral("UPDATE Liveweight SET PrevWeight = Null, PrevDate = Null "
                                    "WHERE NationalID = ?"),
                     {nationalId});
    // Must follow the clearing, which would otherwise wipe the values just set. Both share the
    // action with the delete, so the cleared state is never committed by itself.
    TTransactions::CalcPrevWeights(nationalId);
    action.commit();
    dm->qLiveweight.open();
    return true;
}

} // namespace qw
