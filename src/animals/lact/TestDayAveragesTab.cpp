/*
 * Shows, prints and deletes herd-test averages for the host's current herd within the chosen
 * dates. Apply and Clear store the start date and then call SetAvgView, which reruns the shared
 * dataset dm->qHerdTestAvg and refills the panels. The herd is asked for at each run, so after a
 * change of herd SetAvgView has to run again.
 */
#include "animals/lact/TestDayAveragesTab.h"

#include "core/Common.h"
#include "core/Tdm.h"
#include "animals/lact/QueryFiles.h"
#include "shell/PageHost.h"

namespace qw {

namespace {

QDate storedDate(const char *key)
{
    const QDateTime stored = parseLocalDateTime(
        ReadConfig(QStringLiteral("Settings"), QString::fromLatin1(key), QString()));
    return stored.isValid() ? stored.date() : QDate();
}

QString dateText(const QDate &date)
{
    return date.isValid() ? LocalDateStr(date) : QString();
}

} // namespace

TestDayAveragesTab::TestDayAveragesTab(LactView &view, PageHost &host) : view_(view), host_(host) {}

void TestDayAveragesTab::LoadStartDate()
{
    const QDate stored = storedDate("HerdTestStart");
    // Without a usable stored date the present start stays.
    if (stored.isValid())
        start = stored;
}

void TestDayAveragesTab::SetAvgView()
{
    db::Dataset &list = dm->qHerdTestAvg;
    list.close();
    list.setSql(AvgViewLines(host_.CurrentHerd(), start, end, false));
    list.open();
    list.first();
    panels = SummariseHerdTests(list);
    view_.ShowTestDayAverages();
}

void TestDayAveragesTab::Apply()
{
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("HerdTestStart"), dateText(start));
    SetAvgView();
}

void TestDayAveragesTab::Clear()
{
    start = end = QDate();
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("HerdTestStart"), QString());
    SetAvgView();
}

void TestDayAveragesTab::DeleteCurrent()
{
    db::Dataset &list = dm->qHerdTestAvg;
    if (!list.isOpen() || list.isEmpty())
        return;
    // The date comes from the record the list stands on. The list is rerun after a real deletion;
    // when the answer is not Yes, it keeps its rows and position.
    if (DeleteHerdTestAverage(host_.CurrentHerd(), list.asDate(QStringLiteral("TestDate"))))
        SetAvgView();
}

QString TestDayAveragesTab::Subtitle() const
{
    return DateRangeSubtitle(dateText(start), dateText(end));
}

void TestDayAveragesTab::TestDayAvgReport()
{
    // Uses the dates as they stand now, even if the list on screen was run with others.
    PrintQueryList(AvgViewLines(host_.CurrentHerd(), start, end, true),
                   QStringLiteral("rptTestDayAvg"), QStringLiteral("Herd Test Avg Report"),
                   Subtitle());
}

} // namespace qw
