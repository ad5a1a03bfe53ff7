/*
 * Shows a report's list in a grid, with a Display box, two filter rows, a column choice and a
 * print menu. Apply and Clear go through readBoxes, which copies the boxes into the ListReport
 * before applied() is emitted; a title click asks the report first and emits applied() when it
 * answers true. showList rebuilds the grid from the report definition, and columns the farmer
 * moves or resizes are written back to it after a short delay. The controls are built whatever
 * parts were asked for; the parts only decide what is visible. The filter fields stay empty until
 * loadFilterFields has run.
 */
#include "shell/ui/ListReportPanel.h"

#include "core/Common.h"
#include "core/db/Dataset.h"
#include "core/ui/DatasetModel.h"
#include "shell/FilterSQL.h"
#include "shell/ListReport.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/ui/DateBox.h"
#include "shell/ui/GridLayoutView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw {

namespace {

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The box's date as filter text; nullopt while the box holds a text that is no date.
std::optional<QString> dateText(DateEntry *box)
{
    // value() takes the typed text first and tells the farmer itself when it is no date, so
    // callers need only stop. An empty box is not a refusal: it gives an empty text, not nullopt.
    const std::optional<QDate> date = box->value();
    if (!date)
        return std::nullopt;
    return date->isValid() ? LocalDateStr(*date) : QString();
}

} // namespace

ListReportPanel::ListReportPanel(ListReport &report, db::Dataset &list, Parts parts,
                                 QWidget *parent)
    : QWidget(parent),
      report_(report),
      list_(list),
      parts_(parts)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    topRow_ = new QHBoxLayout;
    lblDisplay = new QLabel(QStringLiteral("Display"), this);
    cmbDisplay = new QComboBox(this);
    cmbDisplay->setObjectName(QStringLiteral("cmbDisplay"));
    cmbDisplay->setEditable(true);
    // The empty entry must stay last, since the box starts on it and clear() goes back to it by
    // counting from the end.
    cmbDisplay->addItems({QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("25"),
                          QStringLiteral("5%"), QStringLiteral("10%"), QStringLiteral("25%"),
                          QString()});
    cmbDisplay->setCurrentIndex(cmbDisplay->count() - 1);
    cmbDisplay->lineEdit()->installEventFilter(this);
    // A whole number, or one followed by "%": nothing else reaches the statement.
    cmbDisplay->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{1,9}%?")), cmbDisplay));
    btnSetColumns = new QPushButton(QStringLiteral("Set Columns"), this);
    btnSetColumns->setObjectName(QStringLiteral("btnSetColumns"));
    btnPrint = new QToolButton(this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setText(QStringLiteral("&Print"));
    btnPrint->setPopupMode(QToolButton::InstantPopup);
    pumReportLayout = new QMenu(btnPrint);
    pumReportLayout->setObjectName(QStringLiteral("pumReportLayout"));
    fillPrintMenu(
        pumReportLayout, [this](int layout) { emit printRequested(layout); },
        [this] { ExportGridToChosenFile(grid); });
    // Names the eight layouts ro0 to ro7; the export action after them gets no name.
    for (int i = 0; i < 8 && i < pumReportLayout->actions().size(); ++i)
        pumReportLayout->actions()[i]->setObjectName(QStringLiteral("ro%1").arg(i));
    btnPrint->setMenu(pumReportLayout);
    // The enabled layouts are worked out again on each opening, because the definition may have
    // changed since the last one.
    connect(pumReportLayout, &QMenu::aboutToShow, this,
            [this] { SetLayoutMenu(report_.folder(), report_.reportName(), pumReportLayout); });
    topRow_->addWidget(lblDisplay);
    topRow_->addWidget(cmbDisplay);
    topRow_->addStretch();
    topRow_->addWidget(btnSetColumns);
    topRow_->addWidget(btnPrint);
    layout->addLayout(topRow_);

    auto *row1 = new QHBoxLayout;
    buildFilterRow(filter1, QStringLiteral("Filter 1:"), row1);
    btnApply = new QPushButton(QStringLiteral("&Apply"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnApply->installEventFilter(this);
    row1->addWidget(btnApply);
    layout->addLayout(row1);
    auto *row2 = new QHBoxLayout;
    buildFilterRow(filter2, QStringLiteral("Filter 2:"), row2);
    btnClear = new QPushButton(QStringLiteral("&Clear"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    row2->addWidget(btnClear);
    layout->addLayout(row2);
    // buildFilterRow gives both rows the same object names, so those of the second row are
    // replaced here.
    filter2.cmbFilter->setObjectName(QStringLiteral("cmbFilter2"));
    filter2.cmbOperator->setObjectName(QStringLiteral("cmbOperator2"));
    filter2.edtStart->setObjectName(QStringLiteral("edtStart2"));
    filter2.deStart->setObjectName(QStringLiteral("deStart2"));
    filter2.lblAnd->setObjectName(QStringLiteral("lblAnd2"));
    filter2.edtEnd->setObjectName(QStringLiteral("edtEnd2"));
    filter2.deEnd->setObjectName(QStringLiteral("deEnd2"));

    auto *middle = new QHBoxLayout;
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    model = new DatasetModel(&list_, grid);
    grid->setModel(model);
    model->follow(grid);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setSortIndicatorShown(true);
    middle->addWidget(grid, 1);
    clbFields = new QListWidget(this);
    clbFields->setObjectName(QStringLiteral("clbFields"));
    clbFields->setSortingEnabled(true);
    clbFields->hide();
    middle->addWidget(clbFields);
    layout->addLayout(middle, 1);

    belowGrid_ = new QVBoxLayout;
    layout->addLayout(belowGrid_);
    auto *countRow = new QHBoxLayout;
    lblCount = new QLabel(QStringLiteral("Cows Listed"), this);
    pnlCount = new QLineEdit(this);
    pnlCount->setObjectName(QStringLiteral("pnlCount"));
    pnlCount->setReadOnly(true);
    pnlCount->setFocusPolicy(Qt::NoFocus);
    pnlCount->setMaximumWidth(80);
    countRow->addWidget(lblCount);
    countRow->addWidget(pnlCount);
    countRow->addStretch();
    layout->addLayout(countRow);

    // Dragging a column edge sends a stream of resize signals. Each one restarts the 300 ms, so
    // the definition is written once, after the last of them.
    layoutSave_ = new QTimer(this);
    layoutSave_->setSingleShot(true);
    layoutSave_->setInterval(300);
    connect(layoutSave_, &QTimer::timeout, this,
            [this] { SaveGridLayout(grid, report_.folder(), report_.reportName()); });

    connect(btnApply, &QPushButton::clicked, this, [this] {
        if (readBoxes())
            emit applied();
    });
    connect(btnClear, &QPushButton::clicked, this, &ListReportPanel::clear);
    connect(btnSetColumns, &QPushButton::clicked, this, &ListReportPanel::toggleColumns);
    connect(clbFields, &QListWidget::itemChanged, this, &ListReportPanel::columnTicked);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &ListReportPanel::titleClicked);
    connect(grid->horizontalHeader(), &QHeaderView::sectionMoved, this,
            &ListReportPanel::layoutChanged);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            &ListReportPanel::layoutChanged);
    connect(grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (!list_.isOpen() || list_.recordCount() == 0 || !index.isValid())
            return;
        // Records count from 1 and grid rows from 0, so a click on row 0 goes to record 1. The
        // record is set before rowClicked() so that a listener finds the dataset on the clicked
        // row.
        list_.setRecNo(index.row() + 1);
        emit rowClicked();
    });

    const bool filters = parts_.testFlag(Filters);
    // The value boxes are left out here: they were hidden when built, and only setEdits shows
    // them.
    for (FilterRow *row : {&filter1, &filter2}) {
        row->caption->setVisible(filters);
        row->cmbFilter->setVisible(filters);
        row->cmbOperator->setVisible(filters);
    }
    lblDisplay->setVisible(parts_.testFlag(Display));
    cmbDisplay->setVisible(parts_.testFlag(Display));
    btnApply->setVisible(parts_.testFlag(ApplyClear));
    btnClear->setVisible(parts_.testFlag(ApplyClear));
    btnSetColumns->setVisible(parts_.testFlag(SetColumns));
    btnPrint->setVisible(parts_.testFlag(Print));
    lblCount->setVisible(parts_.testFlag(Count));
    pnlCount->setVisible(parts_.testFlag(Count));
}

ListReportPanel::~ListReportPanel() = default;

// Creates the controls of one filter row and connects them. The connections keep a reference to
// row, so it must live as long as the panel, as filter1 and filter2 do.
void ListReportPanel::buildFilterRow(FilterRow &row, const QString &caption, QHBoxLayout *layout)
{
    row.caption = new QLabel(caption, this);
    row.cmbFilter = new QComboBox(this);
    row.cmbFilter->setObjectName(QStringLiteral("cmbFilter"));
    row.cmbFilter->setMinimumContentsLength(14);
    row.cmbOperator = new QComboBox(this);
    row.cmbOperator->setObjectName(QStringLiteral("cmbOperator"));
    // The index in this box is itself the operator stored in the filter and compared with
    // FilterBetween, so the captions must keep the order of those constants. An index of -1 means
    // that none is chosen.
    row.cmbOperator->addItems(FilterOperatorCaptions());
    row.cmbOperator->setCurrentIndex(-1);
    row.edtStart = new QLineEdit(this);
    row.edtStart->setObjectName(QStringLiteral("edtStart"));
    row.deStart = newDateBox(this, true);
    row.deStart->setObjectName(QStringLiteral("deStart"));
    row.lblAnd = new QLabel(QStringLiteral("AND"), this);
    row.lblAnd->setObjectName(QStringLiteral("lblAnd"));
    row.edtEnd = new QLineEdit(this);
    row.edtEnd->setObjectName(QStringLiteral("edtEnd"));
    row.deEnd = newDateBox(this, true);
    row.deEnd->setObjectName(QStringLiteral("deEnd"));
    for (QWidget *box : {static_cast<QWidget *>(row.edtStart), static_cast<QWidget *>(row.deStart),
                         static_cast<QWidget *>(row.lblAnd), static_cast<QWidget *>(row.edtEnd),
                         static_cast<QWidget *>(row.deEnd)}) {
        box->hide();
        box->installEventFilter(this);
        layout->addWidget(box);
    }
    // The value boxes are already in the layout, so these three go in front of them by position:
    // caption, field, operator.
    layout->insertWidget(0, row.caption);
    layout->insertWidget(1, row.cmbFilter);
    layout->insertWidget(2, row.cmbOperator);
    layout->addStretch();
    connect(row.cmbFilter, &QComboBox::currentIndexChanged, this,
            [this, &row] { fieldChosen(row); });
    connect(row.cmbOperator, &QComboBox::currentIndexChanged, this,
            [this, &row] { setEdits(row); });
}

void ListReportPanel::addBelowGrid(QWidget *widget)
{
    belowGrid_->addWidget(widget);
}

void ListReportPanel::setCountCaption(const QString &caption)
{
    lblCount->setText(caption);
}

void ListReportPanel::loadFilterFields()
{
    const QStringList fields = LoadFilterFields(report_.folder(), report_.reportName());
    for (FilterRow *row : {&filter1, &filter2}) {
        // With the signals blocked fieldChosen does not run for these changes, so the type is
        // cleared by hand below.
        const QSignalBlocker block(row->cmbFilter);
        row->cmbFilter->clear();
        row->cmbFilter->addItems(fields);
        row->cmbFilter->setCurrentIndex(-1);
        row->type.clear();
    }
}

void ListReportPanel::fieldChosen(FilterRow &row)
{
    // The field's DataType decides between text and date boxes. With an operator already chosen
    // the boxes are switched at once; otherwise setEdits runs when the operator is picked.
    row.type = row.cmbFilter->currentIndex() < 0
                   ? QString()
                   : ReadReportSetting(report_.folder(), report_.reportName(),
                                       row.cmbFilter->currentText(), QStringLiteral("DataType"));
    if (row.cmbOperator->currentIndex() >= 0)
        setEdits(row);
}

// Shows the value boxes that fit the row's type and operator, then puts the focus in the first. A
// Date field with FilterBetween gets date box, AND, date box; a field of another type with another
// operator gets the first text box alone.
void ListReportPanel::setEdits(FilterRow &row)
{
    const int op = row.cmbOperator->currentIndex();
    if (op < 0) {
        for (QWidget *box :
             {static_cast<QWidget *>(row.edtStart), static_cast<QWidget *>(row.deStart),
              static_cast<QWidget *>(row.lblAnd), static_cast<QWidget *>(row.edtEnd),
              static_cast<QWidget *>(row.deEnd)})
            box->hide();
        return;
    }
    const bool date = row.type == QLatin1String("Date");
    const bool between = op == FilterBetween;
    row.lblAnd->setVisible(between);
    row.edtEnd->setVisible(between && !date);
    row.deEnd->setVisible(between && date);
    row.edtStart->setVisible(!date);
    row.deStart->setVisible(date);
    if (date)
        row.deStart->setFocus();
    else
        row.edtStart->setFocus();
}

// Reads one row into a local filter and hands it over only at the end, so filter is untouched when
// this returns false. A row lacking its field or its operator succeeds with a default ListFilter.
bool ListReportPanel::readRow(const FilterRow &row, ListFilter &filter) const
{
    ListFilter read;
    if (row.cmbFilter->currentIndex() >= 0 && row.cmbOperator->currentIndex() >= 0) {
        read.field = row.cmbFilter->currentText();
        read.op = row.cmbOperator->currentIndex();
        const bool date = row.type == QLatin1String("Date");
        const bool between = read.op == FilterBetween;
        if (date) {
            const std::optional<QString> start = dateText(row.deStart);
            // Without FilterBetween the end is an empty text inside a filled optional, so it does
            // not count as a refused date.
            const std::optional<QString> end = between ? dateText(row.deEnd) : QString();
            if (!start || !end)
                return false;
            read.start = *start;
            read.end = *end;
        } else {
            read.start = row.edtStart->text();
            if (between)
                read.end = row.edtEnd->text();
        }
    }
    filter = read;
    return true;
}

bool ListReportPanel::readBoxes()
{
    ListFilter first, second;
    // The report is changed only after both rows have been read. When the first row is refused the
    // second is not asked, so the farmer hears about one row at a time.
    if (!readRow(filter1, first) || !readRow(filter2, second))
        return false;
    report_.display = parts_.testFlag(Display) ? cmbDisplay->currentText().trimmed() : QString();
    report_.filter1 = first;
    report_.filter2 = second;
    return true;
}

void ListReportPanel::showList()
{
    // LoadGridColumns moves and resizes sections itself; loading_ keeps layoutChanged from taking
    // that for the farmer's doing and saving the widened widths.
    loading_ = true;
    LoadGridColumns(grid, report_.folder(), report_.reportName());
    loading_ = false;
    pnlCount->setText(QString::number(list_.isOpen() ? list_.recordCount() : 0));
}

void ListReportPanel::clear()
{
    cmbDisplay->setCurrentIndex(cmbDisplay->count() - 1);
    cmbDisplay->setEditText(QString());
    for (FilterRow *row : {&filter1, &filter2}) {
        row->cmbFilter->setCurrentIndex(-1);
        row->cmbOperator->setCurrentIndex(-1);
        row->edtStart->clear();
        row->edtEnd->clear();
        setDateBoxValue(row->deStart, {});
        setDateBoxValue(row->deEnd, {});
        for (QWidget *box :
             {static_cast<QWidget *>(row->edtStart), static_cast<QWidget *>(row->deStart),
              static_cast<QWidget *>(row->lblAnd), static_cast<QWidget *>(row->edtEnd),
              static_cast<QWidget *>(row->deEnd)})
            box->hide();
    }
    // With no field or operator left, readRow asks for no date, so the emptied filters reach the
    // report and are announced.
    if (readBoxes())
        emit applied();
}

void ListReportPanel::titleClicked(int column)
{
    const int field = model->fieldColumn(column);
    // A column with no dataset field behind it, or a closed list, gives nothing to sort by.
    if (field < 0 || !list_.isOpen())
        return;
    const QHeaderView *header = grid->horizontalHeader();
    // Qt moves or flips the marker before it sends sectionClicked, so the marker already shows the
    // direction now wanted: a click on a title marked ascending arrives here as descending.
    const bool descending = header->sortIndicatorSection() == column
                            && header->sortIndicatorOrder() == Qt::DescendingOrder;
    // When the report answers false the grid is rebuilt, which sets the marker back to what the
    // definition says.
    if (report_.titleClicked(list_.fieldNames().value(field), descending, list_))
        emit applied();
    else
        showList();
}

void ListReportPanel::toggleColumns()
{
    if (clbFields->isVisible()) {
        clbFields->hide();
        return;
    }
    // Filling the list sets the ticks, and each would otherwise reach columnTicked, which writes
    // to the definition and rebuilds the grid.
    const QSignalBlocker block(clbFields);
    FillColumnCheckList(clbFields, report_.folder(), report_.reportName());
    clbFields->show();
}

void ListReportPanel::columnTicked(QListWidgetItem *item)
{
    // The list is sorted, so the section is named by the item's text and not by its row. The
    // definition is changed first because showList reads it again.
    SetColumnSelected(report_.folder(), report_.reportName(), item->text(),
                      item->checkState() == Qt::Checked);
    showList();
}

void ListReportPanel::layoutChanged()
{
    if (!loading_)
        layoutSave_->start();
}

ListReportPanel::FilterRow *ListReportPanel::rowOf(QObject *box)
{
    // The AND label has the event filter too but takes no input, so it gives null.
    for (FilterRow *row : {&filter1, &filter2})
        if (box == row->edtStart || box == row->deStart || box == row->edtEnd || box == row->deEnd)
            return row;
    return nullptr;
}

bool ListReportPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // A mouse press sets the caret after the focus has arrived and would undo a selection made
        // now, so the zero timer selects once that is done. Being tied to the box, it does not
        // fire after the box is gone.
        if (auto *date = qobject_cast<DateEntry *>(watched))
            QTimer::singleShot(0, date, [date] { date->selectAll(); });
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // A push button that is neither default nor auto-default ignores Enter, so the key is turned
    // into a click here.
    if (watched == btnApply && isEnter(key)) {
        btnApply->click();
        return true;
    }
    if (watched == cmbDisplay->lineEdit()) {
        if (isEnter(key) || key->text().isEmpty())
            return false;
        // A null character from CheckNumericKey means the key is not allowed; returning true then
        // drops it before the box sees it.
        return CheckNumericKey(cmbDisplay->currentText(), QStringLiteral("Percent"),
                               key->text().at(0))
            .isNull();
    }
    FilterRow *row = rowOf(watched);
    if (!row)
        return false;
    if (isEnter(key)) {
        // Enter goes from the first value to the second when one is shown, otherwise to Apply,
        // where a further Enter clicks. The key is swallowed, so a date box does not handle it
        // itself; it takes its text on losing the focus.
        const bool first = watched == row->edtStart || watched == row->deStart;
        QWidget *second = row->deEnd->isVisibleTo(this) ? static_cast<QWidget *>(row->deEnd)
                                                        : static_cast<QWidget *>(row->edtEnd);
        if (first && !second->isHidden())
            second->setFocus();
        else
            btnApply->setFocus();
        return true;
    }
    // Keys that carry no text, such as the arrows, go on to the box unchecked.
    if (row->type == QLatin1String("Number") && qobject_cast<QLineEdit *>(watched)
        && !key->text().isEmpty()) {
        const QChar passed = CheckNumericKey(static_cast<QLineEdit *>(watched)->text(),
                                             QStringLiteral("Number"), key->text().at(0));
        return passed.isNull();
    }
    return false;
}

} // namespace qw
