/*
 * Shows the factory receipts with a date range, their totals or averages, and a chart. The buttons
 * first copy the date boxes into the shared ReceiptsTab logic and then call it; Clear and the
 * graph printout skip that copy. ShowList() is the way back: it takes the summary and settings
 * from the logic, shows them and redraws the chart. Table and chart both read dm->qReceipt, so
 * they show the same rows. Changing the chart tab or the labelled series redraws the chart without
 * running the list again.
 */
#include "animals/ui/ReceiptTab.h"

#include "animals/lact/ReceiptsTab.h"
#include "animals/ui/ColumnColours.h"
#include "animals/ui/PanelRow.h"
#include "animals/ui/ProductionChart.h"
#include "shell/ui/ChartView.h"
#include "core/Tdm.h"
#include "core/ui/DatasetModel.h"
#include "shell/ui/DateBox.h"

#include <QComboBox>
#include "shell/ui/DateEntry.h"
#include "shell/ui/ReadOnlyGrid.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>

namespace qw {

ReceiptTab::ReceiptTab(ReceiptsTab &logic, QWidget *parent) : QWidget(parent), logic_(logic)
{
    deFRStart = newDateBox(this, true);
    deFREnd = newDateBox(this, true);
    btnFRApply = new QPushButton(QStringLiteral("&Apply"), this);
    btnFRClear = new QPushButton(QStringLiteral("&Clear"), this);
    btnAddReceipt = new QPushButton(QStringLiteral("&Add"), this);
    btnEditReceipt = new QPushButton(QStringLiteral("&Edit"), this);
    btnDeleteReceipt = new QPushButton(QStringLiteral("&Delete"), this);
    btnFRPrint = new QPushButton(QStringLiteral("&Print Report"), this);
    btnFRGraph = new QPushButton(QStringLiteral("Print &Graph"), this);
    cmbTotalAvg = new QComboBox(this);
    cmbTotalAvg->addItems({"Total", "Avg"});
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Start Date:"), this));
    top->addWidget(deFRStart);
    top->addWidget(new QLabel(QStringLiteral("End Date:"), this));
    top->addWidget(deFREnd);
    for (QPushButton *b : {btnFRApply, btnFRClear, btnAddReceipt, btnEditReceipt, btnDeleteReceipt,
                           btnFRPrint, btnFRGraph})
        top->addWidget(b);
    top->addStretch();
    top->addWidget(cmbTotalAvg);

    dbgReceipts = newReadOnlyGrid(this);
    dbgReceipts->setAlternatingRowColors(true);
    model_ = new DatasetModel(&dm->qReceipt, this);
    model_->setColumns({{"ReceiptDate", "Date"},
                        {"Cows", "Cows"},
                        {"Milk", "Milk"},
                        {"FatPercent", "F%"},
                        {"FatKg", "FKg"},
                        {"ProteinPercent", "P%"},
                        {"ProteinKg", "PKg"},
                        {"BMCC", "BMCC"},
                        {"BandName", "Band"},
                        {"Dollars", "Dollars"},
                        {"PickupDays", "Days"},
                        {"AvgMilk", "Avg Milk"},
                        {"CentsPerLitre", "c/Lt"},
                        {"MilkTemp", "Temp"},
                        {"Notes", "Notes"}});
    dbgReceipts->setModel(model_);
    model_->follow(dbgReceipts);
    ColourColumn(dbgReceipts, "Milk", columnColours::milk());
    // These formats belong to the shared dataset: 1234.5 dollars shows as $1,234.50, and 1234
    // litres of milk as 1,234.
    dm->qReceipt.setDisplayFormat(QStringLiteral("Dollars"), QStringLiteral("$#,##0.00"));
    dm->qReceipt.setDisplayFormat(QStringLiteral("CentsPerLitre"), QStringLiteral("#0.0"));
    dm->qReceipt.setDisplayFormat(QStringLiteral("Milk"), QStringLiteral("#,##0"));
    dm->qReceipt.setDisplayFormat(QStringLiteral("MilkTemp"), QStringLiteral("#0.0"));

    // Page 0 holds the totals and page 1 the averages, in the order of "Total" and "Avg" in
    // cmbTotalAvg, so one index serves both.
    pnlTotalAvg = new QStackedWidget(this);
    auto *totals = new QWidget(pnlTotalAvg);
    auto *totalsGrid = new QGridLayout(totals);
    totalPanels = addPanelRow(totalsGrid, 0, totals, QStringLiteral("Totals :"),
                              {"Milk", "P%", "PKg", "F%", "FKg", "Dollars", "Days"});
    // Seven panels end at column 7, so the empty column 8 takes the spare width; the eleven
    // averages leave column 12 for that.
    totalsGrid->setColumnStretch(8, 1);
    auto *averages = new QWidget(pnlTotalAvg);
    auto *averagesGrid = new QGridLayout(averages);
    averagePanels = addPanelRow(
        averagesGrid, 0, averages, QStringLiteral("Averages :"),
        {"Cows", "Milk", "F%", "FKg", "P%", "PKg", "BMCC", "Dollars", "c/Lt", "Avg Milk", "Temp"});
    averagesGrid->setColumnStretch(12, 1);
    pnlTotalAvg->addWidget(totals);
    pnlTotalAvg->addWidget(averages);

    // Sets tabChartLines and cmbValues, which are null until now, so this must come before their
    // connects and before showLines().
    QHBoxLayout *chartBar =
        newProductionChartBar(this, QStringLiteral("BMCC"), tabChartLines, cmbValues);
    chartPlace = new QVBoxLayout;
    chtReceipts = new ChartView(this);
    chtReceipts->setTitle(QStringLiteral("Factory Receipts"));
    chtReceipts->setMinimumHeight(220);
    chartPlace->addWidget(chtReceipts);

    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    // The stretch factors 3 here and 2 for the chart share out the spare height between the table
    // and the chart.
    all->addWidget(dbgReceipts, 3);
    all->addWidget(pnlTotalAvg);
    all->addLayout(chartBar);
    all->addLayout(chartPlace, 2);

    // Apply, Add, Edit, Delete and Print Report all read the dates first, so the logic works with
    // the range on screen. If a box holds no date, nothing is run.
    connect(btnFRApply, &QPushButton::clicked, this, [this] {
        if (ReadDates())
            logic_.Apply();
    });
    // Clear empties both boxes itself and does not call ReadDates(), so a half-typed date cannot
    // hold it up.
    connect(btnFRClear, &QPushButton::clicked, this, [this] {
        setDateBoxValue(deFRStart, {});
        setDateBoxValue(deFREnd, {});
        logic_.Clear();
    });
    connect(btnAddReceipt, &QPushButton::clicked, this, [this] {
        if (ReadDates())
            logic_.Add();
    });
    connect(btnEditReceipt, &QPushButton::clicked, this, [this] {
        if (ReadDates())
            logic_.Edit();
    });
    connect(btnDeleteReceipt, &QPushButton::clicked, this, [this] {
        if (ReadDates())
            logic_.Delete();
    });
    connect(btnFRPrint, &QPushButton::clicked, this, [this] {
        if (ReadDates())
            logic_.FactoryReceiptReport();
    });
    // activated answers to the user alone. When ShowList() sets the index from the logic,
    // SetTotalAvg is not called back.
    connect(cmbTotalAvg, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { logic_.SetTotalAvg(index); });
    // Unlike activated, currentChanged also comes when code changes the tab. It is connected after
    // the tabs were added, so building the bar does not draw a chart.
    connect(tabChartLines, &QTabBar::currentChanged, this, [this] {
        showLines();
        RefreshChart();
    });
    connect(cmbValues, qOverload<int>(&QComboBox::activated), this, [this] { RefreshChart(); });
    // Prints the chart as it stands on screen; the date boxes are not read, and the subtitle comes
    // from the logic.
    connect(btnFRGraph, &QPushButton::clicked, this,
            [this] { chtReceipts->print(QStringLiteral("Factory Receipts"), logic_.Subtitle()); });
    // The first tab was chosen before the connect, so the columns get their starting colours here.
    showLines();
}

// Reads both boxes before storing either. With a good start and a bad end, the logic keeps its old
// range and not half of a new one.
bool ReceiptTab::ReadDates()
{
    const std::optional<QDate> start = deFRStart->value();
    if (!start)
        return false;
    const std::optional<QDate> end = deFREnd->value();
    if (!end)
        return false;
    logic_.start = *start;
    logic_.end = *end;
    return true;
}

void ReceiptTab::showLines()
{
    // Tab 1 is "Cell Count". RefreshChart() makes the same test, so the coloured columns agree
    // with the lines drawn.
    ColourChartedColumns(dbgReceipts, tabChartLines->currentIndex() == 1, QStringLiteral("BMCC"));
}

void ReceiptTab::ShowList()
{
    setDateBoxValue(deFRStart, logic_.start);
    // The box and the stacked pages take the same index: 0 shows "Total" with the totals, 1 shows
    // "Avg" with the averages.
    cmbTotalAvg->setCurrentIndex(logic_.totalAvg);
    pnlTotalAvg->setCurrentIndex(logic_.totalAvg);
    const ReceiptTotals &t = logic_.summary.totals;
    // Follows the captions of the totals row, where protein comes before fat: index 1 is "P%" and
    // index 3 "F%".
    const QStringList totals{t.milk,  t.proteinPercent, t.proteinKg, t.fatPercent,
                             t.fatKg, t.dollars,        t.days};
    for (int i = 0; i < totalPanels.size(); ++i)
        totalPanels[i]->setText(totals.value(i));
    const ReceiptAverages &a = logic_.summary.averages;
    // Here fat comes before protein, the other way round from the totals: index 2 is "F%" and
    // index 4 "P%". Keep each list in step with its own captions, since the panels are filled by
    // position.
    const QStringList averages{a.cows,           a.milk,      a.fatPercent, a.fatKg,
                               a.proteinPercent, a.proteinKg, a.bmcc,       a.dollars,
                               a.centsPerLitre,  a.avgMilk,   a.temperature};
    for (int i = 0; i < averagePanels.size(); ++i)
        averagePanels[i]->setText(averages.value(i));
    dbgReceipts->resizeColumnsToContents();
    RefreshChart();
}

// Draws from the rows now in qReceipt. The name "BMCC" must equal the one given to
// newProductionChartBar, because value labels are matched by the text chosen in cmbValues.
// thickLines keeps its default, false.
void ReceiptTab::RefreshChart()
{
    FillProductionChart(chtReceipts, dm->qReceipt,
                        {.x = QStringLiteral("ReceiptDate"),
                         .milk = QStringLiteral("Milk"),
                         .fatPercent = QStringLiteral("FatPercent"),
                         .proteinPercent = QStringLiteral("ProteinPercent"),
                         .cellCount = QStringLiteral("BMCC"),
                         .cellCountName = QStringLiteral("BMCC")},
                        tabChartLines->currentIndex() == 1, cmbValues->currentText());
}

} // namespace qw
