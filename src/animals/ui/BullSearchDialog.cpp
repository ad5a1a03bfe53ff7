/*
 * Lets the user narrow a list of bulls by kind, search text and breed, and pick one with a click.
 * The kind buttons, the boxes and the breed list lead to BuildSearch, which copies their state
 * into search_ and reruns qBullSearch with the statement made from it. The clicked row becomes the
 * dataset's current row before the dialog accepts, so the choice is handed over through
 * qBullSearch itself. Showing the dialog starts a fresh search; hiding it closes the breed lookup.
 */
#include "animals/ui/BullSearchDialog.h"

#include "core/Tdm.h"
#include "core/ui/DatasetModel.h"
#include "shell/ui/ColumnWidths.h"
#include "shell/ui/LookupCombo.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace qw {

TfrmBullSearch::TfrmBullSearch(const QString &currentHerd, QWidget *parent)
    : QDialog(parent),
      qBullSearch(&dm->db, QStringLiteral("qBullSearch"))
{
    setObjectName(QStringLiteral("frmBullSearch"));
    setWindowTitle(QStringLiteral("Bull Search"));
    resize(820, 480);
    search_.currentHerd = currentHerd;

    btnArtificial = new QPushButton(QStringLiteral("&Artificial Bulls"), this);
    btnNatural = new QPushButton(QStringLiteral("&Natural Bulls"), this);
    auto *kinds = new QButtonGroup(this);
    for (QPushButton *b : {btnArtificial, btnNatural}) {
        // The button group is exclusive by default, so checking one kind releases the other.
        b->setCheckable(true);
        kinds->addButton(b);
    }
    // setChecked does not emit clicked, so no search runs while the boxes below are still null.
    btnArtificial->setChecked(true);
    connect(btnArtificial, &QPushButton::clicked, this, [this] {
        search_.kind = BullSearch::Kind::Artificial;
        BuildSearch();
    });
    connect(btnNatural, &QPushButton::clicked, this, [this] {
        search_.kind = BullSearch::Kind::Natural;
        // clear does not emit textEdited, so the search runs once, from the call below.
        edtSearch->clear();
        BuildSearch();
    });

    cmbSearchIn = new QComboBox(this);
    cmbSearchIn->addItems(BullSearch::searchInEntries());
    // activated comes from the user's choice and not from setCurrentIndex, so the reset in
    // showEvent does not start a search of its own.
    connect(cmbSearchIn, &QComboBox::activated, this, [this] { BuildSearch(); });
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    connect(edtSearch, &QLineEdit::textEdited, this, [this](const QString &text) {
        // setText moves the caret to the end, so its place is kept: typing x between A and B gives
        // AxB with the caret at 2, and AXB gets it back at 2 instead of 3. setText emits no
        // textEdited, so this handler does not call itself.
        const int caret = edtSearch->cursorPosition();
        edtSearch->setText(text.toUpper());
        edtSearch->setCursorPosition(caret);
        BuildSearch();
    });
    dblcBreed = new LookupCombo(this);
    dblcBreed->setLookup(&dm->qBreed, QStringLiteral("Breed"),
                         {QStringLiteral("Breed"), QStringLiteral("BreedName")});
    connect(dblcBreed, &LookupCombo::listClosed, this, [this] { BuildSearch(); });
    connect(dblcBreed, &LookupCombo::deletePressed, this, [this] {
        dblcBreed->setKey(QString());
        BuildSearch();
    });

    dbgBulls = new QTableView(this);
    dbgBulls->setObjectName(QStringLiteral("dbgBulls"));
    dbgBulls->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgBulls->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgBulls->verticalHeader()->hide();
    model_ = new DatasetModel(&qBullSearch, this);
    model_->setColumns({{QStringLiteral("BullID"), QStringLiteral("Bull ID"), {}},
                        {QStringLiteral("Name"), QStringLiteral("Name"), {}},
                        {QStringLiteral("CommonName1"), QStringLiteral("Common Name 1"), {}},
                        {QStringLiteral("CommonName2"), QStringLiteral("Common Name 2"), {}},
                        {QStringLiteral("Breed"), QStringLiteral("Breed"), {}},
                        {QStringLiteral("PrimaryID"), QStringLiteral("PrimaryID"), {}},
                        {QStringLiteral("DateOfBirth"), QStringLiteral("DoB"), {}},
                        {QStringLiteral("Herdbook"), QStringLiteral("Herdbook"), {}}});
    dbgBulls->setModel(model_);
    model_->follow(dbgBulls);
    keepColumnsWideEnough(dbgBulls);
    connect(dbgBulls, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (!qBullSearch.isOpen() || index.row() >= qBullSearch.recordCount())
            return;
        // The row must be current before accept, because the caller reads the bull from the
        // dataset's current row.
        qBullSearch.setCurrentRow(index.row());
        accept();
    });
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout(this);
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(btnArtificial);
    kindRow->addWidget(btnNatural);
    kindRow->addStretch();
    grid->addLayout(kindRow, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Search In"), this), 1, 0);
    grid->addWidget(cmbSearchIn, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Breed"), this), 1, 2);
    grid->addWidget(dblcBreed, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Search"), this), 2, 0);
    grid->addWidget(edtSearch, 2, 1, 1, 3);
    grid->addWidget(dbgBulls, 3, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
}

void TfrmBullSearch::setSearchText(const QString &text)
{
    edtSearch->setText(text.toUpper());
}

void TfrmBullSearch::setBreed(const QString &breed)
{
    dblcBreed->setKey(breed);
}

void TfrmBullSearch::showEvent(QShowEvent *event)
{
    // The kind is set on both the button and search_, since checking the button in code does not
    // run its clicked handler.
    btnArtificial->setChecked(true);
    search_.kind = BullSearch::Kind::Artificial;
    cmbSearchIn->setCurrentIndex(0);
    edtSearch->clear();
    dblcBreed->reload();
    BuildSearch();
    QDialog::showEvent(event);
}

void TfrmBullSearch::hideEvent(QHideEvent *event)
{
    // The breed lookup is a dataset of the shared dm, not of this dialog; showEvent reloads it at
    // the next showing.
    dm->qBreed.close();
    QDialog::hideEvent(event);
}

void TfrmBullSearch::BuildSearch()
{
    search_.searchIn = cmbSearchIn->currentIndex();
    search_.searchText = edtSearch->text();
    search_.breed = dblcBreed->key();
    // The old result is closed before its SQL is replaced. When opensList says no, the dataset
    // stays closed and the click handler ignores the grid.
    qBullSearch.close();
    qBullSearch.setSql(search_.statement());
    if (search_.opensList())
        qBullSearch.open();
    // Focus returns to the search text after each search, so the user can go on typing after
    // choosing a kind or breed.
    edtSearch->setFocus();
}

} // namespace qw
