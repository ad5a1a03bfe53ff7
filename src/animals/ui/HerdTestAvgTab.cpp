/*
 * Builds the test-day averages page and carries data between its widgets and the logic object it
 * is given. Dates travel inwards through ReadDates, which Apply and Print must pass before the
 * logic runs. Results come back through ShowList, which fills the average panels and herd boxes
 * from the logic and the shared data module, then redraws the chart. The grid and the chart read
 * the same dataset, so the chart is drawn from the rows the grid lists.
 */
#include "animals/ui/HerdTestAvgTab.h"

#include "animals/lact/TestDayAveragesTab.h"
#include "animals/ui/ColumnColours.h"
#include "animals/ui/PanelRow.h"
#include "animals/ui/ProductionChart.h"
#include "shell/ui/ChartView.h"
#include "core/Tdm.h"
#include "core/ui/DatasetModel.h"
#include "shell/ui/DateBox.h"

#include <QApplication>
#include <QComboBox>
#include "shell/ui/DateEntry.h"
#include "shell/ui/ReadOnlyGrid.h"
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

namespace qw {

// The data module must exist before construction, because dm is used here without a null test. The
// logic is held by reference and has to outlive the button handlers that call it.
HerdTestAvgTab::HerdTestAvgTab(TestDayAveragesTab &logic, QWidget *parent)
    : QWidget(parent),
      logic_(logic)
{
    deHTStart = newDateBox(this, true);
    deHTEnd = newDateBox(this, true);
    btnHTApply = new QPushButton(QStringLiteral("&Apply"), this);
    btnHTClear = new QPushButton(QStringLiteral("&Clear"), this);
    btnHTPrint = new QPushButton(QStringLiteral(" &Print Report"), this);
    btnHTGraph = new QPushButton(QStringLiteral(" Print &Graph"), this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Start Date:"), this));
    top->addWidget(deHTStart);
    top->addWidget(new QLabel(QStringLiteral("End Date:"), this));
    top->addWidget(deHTEnd);
    for (QPushButton *b : {btnHTApply, btnHTClear, btnHTPrint, btnHTGraph})
        top->addWidget(b);
    top->addStretch();

    dbgHTAvg = newReadOnlyGrid(this);
    dbgHTAvg->setAlternatingRowColors(true);
    model_ = new DatasetModel(&dm->qHerdTestAvg, this);
    model_->setColumns({{"TestDate", "Test Date"},
                        {"TotalCows", "Cows"},
                        {"FreshCows", "Fresh"},
                        {"TerminatedCows", "Term"},
                        {"Milk", "Milk"},
                        {"FatPercent", "F%"},
                        {"FatKg", "FKg"},
                        {"ProteinPercent", "P%"},
                        {"ProteinKg", "PKg"},
                        {"SolidsPercent", "S%"},
                        {"SolidsKg", "SKg"},
                        {"CellCount", "SCC"}});
    dbgHTAvg->setModel(model_);
    model_->follow(dbgHTAvg);
    ColourColumn(dbgHTAvg, "Milk", columnColours::milk());

    auto *panels = new QGridLayout;
    avgPanels = addPanelRow(panels, 0, this, QStringLiteral("Averages :"),
                            {"Cows", "Milk", "F%", "FKg", "P%", "PKg", "S%", "SKg", "SCC"});
    // The caption and nine panels make ten cells, 0 to 9, so column 10 takes the spare width and
    // keeps the panels together at the left.
    panels->setColumnStretch(10, 1);

    auto *herd = new QFormLayout;
    for (const char *caption :
         {"HerdCode", "Name", "Address 1", "Address 2", "Town", "Postcode", "Phone"}) {
        auto *box = new QLineEdit(this);
        box->setReadOnly(true);
        herd->addRow(QString::fromLatin1(caption), box);
        herdBoxes << box;
    }

    // This call fills tabChartLines and cmbValues, which are null until then. The connections
    // below and the closing showLines() use both, so they have to come later.
    QHBoxLayout *chartBar =
        newProductionChartBar(this, QStringLiteral("Cell Count"), tabChartLines, cmbValues);
    chartPlace = new QVBoxLayout;
    chtHTAvg = new ChartView(this);
    chtHTAvg->setTitle(QStringLiteral("Herd Test Averages"));
    chtHTAvg->setMinimumHeight(220);
    chartPlace->addWidget(chtHTAvg);

    auto *listSide = new QVBoxLayout;
    listSide->addLayout(top);
    listSide->addWidget(dbgHTAvg, 1);
    listSide->addLayout(panels);
    auto *upper = new QHBoxLayout;
    upper->addLayout(listSide, 3);
    upper->addLayout(herd, 1);
    auto *all = new QVBoxLayout(this);
    all->addLayout(upper, 3);
    all->addLayout(chartBar);
    all->addLayout(chartPlace, 2);

    // A date box that cannot be read stops the run here, leaving the list as it is.
    connect(btnHTApply, &QPushButton::clicked, this, [this] {
        if (ReadDates())
            logic_.Apply();
    });
    // The logic is cleared before the boxes are emptied, so clearing does not depend on what is
    // typed in them.
    connect(btnHTClear, &QPushButton::clicked, this, [this] {
        logic_.Clear();
        setDateBoxValue(deHTStart, {});
        setDateBoxValue(deHTEnd, {});
    });
    connect(btnHTPrint, &QPushButton::clicked, this, [this] {
        if (ReadDates())
            logic_.TestDayAvgReport();
    });
    // Deleting takes Ctrl and Alt held together with the click; a click without both does nothing
    // here.
    connect(dbgHTAvg, &QTableView::clicked, this, [this] {
        const auto mods = QApplication::keyboardModifiers();
        if ((mods & Qt::ControlModifier) && (mods & Qt::AltModifier))
            logic_.DeleteCurrent();
    });
    connect(tabChartLines, &QTabBar::currentChanged, this, [this] {
        showLines();
        RefreshChart();
    });
    // The activated signal comes from a choice by the user, not from a change made in code, so
    // filling the box does not redraw the chart.
    connect(cmbValues, qOverload<int>(&QComboBox::activated), this, [this] { RefreshChart(); });
    connect(btnHTGraph, &QPushButton::clicked, this,
            [this] { chtHTAvg->print(QStringLiteral("Test Day Averages"), logic_.Subtitle()); });
    showLines();
}

// Both boxes are read before either date is stored. With a good start and an unreadable end, the
// logic keeps its old pair instead of a mix of new start and old end.
bool HerdTestAvgTab::ReadDates()
{
    const std::optional<QDate> start = deHTStart->value();
    if (!start)
        return false;
    const std::optional<QDate> end = deHTEnd->value();
    if (!end)
        return false;
    logic_.start = *start;
    logic_.end = *end;
    return true;
}

void HerdTestAvgTab::showLines()
{
    // Tab index 1 is "Cell Count"; index 0 colours for fat and protein. RefreshChart tests the
    // same index, so the tab order matters to both.
    ColourChartedColumns(dbgHTAvg, tabChartLines->currentIndex() == 1, QStringLiteral("CellCount"));
}

void HerdTestAvgTab::ShowList()
{
    setDateBoxValue(deHTStart, logic_.start);
    const HerdTestPanels &p = logic_.panels;
    // The order must match the captions given to addPanelRow: index 2 is fatPercent under "F%".
    // QStringList::value gives an empty text past the end, so a surplus panel would show blank.
    const QStringList texts{p.cows,          p.milk,           p.fatPercent,
                            p.fatKg,         p.proteinPercent, p.proteinKg,
                            p.solidsPercent, p.solidsKg,       p.cellCount};
    for (int i = 0; i < avgPanels.size(); ++i)
        avgPanels[i]->setText(texts.value(i));
    // Paired by position with the captions in the constructor, so "Town" at index 4 shows
    // Address3. The array is indexed without a range check; a new caption needs a field here too.
    const char *fields[] = {"HerdCode", "Name",     "Address1", "Address2",
                            "Address3", "Postcode", "Phone"};
    const db::Dataset &herds = dm->qHerdList;
    // With the herd list closed the boxes are blanked, so no earlier herd's address stays on show.
    for (int i = 0; i < herdBoxes.size(); ++i)
        herdBoxes[i]->setText(herds.isOpen() ? herds.asString(QString::fromLatin1(fields[i]))
                                             : QString());
    dbgHTAvg->resizeColumnsToContents();
    RefreshChart();
}

void HerdTestAvgTab::RefreshChart()
{
    FillProductionChart(chtHTAvg, dm->qHerdTestAvg,
                        {.x = QStringLiteral("TestDate"),
                         .milk = QStringLiteral("Milk"),
                         .fatPercent = QStringLiteral("FatPercent"),
                         .proteinPercent = QStringLiteral("ProteinPercent"),
                         .cellCount = QStringLiteral("CellCount")},
                        tabChartLines->currentIndex() == 1, cmbValues->currentText());
}

} // namespace qw
