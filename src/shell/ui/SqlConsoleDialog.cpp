/*
 * Lets the user run SQL by hand in one of three ways, with one SQL box shared by all and a
 * different lower pane for each. The function combo box is the only record of the current mode:
 * setFunction shows the matching pane and go() picks the action from it. Query rows come through
 * view_, a dataset owned by the dialog and shown by model_, which is closed before its SQL or the
 * mode changes. Export works from the text of the SQL box, and a right click on its button builds
 * and shows the cell counts instead.
 */
#include "shell/ui/SqlConsoleDialog.h"

#include "core/Errors.h"
#include "core/OutsideFiles.h"
#include "core/Tdm.h"
#include "core/csv/CsvExport.h"
#include "core/db/Dataset.h"
#include "core/ui/DatasetModel.h"
#include "core/ui/Hourglass.h"
#include "platform/Prompter.h"
#include "shell/maintenance/SqlConsole.h"
#include "shell/ui/DialogParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

// view_ is made in the initialiser list because the body gives its raw pointer to model_.
TfrmUpdate::TfrmUpdate(Tdm &data, QString currentHerd, QWidget *parent)
    : QDialog(parent),
      data_(data),
      herd_(std::move(currentHerd)),
      view_(data.NewQuery())
{
    setWindowTitle(tr("Update"));
    auto *layout = new QVBoxLayout(this);
    // A label shows "&&" as it stands (only buttons and menus read "&" as a shortcut).
    auto *heading = newHeading(this, tr("Special Updates & Reporting"));
    heading->setObjectName(QStringLiteral("lblHeading"));
    layout->addWidget(heading);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Function"), this));
    function_ = new QComboBox(this);
    function_->addItems({tr("Reporting"), tr("Update"), tr("File")});
    top->addWidget(function_);
    top->addStretch(1);
    layout->addLayout(top);
    sql_ = new QPlainTextEdit(this);
    sql_->setMaximumHeight(120);
    layout->addWidget(sql_);

    model_ = new DatasetModel(view_.get(), this);
    grid_ = new QTableView(this);
    grid_->setModel(model_);
    connect(model_, &DatasetModel::editFailed, this,
            [](const QString &message) { prompter().error(message); });
    tables_ = new QListWidget(this);
    script_ = new QPlainTextEdit(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(tables_, 1);
    layout->addWidget(script_, 1);

    auto *buttons = new QHBoxLayout;
    open_ = new QPushButton(tr("&Open"), this);
    save_ = new QPushButton(tr("&Save"), this);
    export_ = new QPushButton(tr("&Export To Excel"), this);
    auto *goButton = new QPushButton(tr("&GO"), this);
    auto *close = new QPushButton(tr("&Close"), this);
    // In a QDialog push buttons are auto-default, and Enter could press one of them. Switched off,
    // a statement or script runs only when its button is pressed on purpose.
    for (QPushButton *b : {open_, save_, export_, goButton, close})
        b->setAutoDefault(false);
    buttons->addWidget(open_);
    buttons->addWidget(save_);
    buttons->addStretch(1);
    buttons->addWidget(export_);
    buttons->addWidget(goButton);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // clicked reports the left button only, so the right click has to be caught in eventFilter.
    export_->installEventFilter(this);

    // The cast relies on the items standing in the order of the enum: 0 Reporting, 1 Update, 2
    // File. Connecting after addItems keeps the filling of the box from calling setFunction
    // half-way through construction.
    connect(function_, &QComboBox::currentIndexChanged, this,
            [this](int index) { setFunction(Function(index)); });
    connect(goButton, &QPushButton::clicked, this, [this] { go(); });
    // accept() only hides the dialog, so the query is closed here rather than left open until the
    // dialog is destroyed.
    connect(close, &QPushButton::clicked, this, [this] {
        view_->close();
        accept();
    });
    connect(open_, &QPushButton::clicked, this, [this] { openScript(); });
    connect(save_, &QPushButton::clicked, this, [this] { saveScript(); });
    connect(export_, &QPushButton::clicked, this, [this] { exportToExcel(); });
    resize(900, 640);
    // The box already stands at index 0, so no signal would come; this direct call sets up the
    // panes.
    setFunction(Function::Reporting);
}

// Defined here, where db::Dataset is a complete type. The header only declares it, and unique_ptr
// cannot delete an incomplete type.
TfrmUpdate::~TfrmUpdate() = default;

TfrmUpdate::Function TfrmUpdate::function() const
{
    return Function(function_->currentIndex());
}

void TfrmUpdate::setFunction(Function function)
{
    // From Reporting, setFunction(File) moves the box from 0 to 2 and the signal calls this method
    // again. That second call finds 2 equal to 2 and does the work below, so it is done once
    // whichever way the mode was changed.
    if (function_->currentIndex() != int(function)) {
        function_->setCurrentIndex(int(function)); // comes back here
        return;
    }
    view_->close();
    grid_->setVisible(function == Function::Reporting);
    tables_->setVisible(function == Function::Update);
    script_->setVisible(function == Function::File);
    open_->setVisible(function == Function::File);
    save_->setVisible(function == Function::File);
    if (function == Function::Update)
        fillTables();
    sql_->setFocus();
}

void TfrmUpdate::fillTables()
{
    tables_->clear();
    // Leaves out SQLite's own tables, such as sqlite_sequence, and sorts without regard to case.
    db::Statement names = data_.db.prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE 'sqlite%' "
        "ORDER BY name COLLATE NOCASE"));
    while (names.step())
        tables_->addItem(names.value(0).toString());
}

bool TfrmUpdate::gridEditable() const
{
    // showQuery sets the triggers and the model's editable flag together, so the grid's triggers
    // are enough to tell.
    return grid_->editTriggers() != QAbstractItemView::NoEditTriggers;
}

void TfrmUpdate::showQuery(const QString &sql)
{
    view_->close();
    view_->setSql(sql);
    // Decided anew for each statement, so an editable query does not leave the grid open to edits
    // for the next one.
    const bool editable = ConsoleQueryEditable(data_, sql);
    model_->setEditable(editable);
    grid_->setEditTriggers(editable ? QAbstractItemView::DoubleClicked
                                          | QAbstractItemView::EditKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
    view_->open(); // a query that does not open raises to the application's handler
}

void TfrmUpdate::go()
{
    // The braces round two of the cases give wait a scope of its own; without them a later case
    // label would jump past its initialisation, which C++ forbids.
    switch (function()) {
    case Function::Update: {
        Hourglass wait;
        ConsoleUpdate(data_, sql_->toPlainText());
        // The statement may have created or dropped a table, so the list is read again.
        fillTables();
        break;
    }
    case Function::Reporting: showQuery(sql_->toPlainText().trimmed()); break;
    case Function::File: {
        Hourglass wait;
        // "A", a line break and "B" give two entries; a break at the very end adds an empty last
        // one.
        ConsoleRunScript(data_, script_->toPlainText().split(QLatin1Char('\n')));
        break;
    }
    }
}

void TfrmUpdate::openScript()
{
    const QString file = prompter().openFile(tr("Open"), QStringLiteral("/"),
                                             tr("SQL files (*.sql *.txt);;All files (*)"));
    if (file.isEmpty())
        return;
    // A script is shown whole: far larger than any script is no script.
    constexpr qint64 kLargestScript = 4 << 20;
    // The limit, 4 << 20, comes to 4,194,304. If the read fails, the method leaves before touching
    // the script box or scriptFile_, so the earlier script and its file name still belong
    // together.
    try {
        script_->setPlainText(ReadOutsideText(file, kLargestScript));
    } catch (const Error &e) {
        prompter().error(e.message());
        return;
    }
    // Save will write to this file without asking; the SQL box shows its path.
    scriptFile_ = file;
    sql_->setPlainText(file);
}

void TfrmUpdate::saveScript()
{
    // Without a file opened before, the name is asked for.
    QString file = scriptFile_;
    if (file.isEmpty())
        file = prompter().saveFile(tr("Save"), QString(),
                                   tr("SQL files (*.sql *.txt);;All files (*)"));
    if (file.isEmpty())
        return;
    QString why;
    if (!SaveConsoleScript(file, script_->toPlainText(), &why)) {
        prompter().error(tr("The file could not be saved: ") + why);
        return;
    }
    // Remembered only after a successful save, so a failed first save asks for a name again next
    // time.
    scriptFile_ = file;
    prompter().information(QStringLiteral("File Saved."));
}

void TfrmUpdate::exportToExcel()
{
    const QString file = prompter().saveFile(tr("Save As CSV"), QString(), tr("CSV files (*.csv)"));
    if (file.isEmpty())
        return;
    Hourglass wait;
    // The rows come from the statement in the box, not from the grid, so no GO is needed first and
    // unsent changes to the text count.
    ExportCSV(data_.db, sql_->toPlainText().trimmed(), file, true, &data_.gaugeProgress());
}

void TfrmUpdate::buildCellCounts()
{
    Hourglass wait;
    // No query of the grid is open while BuildCellCounts works on the database.
    view_->close();
    const QString query = BuildCellCounts(data_, herd_);
    // With the query in the SQL box, the export button can write the same rows to a file.
    sql_->setPlainText(query);
    showQuery(query);
}

bool TfrmUpdate::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the right press from the button. A left press goes on to it and ends in
    // exportToExcel.
    if (watched == export_ && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        buildCellCounts();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qw
