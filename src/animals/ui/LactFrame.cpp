/*
 * Assembles the five lactation tabs around one presenter and passes page events to it and its
 * results back to the tabs. A page change reads the visible tab's boxes first, then lets the
 * presenter run, then refreshes what depends on the result. The presenter calls back through the
 * Show methods and EditReceipt. Tabs are recognised by their caption text, which is therefore a
 * key as well as a label.
 */
#include "animals/ui/LactFrame.h"

#include "animals/lact/LactPresenter.h"
#include "animals/ui/AddEditReceipt.h"
#include "animals/ui/EndSeasonTab.h"
#include "animals/ui/HerdTestAvgTab.h"
#include "animals/ui/LactationCowTab.h"
#include "animals/ui/ProductionTab.h"
#include "animals/ui/ReceiptTab.h"
#include "shell/ui/ListReportPanel.h"
#include "core/Tdm.h"
#include "shell/MainWindowHost.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace qw {

TfraLact::TfraLact(QWidget *parent) : TfraLact(nullptr, parent) {}

// Without a given host the page makes and owns one; a host passed in is borrowed and must outlive
// the page.
TfraLact::TfraLact(PageHost *host, QWidget *parent) : PageFrame(parent)
{
    if (!host) {
        ownHost_ = std::make_unique<MainWindowHost>();
        host = ownHost_.get();
    }
    host_ = host;
    // Created before the tabs, since each of them is handed a reference to a part of the
    // presenter.
    presenter_ = std::make_unique<LactPresenter>(*this, *this, *host);

    pcLact = new QTabWidget(this);
    tsProduction = new ProductionTab(presenter_->production, *host, pcLact);
    tsLactation = new LactationCowTab(presenter_->lactation, pcLact);
    tsTestDayAvg = new HerdTestAvgTab(presenter_->testDayAverages, pcLact);
    tsReceipts = new ReceiptTab(presenter_->receipts, pcLact);
    tsEndSeason = new EndSeasonTab(presenter_->endSeason, *host, pcLact);
    pcLact->addTab(tsProduction, QStringLiteral("Production Report"));
    pcLact->addTab(tsLactation, QStringLiteral("Lactation"));
    pcLact->addTab(tsTestDayAvg, QStringLiteral("Test Day Averages"));
    pcLact->addTab(tsReceipts, QStringLiteral("Factory Receipts"));
    pcLact->addTab(tsEndSeason, QStringLiteral("Season End Report"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcLact);

    // Connected after the tabs are added, so building the page triggers no load. While the page is
    // hidden, a tab change loads nothing either.
    connect(pcLact, &QTabWidget::currentChanged, this, [this] {
        if (isVisible())
            ChangePage();
    });
    // Opening, closing and resetting the life dataset all lead to ShowLife, so the lifetime panels
    // are also blanked when the data goes away.
    connect(&dm->qLife, &db::Dataset::afterOpen, tsLactation, &LactationCowTab::ShowLife);
    connect(&dm->qLife, &db::Dataset::afterClose, tsLactation, &LactationCowTab::ShowLife);
    connect(&dm->qLife, &db::Dataset::dataReset, tsLactation, &LactationCowTab::ShowLife);

    // The two charts follow the current cow while the "Lactation" tab shows.
    auto lactationChart = [this] {
        if (isVisible() && ActiveTab() == QLatin1String("Lactation"))
            tsLactation->RefreshLactationChart();
    };
    auto testDayChart = [this] {
        if (isVisible() && ActiveTab() == QLatin1String("Lactation"))
            tsLactation->RefreshTestDayChart();
    };
    // These hooks capture this and are not Qt connections, so they do not end with the page; the
    // destructor has to clear them.
    dm->onLactationChartRefresh = lactationChart;
    dm->onTestDayChartRefresh = testDayChart;
    connect(&dm->qLactation, &db::Dataset::dataReset, this, lactationChart);
    connect(&dm->qTestDay, &db::Dataset::dataReset, this, testDayChart);
}

TfraLact::~TfraLact()
{
    // The data module may already be gone at shutdown, in which case there are no hooks to clear.
    if (dm) {
        dm->onLactationChartRefresh = nullptr;
        dm->onTestDayChartRefresh = nullptr;
    }
}

// The caption is compared in ChangePage, GroupChanged and the chart hooks, and is passed to the
// presenter, so renaming a tab means changing those comparisons as well.
QString TfraLact::ActiveTab() const
{
    return pcLact->tabText(pcLact->currentIndex());
}

std::vector<db::Dataset *> TfraLact::datasets() const
{
    return presenter_->Datasets();
}

void TfraLact::ChangePage()
{
    if (!dm || !dm->DatabaseOpen())
        return;
    const QString tab = ActiveTab();
    // The filter fields are read afresh at every showing; a chosen field is dropped with them.
    // A date box holding no date keeps the filters as they were (the farmer has been told), and
    // the page still shows.
    if (tab == QLatin1String("Production Report")) {
        tsProduction->panel->loadFilterFields();
        (void)tsProduction->panel->readBoxes();
    } else if (tab == QLatin1String("Season End Report")) {
        tsEndSeason->panel->loadFilterFields();
        (void)tsEndSeason->panel->readBoxes();
        tsEndSeason->ReadDates();
    }
    // Runs after the boxes are read, so the presenter works with the current filters and dates.
    presenter_->ChangePage(tab);
    if (tab == QLatin1String("Production Report"))
        tsProduction->ShowTestDates();
    if (tab == QLatin1String("Lactation")) {
        // Chart refreshes are skipped while another tab shows, so both charts are redrawn here to
        // catch up.
        tsLactation->ShowColumns();
        tsLactation->ShowLife();
        tsLactation->RefreshLactationChart();
        tsLactation->RefreshTestDayChart();
    }
}

// Closes the cow's datasets before the switch, so rows of the old herd do not linger.
void TfraLact::HerdChanging()
{
    dm->qLactation.close();
    dm->qTestDay.close();
    dm->qLife.close();
}

void TfraLact::HerdChanged()
{
    ChangePage();
}

// Only the two lists of the herd's cows depend on the group; the chosen test date stays, and a
// date box holding no date keeps the filters as they were.
void TfraLact::GroupChanged()
{
    if (!dm || !dm->DatabaseOpen())
        return;
    // The other three tabs match neither branch and are left as they are.
    const QString tab = ActiveTab();
    if (tab == QLatin1String("Production Report")) {
        (void)tsProduction->panel->readBoxes();
        presenter_->production.DisplayProductionReport();
    } else if (tab == QLatin1String("Season End Report")) {
        tsEndSeason->ReadDates();
        (void)tsEndSeason->panel->readBoxes();
        presenter_->endSeason.DisplayEndSeasonReport();
    }
}

void TfraLact::ShowProductionList()
{
    tsProduction->ShowList();
}

void TfraLact::ShowEndSeasonList()
{
    tsEndSeason->ShowList();
}

void TfraLact::ShowTestDayAverages()
{
    tsTestDayAvg->ShowList();
}

void TfraLact::ShowReceipts()
{
    tsReceipts->ShowList();
}

void TfraLact::SetBusy(bool busy)
{
    showBusy(busy);
}

// Blocks until the dialog closes; anything but acceptance, such as closing the window, returns
// false.
bool TfraLact::EditReceipt(const ReceiptForm &form)
{
    TfrmAddEditReceipt dialog(form, this);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qw
