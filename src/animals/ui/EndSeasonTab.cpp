/*
 * Builds the tab around a shared list panel and carries the user's choices into the report.
 * Applying, printing and choosing a date kind each read the boxes they depend on and then call the
 * logic, which keeps the dates, the kind, the query and the texts of the averages. ShowList works
 * the other way and brings the logic's results back to the screen. The logic and the host are held
 * by reference, so both must outlive the tab.
 */
#include "animals/ui/EndSeasonTab.h"

#include "animals/lact/EndSeasonReport.h"
#include "animals/ui/PanelRow.h"
#include "shell/PageHost.h"
#include "shell/ui/DateBox.h"
#include "shell/ui/ListReportPanel.h"

#include <QComboBox>
#include "shell/ui/DateEntry.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qw {

EndSeasonTab::EndSeasonTab(EndSeasonReport &logic, PageHost &host, QWidget *parent)
    : QWidget(parent),
      logic_(logic),
      host_(host)
{
    panel = new ListReportPanel(logic.list, logic.qEOS, ListReportPanel::AllParts, this);
    deEOSStart = newDateBox(this, true);
    deEOSEnd = newDateBox(this, true);
    cmbDateKind = new QComboBox(this);
    cmbDateKind->addItems({QStringLiteral("Dry Off"), QStringLiteral("Calving")});
    QHBoxLayout *top = panel->topRow();
    top->insertWidget(0, new QLabel(QStringLiteral("Start Date:"), this));
    top->insertWidget(1, deEOSStart);
    top->insertWidget(2, new QLabel(QStringLiteral("End Date:"), this));
    top->insertWidget(3, deEOSEnd);
    top->insertWidget(4, cmbDateKind);
    setDateBoxValue(deEOSStart, logic.start);

    auto *figures = new QWidget(this);
    auto *grid = new QGridLayout(figures);
    grid->setContentsMargins(0, 0, 0, 0);
    // The labels are filled by position, so this order must match the list of texts in ShowList.
    avgPanels = addPanelRow(
        grid, 0, figures, QStringLiteral("Averages :"),
        {"TMilk", "TP%", "TPKg", "TF%", "TFKg", "Days", "SMilk", "SP%", "SPKg", "SF%", "SFKg"});
    grid->setColumnStretch(12, 1);
    panel->addBelowGrid(figures);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(4, 4, 4, 4);
    all->addWidget(panel);

    connect(panel, &ListReportPanel::applied, this, [this] { run(); });
    connect(panel, &ListReportPanel::printRequested, this, [this](int layout) {
        if (ReadDates())
            logic_.Print(layout);
    });
    connect(panel, &ListReportPanel::rowClicked, this, [this] {
        host_.LocateCow(host_.CurrentHerd(), QStringLiteral("CowID"),
                        logic_.qEOS.asString(QStringLiteral("CowID")));
    });
    // The date kind takes effect at once, the dates on Apply.
    connect(cmbDateKind, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        // Index 0 is "Dry Off". The activated signal comes only from the user's choice, so setting
        // the index from code does not run the report.
        logic_.onDryOff = index == 0;
        if (panel->readBoxes())
            logic_.DisplayEndSeasonReport();
    });
}

bool EndSeasonTab::ReadDates()
{
    const std::optional<QDate> start = deEOSStart->value();
    if (!start)
        return false;
    const std::optional<QDate> end = deEOSEnd->value();
    if (!end)
        return false;
    // Nothing is stored until both dates have been read, so an unreadable end date leaves the
    // report's former start, end and kind together as they were.
    logic_.start = *start;
    logic_.end = *end;
    logic_.onDryOff = cmbDateKind->currentIndex() == 0;
    return true;
}

void EndSeasonTab::run()
{
    // The dates go into the report first and stay there even when readBoxes then stops the list
    // from being built.
    if (ReadDates() && panel->readBoxes())
        logic_.DisplayEndSeasonReport();
}

void EndSeasonTab::ShowList()
{
    panel->showList();
    const EndSeasonPanels &p = logic_.panels;
    const QStringList texts{p.totalMilk,         p.totalProteinPercent,
                            p.totalProteinKg,    p.totalFatPercent,
                            p.totalFatKg,        p.days,
                            p.standardMilk,      p.standardProteinPercent,
                            p.standardProteinKg, p.standardFatPercent,
                            p.standardFatKg};
    // QStringList::value gives an empty text past the end, so a label without a figure is blanked.
    for (int i = 0; i < avgPanels.size(); ++i)
        avgPanels[i]->setText(texts.value(i));
}

} // namespace qw
