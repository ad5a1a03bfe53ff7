/*
 * Edits one cow through a form object that stands between the boxes and the rules in CowEditor.
 * showForm writes the form into the boxes and readForm takes them back; between the two, CowEditor
 * checks or completes the form and may name a field to return to. That cycle runs when certain
 * boxes lose focus, after a sire search and on Save. The two dates take their own path, through
 * dateChanged and, on Save, straight from their boxes.
 */
#include "animals/ui/AddEditCow.h"

#include "animals/cow/CowPorts.h"
#include "animals/ui/BullSearchDialog.h"
#include "core/Common.h"
#include "core/Tdm.h"
#include "core/ui/Hourglass.h"
#include "shell/ui/DateBox.h"
#include "shell/ui/DialogParts.h"
#include "shell/ui/LookupCombo.h"
#include "shell/ui/NumberBoxFilter.h"

#include "shell/ui/DateEntry.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw {
namespace {

// A text box of the editor: its length limit and, for "upper" boxes, typed letters as capitals.
QLineEdit *textBox(QWidget *parent, const char *name, int maxLength, bool upper)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The limit also cuts text set by the program. Since readForm takes the box's text back into
    // the form, a limit must not be shorter than the values the field can hold.
    box->setMaxLength(maxLength);
    // textEdited answers to typing and not to setText, so values that showForm puts in keep their
    // letter case.
    if (upper)
        QObject::connect(box, &QLineEdit::textEdited, box,
                         [box](const QString &text) { putInCapitals(box, text); });
    return box;
}

} // namespace

// Creates the boxes, connects them and lays them out. They get their contents in showEvent, once
// the lookup queries are open.
TfrmAddEditCow::TfrmAddEditCow(CowEditorForm &form, CowHost &host, QWidget *parent)
    : EditDialog(parent),
      qDamHerds(&dm->db, QStringLiteral("qDamHerds")),
      form_(form),
      host_(host)
{
    setObjectName(QStringLiteral("frmAddEditCow"));
    setWindowTitle(form.caption);
    setModal(true);
    const bool adding = form.adding();
    lblTitle = newHeading(this, form.caption);
    lblTitle->setStyleSheet(adding ? QStringLiteral("color: #1b7a2b")
                                   : QStringLiteral("color: #1f4fa0"));
    setTitlePicture(adding ? QStringLiteral("CowAdd.bmp") : QStringLiteral("CowEdit.bmp"));

    // By default Qt moves the Tab key through widgets in the order they are created, so a new box
    // should be created at the place it has on screen.
    edtCowID = textBox(this, "edtCowID", 6, true);
    new NumberBoxFilter(edtCowID, QStringLiteral("Number"));
    // The ID can be typed for a new cow but stays fixed for an existing one.
    edtCowID->setReadOnly(!adding);
    dblcHerdCode = new LookupCombo(this);
    dblcHerdCode->setObjectName(QStringLiteral("dblcHerdCode"));
    dblcHerdCode->setLookup(&dm->qHerdList, QStringLiteral("HerdCode"),
                            {QStringLiteral("HerdCode"), QStringLiteral("Name")});
    edtName = textBox(this, "edtName", 16, true);
    edtStatus = textBox(this, "edtStatus", 10, false);
    edtStatus->setReadOnly(true);
    edtStatus->setAlignment(Qt::AlignCenter);
    deDoB = newDateBox(this, true);
    edtSireID = textBox(this, "edtSireID", 12, true);
    lblSireName = new QLabel(this);
    btnSearch = newButton(this, searchButtonCaption());
    // The dam's herd has a dataset of its own, so the two herd combos do not share one record
    // position.
    qDamHerds.setSql(QStringLiteral("SELECT * FROM Herd ORDER BY Herdcode"));
    dblcDamHerdCode = new LookupCombo(this);
    dblcDamHerdCode->setObjectName(QStringLiteral("dblcDamHerdCode"));
    dblcDamHerdCode->setLookup(&qDamHerds, QStringLiteral("HerdCode"),
                               {QStringLiteral("HerdCode"), QStringLiteral("Name")});
    edtDamID = textBox(this, "edtDamID", 6, false);
    lblDamName = new QLabel(this);
    edtBreed = textBox(this, "edtBreed", 4, true);
    edtStudName = textBox(this, "edtStudName", 40, true);
    edtHerdbook = textBox(this, "edtHerdbook", 12, true);
    edtTattoo = textBox(this, "edtTattoo", 14, true);
    edtEarTag = textBox(this, "edtEarTag", 14, true);
    edtAppendix = textBox(this, "edtAppendix", 12, true);
    dePurchase = newDateBox(this, true);
    edtNLISID = textBox(this, "edtNLISID", 16, true);
    edtNLISRF = textBox(this, "edtNLISRF", 16, false);
    edtNLISRF->setReadOnly(true);
    btnEditRF = new QToolButton(this);
    btnEditRF->setText(QStringLiteral("..."));
    btnEditRF->setToolTip(QStringLiteral("Edit the NLIS Electronic ID"));

    // The flags mark changes made by the user. textEdited stays silent when showForm sets the
    // text, so redrawing the boxes does not count as a change.
    connect(edtSireID, &QLineEdit::textEdited, this, [this] { form_.sireChanged = true; });
    connect(edtDamID, &QLineEdit::textEdited, this, [this] { form_.damChanged = true; });
    // Set whenever the combo reports its list closed, without comparing the old and new herd.
    connect(dblcDamHerdCode, &LookupCombo::listClosed, this, [this] { form_.damChanged = true; });
    connect(btnSearch, &QPushButton::clicked, this, &TfrmAddEditCow::SearchSire);
    // The electronic ID is locked until this button is pressed. Neither showForm nor showEvent
    // locks it again, so it stays open for typing as long as this dialog object lives.
    connect(btnEditRF, &QToolButton::clicked, this, [this] {
        edtNLISRF->setReadOnly(false);
        edtNLISRF->setStyleSheet(QStringLiteral("background: white"));
        moveFocus(edtNLISRF);
    });

    auto *grid = new QGridLayout;
    int row = 0;
    // Each call fills one grid row and moves row on, so the order of the calls is the order on
    // screen. Column 0 takes the caption, 1 the box, and 2 and 3 the optional extras; the Sire row
    // uses all four.
    auto add = [&](const QString &caption, QWidget *box, QWidget *beside = nullptr,
                   QWidget *third = nullptr) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(box, row, 1);
        if (beside)
            grid->addWidget(beside, row, 2);
        if (third)
            grid->addWidget(third, row, 3);
        ++row;
    };
    add(QStringLiteral("Cow ID"), edtCowID);
    add(QStringLiteral("HerdCode"), dblcHerdCode);
    add(QStringLiteral("Name"), edtName);
    add(QStringLiteral("Status"), edtStatus);
    add(QStringLiteral("Date Of Birth"), deDoB);
    add(QStringLiteral("Sire"), edtSireID, lblSireName, btnSearch);
    add(QStringLiteral("Dam Herd"), dblcDamHerdCode);
    add(QStringLiteral("Dam ID"), edtDamID, lblDamName);
    add(QStringLiteral("Breed"), edtBreed);
    add(QStringLiteral("Stud Name"), edtStudName);
    add(QStringLiteral("Herdbook"), edtHerdbook);
    add(QStringLiteral("Tattoo"), edtTattoo);
    add(QStringLiteral("Ear Tag"), edtEarTag);
    add(QStringLiteral("Appendix"), edtAppendix);
    add(QStringLiteral("Purchase Date"), dePurchase);
    add(QStringLiteral("NLIS Visual ID"), edtNLISID);
    add(QStringLiteral("NLIS Electronic ID"), edtNLISRF, btnEditRF);
    // Spare width goes to the column with the sire and dam names, which vary in length.
    grid->setColumnStretch(2, 1);
    grid->setColumnMinimumWidth(1, 180);
    // The herd lists show the herd's name beside its code.
    for (LookupCombo *herds : {dblcHerdCode, dblcDamHerdCode})
        herds->setMinimumWidth(240);
    QHBoxLayout *buttons = newCancelSaveRow(this, btnCancel, btnSave);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSave, &QPushButton::clicked, this, &TfrmAddEditCow::Save);
    // A date is taken from its box when it is left; the form follows it there.
    connect(deDoB, &DateEntry::dateChanged, this,
            [this](const QDate &date) { form_.dateOfBirth = date; });
    connect(dePurchase, &DateEntry::dateChanged, this,
            [this](const QDate &date) { form_.purchaseDate = date; });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(newTitleRow(lblTitle));
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

// The order matters: the queries are reopened and the combos reloaded first, so that showForm sets
// its keys against current lists. Clearing the flags here means a sire or dam loaded with the form
// counts as unchanged until the user edits it.
void TfrmAddEditCow::showEvent(QShowEvent *event)
{
    dm->qBreed.close();
    dm->qBreed.open();
    qDamHerds.close();
    qDamHerds.open();
    dblcHerdCode->reload();
    dblcDamHerdCode->reload();
    form_.sireChanged = form_.damChanged = false;
    showForm();
    EditDialog::showEvent(event);
    // When editing, the ID is read-only, so typing starts at the name.
    moveFocus(form_.adding() ? edtCowID : edtName);
}

// Closes the two queries that showEvent opened. dm->qHerdList is left alone, since showEvent does
// not open it either.
void TfrmAddEditCow::hideEvent(QHideEvent *event)
{
    dm->qBreed.close();
    qDamHerds.close();
    EditDialog::hideEvent(event);
}

// Copies what the user can edit, except the two dates, which reach the form through dateChanged
// and in Save. Status and the sire and dam names are display only, so they are not read back.
void TfrmAddEditCow::readForm()
{
    form_.cowId = edtCowID->text();
    form_.herdCode = dblcHerdCode->key();
    form_.name = edtName->text();
    form_.sireId = edtSireID->text();
    form_.damHerdCode = dblcDamHerdCode->key();
    form_.damId = edtDamID->text();
    form_.breed = edtBreed->text();
    form_.studName = edtStudName->text();
    form_.herdbook = edtHerdbook->text();
    form_.tattoo = edtTattoo->text();
    form_.earTag = edtEarTag->text();
    form_.appendix = edtAppendix->text();
    form_.nlisId = edtNLISID->text();
    form_.nlisRf = edtNLISRF->text();
}

// Overwrites the boxes from the form, so text not yet taken by readForm is lost. Callers that run
// while the user is typing therefore call readForm first.
void TfrmAddEditCow::showForm()
{
    edtCowID->setText(form_.cowId);
    dblcHerdCode->setKey(form_.herdCode);
    edtName->setText(form_.name);
    edtStatus->setText(form_.status);
    deDoB->setDateIfChanged(form_.dateOfBirth);
    edtSireID->setText(form_.sireId);
    lblSireName->setText(form_.sireName);
    dblcDamHerdCode->setKey(form_.damHerdCode);
    edtDamID->setText(form_.damId);
    lblDamName->setText(form_.damName);
    edtBreed->setText(form_.breed);
    edtStudName->setText(form_.studName);
    edtHerdbook->setText(form_.herdbook);
    edtTattoo->setText(form_.tattoo);
    edtEarTag->setText(form_.earTag);
    edtAppendix->setText(form_.appendix);
    dePurchase->setDateIfChanged(form_.purchaseDate);
    edtNLISID->setText(form_.nlisId);
    edtNLISRF->setText(form_.nlisRf);
}

// None leaves box null, and the focus then stays where it is.
void TfrmAddEditCow::focusField(CowEditorField field)
{
    QWidget *box = nullptr;
    switch (field) {
    case CowEditorField::CowId: box = edtCowID; break;
    case CowEditorField::HerdCode: box = dblcHerdCode; break;
    case CowEditorField::Name: box = edtName; break;
    case CowEditorField::StudName: box = edtStudName; break;
    case CowEditorField::Sire: box = edtSireID; break;
    case CowEditorField::DamHerd: box = dblcDamHerdCode; break;
    case CowEditorField::DamId: box = edtDamID; break;
    case CowEditorField::None: break;
    }
    if (box)
        moveFocus(box);
}

// Runs the check that belongs to the box just left. The CowEditor call may change form_, for which
// reason the boxes are redrawn afterwards, and the field it returns gets the focus back; None lets
// the focus go on.
void TfrmAddEditCow::focusLeft(QWidget *from, QWidget *to)
{
    (void)to;
    if (from == btnCancel || from == btnSave)
        return;
    // Done before the box is identified, so a box without a check of its own still has its text
    // copied to the form.
    readForm();
    CowEditorField back = CowEditorField::None;
    if (from == edtCowID)
        back = CowEditor::LeaveCowID(form_);
    else if (from == edtSireID)
        back = CowEditor::LeaveSire(form_);
    else if (from == edtDamID)
        back = CowEditor::LeaveDam(form_);
    else if (from == dblcDamHerdCode)
        CowEditor::LeaveDamHerd(form_);
    else if (from == edtName)
        back = CowEditor::LeaveName(form_);
    else if (from == edtStudName)
        back = CowEditor::LeaveStudName(form_);
    else
        return;
    // Redrawn before the focus moves, so the user returns to a box that already shows the form's
    // value.
    showForm();
    focusField(back);
}

// Lets the user pick a bull and hands its details to CowEditor::TakeSire. Cancelling, or accepting
// with an empty result, leaves the form as it was.
void TfrmAddEditCow::SearchSire()
{
    TfrmBullSearch search(host_.CurrentHerd(), this);
    search.setSearchText(QString());
    search.setBreed(QString());
    if (search.exec() == QDialog::Accepted && search.qBullSearch.isOpen()
        && !search.qBullSearch.isEmpty()) {
        // Typed text must be in the form before showForm below redraws the boxes, or it would be
        // lost.
        readForm();
        // The values come from the record the search stands on, so the dataset is closed after
        // they have been read.
        const db::Dataset &bull = search.qBullSearch;
        CowEditor::TakeSire(form_, bull.asString(QStringLiteral("BullID")),
                            bull.asString(QStringLiteral("NationalID")),
                            bull.asString(QStringLiteral("Name")),
                            bull.asString(QStringLiteral("Breed")));
        showForm();
    }
    search.qBullSearch.close();
    // Moves on to the box after the sire, whether or not a bull was taken.
    moveFocus(dblcDamHerdCode);
}

// Saves in three steps: both dates must be readable, the boxes are copied to the form, then
// CowEditor::SaveCow checks and stores it. The dialog closes when SaveCow returns None; otherwise
// it stays open at the field returned.
void TfrmAddEditCow::Save()
{
    // Both dates as typed; a text that is no date saves nothing.
    const std::optional<QDate> born = deDoB->value();
    // An empty optional means unreadable text, which is not the same as a null date inside the
    // optional; that one passes and is stored in the form.
    if (!born)
        return;
    const std::optional<QDate> purchased = dePurchase->value();
    if (!purchased)
        return;
    readForm();
    // Set after readForm, which leaves the dates out, so the form holds what the boxes contain now
    // even if dateChanged has not fired for the last typing.
    form_.dateOfBirth = *born;
    form_.purchaseDate = *purchased;
    CowEditorField back = CowEditorField::None;
    {
        // The inner block ends the Hourglass before the dialog closes or goes back to a field.
        const Hourglass busy;
        back = CowEditor::SaveCow(form_, host_);
    }
    if (back == CowEditorField::None)
        accept();
    else {
        // SaveCow works on form_ itself, so the boxes are redrawn to match whatever it left there.
        showForm();
        focusField(back);
    }
}

} // namespace qw
