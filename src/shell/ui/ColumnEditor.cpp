/*
 * Shows the column definitions of one file in a grid and changes them in that file or in the whole
 * folder's files. Choosing a folder fills the file list and opens its first file; a click on a key
 * cell opens the menu whose actions write to the files and then bring the grid up to date. Cells,
 * dialog boxes and ColumnKeys are converted through keyList and keysFrom, which rely on one fixed
 * key order. Dragging rows is the exception to the writing: it renumbers the grid alone.
 */
#include "shell/ui/ColumnEditor.h"

#include "core/SharedGlobals.h"
#include "core/ui/Hourglass.h"
#include "platform/Prompter.h"
#include "shell/ui/DialogParts.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qw {

namespace {

// The key names used in the files, in the order the rest counts on: the dialog's boxes, keyList,
// keysFrom and the grid. There key i stands in column i + 1, because column 0 holds the section
// name.
const QStringList kTitles{QStringLiteral("Position"),   QStringLiteral("Name"),
                          QStringLiteral("Data"),       QStringLiteral("Width"),
                          QStringLiteral("Justify"),    QStringLiteral("OrderSQL"),
                          QStringLiteral("Expression"), QStringLiteral("Mask"),
                          QStringLiteral("Selected"),   QStringLiteral("DataType")};

// The row copied for the add dialog stays for the rest of the run.
ColumnKeys copiedRow;

QStringList keyList(const ColumnKeys &k)
{
    return {k.position, k.name,       k.data, k.width,    k.justify,
            k.orderSql, k.expression, k.mask, k.selected, k.dataType};
}

// The inverse of keyList, so the two must change together. value(i) gives an empty string past the
// end, so a short list leaves the remaining keys empty.
ColumnKeys keysFrom(const QStringList &v)
{
    return {v.value(0), v.value(1), v.value(2), v.value(3), v.value(4),
            v.value(5), v.value(6), v.value(7), v.value(8), v.value(9)};
}

} // namespace

// --- add dialog ------------------------------------------------------------------------------

TfrmAddColumn::TfrmAddColumn(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Add Column To Report"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    title_ = new QLineEdit(this);
    form->addRow(tr("Title"), title_);
    // One box per key in kTitles order; keys() and setKeys() match boxes to keys by position
    // alone.
    for (const QString &name : kTitles) {
        auto *edit = new QLineEdit(this);
        form->addRow(name, edit);
        boxes_ << edit;
    }
    layout->addLayout(form);
    QPushButton *cancel = nullptr;
    QPushButton *save = nullptr;
    layout->addLayout(newCancelSaveRow(this, cancel, save));
    save->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] {
        if (check())
            accept();
    });
}

QString TfrmAddColumn::title() const
{
    return title_->text().trimmed();
}

ColumnKeys TfrmAddColumn::keys() const
{
    QStringList values;
    for (QLineEdit *edit : boxes_)
        values << edit->text();
    return keysFrom(values);
}

void TfrmAddColumn::setKeys(const ColumnKeys &keys)
{
    const QStringList values = keyList(keys);
    for (int i = 0; i < boxes_.size(); ++i)
        boxes_[i]->setText(values.value(i));
}

bool TfrmAddColumn::check()
{
    const ColumnKeys k = keys();
    const std::pair<QString, QString> required[] = {
        {title(), QStringLiteral("You must enter a Title for this column")},
        {k.position, QStringLiteral("You must enter a Position for this column")},
        {k.name, QStringLiteral("You must enter a Name for this column")},
        {k.data, QStringLiteral("You must enter a Data Field for this column")},
        {k.width, QStringLiteral("You must enter a width for this column")},
        {k.justify, QStringLiteral("You must enter a Justification for this column [1 = Left, "
                                   "2 = Centre, 3 = Right]")},
        {k.orderSql, QStringLiteral("You must enter an OrderSQL statement for this column")},
        {k.selected, QStringLiteral("You must enter a Selected valve [0 = Not Selected, 1 = "
                                    "Selected] for this column")}};
    // Each blank box gets its own message instead of stopping at the first: with only Title and
    // Name filled, six messages follow. Spaces alone count as empty. Expression, Mask and DataType
    // may stay empty.
    bool ok = true;
    for (const auto &[value, message] : required) {
        if (value.trimmed().isEmpty()) {
            prompter().information(message);
            ok = false;
        }
    }
    return ok;
}

// --- editor ----------------------------------------------------------------------------------

TfrmColumnEditor::TfrmColumnEditor(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Column Editor"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    folderBox_ = new QLineEdit(this);
    folderBox_->setReadOnly(true);
    QPushButton *browse = newButton(this, tr("..."));
    top->addWidget(folderBox_, 1);
    top->addWidget(browse);
    layout->addLayout(top);
    auto *middle = new QHBoxLayout;
    files_ = new QListWidget(this);
    files_->setMaximumWidth(220);
    grid_ = new QTableWidget(this);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the user drag rows by their header; sectionMoved then renumbers them.
    grid_->verticalHeader()->setSectionsMovable(true);
    middle->addWidget(files_);
    middle->addWidget(grid_, 1);
    layout->addLayout(middle, 1);
    QPushButton *close = newButton(this, tr("&Close"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = prompter().chooseFolder(tr("Folder"), folder_);
        if (!chosen.isEmpty())
            setFolder(chosen);
    });
    // itemClicked comes from a user's click, not from setCurrentRow, so FillFileList has to call
    // OpenFile itself.
    connect(files_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { OpenFile(ColumnFilePath(folder_, item->text())); });
    connect(grid_, &QTableWidget::cellClicked, this,
            [this](int row, int column) { popUp(row, column, QCursor::pos()); });
    connect(grid_->verticalHeader(), &QHeaderView::sectionMoved, this, [this] { renumberGrid(); });
    resize(1000, 560);
    // Comes last because it fills the list and the grid created above.
    setFolder(QDir(DataPath).filePath(QStringLiteral("Groups")));
}

void TfrmColumnEditor::setFolder(const QString &folder)
{
    folder_ = folder;
    folderBox_->setText(folder);
    FillFileList();
}

QString TfrmColumnEditor::selectedFile() const
{
    const QListWidgetItem *item = files_->currentItem();
    return item ? ColumnFilePath(folder_, item->text()) : QString();
}

void TfrmColumnEditor::FillFileList()
{
    // The All actions work through this same list, so they cover the files listed when the folder
    // was last read.
    FillList(folder_, fileNames_);
    files_->clear();
    files_->addItems(fileNames_);
    grid_->clear();
    // clear() empties the cells but keeps the rows, so a folder without files needs this to show
    // none.
    grid_->setRowCount(0);
    if (!fileNames_.isEmpty()) {
        files_->setCurrentRow(0);
        OpenFile(selectedFile());
    }
}

void TfrmColumnEditor::SetColumnTitles()
{
    grid_->setColumnCount(kTitles.size() + 1);
    grid_->setHorizontalHeaderLabels(QStringList{QString()} + kTitles);
}

void TfrmColumnEditor::OpenFile(const QString &pathAndFile)
{
    // clear() drops the header labels too, so they are set again before the rows go in.
    grid_->clear();
    SetColumnTitles();
    const QList<ColumnRow> rows = ReadColumnRows(pathAndFile);
    grid_->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        // The section name in column 0 is read back by editCell and deleteRow to find the column
        // in the files.
        grid_->setItem(r, 0, new QTableWidgetItem(rows[r].section));
        const QStringList values = keyList(rows[r].keys);
        for (int c = 0; c < values.size(); ++c)
            grid_->setItem(r, c + 1, new QTableWidgetItem(values[c]));
    }
}

void TfrmColumnEditor::renumberGrid()
{
    // Only the grid changes, in the order the rows now stand.
    QHeaderView *header = grid_->verticalHeader();
    // visual is where a row stands now, logical its index in the table. Dragging row 2 to the top
    // makes logicalIndex(0) return 2, so that row's Position becomes 0.
    for (int visual = 0; visual < grid_->rowCount(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (QTableWidgetItem *item = grid_->item(logical, 1))
            item->setText(QString::number(visual));
    }
}

void TfrmColumnEditor::popUp(int row, int column, const QPoint &at)
{
    // Column 0 is the section name, not a key, so a click there opens no menu.
    if (column < 1 || row < 0)
        return;
    QMenu menu(this);
    QMenu *edit = menu.addMenu(tr("Edit"));
    edit->addAction(tr("Selected"), this, [=, this] { editCell(row, column, false); });
    edit->addAction(tr("All"), this, [=, this] { editCell(row, column, true); });
    QMenu *add = menu.addMenu(tr("Add New Row"));
    add->addAction(tr("Selected"), this, [this] { AddNew(false); });
    add->addAction(tr("All"), this, [this] { AddNew(true); });
    QMenu *remove = menu.addMenu(tr("Delete Row"));
    remove->addAction(tr("Selected"), this, [=, this] { deleteRow(row, false); });
    remove->addAction(tr("All"), this, [=, this] { deleteRow(row, true); });
    menu.addAction(tr("Copy Row To Add Screen"), this, [=, this] { copyRow(row); });
    menu.addAction(tr("Cancel"));
    menu.exec(at);
}

void TfrmColumnEditor::editCell(int row, int column, bool all)
{
    const QString file = selectedFile();
    if (file.isEmpty() || column < 1 || column > kTitles.size())
        return;
    const QString section = grid_->item(row, 0)->text();
    const QString key = kTitles[column - 1];
    // Read from the file, not the grid, where Position may show a number from dragging that was
    // not saved.
    const QString currentValue = IniReadData(file, section, key, QString());
    const std::optional<QString> value =
        prompter().inputText(tr("Edit"), QStringLiteral("Enter New Value"), currentValue);
    // Only a missing value stops here; an empty string goes on and can be saved, which blanks the
    // key.
    if (!value)
        return;
    // The new value is not compared with the old one for All: the old one came from the selected
    // file, and the others may hold something else.
    if (all) {
        Hourglass wait;
        IniSaveDataFiles(folder_, fileNames_, section, key, *value, true);
    } else {
        if (*value == currentValue)
            return;
        IniSaveData(file, section, key, *value, true);
    }
    grid_->item(row, column)->setText(*value);
}

void TfrmColumnEditor::deleteRow(int row, bool all)
{
    const QString file = selectedFile();
    if (file.isEmpty())
        return;
    const QString section = grid_->item(row, 0)->text();
    const QString question = QStringLiteral("Are you sure you wish to delete the row ") + section
                             + (all ? QStringLiteral(" from all files?") : QStringLiteral("?"));
    // No and Cancel alike leave the files untouched.
    if (prompter().yesNoCancel(Risk::Destructive, question) != Prompter::Answer::Yes)
        return;
    if (all) {
        Hourglass wait;
        IniEraseSectionFiles(folder_, fileNames_, section);
    } else {
        IniEraseSection(file, section);
    }
    // Reading the file again also replaces any Position numbers that dragging changed in the grid
    // alone.
    OpenFile(file);
}

void TfrmColumnEditor::copyRow(int row)
{
    // The first entry stands for Position and is left empty, so the loop starts at column 2, Name,
    // and the values stay in kTitles order.
    QStringList values{QString()};
    for (int c = 2; c <= kTitles.size(); ++c)
        values << (grid_->item(row, c) ? grid_->item(row, c)->text() : QString());
    copiedRow = keysFrom(values);
}

void TfrmColumnEditor::AddNew(bool all)
{
    const QString file = selectedFile();
    TfrmAddColumn dialog(this);
    ColumnKeys prefill = copiedRow;
    prefill.position.clear();
    // ColumnKeys holds no title, so the Title box starts empty and check() makes the user enter
    // one.
    dialog.setKeys(prefill);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (all) {
        Hourglass wait;
        IniAddSectionFiles(folder_, fileNames_, dialog.title(), dialog.keys());
    } else if (!file.isEmpty()) {
        IniAddSection(file, dialog.title(), dialog.keys());
    }
    if (!file.isEmpty())
        OpenFile(file);
}

} // namespace qw
