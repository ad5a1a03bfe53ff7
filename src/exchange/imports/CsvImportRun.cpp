/*
 * Carries one CSV import from the farmer's file to a committed result. run loads the file into the
 * scratch table CSVIn, checks its titles and hands over to the import's body, which adds columns,
 * matches cows, comments on rows and changes the data. The body then calls rewrite, which exports
 * the commented rows to a scratch file and drops CSVIn, and finish, which commits, puts that file
 * in place of the farmer's and shows the summary. All database work belongs to one AtomicAction
 * started in load, so leaving before the commit undoes it.
 */
#include "exchange/imports/CsvImportRun.h"

#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/KeyRenames.h"
#include "core/OutsideFiles.h"
#include "core/SwallowedFailures.h"
#include "core/Tdm.h"
#include "core/csv/CsvExport.h"
#include "core/csv/CsvImport.h"
#include "core/db/Database.h"
#include "core/db/Jet.h"
#include "core/pending/PendingWork.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QFile>
#include <algorithm>
#include <utility>
#include <QFileInfo>
#include <QRegularExpression>

namespace qw {

// A reopening function supplied with the context takes the place of the general ResetOpenTables.
void ImportContext::resetOpenTables() const
{
    progress.setStatus(QStringLiteral("Resetting Open Tables"));
    if (reopenDatasets)
        reopenDatasets();
    else
        ResetOpenTables(dm, false);
}

namespace {

const QString csvIn = QStringLiteral("CSVIn");

// Strips only the last suffix: "herd/cows.v2.csv" gives "herd/cows.v2". Scratch files and kept
// originals add their endings to this, so they lie in the same folder as the farmer's file.
QString csvBase(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.path() + QLatin1Char('/') + info.completeBaseName();
}

void dropCsvIn(Tdm &dm)
{
    SwallowedFailures::Expected expected(dm.swallowed);
    if (dm.TableExists(csvIn))
        dm.RunSQL(QStringLiteral("DROP TABLE CSVIn"));
}

} // namespace

// Returns the body's own result. On an Error, csv is destroyed before the handler runs, so the
// changes are already undone and the scratch file removed when the message appears.
bool CsvImportRun::run(const ImportContext &context, const QString &fileName,
                       const CsvFileCheck &check, const std::function<bool(CsvImportRun &)> &body)
{
    try {
        CsvImportRun csv(context, fileName);
        if (!csv.load(check.status))
            return false;
        if (!csv.hasColumns(check.required))
            return csv.refuseStructure(check.structureMessage);
        // A body that returns false without having committed needs no clean-up of its own; the
        // destructor undoes its work.
        const bool done = body(csv);
        context.progress.hide();
        return done;
    } catch (const Error &e) {
        context.progress.hide();
        context.prompter.error(QStringLiteral("The import was stopped and nothing was changed.\r\r")
                               + e.message());
        return false;
    }
}

CsvImportRun::CsvImportRun(const ImportContext &context, const QString &fileName)
    : context_(context),
      fileName_(fileName)
{
}

// commit empties rewrittenFile_ once it has succeeded, so the file is deleted only for an import
// that did not go through.
CsvImportRun::~CsvImportRun()
{
    action_.reset(); // undone unless committed
    if (!rewrittenFile_.isEmpty())
        QFile::remove(rewrittenFile_);
}

bool CsvImportRun::load(const QString &status)
{
    Tdm &dm = context_.dm;
    if (!QFileInfo(fileName_).isFile()) {
        context_.prompter.error(QStringLiteral("Cannot find file : ") + fileName_);
        return false;
    }
    // A rewrite an earlier import committed but a kill kept from its place goes there now; any
    // other scratch file beside the farmer's file is left from an import that was undone.
    pending::FinishPendingRenames(dm);
    for (const char *scratch : {" - Rewritten.tmp", " - Check.tmp"})
        QFile::remove(csvBase(fileName_) + QLatin1String(scratch));
    // Started before the old CSVIn is dropped, so that the drop, the load and all later statements
    // are undone together.
    action_ = std::make_unique<AtomicAction>(dm);
    dropCsvIn(dm);
    context_.progress.start(status, 0);
    CsvImportCount read;
    if (!ImportCSV(dm.db, fileName_, &context_.progress, status, QString(), true, &read)
        || !dm.TableExists(csvIn)) {
        action_->rollback();
        return false; // the reader has told the farmer
    }
    // Rolled back before the prompt, so the transaction is not held open while the farmer reads
    // the message.
    if (read.skipped > 0) {
        // A row the scratch table cannot hold would vanish from the import, its summary and
        // the rewritten file without a word: the file is refused whole instead.
        action_->rollback();
        context_.progress.hide();
        context_.prompter.error(
            QStringLiteral(
                "The import was stopped and nothing was changed.\r\r%1 of %2 cannot be "
                "read: a row may hold no more values than the title row has titles, and a "
                "value may be at most 200 characters long.\r\rPlease check your file and "
                "try again.")
                .arg(read.skipped == 1 ? QStringLiteral("1 row")
                                       : QStringLiteral("%1 rows").arg(read.skipped),
                     QFileInfo(fileName_).fileName()));
        return false;
    }
    // WHERE 0 returns no rows but still gives the column names. From here columns_ mirrors the
    // table, and addColumns and dropFileColumn must keep it so.
    db::Statement st = dm.db.prepare(QStringLiteral("SELECT * FROM CSVIn WHERE 0"));
    for (int c = 0; c < st.columnCount(); ++c)
        columns_ << st.columnName(c);
    return true;
}

bool CsvImportRun::hasColumn(const QString &name) const
{
    return columns_.contains(name, Qt::CaseInsensitive);
}

// Each inner list needs at least one of its titles in the file. For {{"ActivityID"}, {"CowID",
// "RFID"}}, the titles ActivityID and RFID pass, while CowID and RFID fail on the first list.
bool CsvImportRun::hasColumns(const QList<QStringList> &required) const
{
    return std::all_of(required.begin(), required.end(), [this](const QStringList &anyOf) {
        return std::any_of(anyOf.begin(), anyOf.end(),
                           [this](const QString &c) { return hasColumn(c); });
    });
}

bool CsvImportRun::refuseStructure(const QString &message)
{
    action_->rollback();
    // Still needed after the rollback, which can bring back a CSVIn that load had dropped.
    dropCsvIn(context_.dm);
    context_.progress.hide();
    // A spreadsheet set up for another country saves its columns separated by semicolons: the
    // title row then reads as one title.
    const bool semicolons = std::any_of(columns_.begin(), columns_.end(), [](const QString &c) {
        return c.contains(QLatin1Char(';'));
    });
    context_.prompter.error(
        semicolons ? QStringLiteral("The columns of this file are separated by semicolons; "
                                    "they must be separated by commas.\r\r")
                         + message
                   : message);
    return false;
}

// A column the file already has keeps the type the reader gave it. For "RFID TEXT(16)" the 16 is
// then not enforced by the table, so it is noted for commentOverlongValues; "Cow INTEGER" has no
// length to note.
void CsvImportRun::addColumns(const QStringList &definitions)
{
    for (const QString &definition : definitions) {
        const QString name = definition.section(QLatin1Char(' '), 0, 0);
        if (hasColumn(name)) {
            static const QRegularExpression textLength(QStringLiteral("^TEXT\\((\\d+)\\)$"),
                                                       QRegularExpression::CaseInsensitiveOption);
            const auto m = textLength.match(definition.section(QLatin1Char(' '), 1).trimmed());
            // Comment is left out because clearComments empties it, so a long old comment must not
            // refuse the row.
            if (m.hasMatch() && name.compare(QStringLiteral("Comment"), Qt::CaseInsensitive) != 0)
                fileTextColumns_.append({name, m.captured(1).toInt()});
            continue;
        }
        sql(QStringLiteral("ALTER TABLE CSVIn ADD COLUMN ") + definition);
        columns_ << name;
    }
}

// Does nothing when the file lacks the column. The name is matched without regard to case, and the
// title as written in the file goes into the statement.
void CsvImportRun::dropFileColumn(const QString &name)
{
    const auto at = std::find_if(columns_.begin(), columns_.end(), [&](const QString &c) {
        return c.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (at == columns_.end())
        return;
    sql(QStringLiteral("ALTER TABLE CSVIn DROP COLUMN [%1]").arg(*at));
    columns_.erase(at);
}

// Call it after addColumns, as rewriteSelect names those columns, and before any test, as it
// empties all comments.
void CsvImportRun::clearComments(const QString &rewriteSelect)
{
    addColumns({QStringLiteral("Comment TEXT(100)")});
    // The file as this import would write it back, old comments included: when that is the
    // farmer's file byte for byte, it is an earlier rewrite and the original is kept already.
    const QString snapshot = csvBase(fileName_) + QStringLiteral(" - Check.tmp");
    QFile::remove(snapshot);
    ExportCSV(context_.dm.db, rewriteSelect, snapshot, true);
    // Has to be decided while the old comments are still in the table; once they are cleared, an
    // earlier rewrite would no longer match its own export.
    ownRewrite_ = SameFileContents(snapshot, fileName_);
    QFile::remove(snapshot);
    sql(QStringLiteral("UPDATE CSVIn SET Comment = Null"));
}

QString CsvImportRun::quotedHerd() const
{
    return QuoteSQL(context_.herdCode);
}

// Needs the columns CowID, Cow and NationalID. Text that is numeric but no cow number is kept out:
// "12.5" by the search for a point, and values of ten or more characters by the length test.
void CsvImportRun::matchCowNumbers()
{
    sql(QStringLiteral("UPDATE CSVIn SET CSVIn.Cow = CSVIn.CowID WHERE IsNumeric(CSVIn.CowID) "
                       "AND InStr(CSVIn.CowID, '.') = 0 AND Len(CSVIn.CowID) < 10"));
    // Limited to the context's herd, so a cow with the same number in another herd is not taken.
    sql(QStringLiteral("UPDATE CSVIn INNER JOIN Cow ON CSVIn.Cow = Cow.CowID "
                       "SET CSVIn.NationalID = Cow.NationalID WHERE Cow.Herdcode = ")
        + quotedHerd());
}

// Keeps the first comment a row received, so calls go from the most telling reason to the least.
// The brackets keep an OR inside the condition from bypassing the empty-comment test.
void CsvImportRun::commentWhereEmpty(const QString &comment, const QString &condition)
{
    sql(QStringLiteral("UPDATE CSVIn SET Comment = %1 WHERE (Comment IS NULL) AND (%2)")
            .arg(QuoteSQL(comment), condition));
}

// Replaces any earlier comment; where several calls fit one row, the last one stays.
void CsvImportRun::comment(const QString &comment, const QString &condition)
{
    sql(QStringLiteral("UPDATE CSVIn SET Comment = %1 WHERE %2").arg(QuoteSQL(comment), condition));
}

// Covers only columns that came with the file, as those added by addColumns have their length from
// the table. An ActivityID of 16 characters against TEXT(15) gets "Invalid ActivityID".
void CsvImportRun::commentOverlongValues()
{
    for (const auto &[name, length] : fileTextColumns_)
        commentWhereEmpty(QStringLiteral("Invalid ") + name,
                          QStringLiteral("Len(CSVIn.[%1]) > %2").arg(name).arg(length));
}

// Marks each uncommented row of a repeated cow, not just the later ones. Unmatched rows are left
// alone, because Count ignores an empty NationalID.
void CsvImportRun::commentDuplicateCows()
{
    sql(QStringLiteral(
        "UPDATE CSVIn SET Comment = \"Duplicate Cow\" WHERE (Comment IS NULL) AND NationalID IN "
        "(SELECT CSVIn.NationalID FROM CSVIn GROUP BY CSVIn.NationalID "
        "HAVING Count(CSVIn.NationalID)>1)"));
}

void CsvImportRun::sql(const QString &statement)
{
    context_.dm.RunSQL(statement);
}

int CsvImportRun::count(const QString &select)
{
    return context_.dm.GetRecordCount(select);
}

QStringList CsvImportRun::values(const QString &select)
{
    QStringList result;
    db::Statement st = db::jet::prepare(context_.dm.db, select);
    while (st.step())
        result << st.value(0).toString();
    return result;
}

// An empty condition counts the whole file.
int CsvImportRun::rows(const QString &condition)
{
    return count(QStringLiteral("SELECT * FROM CSVIn")
                 + (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition));
}

// Must be the body's last use of CSVIn. The farmer's file is not touched yet: commit puts the
// export in its place. An empty select only drops the table and leaves the file as it is.
void CsvImportRun::rewrite(const QString &select)
{
    rewriteAsked_ = !select.isEmpty();
    if (rewriteAsked_) {
        rewrittenFile_ = csvBase(fileName_) + QStringLiteral(" - Rewritten.tmp");
        QFile::remove(rewrittenFile_);
        ExportCSV(context_.dm.db, select, rewrittenFile_, true, &context_.progress);
    }
    dropCsvIn(context_.dm);
}

// Finds a name and copies nothing. For cows.csv it tries "cows - Original.csv", then "cows -
// Original (2).csv" and so on, stopping at the first name that is free or already holds the same
// contents; found tells which.
QString CsvImportRun::originalCopyFor(const QString &fileName, bool *found)
{
    const QString base = csvBase(fileName);
    for (int n = 1;; ++n) {
        const QString candidate = base
                                  + (n == 1 ? QStringLiteral(" - Original.csv")
                                            : QStringLiteral(" - Original (%1).csv").arg(n));
        if (!QFileInfo::exists(candidate)) {
            *found = false;
            return candidate;
        }
        if (SameFileContents(candidate, fileName)) {
            *found = true;
            return candidate;
        }
    }
}

// Sets originalName_ for the closing message and copies the file only when no kept copy will do.
// If the file is an earlier rewrite but no copy exists any more, it goes on and copies the file as
// it stands.
void CsvImportRun::keepOriginal()
{
    const QString base = csvBase(fileName_);
    if (ownRewrite_) {
        // Name the newest copy there is: the one this rewrite came from.
        QString newest;
        for (int n = 1;; ++n) {
            const QString candidate = base
                                      + (n == 1 ? QStringLiteral(" - Original.csv")
                                                : QStringLiteral(" - Original (%1).csv").arg(n));
            if (!QFileInfo::exists(candidate))
                break;
            // Ends as the last name before the first gap: with the plain copy and (2) present but
            // no (3), it is (2).
            newest = candidate;
        }
        if (!newest.isEmpty()) {
            originalName_ = QFileInfo(newest).fileName();
            return;
        }
    }
    bool found = false;
    const QString copy = originalCopyFor(fileName_, &found);
    originalName_ = QFileInfo(copy).fileName();
    if (found)
        return;
    // The exception passes through commit before anything is committed, so the whole import is
    // undone.
    if (!QFile::copy(fileName_, copy))
        throw InOutError(QStringLiteral("Cannot copy ") + fileName_ + QStringLiteral(" to ")
                         + copy);
    // Set only for a copy made in this run, so that a failed commit deletes that one and no older
    // original.
    madeCopy_ = copy;
}

// Called between the commit and the rename when set.
std::function<void()> CsvImportRun::afterCommit;

// Either returns true or throws with nothing committed.
bool CsvImportRun::commit()
{
    // The copy is made before anything is committed: should it fail, the import is undone. The
    // rename that follows the commit is noted with it, so that a program killed in between puts
    // the rewritten file in place at its next start.
    const bool rewritten = !rewrittenFile_.isEmpty() && QFileInfo::exists(rewrittenFile_);
    qint64 renameNote = 0;
    try {
        if (rewritten) {
            keepOriginal();
            renameNote = pending::NoteFileRename(context_.dm, rewrittenFile_, fileName_);
        }
        action_->commit();
    } catch (...) {
        if (!madeCopy_.isEmpty())
            QFile::remove(madeCopy_);
        throw;
    }
    // From here the rewritten file belongs to the note: whatever happens, it is not removed.
    const QString rewrite = std::exchange(rewrittenFile_, QString());
    if (afterCommit)
        afterCommit();
    // The data is committed by now, so a failed rename is reported to the farmer but the import
    // still counts as done.
    if (rewritten && !pending::DoFileRename(context_.dm, rewrite, fileName_, renameNote))
        context_.prompter.error(QStringLiteral("Cannot write file : ") + fileName_);
    return true;
}

// Datasets are reopened only after the commit, so they show the imported values.
bool CsvImportRun::finish(const QString &summary, Reopen reopen)
{
    if (!commit())
        return false;
    if (reopen == Reopen::Datasets)
        context_.resetOpenTables();
    context_.progress.hide();
    context_.prompter.information(rewriteAsked_ ? summary + commonEnding() : summary);
    return true;
}

// Valid only after commit, which has keepOriginal fill in originalName_.
QString CsvImportRun::commonEnding() const
{
    return QStringLiteral("Your original file has been backed up to : ") + QStringLiteral("\r")
           + originalName_ + QStringLiteral("\r\r")
           + QStringLiteral("Please see comments in file : ") + QFileInfo(fileName_).fileName()
           + QStringLiteral("\r") + QStringLiteral("Correct any issues and re-import");
}

} // namespace qw
