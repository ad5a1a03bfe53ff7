#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace qw {

class Tdm;

// The internal backup: every close (and every backup archive, restore and herd-test import)
// keeps the farm database as it stood in a dated copy Data/YYYY-MM-DD.db and compacts the live
// file. The farm is never without a live database: the dated copy is made first, the compacted
// file is built under a temporary name, checked, and only then renamed over the live one. A
// second backup on the same day replaces that day's copy; the five newest dated copies from
// before the day's one are kept.

// Work done by windows built elsewhere; an empty hook does nothing.
struct InternalBackupHooks {
    // The transfer window hangs up a dial-up connection the program opened (it asks first).
    static std::function<void()> CloseConnection;
    // The please-wait window, shown without being modal while the copy is made.
    static std::function<void()> ShowPleaseWait;
    static std::function<void()> HidePleaseWait;
};

// "YYYY-MM-DD.db" of a day.
QString datedCopyName(const QDate &day);
// True for a name of the form YYYY-MM-DD.db (letter case ignored): only such files are dated
// copies, so a file of the farmer's own in the Data folder is never pruned.
bool isDatedCopyName(const QString &fileName);
// The names of the dated copies in a folder, oldest first.
QStringList datedCopyNames(const QString &folder);

// Dated copy and compaction of the data module's database: closes every dataset and the
// connection (which stays closed: each caller reopens what it shows, or the program ends),
// prunes the old copies once the day's copy exists, and returns true when the compaction was
// made. False when another process holds the database (then the dated copy is a plain copy and
// the live file is untouched) or the compaction failed (its message was shown).
bool InternalBackup(Tdm &data, bool showPleaseWait);

// Keeps the five newest dated copies of the data folder's Data folder (the program's data folder
// when none is given) and clears temporary files a broken-off backup left there.
void RemoveOldBackups(const QString &dataFolder = {});
// The dated copies RemoveOldBackups would delete, oldest first.
QStringList OldBackups(const QString &dataFolder = {});

// The dated copy and compaction of a closed database file in three steps, so that a caller can
// work on the day's copy (archive it) while the live file is compacted. Touches no window and no
// data module: the steps may run on a worker thread.
class DatedCopyAndCompaction {
public:
    DatedCopyAndCompaction(QString liveFile, QString datedFile);
    // Another process holds the live file: then only a copy is made.
    bool held() const { return held_; }
    // Step 1: the copy of the live file, built beside the dated name; its path (empty when it
    // could not be made, see error()).
    QString copyLive();
    // Step 2: the compacted file, built beside the live one and checked.
    void compact();
    // Instead of step 2, for a live file about to be replaced (a restore): its structure is only
    // checked, so that a damaged file's copy never replaces a sound copy of the day.
    void checkLive();
    // Step 3: the copy takes the dated name (replacing an earlier one of the day only when the
    // compaction succeeded), then the compacted file replaces the live one. True when compacted.
    bool finish();
    // The day's copy made a file of its own when it is still a second name for the live file
    // (the live file was not replaced after all), so that work on the live file never reaches
    // it. finish() does this itself when it compacted nothing; a restore refused after
    // checkLive() calls it.
    void separateFromLive();
    // What went wrong, for a message; empty when nothing did.
    const QString &error() const { return error_; }
    // The day's dated copy the job makes (Data/YYYY-MM-DD.db).
    const QString &datedFile() const { return dated_; }

private:
    QString live_, dated_, copy_, compacted_, error_;
    bool held_ = false;
    bool checkedOnly_ = false;
};

// InternalBackup taken apart for the jobs that do other work meanwhile (writing the backup
// archive from the day's copy, unpacking a restore): the constructor closes the datasets and the
// connection, job() is the copy and compaction (whose first two steps may run on a worker
// thread), finish() ends the job and prunes the old copies once the day's copy exists.
class InternalBackupSteps {
public:
    explicit InternalBackupSteps(Tdm &data);
    DatedCopyAndCompaction &job() { return job_; }
    const QString &liveFile() const { return live_; }
    // True when the live file was compacted (after checkLive(): when it was sound and copied).
    bool finish();

private:
    QString live_;
    QStringList old_;
    DatedCopyAndCompaction job_;
};

// Copies SourceFile (a database) to DestFile and compacts SourceFile in place; true when the
// compaction was made. When another process holds SourceFile only the copy is made. A failing
// compaction is shown as a message and leaves SourceFile as it was.
bool PackDB(const QString &sourceFile, const QString &destFile);

} // namespace qw
