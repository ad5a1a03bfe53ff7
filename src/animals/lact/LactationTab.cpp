/*
 * Runs the Lactation tab on the data module's shared datasets: it opens them, narrows or widens
 * the test days by rewriting their SQL, and names the fields to chart. A correction takes the
 * current lactation, hands it to MoveLactation or DeleteLactation and, when that succeeds, reloads
 * the tab.
 */
#include "animals/lact/LactationTab.h"

#include "core/Tdm.h"
#include "shell/PageHost.h"

namespace qw {

LactationTab::LactationTab(PageHost &host) : host_(host) {}

void LactationTab::Open()
{
    dm->qLactation.open();
    dm->qTestDay.open();
    dm->qLife.open();
}

void LactationTab::SetAllLactations(bool all)
{
    allLactations = all;
    db::Dataset &tests = dm->qTestDay;
    // The whole line that begins with WHERE is replaced, so the condition must stay on one line
    // with no spaces before it. Leaving out CalvingDate widens the list to the cow's test days in
    // every lactation.
    QStringList lines = tests.sql().split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive))
            line = all ? QStringLiteral("WHERE (NationalID = :NationalID)")
                       : QStringLiteral(
                           "WHERE (NationalID = :NationalID) AND (CalvingDate = :CalvingDate)");
    // Read before the close, so that only a dataset that was open runs the new statement.
    const bool wasOpen = tests.isOpen();
    tests.close();
    tests.setSql(lines);
    if (wasOpen)
        tests.open();
}

QString LactationTab::MilkField() const
{
    return standardDays ? QStringLiteral("StandardMilk") : QStringLiteral("TotalMilk");
}

QString LactationTab::ProteinPercentField() const
{
    return standardDays ? QStringLiteral("StandardProteinPercent")
                        : QStringLiteral("TotalProteinPercent");
}

QString LactationTab::FatPercentField() const
{
    return standardDays ? QStringLiteral("StandardFatPercent") : QStringLiteral("TotalFatPercent");
}

LactationRef LactationTab::Current() const
{
    const db::Dataset &lactations = dm->qLactation;
    if (!lactations.isOpen() || lactations.isEmpty() || dm->qCow.currentRow() < 0)
        return {};
    return {dm->qCow.asInteger(QStringLiteral("CowID")),
            lactations.asString(QStringLiteral("NationalID")),
            lactations.asDate(QStringLiteral("CalvingDate"))};
}

void LactationTab::showCowAgain(qint64 cowId)
{
    // Returns to the cow the lactation was taken from, also after a move; closing the datasets
    // makes Open run them afresh.
    host_.LocateCow(host_.CurrentHerd(), QStringLiteral("CowID"), QString::number(cowId));
    dm->qLactation.close();
    dm->qTestDay.close();
    dm->qLife.close();
    Open();
}

void LactationTab::MoveCurrent()
{
    const LactationRef lactation = Current();
    if (lactation.nationalId.isEmpty())
        return;
    if (MoveLactation(host_.CurrentHerd(), lactation))
        showCowAgain(lactation.cowId);
}

void LactationTab::DeleteCurrent()
{
    const LactationRef lactation = Current();
    if (lactation.nationalId.isEmpty())
        return;
    if (DeleteLactation(lactation))
        showCowAgain(lactation.cowId);
}

} // namespace qw
