/*
 * Shows one cow's three scores as drop-down lists and writes the choices back as single letters.
 * The constructor turns each stored letter into a list index with ScoreIndex, and save() takes the
 * first letter of each chosen entry through letterOf. The form is held by reference, so the caller
 * sees the new letters. The event filter on the lists lets a key from A to E choose an entry and
 * step to the next box.
 */
#include "animals/ui/AddEditWorkabilities.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

namespace {

// An entry's first character is its score letter. A list with no choice gives a null string, so
// the form can tell "not scored" from a letter.
QString letterOf(const QComboBox *box)
{
    return box->currentIndex() < 0 ? QString() : box->currentText().left(1);
}

} // namespace

TfrmAddEditWorkabilities::TfrmAddEditWorkabilities(WorkabilityForm &form, QWidget *parent)
    : EditDialog(parent),
      form_(form)
{
    setWindowTitle(form.caption);
    // The mode sets the tint, the heading and the picture together: green for adding, blue for
    // editing.
    const bool adding = form.adding();
    QPalette tint = palette();
    tint.setColor(QPalette::Window, adding ? QColor(0xE0, 0xF5, 0xE0) : QColor(0xE0, 0xE8, 0xF8));
    setPalette(tint);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    lblTitle = new QLabel(adding ? QStringLiteral("Add Workabilities.")
                                 : QStringLiteral("Edit Workabilities."),
                          this);
    QFont big = lblTitle->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    lblTitle->setFont(big);
    layout->addLayout(newTitleRow(lblTitle));
    setTitlePicture(adding ? QStringLiteral("CowAdd.bmp") : QStringLiteral("CowEdit.bmp"));

    auto *fields = new QFormLayout;
    pnlID = new QLabel(form.cowId, this);
    pnlName = new QLabel(form.name, this);
    fields->addRow(QStringLiteral("Cow ID"), pnlID);
    fields->addRow(QStringLiteral("Name"), pnlName);
    auto scoreBox = [this](const QStringList &items, const QString &letter) {
        auto *box = new QComboBox(this);
        box->addItems(items);
        // Adding items to an empty list selects the first one, so the index is set afterwards. An
        // index of -1 leaves the list without a choice.
        box->setCurrentIndex(ScoreIndex(letter));
        box->setMinimumWidth(200);
        // Routes the list's key events through eventFilter() before the list handles them.
        box->installEventFilter(this);
        return box;
    };
    cmbLikability = scoreBox(LikabilityItems(), form.likability);
    cmbTemperament = scoreBox(TemperamentItems(), form.temperament);
    cmbMilkingSpeed = scoreBox(MilkingSpeedItems(), form.milkingSpeed);
    fields->addRow(QStringLiteral("Likability"), cmbLikability);
    fields->addRow(QStringLiteral("Temperament"), cmbTemperament);
    fields->addRow(QStringLiteral("Milking Speed"), cmbMilkingSpeed);
    layout->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    btnSave = new QPushButton(QStringLiteral("&Save"), this);
    btnClear = new QPushButton(QStringLiteral("&Clear"), this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    // Stays hidden until the opener calls setClearVisible(true).
    btnClear->hide();
    buttons->addStretch(1);
    for (QPushButton *b : {btnSave, btnClear, btnCancel}) {
        // Without auto-default, QDialog does not pick one of these as the button that Enter
        // presses.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, &TfrmAddEditWorkabilities::save);
    // Closes only when ClearWorkability reports success; otherwise the dialog stays as it was.
    connect(btnClear, &QPushButton::clicked, this, [this] {
        if (ClearWorkability(form_.nationalId))
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAddEditWorkabilities::setClearVisible(bool visible)
{
    btnClear->setVisible(visible);
}

// The letters go into the caller's form before SaveWorkability checks them, so they stay there
// even when a score is refused. A refusal puts the focus on the list concerned.
void TfrmAddEditWorkabilities::save()
{
    form_.likability = letterOf(cmbLikability);
    form_.temperament = letterOf(cmbTemperament);
    form_.milkingSpeed = letterOf(cmbMilkingSpeed);
    switch (SaveWorkability(form_)) {
    case ScoreBox::None: accept(); return;
    case ScoreBox::Likability: cmbLikability->setFocus(); return;
    case ScoreBox::Temperament: cmbTemperament->setFocus(); return;
    case ScoreBox::MilkingSpeed: cmbMilkingSpeed->setFocus(); return;
    }
}

// Releasing a score letter in a list moves on to the next box.
bool TfrmAddEditWorkabilities::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QComboBox *>(watched);
    if (box && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key >= Qt::Key_A && key <= Qt::Key_E) {
            // Qt numbers the letter keys in sequence, so A gives index 0 and C gives 2, the third
            // entry. This relies on the lists running in letter order from A.
            box->setCurrentIndex(key - Qt::Key_A);
            focusNextChild();
            // The release is used up here, so neither the base class nor the list acts on it
            // again.
            return true;
        }
    }
    return EditDialog::eventFilter(watched, event);
}

} // namespace qw
