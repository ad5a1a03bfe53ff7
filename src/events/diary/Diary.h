#pragma once

// The farm diary without its windows: short notes by day, several ordered lines per date
// (DiaryLine 1, 2, 3 ... without gaps) and one small picture per date (DiaryImages).
//
// Every change is one action: a line added, edited, moved or deleted is written together with
// the renumbering of its day, so a day's lines never repeat or leave a gap. Notes and search
// texts reach the database bound or through QuoteSQL and are stored and found as typed.

#include "core/db/Dataset.h"
#include "shell/EditForm.h"

#include <QDate>
#include <QMap>
#include <QString>

namespace qw {

// The line dialog (TfrmAddEditDiary); caption "Add Diary Entry" or "Edit Diary Entry"; oldKey is
// the line's ID (edtID) and oldDate its date when the dialog opened (edtDate).
struct DiaryEntryForm : EditForm {
    QDate oldDate;
    QDate date;
    QString text;
};

// The diary window's caption of a day: "dddd mmmm d yyyy" ("Saturday June 15 2024").
QString DiaryLongDate(const QDate &day);

// Writes 1, 2, 3 ... into the day's lines in their present order.
void RenumberDiary(const QDate &day);

// "Save" of the line dialog: an empty note shows "No Diary Entry Entered." and writes nothing
// (false). A new line goes last in its day; a line moved to another day goes last there and
// its old day is renumbered.
bool SaveDiaryEntry(const DiaryEntryForm &form);

// The search of the diary's notes for a text (a "%" at each end unless there); empty for no
// text. With createReport the statement fills table Report, ordered by date and line.
QString DiarySearchSQL(const QString &text, bool createReport);
// "Print List" of the search; a search without text prints nothing.
void PrintDiarySearch(const QString &text);

// The diary window's logic: the selected day, its lines (qDiary) and the pictures of the days.
class DiaryBook {
public:
    DiaryBook();

    db::Dataset qDiary;
    QDate selected;

    // Shows the selected day: reopens qDiary on its lines in order.
    void Display();
    // The form of "Add" (the selected day, an empty note) and of "Edit" (the current line).
    DiaryEntryForm NewEntry() const;
    DiaryEntryForm EditEntry() const;
    bool HasLine() const { return qDiary.isOpen() && !qDiary.isEmpty(); }
    // After a dialog: the list reopens and stands on the line of that ID (when given).
    void Reopen(qint64 lineId = 0);

    // "Delete": confirmation, the line deleted and its day renumbered. True when deleted.
    bool DeleteLine();
    // "Move Up" / "Move Down": the current line swaps places with its neighbour and the list
    // stands on it again; the first line does not move up nor the last down.
    void MoveUp();
    void MoveDown();

    // The day pictures: date to image index.
    static QMap<QDate, int> Images();
    // "Set": the day's picture replaced by this one; "Clear": the day has none.
    void SetImage(int imageIndex);
    void ClearImage();

    // "Print List" of the window: the selected day's lines under "Diary".
    void PrintList();

private:
    void move(int by);
};

} // namespace qw
