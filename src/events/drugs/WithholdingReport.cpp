#include "events/drugs/WithholdingReport.h"

#include "core/Common.h"
#include "core/DatasetCalcFields.h"
#include "core/Errors.h"
#include "core/Tdm.h"
#include "platform/Clock.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/report/ListPrinting.h"

namespace qw {

WithholdingReport::WithholdingReport() : qWithholding(&dm->db, QStringLiteral("qWithholding"))
{
    bindWithholdingFields(qWithholding);
}

const QStringList &WithholdingReport::DisplayChoices()
{
    static const QStringList choices{QStringLiteral("All Cows"), QStringLiteral("In Milk"),
                                     QStringLiteral("Dry")};
    return choices;
}

QStringList WithholdingReport::SetWithholdingSQL(bool createReport) const
{
    ListParts parts;
    parts.byGroup = false;
    parts.herdField.clear(); // cows of every herd
    parts.fields << QStringLiteral("Cow.HerdCode, Cow.CowID, Cow.UserID, Cow.Name, Cow.StudName, "
                                   "Cow.Status, Cow.WHMilk AS MilkStart, Cow.DrugSession,");
    if (createReport) {
        parts.fields
            << QStringLiteral("DSMilk.WHMilk AS MilkDays, Int(MilkStart+MilkDays+DrugSession/2) AS "
                              "MilkFree, MilkStart+MilkDays-Date() AS MilkDaysRemain, "
                              "DSMilk.ShortName AS MilkDrug,")
            // A cow without a milk-free date has no milking to name either.
            << QStringLiteral("IIf(MilkFree Is Null, Null, IIf((DrugSession/2+MilkDays)-"
                              "Int(DrugSession/2+MilkDays)=0,'AM','PM')) AS MilkFreeSession, "
                              "Cow.WHMeat AS MeatStart, DSMeat.WHMeat AS MeatDays,")
            << QStringLiteral("Int(MeatStart+MeatDays) AS MeatFree, Int(MeatFree-Date()) AS "
                              "MeatDaysRemain, DSMeat.ShortName AS MeatDrug");
    } else {
        // The dates and days of the list are the calculated fields of the withholding rule.
        parts.fields << QStringLiteral("DSMilk.WHMilk AS MilkDays, DSMilk.ShortName AS MilkDrug,")
                     << QStringLiteral("Cow.WHMeat AS MeatStart, DSMeat.WHMeat AS MeatDays, "
                                       "DSMeat.ShortName AS MeatDrug");
    }
    parts.from = QStringLiteral("FROM (Cow LEFT JOIN DrugStock AS DSMilk ON Cow.WHMilkDrug = "
                                "DSMilk.ProductID) LEFT JOIN DrugStock AS DSMeat ON "
                                "Cow.WHMeatDrug = DSMeat.ProductID");
    parts.conditions << QStringLiteral(
        "WHERE ((Cow.WHMilk Is Not Null) OR (Cow.WHMeat Is Not Null))");
    if (display == QLatin1String("In Milk") || display == QLatin1String("Dry"))
        parts.conditions << QStringLiteral("AND (Cow.Status = %1)").arg(QuoteSQL(display));
    ListReport withoutTop = list; // the Display box here chooses cows, not a top count
    withoutTop.display.clear();
    return withoutTop.lines(parts, QString(), createReport);
}

void WithholdingReport::DisplayWithholdingReport()
{
    // The database sorts the list by the definition, the cow number breaking ties: the same
    // order as the grid's own sort, and on a farm of tens of thousands of withheld cows much
    // quicker than sorting the rows in memory.
    QStringList lines = SetWithholdingSQL(false);
    const QString orderBy = OrderByLine(list.folder(), list.reportName());
    lines << (orderBy.isEmpty() ? QStringLiteral("ORDER BY Cow.CowID")
                                : orderBy + QStringLiteral(", Cow.CowID"));
    qWithholding.close();
    qWithholding.setIndexFieldNames(QString());
    qWithholding.setSql(lines);
    qWithholding.open();
}

QString WithholdingReport::subtitle() const
{
    return display + QLatin1Char(' ') + LocalDateStr(clock().today());
}

void WithholdingReport::Print(int layout) const
{
    if (!list.fillReport(SetWithholdingSQL(true)))
        throw DatabaseError(
            QStringLiteral("The withholding report could not be made ready for printing."));
    PrintGridReport(layout, list.folder(), list.reportName(), QStringLiteral("Withholding Report"),
                    subtitle());
}

} // namespace qw
