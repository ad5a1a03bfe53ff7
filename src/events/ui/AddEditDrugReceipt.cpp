/*
 * Edits one drug receipt through a DrugReceiptForm held by reference, which has to outlive the
 * dialog. The constructor shows the form's values, and readBoxes carries the text boxes back
 * before LeaveQuantity or SaveDrugReceipt looks at them. The date takes its own path: save reads
 * it first and stops if the box holds none. SaveDrugReceipt's answer then either closes the dialog
 * or sends the focus to the date or the quantity.
 */
#include "events/ui/AddEditDrugReceipt.h"

#include "events/drugs/DrugStock.h"
#include "shell/ui/NumberBoxFilter.h"
#include "shell/ui/DateBox.h"
#include "shell/ui/DialogParts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {
namespace {

// The text goes in before the limit is set, and setMaxLength cuts what is already there: with a
// limit of 10, a text of 12 characters keeps its first 10.
QLineEdit *upperBox(QWidget *parent, const QString &text, int maxLength)
{
    auto *box = new QLineEdit(text, parent);
    box->setMaxLength(maxLength);
    capitalsAsTyped(box);
    return box;
}

} // namespace

TfrmAddEditDrugReceipt::TfrmAddEditDrugReceipt(DrugReceiptForm &form, QWidget *parent)
    : EditDialog(parent),
      form_(form)
{
    setWindowTitle(form.caption);
    const bool adding = form.adding();
    auto *layout = new QVBoxLayout(this);
    lblTitle = newHeading(this, form.caption);
    layout->addLayout(newTitleRow(lblTitle));
    setTitlePicture(adding ? QStringLiteral("DrugAdd.bmp") : QStringLiteral("DrugEdit.bmp"));
    lblDrug = new QLabel(form.drugName, this);
    layout->addWidget(lblDrug);

    auto *fields = new QFormLayout;
    deDate = newDateBox(this, true);
    setDateBoxValue(deDate, form.date);
    edtQuantity = new QLineEdit(form.quantity, this);
    edtAvailable = new QLineEdit(form.available, this);
    new NumberBoxFilter(edtQuantity, QStringLiteral("Number"));
    new NumberBoxFilter(edtAvailable, QStringLiteral("Number"));
    edtBatch = upperBox(this, form.batch, 10);
    edtExpiry = upperBox(this, form.expiry, 10);
    edtNotes = upperBox(this, form.notes, 100);
    edtNotes->setMinimumWidth(320);
    // Puts the drug's unit after an amount box. It captures the form by reference, which is fine
    // because it is called only within this constructor.
    auto withUnit = [this, &form](QLineEdit *box) {
        auto *row = new QHBoxLayout;
        row->addWidget(box);
        row->addWidget(new QLabel(form.measure, this));
        row->addStretch(1);
        return row;
    };
    fields->addRow(QStringLiteral("Date"), deDate);
    fields->addRow(QStringLiteral("Quantity"), withUnit(edtQuantity));
    fields->addRow(QStringLiteral("Quantity Available"), withUnit(edtAvailable));
    fields->addRow(QStringLiteral("Batch No."), edtBatch);
    fields->addRow(QStringLiteral("Expiry"), edtExpiry);
    fields->addRow(QStringLiteral("Notes"), edtNotes);
    layout->addLayout(fields);

    layout->addLayout(newCancelSaveRow(this, btnCancel, btnSave));
    connect(btnSave, &QPushButton::clicked, this, &TfrmAddEditDrugReceipt::save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget *TfrmAddEditDrugReceipt::firstBox() const
{
    return deDate;
}

void TfrmAddEditDrugReceipt::readBoxes()
{
    form_.quantity = edtQuantity->text();
    form_.available = edtAvailable->text();
    form_.batch = edtBatch->text();
    form_.expiry = edtExpiry->text();
    form_.notes = edtNotes->text();
}

void TfrmAddEditDrugReceipt::focusLeft(QWidget *from, QWidget *to)
{
    (void)to;
    // Leaving the quantity may change the available amount. Both are read into the form first, so
    // LeaveQuantity sees the current text of each.
    if (from != edtQuantity)
        return;
    readBoxes();
    LeaveQuantity(form_);
    edtAvailable->setText(form_.available);
    // The box may already have the focus; typing replaces what was put in, not adds to it.
    if (edtAvailable->hasFocus())
        edtAvailable->selectAll();
}

void TfrmAddEditDrugReceipt::save()
{
    // A date typed over the one shown counts, and a text that is no date saves nothing.
    const std::optional<QDate> date = deDate->value();
    // Returns before form_ is touched: the dialog stays open and the form keeps its earlier date
    // and texts.
    if (!date)
        return;
    form_.date = *date;
    readBoxes();
    // A result other than None leaves the dialog open with the typed values still in the boxes.
    switch (SaveDrugReceipt(form_)) {
    case ReceiptBox::None: accept(); break;
    case ReceiptBox::Date: moveFocus(deDate); break;
    case ReceiptBox::Quantity: moveFocus(edtQuantity); break;
    }
}

} // namespace qw
