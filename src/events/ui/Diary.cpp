/*
 * Three dialogs that work on the farm diary: a day strip with the selected day's lines, a box that
 * adds or edits one line, and a search that runs as the user types. TfrmDiary holds the DiaryBook,
 * and book.selected is the day its date label, lines and picture buttons work on; picking a day on
 * the strip or in the search sets it and then calls Display(). Add and edit pass a DiaryEntryForm
 * by reference through the box, and the book's lines are reopened afterwards. The search hands the
 * clicked day back through a callback.
 */
#include "events/ui/Diary.h"

#include "core/Tdm.h"
#include "core/ui/DatasetModel.h"
#include "events/ui/DiaryTimeline.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/ui/DateBox.h"
#include "shell/ui/DialogParts.h"

#include <QComboBox>
#include "shell/ui/ReadOnlyGrid.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

// --- one line --------------------------------------------------------------------------------

TfrmAddEditDiary::TfrmAddEditDiary(DiaryEntryForm &form, QWidget *parent)
    : EditDialog(parent),
      form_(form)
{
    setWindowTitle(form.caption);
    auto *layout = new QVBoxLayout(this);
    lblTitle = newHeading(this, form.caption + QLatin1Char('.'));
    layout->addWidget(lblTitle);
    auto *fields = new QFormLayout;
    deDate = newDateBox(this, false);
    setDateBoxValue(deDate, form.date);
    edtNote = new QLineEdit(form.text, this);
    edtNote->setMinimumWidth(460);
    fields->addRow(QStringLiteral("Date"), deDate);
    fields->addRow(QStringLiteral("Note"), edtNote);
    layout->addLayout(fields);
    layout->addLayout(newCancelSaveRow(this, btnCancel, btnSave));
    connect(btnSave, &QPushButton::clicked, this, &TfrmAddEditDiary::save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The note comes first although the date stands above it, as the date is already filled in from
// the form.
QWidget *TfrmAddEditDiary::firstBox() const
{
    return edtNote;
}

void TfrmAddEditDiary::save()
{
    // A date typed over the day shown counts; a text that is no date, or an emptied box, saves
    // nothing.
    const std::optional<QDate> date = deDate->value();
    if (!date)
        return;
    // The form belongs to the caller, so the typed date and text reach it even when the save below
    // fails. The box then stays open with the focus on the note.
    form_.date = *date;
    form_.text = edtNote->text();
    if (SaveDiaryEntry(form_))
        accept();
    else
        moveFocus(edtNote);
}

// --- the search ------------------------------------------------------------------------------

TfrmDiarySearch::TfrmDiarySearch(std::function<void(const QDate &)> showDay, QWidget *parent)
    : QDialog(parent),
      qSearch(&dm->db, QStringLiteral("qSearch")),
      showDay_(std::move(showDay))
{
    setWindowTitle(QStringLiteral("Diary Search"));
    resize(640, 420);
    auto *layout = new QVBoxLayout(this);
    edtSearch = addSearchRow(this, layout);
    // The model is bound to qSearch before the query has any SQL; searchChanged() gives it some
    // and opens it.
    model = new DatasetModel(&qSearch, this);
    model->setColumns({{QStringLiteral("DiaryDate"), QStringLiteral("Date")},
                       {QStringLiteral("DiaryText"), QStringLiteral("Note")}});
    dbgSearch = newListGrid(this, model);
    layout->addWidget(dbgSearch, 1);
    auto *buttons = new QHBoxLayout;
    btnPrint = newButton(this, QStringLiteral("Print List"));
    btnClose = newButton(this, QStringLiteral("Close"));
    buttons->addStretch(1);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    connect(edtSearch, &QLineEdit::textChanged, this, &TfrmDiarySearch::searchChanged);
    connect(dbgSearch, &QTableView::clicked, this, [this] {
        // Until a text has given a query, qSearch is closed and there is no row to read a day
        // from.
        if (!qSearch.isOpen() || qSearch.isEmpty())
            return;
        // The day comes from the query's current row, not from the clicked index, so the grid must
        // keep the two together.
        const QDate day = qSearch.asDate(QStringLiteral("DiaryDate"));
        showDay_(day);
        accept();
    });
    connect(btnPrint, &QPushButton::clicked, this, [this] { PrintDiarySearch(edtSearch->text()); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs the search again at each change of the text. When putInCapitals() rewrites the box,
// textChanged brings the new text back here, so the query runs for the capitals only.
void TfrmDiarySearch::searchChanged(const QString &text)
{
    if (putInCapitals(edtSearch, text))
        return; // comes back here with the capitals
    // Closed before the new text is judged, so a text that gives no SQL leaves the query closed
    // instead of keeping the last results.
    qSearch.close();
    const QString sql = DiarySearchSQL(text, false);
    if (sql.isEmpty())
        return;
    qSearch.setSql(sql);
    qSearch.open();
    dbgSearch->resizeColumnToContents(0);
}

// --- the diary -------------------------------------------------------------------------------

TfrmDiary::TfrmDiary(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Diary"));
    resize(900, 560);
    auto *layout = new QVBoxLayout(this);
    tl = new DiaryTimeline(this);
    tl->setImageList(DiaryPictures());
    layout->addWidget(tl);
    lblDate = new QLabel(this);
    QFont big = lblDate->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblDate->setFont(big);
    layout->addWidget(lblDate);

    auto *middle = new QHBoxLayout;
    model = new DatasetModel(&book.qDiary, this);
    model->setColumns({{QStringLiteral("DiaryLine"), QStringLiteral("Line")},
                       {QStringLiteral("DiaryText"), QStringLiteral("Note")}});
    dbgDiary = newListGrid(this, model);
    middle->addWidget(dbgDiary, 1);
    auto *side = new QVBoxLayout;
    cmbImage = new QComboBox(this);
    const QList<QPixmap> pictures = DiaryPictures();
    // The entries are numbered from 1 for the reader, while the combo's index from 0 goes to the
    // book and the strip: picture "3" is index 2.
    for (int i = 0; i < pictures.size(); ++i)
        cmbImage->addItem(QIcon(pictures.at(i)), QString::number(i + 1));
    btnSetImage = newButton(this, QStringLiteral("Set"));
    btnClearImage = newButton(this, QStringLiteral("Clear"));
    side->addWidget(new QLabel(QStringLiteral("Picture"), this));
    side->addWidget(cmbImage);
    auto *imageButtons = new QHBoxLayout;
    imageButtons->addWidget(btnSetImage);
    imageButtons->addWidget(btnClearImage);
    side->addLayout(imageButtons);
    side->addSpacing(12);
    btnAdd = newButton(this, QStringLiteral("Add"));
    btnEdit = newButton(this, QStringLiteral("Edit"));
    btnDelete = newButton(this, QStringLiteral("Delete"));
    btnMoveUp = newButton(this, QStringLiteral("Move &Up"));
    btnMoveDown = newButton(this, QStringLiteral("Move &Down"));
    btnSearch = newButton(this, QStringLiteral("Search"));
    btnPrint = newButton(this, QStringLiteral("Print List"));
    btnClose = newButton(this, QStringLiteral("Close"));
    // Close is left out of this loop because it goes below the stretch, at the foot of the column.
    for (QPushButton *b : {btnAdd, btnEdit, btnDelete, btnMoveUp, btnMoveDown, btnSearch, btnPrint})
        side->addWidget(b);
    side->addStretch(1);
    side->addWidget(btnClose);
    middle->addLayout(side);
    layout->addLayout(middle, 1);

    // A click leaves the strip where it is and changes only the day and its lines. ShowDay() would
    // move the strip under the mouse.
    connect(tl, &DiaryTimeline::daySelected, this, [this](const QDate &day) {
        book.selected = day;
        Display();
    });
    connect(btnAdd, &QPushButton::clicked, this, &TfrmDiary::add);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmDiary::edit);
    connect(btnDelete, &QPushButton::clicked, this, [this] { book.DeleteLine(); });
    connect(btnMoveUp, &QPushButton::clicked, this, [this] { book.MoveUp(); });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] { book.MoveDown(); });
    connect(btnSetImage, &QPushButton::clicked, this, [this] {
        if (cmbImage->currentIndex() < 0)
            return;
        // The strip keeps its own map of pictures and does not read the book, so both are told.
        // Without the second call the old mark would stay on the day.
        book.SetImage(cmbImage->currentIndex());
        tl->setImage(book.selected, cmbImage->currentIndex());
    });
    connect(btnClearImage, &QPushButton::clicked, this, [this] {
        book.ClearImage();
        tl->clearImage(book.selected);
    });
    connect(btnSearch, &QPushButton::clicked, this, [this] {
        // The search lives for this one exec(), so the diary captured by the callback outlives it.
        TfrmDiarySearch search([this](const QDate &day) { ShowDay(day); }, this);
        search.exec();
    });
    connect(btnPrint, &QPushButton::clicked, this, [this] { book.PrintList(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    // Fills the strip's map of pictures in one go; Set and Clear then change it day by day.
    tl->setImages(DiaryBook::Images());
    ShowDay(clock().today());
}

TfrmDiary::~TfrmDiary() = default;

// Moves strip, book and lines to one day. With 31 boxes the day is the 17th, with 14 after it: 20
// March starts the strip at 4 March. The strip's setSelected() emits no signal, so the book's day
// is set and Display() called here as well.
void TfrmDiary::ShowDay(const QDate &day)
{
    tl->setStart(day.addDays(-16));
    tl->setSelected(day);
    book.selected = day;
    Display();
}

// Works from book.selected, so callers set that first.
void TfrmDiary::Display()
{
    lblDate->setText(DiaryLongDate(book.selected));
    book.Display();
    dbgDiary->resizeColumnToContents(0);
}

// A QDialog hides on accept and on reject alike, so closing the lines here covers both.
void TfrmDiary::hideEvent(QHideEvent *event)
{
    book.qDiary.close();
    QDialog::hideEvent(event);
}

// True only after a good save. The form may hold changed values even on false, when a failed save
// was followed by Cancel.
bool TfrmDiary::editLine(DiaryEntryForm &form)
{
    TfrmAddEditDiary dialog(form, this);
    return dialog.exec() == QDialog::Accepted;
}

void TfrmDiary::add()
{
    DiaryEntryForm form = book.NewEntry();
    const bool saved = editLine(form);
    book.Reopen();
    // The date can be changed in the box. A line saved to another day is not in this list, so the
    // cursor moves only when the form still has the selected day.
    if (saved && form.date == book.selected)
        book.qDiary.last(); // the new line goes last in its day
}

void TfrmDiary::edit()
{
    if (!book.HasLine()) {
        prompter().information(QStringLiteral("No diary entry selected."));
        return;
    }
    DiaryEntryForm form = book.EditEntry();
    editLine(form);
    // Reopened after a cancel too, so the result of editLine() is not needed. The form holds the
    // key as text, and toLongLong() gives 0 for a text that is no number.
    book.Reopen(form.oldKey.toLongLong());
}

} // namespace qw
