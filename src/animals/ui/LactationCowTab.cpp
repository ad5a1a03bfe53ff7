/*
 * Shows one cow's lactations, lifetime totals and test days from three datasets of the shared data
 * module, with a chart for each of the two grids. The tab bars store their choice in the logic
 * object first; ShowColumns and the chart methods then read it from there, so grid and chart
 * agree. The lactation grid holds both the totals and the 305-day columns at once and hides one
 * set. The lifetime panels are filled apart from this by ShowLife, which the owning page calls
 * when that dataset changes.
 */
#include "animals/ui/LactationCowTab.h"

#include "animals/lact/LactationTab.h"
#include "animals/ui/ColumnColours.h"
#include "animals/ui/PanelRow.h"
#include "animals/ui/ProductionChart.h"
#include "shell/ui/ChartView.h"
#include "shell/ui/ColumnWidths.h"
#include "core/DisplayFormat.h"
#include "core/Tdm.h"
#include "core/ui/DatasetModel.h"
#include "shell/ui/ReadOnlyGrid.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTableView>

namespace qw {

namespace {

// Single selection suits both grids, whose clicks act on one row. The default width of 50 holds
// for columns that ShowColumns does not size.
QTableView *newGrid(QWidget *parent)
{
    QTableView *grid = newReadOnlyGrid(parent);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setDefaultSectionSize(50);
    return grid;
}

// The first tab added becomes current, so a new bar stands at index 0. The callers connect later
// and hear nothing of that first change.
QTabBar *newTabBar(QWidget *parent, const QString &first, const QString &second)
{
    auto *bar = new QTabBar(parent);
    bar->addTab(first);
    bar->addTab(second);
    return bar;
}

// Paired by index with kStandard: entry 0 is TotalMilk here and StandardMilk there. ShowColumns
// loops over exactly six pairs, so both arrays and that loop must change together.
const char *const kTotals[] = {"TotalMilk",           "TotalFatPercent", "TotalFatKg",
                               "TotalProteinPercent", "TotalProteinKg",  "Days"};
const char *const kStandard[] = {"StandardMilk",           "StandardFatPercent", "StandardFatKg",
                                 "StandardProteinPercent", "StandardProteinKg",  "StandardDays"};

} // namespace

LactationCowTab::LactationCowTab(LactationTab &logic, QWidget *parent)
    : QWidget(parent),
      logic_(logic)
{
    // The formats are set on the shared datasets, not on the grids, so they go with the data to
    // whatever else displays these fields. With "0.00" a value of 4.5 reads 4.50.
    for (const char *f :
         {"TotalFatPercent", "TotalProteinPercent", "StandardFatPercent", "StandardProteinPercent"})
        dm->qLactation.setDisplayFormat(QString::fromLatin1(f), QStringLiteral("0.00"));
    for (const char *f : {"FatKg", "ProteinKg", "FatPercent", "ProteinPercent"})
        dm->qTestDay.setDisplayFormat(QString::fromLatin1(f), QStringLiteral("0.00"));
    dm->qTestDay.setDisplayFormat(QStringLiteral("Milk"), QStringLiteral("0.0"));

    dbgLactation = newGrid(this);
    lactations_ = new DatasetModel(&dm->qLactation, this);
    // Both sets of six figures are in the model from the start; switching between them hides
    // columns and does not rebuild the model. The names must match kTotals and kStandard, by which
    // ShowColumns finds the columns.
    lactations_->setColumns({{"CalvingDate", "Calving"},
                             {"LactationNo", "Lact#"},
                             {"TotalMilk", "Milk"},
                             {"TotalFatPercent", "F%"},
                             {"TotalFatKg", "FKg"},
                             {"TotalProteinPercent", "P%"},
                             {"TotalProteinKg", "PKg"},
                             {"Days", "Days"},
                             {"StandardMilk", "SMilk"},
                             {"StandardFatPercent", "SF%"},
                             {"StandardFatKg", "SFKg"},
                             {"StandardProteinPercent", "SP%"},
                             {"StandardProteinKg", "SPKg"},
                             {"StandardDays", "SDays"},
                             {"TerminationDate", "Term"},
                             {"TerminationCode", "Cde"},
                             {"CPI", "CPI"},
                             {"PIMilk", "MPI"},
                             {"PIFat", "FPI"},
                             {"PIProtein", "PPI"}});
    dbgLactation->setModel(lactations_);
    lactations_->follow(dbgLactation);
    for (const char *f : {"TotalMilk", "StandardMilk"})
        ColourColumn(dbgLactation, QString::fromLatin1(f), columnColours::milk());
    for (const char *f : {"TotalFatPercent", "StandardFatPercent"})
        ColourColumn(dbgLactation, QString::fromLatin1(f), columnColours::fat(), Qt::white);
    for (const char *f : {"TotalProteinPercent", "StandardProteinPercent"})
        ColourColumn(dbgLactation, QString::fromLatin1(f), columnColours::protein(), Qt::white);

    dbgTestDay = newGrid(this);
    tests_ = new DatasetModel(&dm->qTestDay, this);
    tests_->setColumns({{"TestDate", "Test Date"},
                        {"Days", "Days"},
                        {"Milk", "Milk"},
                        {"FatPercent", "F%"},
                        {"FatKg", "FKg"},
                        {"ProteinPercent", "P%"},
                        {"ProteinKg", "PKg"},
                        {"CellCount", "SCC"}});
    dbgTestDay->setModel(tests_);
    tests_->follow(dbgTestDay);
    ColourColumn(dbgTestDay, "Milk", columnColours::milk());

    tabTotals = newTabBar(this, QStringLiteral("Totals"), QStringLiteral("305 Day"));
    tabLactations =
        newTabBar(this, QStringLiteral("Selected Lactation"), QStringLiteral("All Lactations"));
    tabTestLines = newTabBar(this, QStringLiteral("Fat / Protein"), QStringLiteral("Cell Count"));

    auto *life = new QGridLayout;
    lifePanels = addPanelRow(life, 0, this, QStringLiteral("LifeTime Totals:"),
                             {"Milk", "F%", "FKg", "P%", "PKg"});
    // The caption and five panels make cells 0 to 5, leaving column 6 to take the spare width.
    life->setColumnStretch(6, 1);

    lactationChartPlace = new QVBoxLayout;
    testDayChartPlace = new QVBoxLayout;
    chtLactation = new ChartView(this);
    chtLactation->setTitle(QStringLiteral("Lifetime Lactations"));
    chtTestDay = new ChartView(this);
    chtTestDay->setTitle(QStringLiteral("Test Days"));
    lactationChartPlace->addWidget(chtLactation);
    testDayChartPlace->addWidget(chtTestDay);
    auto *testBar = new QHBoxLayout;
    testBar->addWidget(tabLactations);
    testBar->addStretch();
    testBar->addWidget(tabTestLines);

    auto *grids = new QVBoxLayout;
    grids->addWidget(tabTotals);
    grids->addWidget(dbgLactation, 2);
    grids->addLayout(life);
    grids->addLayout(testBar);
    grids->addWidget(dbgTestDay, 3);
    auto *charts = new QVBoxLayout;
    charts->addLayout(lactationChartPlace, 1);
    charts->addLayout(testDayChartPlace, 1);
    auto *all = new QHBoxLayout(this);
    all->addLayout(grids, 3);
    all->addLayout(charts, 2);

    // The flag is set before the two calls because ShowColumns reads it to choose the columns. The
    // chart asks the logic for its field names, so it is redrawn as well.
    connect(tabTotals, &QTabBar::currentChanged, this, [this](int index) {
        logic_.standardDays = index == 1;
        ShowColumns();
        RefreshLactationChart();
    });
    // Only passes the choice on; no grid or chart is touched here.
    connect(tabLactations, &QTabBar::currentChanged, this,
            [this](int index) { logic_.SetAllLactations(index == 1); });
    // The flag comes first here too, as both the column colours and the chart lines are chosen
    // from it.
    connect(tabTestLines, &QTabBar::currentChanged, this, [this](int index) {
        logic_.cellCount = index == 1;
        ShowColumns();
        RefreshTestDayChart();
    });
    // Ctrl+Shift is tested before Ctrl+Alt, so holding all three keys moves the lactation and does
    // not delete it. A click with neither pair redraws the test-day chart.
    connect(dbgLactation, &QTableView::clicked, this, [this] {
        const auto mods = QApplication::keyboardModifiers();
        if ((mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier))
            logic_.MoveCurrent();
        else if ((mods & Qt::ControlModifier) && (mods & Qt::AltModifier))
            logic_.DeleteCurrent();
        else
            RefreshTestDayChart();
    });
    // Runs once by hand, since no tab change has been heard yet; without it both the totals and
    // the 305-day columns would show.
    ShowColumns();
    keepColumnsWideEnough(dbgLactation);
    keepColumnsWideEnough(dbgTestDay);
}

// Needs both models attached, because it looks columns up by field name and sets widths on the
// grids. It can be repeated at any time: each call sets both halves of every pair, so nothing
// depends on what was shown before.
void LactationCowTab::ShowColumns()
{
    for (const char *date : {"CalvingDate", "TerminationDate"})
        dbgLactation->setColumnWidth(lactations_->gridColumn(QString::fromLatin1(date)), 72);
    dbgTestDay->setColumnWidth(tests_->gridColumn(QStringLiteral("TestDate")), 72);
    // With standardDays true, pass 0 hides TotalMilk and shows StandardMilk at width 35; with it
    // false the two swap. The width is set just for the 305-day columns, and the totals keep the
    // width they have.
    for (int i = 0; i < 6; ++i) {
        const int totals = lactations_->gridColumn(QString::fromLatin1(kTotals[i]));
        const int standard = lactations_->gridColumn(QString::fromLatin1(kStandard[i]));
        dbgLactation->setColumnHidden(totals, logic_.standardDays);
        dbgLactation->setColumnHidden(standard, !logic_.standardDays);
        if (logic_.standardDays)
            dbgLactation->setColumnWidth(standard, 35);
    }
    ColourChartedColumns(dbgTestDay, logic_.cellCount, QStringLiteral("CellCount"));
    // The widths above are the narrowest; a figure or a date wider in the font in use widens
    // its column.
    widenColumnsToText(dbgLactation);
    widenColumnsToText(dbgTestDay);
}

// Safe to call with the dataset closed or empty, as happens when its afterClose signal arrives:
// the panels then go blank.
void LactationCowTab::ShowLife()
{
    const db::Dataset &life = dm->qLife;
    // The order of the tests matters, as the field is looked at only once the dataset is known to
    // be open with a row. A null LifeMilk counts as no lifetime figures, so all the panels stay
    // blank instead of showing zeros.
    const bool shown = life.isOpen() && !life.isEmpty() && !life.isNull(QStringLiteral("LifeMilk"));
    // Listed in the order of the panels: index 1 is LifeFatPercent under "F%". The percentages
    // keep two decimals, while the weights are shown whole with their thousands grouped. The array
    // is read by panel index, so it needs an entry for each panel.
    const struct {
        const char *field;
        const char *mask;
    } figures[] = {{"LifeMilk", "#,##0"},
                   {"LifeFatPercent", "0.00"},
                   {"LifeFat", "#,##0"},
                   {"LifeProteinPercent", "0.00"},
                   {"LifeProtein", "#,##0"}};
    for (int i = 0; i < lifePanels.size(); ++i)
        lifePanels[i]->setText(
            shown ? formatFloat(QString::fromLatin1(figures[i].mask),
                                life.asDouble(QString::fromLatin1(figures[i].field)))
                  : QString());
}

} // namespace qw

namespace qw {

// The x axis is the lactation number, giving one point per lactation. Milk and percentage fields
// come from the logic, so the chart can follow the Totals or 305 Day choice. The closing false
// means no cell count, and no such field is given.
void LactationCowTab::RefreshLactationChart()
{
    FillProductionChart(chtLactation, dm->qLactation,
                        {.x = QStringLiteral("LactationNo"),
                         .milk = logic_.MilkField(),
                         .fatPercent = logic_.FatPercentField(),
                         .proteinPercent = logic_.ProteinPercentField(),
                         .thickLines = true},
                        false);
}

// The field names are fixed; only the cell-count flag varies, swapping the fat and protein lines
// for the cell count. Reading the logic's flag and not the tab bar keeps the chart in step with
// the colours set by ShowColumns.
void LactationCowTab::RefreshTestDayChart()
{
    FillProductionChart(chtTestDay, dm->qTestDay,
                        {.x = QStringLiteral("TestDate"),
                         .milk = QStringLiteral("Milk"),
                         .fatPercent = QStringLiteral("FatPercent"),
                         .proteinPercent = QStringLiteral("ProteinPercent"),
                         .cellCount = QStringLiteral("CellCount")},
                        logic_.cellCount);
}

} // namespace qw
