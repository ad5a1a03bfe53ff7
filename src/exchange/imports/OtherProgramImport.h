#pragma once

#include "exchange/imports/ImportContext.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace qw {

class HerdRecalc;
namespace db {
class Database;
}

// The conversion of another herd program's database (Mistro Farm, SmartHerd) into this farm.
//
// The other program's file (an Access database; a database of this program's own format is
// taken as it is) is first copied whole into a scratch database beside nothing of the farm's.
// A conversion script of the Settings folder (Mistro.SQL, SmartHerd.SQL) then runs line by line:
// "/" shows a status, "&status,source,destination" copies a table or query of the scratch
// database into a farm table (columns by name, values bound; a row the farm refuses is skipped),
// any other line is a statement run on the scratch database. Before anything of the farm changes
// the other database must hold every table and column the script reads (MissingFromOther; the
// farmer is told what it lacks), and the internal backup keeps the farm in the day's dated copy.
// The farm is then cleared, and the clear, the script and the post-processing are one
// transaction: when the other database cannot be opened, a statement of the script fails (other
// than a "DROP"; the farmer is told its line number) or anything else fails, the farm is left as
// it was and the import gives false.
class OtherProgramImport {
public:
    // endProgram: what ends the program after the SmartHerd conversion (the next start loads
    // the converted farm); the database is closed before it is called.
    OtherProgramImport(const ImportContext &context, std::function<void()> endProgram = {});
    ~OtherProgramImport();

    bool ImportMistro(const QString &fileName);
    bool ImportSmartHerd(const QString &fileName);
    // What the open other database lacks of what the conversion script reads ("table Cows",
    // "column Cows.HerdNo"); empty when it has it all.
    QStringList MissingFromOther(bool smartHerd) const;
    // Opens the other database again after a failure; false (the farmer told) when it still
    // cannot be read.
    bool CreateMistroConnection();
    // Conception dates of one cow's "PC" (latest mating) and "PP" (the one before) tests.
    void SetPregTestDetails(const QString &nationalId);
    // True when every character of s is a digit (also for an empty s).
    static bool IsNumber(const QString &s);

    // The internal backup made before the farm is cleared (the data core's, without its
    // please-wait window; tests may replace it). It leaves the connection closed.
    std::function<void()> internalBackup;

private:
    // Copies the other database into the scratch database. Raises an InvalidInput that says in
    // plain words why the file holds no database that can be read (empty, another kind of file,
    // cut short or damaged), and another Error when the file or the scratch copy cannot be reached.
    void open(const QString &fileName);
    // open(), the farmer told when it fails: a file that is no such database is refused by name
    // (nothing changed); one that cannot be reached is "Unable to connect" (for Mistro followed
    // by a second attempt, CreateMistroConnection). True when the other database is open.
    bool connect(bool smartHerd, const QString &fileName);
    // Tells the farmer that the file is no database of the program (why: the reason, ending as
    // a sentence ends) and that nothing was changed.
    void refuseFile(const QString &program, const QString &why);
    // The checks and the backup before the farm is cleared; false (the farmer told) when the
    // conversion must not go on.
    bool readyToConvert(bool smartHerd, const QString &program);
    void runScript(const QString &scriptName, const QString &program);
    void copyTable(const QString &status, const QString &source, const QString &destination);
    // What both conversions make of the converted rows: lactations, statuses, pedigrees, the
    // sold and dead, and each mating's bull; a Mistro lactation without standard figures takes
    // its totals.
    enum class StandardFigures { AsConverted, FromTotals };
    void rebuildFromEvents(HerdRecalc &recalc, StandardFigures standard);
    void rebuildMatingsAndTeam(HerdRecalc &recalc);
    void matchPregnancyTestsToMatings(HerdRecalc &recalc);
    void mistroPostProcessing();
    void smartHerdPostProcessing();
    void sql(const QString &statement);

    ImportContext context_;
    std::function<void()> endProgram_;
    QString fileName_;
    QString scratchFolder_;
    std::unique_ptr<db::Database> other_;
    bool backedUp_ = false;
};

} // namespace qw
