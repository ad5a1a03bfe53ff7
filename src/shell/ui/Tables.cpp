/*
 * Shows which datasets of a chosen owner are open and which are closed. Selecting an owner's row
 * calls ShowOwner, which asks source_ for the datasets and lets listDatasets sort them into two
 * lists of names. The lists are a snapshot, taken on a change of row or when the window is shown,
 * and do not follow later changes.
 */
#include "shell/ui/Tables.h"

#include "core/Tdm.h"
#include "shell/DatasetListing.h"
#include "shell/ui/Main.h"
#include "shell/ui/PageFrame.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace qw {
namespace {

// Owner 0 is the data module and the pages follow, one higher than their own index: owner 3 is
// Page(2), and PageCount is the last one accepted. An owner out of range or not yet created gives
// an empty list.
std::vector<db::Dataset *> programDatasets(int owner)
{
    if (owner == 0)
        return dm ? dm->datasets() : std::vector<db::Dataset *>{};
    if (!frmMain || owner < 1 || owner > TfrmMain::PageCount)
        return {};
    const PageFrame *page = frmMain->frame(TfrmMain::Page(owner - 1));
    return page ? page->datasets() : std::vector<db::Dataset *>{};
}

} // namespace

TfrmTables::TfrmTables(QWidget *parent, DatasetSource source)
    : QDialog(parent),
      source_(source ? std::move(source) : DatasetSource(programDatasets))
{
    setObjectName(QStringLiteral("frmTables"));
    setWindowTitle(QStringLiteral("Tables"));

    auto *layout = new QGridLayout(this);
    lbOwner = new QListWidget(this);
    lbOwner->setObjectName(QStringLiteral("lbOwner"));
    // Filled before the signal is connected, so no datasets are asked for during construction.
    lbOwner->addItems(datasetOwners());
    layout->addWidget(lbOwner, 1, 0);

    layout->addWidget(new QLabel(QStringLiteral("Open"), this), 0, 1);
    lbOpen = new QListWidget(this);
    lbOpen->setObjectName(QStringLiteral("lbOpen"));
    layout->addWidget(lbOpen, 1, 1);

    layout->addWidget(new QLabel(QStringLiteral("Closed"), this), 0, 2);
    lbClosed = new QListWidget(this);
    lbClosed->setObjectName(QStringLiteral("lbClosed"));
    layout->addWidget(lbClosed, 1, 2);

    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(btnCancel, 2, 2, Qt::AlignRight);

    connect(lbOwner, &QListWidget::currentRowChanged, this, &TfrmTables::ShowOwner);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmTables::ShowOwner(int owner)
{
    // Cleared before the test, so row -1, which Qt sends when no row is current, leaves both lists
    // empty.
    lbOpen->clear();
    lbClosed->clear();
    if (owner < 0)
        return;
    const DatasetListing listing = listDatasets(source_(owner));
    lbOpen->addItems(listing.open);
    lbClosed->addItems(listing.closed);
}

// setCurrentRow sends no signal when the row is already 0, so that case must refresh the lists
// directly.
void TfrmTables::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Always the data module first, and the lists as they stand now.
    if (lbOwner->currentRow() == 0)
        ShowOwner(0);
    else
        lbOwner->setCurrentRow(0);
}

} // namespace qw
