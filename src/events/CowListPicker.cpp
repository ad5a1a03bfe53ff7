/*
 * Keeps the choice of cows in table List and shows it through two queries: qSource_ reads the
 * group's cows that are not in List, qDest_ joins List to Cow. The two share no other state, so a
 * change is an SQL statement on List followed by reopen, which runs both queries again and places
 * their current rows. FormShow comes first, because it sets the herd that the group query, typed
 * numbers and imports are limited to. Imports pass through a temporary table CSVIn, and saving
 * turns the chosen cows into a group file, a layout file and a Groups row.
 */
#include "events/CowListPicker.h"

#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/FileNames.h"
#include "core/FileUtils.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/OutsideFiles.h"
#include "core/csv/CsvImport.h"
#include "core/csv/CsvText.h"
#include "platform/Prompter.h"
#include "platform/TextCodec.h"
#include "shell/GroupFiles.h"
#include "shell/GroupNames.h"
#include "shell/MainServices.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

namespace qw {

namespace {

const QString kNationalId = QStringLiteral("NationalID");

// An empty dataset gives -1, no current row, and is tested first because std::clamp needs its
// upper limit not below the lower. With 4 rows, row 4 becomes 3 and row -1 becomes 0.
int clampRow(int row, int count)
{
    return count == 0 ? -1 : std::clamp(row, 0, count - 1);
}

} // namespace

CowListPicker::CowListPicker(Tdm &data)
    : data_(data),
      qSource_(&data.db, QStringLiteral("qSource")),
      qDest_(&data.db, QStringLiteral("qDest"))
{
    // List supplies only the NationalID and Cow the other fields, so a listed NationalID without a
    // Cow row does not appear here and is not counted by CowCount.
    qDest_.setSql(QStringLiteral("SELECT Cow.* FROM List INNER JOIN Cow ON List.NationalID = "
                                 "Cow.NationalID"));
    // mainServices is tested at the call, not here, so a picker made before the main window, or
    // used without it, still works.
    groupsChanged = [] {
        if (mainServices)
            mainServices->SetGroupOrder();
    };
}

int CowListPicker::CowCount() const
{
    // Before FormShow the query is closed and the count is 0.
    return qDest_.isOpen() ? qDest_.recordCount() : 0;
}

void CowListPicker::FormShow(const QStringList &groupNames, const QString &currentGroup,
                             const QString &currentHerd)
{
    groups_ = groupNames;
    // Set before ChangeGroup, which builds the group's conditions from herd_.
    herd_ = currentHerd;
    ChangeGroup(currentGroup);
}

void CowListPicker::ChangeGroup(const QString &groupName)
{
    qSource_.close();
    qDest_.close();
    group_ = groupName;
    // The group's conditions in the herd, its ORDER BY lines dropped.
    QStringList lines = GroupCowListLines(groupName, herd_);
    // This line begins with AND, so the group's lines must end inside a WHERE clause. The
    // condition is what keeps a listed cow out of the available ones, and btnAddAllClick depends
    // on it too.
    lines << QStringLiteral("AND (NationalID Not In (SELECT NationalID FROM List))")
          << QStringLiteral("ORDER BY Cow.CowID");
    qSource_.setSql(lines);
    qSource_.open();
    qDest_.open();
}

// Runs both queries again after List has changed and restores a place in each. A key is tried
// first, since row numbers shift when a cow enters or leaves; the row number is used when the key
// is empty or no longer found. Taking the last of 5 cows (row 4) leaves 4, and clampRow puts the
// current row on 3, the cow before her.
void CowListPicker::reopen(const QString &sourceKey, int sourceRow, bool destLast,
                           const QString &destKey, int destRow)
{
    qSource_.close();
    qSource_.open();
    if (sourceKey.isEmpty() || !qSource_.locate(kNationalId, sourceKey))
        qSource_.setCurrentRow(clampRow(sourceRow, qSource_.recordCount()));
    qDest_.close();
    qDest_.open();
    // With destLast the destKey and destRow arguments are not looked at.
    if (destLast)
        qDest_.last();
    else if (destKey.isEmpty() || !qDest_.locate(kNationalId, destKey))
        qDest_.setCurrentRow(clampRow(destRow, qDest_.recordCount()));
}

bool CowListPicker::insertListed(const QString &nationalId)
{
    // The SQL has no quotes around %1 because QuoteSQL adds them.
    return data_.RunSQL(
        QStringLiteral("INSERT INTO List (NationalID) VALUES (%1)").arg(QuoteSQL(nationalId)));
}

void CowListPicker::AddCow()
{
    if (!qSource_.isOpen() || qSource_.recordCount() == 0 || qSource_.currentRow() < 0)
        return;
    const int row = qSource_.currentRow();
    // Read before the insert, because reopen loads the rows afresh and the cow that followed then
    // stands one row higher. It stays empty for the last cow, which sends reopen to the row
    // number.
    const QString next = row + 1 < qSource_.recordCount()
                             ? qSource_.value(row + 1, qSource_.fieldIndex(kNationalId)).toString()
                             : QString();
    insertListed(qSource_.asString(kNationalId));
    // The cow that followed, or the one before when she was the last.
    reopen(next, row, true);
}

void CowListPicker::RemoveCow()
{
    if (!qDest_.isOpen() || qDest_.recordCount() == 0 || qDest_.currentRow() < 0)
        return;
    const int row = qDest_.currentRow();
    const QString next = row + 1 < qDest_.recordCount()
                             ? qDest_.value(row + 1, qDest_.fieldIndex(kNationalId)).toString()
                             : QString();
    // Only the List row goes; the Cow record stays. She is available again after reopen if she
    // meets the group's conditions.
    data_.RunSQL(QStringLiteral("DELETE * FROM List WHERE NationalID = %1")
                     .arg(QuoteSQL(qDest_.asString(kNationalId))));
    // No source key and row -1 put the available grid on its first cow, while the chosen grid
    // keeps its place.
    reopen(QString(), -1, false, next, row);
}

void CowListPicker::btnAddAllClick()
{
    // The query behind the available grid is reused, so exactly its conditions decide which cows
    // are added.
    QStringList lines = qSource_.sql().split(QLatin1Char('\n'));
    if (lines.isEmpty())
        return;
    // Replaces the select list, for example "SELECT Cow.*", and leaves the FROM and WHERE lines
    // alone. This holds only while the select list stands by itself on the first line of the
    // group's query.
    lines[0] = QStringLiteral("INSERT INTO List SELECT NationalID");
    data_.RunSQL(lines.join(QLatin1Char('\n')));
    reopen(QString(), 0, true);
}

void CowListPicker::btnClearClick()
{
    data_.RunSQL(QStringLiteral("DELETE * FROM List"));
    reopen(QString(), 0, true);
}

bool CowListPicker::AddCowKeyAllowed(QChar key)
{
    return key.isDigit() || key == QLatin1Char('\b') || key == QLatin1Char('\r')
           || key == QChar(27);
}

CowListPicker::TypedCow CowListPicker::edtAddCowKeyPress(const QString &typed)
{
    const QString number = typed.trimmed();
    if (number.isEmpty()) {
        prompter().information(QStringLiteral("No Cow ID Entered."));
        return TypedCow::Refused;
    }
    // The number goes into the SQL without quotes, so only digits may reach it. Text such as "12a"
    // runs no query and ends in the "does not exist" message below.
    bool digits = true;
    for (QChar c : number)
        digits = digits && c.isDigit();
    const QString nationalId =
        digits
            ? data_.GetSQLString(QStringLiteral("SELECT NationalID FROM Cow WHERE (Herdcode = %1) "
                                                "AND (CowID = %2)")
                                     .arg(QuoteSQL(herd_), number),
                                 kNationalId)
            : QString();
    if (nationalId.isEmpty()) {
        prompter().information(QStringLiteral("Cow %1 does not exist").arg(number));
        return TypedCow::SelectText;
    }
    // Tested before the group, because a listed cow is also absent from qSource_ and would
    // otherwise bring up the question about the group.
    if (qDest_.isOpen() && qDest_.findRow(kNationalId, nationalId) >= 0) {
        prompter().information(QStringLiteral("Cow already in list"));
        return TypedCow::SelectText;
    }
    // A cow of the herd that is neither listed nor available falls outside the group's conditions.
    // The group only limits what is offered, so a Yes adds her.
    if (!qSource_.isOpen() || qSource_.findRow(kNationalId, nationalId) < 0) {
        const auto answer = prompter().yesNo(
            Risk::Harmless,
            QStringLiteral("Cow %1 not in selected group.\r\rDo you wish to add her anyway?")
                .arg(number));
        if (answer != Prompter::Answer::Yes)
            return TypedCow::SelectText;
    }
    insertListed(nationalId);
    // If the typed cow was the current available one, her key is gone after the insert and the row
    // number keeps the place.
    reopen(qSource_.isOpen() ? qSource_.asString(kNationalId) : QString(), qSource_.currentRow(),
           true);
    return TypedCow::Added;
}

CowListPicker::Entry CowListPicker::btnOKClick() const
{
    // The title also decides the answer: under "Transfer Cows" it is Unchanged however many cows
    // are chosen.
    if (title != QStringLiteral("Group Event"))
        return Entry::Unchanged;
    return CowCount() > 0 ? Entry::Group : Entry::Single;
}

void CowListPicker::ImportNLISList(const QString &pathAndFile)
{
    importList(pathAndFile, true);
}

void CowListPicker::ImportCowList(const QString &pathAndFile)
{
    importList(pathAndFile, false);
}

// Both imports run here: the file is copied with its column title adjusted, loaded as table CSVIn,
// matched to Cow within the herd and dropped again. The flag picks the column matched on, NLISRF
// or CowID.
void CowListPicker::importList(const QString &pathAndFile, bool nlis)
{
    if (pathAndFile.isEmpty())
        return;
    const QString column = nlis ? QStringLiteral("NLISRF") : QStringLiteral("CowID");
    const QString suffix = QFileInfo(pathAndFile).suffix().toUpper();
    // The adjusted text goes to a working copy, a line at a time: the farmer's file stays as it
    // was. The copy is UTF-8 after a byte-order mark, which reads back to every character.
    QTemporaryDir work;
    // The folder and the copy in it are removed when work goes out of scope, on the early returns
    // and exceptions too.
    const QString copy = work.path() + QStringLiteral("/List.csv");
    if (!work.isValid())
        throw InOutError(QStringLiteral("Cannot write a working copy of \"%1\".").arg(pathAndFile));
    // An optional lets the file be opened inside the try, with its own messages, and still be read
    // after it.
    std::optional<OutsideLines> lines;
    try {
        lines.emplace(pathAndFile, csv::kLongestRecord);
    } catch (const InvalidInput &e) {
        prompter().error(e.message()); // larger than the program reads
        return;
    } catch (const InOutError &) {
        prompter().error(QStringLiteral("Problem in data file."));
        return;
    }
    text::LineWriter out(copy, text::Encoding::Utf8Bom);
    try {
        QString line;
        bool titles = suffix == QStringLiteral("CSV");
        if (suffix == QStringLiteral("TXT"))
            out.writeLine(column);
        while (lines->next(line)) {
            if (titles) {
                // The banner is skipped with titles still set, so the line after it is treated as
                // the title line.
                if (lines->lineNumber() == 1 && line == QStringLiteral("Quillowen Excel Export"))
                    continue;
                QStringList names = line.split(QLatin1Char(','));
                const QString from =
                    nlis ? QStringLiteral("NLIS Electronic") : QStringLiteral("ID");
                // Only a whole, exact name is replaced: "ID,Name" becomes "CowID,Name", and a
                // title that is already CowID passes unchanged.
                for (QString &name : names)
                    if (name == from)
                        name = column;
                line = names.join(QLatin1Char(','));
                titles = false;
            }
            out.writeLine(line);
        }
    } catch (const LineTooLong &e) {
        // Nothing has been loaded yet, so List is as it was.
        prompter().error(e.message());
        return;
    }
    // The copy has to be complete on disk before ImportCSV reads it.
    if (!out.commit())
        throw InOutError(QStringLiteral("Cannot write a working copy of \"%1\".").arg(pathAndFile));

    AtomicAction action(data_);
    if (!ImportCSV(data_.db, copy, &data_.gaugeProgress(),
                   nlis ? QStringLiteral("Importing NLIS Data")
                        : QStringLiteral("Importing Cow List"),
                   QString(), true))
        return;
    // Asked while CSVIn still exists; the answer is needed again after the table is dropped.
    const bool hasColumn = data_.TestSQLField(QStringLiteral("CSVIn"), column);
    // Cows listed already are left out, so the others still go in.
    const QString notListed =
        QStringLiteral(" AND Cow.NationalID NOT IN (SELECT NationalID FROM List)");
    if (hasColumn && nlis) {
        // DISTINCT lists a cow once even if the file names her twice.
        data_.RunSQL(QStringLiteral("INSERT INTO List (NationalID) SELECT DISTINCT Cow.NationalID "
                                    "FROM CSVIn INNER JOIN Cow ON CSVIn.NLISRF = Cow.NLISRF "
                                    "WHERE Cow.HerdCode = %1")
                         .arg(QuoteSQL(herd_))
                     + notListed);
    } else if (hasColumn) {
        // Gives the join an INTEGER column to compare with Cow.CowID, whatever type the import
        // gave the file's own column.
        data_.RunSQL(QStringLiteral("ALTER TABLE CSVIn ADD COLUMN Cow INTEGER"));
        data_.RunSQL(QStringLiteral("UPDATE CSVIn SET Cow = CowID"));
        data_.RunSQL(QStringLiteral("INSERT INTO List (NationalID) SELECT DISTINCT Cow.NationalID "
                                    "FROM CSVIn INNER JOIN Cow ON CSVIn.Cow = Cow.CowID "
                                    "WHERE Cow.HerdCode = %1")
                         .arg(QuoteSQL(herd_))
                     + notListed);
    }
    // Dropped when the column is missing as well, so CSVIn does not remain for the next import.
    data_.RunSQL(QStringLiteral("DROP TABLE CSVIn"));
    action.commit();
    // Shown after the commit, so the action is not held open while the message waits.
    if (!hasColumn)
        prompter().error(
            QStringLiteral("Problem in data file.\r\rThe file has no column %1.").arg(column));
    reopen(qSource_.isOpen() ? qSource_.asString(kNationalId) : QString(), qSource_.currentRow(),
           true);
}

bool CowListPicker::SaveAsGroup1Click()
{
    if (CowCount() == 0) {
        prompter().information(QStringLiteral("No Cows In List."));
        return false;
    }
    const auto answer =
        prompter().inputText(QStringLiteral("Save As"), QStringLiteral("Enter New Group Name"), {});
    // A cancelled box and a blank name both end here without a message.
    const QString name = answer.value_or(QString()).trimmed();
    if (name.isEmpty())
        return false;
    // The name becomes part of file paths, so it is checked before GroupFilePath uses it.
    if (!NameStaysInFolder(name)) {
        prompter().error(UnsafeNameMessage(QStringLiteral("Group")));
        return false;
    }
    if (const QString tooLong = GroupNameTooLong(name); !tooLong.isEmpty()) {
        prompter().error(tooLong);
        return false;
    }
    const QString groupFile = GroupFilePath(name, QStringLiteral("txt"));
    // A Groups row or a file alone is enough to refuse the name. This also means that a group file
    // found in the catch block below was made by this call.
    if (data_.GetRecordCount(
            QStringLiteral("SELECT * FROM Groups WHERE GroupName = %1").arg(QuoteSQL(name)))
            > 0
        || QFileInfo::exists(groupFile)) {
        prompter().error(QStringLiteral("Group '%1'Already Exists.").arg(EscapeAmpersands(name)));
        return false;
    }
    QStringList numbers;
    const int column = qDest_.fieldIndex(QStringLiteral("CowID"));
    for (int row = 0; row < qDest_.recordCount(); ++row)
        numbers << qDest_.value(row, column).toString();
    // The group is saved as a fixed list of cow numbers, not as the conditions the cows came from:
    // cows 12 and 15 give IN (12,15).
    const QStringList lines{QStringLiteral("SELECT Cow.*"), QStringLiteral("FROM Cow,Options"),
                            QStringLiteral("WHERE ((Cow.CowID) IN (%1))").arg(numbers.join(',')),
                            QStringLiteral("ORDER BY Cow.CowID")};
    const QString layout = GroupFilePath(name, QStringLiteral("ini"));
    // Noted before anything is written, so that a layout that was there already is neither
    // overwritten nor deleted on failure.
    const bool layoutExisted = QFileInfo::exists(layout);
    // The row and the files as one action: a file that cannot be written takes the row back.
    try {
        AtomicAction action(data_);
        // The values go in by position, so they must follow the column order of Groups.
        data_.RunSQL(QStringLiteral("INSERT INTO Groups VALUES (%1,%2,99999,False)")
                         .arg(QuoteSQL(name))
                         .arg(CowCount()));
        QString why;
        if (!text::writeLines(groupFile, lines, text::Encoding::Windows1252, &why))
            throw InOutError(
                QStringLiteral("Cannot write the group file \"%1\". %2").arg(groupFile, why));
        if (!layoutExisted)
            CopyFileOver(GroupFilePath(QStringLiteral("Default"), QStringLiteral("ini")), layout);
        action.commit();
    } catch (...) {
        // The action takes back only database changes, so the files are removed by hand before the
        // exception goes on to the caller.
        DeleteIfExists(groupFile);
        if (!layoutExisted)
            DeleteIfExists(layout);
        throw;
    }
    prompter().information(QStringLiteral("Group %1\r\rSaved").arg(QuoteSQL(name)));
    if (groupsChanged)
        groupsChanged();
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), QStringLiteral("Y"));
    return true;
}

} // namespace qw
