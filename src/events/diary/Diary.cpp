/*
 * Stores diary notes as numbered lines per date, along with one picture per date, and prints a day
 * or a search result. The free functions write and renumber the lines; DiaryBook holds the
 * selected day and its open dataset, calls those functions and reopens the list after a deletion
 * or a move. Line numbers are positions that change, so lines are identified by ID throughout.
 * Short reads go through the shared dataset dm->qTemp, which is closed again once its rows have
 * been copied.
 */
#include "events/diary/Diary.h"

#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/SwallowedFailures.h"
#include "core/Tdm.h"
#include "platform/Prompter.h"
#include "shell/report/ListPrinting.h"

#include <QLocale>

namespace qw {
namespace {

const QString kReports = QStringLiteral("Reports");
const QString kDefinition = QStringLiteral("rptDiary");

// The IDs of a day's lines in line order.
QList<qint64> lineIds(const QDate &day)
{
    // This dataset is shared, so a caller must not have it open for its own reading. ID settles
    // the order of lines that carry the same number.
    db::Dataset &q = dm->qTemp;
    q.close();
    q.setSql(
        QStringLiteral("SELECT ID FROM Diary WHERE DiaryDate = %1 ORDER BY DiaryLine ASC, ID ASC")
            .arg(SQLDate(day)));
    q.open();
    QList<qint64> ids;
    for (int row = 0; row < q.recordCount(); ++row) {
        q.setCurrentRow(row);
        ids << q.asInteger(QStringLiteral("ID"));
    }
    q.close();
    return ids;
}

// SELECT INTO creates table Report, so the one from the last printing has to go first.
void fillReport(const QString &statement)
{
    {
        // A missing table is normal at the first printing. The block ends before the fill, so only
        // the DROP runs under this expectation.
        SwallowedFailures::Expected absent(dm->swallowed);
        dm->RunSQL(QStringLiteral("DROP TABLE Report"));
    }
    if (!dm->RunSQL(statement))
        throw DatabaseError(QStringLiteral("The diary could not be made ready for printing."));
}

} // namespace

QString DiaryLongDate(const QDate &day)
{
    // The English locale is fixed so that day and month names do not follow the computer's
    // language.
    return QLocale(QLocale::English).toString(day, QStringLiteral("dddd MMMM d yyyy"));
}

void RenumberDiary(const QDate &day)
{
    const QList<qint64> ids = lineIds(day);
    AtomicAction action;
    for (int i = 0; i < ids.size(); ++i)
        dm->RunSQLParams(QStringLiteral("UPDATE Diary SET DiaryLine = ? WHERE ID = ?"),
                         {i + 1, ids.at(i)});
    action.commit();
}

bool SaveDiaryEntry(const DiaryEntryForm &form)
{
    if (form.text.isEmpty()) {
        prompter().information(QStringLiteral("No Diary Entry Entered."));
        return false;
    }
    if (!form.date.isValid())
        throw InvalidInput(QStringLiteral("The diary entry has no date."));
    AtomicAction action;
    // The count serves as the last number because a day has no gaps: four lines make the next one
    // 5. For a line coming from another day, the count is taken before it arrives, so it does not
    // include itself.
    const int next = int(lineIds(form.date).size()) + 1;
    if (form.adding()) {
        dm->RunSQLParams(QStringLiteral("INSERT INTO Diary (DiaryDate, DiaryLine, DiaryText) "
                                        "VALUES (?, ?, ?)"),
                         {form.date, next, form.text});
    } else if (form.date != form.oldDate) {
        dm->RunSQLParams(QStringLiteral("UPDATE Diary SET DiaryDate = ?, DiaryLine = ?, "
                                        "DiaryText = ? WHERE ID = ?"),
                         {form.date, next, form.text, form.oldKey.toLongLong()});
        // Runs after the update, when the moved line no longer belongs to the old day. Moving the
        // second of three lines leaves 1 and 3, which become 1 and 2.
        RenumberDiary(form.oldDate);
    } else {
        // On the same date the line keeps its place, so DiaryLine is left alone.
        dm->RunSQLParams(QStringLiteral("UPDATE Diary SET DiaryText = ? WHERE ID = ?"),
                         {form.text, form.oldKey.toLongLong()});
    }
    action.commit();
    return true;
}

QString DiarySearchSQL(const QString &text, bool createReport)
{
    // An empty statement means there is nothing to search for, and PrintDiarySearch returns on it
    // without touching table Report.
    if (text.isEmpty())
        return {};
    if (createReport)
        return QStringLiteral("SELECT * INTO Report FROM Diary WHERE DiaryText LIKE %1 "
                              "ORDER BY DiaryDate DESC, DiaryLine ASC")
            .arg(QuoteLikeAnywhere(text));
    return QStringLiteral("SELECT * FROM Diary WHERE DiaryText LIKE %1 ORDER BY DiaryDate DESC")
        .arg(QuoteLikeAnywhere(text));
}

void PrintDiarySearch(const QString &text)
{
    const QString statement = DiarySearchSQL(text, true);
    if (statement.isEmpty())
        return;
    fillReport(statement);
    PrintGridReport(0, kReports, kDefinition, QStringLiteral("Diary"), QString());
}

// --- the window's logic ----------------------------------------------------------------------

DiaryBook::DiaryBook() : qDiary(&dm->db, QStringLiteral("qDiary")) {}

void DiaryBook::Display()
{
    qDiary.close();
    qDiary.setSql(
        QStringList{QStringLiteral("SELECT * FROM Diary WHERE DiaryDate = ") + SQLDate(selected),
                    QStringLiteral("ORDER BY DiaryLine ASC")});
    qDiary.open();
}

DiaryEntryForm DiaryBook::NewEntry() const
{
    DiaryEntryForm form;
    form.caption = QStringLiteral("Add Diary Entry");
    // Both dates start equal; SaveDiaryEntry takes a difference between them as a move to another
    // day.
    form.date = form.oldDate = selected;
    return form;
}

// Reads the current record, so the list must stand on a line. The ID kept in oldKey is what the
// later update is aimed at.
DiaryEntryForm DiaryBook::EditEntry() const
{
    DiaryEntryForm form;
    form.caption = QStringLiteral("Edit Diary Entry");
    form.oldKey = qDiary.asString(QStringLiteral("ID"));
    form.date = form.oldDate = qDiary.asDate(QStringLiteral("DiaryDate"));
    form.text = qDiary.asString(QStringLiteral("DiaryText"));
    return form;
}

void DiaryBook::Reopen(qint64 lineId)
{
    // Reopening loses the old position, so the line is found again by its ID, which stays the same
    // when lines are renumbered. An ID of 0 skips the search.
    Display();
    if (lineId)
        qDiary.locate(QStringLiteral("ID"), lineId);
}

bool DiaryBook::DeleteLine()
{
    if (!HasLine()) {
        prompter().warning(QStringLiteral("No Entry Selected To Delete!"));
        return false;
    }
    if (prompter().yesNo(Risk::Destructive, QStringLiteral("Delete Entry.\r\rAre You Sure?"))
        != Prompter::Answer::Yes)
        return false;
    // ID and date are taken from the record before it is deleted, because the date is still needed
    // to close the gap.
    const qint64 id = qDiary.asInteger(QStringLiteral("ID"));
    const QDate day = qDiary.asDate(QStringLiteral("DiaryDate"));
    AtomicAction action;
    dm->RunSQLParams(QStringLiteral("DELETE * FROM Diary WHERE ID = ?"), {id});
    RenumberDiary(day);
    action.commit();
    Display();
    return true;
}

void DiaryBook::move(int by)
{
    if (!HasLine())
        return;
    const qint64 id = qDiary.asInteger(QStringLiteral("ID"));
    const QDate day = qDiary.asDate(QStringLiteral("DiaryDate"));
    AtomicAction action;
    // Numbered afresh first, so that a day left with a gap or a repeat by an older program
    // still moves one place at a time.
    RenumberDiary(day);
    QList<qint64> ids = lineIds(day);
    // The position is -1 when the line has been deleted in the meantime.
    const qsizetype at = ids.indexOf(id);
    const qsizetype to = at + by;
    if (at < 0 || to < 0 || to >= ids.size()) {
        // Nothing to swap with, but the fresh numbering is still kept.
        action.commit();
        return;
    }
    ids.swapItemsAt(at, to);
    for (qsizetype i : {at, to})
        dm->RunSQLParams(QStringLiteral("UPDATE Diary SET DiaryLine = ? WHERE ID = ?"),
                         {int(i) + 1, ids.at(i)});
    action.commit();
    Reopen(id);
}

void DiaryBook::MoveUp()
{
    move(-1);
}
void DiaryBook::MoveDown()
{
    move(+1);
}

QMap<QDate, int> DiaryBook::Images()
{
    // Should a date occur twice, the row read last wins, as insert replaces the value of an
    // existing key.
    QMap<QDate, int> images;
    db::Dataset &q = dm->qTemp;
    q.close();
    q.setSql(QStringLiteral("SELECT * FROM DiaryImages ORDER BY DiaryDate ASC"));
    q.open();
    for (int row = 0; row < q.recordCount(); ++row) {
        q.setCurrentRow(row);
        images.insert(q.asDate(QStringLiteral("DiaryDate")),
                      int(q.asInteger(QStringLiteral("ImageIndex"))));
    }
    q.close();
    return images;
}

void DiaryBook::SetImage(int imageIndex)
{
    // Deleting and inserting in one action works whether or not the day had a picture, and leaves
    // one row for the date.
    AtomicAction action;
    dm->RunSQLParams(QStringLiteral("DELETE * FROM DiaryImages WHERE DiaryDate = ?"), {selected});
    dm->RunSQLParams(
        QStringLiteral("INSERT INTO DiaryImages (DiaryDate, ImageIndex) VALUES (?, ?)"),
        {selected, imageIndex});
    action.commit();
}

void DiaryBook::ClearImage()
{
    AtomicAction action;
    dm->RunSQLParams(QStringLiteral("DELETE * FROM DiaryImages WHERE DiaryDate = ?"), {selected});
    action.commit();
}

void DiaryBook::PrintList()
{
    // Reads the table afresh rather than the open list, so the print does not depend on the state
    // of qDiary.
    fillReport(QStringLiteral("SELECT * INTO Report FROM Diary WHERE DiaryDate = ")
               + SQLDate(selected) + QStringLiteral(" ORDER BY DiaryLine ASC"));
    PrintGridReport(0, kReports, kDefinition, QStringLiteral("Diary"), DiaryLongDate(selected));
}

} // namespace qw
