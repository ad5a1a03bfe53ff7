/*
 * Four dialogs edit a bull, a team bull, a semen receipt and a cow's preferred sires, each on top
 * of a form object that holds the rules. Where form methods change what is shown, pull() first
 * copies the boxes into the form, the form method runs, and the results are then written back to
 * the boxes. Without that first copy, writing back would overwrite what the user has just typed.
 * Leaving certain boxes starts look-ups or sums through focusLeft(), and Save closes a dialog once
 * its checks have passed.
 */
#include "animals/ui/BullEditorsUi.h"

#include "core/Common.h"
#include "core/Tdm.h"
#include "shell/ui/DateBox.h"
#include "shell/ui/DialogParts.h"
#include "shell/ui/LookupCombo.h"
#include "shell/ui/NumberBoxFilter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qw {
namespace {

// Upper case as typed.
class UpperValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Changes the text in place and accepts it whatever it holds, so "ab12" becomes "AB12" and no
    // key is refused.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// Makes an input box with a length limit. Capitals are the default; the validator belongs to the
// box and goes with it.
QLineEdit *box(QWidget *parent, int maxLength, bool upper = true)
{
    auto *edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    if (upper)
        edit->setValidator(new UpperValidator(edit));
    return edit;
}

// A long name shown from its start, as the farmer reads it; setText alone leaves it scrolled to
// its end.
void setShownText(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    edit->setCursorPosition(0);
}

// Makes a box for values the user only reads. It takes no focus, so Tab passes over it.
QLineEdit *shown(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

// Wide enough for a bull's name of 40 capitals to be read whole.
QLineEdit *wideName(QLineEdit *edit)
{
    // Forty letters N overstate the width of an ordinary name, so three quarters of it is used:
    // 400 pixels of N give a minimum of 300.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('N'))) * 3
                          / 4);
    return edit;
}

void numeric(QLineEdit *edit)
{
    new NumberBoxFilter(edit, QStringLiteral("Number"));
}

// Pale green marks adding and pale blue marks editing. The background fill makes the dialog paint
// itself in that colour.
void paint(QWidget *dialog, bool adding)
{
    QPalette p = dialog->palette();
    p.setColor(QPalette::Window, adding ? QColor(0xCC, 0xFF, 0xCC) : QColor(0xCC, 0xE5, 0xFF));
    dialog->setPalette(p);
    dialog->setAutoFillBackground(true);
}

} // namespace

// --- the bull ------------------------------------------------------------------------------

TfrmAddEditBull::TfrmAddEditBull(BullForm &form, BullPicker picker, QWidget *parent)
    : EditDialog(parent),
      form_(form),
      picker_(std::move(picker))
{
    setObjectName(QStringLiteral("frmAddEditBull"));
    setWindowTitle(form.caption);
    paint(this, form.adding());
    lblTitle = newHeading(this, form.caption);
    edtBullID = box(this, 8);
    numeric(edtBullID);
    edtName = box(this, 40);
    deDoB = newDateBox(this, true);
    dblcHerdCode = new LookupCombo(this);
    // Both herd lists read the same dataset of the data module, so dm must exist before this
    // dialog is built.
    dblcHerdCode->setLookup(&dm->qHerdList, QStringLiteral("HerdCode"),
                            {QStringLiteral("HerdCode"), QStringLiteral("HerdName")});
    edtBreed = box(this, 4);
    edtHerdbook = box(this, 12);
    edtSireID = box(this, 12);
    edtSireName = shown(this);
    btnSireSearch = new QPushButton(QLatin1Char(' ') + searchButtonCaption(), this);
    dblcDamHerdCode = new LookupCombo(this);
    dblcDamHerdCode->setLookup(&dm->qHerdList, QStringLiteral("HerdCode"),
                               {QStringLiteral("HerdCode"), QStringLiteral("HerdName")});
    edtDamID = box(this, 6);
    numeric(edtDamID);
    edtDamName = shown(this);
    edtMGSID = box(this, 12);
    edtMGSName = shown(this);
    btnMGSSearch = new QPushButton(QLatin1Char(' ') + searchButtonCaption(), this);
    edtTattoo = box(this, 14);
    edtEarTag = box(this, 26);
    edtNLISID = box(this, 16);
    edtNLISRF = box(this, 16, false);
    // Locked in both modes; only the Edit button beside it opens it for typing.
    edtNLISRF->setReadOnly(true);
    btnEditRF = new QPushButton(QStringLiteral("Edit"), this);

    auto *grid = new QGridLayout;
    int r = 0;
    // Puts the caption in column 0 and the widgets from column 1 on, then steps to the next row.
    // The Sire row thus has its ID in column 1, the name in 2 and the button in 3. Since r is
    // shared, the order of the calls is the order on screen.
    auto row = [&](const QString &caption, std::initializer_list<QWidget *> widgets) {
        grid->addWidget(new QLabel(caption, this), r, 0);
        int c = 1;
        for (QWidget *w : widgets)
            grid->addWidget(w, r, c++);
        ++r;
    };
    row(QStringLiteral("Bull ID"), {edtBullID});
    // A name of up to 40 letters gets the width of the rows below.
    grid->addWidget(new QLabel(QStringLiteral("Name"), this), r, 0);
    grid->addWidget(edtName, r++, 1, 1, 3);
    row(QStringLiteral("Date Of Birth"), {deDoB});
    row(QStringLiteral("HerdCode"), {dblcHerdCode});
    row(QStringLiteral("Breed"), {edtBreed});
    row(QStringLiteral("Herdbook"), {edtHerdbook});
    row(QStringLiteral("Sire"), {edtSireID, edtSireName, btnSireSearch});
    row(QStringLiteral("Dam"), {dblcDamHerdCode, edtDamID, edtDamName});
    row(QStringLiteral("Maternal Grand Sire"), {edtMGSID, edtMGSName, btnMGSSearch});
    row(QStringLiteral("Tattoo"), {edtTattoo});
    row(QStringLiteral("Ear Tag"), {edtEarTag});
    row(QStringLiteral("NLIS Visual ID"), {edtNLISID});
    row(QStringLiteral("NLIS Electronic ID"), {edtNLISRF, btnEditRF});
    // Column 2 holds the looked-up names, which need more room than the IDs.
    grid->setColumnMinimumWidth(2, 180);
    auto *top = new QHBoxLayout;
    top->addWidget(lblTitle);
    top->addStretch();
    top->addWidget(titlePictureLabel());
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addLayout(newCancelSaveRow(this, btnCancel, btnSave));
    setTitlePicture(form.adding() ? QStringLiteral("CowAdd.bmp") : QStringLiteral("CowEdit.bmp"));

    // The herd lists are loaded before push() sets their keys.
    dblcHerdCode->reload();
    dblcDamHerdCode->reload();
    // Runs before the handlers below are connected, so this first fill does not reach them.
    push();
    // The date of birth is taken from its box when it is left; the form follows it there.
    connect(deDoB, &DateEntry::dateChanged, this,
            [this](const QDate &date) { form_.dateOfBirth = date; });
    // textEdited comes from the user's typing and not from setText, so push() arms nothing. An
    // armed box is one whose look-up is due when the focus leaves it.
    for (QLineEdit *e : {edtSireID, edtDamID, edtMGSID, edtBullID})
        connect(e, &QLineEdit::textEdited, this, [this, e] { armed_.insert(e); });
    connect(btnEditRF, &QPushButton::clicked, this, [this] {
        edtNLISRF->setReadOnly(false);
        edtNLISRF->setStyleSheet(QStringLiteral("background: white"));
        edtNLISRF->setFocus();
    });
    connect(btnSireSearch, &QPushButton::clicked, this, [this] {
        // An empty picker counts as no choice. The form and boxes then stay untouched and only the
        // focus moves on.
        if (auto bull = picker_ ? picker_() : std::nullopt) {
            // Takes over what was typed in the other boxes, which push() would otherwise replace
            // with older form values.
            pull();
            form_.PickSire(*bull);
            // The chosen bull is already known, so leaving the sire box needs no second look-up.
            armed_.remove(edtSireID);
            push();
        }
        moveFocus(dblcDamHerdCode);
    });
    connect(btnMGSSearch, &QPushButton::clicked, this, [this] {
        // Same steps as the sire search, but the bull goes in as maternal grand sire and the box
        // disarmed is edtMGSID.
        if (auto bull = picker_ ? picker_() : std::nullopt) {
            pull();
            form_.PickMGS(*bull);
            armed_.remove(edtMGSID);
            push();
        }
        moveFocus(dblcDamHerdCode);
    });
    connect(btnSave, &QPushButton::clicked, this, &TfrmAddEditBull::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The bull ID is locked when editing, so typing starts at the name then. The lock is set by
// push(), which has to run first.
QWidget *TfrmAddEditBull::firstBox() const
{
    return edtBullID->isReadOnly() ? static_cast<QWidget *>(edtName) : edtBullID;
}

// Shows the whole form, locks included: the bull ID can be typed only when adding, and the
// maternal grand sire only while mgsLocked is off.
void TfrmAddEditBull::push()
{
    edtBullID->setText(form_.bullId);
    edtBullID->setReadOnly(!form_.adding());
    setShownText(edtName, form_.name);
    deDoB->setDateIfChanged(form_.dateOfBirth);
    dblcHerdCode->setKey(form_.herdCode);
    edtBreed->setText(form_.breed);
    edtHerdbook->setText(form_.herdbook);
    edtSireID->setText(form_.sireId);
    setShownText(edtSireName, form_.sireName);
    dblcDamHerdCode->setKey(form_.damHerdCode);
    edtDamID->setText(form_.damId);
    setShownText(edtDamName, form_.damName);
    edtMGSID->setText(form_.mgsId);
    setShownText(edtMGSName, form_.mgsName);
    edtMGSID->setReadOnly(form_.mgsLocked);
    // The tint follows the lock; an empty style sheet gives the box its normal look again.
    edtMGSID->setStyleSheet(form_.mgsLocked ? QStringLiteral("background: #FFFFCC") : QString());
    edtTattoo->setText(form_.tattoo);
    edtEarTag->setText(form_.earTag);
    edtNLISID->setText(form_.nlisId);
    edtNLISRF->setText(form_.nlisRf);
}

// Leaves out the looked-up names, which come from the form, and the date of birth, which arrives
// through dateChanged and is set once more on Save.
void TfrmAddEditBull::pull()
{
    form_.bullId = edtBullID->text().trimmed();
    form_.name = edtName->text().trimmed();
    form_.herdCode = dblcHerdCode->key();
    form_.breed = edtBreed->text().trimmed();
    form_.herdbook = edtHerdbook->text().trimmed();
    form_.sireId = edtSireID->text().trimmed();
    form_.damHerdCode = dblcDamHerdCode->key();
    form_.damId = edtDamID->text().trimmed();
    form_.mgsId = edtMGSID->text().trimmed();
    form_.tattoo = edtTattoo->text().trimmed();
    form_.earTag = edtEarTag->text().trimmed();
    form_.nlisId = edtNLISID->text().trimmed();
    form_.nlisRf = edtNLISRF->text().trimmed();
}

// None leaves the focus where it is.
void TfrmAddEditBull::focusBox(BullForm::Box box)
{
    switch (box) {
    case BullForm::Box::BullID: moveFocus(edtBullID); break;
    case BullForm::Box::Name: moveFocus(edtName); break;
    case BullForm::Box::SireID: moveFocus(edtSireID); break;
    case BullForm::Box::DamID: moveFocus(edtDamID); break;
    case BullForm::Box::MGSID: moveFocus(edtMGSID); break;
    case BullForm::Box::None: break;
    }
}

// Runs the look-up for a box the user has typed in. Going to Cancel skips it, so an unknown ID
// does not hold up closing. If LeaveSire answers SireID, for instance, the focus returns to that
// box and the next attempt to leave looks it up again; an answer of None disarms it.
void TfrmAddEditBull::focusLeft(QWidget *from, QWidget *to)
{
    if (to == btnCancel || !armed_.contains(from))
        return;
    // The Leave methods work on the form, so it needs the typed text first.
    pull();
    BullForm::Box again = BullForm::Box::None;
    if (from == edtSireID)
        again = form_.LeaveSire();
    else if (from == edtDamID)
        again = form_.LeaveDam();
    else if (from == edtMGSID)
        again = form_.LeaveMGS();
    else if (from == edtBullID && !edtBullID->isReadOnly())
        again = form_.LeaveBullID();
    // A look-up that found nothing stays armed until it finds something or the box is emptied.
    if (again == BullForm::Box::None)
        armed_.remove(from);
    // Shows what the look-up changed in the form, before the focus is moved.
    push();
    focusBox(again);
}

// An unreadable date of birth stops the save before the form is touched. After a refusal by
// SaveBull, the form is shown again and the focus goes to the box it named.
void TfrmAddEditBull::btnSaveClick()
{
    const std::optional<QDate> born = deDoB->value();
    if (!born)
        return;
    pull();
    form_.dateOfBirth = *born;
    const BullForm::Box box = form_.SaveBull();
    if (box != BullForm::Box::None) {
        push();
        focusBox(box);
        return;
    }
    accept();
}

// --- the team bull -------------------------------------------------------------------------

TfrmAddEditTeam::TfrmAddEditTeam(TeamForm &form, QWidget *parent) : EditDialog(parent), form_(form)
{
    setObjectName(QStringLiteral("frmAddEditTeam"));
    setWindowTitle(form.caption);
    paint(this, form.adding());
    cmbDisplayName = new QComboBox(this);
    // The user can pick an offered name or type another, which is turned into capitals like the
    // other boxes.
    cmbDisplayName->setEditable(true);
    cmbDisplayName->lineEdit()->setValidator(new UpperValidator(cmbDisplayName));
    cmbDisplayName->addItems(form.displayNames);
    // Proposes the first display name; with an empty list nothing is selected.
    cmbDisplayName->setCurrentIndex(0);
    auto *fields = new QFormLayout;
    // These boxes only show the bull, so Save does not read them back.
    auto text = [this](const QString &t) {
        auto *e = shown(this);
        setShownText(e, t);
        return e;
    };
    fields->addRow(QStringLiteral("Bull ID:"), text(form.bullId));
    fields->addRow(QStringLiteral("Name:"), wideName(text(form.name)));
    fields->addRow(QStringLiteral("Common Name 1"), text(form.commonName1));
    fields->addRow(QStringLiteral("Common Name 2"), text(form.commonName2));
    fields->addRow(QStringLiteral("Display Name"), cmbDisplayName);
    auto *top = new QHBoxLayout;
    top->addWidget(newHeading(this, form.caption));
    top->addStretch();
    top->addWidget(titlePictureLabel());
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(fields);
    layout->addLayout(newCancelSaveRow(this, btnCancel, btnSave));
    setTitlePicture(form.adding() ? QStringLiteral("CowAdd.bmp") : QStringLiteral("CowEdit.bmp"));
    connect(btnSave, &QPushButton::clicked, this, &TfrmAddEditTeam::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAddEditTeam::btnSaveClick()
{
    // currentText() gives the typed text as well as a picked entry. When SaveTeam refuses it, the
    // dialog stays open on this box.
    form_.displayName = cmbDisplayName->currentText().trimmed();
    if (!form_.SaveTeam()) {
        moveFocus(cmbDisplayName);
        return;
    }
    accept();
}

// --- the semen receipt ---------------------------------------------------------------------

TfrmAddEditSemen::TfrmAddEditSemen(SemenForm &form, QWidget *parent)
    : EditDialog(parent),
      form_(form)
{
    setObjectName(QStringLiteral("frmAddEditSemen"));
    setWindowTitle(form.caption);
    deDate = newDateBox(this, false);
    setDateBoxValue(deDate, form.date);
    // The boxes here keep the case as typed, unlike those of the bull dialog.
    edtStraws = box(this, 6, false);
    numeric(edtStraws);
    edtStraws->setText(form.straws);
    edtTotalCost = box(this, 12, false);
    numeric(edtTotalCost);
    edtTotalCost->setText(form.totalCost);
    edtCostPerStraw = box(this, 12, false);
    numeric(edtCostPerStraw);
    edtCostPerStraw->setText(form.costPerStraw);
    edtNotes = box(this, 50, false);
    edtNotes->setText(form.notes);
    auto *fields = new QFormLayout;
    auto text = [this](const QString &t) {
        auto *e = shown(this);
        setShownText(e, t);
        return e;
    };
    fields->addRow(QStringLiteral("Bull ID:"), text(form.bullId));
    fields->addRow(QStringLiteral("Name:"), wideName(text(form.name)));
    fields->addRow(QStringLiteral("Date:"), deDate);
    fields->addRow(QStringLiteral("Straws"), edtStraws);
    fields->addRow(QStringLiteral("Total Cost"), edtTotalCost);
    fields->addRow(QStringLiteral("Cost / Straw"), edtCostPerStraw);
    fields->addRow(QStringLiteral("Notes"), edtNotes);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newHeading(this, form.caption));
    layout->addLayout(fields);
    layout->addLayout(newCancelSaveRow(this, btnCancel, btnSave));
    connect(btnSave, &QPushButton::clicked, this, &TfrmAddEditSemen::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Entry starts at the date, the first box that can be changed.
QWidget *TfrmAddEditSemen::firstBox() const
{
    return deDate;
}

// The date is left out because only Save reads it, after checking that it is one.
void TfrmAddEditSemen::pull()
{
    form_.straws = edtStraws->text().trimmed();
    form_.totalCost = edtTotalCost->text().trimmed();
    form_.costPerStraw = edtCostPerStraw->text().trimmed();
    form_.notes = edtNotes->text().trimmed();
}

// Reacts to the two cost boxes and ignores the others. The form gets the current straws and costs
// first, then the method for the box just left settles the figures.
void TfrmAddEditSemen::focusLeft(QWidget *from, QWidget *to)
{
    Q_UNUSED(to)
    if (from != edtCostPerStraw && from != edtTotalCost)
        return;
    pull();
    if (from == edtCostPerStraw)
        form_.LeaveCostPerStraw();
    else
        form_.LeaveTotalCost();
    // Both costs are rewritten whichever one was left, as the form may have changed either.
    edtTotalCost->setText(form_.totalCost);
    edtCostPerStraw->setText(form_.costPerStraw);
}

// The date is checked before the form is filled. If SaveSemen refuses, the dialog stays open and
// the focus goes to the straws.
void TfrmAddEditSemen::btnSaveClick()
{
    const std::optional<QDate> date = deDate->value();
    if (!date)
        return;
    pull();
    form_.date = *date;
    if (!form_.SaveSemen()) {
        moveFocus(edtStraws);
        return;
    }
    accept();
}

// --- preferred sires -----------------------------------------------------------------------

TfrmPreferredSires::TfrmPreferredSires(PreferredSiresForm &form, BullPicker picker, QWidget *parent)
    : EditDialog(parent),
      form_(form),
      picker_(std::move(picker))
{
    setObjectName(QStringLiteral("frmPreferredSires"));
    setWindowTitle(QStringLiteral("Preferred Sires Maintenance"));
    auto *grid = new QGridLayout;
    auto *cowId = shown(this);
    cowId->setText(form.cowId);
    auto *cowName = shown(this);
    setShownText(cowName, form.cowName);
    grid->addWidget(new QLabel(QStringLiteral("Cow"), this), 0, 0);
    grid->addWidget(cowId, 0, 1);
    grid->addWidget(cowName, 0, 2);
    const QString captions[3] = {QStringLiteral("First Sire"), QStringLiteral("Second Sire"),
                                 QStringLiteral("Third Sire")};
    // The sires use grid rows 1, 3 and 5 (1 + 2 * i), which leaves rows 2 and 4 free for the swap
    // buttons between them.
    for (int i = 0; i < 3; ++i) {
        Row &row = rows[i];
        row.edtBullID = box(this, 12);
        row.edtName = wideName(shown(this));
        row.btnSearch = new QPushButton(QStringLiteral("Search"), this);
        row.btnClear = new QPushButton(QStringLiteral("Clear"), this);
        grid->addWidget(new QLabel(captions[i], this), 1 + 2 * i, 0);
        grid->addWidget(row.edtBullID, 1 + 2 * i, 1);
        grid->addWidget(row.edtName, 1 + 2 * i, 2);
        grid->addWidget(row.btnSearch, 1 + 2 * i, 3);
        grid->addWidget(row.btnClear, 1 + 2 * i, 4);
        // The index is captured by value, so each button keeps its own row after the loop has
        // ended.
        connect(row.btnSearch, &QPushButton::clicked, this, [this, i] {
            pull();
            if (auto bull = picker_ ? picker_() : std::nullopt) {
                form_.Pick(i, *bull);
                push();
                // Goes on to the next sire, or to Save after the third. btnSave is read when the
                // button is clicked, by which time newCancelSaveRow has set it.
                moveFocus(i < 2 ? static_cast<QWidget *>(rows[i + 1].edtBullID) : btnSave);
            }
        });
        connect(row.btnClear, &QPushButton::clicked, this, [this, i] {
            // Typed IDs in the other rows are taken over first, so that push() does not undo them.
            pull();
            form_.Clear(i);
            push();
        });
    }
    btnSwap12 = new QPushButton(QStringLiteral("Swap"), this);
    btnSwap23 = new QPushButton(QStringLiteral("Swap"), this);
    // Row 2 lies between the first and second sire, row 4 between the second and third.
    grid->addWidget(btnSwap12, 2, 1);
    grid->addWidget(btnSwap23, 4, 1);
    grid->setColumnMinimumWidth(2, 220);
    connect(btnSwap12, &QPushButton::clicked, this, [this] {
        // Without this, an ID typed but not yet taken over would be lost instead of moving with
        // its sire.
        pull();
        form_.Swap(0, 1);
        push();
    });
    connect(btnSwap23, &QPushButton::clicked, this, [this] {
        pull();
        form_.Swap(1, 2);
        push();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newHeading(this, QStringLiteral("Preferred Sires Maintenance")));
    layout->addLayout(grid);
    layout->addLayout(newCancelSaveRow(this, btnCancel, btnSave));
    // The boxes exist by now but are still empty; this shows the sires the form came with.
    push();
    connect(btnSave, &QPushButton::clicked, this, &TfrmPreferredSires::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPreferredSires::push()
{
    for (int i = 0; i < 3; ++i) {
        rows[i].edtBullID->setText(form_.sires[i].bullId);
        setShownText(rows[i].edtName, form_.sires[i].name);
    }
}

// A row whose ID is unchanged keeps its national ID and name. If the form holds a looked-up "B1"
// and the box says "B2", the row becomes just "B2" with the other two fields empty, and that empty
// national ID marks it as still to be looked up.
void TfrmPreferredSires::pull()
{
    for (int i = 0; i < 3; ++i) {
        const QString typed = rows[i].edtBullID->text().trimmed();
        // A bull ID typed over a looked-up one no longer names that bull.
        if (typed != form_.sires[i].bullId)
            form_.sires[i] = {QString(), typed, QString()};
    }
}

// Going to Cancel skips the look-up. Otherwise only the row whose ID box was left is handled,
// although pull() reads all three.
void TfrmPreferredSires::focusLeft(QWidget *from, QWidget *to)
{
    if (to == btnCancel)
        return;
    for (int i = 0; i < 3; ++i) {
        if (from != rows[i].edtBullID)
            continue;
        pull();
        // The tests run in this order so that LeaveSire is called only when needed: an empty row
        // is fine, and a row with a national ID already has its bull.
        const bool found = form_.sires[i].bullId.isEmpty() || !form_.sires[i].nationalId.isEmpty()
                           || form_.LeaveSire(i);
        // Shows the name that was found, or the row as the look-up left it, before the focus may
        // go back.
        push();
        if (!found)
            moveFocus(rows[i].edtBullID);
    }
}

// Checks the rows from first to third and stops at the first ID without a bull, showing the form
// again and returning to that box. Empty rows pass.
void TfrmPreferredSires::btnSaveClick()
{
    pull();
    for (int i = 0; i < 3; ++i) {
        // A typed bull that was never looked up is looked up now: a row is stored only with its
        // bull.
        if (!form_.sires[i].bullId.isEmpty() && form_.sires[i].nationalId.isEmpty()
            && !form_.LeaveSire(i)) {
            push();
            moveFocus(rows[i].edtBullID);
            return;
        }
    }
    // Reached only when every filled row has its bull, so a failed look-up in the third row also
    // keeps the first two from being stored.
    form_.SavePreferredSires();
    accept();
}

} // namespace qw
