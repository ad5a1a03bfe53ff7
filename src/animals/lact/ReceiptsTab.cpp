/*
 * Keeps the receipt list, its summary and its stored settings in step with the chosen dates. The
 * date and receipt actions end in SetReceiptView, which reruns the shared dataset dm->qReceipt and
 * adds it up, while SetTotalAvg just redraws from the summary already made. Printing builds its
 * own lines from the same dates.
 */
#include "animals/lact/ReceiptsTab.h"

#include "animals/lact/QueryFiles.h"
#include "core/Common.h"
#include "core/Tdm.h"
#include "core/settings/NumericSettings.h"

namespace qw {

namespace {

QString dateText(const QDate &date)
{
    return date.isValid() ? LocalDateStr(date) : QString();
}

} // namespace

ReceiptsTab::ReceiptsTab(LactView &view, LactDialogs &dialogs) : view_(view), dialogs_(dialogs)
{
    // A stored number other than 1 counts as 0, the totals panel.
    totalAvg =
        SettingNumber(QStringLiteral("Settings"), QStringLiteral("ReceiptDisplayAvgTotal")) == 1
            ? 1
            : 0;
}

void ReceiptsTab::LoadStartDate()
{
    const QDateTime stored = parseLocalDateTime(
        ReadConfig(QStringLiteral("Settings"), QStringLiteral("FactoryReceiptStart"), QString()));
    // Stored text that is no date leaves start as it was.
    if (stored.isValid())
        start = stored.date();
}

void ReceiptsTab::SetReceiptView()
{
    db::Dataset &list = dm->qReceipt;
    // Emptied before the query runs, so a failing open leaves no totals of the previous range
    // behind.
    summary = {};
    list.close();
    list.setSql(ReceiptViewLines(start, end, false));
    list.open();
    list.first();
    summary = SummariseReceipts(list);
    view_.ShowReceipts();
}

void ReceiptsTab::Apply()
{
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("FactoryReceiptStart"), dateText(start));
    SetReceiptView();
}

void ReceiptsTab::Clear()
{
    start = end = QDate();
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("FactoryReceiptStart"), QString());
    SetReceiptView();
}

void ReceiptsTab::SetTotalAvg(int index)
{
    totalAvg = index == 1 ? 1 : 0;
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("ReceiptDisplayAvgTotal"),
                QString::number(totalAvg));
    view_.ShowReceipts();
}

void ReceiptsTab::Add()
{
    dialogs_.EditReceipt(NewReceiptForm());
    SetReceiptView();
}

void ReceiptsTab::Edit()
{
    // The form is filled from the record the list stands on, so this comes before the rerun.
    dialogs_.EditReceipt(EditReceiptForm(dm->qReceipt));
    SetReceiptView();
}

void ReceiptsTab::Delete()
{
    db::Dataset &list = dm->qReceipt;
    if (list.isOpen() && !list.isEmpty())
        DeleteReceipt(list.asInteger(QStringLiteral("ID")));
    // Runs even when there was no record to delete, which also opens a list that was closed.
    SetReceiptView();
}

QString ReceiptsTab::Subtitle() const
{
    return DateRangeSubtitle(dateText(start), dateText(end));
}

void ReceiptsTab::FactoryReceiptReport()
{
    PrintQueryList(ReceiptViewLines(start, end, true), QStringLiteral("rptFactoryReceipt"),
                   QStringLiteral("Factory Receipt Report"), Subtitle());
}

} // namespace qw
