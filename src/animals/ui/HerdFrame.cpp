/*
 * Puts the group list, the group editor and the cow list on one page and leaves the work on groups
 * to HerdGroups. Clicks, menu choices and entered values go from the widgets to groups_, which is
 * given the page itself, while the main window reaches the page through hooks. While filling_ is
 * set, handlers that check it ignore signals caused by the page's own filling, so these are not
 * taken for the user's edits. Rows of lbGroupFields index editor.rows() directly, so the two must
 * keep the same order.
 */
#include "animals/ui/HerdFrame.h"

#include "animals/herd/HerdGroups.h"
#include "core/Common.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "core/settings/NumericSettings.h"
#include "core/ui/DatasetModel.h"
#include "shell/ui/DateBox.h"
#include "shell/GroupFiles.h"
#include "shell/MainServices.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/ui/ColumnWidths.h"
#include "shell/ui/DialogParts.h"
#include "shell/ui/GridLayoutView.h"
#include "shell/ui/ReadOnlyGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace qw {

namespace {

// Passed with a group's name to the calls that load and save the cow list's columns, sort and
// print layouts, so each group has its own.
const QString kGroups = QStringLiteral("Groups");
const QString kLayout = QStringLiteral("Layout");

QTableView *newGrid(QWidget *parent)
{
    QTableView *grid = newReadOnlyGrid(parent);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(20);
    return grid;
}

// The range is checked first because at() needs a valid index. The field's name is matched without
// regard to case.
bool isSampleColumn(const DatasetModel &model, int column)
{
    return column >= 0 && column < model.columns().size()
           && model.columns().at(column).field.compare(QLatin1String("Sample"), Qt::CaseInsensitive)
                  == 0;
}

// The cow list: the column "Sample" shows each row's number, as the printed list does.
class CowListModel final : public DatasetModel {
public:
    using DatasetModel::DatasetModel;
    // The number comes from the row's place and not from the cow, so after a new sort the first
    // row still shows 1. Roles other than text, value and alignment return nothing for this
    // column.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || !isSampleColumn(*this, index.column()))
            return DatasetModel::data(index, role);
        // The number is the cell's value too, so the CSV export writes it.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return index.row() + 1;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
};

} // namespace

// The globals must be set before the page is made, since the constructor this passes them to
// dereferences both.
TfraHerd::TfraHerd(QWidget *parent) : TfraHerd(mainServices, dm, parent) {}

// HerdGroups receives the page before any widget exists. The hooks are connected after build
// because the functions behind them use the widgets it creates.
TfraHerd::TfraHerd(MainServices *services, Tdm *data, QWidget *parent)
    : PageFrame(parent),
      services_(*services),
      dm_(*data),
      groups_(std::make_unique<HerdGroups>(*this, *services, *data))
{
    setObjectName(QStringLiteral("FHerdFrame"));
    build();
    connectHooks();
}

TfraHerd::~TfraHerd()
{
    // The main window's services may be gone already (they go before its child widgets).
    if (mainServices != &services_)
        return;
    MainServices::Hooks &hooks = services_.hooks;
    // The hooks hold functions that capture this page, and one left set could be called after the
    // page is destroyed.
    hooks.SetCowListSQL = nullptr;
    hooks.DisplayCowListReport = nullptr;
    hooks.HerdPageGroupChanged = nullptr;
    hooks.LoadGroupLayout = nullptr;
}

// A hook added here must also be cleared in the destructor.
void TfraHerd::connectHooks()
{
    MainServices::Hooks &hooks = services_.hooks;
    hooks.SetCowListSQL = [this](bool createReport) { SetCowListSQL(createReport); };
    hooks.DisplayCowListReport = [this] { DisplayCowListReport(); };
    hooks.HerdPageGroupChanged = [this] { GroupChanged(); };
    hooks.LoadGroupLayout = [this](const QString &group) { ShowCowList(group); };
}

// --- layout ------------------------------------------------------------------------------------

void TfraHerd::build()
{
    auto *outer = new QVBoxLayout(this);
    auto *caption = new QLabel(QStringLiteral("Group List"), this);
    QFont bold = caption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    caption->setFont(bold);
    outer->addWidget(caption);

    splitter = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(splitter, 1);

    // Left: the groups.
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *groupsTitle = new QLabel(QStringLiteral("Management Groups"), left);
    groupsTitle->setFont(bold);
    leftLayout->addWidget(groupsTitle);
    dbgGroups = newGrid(left);
    groupModel_ = new DatasetModel(&dm_.qGroups, dbgGroups);
    // The order matters: ApplyLayout, fitGroupList and the saving of widths refer to the name as
    // column 0 and the total as column 1.
    groupModel_->setColumns({{QStringLiteral("GroupName"), QStringLiteral("Group Name")},
                             {QStringLiteral("Total"), QStringLiteral("Total")}});
    dbgGroups->setModel(groupModel_);
    groupModel_->follow(dbgGroups);
    leftLayout->addWidget(dbgGroups, 1);
    auto *moves = new QHBoxLayout;
    btnMoveUp = new QPushButton(QStringLiteral("Move &Up"), left);
    btnMoveDown = new QPushButton(QStringLiteral("Move &Down"), left);
    moves->addWidget(btnMoveUp);
    moves->addWidget(btnMoveDown);
    leftLayout->addLayout(moves);

    // Right: the buttons, the editor, the cow list.
    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    btnPrint = new QPushButton(QStringLiteral("&Print"), right);
    pumReportLayout = new QMenu(btnPrint);
    btnSetColumns = new QPushButton(QStringLiteral("Set &Columns"), right);
    btnManageGroups = new QPushButton(QStringLiteral("&Manage Groups"), right);
    for (QPushButton *b : {btnPrint, btnSetColumns, btnManageGroups})
        buttons->addWidget(b);
    buttons->addStretch(1);
    rightLayout->addLayout(buttons);

    pnlGroupEditor = new QWidget(right);
    buildEditor(pnlGroupEditor);
    // Stays hidden until ShowEditor finds the editor open.
    pnlGroupEditor->hide();
    rightLayout->addWidget(pnlGroupEditor);

    auto *listRow = new QHBoxLayout;
    dbgCowList = newGrid(right);
    cowModel_ = new CowListModel(&dm_.qCow, dbgCowList);
    dbgCowList->setModel(cowModel_);
    cowModel_->follow(dbgCowList);
    dbgCowList->horizontalHeader()->setSectionsMovable(true);
    dbgCowList->horizontalHeader()->setSectionsClickable(true);
    dbgCowList->horizontalHeader()->setSortIndicatorShown(true);
    listRow->addWidget(dbgCowList, 1);
    clbColumns = new QListWidget(right);
    clbColumns->setFixedWidth(170);
    clbColumns->hide();
    listRow->addWidget(clbColumns);
    rightLayout->addLayout(listRow, 1);
    // Extra width goes to the cow list's side when the page grows.
    splitter->setStretchFactor(1, 1);
    // Runs before the resize signals are connected below, so putting the stored widths on screen
    // does not write them to the settings again.
    ApplyLayout();

    connect(dbgGroups, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // The name is taken from the row clicked, without relying on the dataset having moved to
        // it yet.
        const QString name =
            dm_.qGroups
                .value(index.row(), dm_.qGroups.checkedFieldIndex(QStringLiteral("GroupName")))
                .toString();
        groups_->GroupClicked(name);
        fillColumnList();
    });
    // Queued so that the widths are measured after the reset is over and the view has taken in the
    // new rows.
    connect(
        groupModel_, &QAbstractItemModel::modelReset, this, [this] { fitGroupList(); },
        Qt::QueuedConnection);
    connect(dbgGroups->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int, int, int) {
                // Widening done by fitGroupList is not the user's choice and must not replace the
                // stored widths.
                if (fittingGroups_)
                    return;
                WriteConfig(kLayout, QStringLiteral("GroupListNameWidth"),
                            QString::number(dbgGroups->columnWidth(0)));
                WriteConfig(kLayout, QStringLiteral("GroupListTotalWidth"),
                            QString::number(dbgGroups->columnWidth(1)));
            });
    // The splitter sends this signal when the handle is dragged and not for setSizes, so the
    // widening in fitGroupList is not stored.
    connect(splitter, &QSplitter::splitterMoved, this, [this] {
        WriteConfig(kLayout, QStringLiteral("GroupListWidth"),
                    QString::number(splitter->sizes().value(0)));
    });
    // The group moved is the list's current row.
    auto rowGroup = [this] {
        // A closed or empty list has no current row to read, so the page's current group is used
        // instead.
        db::Dataset &list = dm_.qGroups;
        return list.isOpen() && !list.isEmpty() ? list.asString(QStringLiteral("GroupName"))
                                                : currentGroup();
    };
    connect(btnMoveUp, &QPushButton::clicked, this,
            [this, rowGroup] { groups_->MoveGroup(rowGroup(), true); });
    connect(btnMoveDown, &QPushButton::clicked, this,
            [this, rowGroup] { groups_->MoveGroup(rowGroup(), false); });

    fillPrintMenu(
        pumReportLayout, [this](int layout) { groups_->Print(layout); },
        [this] { ExportGridToChosenFile(dbgCowList); });
    connect(btnPrint, &QPushButton::clicked, this, [this] {
        // Set up again at each press, because the current group may have changed since the menu
        // was last shown.
        SetLayoutMenu(kGroups, currentGroup(), pumReportLayout);
        pumReportLayout->exec(btnPrint->mapToGlobal(QPoint(0, btnPrint->height())));
    });
    connect(btnSetColumns, &QPushButton::clicked, this, [this] {
        // The list is shown or hidden first, since fillColumnList returns at once while it is
        // hidden.
        clbColumns->setVisible(!clbColumns->isVisible());
        fillColumnList();
    });
    connect(clbColumns, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // Setting the check marks in fillColumnList sends this signal too, and without the test
        // each mark would be handled as a choice and reload the cow list.
        if (filling_)
            return;
        SetColumnSelected(kGroups, currentGroup(), item->text(), item->checkState() == Qt::Checked);
        ShowCowList(currentGroup());
    });
    connect(btnManageGroups, &QPushButton::clicked, this, [this] { OpenGroupsWindow(); });

    QHeaderView *titles = dbgCowList->horizontalHeader();
    connect(titles, &QHeaderView::sectionClicked, this, &TfraHerd::cowTitleClicked);
    connect(titles, &QHeaderView::sectionMoved, this,
            [this](int, int, int) { SaveGridLayout(dbgCowList, kGroups, currentGroup()); });
    connect(titles, &QHeaderView::sectionResized, this, [this](int, int, int) {
        // Loading a group's columns resizes them as well; only a resize outside that loading is
        // saved.
        if (!filling_)
            SaveGridLayout(dbgCowList, kGroups, currentGroup());
    });
}

void TfraHerd::buildEditor(QWidget *panel)
{
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    lbGroupFields = new QListWidget(panel);
    lbGroupFields->setFixedWidth(190);
    lbGroupFields->setMinimumHeight(230);
    layout->addWidget(lbGroupFields);

    auto *middle = new QVBoxLayout;
    lblItem = new QLabel(panel);
    QFont bold = lblItem->font();
    bold.setBold(true);
    lblItem->setFont(bold);
    middle->addWidget(lblItem);
    cmbOperator = new QComboBox(panel);
    cmbOperator->setMinimumWidth(180);
    middle->addWidget(cmbOperator);
    auto *boxes = new QGridLayout;
    // Each of the ten rows holds a text box and a date box in the same grid cell, and
    // showValueBoxes shows at most one of them. Ten rows need nine separators, hence the test on i
    // below.
    for (int i = 0; i < 10; ++i) {
        edtValue[std::size_t(i)] = new QLineEdit(panel);
        edtValue[std::size_t(i)]->setMaximumWidth(150);
        capitalsAsTyped(edtValue[std::size_t(i)]);
        // A number box takes only what can make a number.
        numberOnly_.at(std::size_t(i)) = new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), edtValue[std::size_t(i)]);
        deValue[std::size_t(i)] = newDateBox(panel, true);
        boxes->addWidget(edtValue[std::size_t(i)], i, 0);
        boxes->addWidget(deValue[std::size_t(i)], i, 0);
        if (i < 9) {
            lblBetween[std::size_t(i)] = new QLabel(QStringLiteral("OR"), panel);
            boxes->addWidget(lblBetween[std::size_t(i)], i, 1);
        }
    }
    middle->addLayout(boxes);
    middle->addStretch(1);
    layout->addLayout(middle);
    clbItems = new QListWidget(panel);
    clbItems->setFixedWidth(200);
    // The buttons stay where they are whether the list shows or not.
    QSizePolicy keepPlace = clbItems->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    clbItems->setSizePolicy(keepPlace);
    layout->addWidget(clbItems);

    auto *actions = new QVBoxLayout;
    btnClear = new QPushButton(QStringLiteral("&Clear"), panel);
    btnApply = new QPushButton(QStringLiteral("&Apply"), panel);
    btnGroupFiles = new QPushButton(QStringLiteral("&Group Files"), panel);
    pumGroupFiles = new QMenu(btnGroupFiles);
    pumGroupFiles->addAction(QStringLiteral("New"), this, [this] { groups_->NewGroup(); });
    pumGroupFiles->addAction(QStringLiteral("Save"), this, [this] { groups_->SaveGroup(); });
    pumGroupFiles->addAction(QStringLiteral("Save As"), this, [this] { groups_->SaveGroupAs(); });
    pumGroupFiles->addAction(QStringLiteral("Rename"), this, [this] { groups_->RenameGroup(); });
    pumGroupFiles->addAction(QStringLiteral("Delete"), this, [this] { groups_->DeleteGroup(); });
    btnGroupFiles->setMenu(pumGroupFiles);
    for (QPushButton *b : {btnClear, btnApply, btnGroupFiles})
        actions->addWidget(b);
    actions->addStretch(1);
    layout->addLayout(actions);
    layout->addStretch(1);

    // Typing a field's name walks the list one field at a time: the field is shown once the
    // typing stops, not at each field passed (a pick list of every cow is slow to fill).
    fieldShowDelay_ = new QTimer(this);
    fieldShowDelay_->setSingleShot(true);
    // Each start begins the wait anew: with fields passed at 0, 100 and 200 ms, only the third is
    // shown, at 500 ms.
    fieldShowDelay_->setInterval(300);
    connect(fieldShowDelay_, &QTimer::timeout, this,
            [this] { showField(lbGroupFields->currentRow()); });
    connect(lbGroupFields, &QListWidget::currentRowChanged, this, [this](int row) {
        // Done even while filling, so the highlight follows the row at all times.
        markSelectedField(row);
        if (filling_)
            return;
        // Focus in the list with no mouse button down means the row was reached by keyboard. A
        // click, or a row set from code, shows the field at once.
        if (lbGroupFields->hasFocus() && QApplication::mouseButtons() == Qt::NoButton)
            fieldShowDelay_->start();
        else
            showField(row);
    });
    connect(cmbOperator, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_)
            return;
        const int row = currentField();
        if (row < 0)
            return;
        const GroupField &f = groups_->editor.rows()[std::size_t(row)].field;
        if (f.pickList()) {
            // For a pick list only the first two operators work on checked items. The others clear
            // the marks, so enteredValues returns no items for them.
            const bool list = index == 0 || index == 1;
            if (!list)
                for (int i = 0; i < clbItems->count(); ++i)
                    clbItems->item(i)->setCheckState(Qt::Unchecked);
            clbItems->setVisible(list);
        } else {
            showValueBoxes(index, f.type == QLatin1String("Date"), f.type);
        }
    });
    connect(btnApply, &QPushButton::clicked, this, [this] {
        // currentField may first show a field that is still waiting, so the boxes read below
        // belong to the row it returns.
        const int row = currentField();
        if (row < 0)
            return;
        // No result means that a date box holds a text that can't be read, and then the condition
        // is left unchanged. An empty list is a result and is applied.
        if (const std::optional<QStringList> values = enteredValues())
            groups_->Apply(row, cmbOperator->currentIndex(), *values);
    });
    connect(btnClear, &QPushButton::clicked, this, [this] {
        const int row = currentField();
        if (row >= 0)
            groups_->Clear(row);
    });
}

void TfraHerd::ApplyLayout()
{
    const int width = SettingNumber(kLayout, QStringLiteral("GroupListWidth"));
    // The cow list's side asks for at least 600. With a stored width of 250, a page 1000 wide
    // gives 250 and 750, while one 700 wide asks for 250 and 600 and the splitter shares out what
    // there is.
    splitter->setSizes({width, qMax(this->width() - width, 600)});
    dbgGroups->setColumnWidth(0, SettingNumber(kLayout, QStringLiteral("GroupListNameWidth")));
    dbgGroups->setColumnWidth(1, SettingNumber(kLayout, QStringLiteral("GroupListTotalWidth")));
    fitGroupList();
}

void TfraHerd::fitGroupList()
{
    // Tells the resize handler that the width changes made by the next call are not the user's.
    fittingGroups_ = true;
    widenColumnsToText(dbgGroups);
    fittingGroups_ = false;
    // The room for both columns, the vertical scroll bar, the frame on both sides and 2 pixels to
    // spare.
    const int needed = dbgGroups->columnWidth(0) + dbgGroups->columnWidth(1)
                       + dbgGroups->verticalScrollBar()->sizeHint().width()
                       + 2 * dbgGroups->frameWidth() + 2;
    QList<int> sizes = splitter->sizes();
    // The group side is only ever widened here, at the cow list's cost: sizes of 200 and 800 with
    // 260 needed become 260 and 740. The sum stays the same unless the right side would fall below
    // 0.
    if (sizes.size() == 2 && sizes[0] < needed) {
        sizes[1] = qMax(0, sizes[1] - (needed - sizes[0]));
        sizes[0] = needed;
        splitter->setSizes(sizes);
    }
}

// --- the page's operations ------------------------------------------------------------------

QString TfraHerd::currentGroup() const
{
    return services_.CurrentGroup();
}

void TfraHerd::RecalcGroups()
{
    groups_->RecalcGroups();
}

void TfraHerd::FillGroupList()
{
    groups_->FillGroupList();
}

void TfraHerd::SetCowListSQL(bool createReport)
{
    groups_->SetCowListSQL(createReport);
}

void TfraHerd::DisplayCowListReport()
{
    groups_->DisplayCowListReport();
}

void TfraHerd::OpenGroupsWindow()
{
    groups_->OpenGroupsWindow();
}

void TfraHerd::CloseGroupsWindow()
{
    // This relies on OpenGroupsWindow closing an editor that is open. Without the test, a closed
    // editor would be opened instead.
    if (groups_->editor.isOpen())
        groups_->OpenGroupsWindow();
}

void TfraHerd::LoadQuery()
{
    groups_->LoadQuery();
}

void TfraHerd::GroupChanged()
{
    // The editor and the column list show the current group's data, so each is reloaded if it is
    // on screen; a hidden column list is filled when it is next shown.
    if (groups_->editor.isOpen())
        groups_->LoadQuery();
    if (clbColumns->isVisible())
        fillColumnList();
}

void TfraHerd::SetBusy(bool busy)
{
    showBusy(busy);
}

void TfraHerd::ShowCowList(const QString &groupName)
{
    // Keeps the resize handler from saving the widths that loading sets.
    filling_ = true;
    // A column narrower than its title or its values is widened on screen by the layout itself;
    // the stored layout changes only when the farmer resizes.
    LoadGridColumns(dbgCowList, kGroups, groupName);
    filling_ = false;
}

void TfraHerd::fillColumnList()
{
    if (!clbColumns->isVisible())
        return;
    filling_ = true;
    FillColumnCheckList(clbColumns, kGroups, currentGroup());
    filling_ = false;
}

void TfraHerd::cowTitleClicked(int section)
{
    if (isSampleColumn(*cowModel_, section)) {
        // The row number is no field to sort by, so its title puts the cows in order of CowID.
        // This order is not saved, and the group's stored sort stays as it was.
        dm_.qCow.setIndexFieldNames(QStringLiteral("CowID:A"));
        dbgCowList->horizontalHeader()->setSortIndicator(section, Qt::AscendingOrder);
        return;
    }
    const QString title = cowModel_->headerData(section, Qt::Horizontal).toString();
    // Saving must come first: SortQuery is passed only the group and not the title clicked, so it
    // depends on what was stored.
    SaveGridSort(dbgCowList, kGroups, currentGroup(), title, QStringLiteral("Cow ID"),
                 QStringLiteral("ASC"));
    SortQuery(dm_.qCow, kGroups, currentGroup());
}

// --- the group editor --------------------------------------------------------------------------

int TfraHerd::currentField()
{
    // A field walked to by typing and not yet shown is shown before its boxes are read.
    if (fieldShowDelay_->isActive())
        showField(lbGroupFields->currentRow());
    return lbGroupFields->currentRow();
}

void TfraHerd::ShowEditor()
{
    const bool open = groups_->editor.isOpen();
    pnlGroupEditor->setVisible(open);
    if (open)
        showFieldList();
}

void TfraHerd::showFieldList()
{
    const auto &rows = groups_->editor.rows();
    // Clearing the list loses the current row, so the field is remembered by name and looked up
    // again in the refilled list.
    const QString shown =
        lbGroupFields->currentItem() ? lbGroupFields->currentItem()->text() : QString();
    filling_ = true;
    lbGroupFields->clear();
    for (const GroupEditor::Row &row : rows) {
        auto *item = new QListWidgetItem(row.field.itemName, lbGroupFields);
        // Fields that have a condition stand out in bold white on green.
        if (!row.condition.isEmpty()) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setForeground(Qt::white);
            item->setBackground(QColor(0x00, 0x80, 0x00));
        }
    }
    // With no field shown before, the first is taken, and a negative row from the lookup also
    // becomes 0.
    int current = shown.isEmpty() ? 0 : groups_->editor.rowOf(shown);
    lbGroupFields->setCurrentRow(qMax(current, 0));
    markSelectedField(lbGroupFields->currentRow());
    filling_ = false;
    // The row signal was held back by filling_, so the field has to be shown by a direct call. An
    // empty list gives row -1, which showField accepts.
    showField(lbGroupFields->currentRow());
}

void TfraHerd::markSelectedField(int row)
{
    // A field with a condition stays green when selected, in a lighter shade.
    const auto &rows = groups_->editor.rows();
    // The row is -1 when nothing is selected, so it is checked before it is used as an index.
    const bool marked =
        row >= 0 && row < int(rows.size()) && !rows[std::size_t(row)].condition.isEmpty();
    QPalette p = lbGroupFields->palette();
    const QPalette standard = QApplication::palette(lbGroupFields);
    // Both states are set, so the shade stays the same when the focus moves from the list to the
    // value boxes.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight,
                   marked ? QColor(0x90, 0xEE, 0x90) : standard.color(group, QPalette::Highlight));
        p.setColor(group, QPalette::HighlightedText,
                   marked ? QColor(Qt::black) : standard.color(group, QPalette::HighlightedText));
    }
    lbGroupFields->setPalette(p);
}

void TfraHerd::showField(int row)
{
    // Stopped first, because a delay still running would show the field again and wipe out what
    // had been entered in the meantime.
    fieldShowDelay_->stop();
    const GroupEditor::FieldView view = groups_->editor.ShowField(row, services_.CurrentHerd());
    // Refilling the operators sends index changes, whose handler would otherwise work on a field
    // that is only half shown.
    filling_ = true;
    lblItem->setText(view.caption);
    cmbOperator->clear();
    cmbOperator->addItems(view.operators);
    cmbOperator->setCurrentIndex(view.operatorIndex);
    clbItems->clear();
    for (QLineEdit *box : edtValue)
        box->clear();
    // A null date empties the box, so no value is left over from the field shown before.
    for (DateEntry *box : deValue)
        setDateBoxValue(box, QDate());
    if (row >= 0 && row < int(groups_->editor.rows().size())) {
        const GroupField &f = groups_->editor.rows()[std::size_t(row)].field;
        if (view.checkList || f.pickList()) {
            // With -1 as the operator no box takes the focus.
            showValueBoxes(-1, false, f.type);
            // The items are filled in even when the list stays hidden, so that changing to one of
            // the first two operators only has to make it visible.
            for (const QString &item : view.items) {
                auto *entry = new QListWidgetItem(item, clbItems);
                entry->setCheckState(view.checked.contains(item) ? Qt::Checked : Qt::Unchecked);
            }
            clbItems->setVisible(view.checkList);
        } else {
            clbItems->hide();
            showValueBoxes(view.operatorIndex, view.dateBoxes, f.type);
            // Values beyond the ten boxes are not shown.
            for (int i = 0; i < view.values.size() && i < 10; ++i) {
                if (view.dateBoxes)
                    setDateBoxValue(deValue[std::size_t(i)],
                                    parseLocalDateTime(view.values.at(i)).date());
                else
                    edtValue[std::size_t(i)]->setText(view.values.at(i));
            }
        }
    }
    filling_ = false;
}

void TfraHerd::showValueBoxes(int op, bool dates, const QString &type)
{
    // The operator alone decides how many boxes show. With 3, rows 0 to 2 are visible, and so are
    // the separators after rows 0 and 1.
    const int boxes = ValueBoxCount(op);
    const QString between = BoxSeparator(op);
    for (int i = 0; i < 10; ++i) {
        QLineEdit *text = edtValue[std::size_t(i)];
        text->setVisible(!dates && i < boxes);
        // A null validator lifts the limit, which matters because the same boxes serve text fields
        // and number fields in turn.
        text->setValidator(type == QLatin1String("Number") ? numberOnly_.at(std::size_t(i))
                                                           : nullptr);
        deValue[std::size_t(i)]->setVisible(dates && i < boxes);
        if (i < 9) {
            lblBetween[std::size_t(i)]->setText(between);
            lblBetween[std::size_t(i)]->setVisible(i + 1 < boxes);
        }
    }
    // The first box gets the focus so that typing can begin, but only for operators 1 to 9 and
    // when there is a box to type in.
    if (op >= 1 && op <= 9 && boxes > 0) {
        if (dates)
            deValue[0]->setFocus();
        else
            edtValue[0]->setFocus();
    }
}

// Returns the checked items for a pick list and otherwise ten texts, one for each box in order. No
// selected field gives an empty list, while an unreadable date gives no result at all, so that the
// caller can stop.
std::optional<QStringList> TfraHerd::enteredValues()
{
    QStringList values;
    const int row = lbGroupFields->currentRow();
    if (row < 0)
        return values;
    const GroupField &f = groups_->editor.rows()[std::size_t(row)].field;
    if (f.pickList()) {
        for (int i = 0; i < clbItems->count(); ++i)
            if (clbItems->item(i)->checkState() == Qt::Checked)
                values << clbItems->item(i)->text();
        return values;
    }
    const bool dates = f.type == QLatin1String("Date");
    // Empty boxes keep their place: two filled boxes give two texts followed by eight empty ones.
    for (int i = 0; i < 10; ++i) {
        if (dates) {
            DateEntry *box = deValue[std::size_t(i)];
            // A hidden date box counts as empty, so a text left in it can't hold up the visible
            // ones. isVisibleTo asks about the box's own state within the page, whether or not the
            // page itself is on screen.
            const std::optional<QDate> d = box->isVisibleTo(this) ? box->value() : QDate();
            if (!d)
                return std::nullopt;
            values << (d->isValid() ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString());
        } else {
            values << edtValue[std::size_t(i)]->text();
        }
    }
    return values;
}

} // namespace qw
