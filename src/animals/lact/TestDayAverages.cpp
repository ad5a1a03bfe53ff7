/*
 * Builds the statement for a herd's test averages, averages the listed rows and deletes a single
 * test. Kilograms and milk are plain means over the tests, while percentages and cell count are
 * weighted by milk, so a large test counts for more than a small one.
 */
#include "animals/lact/TestDayAverages.h"

#include "animals/lact/PanelFormat.h"
#include "animals/lact/QueryFiles.h"
#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "platform/Prompter.h"

namespace qw {

QStringList AvgViewLines(const QString &herd, const QDate &start, const QDate &end, bool forReport)
{
    QStringList lines = ReadReportQuery(QStringLiteral("HerdTestAvg.SQL"), forReport);
    lines << QStringLiteral("WHERE HerdCode = ") + QuoteSQL(herd);
    const QString range = DateRangeCondition(QStringLiteral("TestDate"), start, end);
    if (!range.isEmpty())
        lines << QStringLiteral("AND ") + range;
    if (!forReport)
        lines << QStringLiteral("ORDER BY TestDate DESC");
    return lines;
}

HerdTestPanels SummariseHerdTests(const db::Dataset &tests)
{
    HerdTestPanels p;
    // Leaving here also keeps n above zero for the divisions below.
    if (!tests.isOpen() || tests.isEmpty())
        return p;
    const int cCows = tests.checkedFieldIndex(QStringLiteral("TotalCows"));
    const int cMilk = tests.checkedFieldIndex(QStringLiteral("Milk"));
    const int cProteinKg = tests.checkedFieldIndex(QStringLiteral("ProteinKg"));
    const int cFatKg = tests.checkedFieldIndex(QStringLiteral("FatKg"));
    const int cCells = tests.checkedFieldIndex(QStringLiteral("CellCount"));
    double cows = 0, milk = 0, proteinKg = 0, fatKg = 0, cellMilk = 0;
    const int n = tests.recordCount();
    for (int row = 0; row < n; ++row) {
        const double m = tests.value(row, cMilk).toDouble();
        cows += tests.value(row, cCows).toDouble();
        milk += m;
        proteinKg += tests.value(row, cProteinKg).toDouble();
        fatKg += tests.value(row, cFatKg).toDouble();
        // Each count is weighted by its milk. Milk 20 at count 100 and milk 10 at count 400 give
        // (2000 + 4000) / 30 = 200, where a plain mean would give 250.
        cellMilk += tests.value(row, cCells).toDouble() * m;
    }
    p.cows = panel::number(cows / n, 0);
    p.milk = panel::fixed(milk / n, 1);
    p.proteinKg = panel::fixed(proteinKg / n, 2);
    p.fatKg = panel::fixed(fatKg / n, 2);
    // Added before rounding, so it can differ from the sum of the two figures shown: 0.444 + 0.444
    // gives 0.89, not 0.44 + 0.44 = 0.88.
    p.solidsKg = panel::fixed(proteinKg / n + fatKg / n, 2);
    if (milk > 0) {
        // Taken from the totals, not from each test's percentage: 0.8 kg in 20 and 0.3 kg in 10
        // give 1.1 / 30 * 100 = 3.67, not the mean of 4 and 3.
        const double protein = proteinKg / milk * 100, fat = fatKg / milk * 100;
        p.proteinPercent = panel::fixed(protein, 2);
        p.fatPercent = panel::fixed(fat, 2);
        p.solidsPercent = panel::fixed(protein + fat, 2);
        p.cellCount = panel::whole(cellMilk / milk);
    }
    return p;
}

bool DeleteHerdTestAverage(const QString &herd, const QDate &testDate)
{
    if (prompter().yesNo(Risk::Destructive, QStringLiteral("Delete Test Day Average For ")
                                                + LocalDateStr(testDate)
                                                + QStringLiteral("\r\rAre you sure?"))
        != Prompter::Answer::Yes)
        return false;
    // Begun after the answer, so no action is open while the question waits on the screen.
    AtomicAction action;
    dm->RunSQLParams(QStringLiteral("DELETE FROM HerdTestAvg WHERE HerdCode = ? AND TestDate = ?"),
                     {herd, toSerial(testDate)});
    action.commit();
    return true;
}

} // namespace qw
