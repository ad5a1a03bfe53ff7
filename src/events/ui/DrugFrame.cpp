/*
 * Builds the two tabs of the Drugs page and passes the user's actions on them to DrugsPresenter.
 * The frame is also the presenter's view and its source of dialogs, so calls run both ways: a
 * button calls the presenter, which can call back to fit the grids, show the report, mark the page
 * busy or run a dialog. The stock and receipt grids read queries held by dm, while the withholding
 * query is the presenter's own.
 */
#include "events/ui/DrugFrame.h"

#include "core/Tdm.h"
#include "core/ui/DatasetModel.h"
#include "events/drugs/DrugsPresenter.h"
#include "events/ui/AddEditDrug.h"
#include "events/ui/AddEditDrugReceipt.h"
#include "events/ui/DrugList.h"
#include "shell/MainWindowHost.h"
#include "shell/ui/DialogParts.h"
#include "shell/ui/ListReportPanel.h"
#include "shell/ui/ReadOnlyGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {
namespace {

// These captions are also the keys by which ChangePage() and HerdChanged() tell the tabs apart, as
// ActiveTab() returns the tab's text. Tab and test must go on using the same constant.
const QString kDrugStocks = QStringLiteral("Drug Stocks");
const QString kWithholding = QStringLiteral("Withholding Report");

} // namespace

TfraDrugs::TfraDrugs(QWidget *parent) : TfraDrugs(nullptr, parent) {}

TfraDrugs::TfraDrugs(PageHost *host, QWidget *parent) : PageFrame(parent)
{
    setObjectName(QStringLiteral("FDrugFrame"));
    // Without a host from the caller the frame makes and owns one. ownHost_ is declared before
    // presenter_, so the presenter is destroyed first and does not outlive that host.
    if (!host) {
        ownHost_ = std::make_unique<MainWindowHost>();
        host = ownHost_.get();
    }
    // The frame goes in twice, as the view and as the dialogs. This has to come before the tabs
    // are built, since both build functions use presenter_; the frame's widgets are still null at
    // this point.
    presenter_ = std::make_unique<DrugsPresenter>(*this, *this, *host);

    auto *layout = new QVBoxLayout(this);
    pcDrugs = new QTabWidget(this);
    pcDrugs->addTab(buildDrugStocks(), kDrugStocks);
    pcDrugs->addTab(buildWithholding(), kWithholding);
    layout->addWidget(pcDrugs);
    // Connected only after the tabs are in, because adding the first tab emits currentChanged and
    // would load the stock during construction.
    connect(pcDrugs, &QTabWidget::currentChanged, this, [this] { ChangePage(); });
}

TfraDrugs::~TfraDrugs() = default;

QWidget *TfraDrugs::buildDrugStocks()
{
    auto *tab = new QWidget(this);
    auto *row = new QHBoxLayout(tab);

    auto *drugs = new QVBoxLayout;
    // Takes the address of a query inside dm, so dm must exist before the page is made.
    drugModel = new DatasetModel(&dm->qDrugStock, this);
    drugModel->setColumns({{QStringLiteral("ShortName"), QStringLiteral("Name")},
                           {QStringLiteral("StockOnHand"), QStringLiteral("Qty")},
                           {QStringLiteral("Measure"), QStringLiteral("UOM")},
                           {QStringLiteral("WHMilk"), QStringLiteral("WH Milk")},
                           {QStringLiteral("WHMeat"), QStringLiteral("WH Meat")}});
    dbgDrugStock = newListGrid(tab, drugModel);
    dbgDrugStock->setObjectName(QStringLiteral("dbgDrugStock"));
    // An item view gets its mouse events through its viewport, so a filter on the grid itself
    // would not see the clicks.
    dbgDrugStock->viewport()->installEventFilter(this);
    drugs->addWidget(dbgDrugStock, 1);
    auto *drugButtons = new QHBoxLayout;
    btnEditDrug = newButton(tab, QStringLiteral("Edit"));
    btnDeleteDrug = newButton(tab, QStringLiteral("Delete"));
    btnPrintDrugs = newButton(tab, QStringLiteral("Print"));
    btnAddDrug = newButton(tab, QStringLiteral("Add New Drug"));
    for (QPushButton *b : {btnEditDrug, btnDeleteDrug, btnPrintDrugs, btnAddDrug})
        drugButtons->addWidget(b);
    drugButtons->addStretch(1);
    drugs->addLayout(drugButtons);
    row->addLayout(drugs, 5);

    auto *receipts = new QGroupBox(QStringLiteral("Drug Receipts"), tab);
    auto *receiptLayout = new QVBoxLayout(receipts);
    receiptModel = new DatasetModel(&dm->qDrugReceipt, this);
    receiptModel->setColumns({{QStringLiteral("PurchaseDate"), QStringLiteral("Date")},
                              {QStringLiteral("Quantity"), QStringLiteral("Qty")},
                              {QStringLiteral("QuantityAvailable"), QStringLiteral("Stock")},
                              {QStringLiteral("Batch"), QStringLiteral("Batch")},
                              {QStringLiteral("Expiry"), QStringLiteral("Expiry")},
                              {QStringLiteral("Notes"), QStringLiteral("Notes")}});
    dbgDrugReceipt = newListGrid(receipts, receiptModel);
    dbgDrugReceipt->setObjectName(QStringLiteral("dbgDrugReceipt"));
    receiptLayout->addWidget(dbgDrugReceipt, 1);
    auto *receiptButtons = new QHBoxLayout;
    btnAddReceipt = newButton(receipts, QStringLiteral("Add"));
    btnEditReceipt = newButton(receipts, QStringLiteral("Edit"));
    btnDeleteReceipt = newButton(receipts, QStringLiteral("Delete"));
    for (QPushButton *b : {btnAddReceipt, btnEditReceipt, btnDeleteReceipt})
        receiptButtons->addWidget(b);
    receiptButtons->addStretch(1);
    receiptLayout->addLayout(receiptButtons);
    row->addWidget(receipts, 6);

    // presenter_ is set once, in the constructor, so the handlers can go on using this presenter
    // after the function returns.
    DrugsPresenter &p = *presenter_;
    connect(btnEditDrug, &QPushButton::clicked, this, [&p] { p.EditDrug(); });
    connect(btnDeleteDrug, &QPushButton::clicked, this, [&p] { p.DeleteDrug(); });
    connect(btnPrintDrugs, &QPushButton::clicked, this, [&p] { p.PrintDrugStock(); });
    connect(btnAddDrug, &QPushButton::clicked, this, [&p] { p.AddNewDrug(); });
    connect(btnAddReceipt, &QPushButton::clicked, this, [&p] { p.AddReceipt(); });
    connect(btnEditReceipt, &QPushButton::clicked, this, [&p] { p.EditReceipt(); });
    connect(btnDeleteReceipt, &QPushButton::clicked, this, [&p] { p.DeleteReceipt(); });
    return tab;
}

QWidget *TfraDrugs::buildWithholding()
{
    // The panel is given the list and query inside the presenter's report, so both work on the
    // same objects and not on copies.
    WithholdingReport &report = presenter_->withholding;
    withholdingPanel = new ListReportPanel(
        report.list, report.qWithholding,
        ListReportPanel::SetColumns | ListReportPanel::Print | ListReportPanel::Count, this);
    withholdingPanel->setCountCaption(QStringLiteral("Withheld Cows"));
    cmbDisplay = new QComboBox(withholdingPanel);
    cmbDisplay->setObjectName(QStringLiteral("cmbDisplay"));
    // Filled before the signal is connected: the first item added to an empty combo becomes
    // current, which would run the report at once.
    cmbDisplay->addItems(WithholdingReport::DisplayChoices());
    // Positions 0 and 1 put the label and the combo ahead of whatever the panel already has in its
    // top row.
    withholdingPanel->topRow()->insertWidget(
        0, new QLabel(QStringLiteral("Display:"), withholdingPanel));
    withholdingPanel->topRow()->insertWidget(1, cmbDisplay);

    DrugsPresenter &p = *presenter_;
    connect(cmbDisplay, &QComboBox::currentTextChanged, this, [this, &p](const QString &text) {
        // DisplayWithholding() takes no argument, so the choice must be in the report before the
        // call.
        p.withholding.display = text;
        p.DisplayWithholding();
    });
    connect(withholdingPanel, &ListReportPanel::applied, this, [&p] { p.DisplayWithholding(); });
    connect(withholdingPanel, &ListReportPanel::printRequested, this,
            [&p](int layout) { p.PrintWithholding(layout); });
    connect(withholdingPanel, &ListReportPanel::rowClicked, this,
            [&p] { p.WithholdingRowClicked(); });
    return withholdingPanel;
}

// Loads only the tab now showing, and does so again each time the user comes back to it.
void TfraDrugs::ChangePage()
{
    if (ActiveTab() == kDrugStocks)
        presenter_->OpenDrugStock();
    else
        presenter_->DisplayWithholding();
}

// With the stocks showing nothing is done: the report is run when its tab is chosen, through
// ChangePage().
void TfraDrugs::HerdChanged()
{
    if (ActiveTab() == kWithholding)
        presenter_->DisplayWithholding();
}

QString TfraDrugs::ActiveTab() const
{
    return pcDrugs->tabText(pcDrugs->currentIndex());
}

// Names only the query the presenter owns; the stock and receipt queries belong to dm and are not
// listed.
std::vector<db::Dataset *> TfraDrugs::datasets() const
{
    return {&presenter_->withholding.qWithholding};
}

void TfraDrugs::ShowDrugs()
{
    dbgDrugStock->resizeColumnsToContents();
    dbgDrugReceipt->resizeColumnsToContents();
}

void TfraDrugs::ShowWithholding()
{
    withholdingPanel->showList();
}

void TfraDrugs::SetBusy(bool busy)
{
    showBusy(busy);
}

// Ctrl+Shift+click on the stock grid starts CorrectDrug(). It acts on the release, when the grid
// has already handled the press. Other events go on to PageFrame.
bool TfraDrugs::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbgDrugStock->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const auto held = mouse->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        // The mask drops other modifiers, so Alt held as well makes no difference, while Ctrl or
        // Shift alone is not enough.
        if (held == (Qt::ControlModifier | Qt::ShiftModifier)) {
            presenter_->CorrectDrug();
            // True stops the event here, so the grid does not get this release.
            return true;
        }
    }
    return PageFrame::eventFilter(watched, event);
}

// Returns the product id of the last drug saved while the list was open, or 0 when none was. If
// drugs 41 and then 42 are saved, the result is 42. The list edits through the callback, which
// runs this frame's own EditDrug() and notes the id only after a good save.
int TfraDrugs::DrugList()
{
    int added = 0;
    TfrmDrugList dialog(
        [this, &added](DrugForm &form) {
            const bool saved = EditDrug(form);
            if (saved)
                added = form.productId;
            return saved;
        },
        this);
    dialog.exec();
    return added;
}

// The caller's own form goes to the dialog, and DrugList() reads productId from it after this
// returns. Any end but an accept gives false.
bool TfraDrugs::EditDrug(DrugForm &form)
{
    TfrmAddEditDrug dialog(form, this);
    return dialog.exec() == QDialog::Accepted;
}

bool TfraDrugs::EditDrugReceipt(DrugReceiptForm &form)
{
    TfrmAddEditDrugReceipt dialog(form, this);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qw
