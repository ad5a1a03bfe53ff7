#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace qw {

class HerdRecalc;
class Tdm;

// What the herd-test import needs from the rest of the program: the key renames, the internal
// backup and the main window's herd selector and datasets. forProgram() gives the program's own;
// tests may replace any of them.
struct HerdTestServices {
    // Renames a herd code everywhere it is used (new, old); false when it cannot (cows stand in
    // the new herd already).
    std::function<bool(const QString &newCode, const QString &oldCode)> changeHerdcode;
    // Gives a cow a new national ID in every table that refers to her (old, new); false when
    // another animal holds the new one.
    std::function<bool(const QString &oldId, const QString &newId)> changeCowNationalID;
    // The dated copy and compaction of the farm database, without its please-wait window. It
    // may leave the connection closed; it reports its own failures.
    std::function<void()> internalBackup;
    // Positions the herd list and the herd selector on a herd.
    std::function<void(const QString &herdCode)> selectHerd;
    // Opens the herd list, the cow dataset and the group list again after the import.
    std::function<void()> reopenDatasets;

    // The key renames and internal backup of the data core, the herd selector of the main
    // window's services when there is one.
    static HerdTestServices forProgram(Tdm &dm);
};

// The herd-test import: after each herd test the recording centre sends the farm one set of
// record files with one base name: animals (.102), breeding values (.202), lactations (.103, the
// only one required), test days (.104) and the herd's test-day averages (.107).
//
// ImportHT reads every file of the set into its work table first, then reconciles herd codes and
// national IDs with the farm's records (a cow the centre knows only by a made-up "#" ID keeps her
// own ID, and every row of the set follows it), offers to add cows the farm does not know, merges
// the work tables through the scripts of the Settings folder (AddABV202.SQL, ImportHTLactation.SQL,
// ImportHTTestDay.SQL, ImportHTHerdAvg.SQL, PICalcs.SQL when UseDPCPI is "N"), computes the change
// from the previous test and the NLIS tags, then makes the internal backup and works out the
// lactation numbers (as LactationNo.SQL does for the farm) and the mastitis indicators of the
// herds tested and the last-test figures of their cows. Everything up to the backup is one transaction: an error or a refusal
// leaves the farm as it was, without work tables. The recalculations after the backup are noted
// in that transaction (core/pending/PendingWork.h), so a program killed before they are done does them at
// its next start. Rows the import could not place are counted and named in a message at the end.
class HerdTestImport {
public:
    HerdTestImport(Tdm &dm, HerdTestServices services);

    // Imports the set whose base name is fileName without its extension. True when it ran to
    // the end; false when it was refused (no 103 file, no herd code in it) and nothing changed.
    // Errors (a file that cannot be read, a bad date in a record) raise after the rollback.
    bool ImportHT(const QString &fileName);

    // Reconciles the herd code of work table 103 with the farm's herds; false when the file has
    // no herd code.
    bool CheckImportHerdcode();
    // Handles the 103 rows of national IDs the farm does not know.
    void CheckHTCows(bool cowFileExists);
    // Takes new national IDs from work table tableName for cows known by herd and number.
    void ImportNationalID(const QString &tableName);
    // Gives the one cow of that herd, number (and date of birth, when valid) a new national ID;
    // false when not exactly one cow matches.
    bool UpdateNationalID(const QString &nationalId, const QString &herdCode, int cowId,
                          const QDate &dateOfBirth);

private:
    struct FileSet;
    struct TablesRead;
    struct Committed;

    // The steps of ImportHT, in their order.
    // Whether the import may start: the settings it needs are there and so is the 103 file.
    bool readyToStart(const FileSet &files);
    // Everything up to the commit, in one transaction; false when the set was refused.
    bool importSet(const FileSet &files, Committed &committed);
    TablesRead readWorkTables(const FileSet &files);
    // Herd codes and national IDs made the farm's; false when the lactations have no herd.
    bool reconcileCows(const TablesRead &read);
    // The work tables merged into the farm's tables by the scripts of the Settings folder.
    void mergeWorkTables(const FileSet &files, const TablesRead &read);
    // The program's own production indexes, when the UseDPCPI setting is "N".
    void calculateProductionIndexes(const TablesRead &read);
    void calculatePercentChange(HerdRecalc &recalc, const TablesRead &read);
    void updateNlisTags(const TablesRead &read);
    // The internal backup, the recalculations noted with the import and the datasets reopened.
    void finishAfterBackup(const Committed &committed);

    bool tableExists(const QString &name) const;
    void dropWorkTables();
    // Reads a record file into its work table; whether the table was made.
    bool readWorkTable(const QString &file, const char *table, const QString &status);
    // The herds whose cows' lactations or tests the set changed, and the herds it brings averages of.
    QStringList testedHerds(bool testDaysRead, bool averagesRead);
    // What the farmer is told of the rows the scripts could not place; empty when every row went in.
    QString unplacedRows(bool testDaysRead);

    Tdm &dm_;
    HerdTestServices services_;
};

} // namespace qw
