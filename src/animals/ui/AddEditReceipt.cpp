/*
 * Fills the receipt boxes from a private copy of a ReceiptForm and turns them back into a form
 * when Save is pressed. The constructor sets the boxes once; after that the copy serves only as
 * the base that form() lays the typed values over. Leaving a percent box recomputes the kilograms
 * beside it, and those read-only boxes go into the form as the text they show. Save hands the
 * gathered form to SaveReceipt, then closes or moves to the box it names.
 */
#include "animals/ui/AddEditReceipt.h"

#include "animals/ui/BandCombo.h"
#include "shell/ui/DateBox.h"
#include "shell/ui/DialogParts.h"

#include "shell/ui/DateEntry.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TfrmAddEditReceipt::TfrmAddEditReceipt(const ReceiptForm &form, QWidget *parent)
    : EditDialog(parent),
      form_(form)
{
    setWindowTitle(form.caption);
    lblTitle = newHeading(this, form.title());
    deDate = newDateBox(this, true);
    // A read-only box also refuses the focus, so Tab runs through the editable boxes and skips the
    // kilograms.
    auto box = [this](const QString &text, bool readOnly = false) {
        auto *edit = new QLineEdit(text, this);
        edit->setReadOnly(readOnly);
        if (readOnly)
            edit->setFocusPolicy(Qt::NoFocus);
        return edit;
    };
    edtMilk = box(form.milk);
    edtFatPercent = box(form.fatPercent);
    edtFatKg = box(form.fatKg, true);
    edtProteinPercent = box(form.proteinPercent);
    edtProteinKg = box(form.proteinKg, true);
    edtBMCC = box(form.bmcc);
    dblcBand = new BandCombo(this);
    dblcBand->setBandId(form.bandId);
    edtCows = box(form.cows);
    edtDays = box(form.pickupDays);
    edtTemp = box(form.milkTemp);
    edtNotes = box(form.notes);
    // QLineEdit cuts text it already holds when the limit is set, so a longer note loads as its
    // first 100 characters.
    edtNotes->setMaxLength(100);
    setDateBoxValue(deDate, form.date);

    auto *boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Date:"), deDate);
    boxes->addRow(QStringLiteral("Milk Litres:"), edtMilk);
    boxes->addRow(QStringLiteral("Fat %:"), edtFatPercent);
    boxes->addRow(QStringLiteral("Fat Kg:"), edtFatKg);
    boxes->addRow(QStringLiteral("Protein %:"), edtProteinPercent);
    boxes->addRow(QStringLiteral("Protein Kg:"), edtProteinKg);
    auto *bmcc = new QHBoxLayout;
    bmcc->addWidget(edtBMCC);
    bmcc->addWidget(new QLabel(QStringLiteral("Thousand"), this));
    boxes->addRow(QStringLiteral("BMCC:"), bmcc);
    boxes->addRow(QStringLiteral("Band:"), dblcBand);
    boxes->addRow(QStringLiteral("Cows Milked:"), edtCows);
    boxes->addRow(QStringLiteral("Days In Vat:"), edtDays);
    boxes->addRow(QStringLiteral("Milk Temp:"), edtTemp);
    boxes->addRow(QStringLiteral("Notes:"), edtNotes);
    auto *all = new QVBoxLayout(this);
    all->addWidget(lblTitle);
    all->addLayout(boxes);
    all->addLayout(newCancelSaveRow(this, btnCancel, btnSave));
    connect(btnSave, &QPushButton::clicked, this, &TfrmAddEditReceipt::Save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    deDate->setFocus();
}

std::optional<ReceiptForm> TfrmAddEditReceipt::form()
{
    // Starting from the copy keeps the form values that have no box here, such as those behind the
    // caption and title.
    ReceiptForm f = form_;
    const std::optional<QDate> date = deDate->value();
    if (!date)
        return std::nullopt;
    f.date = *date;
    f.milk = edtMilk->text();
    f.fatPercent = edtFatPercent->text();
    f.fatKg = edtFatKg->text();
    f.proteinPercent = edtProteinPercent->text();
    f.proteinKg = edtProteinKg->text();
    f.bmcc = edtBMCC->text();
    // BandCombo answers 0 when nothing is chosen, as with an empty list, and the form then takes
    // band 1.
    f.bandId = dblcBand->bandId() > 0 ? dblcBand->bandId() : 1;
    f.cows = edtCows->text();
    f.pickupDays = edtDays->text();
    f.milkTemp = edtTemp->text();
    f.notes = edtNotes->text();
    return f;
}

// Uses the litres as they stand now and updates only the kilograms of the percent just left.
void TfrmAddEditReceipt::focusLeft(QWidget *from, QWidget *)
{
    if (from == edtFatPercent)
        edtFatKg->setText(KgOfPercent(edtMilk->text(), edtFatPercent->text()));
    else if (from == edtProteinPercent)
        edtProteinKg->setText(KgOfPercent(edtMilk->text(), edtProteinPercent->text()));
}

// A date that cannot be read ends here before anything is written. Otherwise the result of
// SaveReceipt decides: None closes the dialog, and the other cases pick the box that gets the
// focus.
void TfrmAddEditReceipt::Save()
{
    const std::optional<ReceiptForm> typed = form();
    if (!typed)
        return;
    QWidget *focus = nullptr;
    switch (SaveReceipt(*typed)) {
    case ReceiptBox::None: accept(); return;
    case ReceiptBox::Date: focus = deDate; break;
    case ReceiptBox::Milk: focus = edtMilk; break;
    case ReceiptBox::FatPercent: focus = edtFatPercent; break;
    case ReceiptBox::ProteinPercent: focus = edtProteinPercent; break;
    case ReceiptBox::Bmcc: focus = edtBMCC; break;
    case ReceiptBox::Cows: focus = edtCows; break;
    case ReceiptBox::Days: focus = edtDays; break;
    case ReceiptBox::Temp: focus = edtTemp; break;
    }
    moveFocus(focus);
}

} // namespace qw
