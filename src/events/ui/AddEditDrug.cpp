/*
 * Puts a DrugForm into the boxes of a dialog and takes the edits back out of them. The constructor
 * fills the boxes from the form, which is held by reference and so has to outlive the dialog.
 * After that, text flows back through readBoxes, which runs before LeaveMilkDays, LeaveMilkHours
 * and SaveDrug so that they work on what is typed. The dialog closes with accept when SaveDrug
 * returns None; otherwise the focus goes to the box it names.
 */
#include "events/ui/AddEditDrug.h"

#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "events/drugs/DrugStock.h"
#include "shell/ui/NumberBoxFilter.h"
#include "shell/ui/DialogParts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TfrmAddEditDrug::TfrmAddEditDrug(DrugForm &form, QWidget *parent) : EditDialog(parent), form_(form)
{
    setWindowTitle(QStringLiteral("Drug Maintenance"));
    // Read once from the form; it picks the title picture here and hides the stock row further
    // down.
    const bool adding = form.adding();
    auto *layout = new QVBoxLayout(this);
    lblTitle = newHeading(this, form.caption);
    layout->addLayout(newTitleRow(lblTitle));
    setTitlePicture(adding ? QStringLiteral("DrugAdd.bmp") : QStringLiteral("DrugEdit.bmp"));

    auto *fields = new QFormLayout;
    edtID = new QLineEdit(QString::number(form.productId), this);
    edtID->setReadOnly(true);
    edtID->setFocusPolicy(Qt::NoFocus);
    edtShortName = new QLineEdit(form.shortName, this);
    edtShortName->setMaxLength(40);
    edtShortName->setMinimumWidth(280);
    capitalsAsTyped(edtShortName);
    cmbMeasure = new QComboBox(this);
    {
        // The units offered, read while the dialog is open.
        db::Dataset units(&dm->db, QStringLiteral("qUOM"));
        units.setSql(QStringLiteral("SELECT UOM FROM UnitOFMeasure ORDER BY UOM"));
        units.open();
        for (int row = 0; row < units.recordCount(); ++row) {
            units.setCurrentRow(row);
            cmbMeasure->addItem(units.asString(QStringLiteral("UOM")));
        }
    }
    // A measure that is not among the units gives -1 from findText, which leaves the list with
    // nothing selected; readBoxes then hands back an empty measure.
    cmbMeasure->setCurrentIndex(cmbMeasure->findText(form.measure));
    lblStock = new QLabel(QStringLiteral("Stock"), this);
    edtStock = new QLineEdit(form.stock, this);
    new NumberBoxFilter(edtStock, QStringLiteral("Number"));
    edtMilkDays = new QLineEdit(form.milkDays, this);
    edtMilkHours = new QLineEdit(form.milkHours, this);
    edtMeatDays = new QLineEdit(form.meatDays, this);
    new NumberBoxFilter(edtMilkDays, QStringLiteral("Number"));
    new NumberBoxFilter(edtMilkHours, QStringLiteral("Number"));
    new NumberBoxFilter(edtMeatDays, QStringLiteral("Digits"));
    fields->addRow(QStringLiteral("Drug ID"), edtID);
    fields->addRow(QStringLiteral("Short Name"), edtShortName);
    fields->addRow(QStringLiteral("Unit Of Measure"), cmbMeasure);
    fields->addRow(lblStock, edtStock);
    auto *milk = new QHBoxLayout;
    milk->addWidget(edtMilkDays);
    milk->addWidget(new QLabel(QStringLiteral("Days"), this));
    milk->addWidget(edtMilkHours);
    milk->addWidget(new QLabel(QStringLiteral("Hours"), this));
    fields->addRow(QStringLiteral("Milk Withholding"), milk);
    auto *meat = new QHBoxLayout;
    meat->addWidget(edtMeatDays);
    meat->addWidget(new QLabel(QStringLiteral("Days"), this));
    meat->addStretch(1);
    fields->addRow(QStringLiteral("Meat Withholding"), meat);
    layout->addLayout(fields);
    // The caption is hidden along with its box, or the row would show a label with nothing beside
    // it. The hidden box still holds form.stock, and readBoxes still copies it back.
    lblStock->setVisible(!adding);
    edtStock->setVisible(!adding);

    layout->addLayout(newCancelSaveRow(this, btnCancel, btnSave));
    // Connected to save rather than accept, so that a refused save keeps the dialog open.
    connect(btnSave, &QPushButton::clicked, this, &TfrmAddEditDrug::save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget *TfrmAddEditDrug::firstBox() const
{
    return edtShortName;
}

void TfrmAddEditDrug::readBoxes()
{
    form_.shortName = edtShortName->text();
    form_.measure = cmbMeasure->currentIndex() < 0 ? QString() : cmbMeasure->currentText();
    form_.stock = edtStock->text();
    form_.milkDays = edtMilkDays->text();
    form_.milkHours = edtMilkHours->text();
    form_.meatDays = edtMeatDays->text();
}

void TfrmAddEditDrug::focusLeft(QWidget *from, QWidget *to)
{
    (void)to;
    // The form must have the typed days before LeaveMilkDays works on it. Its answer for the hours
    // is then shown in the other box; the box just left is not rewritten.
    if (from == edtMilkDays) {
        readBoxes();
        LeaveMilkDays(form_);
        edtMilkHours->setText(form_.milkHours);
    } else if (from == edtMilkHours) {
        readBoxes();
        LeaveMilkHours(form_);
        edtMilkDays->setText(form_.milkDays);
    }
}

void TfrmAddEditDrug::save()
{
    readBoxes();
    switch (SaveDrug(form_)) {
    case DrugBox::None: accept(); break;
    case DrugBox::Measure: moveFocus(cmbMeasure); break;
    case DrugBox::ShortName: moveFocus(edtShortName); break;
    }
}

} // namespace qw
