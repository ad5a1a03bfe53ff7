/*
 * A modal dialog that edits the caller's DonorSelection: herd, cow number and recovery date.
 * Edit() points donor_ at it for one exec(), and the handlers do nothing to a donor outside that
 * time. pull() and push() carry the boxes to and from the selection around CheckDonor() and
 * SaveDonor(), whose result names the box to go to, or none. Cancel ends in reject(), which calls
 * CancelDonor().
 */
#include "events/ui/Donor.h"

#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "events/DonorSelection.h"
#include "shell/ui/DateBox.h"
#include "shell/ui/DialogParts.h"
#include "shell/ui/LookupCombo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qw {

TfrmDonor *frmDonor = nullptr;

TfrmDonor::TfrmDonor(QWidget *parent)
    : EntryDialog(parent),
      qHerds_(std::make_unique<db::Dataset>(QStringLiteral("qDonorHerds")))
{
    setObjectName(QStringLiteral("frmDonor"));
    setWindowTitle(QStringLiteral("Select Donor"));
    setModal(true);
    // The query has its text but no database yet; Edit() sets that at each showing.
    qHerds_->setSql(QStringLiteral("SELECT * FROM Herd ORDER BY Herdcode"));

    lblHeading = newHeading(this, QStringLiteral("Select Donor"));
    dblcDonorHerd = new LookupCombo(this);
    dblcDonorHerd->setLookup(qHerds_.get(), QStringLiteral("HerdCode"),
                             {QStringLiteral("HerdCode"), QStringLiteral("Name")});
    edtDonorID = new QLineEdit(this);
    edtDonorID->setMaxLength(6);
    edtDonorID->setValidator(new QIntValidator(0, 999999, edtDonorID));
    edtName = new QLineEdit(this);
    edtName->setReadOnly(true);
    edtName->setFocusPolicy(Qt::NoFocus);
    deDate = newDateBox(this, true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Donor Herd"), dblcDonorHerd);
    form->addRow(QStringLiteral("Donor ID"), edtDonorID);
    form->addRow(QStringLiteral("Name"), edtName);
    form->addRow(QStringLiteral("Embryo Recovery Date"), deDate);
    QHBoxLayout *buttons = newCancelSaveRow(this, btnCancel, btnSave);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, &TfrmDonor::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmDonor::btnCancelClick);
}

TfrmDonor::~TfrmDonor()
{
    if (frmDonor == this)
        frmDonor = nullptr;
}

void TfrmDonor::Edit(DonorSelection &donor)
{
    donor_ = &donor;
    // Closed first, because the query is about to be given its database again. Without dm it gets
    // none and the herd list is not reloaded.
    qHerds_->close();
    qHerds_->setDatabase(dm ? &dm->db : nullptr);
    if (dm)
        dblcDonorHerd->reload();
    ShowDonor(donor);
    push();
    deDate->setDate(donor.recovery);
    moveFocus(dblcDonorHerd);
    exec();
    // The selection is the caller's and is not held after the dialog closes; a null donor_ also
    // turns off the focus and save handlers.
    donor_ = nullptr;
}

// Needs donor_ to be set. The name is not taken, as its box is read-only and is filled only by
// push().
void TfrmDonor::pull()
{
    donor_->herd = dblcDonorHerd->key();
    donor_->cowId = edtDonorID->text().trimmed();
}

void TfrmDonor::push()
{
    dblcDonorHerd->setKey(donor_->herd);
    edtDonorID->setText(donor_->cowId);
    edtName->setText(donor_->name);
}

// The header does not declare DonorFocus, so the value arrives as an int and is cast back here.
void TfrmDonor::focusOn(int donorFocus)
{
    switch (DonorFocus(donorFocus)) {
    case DonorFocus::Herd: moveFocus(dblcDonorHerd); break;
    case DonorFocus::DonorId: moveFocus(edtDonorID); break;
    case DonorFocus::RecoveryDate: moveFocus(deDate); break;
    case DonorFocus::None: break;
    }
}

void TfrmDonor::focusLeft(QWidget *from, QWidget *to)
{
    // Only leaving the ID box runs the check. On the way to Cancel it is skipped, as it could send
    // the focus back to a box.
    if (!donor_ || from != edtDonorID || to == btnCancel)
        return;
    pull();
    const DonorFocus focus = CheckDonor(*donor_);
    push();
    focusOn(int(focus));
}

void TfrmDonor::btnSaveClick()
{
    if (!donor_)
        return;
    // The recovery date as typed; a text that is no date saves nothing.
    const std::optional<QDate> recovery = deDate->value();
    // Tested before pull(), so a bad date leaves the whole selection as it was.
    if (!recovery)
        return;
    pull();
    donor_->recovery = *recovery;
    const DonorFocus focus = SaveDonor(*donor_);
    // Shown again after success and failure alike, since SaveDonor() gets the selection itself and
    // may change it.
    push();
    if (focus == DonorFocus::None)
        accept();
    else
        focusOn(int(focus));
}

void TfrmDonor::btnCancelClick()
{
    reject();
}

void TfrmDonor::reject()
{
    // Runs while donor_ is still set, as Edit() clears it only after exec() returns. QDialog sends
    // Esc here too.
    if (donor_)
        CancelDonor(*donor_);
    QDialog::reject();
}

} // namespace qw
