/*
 * Previews herd data and sends or saves it, and keeps the studs that registrations start from.
 * registerCattle() builds the EReg table for one stud, shows it in a TfrmDataList and drops it
 * once that window closes. In the list window SetGridColumns() must run before a Display method,
 * which fills the rows and keeps the build time; create() and Print() then work on that data. The
 * caption of the create button carries meaning, for create() reads it to decide where the data
 * goes. A tag of 1 tells the caller that something was sent.
 */
#include "exchange/ui/UploadListDialogs.h"

#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "core/ui/Hourglass.h"
#include "core/ui/SettingsPicture.h"
#include "exchange/exports/CentreUpload.h"
#include "exchange/exports/UploadList.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/report/ListPrinting.h"
#include "shell/ui/DateBox.h"
#include "shell/ui/LookupCombo.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qw {

namespace {

// Turns a column file's justify number into an alignment: 1 left, 2 centre, 3 right, and another
// number left.
Qt::Alignment alignmentOf(int justify)
{
    switch (justify) {
    case 1: return Qt::AlignLeft | Qt::AlignVCenter;
    case 2: return Qt::AlignCenter;
    case 3: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Dates come as a count of days from the base date below, with the time of day as the fraction,
// and only the day is shown. Adding 0.5 rounds to the nearest second, so a value stored a hair low
// keeps its day: 1.999999 gives 172800 seconds and counts as day 2, where cutting off would give
// day 1. Null becomes an empty string.
QString shownValue(const QVariant &v, bool isDate)
{
    if (v.isNull())
        return {};
    if (isDate)
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0))
            .addSecs(qint64(v.toDouble() * 86400.0 + 0.5))
            .date()
            .toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

// A column's width from its column file, never narrower than its title.
int columnWidth(const QHeaderView *header, const exports::ListColumn &column)
{
    // A title 60 pixels wide in a column of width 40 gives 76; the 16 leaves room around the
    // title.
    return qMax(column.width, header->fontMetrics().horizontalAdvance(column.title) + 16);
}

// A lookup over a dataset of codes and names, holding the code. A code the list does not offer
// (a hidden herd, a breed since removed) is offered as it is, so an edit never changes it unasked.
LookupCombo *codeAndNameLookup(db::Dataset &list, const QString &codeField,
                               const QString &nameField, const QString &current, QWidget *parent)
{
    auto *box = new LookupCombo(parent);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents); // a herd's or breed's whole name shows
    box->setLookup(&list, codeField, {codeField, nameField});
    // The list is loaded before the key is set, so that an empty key() afterwards means the list
    // lacks the code.
    box->reload();
    box->setKey(current);
    if (box->key().isEmpty() && !current.isEmpty()) {
        box->addItem(current, current);
        box->setKey(current);
    }
    return box;
}

} // namespace

TfrmDataList::TfrmDataList(Tdm &dm, const QString &herdCode, QWidget *parent)
    : QDialog(parent),
      dm_(dm),
      herd_(herdCode)
{
    auto *layout = new QVBoxLayout(this);
    lblTitle = new QLabel(this);
    lblTop = new QLabel(this);
    dbgList = new QTableWidget(this);
    dbgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwList = new QTreeWidget(this);
    lvwList->setRootIsDecorated(false);
    lvwList->hide();
    imgTop = new QLabel(this);
    auto *heading = new QHBoxLayout;
    heading->addWidget(imgTop);
    heading->addWidget(lblTop, 1);
    layout->addWidget(lblTitle);
    layout->addLayout(heading);
    layout->addWidget(dbgList, 1);
    layout->addWidget(lvwList, 1);
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnCreate = new QPushButton(QStringLiteral("Save Files"), this);
    auto *close = new QPushButton(QStringLiteral("&Close / Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPrint);
    buttons->addStretch();
    buttons->addWidget(btnCreate);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmDataList::Print);
    connect(btnCreate, &QPushButton::clicked, this, &TfrmDataList::create);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 500);
}

// Sets up one view from the column file of reportName: "Grid" for the table, anything else for the
// tree list. What that view held is cleared, so the rows have to be filled afterwards.
void TfrmDataList::SetGridColumns(const QString &reportName, const QString &gridOrList)
{
    const QList<exports::ListColumn> columns = exports::ReadListColumns(reportName);
    if (gridOrList == QLatin1String("Grid")) {
        lvwList->hide();
        dbgList->show();
        dbgList->clear();
        dbgList->setColumnCount(columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            auto *head = new QTableWidgetItem(columns[i].title);
            head->setTextAlignment(alignmentOf(columns[i].justify));
            // The header item carries the field name and the justify number, which DisplayUpload()
            // reads back to fill and align the cells.
            head->setData(Qt::UserRole, columns[i].data);
            head->setData(Qt::UserRole + 1, columns[i].justify);
            dbgList->setHorizontalHeaderItem(i, head);
            dbgList->setColumnWidth(i, columnWidth(dbgList->horizontalHeader(), columns[i]));
            // Hidden columns are still created and filled, so column indexes match the column
            // file.
            dbgList->setColumnHidden(i, !columns[i].shown);
        }
    } else {
        dbgList->hide();
        lvwList->show();
        lvwList->clear();
        QStringList titles;
        for (const auto &c : columns)
            titles << c.title;
        // The list keeps no field names: DisplayEReg() fills it by position, so the column file
        // has to follow the order of the fields in its query.
        lvwList->setColumnCount(columns.size());
        lvwList->setHeaderLabels(titles);
        for (int i = 0; i < columns.size(); ++i) {
            lvwList->setColumnWidth(i, columnWidth(lvwList->header(), columns[i]));
            lvwList->headerItem()->setTextAlignment(i, alignmentOf(columns[i].justify));
        }
    }
}

void TfrmDataList::DisplayUpload(const QDateTime &builtAt)
{
    builtAt_ = builtAt;
    setWindowTitle(QStringLiteral("Upload To Centre"));
    setHeading(QStringLiteral("Send Data To Test Centre"), QStringLiteral("CentreSend.bmp"));
    // More than a label: create() sends to the centre only when it reads "Send To Centre" and
    // otherwise asks for a file to save.
    btnCreate->setText(exports::HerdSendsToCentre(dm_, herd_) ? QStringLiteral("Send To Centre")
                                                              : QStringLiteral("Save Files"));
    db::Statement q = db::jet::prepare(
        dm_.db, QStringLiteral("SELECT * FROM Upload ORDER BY CowID, CalvingDate"));
    // Fields are found by name, so the column file may order them freely or leave some out.
    // Capitals count in the comparison, and a column whose field is not found stays empty.
    QStringList names;
    for (int c = 0; c < q.columnCount(); ++c)
        names << q.columnName(c);
    dbgList->setRowCount(0);
    while (q.step()) {
        const int row = dbgList->rowCount();
        dbgList->insertRow(row);
        for (int col = 0; col < dbgList->columnCount(); ++col) {
            const QString field = dbgList->horizontalHeaderItem(col)->data(Qt::UserRole).toString();
            const int at = names.indexOf(field);
            if (at < 0)
                continue;
            // A field whose name ends in "Date", such as CalvingDate, is shown as a date.
            auto *item = new QTableWidgetItem(
                shownValue(q.value(at), field.endsWith(QLatin1String("Date"))));
            item->setTextAlignment(
                alignmentOf(dbgList->horizontalHeaderItem(col)->data(Qt::UserRole + 1).toInt()));
            dbgList->setItem(row, col, item);
        }
    }
}

void TfrmDataList::setHeading(const QString &text, const QString &picture)
{
    lblTop->setText(text);
    const QPixmap pixmap = loadSettingsPicture(picture);
    imgTop->setPixmap(pixmap);
    // Without a picture the label is hidden, so it takes no room beside the heading.
    imgTop->setVisible(!pixmap.isNull());
}

// Fills the list from the EReg table, which has to exist by now, with each calf ticked to start
// with. The stud and the build time are kept for create().
void TfrmDataList::DisplayEReg(const exports::StudRow &stud, const QDateTime &builtAt)
{
    stud_ = stud;
    builtAt_ = builtAt;
    const auto society = exports::societyOfBreed(stud.breed);
    if (society)
        btnCreate->setText(QStringLiteral("Send To ") + society->shortName);
    lvwList->clear();
    db::Statement q = db::jet::prepare(
        dm_.db,
        QStringLiteral(
            "SELECT CalfSex, CowID, StudName, DateOfBirth, PhysicalID2, SireHerdbook, SireNASIS, DamHerdbook, DamCowID, ET, "
            "Recipient, Twin FROM EReg ORDER BY CowID"));
    while (q.step()) {
        QStringList texts;
        // The first eleven fields go in as they come, index 3 being the date of birth.
        for (int c = 0; c < 11; ++c)
            texts << shownValue(q.value(c), c == 3);
        // A Twin value of 2 shows as Y; 1 or null shows as N.
        texts << (q.value(11).toInt() == 2 ? QStringLiteral("Y") : QStringLiteral("N"));
        auto *item = new QTreeWidgetItem(lvwList, texts);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
    }
}

// Gives the calves to be left out, identified by cow number and calf sex as read back from the
// text in columns 1 and 0. The query in DisplayEReg() must therefore keep CalfSex and CowID as its
// first two fields, in that order.
QList<exports::CalfKey> TfrmDataList::unticked() const
{
    QList<exports::CalfKey> out;
    for (int i = 0; i < lvwList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvwList->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            out << exports::CalfKey{item->text(1).toLongLong(), item->text(0)};
    }
    return out;
}

void TfrmDataList::Print()
{
    withHourglassShowingErrors([&] {
        if (eRegMode()) {
            // The ticks are handed over before the report is filled, so that the printout can
            // follow them.
            exports::ClearNotToReg(dm_, unticked());
            exports::FillERegReport(dm_);
            PrintGridReport(1, QStringLiteral("Reports"), QStringLiteral("FERegColumns"),
                            QStringLiteral("e-Reg Animals To Be Registered"), QString());
            // Lives only to the end of this branch, so it covers just the drop of a table that may
            // not be there.
            SwallowedFailures::Expected missing(dm_.swallowed);
            dm_.RunSQL(QStringLiteral("DROP TABLE ERegClean"));
        } else {
            exports::FillUploadReport(dm_);
            PrintGridReport(4, QStringLiteral("Reports"), QStringLiteral("UploadColumns"),
                            QStringLiteral("Herd Test Centre Upload Data"), QString());
        }
    });
}

// Sends or saves the data on show. tag_ becomes 1 only after a send, not after a save to a file, a
// cancel or a failure.
void TfrmDataList::create()
{
    withHourglassShowingErrors([&] {
        if (eRegMode()) {
            const bool toQuillowen = btnCreate->text() == QLatin1String("Send To Quillowen");
            if (exports::ERegUpload(dm_, stud_, builtAt_, unticked(), toQuillowen, prompter(),
                                    &dm_.gaugeProgress())
                    .sent)
                tag_ = 1;
            return;
        }
        // An empty path means send to the centre; a path means write the files there instead.
        QString saveTo;
        if (btnCreate->text() != QLatin1String("Send To Centre")) {
            saveTo = prompter().saveFile(QStringLiteral("Save Files"),
                                         QDir::home().filePath(herd_ + QStringLiteral(".zip")),
                                         QStringLiteral("Zip Files (*.zip)"));
            // An empty answer is a cancelled file dialog, and nothing is done.
            if (saveTo.isEmpty())
                return;
            // Typing "herd" gives "herd.zip", while "HERD.ZIP" is left as it is.
            if (!saveTo.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
                saveTo += QStringLiteral(".zip");
        }
        if (exports::CentreUpload(dm_, herd_, builtAt_, saveTo, prompter(), &dm_.gaugeProgress())
            && saveTo.isEmpty())
            tag_ = 1;
    });
}

// A right click on the button changes its caption, and with it the receiver create() picks in
// registration mode. The click is passed up from the button with its position in this dialog's
// coordinates, the same as those of geometry().
void TfrmDataList::contextMenuEvent(QContextMenuEvent *event)
{
    if (btnCreate->geometry().contains(event->pos()))
        btnCreate->setText(QStringLiteral("Send To Quillowen"));
}

// Edits a stud that has an id, or a new one when the id is 0. The entries reach the database only
// through save().
TfrmAddEditStud::TfrmAddEditStud(Tdm &dm, const exports::StudRow &stud, QWidget *parent)
    : QDialog(parent),
      dm_(dm),
      id_(stud.id)
{
    setWindowTitle(stud.id ? QStringLiteral("Edit Stud") : QStringLiteral("Add Stud"));
    auto *form = new QFormLayout(this);
    // Makes a box that turns typing into capitals. textEdited fires for the user's typing only, so
    // the setText() inside does not set it off again, and text loaded below keeps its case.
    const auto upper = [this](int max) {
        auto *e = new QLineEdit(this);
        e->setMaxLength(max);
        connect(e, &QLineEdit::textEdited, e, [e](const QString &t) { e->setText(t.toUpper()); });
        return e;
    };
    cmbHerd = codeAndNameLookup(dm.qHerdList, QStringLiteral("HerdCode"), QStringLiteral("Name"),
                                stud.herdCode, this);
    edtMemberId = upper(7);
    edtMemberId->setText(stud.memberId);
    edtName = new QLineEdit(stud.name, this);
    edtStud = upper(20);
    edtStud->setText(stud.stud);
    edtTattoo = upper(15);
    edtTattoo->setText(stud.tattoo);
    cmbBreed = codeAndNameLookup(dm.qBreed, QStringLiteral("Breed"), QStringLiteral("BreedName"),
                                 stud.breed, this);
    dteEReg = newDateBox(this, false);
    setDateBoxValue(dteEReg, stud.eReg.isValid() ? stud.eReg.date() : clock().today());
    form->addRow(QStringLiteral("Herd"), cmbHerd);
    form->addRow(QStringLiteral("Member ID"), edtMemberId);
    form->addRow(QStringLiteral("Member Name:"), edtName);
    form->addRow(QStringLiteral("Stud Prefix"), edtStud);
    form->addRow(QStringLiteral("Tattoo Prefix:"), edtTattoo);
    form->addRow(QStringLiteral("Breed:"), cmbBreed);
    form->addRow(QStringLiteral("Last e-Reg::"), dteEReg);
    auto *save = new QPushButton(QStringLiteral("&Save"), this);
    form->addRow(save);
    connect(save, &QPushButton::clicked, this, &TfrmAddEditStud::save);
}

// The values go in by position, so their order has to be StudRow's: the breed comes before the
// tattoo here, though the form shows them the other way round. The date is given midnight as its
// time.
exports::StudRow TfrmAddEditStud::stud(const QDate &eReg) const
{
    return {id_,
            cmbHerd->key(),
            edtMemberId->text(),
            edtName->text(),
            edtStud->text(),
            cmbBreed->key(),
            edtTattoo->text(),
            QDateTime(eReg, QTime(0, 0))};
}

void TfrmAddEditStud::save()
{
    const std::optional<QDate> eReg = dteEReg->value();
    // Without a date nothing is saved and the dialog stays open.
    if (!eReg)
        return;
    try {
        // The dialog closes only if SaveStud() threw no error; otherwise the message is shown and
        // the entries stay for another try.
        id_ = exports::SaveStud(dm_, stud(*eReg));
        accept();
    } catch (const Error &e) {
        prompter().error(e.message());
    }
}

TfrmERegOptions::TfrmERegOptions(Tdm &dm, const QString &herdCode, QWidget *parent)
    : QDialog(parent),
      dm_(dm),
      herd_(herdCode)
{
    setWindowTitle(QStringLiteral("Quillowen e-Reg"));
    auto *layout = new QVBoxLayout(this);
    grdStuds = new QTableWidget(0, 8, this);
    grdStuds->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Herd"),
                                         QStringLiteral("Member ID"), QStringLiteral("Member Name"),
                                         QStringLiteral("Stud Name"), QStringLiteral("Breed"),
                                         QStringLiteral("Tattoo"), QStringLiteral("Last e-Reg")});
    // Hidden but needed: selectedId() and reloadStuds() identify a row's stud through this column.
    grdStuds->setColumnHidden(0, true);
    grdStuds->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdStuds->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grdStuds, 1);
    auto *add = new QPushButton(QStringLiteral("&Add New Stud"), this);
    auto *edit = new QPushButton(QStringLiteral("&Edit Selected Stud"), this);
    auto *del = new QPushButton(QStringLiteral("&Delete Selected Stud"), this);
    auto *reg = new QPushButton(
        QStringLiteral(" Electronically\n Register Cattle\n From\n Selected Stud"), this);
    auto *buttons = new QHBoxLayout;
    for (auto *b : {add, edit, del, reg})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &TfrmERegOptions::addStud);
    connect(edit, &QPushButton::clicked, this, &TfrmERegOptions::editStud);
    connect(del, &QPushButton::clicked, this, &TfrmERegOptions::deleteStud);
    connect(reg, &QPushButton::clicked, this, &TfrmERegOptions::registerCattle);
    reloadStuds();
    resize(760, 360);
}

// Reads the table afresh and selects the stud with selectId, or the first row if none has it.
// Going by id matters because an edited prefix can move a stud within the sort order.
void TfrmERegOptions::reloadStuds(qint64 selectId)
{
    grdStuds->setRowCount(0);
    db::Statement q = db::jet::prepare(
        dm_.db,
        QStringLiteral(
            "SELECT ID, Herdcode, MemberID, Name, Stud, Breed, Tattoo, eReg FROM Stud ORDER BY Stud"));
    while (q.step()) {
        const int row = grdStuds->rowCount();
        grdStuds->insertRow(row);
        // Index 7 is eReg, the one date in the query. The order of its fields must agree with the
        // header labels.
        for (int c = 0; c < 8; ++c)
            grdStuds->setItem(row, c, new QTableWidgetItem(shownValue(q.value(c), c == 7)));
    }
    int selected = 0;
    for (int row = 0; row < grdStuds->rowCount(); ++row)
        if (grdStuds->item(row, 0)->text().toLongLong() == selectId)
            selected = row;
    if (grdStuds->rowCount() > 0)
        grdStuds->selectRow(selected);
}

// Gives 0 when no row is current, as in an empty table.
qint64 TfrmERegOptions::selectedId() const
{
    const int row = grdStuds->currentRow();
    return row < 0 ? 0 : grdStuds->item(row, 0)->text().toLongLong();
}

// Opens the editor with this window's herd and today's date filled in, and reloads the table after
// a cancel too.
void TfrmERegOptions::addStud()
{
    exports::StudRow s;
    s.herdCode = herd_;
    s.eReg = QDateTime(clock().today(), QTime(0, 0));
    TfrmAddEditStud editor(dm_, s, this);
    editor.exec();
    reloadStuds();
}

void TfrmERegOptions::editStud()
{
    if (grdStuds->rowCount() == 0) {
        prompter().information(QStringLiteral("No stud to edit"));
        return;
    }
    const qint64 id = selectedId();
    TfrmAddEditStud editor(dm_, exports::studById(dm_, id), this);
    editor.exec();
    reloadStuds(id);
}

void TfrmERegOptions::deleteStud()
{
    if (grdStuds->rowCount() == 0) {
        prompter().information(QStringLiteral("No stud to delete"));
        return;
    }
    if (prompter().yesNo(Risk::Destructive,
                         QStringLiteral("Are you sure you wish to delete selected stud?"))
        != Prompter::Answer::Yes)
        return;
    // The reload below follows a failed delete as well, so the table shows what is really stored.
    withHourglassShowingErrors([&] { exports::DeleteStud(dm_, selectedId()); });
    reloadStuds();
}

// Checks the selected stud, builds its EReg table, runs the list window on it and clears up. One
// problem with the stud, or a breed without a society, ends it before anything is built.
void TfrmERegOptions::registerCattle()
{
    const exports::StudRow stud = exports::studById(dm_, selectedId());
    const QStringList problems = exports::studProblems(stud);
    for (const QString &p : problems)
        prompter().information(p);
    if (!problems.isEmpty())
        return;
    const auto society = exports::societyOfBreed(stud.breed);
    if (!society) {
        prompter().information(QString::fromLatin1(exports::kNoSocietyMessage));
        return;
    }
    TfrmDataList list(dm_, stud.herdCode, this);
    list.lblTitle->setText(QStringLiteral("Tick Animals To Be Registered"));
    // Stays false if the build fails, for the error is shown inside the wrapper and control comes
    // back here; the list is then not opened.
    bool built = false;
    QDateTime builtAt;
    withHourglassShowingErrors([&] {
        builtAt = exports::BuildERegTable(dm_, stud, &dm_.gaugeProgress());
        built = true;
    });
    if (built) {
        // Columns come first, since setting them clears the list that DisplayEReg() fills.
        list.SetGridColumns(QStringLiteral("FERegColumns"), QStringLiteral("List"));
        list.setWindowTitle(society->shortName + QStringLiteral(" e-Reg"));
        list.setHeading(society->shortName + QStringLiteral(" Electronic Registration"),
                        QStringLiteral("eReg.bmp"));
        list.DisplayEReg(stud, builtAt);
        list.exec();
    }
    // Dropped after a failed build too, when the table may not exist. It has to wait until the
    // list window is closed, which prints and sends while open.
    SwallowedFailures::Expected missing(dm_.swallowed);
    dm_.RunSQL(QStringLiteral("DROP TABLE EReg"));
    if (list.tag() == 1)
        tag_ = 1;
    reloadStuds(stud.id); // a sent list moved the stud's last registration
}

} // namespace qw
