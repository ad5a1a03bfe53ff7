/*
 * Lists the factory milk prices, lets the user add, edit and delete them, and renames the five
 * quality bands. The list window shows dm->qFactory, a dataset shared through the data module, and
 * deletes by the ID of its current row. Adding and editing hand a MilkPriceForm to a second
 * dialog, which builds a new form from its boxes and passes it to SaveMilkPrice; the list is read
 * again once that dialog is accepted. The band dialog opens from the price dialog and saves by
 * itself, so new band names stay even if the price is then cancelled.
 */
#include "animals/ui/MilkPrice.h"

#include "animals/ui/BandCombo.h"
#include "core/Tdm.h"
#include "core/ui/DatasetModel.h"
#include "shell/ui/DateBox.h"
#include "shell/ui/DialogParts.h"

#include "shell/ui/DateEntry.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

TfrmMilkPrice::TfrmMilkPrice(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Factory Milk Prices"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The formats are set on the shared dataset, not on this view; a price of 5.5 shows as $5.50.
    dm->qFactory.setDisplayFormat(QStringLiteral("Fat"), QStringLiteral("$0.00"));
    dm->qFactory.setDisplayFormat(QStringLiteral("Protein"), QStringLiteral("$0.00"));
    dbgPrices = new QTableView(this);
    dbgPrices->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPrices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPrices->verticalHeader()->hide();
    model_ = new DatasetModel(&dm->qFactory, this);
    model_->setColumns({{"DateFrom", "From"},
                        {"DateTo", "To"},
                        {"BandName", "Band"},
                        {"Fat", "$/Kg Fat"},
                        {"Protein", "$/Kg Prot"},
                        {"Volume", "Volume"}});
    dbgPrices->setModel(model_);
    model_->follow(dbgPrices);
    btnAdd = new QPushButton(QStringLiteral("&Add New"), this);
    btnEdit = new QPushButton(QStringLiteral("&Edit"), this);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnAdd, btnEdit, btnDelete}) {
        // A push button inside a QDialog is auto-default, so Enter could press one of these. With
        // that off, Close is the one left for Enter.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *all = new QVBoxLayout(this);
    all->addWidget(dbgPrices);
    all->addLayout(buttons);
    resize(520, 380);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmMilkPrice::AddNew);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmMilkPrice::Edit);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmMilkPrice::Delete);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Closing first makes open() read the prices afresh even if the shared dataset was already
    // open. The columns are sized afterwards because their widths come from the rows.
    dm->qFactory.close();
    dm->qFactory.open();
    dbgPrices->resizeColumnsToContents();
}

TfrmMilkPrice::~TfrmMilkPrice()
{
    // dm can be null by the time the window goes, so it is tested before the dataset is closed.
    if (dm)
        dm->qFactory.close();
}

// Closes and opens the dataset so that a saved change shows in the table, then fits the columns to
// the new texts.
void TfrmMilkPrice::reopen()
{
    dm->qFactory.close();
    dm->qFactory.open();
    dbgPrices->resizeColumnsToContents();
}

void TfrmMilkPrice::AddNew()
{
    TfrmAddEditMilkPrice dialog(NewMilkPriceForm(), this);
    if (dialog.exec() == QDialog::Accepted)
        reopen();
}

void TfrmMilkPrice::Edit()
{
    // The dialog works on a form built from the dataset, so typing in its boxes does not touch the
    // row in the list.
    TfrmAddEditMilkPrice dialog(EditMilkPriceForm(dm->qFactory), this);
    if (dialog.exec() == QDialog::Accepted)
        reopen();
}

void TfrmMilkPrice::Delete()
{
    // Without rows there is no ID to read. The list is read again only if DeleteMilkPrice returns
    // true.
    if (dm->qFactory.isEmpty())
        return;
    if (DeleteMilkPrice(dm->qFactory.asInteger(QStringLiteral("ID"))))
        reopen();
}

// Serves both adding and editing: the form brings the caption and the starting values, and a copy
// stays in form_ for form() to build on.
TfrmAddEditMilkPrice::TfrmAddEditMilkPrice(const MilkPriceForm &form, QWidget *parent)
    : EditDialog(parent),
      form_(form)
{
    setWindowTitle(form.caption);
    deStart = newDateBox(this, true);
    deEnd = newDateBox(this, true);
    setDateBoxValue(deStart, form.dateFrom);
    setDateBoxValue(deEnd, form.dateTo);
    edtProtein = new QLineEdit(form.protein, this);
    edtFat = new QLineEdit(form.fat, this);
    edtVolume = new QLineEdit(form.volume, this);
    dblcBand = new BandCombo(this);
    dblcBand->setBandId(form.bandId);
    btnBands = newButton(this, QStringLiteral("..."));
    auto *band = new QHBoxLayout;
    band->addWidget(dblcBand, 1);
    band->addWidget(btnBands);
    auto *boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Start Date:"), deStart);
    boxes->addRow(QStringLiteral("End Date:"), deEnd);
    boxes->addRow(QStringLiteral("$/Kg Protein:"), edtProtein);
    boxes->addRow(QStringLiteral("$/Kg Fat:"), edtFat);
    boxes->addRow(QStringLiteral("Volume Charge:"), edtVolume);
    boxes->addRow(QStringLiteral("Band:"), band);
    auto *all = new QVBoxLayout(this);
    all->addWidget(newHeading(this, form.caption));
    all->addLayout(boxes);
    // btnCancel and btnSave are null until this call sets them, so the connects must come after
    // it.
    all->addLayout(newCancelSaveRow(this, btnCancel, btnSave));
    connect(btnSave, &QPushButton::clicked, this, &TfrmAddEditMilkPrice::Save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnBands, &QPushButton::clicked, this, &TfrmAddEditMilkPrice::EditBands);
    deStart->setFocus();
}

std::optional<MilkPriceForm> TfrmAddEditMilkPrice::form()
{
    // Starting from the stored form keeps the members that have no box here, such as the caption.
    MilkPriceForm f = form_;
    const std::optional<QDate> from = deStart->value();
    if (!from)
        return std::nullopt;
    const std::optional<QDate> to = deEnd->value();
    if (!to)
        return std::nullopt;
    f.dateFrom = *from;
    f.dateTo = *to;
    f.protein = edtProtein->text();
    f.fat = edtFat->text();
    f.volume = edtVolume->text();
    // An id of 0 or less falls back to band 1: 0 gives 1, while 3 stays 3.
    f.bandId = dblcBand->bandId() > 0 ? dblcBand->bandId() : 1;
    return f;
}

void TfrmAddEditMilkPrice::Save()
{
    const std::optional<MilkPriceForm> typed = form();
    if (!typed)
        return;
    QWidget *focus = nullptr;
    // SaveMilkPrice answers with the box that needs attention. None closes the dialog; the other
    // answers leave it open with the typed values and move the focus, so StartDate leads to
    // deStart.
    switch (SaveMilkPrice(*typed)) {
    case MilkPriceBox::None: accept(); return;
    case MilkPriceBox::StartDate: focus = deStart; break;
    case MilkPriceBox::EndDate: focus = deEnd; break;
    case MilkPriceBox::Protein: focus = edtProtein; break;
    case MilkPriceBox::Fat: focus = edtFat; break;
    case MilkPriceBox::Volume: focus = edtVolume; break;
    }
    moveFocus(focus);
}

void TfrmAddEditMilkPrice::EditBands()
{
    TfrmBands bands(this);
    // exec() returns once the band dialog has closed, so the reload comes after a save made in it.
    bands.exec();
    dblcBand->reload(); // a renamed band shows at once
}

TfrmBands::TfrmBands(QWidget *parent) : EditDialog(parent)
{
    setWindowTitle(QStringLiteral("Milk Quality Bands"));
    auto *boxes = new QFormLayout;
    const QStringList names = ReadBandNames();
    // Bands count from 1 and the list from 0, so band 5 takes the name at index 4. value() gives
    // an empty text past the end, so five boxes appear even if fewer names were read.
    for (int band = 1; band <= 5; ++band) {
        auto *edit = new QLineEdit(names.value(band - 1), this);
        edit->setMaxLength(20);
        boxes->addRow(QStringLiteral("%1 :").arg(band), edit);
        edtBands << edit;
    }
    auto *all = new QVBoxLayout(this);
    all->addWidget(newHeading(this, QStringLiteral("Quality Bands")));
    all->addLayout(boxes);
    all->addLayout(newCancelSaveRow(this, btnCancel, btnSave));
    connect(btnSave, &QPushButton::clicked, this, &TfrmBands::Save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmBands::Save()
{
    QStringList names;
    // The position in the list stands for the band number, so the first text names band 1. Empty
    // boxes are kept too, as leaving one out would shift the later names.
    for (QLineEdit *edit : edtBands)
        names << edit->text();
    SaveBandNames(names);
    accept();
}

} // namespace qw
