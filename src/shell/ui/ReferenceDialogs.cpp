/*
 * Maintains small reference tables through list windows, and the event colours through a dialog of
 * its own. A list window's buttons call the subclass's row methods; adding and editing open a
 * modal form whose save callback copies the boxes into a form struct and hands that to a save
 * function. The form closes only when the callback returns true, and the list is then reopened at
 * the entered key. An empty old key means adding. The colour dialog works on its own copy of the
 * colours and writes them out on Save.
 */
#include "shell/ui/ReferenceDialogs.h"
#include "shell/ui/ColumnWidths.h"

#include "core/Tdm.h"
#include "core/ui/DatasetModel.h"
#include "core/ui/Hourglass.h"
#include "platform/Prompter.h"
#include "shell/maintenance/EventColourFile.h"
#include "shell/maintenance/ReferenceData.h"
#include "shell/ui/ColourNames.h"
#include "shell/ui/DialogParts.h"
#include "shell/ui/EditDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace qw {

namespace {

// The box has no parent until FormDialog::addRow puts it in the form layout, so each box made here
// must be added to a dialog. The width allows for at most 30 characters: a limit of 3 gives 3
// average characters plus 16 pixels, a limit of 35 gives 30 plus 16.
QLineEdit *box(int maxLength, bool upperCase)
{
    auto *edit = new QLineEdit;
    edit->setMaxLength(maxLength);
    // Wide enough to show most of what the box may hold.
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * std::min(maxLength, 30) + 16);
    if (upperCase)
        capitalsAsTyped(edit);
    return edit;
}

// An add/edit dialog of boxes under a heading; save decides whether it closes.
class FormDialog final : public EditDialog {
public:
    // Builds only the surroundings: title row, empty form and button row. The caller adds its rows
    // and sets save before calling exec.
    FormDialog(QWidget *parent, const QString &caption, const QString &heading,
               const QString &picture = {})
        : EditDialog(parent)
    {
        setWindowTitle(caption);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(newTitleRow(newHeading(this, heading)));
        setTitlePicture(picture);
        form_ = new QFormLayout;
        layout->addLayout(form_);
        QPushButton *cancel = nullptr;
        QPushButton *saveButton = nullptr;
        layout->addLayout(newCancelSaveRow(this, cancel, saveButton));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        // If the callback is unset or returns false, the dialog stays open with the typed values,
        // so the user can correct them or cancel.
        connect(saveButton, &QPushButton::clicked, this, [this] {
            if (save && save())
                accept();
        });
    }
    void addRow(const QString &label, QWidget *widget) { form_->addRow(label, widget); }
    // Runs at each press of the Save button. The callers' lambdas capture their own locals by
    // reference, which works because exec returns before those locals go out of scope.
    std::function<bool()> save;

private:
    QFormLayout *form_ = nullptr;
};

} // namespace

// --- the list windows ------------------------------------------------------------------------

ReferenceListDialog::ReferenceListDialog(Tdm &data, const QString &caption, const QString &heading,
                                         const QString &sql, const QList<Column> &columns,
                                         QWidget *parent)
    : QDialog(parent),
      data_(data),
      rows_(data.NewQuery())
{
    setWindowTitle(caption);
    rows_->setSql(sql);
    // The window keeps the query through rows_; the model gets a plain pointer to it and is itself
    // a child of the window.
    model_ = new DatasetModel(rows_.get(), this);
    QList<DatasetModel::Column> shown;
    for (const Column &c : columns)
        shown.append({c.field, c.title});
    model_->setColumns(shown);
    model_->setYesNoStyle(DatasetModel::YesNoStyle::Text);
    grid_ = new QTableView(this);
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    model_->follow(grid_);
    keepColumnsWideEnough(grid_);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newHeading(this, heading));
    layout->addWidget(grid_, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The row methods are pure virtual, so they are called from lambdas at click time, when the
    // subclass is fully constructed. Edit and Delete test for an empty list here, which lets
    // editRow and deleteRow rely on a current row.
    const std::pair<QString, std::function<void()>> actions[] = {
        {tr("&Add"), [this] { addRow(); }},
        {tr("&Edit"),
         [this] {
             if (!rows_->isEmpty())
                 editRow();
         }},
        {tr("&Delete"),
         [this] {
             if (!rows_->isEmpty())
                 deleteRow();
         }},
        {tr("&Close"), [this] { accept(); }}};
    for (const auto &[text, act] : actions) {
        QPushButton *button = newButton(this, text);
        connect(button, &QPushButton::clicked, this, act);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(grid_, &QTableView::doubleClicked, this, [this] {
        if (!rows_->isEmpty())
            editRow();
    });
    resize(560, 420);
    // The query is opened last, when the model, its columns and the grid are already joined to it.
    reopen();
}

// Defined here because the header only forward-declares db::Dataset, and the unique_ptr needs the
// complete type to delete it.
ReferenceListDialog::~ReferenceListDialog() = default;

QString ReferenceListDialog::current(const QString &field) const
{
    return rows_->isEmpty() ? QString() : rows_->asString(field);
}

// Closing and opening runs the SQL again, so rows just saved or deleted are reflected. The search
// for a row is made only when both the field and the key are non-empty; after a delete the list is
// simply opened.
void ReferenceListDialog::reopen(const QString &keyField, const QString &key)
{
    rows_->close();
    rows_->open();
    if (!keyField.isEmpty() && !key.isEmpty())
        rows_->locate(keyField, key);
}

// --- team ----------------------------------------------------------------------------------

// Titled as the menu item and the heading call it: the farm's team.
TfrmStaff::TfrmStaff(Tdm &data, QWidget *parent)
    : ReferenceListDialog(
        data, tr("Team Maintenance"), tr("Team Maintenance"),
        QStringLiteral("SELECT * FROM Staff ORDER BY StaffID"),
        {{QStringLiteral("StaffID"), tr("ID")}, {QStringLiteral("StaffName"), tr("Name")}}, parent)
{
}

// When editing, the name is read from the list's current row, so oldId must be the ID of that row.
void TfrmStaff::addEdit(const QString &oldId)
{
    StaffForm form;
    form.caption =
        oldId.isEmpty() ? QStringLiteral("Add Team Member") : QStringLiteral("Edit Team Member");
    // The ID can be changed in the form, so the old one is passed along with it: changing AB to AC
    // gives oldKey AB and id AC.
    form.oldKey = oldId;
    FormDialog dialog(this, form.caption, form.caption + QLatin1Char('.'));
    QLineEdit *id = box(3, true);
    QLineEdit *name = box(30, false);
    dialog.addRow(tr("ID"), id);
    dialog.addRow(tr("Name"), name);
    if (!oldId.isEmpty()) {
        id->setText(oldId);
        name->setText(current(QStringLiteral("StaffName")));
    }
    dialog.save = [&] {
        form.id = id->text().trimmed();
        form.name = name->text().trimmed();
        const bool saved = SaveStaff(data_, form);
        // The focus moves to the ID box only when a missing ID accompanies the refusal; after
        // another refusal it stays where it was.
        if (!saved && form.id.isEmpty())
            id->setFocus();
        return saved;
    };
    // form.id still holds the trimmed text of the accepted save, so the list is searched for the
    // same key that SaveStaff was given.
    if (dialog.exec() == QDialog::Accepted)
        reopen(QStringLiteral("StaffID"), form.id);
}

void TfrmStaff::editRow()
{
    addEdit(current(QStringLiteral("StaffID")));
}

void TfrmStaff::deleteRow()
{
    // When DeleteStaff returns false the list is not reopened and keeps its current row.
    if (DeleteStaff(data_, current(QStringLiteral("StaffID"))))
        reopen();
}

// --- herds ---------------------------------------------------------------------------------

TfrmHerdMaintenance::TfrmHerdMaintenance(Tdm &data, QWidget *parent)
    : ReferenceListDialog(
        data, tr("Herd Maintenance"), tr("Herd Maintenance"),
        QStringLiteral(
            "SELECT IIf(Hidden=True,'Yes',Null) AS Hide, * FROM Herd ORDER BY Herd.HerdCode"),
        {{QStringLiteral("Hide"), tr("Hidden")},
         {QStringLiteral("HerdCode"), tr("Code")},
         {QStringLiteral("Name"), tr("Name")},
         {QStringLiteral("Address1"), tr("Address 1")},
         {QStringLiteral("Address2"), tr("Address 2")},
         {QStringLiteral("Address3"), tr("Town")},
         {QStringLiteral("Postcode"), tr("Post")},
         {QStringLiteral("Phone"), tr("Phone")}},
        parent)
{
    // Wider than the 560 pixels set by the base class, to suit eight columns.
    resize(860, 420);
    // Seen by the window whichever control has the focus.
    auto *cascade = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), this);
    cascade->setContext(Qt::WindowShortcut);
    connect(cascade, &QShortcut::activated, this, [this] { deleteWithAnimals(); });
}

// Works like the team form, but the boxes are made from a table of fields. As there, the values
// come from the list's current row, so oldCode must belong to it.
void TfrmHerdMaintenance::addEdit(const QString &oldCode)
{
    HerdForm form;
    form.caption = oldCode.isEmpty() ? QStringLiteral("Add Herd") : QStringLiteral("Edit Herd");
    form.oldKey = oldCode;
    FormDialog dialog(this, form.caption, form.caption,
                      oldCode.isEmpty() ? QStringLiteral("CowAdd.bmp")
                                        : QStringLiteral("CowEdit.bmp"));
    // Ties each box to its label, its column in the list, its length limit and the form member
    // that receives it. The column and the member can differ in name: Address3 is shown as Town
    // and stored in form.town.
    struct Field {
        const char *label, *column;
        int length;
        QString HerdForm::*value;
    };
    const Field fields[] = {{"Code", "HerdCode", 7, &HerdForm::code},
                            {"Name", "Name", 35, &HerdForm::name},
                            {"Address 1", "Address1", 35, &HerdForm::address1},
                            {"Address 2", "Address2", 35, &HerdForm::address2},
                            {"Town", "Address3", 35, &HerdForm::town},
                            {"Postcode", "Postcode", 4, &HerdForm::postcode},
                            {"Phone", "Phone", 15, &HerdForm::phone}};
    QList<QLineEdit *> boxes;
    for (const Field &f : fields) {
        QLineEdit *edit = box(f.length, true);
        if (!oldCode.isEmpty())
            edit->setText(current(QString::fromLatin1(f.column)));
        dialog.addRow(tr(f.label), edit);
        boxes << edit;
    }
    auto *hidden = new QCheckBox(tr("Hidden"));
    // The list query gives Yes for a hidden herd and Null otherwise, so any text in Hide ticks the
    // box. A new herd starts unticked.
    hidden->setChecked(!oldCode.isEmpty() && !current(QStringLiteral("Hide")).isEmpty());
    dialog.addRow(QString(), hidden);
    dialog.save = [&] {
        // Boxes were appended in the order of fields, so the same index finds a box and its form
        // member. Changing one order without the other would put values in the wrong members.
        for (int i = 0; i < boxes.size(); ++i)
            form.*(fields[i].value) = boxes[i]->text().trimmed();
        form.hidden = hidden->isChecked();
        Hourglass wait;
        return SaveHerd(data_, form, data_.gaugeProgress());
    };
    if (dialog.exec() == QDialog::Accepted)
        reopen(QStringLiteral("HerdCode"), form.code);
}

void TfrmHerdMaintenance::editRow()
{
    addEdit(current(QStringLiteral("HerdCode")));
}

void TfrmHerdMaintenance::deleteRow()
{
    if (DeleteHerd(data_, current(QStringLiteral("HerdCode"))))
        reopen();
}

// The shortcut does not pass through the Delete button, so the empty-list test is repeated here.
// Unlike deleteRow, this reopens the list whatever the outcome of the call.
void TfrmHerdMaintenance::deleteWithAnimals()
{
    if (rows().isEmpty())
        return;
    Hourglass wait;
    DeleteHerdWithAnimals(data_, current(QStringLiteral("HerdCode")));
    reopen();
}

// Accepting and rejecting a dialog both end in done, so this runs however the window is closed. A
// herd list that is not open is left closed.
void TfrmHerdMaintenance::done(int result)
{
    // The main window's herd selector shows the herds as they now stand.
    if (data_.qHerdList.isOpen()) {
        data_.qHerdList.close();
        data_.qHerdList.open();
    }
    ReferenceListDialog::done(result);
}

// --- user status and vet checks ------------------------------------------------------------

TfrmUserStatus::TfrmUserStatus(Tdm &data, QWidget *parent)
    : ReferenceListDialog(data, tr("User Status Maintenance"), tr("User Status"),
                          QStringLiteral("SELECT * FROM UserStatus ORDER BY UserStatus"),
                          {{QStringLiteral("UserStatus"), tr("User Status")}}, parent)
{
}

// The word is both the key and the only value, so the old word fills the box directly and nothing
// else is read from the list.
void TfrmUserStatus::addEdit(const QString &oldWord)
{
    WordForm form;
    form.caption =
        oldWord.isEmpty() ? QStringLiteral("Add User Status") : QStringLiteral("Edit User Status");
    form.oldKey = oldWord;
    FormDialog dialog(this, form.caption, form.caption);
    QLineEdit *word = box(25, true);
    word->setText(oldWord);
    dialog.addRow(tr("User Status"), word);
    dialog.save = [&] {
        form.word = word->text().trimmed();
        // An empty word counts as success without calling SaveUserStatus: the dialog closes,
        // nothing is stored, and reopen gets an empty key and so makes no search.
        return form.word.isEmpty() || SaveUserStatus(data_, form);
    };
    if (dialog.exec() == QDialog::Accepted)
        reopen(QStringLiteral("UserStatus"), form.word);
}

void TfrmUserStatus::editRow()
{
    addEdit(current(QStringLiteral("UserStatus")));
}

void TfrmUserStatus::deleteRow()
{
    if (DeleteUserStatus(data_, current(QStringLiteral("UserStatus"))))
        reopen();
}

// As with the herds, the shared list is brought up to date on closing, but only if it is already
// open.
void TfrmUserStatus::done(int result)
{
    if (data_.qUserStatus.isOpen())
        data_.qUserStatus.refresh();
    ReferenceListDialog::done(result);
}

TfrmVetCheck::TfrmVetCheck(Tdm &data, QWidget *parent)
    : ReferenceListDialog(
        data, tr("Vet Check Maintenance"), tr("Vet Check"),
        QStringLiteral("SELECT * FROM VetCheck ORDER BY Fixed, VetCheck"),
        {{QStringLiteral("VetCheck"), tr("Vet Check")}, {QStringLiteral("Fixed"), tr("Fixed")}},
        parent)
{
}

// Follows the user status form, including closing without a save on an empty word, but keeps the
// letters as typed instead of turning them into capitals.
void TfrmVetCheck::addEdit(const QString &oldReason)
{
    WordForm form;
    form.caption =
        oldReason.isEmpty() ? QStringLiteral("Add Vet Check") : QStringLiteral("Edit Vet Check");
    form.oldKey = oldReason;
    FormDialog dialog(this, form.caption, form.caption);
    QLineEdit *reason = box(25, false);
    reason->setText(oldReason);
    dialog.addRow(tr("Vet Check"), reason);
    dialog.save = [&] {
        form.word = reason->text().trimmed();
        return form.word.isEmpty() || SaveVetCheck(data_, form);
    };
    if (dialog.exec() == QDialog::Accepted)
        reopen(QStringLiteral("VetCheck"), form.word);
}

// VetCheckEditable is asked before the form opens, so a refused reason never reaches it. The
// reason is read once and used for both the question and the form.
void TfrmVetCheck::editRow()
{
    const QString reason = current(QStringLiteral("VetCheck"));
    if (VetCheckEditable(data_, reason))
        addEdit(reason);
}

// There is no such question before a delete; the decision is left to DeleteVetCheck, whose result
// tells whether to reopen.
void TfrmVetCheck::deleteRow()
{
    if (DeleteVetCheck(data_, current(QStringLiteral("VetCheck"))))
        reopen();
}

// --- event colours ---------------------------------------------------------------------------

TfrmEventColour::TfrmEventColour(QWidget *parent) : QDialog(parent), colours_(EventColourTable)
{
    setWindowTitle(tr("Event Colours"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newHeading(this, tr("Event Colours.")));
    auto *grid = new QGridLayout;
    // Event numbers start at 1 and array positions at 0, hence n - 1 throughout. Six events fill a
    // block of three columns before the next block starts: event 6 is at row 5, column 0, and
    // event 8 at row 1, column 3, with its buttons in columns 4 and 5.
    for (int n = 1; n <= 11; ++n) {
        auto *label = new QLabel(EventColourLabel(n), this);
        // Without this the label would not paint the background colour that showSample puts in its
        // palette.
        label->setAutoFillBackground(true);
        label->setMinimumWidth(160);
        label->setContentsMargins(6, 3, 6, 3);
        // Must be stored before showSample below, which fetches the label from this array.
        samples_[std::size_t(n - 1)] = label;
        const int row = (n - 1) % 6;
        const int col = (n - 1) / 6 * 3;
        grid->addWidget(label, row, col);
        QPushButton *text = newButton(this, tr("Text"));
        QPushButton *back = newButton(this, tr("Background"));
        // n is captured by value, so each button keeps its own event number after the loop moves
        // on.
        connect(text, &QPushButton::clicked, this, [this, n] { choose(n, false); });
        connect(back, &QPushButton::clicked, this, [this, n] { choose(n, true); });
        grid->addWidget(text, row, col + 1);
        grid->addWidget(back, row, col + 2);
        showSample(n);
    }
    layout->addLayout(grid);
    QPushButton *cancel = nullptr;
    QPushButton *saveButton = nullptr;
    layout->addLayout(newCancelSaveRow(this, cancel, saveButton));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
}

// Recolours the sample from the stored names. A name that gives no valid colour is shown as black
// for the text or white for the background, without changing what is stored.
void TfrmEventColour::showSample(int n)
{
    const EventColourPair &pair = colours_[std::size_t(n - 1)];
    QLabel *label = sample(n);
    QPalette palette = label->palette();
    const QColor text = colourFromName(pair.text);
    const QColor back = colourFromName(pair.background);
    palette.setColor(QPalette::WindowText, text.isValid() ? text : QColor(Qt::black));
    palette.setColor(QPalette::Window, back.isValid() ? back : QColor(Qt::white));
    label->setPalette(palette);
}

// Stores the colour as a name in this dialog's copy and repaints the sample; nothing is written
// out until save.
void TfrmEventColour::setColour(int n, bool background, const QColor &colour)
{
    EventColourPair &pair = colours_[std::size_t(n - 1)];
    (background ? pair.background : pair.text) = colourToName(colour);
    showSample(n);
}

void TfrmEventColour::choose(int n, bool background)
{
    const EventColourPair &pair = colours_[std::size_t(n - 1)];
    const QColor start = colourFromName(background ? pair.background : pair.text);
    const QColor chosen = QColorDialog::getColor(start.isValid() ? start : QColor(Qt::black), this);
    // Cancelling the colour dialog returns an invalid colour, which leaves the pair as it was.
    if (chosen.isValid())
        setColour(n, background, chosen);
}

// On failure the reason is shown and false keeps the dialog open, so the chosen colours are still
// there for another try.
bool TfrmEventColour::save()
{
    QString why;
    if (SaveEventColours(colours_, &why))
        return true;
    prompter().error(QStringLiteral("The event colours could not be saved: ") + why);
    return false;
}

} // namespace qw
