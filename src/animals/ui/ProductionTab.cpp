/*
 * Puts the production report on a tab: choices above the list, averages and income below it. The
 * tab keeps no figures of its own; the test date and band go into the shared ProductionReport, and
 * run() asks that object for the report. Results come back by a separate path, as run() does not
 * fill the panels: ShowList() copies them from the logic once the list has run. ShowTestDates()
 * likewise brings the two choice boxes in line with the logic.
 */
#include "animals/ui/ProductionTab.h"

#include "animals/lact/ProductionReport.h"
#include "animals/ui/BandCombo.h"
#include "animals/ui/PanelRow.h"
#include "core/Common.h"
#include "shell/PageHost.h"
#include "shell/ui/ListReportPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qw {

ProductionTab::ProductionTab(ProductionReport &logic, PageHost &host, QWidget *parent)
    : QWidget(parent),
      logic_(logic),
      host_(host)
{
    panel = new ListReportPanel(logic.list, logic.qProdRep, ListReportPanel::AllParts, this);
    dblcTestDate = new QComboBox(this);
    dblcTestDate->setMaxVisibleItems(20);
    dblcTestDate->setMinimumWidth(110);
    dblcBand = new BandCombo(this);
    dblcBand->setMinimumWidth(110);
    // Positions 0 to 3 put these controls in front of what the panel already has in its top row.
    panel->topRow()->insertWidget(0, new QLabel(QStringLiteral("Test Date"), this));
    panel->topRow()->insertWidget(1, dblcTestDate);
    panel->topRow()->insertWidget(2, new QLabel(QStringLiteral("Milk Quality:"), this));
    panel->topRow()->insertWidget(3, dblcBand);

    auto *figures = new QWidget(this);
    auto *grid = new QGridLayout(figures);
    grid->setContentsMargins(0, 0, 0, 0);
    avgPanels = addPanelRow(
        grid, 0, figures, QStringLiteral("Averages :"),
        {"Calving", "Age", "Days", "Milk", "P%", "PKg", "F%", "FKg", "ICCC", "CPI", "%Ch"});
    // The title and eleven panels fill columns 0 to 11. The empty column 12 takes the spare width,
    // which keeps the panels together at the left.
    grid->setColumnStretch(12, 1);
    auto *income = new QHBoxLayout;
    // The loop goes over the addresses of the two members, so each new label is stored in the
    // member itself.
    for (QLabel **money : {&pnlTotalIncome, &pnlAvgDollars}) {
        *money = new QLabel(figures);
        (*money)->setFrameShape(QFrame::Panel);
        (*money)->setFrameShadow(QFrame::Sunken);
        (*money)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*money)->setMinimumWidth(100);
    }
    income->addWidget(new QLabel(QStringLiteral("Total Income : "), figures));
    income->addWidget(pnlTotalIncome);
    income->addSpacing(20);
    income->addWidget(new QLabel(QStringLiteral("Avg / Cow :"), figures));
    income->addWidget(pnlAvgDollars);
    income->addStretch();
    // addPanelRow has used grid rows 0 and 1, so the income goes in row 2, across all 13 columns
    // from 0 to 12.
    grid->addLayout(income, 2, 0, 1, 13);
    panel->addBelowGrid(figures);

    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(4, 4, 4, 4);
    all->addWidget(panel);

    connect(panel, &ListReportPanel::applied, this, [this] { run(); });
    connect(panel, &ListReportPanel::printRequested, this,
            [this](int layout) { logic_.Print(layout); });
    connect(panel, &ListReportPanel::rowClicked, this, [this] {
        host_.LocateCow(host_.CurrentHerd(), QStringLiteral("CowID"),
                        logic_.qProdRep.asString(QStringLiteral("CowID")));
    });
    // activated comes from a choice by the user, not from setCurrentIndex, so filling the box in
    // ShowTestDates() does not run the report.
    connect(dblcTestDate, qOverload<int>(&QComboBox::activated), this, [this] {
        logic_.testDate = dblcTestDate->currentData().toDate();
        run();
    });
    connect(dblcBand, qOverload<int>(&QComboBox::activated), this, [this] {
        logic_.band = dblcBand->bandId() > 0 ? dblcBand->bandId() : 1;
        run();
    });
}

// Runs the report only if the panel could read its boxes; otherwise the list stays as it was.
void ProductionTab::run()
{
    if (panel->readBoxes())
        logic_.DisplayProductionReport();
}

void ProductionTab::ShowTestDates()
{
    const QSignalBlocker block(dblcTestDate);
    dblcTestDate->clear();
    db::Dataset &dates = logic_.qTestDates;
    // The loop moves the current row of the shared dataset, so its place is noted here and
    // restored afterwards; -1 means there is nothing to restore. A closed dataset leaves the box
    // empty.
    const int current = dates.isOpen() ? dates.currentRow() : -1;
    for (int row = 0; dates.isOpen() && row < dates.recordCount(); ++row) {
        dates.setCurrentRow(row);
        const QDate date = dates.asDate(QStringLiteral("TestDate"));
        dblcTestDate->addItem(LocalDateStr(date), date);
    }
    if (current >= 0)
        dates.setCurrentRow(current);
    // findData gives -1 for a date that is not listed, which leaves the box without a choice.
    dblcTestDate->setCurrentIndex(dblcTestDate->findData(logic_.testDate));
    // The names are reloaded first, so the band is chosen from the fresh list.
    dblcBand->reload();
    dblcBand->setBandId(logic_.band);
}

void ProductionTab::ShowList()
{
    panel->showList();
    const ProductionPanels &p = logic_.panels;
    // The order must match the captions given to addPanelRow: index 4 is the protein percentage
    // under "P%", index 6 the fat percentage under "F%".
    const QStringList texts{p.calving,        p.age,       p.days,         p.milk,
                            p.proteinPercent, p.proteinKg, p.fatPercent,   p.fatKg,
                            p.cellCount,      p.cpi,       p.percentChange};
    for (int i = 0; i < avgPanels.size(); ++i)
        avgPanels[i]->setText(texts.value(i));
    pnlTotalIncome->setText(p.totalIncome);
    pnlAvgDollars->setText(p.avgDollars);
}

} // namespace qw
