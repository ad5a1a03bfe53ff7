#pragma once

#include "exchange/imports/ImportContext.h"

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>
#include <memory>

namespace qw {

class AtomicAction;

// The one pattern of the CSV imports of farm data (NLIS tags, calvings, activity IDs, matings,
// pregnancy tests, preferred sires, new cows):
//
//   1. the farmer's file is loaded into a new scratch table CSVIn (an earlier CSVIn is dropped
//      first, so rows of another file never take part);
//   2. its columns are checked; a missing one shows the import's structure message;
//   3. the columns the import needs are added, Comment is cleared, the rows are matched to
//      cows, and statements write the reason for refusing a row into its Comment;
//   4. the rows without a comment are applied;
//   5. the rewritten file (the columns and the comments) is written beside the farmer's file,
//      and CSVIn is dropped;
//   6. the farmer's file is kept as "<name> - Original.csv" (or " - Original (2).csv" ... when
//      an earlier, different file holds that name), the transaction is committed, and only then
//      the rewritten file takes the farmer's file's place (a rename noted in the transaction, so
//      that a program killed before it finishes it at its next start,
//      core/pending/PendingWork.h).
//
// Everything from 1 to 5 is one transaction: a statement that fails, or an error, undoes the
// whole import and leaves the farmer's file untouched. run() does steps 1 and 2 and wraps the
// import's own steps; finish() does step 6 and tells the farmer:
//
//     return CsvImportRun::run(context, fileName,
//                              {"Importing NLIS Data", {{"CowID", "NLISID", "RFID"}}, message},
//                              [&](CsvImportRun &csv) {
//         ...
//         csv.rewrite("SELECT CowID, ... ,Comment FROM CSVIn");
//         return csv.finish(summary, CsvImportRun::Reopen::Datasets);
//     });

// What an import asks of the farmer's file before its own steps: the status shown while the
// file is read, the columns it cannot do without and the message that names them.
struct CsvFileCheck {
    QString status;
    // Each entry is met by any one of its column names (letter case ignored): {{"CowID",
    // "RFID"}, {"MatingDate"}} wants a cow number or a tag, and a mating date.
    QList<QStringList> required;
    QString structureMessage;
};

class CsvImportRun {
public:
    // Loads the file (load) and checks its columns (a missing one: refuseStructure), then runs
    // body inside the import's transaction. An error is reported to the farmer ("The import was
    // stopped ...") and gives false with nothing changed.
    static bool run(const ImportContext &context, const QString &fileName,
                    const CsvFileCheck &check, const std::function<bool(CsvImportRun &)> &body);

    CsvImportRun(const ImportContext &context, const QString &fileName);
    ~CsvImportRun();
    CsvImportRun(const CsvImportRun &) = delete;
    CsvImportRun &operator=(const CsvImportRun &) = delete;

    const ImportContext &context() const { return context_; }

    // Loads the file into a new CSVIn, showing status on the progress window. False (the
    // farmer told, nothing changed) when the file cannot be found, holds no title row, or has
    // rows CSVIn cannot hold (more values than titles, a value over 200 characters).
    bool load(const QString &status);
    // Whether CSVIn has that column (letter case ignored).
    bool hasColumn(const QString &name) const;
    // Whether CSVIn has, for each entry, at least one of its columns.
    bool hasColumns(const QList<QStringList> &required) const;
    // Shows the structure message (error), drops CSVIn; always false.
    bool refuseStructure(const QString &message);

    // Adds each column ("Name TYPE") CSVIn lacks; a column of the file keeps its text type.
    void addColumns(const QStringList &definitions);
    // Drops a column of the file that the import must not take.
    void dropFileColumn(const QString &name);
    // Adds Comment TEXT(100) when missing and clears it. rewriteSelect is the select the file
    // will be rewritten from: a file that already is such a rewrite (imported again after the
    // farmer corrected it in place) needs no further original copy.
    void clearComments(const QString &rewriteSelect);
    // Cow from a numeric CowID, and NationalID of that cow number in the current herd.
    void matchCowNumbers();
    // Writes comment on rows whose Comment is still empty and that meet condition.
    void commentWhereEmpty(const QString &comment, const QString &condition);
    // Writes comment on every row that meets condition, over any comment it had.
    void comment(const QString &comment, const QString &condition);
    // "Invalid <column>" (where Comment is still empty) on values too long for the farm's
    // columns: a file's own column is text of any length, and a value the farm would refuse
    // must hold back only its row.
    void commentOverlongValues();
    // The common "Duplicate Cow" rule.
    void commentDuplicateCows();

    // A Jet statement of the import; a failure undoes the import when it ends.
    void sql(const QString &statement);
    // Rows of a Jet select.
    int count(const QString &select);
    // The first column of a Jet select, as text.
    QStringList values(const QString &select);
    // Rows of CSVIn that meet condition (all rows when it is empty).
    int rows(const QString &condition = {});

    // Writes the rewritten file from the select (beside the farmer's file, under a scratch
    // name) and drops CSVIn. An empty select leaves the farmer's file as it is.
    void rewrite(const QString &select);
    // Commits the import, keeps the farmer's file as its original copy and puts the rewritten
    // file in its place. False (the farmer told) when the commit was refused.
    bool commit();

    // What the program's datasets need once an import is committed.
    enum class Reopen { Datasets, Nothing };
    // The end of every import: commit(), then the datasets reopened when asked, the progress
    // window hidden and the summary shown, followed by commonEnding() when the file was
    // rewritten. False when the commit was refused.
    bool finish(const QString &summary, Reopen reopen);

    // Called between the commit and the rename of the rewritten file (tests stand a kill there).
    static std::function<void()> afterCommit;

    // The lines that end every summary: where the original went, where the comments are.
    QString commonEnding() const;
    // The copy of the farmer's file this import made or found (file name without folder).
    const QString &originalCopy() const { return originalName_; }

    // Where the farmer's file is kept: " - Original.csv", or the first free " - Original (n).csv"
    // when that name holds another file. found tells that a copy with exactly these contents is
    // there already (nothing to copy).
    static QString originalCopyFor(const QString &fileName, bool *found);

private:
    void keepOriginal();
    QString quotedHerd() const;

    ImportContext context_;
    QString fileName_;
    QString rewrittenFile_;
    QString originalName_;
    QString madeCopy_;
    QStringList columns_;
    bool ownRewrite_ = false;
    bool rewriteAsked_ = false;
    QList<QPair<QString, int>> fileTextColumns_; // the file's columns the import gave a length
    std::unique_ptr<AtomicAction> action_;
};

} // namespace qw
