/*
 * Builds the SQL pieces of the season-end list and averages the rows that come back. The field
 * list, the FROM clause and the date lines are plain text for the caller to join into one
 * statement. The averages read the result by column name, so an alias renamed in the field list
 * must be renamed in the averaging too. No state is kept between calls.
 */
#include "animals/lact/EndSeasonFigures.h"

#include "animals/lact/PanelFormat.h"
#include "core/Common.h"
#include "core/db/Dataset.h"

namespace qw {

namespace {

// The IIF keeps a zero or Null milk total out of the division. With 175 kg and 5000 of milk the
// expression yields 3.5.
QString percentOf(const QString &kg, const QString &milk)
{
    return QStringLiteral("IIF(Lactation.%2 > 0, Lactation.%1 / Lactation.%2 * 100, Null)")
        .arg(kg, milk);
}

} // namespace

// Days runs to the last test while a lactation is open, counting both end dates, and to the
// termination date once it has ended, without the extra day: calved on 1 March, a last test on 10
// March gives 10 and a termination that day gives 9. A Null percentage makes the solids percentage
// that adds it Null as well.
QString EndSeasonFields()
{
    const QString tp = percentOf(QStringLiteral("TotalProteinKg"), QStringLiteral("TotalMilk"));
    const QString tf = percentOf(QStringLiteral("TotalFatKg"), QStringLiteral("TotalMilk"));
    const QString sp =
        percentOf(QStringLiteral("StandardProteinKg"), QStringLiteral("StandardMilk"));
    const QString sf = percentOf(QStringLiteral("StandardFatKg"), QStringLiteral("StandardMilk"));
    return QStringLiteral(
               "Cow.CowID, Cow.Status, Cow.UserStatus, Cow.UserID, Cow.Herdbook, Cow.Name, "
               "Cow.StudName, Cow.DateOfBirth, Cow.Breed, Cow.SireBullID, Cow.SireName, "
               "Cow.DamHerdCode, Cow.DamCowID, Cow.DamName, Cow.Mastitis, Cow.PeakCellCount, "
               "DateDiff(\"m\", Cow.DateOfBirth, Lactation.CalvingDate) AS Age, "
               "IIF(Lactation.TerminationDate Is Null, DateDiff(\"d\", Lactation.CalvingDate, "
               "Cow.LastTestDate) + 1, DateDiff(\"d\", Lactation.CalvingDate, "
               "Lactation.TerminationDate)) AS Days, "
               "%1 AS TotalProteinPercent, %2 AS TotalFatPercent, "
               "Lactation.TotalProteinKg + Lactation.TotalFatKg AS TotalSolidsKg, "
               "%3 AS StandardProteinPercent, %4 AS StandardFatPercent, "
               "Lactation.StandardProteinKg + Lactation.StandardFatKg AS StandardSolidsKg, "
               "%1 + %2 AS TotalSolidsPercent, %3 + %4 AS StandardSolidsPercent, "
               "Int(Lactation.PIProtein * 0.6 + Lactation.PIFat * 0.4 + 0.5) AS PICombined, "
               "Lactation.LactationNo, Lactation.CalvingDate, Lactation.TotalMilk, "
               "Lactation.TotalFatKg, Lactation.TotalProteinKg, Lactation.StandardMilk, "
               "Lactation.StandardFatKg, Lactation.StandardProteinKg, Lactation.TerminationDate, "
               "Lactation.TerminationCode, Lactation.PIMilk, Lactation.PIFat, Lactation.PIProtein")
        .arg(tp, tf, sp, sf);
}

QString EndSeasonFrom()
{
    return QStringLiteral(
        "FROM Options, Cow INNER JOIN Lactation ON Cow.NationalID = Lactation.NationalID");
}

// The lines begin with AND, so they can only follow an existing condition. An end date counts only
// together with a start date. On dry-offs the comparison also drops lactations whose
// TerminationDate is Null.
QStringList EndSeasonDateLines(bool onDryOff, const QDate &start, const QDate &end)
{
    if (!start.isValid())
        return {};
    const QString field = onDryOff ? QStringLiteral("Lactation.TerminationDate")
                                   : QStringLiteral("Lactation.CalvingDate");
    QStringList lines{QStringLiteral("AND (%1 >= %2)").arg(field, SQLDate(start))};
    if (end.isValid())
        lines << QStringLiteral("AND (%1 <= %2)").arg(field, SQLDate(end));
    return lines;
}

EndSeasonPanels DisplayEndSeasonAverages(const db::Dataset &list)
{
    EndSeasonPanels p;
    if (!list.isOpen() || list.isEmpty())
        return p;
    enum { TMilk, TProtein, TFat, SMilk, SProtein, SFat, Days, Count };
    // Same order as the enum, whose values index fields, cols and sums alike.
    const char *fields[Count] = {"TotalMilk",    "TotalProteinKg",    "TotalFatKg",
                                 "StandardMilk", "StandardProteinKg", "StandardFatKg",
                                 "Days"};
    int cols[Count];
    double sums[Count] = {};
    for (int i = 0; i < Count; ++i)
        cols[i] = list.checkedFieldIndex(QString::fromLatin1(fields[i]));
    const int n = list.recordCount();
    for (int row = 0; row < n; ++row)
        for (int i = 0; i < Count; ++i)
            sums[i] += list.value(row, cols[i]).toDouble();
    // Divides summed kg by summed milk, so large lactations weigh more: 200 kg of 5000 and 300 kg
    // of 10000 give 3.33, not the 3.50 of averaging 4 and 3.
    auto percent = [&](int kg, int milk) {
        return sums[milk] > 0 ? panel::fixed(sums[kg] / sums[milk] * 100, 2) : QString();
    };
    p.cowCount = QString::number(n);
    p.totalMilk = panel::whole(sums[TMilk] / n);
    p.totalProteinPercent = percent(TProtein, TMilk);
    p.totalProteinKg = panel::whole(sums[TProtein] / n);
    p.totalFatPercent = percent(TFat, TMilk);
    p.totalFatKg = panel::whole(sums[TFat] / n);
    p.standardMilk = panel::whole(sums[SMilk] / n);
    p.standardProteinPercent = percent(SProtein, SMilk);
    p.standardProteinKg = panel::whole(sums[SProtein] / n);
    p.standardFatPercent = percent(SFat, SMilk);
    p.standardFatKg = panel::whole(sums[SFat] / n);
    p.days = panel::whole(sums[Days] / n);
    return p;
}

} // namespace qw
