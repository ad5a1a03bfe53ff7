/*
 * Supplies the column list, joins and date condition for the production list's SQL, and works out
 * the averages shown under that list. The prices are written into the SQL text, so the database
 * computes each cow's Dollars and the averages only add up that column. DisplayProductionAverages
 * looks its columns up by name, so the aliases given in ProductionFields must stay in step with
 * it.
 */
#include "animals/lact/ProductionFigures.h"

#include "animals/lact/PanelFormat.h"
#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/DisplayFormat.h"
#include "core/db/Dataset.h"

#include <QLocale>

namespace qw {

namespace {

QString price(float value)
{
    // The C locale gives a decimal point whatever the user's settings; a decimal comma would break
    // the SQL expression.
    return QLocale::c().toString(double(value), 'f', 6);
}

} // namespace

QString ProductionFields(const FactoryPrices &prices)
{
    // These two expressions hold only products and quotients, so they can be multiplied by a price
    // or added to each other below without brackets.
    const QString fatKg = QStringLiteral("TestDay.Milk * TestDay.FatPercent / 100");
    const QString proteinKg = QStringLiteral("TestDay.Milk * TestDay.ProteinPercent / 100");
    // One set of prices applies to every row of the statement. For 20 litres at 4% fat and 3%
    // protein, FatKg is 0.8 and ProteinKg 0.6; at prices of 5, 8 and 0.04 Dollars is 4.00 + 4.80 -
    // 0.80 = 8.00. The lactation percentages become 0 when there is no milk to divide by.
    // PercentChange is Null without previous milk, and INT rounds down: from 20 to 17.5 litres is
    // -12.5, shown as -13.
    return QStringLiteral(
               "Cow.CowID, Cow.Status, Cow.UserStatus, Cow.LastMatingDate, Cow.LastMatingSireID, "
               "Cow.UserID, Cow.Herdbook, Cow.Name, Cow.StudName, Cow.DateOfBirth, Cow.Breed, "
               "Cow.SireBullID, Cow.SireName, Cow.DamHerdCode, Cow.DamCowID, Cow.DamName, "
               "Cow.Mastitis, Cow.PeakCellCount, Cow.MastitisCount, Cow.APR, "
               "DateDiff(\"m\", Cow.DateOfBirth, TestDay.TestDate) AS Age, "
               "TestDay.TestDate, TestDay.Milk, TestDay.FatPercent, TestDay.ProteinPercent, "
               "TestDay.CellCount, TestDay.PreviousMilk, "
               "%1 AS FatKg, %2 AS ProteinKg, "
               "TestDay.FatPercent + TestDay.ProteinPercent AS SolidsPercent, "
               "%2 + %1 AS SolidsKg, "
               "DateDiff(\"d\", TestDay.CalvingDate, TestDay.TestDate) AS Days, "
               "%1 * %3 + %2 * %4 - TestDay.Milk * %5 AS Dollars, "
               "Lactation.LactationNo, Lactation.StandardFatKg, Lactation.StandardProteinKg, "
               "Lactation.TotalFatKg, Lactation.TotalProteinKg, Lactation.TerminationDate, "
               "Lactation.TerminationCode, Lactation.PIMilk, Lactation.PIFat, Lactation.PIProtein, "
               "Lactation.TotalMilk, Lactation.StandardMilk, Lactation.CalvingDate, "
               "IIF(Lactation.StandardMilk > 0, Lactation.StandardFatKg / Lactation.StandardMilk "
               "* 100, 0) AS StandardFatPercent, "
               "IIF(Lactation.StandardMilk > 0, Lactation.StandardProteinKg / "
               "Lactation.StandardMilk * 100, 0) AS StandardProteinPercent, "
               "Lactation.StandardFatKg + Lactation.StandardProteinKg AS StandardSolidsKg, "
               "IIF(Lactation.TotalMilk > 0, Lactation.TotalFatKg / Lactation.TotalMilk * 100, 0) "
               "AS TotalFatPercent, "
               "IIF(Lactation.TotalMilk > 0, Lactation.TotalProteinKg / Lactation.TotalMilk * 100, "
               "0) AS TotalProteinPercent, "
               "Lactation.TotalFatKg + Lactation.TotalProteinKg AS TotalSolidsKg, "
               "Round(Lactation.PIProtein * 0.7 + Lactation.PIFat * 0.3) AS PICombined, "
               "DateDiff(\"m\", Cow.DateOfBirth, IIF(Cow.TerminationDate Is Null, Now(), "
               "Cow.TerminationDate)) AS AgeInMonths, "
               "IIF(Cow.LastMatingDate Is Not Null AND Cow.LastMatingSireID Is Not Null AND "
               "Cow.Status <> \"Sold\" AND Cow.Status <> \"Dead\", Cow.LastMatingDate + "
               "Options.Gestation, Null) AS ExCalvingDate, "
               "IIF(TestDay.PreviousMilk > 0, INT((TestDay.Milk - TestDay.PreviousMilk) / "
               "TestDay.PreviousMilk * 100), Null) AS PercentChange")
        .arg(fatKg, proteinKg, price(prices.fat), price(prices.protein), price(prices.volume));
}

QString ProductionFrom()
{
    // Options has no join condition, so its Gestation is at hand on each row; a second row in
    // Options would double the list. A test day is matched on both calving date and national ID,
    // because several cows can calve on one day.
    return QStringLiteral(
        "FROM Options, (Cow INNER JOIN Lactation ON Cow.NationalID = Lactation.NationalID) "
        "INNER JOIN TestDay ON (Lactation.CalvingDate = TestDay.CalvingDate) AND "
        "(Lactation.NationalID = TestDay.NationalID)");
}

QString ProductionDateLine(const QDate &testDate)
{
    // Starts with AND, so it has to follow a WHERE condition already in the statement.
    return QStringLiteral("AND (TestDay.TestDate = %1)").arg(SQLDate(testDate));
}

ProductionPanels DisplayProductionAverages(const db::Dataset &list)
{
    // The early return leaves the panels blank and also keeps the divisions by n below from
    // dividing by zero.
    ProductionPanels p;
    if (!list.isOpen() || list.isEmpty())
        return p;
    auto col = [&list](const char *f) { return list.checkedFieldIndex(QString::fromLatin1(f)); };
    const int cAge = col("AgeInMonths"), cDays = col("Days"), cCalving = col("CalvingDate"),
              cMilk = col("Milk"), cPrevious = col("PreviousMilk"),
              cProtein = col("ProteinPercent"), cFat = col("FatPercent"), cCells = col("CellCount"),
              cCpi = col("PICombined"), cDollars = col("Dollars");
    double age = 0, days = 0, calving = 0, milk = 0, previous = 0, proteinMilk = 0, fatMilk = 0,
           cellMilk = 0, cpi = 0, dollars = 0;
    const int n = list.recordCount();
    for (int row = 0; row < n; ++row) {
        auto value = [&](int c) { return list.value(row, c); };
        // A null adds nothing, yet its row still counts in n: milk of 20, null and 10 averages 30
        // / 3 = 10.
        auto add = [&](double &sum, int c) {
            const QVariant v = value(c);
            if (!v.isNull())
                sum += v.toDouble();
        };
        // Percentages and cell counts are weighted by milk, as in a mixed vat: 20 litres at 4% and
        // 10 litres at 5% sum to 130, and 130 / 30 gives 4.33%, not the plain mean of 4.5%.
        auto addTimesMilk = [&](double &sum, int c) {
            const QVariant v = value(c), m = value(cMilk);
            if (!v.isNull() && !m.isNull())
                sum += v.toDouble() * m.toDouble();
        };
        add(age, cAge);
        add(days, cDays);
        add(calving, cCalving);
        add(milk, cMilk);
        add(previous, cPrevious);
        addTimesMilk(proteinMilk, cProtein);
        addTimesMilk(fatMilk, cFat);
        addTimesMilk(cellMilk, cCells);
        add(cpi, cCpi);
        add(dollars, cDollars);
    }
    p.cowCount = QString::number(n);
    // Calving dates are summed as serial day numbers, so their mean is again a date once rounded
    // to a whole day; 45000 and 45001 average 45000.5, which becomes 45000.
    p.calving = formatDateTime(QStringLiteral("dd/mm/yy"),
                               fromSerial(double(panel::roundEven(calving / n))));
    p.age = panel::whole(age / n);
    p.days = panel::whole(days / n);
    p.milk = panel::fixed(milk / n, 1);
    // With no milk these boxes stay blank instead of dividing by zero. The kg figures are per cow:
    // 30 litres from 2 cows at 4.33% fat is 15 * 4.33 / 100 = 0.65.
    if (milk > 0) {
        const double protein = proteinMilk / milk, fat = fatMilk / milk;
        p.proteinPercent = panel::fixed(protein, 2);
        p.proteinKg = panel::fixed(milk / n * protein / 100, 2);
        p.fatPercent = panel::fixed(fat, 2);
        p.fatKg = panel::fixed(milk / n * fat / 100, 2);
        p.cellCount = panel::whole(cellMilk / milk);
        p.percentChange = panel::whole((milk - previous) / milk * 100);
    }
    p.cpi = panel::whole(cpi / n);
    p.totalIncome = panel::money(dollars);
    p.avgDollars = panel::money(dollars / n);
    return p;
}

} // namespace qw
