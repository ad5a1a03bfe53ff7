/*
 * Shows a modal dialog with two cow lists, the cows on offer on the left and the chosen ones on
 * the right, and passes moves, imports and typed IDs to the CowListPicker that holds both lists.
 * These actions run through guarded(), which reports a failure and then brings the cow count and
 * column widths up to date with showLists(). picker() builds the CowListPicker and the two grid
 * models on first use, so dm must be set by then, though not when the dialog is constructed.
 * Showing the dialog runs FormShow(), which refills the group box and starts the picker with the
 * current group and herd.
 */
#include "events/ui/GroupEvent.h"

#include "core/ErrorHandler.h"
#include "core/Tdm.h"
#include "core/SharedGlobals.h"
#include "core/ui/DatasetModel.h"
#include "events/CowListPicker.h"
#include "platform/Prompter.h"
#include "shell/MainServices.h"
#include "shell/ui/ReadOnlyGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

TfrmGroupEvent *frmGroupEvent = nullptr;

namespace {

// One row at a time can be selected, which matches AddCow() and RemoveCow() moving a single cow.
// The grid has no model yet; picker() attaches it.
QTableView *newCowGrid(QWidget *parent)
{
    QTableView *grid = newReadOnlyGrid(parent);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setMinimumSize(300, 360);
    return grid;
}

} // namespace

TfrmGroupEvent::TfrmGroupEvent(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmGroupEvent"));
    setWindowTitle(QStringLiteral("Select Group"));
    setModal(true);

    lblTitle = new QLabel(QStringLiteral("Transfer Cows"), this);
    QFont heading = lblTitle->font();
    heading.setBold(true);
    // Scaled from the label's own font, so the heading keeps its proportion whatever the base
    // size: 10 points become 14.
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    lblTitle->setFont(heading);
    cmbGroup = new QComboBox(this);
    cmbGroup->setMinimumWidth(260);
    dbgSource = newCowGrid(this);
    dbgDest = newCowGrid(this);
    btnAdd = new QPushButton(QStringLiteral(">"), this);
    btnAdd->setToolTip(QStringLiteral("Add the selected cow"));
    btnRemove = new QPushButton(QStringLiteral("<"), this);
    btnRemove->setToolTip(QStringLiteral("Remove the selected cow"));
    btnAddAll = new QPushButton(QStringLiteral(">>"), this);
    btnAddAll->setToolTip(QStringLiteral("Add every cow of the group"));
    btnClear = new QPushButton(QStringLiteral("Clear"), this);
    btnClear->setToolTip(QStringLiteral("Empty the list"));
    edtAddCow = new QLineEdit(this);
    edtAddCow->setMaximumWidth(90);
    // The filter sees a key before the line edit does. This lets Enter add the typed cow instead
    // of going on to the dialog, where it could press a button.
    edtAddCow->installEventFilter(this);
    pnlCowCount = new QLabel(QStringLiteral("0"), this);
    pnlCowCount->setFrameShape(QFrame::Panel);
    pnlCowCount->setFrameShadow(QFrame::Sunken);
    pnlCowCount->setMinimumWidth(60);
    pnlCowCount->setAlignment(Qt::AlignCenter);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnFiles = new QPushButton(QStringLiteral("Files"), this);
    // setMenu() does not take ownership of the menu, so the button is made its parent and deletes
    // it.
    auto *files = new QMenu(btnFiles);
    files->addAction(QStringLiteral("Import NLIS List"), this,
                     &TfrmGroupEvent::ImportNLISList1Click);
    files->addAction(QStringLiteral("Import Cow List"), this, &TfrmGroupEvent::ImportCowList1Click);
    files->addSeparator();
    files->addAction(QStringLiteral("Save As Group"), this, &TfrmGroupEvent::SaveAsGroup1Click);
    btnFiles->setMenu(files);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Group:"), this));
    top->addWidget(cmbGroup);
    top->addStretch();
    // Equal stretches above and below keep the four buttons centred between the grids.
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *button : {btnAdd, btnRemove, btnAddAll, btnClear})
        middle->addWidget(button);
    middle->addStretch();
    auto *grids = new QHBoxLayout;
    grids->addWidget(dbgSource);
    grids->addLayout(middle);
    grids->addWidget(dbgDest);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Add Cow ID:"), this));
    bottom->addWidget(edtAddCow);
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Cows Listed"), this));
    bottom->addWidget(pnlCowCount);
    bottom->addSpacing(20);
    bottom->addWidget(btnFiles);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(top);
    layout->addLayout(grids);
    layout->addLayout(bottom);

    // The signal also fires while FormShow() refills the box; filling_ tells those changes from a
    // choice made by the user.
    connect(cmbGroup, &QComboBox::currentTextChanged, this, [this] {
        if (!filling_)
            ChangeGroup();
    });
    connect(btnAdd, &QPushButton::clicked, this, &TfrmGroupEvent::AddCow);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmGroupEvent::RemoveCow);
    connect(btnAddAll, &QPushButton::clicked, this, &TfrmGroupEvent::btnAddAllClick);
    connect(btnClear, &QPushButton::clicked, this, &TfrmGroupEvent::btnClearClick);
    // AddCow() takes no argument, so the index carried by the signal is dropped and a double click
    // does just what the button does.
    connect(dbgSource, &QTableView::doubleClicked, this, &TfrmGroupEvent::AddCow);
    connect(dbgDest, &QTableView::doubleClicked, this, &TfrmGroupEvent::RemoveCow);
    connect(btnOK, &QPushButton::clicked, this, &TfrmGroupEvent::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmGroupEvent::~TfrmGroupEvent()
{
    // The global is cleared only when it points to this dialog, so destroying another instance
    // leaves it intact.
    if (frmGroupEvent == this)
        frmGroupEvent = nullptr;
}

// The picker is made before the models because they point to its two datasets. Both grids share
// one column list, so a column added there appears on both sides. The first call dereferences dm;
// later calls return the same object.
CowListPicker &TfrmGroupEvent::picker()
{
    if (!picker_) {
        picker_ = std::make_unique<CowListPicker>(*dm);
        const QList<DatasetModel::Column> columns{
            {QStringLiteral("CowID"), QStringLiteral("ID")},
            {QStringLiteral("Name"), QStringLiteral("Name")},
            {QStringLiteral("Status"), QStringLiteral("Status")}};
        sourceModel_ = new DatasetModel(&picker_->available(), this);
        sourceModel_->setColumns(columns);
        dbgSource->setModel(sourceModel_);
        sourceModel_->follow(dbgSource);
        destModel_ = new DatasetModel(&picker_->chosen(), this);
        destModel_->setColumns(columns);
        dbgDest->setModel(destModel_);
        destModel_->follow(dbgDest);
    }
    return *picker_;
}

// The label and the picker's own title are set together so that they agree. The call to picker()
// means that dm must exist here too.
void TfrmGroupEvent::setTitle(const QString &title)
{
    lblTitle->setText(title);
    picker().title = title;
}

// The dialog is reused, so its groups are read again when it is shown, which brings in groups
// added since the last use.
void TfrmGroupEvent::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Any exception is stopped here, because one that left a slot would run into the Qt event loop.
// The lists are refreshed on both paths, since an action that failed halfway may already have
// moved cows.
void TfrmGroupEvent::guarded(const std::function<void()> &action)
{
    try {
        action();
    } catch (...) {
        HandleApplicationException(std::current_exception());
    }
    showLists();
}

void TfrmGroupEvent::showLists()
{
    // picker_ is still empty when picker() itself failed inside guarded().
    if (!picker_)
        return;
    pnlCowCount->setText(QString::number(picker_->CowCount()));
    dbgSource->resizeColumnsToContents();
    dbgDest->resizeColumnsToContents();
}

// Without main services the box is left empty and the picker starts with no groups, an empty group
// and an empty herd.
void TfrmGroupEvent::FormShow()
{
    guarded([this] {
        const QStringList groups = mainServices ? mainServices->GroupItems() : QStringList();
        const QString group = mainServices ? mainServices->CurrentGroup() : QString();
        // clear(), addItems() and setCurrentText() can each emit currentTextChanged. Without the
        // flag ChangeGroup() would run in the middle of the refill, before the picker has been
        // given its new groups and herd.
        filling_ = true;
        cmbGroup->clear();
        cmbGroup->addItems(groups);
        // The box is not editable, so this selects the entry with that text and changes nothing
        // when no entry matches.
        cmbGroup->setCurrentText(group);
        filling_ = false;
        picker().FormShow(groups, group, mainServices ? mainServices->CurrentHerd() : QString());
    });
}

void TfrmGroupEvent::ChangeGroup()
{
    guarded([this] { picker().ChangeGroup(cmbGroup->currentText()); });
}

void TfrmGroupEvent::AddCow()
{
    guarded([this] { picker().AddCow(); });
    // Focus returns to the source grid, away from the button just pressed, so the next cow can be
    // picked from the keyboard.
    dbgSource->setFocus();
}

void TfrmGroupEvent::RemoveCow()
{
    guarded([this] { picker().RemoveCow(); });
    dbgDest->setFocus();
}

void TfrmGroupEvent::btnAddAllClick()
{
    guarded([this] { picker().btnAddAllClick(); });
}

void TfrmGroupEvent::btnClearClick()
{
    guarded([this] { picker().btnClearClick(); });
}

// Only closes the dialog with the accepted result. The chosen cows stay in the picker, where they
// can be read through picker() afterwards.
void TfrmGroupEvent::btnOKClick()
{
    accept();
}

void TfrmGroupEvent::ImportNLISList1Click()
{
    // The file is asked for before guarded() starts, so the guard covers the import itself and the
    // question stays outside it.
    const QString file = prompter().openFile(QStringLiteral("Import NLIS List"), DataPath,
                                             QStringLiteral("NLIS List (*.csv *.txt)"));
    guarded([this, file] { picker().ImportNLISList(file); });
}

void TfrmGroupEvent::ImportCowList1Click()
{
    const QString file = prompter().openFile(QStringLiteral("Import Cow List"), DataPath,
                                             QStringLiteral("Cow List (*.csv *.txt)"));
    guarded([this, file] { picker().ImportCowList(file); });
}

void TfrmGroupEvent::SaveAsGroup1Click()
{
    guarded([this] { picker().SaveAsGroup1Click(); });
}

// An added cow empties the box for the next ID, SelectText marks the text so that typing replaces
// it, and a refusal leaves it as typed. Focus comes back in all cases, also after a failure that
// guarded() has reported.
void TfrmGroupEvent::edtAddCowKeyPress()
{
    guarded([this] {
        switch (picker().edtAddCowKeyPress(edtAddCow->text())) {
        case CowListPicker::TypedCow::Added: edtAddCow->clear(); break;
        case CowListPicker::TypedCow::SelectText: edtAddCow->selectAll(); break;
        case CowListPicker::TypedCow::Refused: break;
        }
    });
    edtAddCow->setFocus();
}

bool TfrmGroupEvent::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtAddCow && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            edtAddCowKeyPress();
            // True stops the key here, so that neither the line edit nor the dialog acts on it as
            // well.
            return true;
        }
        // Let through unchanged so that it can reach the dialog, where Escape rejects.
        if (key->key() == Qt::Key_Escape)
            return false;
        const QString text = key->text();
        // Only printable characters are put to AddCowKeyAllowed(). Backspace carries a control
        // character and the arrow keys carry no text, so editing keys still work.
        if (!text.isEmpty() && text.at(0).isPrint() && !CowListPicker::AddCowKeyAllowed(text.at(0)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qw
