/*
 * Runs the calf details dialog on a form that the caller owns. Edit lends the form for the length
 * of the modal run; push copies it into the boxes and pull copies the boxes back. The entry rules
 * work on the form, not on the boxes, and answer with the box to focus, so a rule is run between a
 * pull and a push when a box is left. Tag carries the outcome from the buttons back to Edit.
 */
#include "events/ui/AddCalf.h"

#include "shell/ui/DialogParts.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace qw {

TfrmAddCalf *frmAddCalf = nullptr;

namespace {

QLineEdit *lineEdit(QWidget *parent, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

TfrmAddCalf::TfrmAddCalf(QWidget *parent) : EntryDialog(parent)
{
    setObjectName(QStringLiteral("frmAddCalf"));
    setWindowTitle(QStringLiteral("Add Calf"));
    setModal(true);
    lblHeading = newHeading(this, QStringLiteral("Add Calf"));
    edtCalfID = lineEdit(this, CalfLength::CalfId);
    // Shown only: the box takes no typing and no focus, and pull does not read it back.
    edtCalfID->setReadOnly(true);
    edtCalfID->setFocusPolicy(Qt::NoFocus);
    edtBreed = lineEdit(this, CalfLength::Breed);
    edtStudName = lineEdit(this, CalfLength::StudName);
    edtName = lineEdit(this, CalfLength::Name);
    edtTattoo = lineEdit(this, CalfLength::Tattoo);
    edtNLIS = lineEdit(this, CalfLength::Nlis);
    edtEarTag = lineEdit(this, CalfLength::EarTag);
    cbTwin = new QCheckBox(QStringLiteral("Twin"), this);
    cbTwin->setEnabled(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Calf ID"), edtCalfID);
    form->addRow(QStringLiteral("Name"), edtName);
    form->addRow(QStringLiteral("Breed"), edtBreed);
    form->addRow(QStringLiteral("Stud Name"), edtStudName);
    form->addRow(QStringLiteral("Tattoo"), edtTattoo);
    form->addRow(QStringLiteral("NLIS Visual ID"), edtNLIS);
    form->addRow(QStringLiteral("Ear Tag"), edtEarTag);
    form->addRow(QString(), cbTwin);
    QHBoxLayout *buttons = newCancelSaveRow(this, btnCancel, btnSave);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Entering these boxes puts the caret at the end, after the prefix written for the farmer.
    for (QLineEdit *edit : {edtStudName, edtTattoo, edtNLIS})
        edit->installEventFilter(this);
    connect(btnSave, &QPushButton::clicked, this, &TfrmAddCalf::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmAddCalf::btnCancelClick);
}

TfrmAddCalf::~TfrmAddCalf()
{
    // Tested so that destroying one dialog does not clear the pointer to another.
    if (frmAddCalf == this)
        frmAddCalf = nullptr;
}

bool TfrmAddCalf::Edit(CalfDetailsForm &calf)
{
    // Set only while the dialog runs; the handlers test it because events can arrive outside that
    // time. The caller's form is edited in place, so it may hold typed values even when the result
    // is false. Tag starts at 0, so any way out but a successful save counts as not saved.
    calf_ = &calf;
    Tag = 0;
    push();
    exec();
    calf_ = nullptr;
    return Tag == 1;
}

void TfrmAddCalf::showEvent(QShowEvent *event)
{
    EntryDialog::showEvent(event);
    if (!calf_)
        return;
    // ActivateCalf works on the form after Edit's first push, so a second push is needed to show
    // what it filled in.
    const CalfFocus focus = ActivateCalf(*calf_);
    push();
    focusOn(focus);
}

void TfrmAddCalf::pull()
{
    // Callers make sure calf_ is set, as it is not tested here.
    calf_->breed = edtBreed->text();
    calf_->studName = edtStudName->text();
    calf_->name = edtName->text();
    calf_->tattoo = edtTattoo->text();
    calf_->nlis = edtNLIS->text();
    calf_->earTag = edtEarTag->text();
}

void TfrmAddCalf::push()
{
    edtCalfID->setText(calf_->calfId);
    edtBreed->setText(calf_->breed);
    edtStudName->setText(calf_->studName);
    edtName->setText(calf_->name);
    // The name can be typed only for a heifer.
    edtName->setEnabled(calf_->heifer());
    edtTattoo->setText(calf_->tattoo);
    edtNLIS->setText(calf_->nlis);
    edtEarTag->setText(calf_->earTag);
    cbTwin->setChecked(calf_->twin);
}

void TfrmAddCalf::focusOn(CalfFocus focus)
{
    switch (focus) {
    case CalfFocus::Name: moveFocus(edtName); break;
    case CalfFocus::Breed: moveFocus(edtBreed); break;
    case CalfFocus::StudName: moveFocus(edtStudName); break;
    case CalfFocus::Nlis:
        moveFocus(edtNLIS);
        edtNLIS->end(false);
        break;
    case CalfFocus::None: break;
    }
}

void TfrmAddCalf::focusLeft(QWidget *from, QWidget *to)
{
    // Going to Cancel runs no rule, so an unfinished entry does not stop the farmer from leaving.
    if (!calf_ || to == btnCancel)
        return;
    // Comes before the rule, since the later push would otherwise write the form's old values over
    // what was just typed. Boxes without a rule are stored too, then return with nothing to show.
    pull();
    CalfFocus focus = CalfFocus::None;
    if (from == edtName)
        focus = LeaveCalfName(*calf_);
    else if (from == edtStudName)
        focus = LeaveCalfStudName(*calf_);
    else if (from == edtNLIS)
        focus = LeaveCalfNlis(*calf_);
    else
        return;
    push();
    focusOn(focus);
}

bool TfrmAddCalf::eventFilter(QObject *watched, QEvent *event)
{
    // The zero timer moves the caret after Qt has finished its own focus handling, which selects
    // the whole text on tabbing in and would undo an immediate move. Passing edit as context drops
    // the call if the box is destroyed first.
    if (event->type() == QEvent::FocusIn)
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, edit, [edit] { edit->end(false); });
    return EntryDialog::eventFilter(watched, event);
}

void TfrmAddCalf::btnSaveClick()
{
    if (!calf_)
        return;
    // Takes the boxes as they stand, including one the focus has not left.
    pull();
    const CalfFocus focus = SaveCalf(*calf_);
    // A refused save keeps the dialog open with Tag still 0, so the farmer can correct the box and
    // try again.
    if (focus != CalfFocus::None) {
        focusOn(focus);
        return;
    }
    Tag = 1;
    accept();
}

void TfrmAddCalf::btnCancelClick()
{
    Tag = 0;
    reject();
}

} // namespace qw
