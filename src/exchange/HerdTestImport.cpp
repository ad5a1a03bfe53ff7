/*
 * Imports the record files of one herd test into the database. ImportHT() checks that the import
 * can start, importSet() reads the files into work tables, matches their cows with the Cow table
 * and runs the merge scripts in one transaction, and finishAfterBackup() does the recalculations
 * after the commit. Cows must be matched before the merge, because work tables and Cow are joined
 * on NationalID. The recalculations are noted inside the same transaction, so data and note are
 * committed together. Changes to herd codes, cow IDs and the main window go through the callbacks
 * in HerdTestServices.
 */
#include "exchange/HerdTestImport.h"

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/FileUtils.h"
#include "core/KeptCow.h"
#include "core/KeyRenames.h"
#include "core/backup/InternalBackup.h"
#include "core/pending/PendingWork.h"
#include "shell/MainServices.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/csv/CsvImport.h"
#include "core/db/StatementRows.h"
#include "core/recalc/Recalc.h"
#include "exchange/dif/DifReader.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QFileInfo>

namespace qw {

namespace {

// dropWorkTables() clears just these names. A record type read into a table of its own has to be
// listed here, or its table would outlive the import and make the next one take old rows for new.
const char *const workTables[] = {"102", "103", "104", "107", "202"};

using Row = QVariantList;

// Only the last extension is replaced, so any file of a set leads to the others: "Farm.May.103"
// with type 104 gives "Farm.May.104".
QString setFile(const QString &fileName, const char *type)
{
    const QFileInfo info(fileName);
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    // The extension is matched whatever its letter case.
    const QString path = base + QLatin1Char('.') + QLatin1String(type);
    return resolvePath(info.path(), QFileInfo(path).fileName());
}

// The leading # is the whole test: "#123" is made up, while "123" and an empty ID are not.
bool isMadeUp(const QString &nationalId)
{
    return nationalId.startsWith(QLatin1Char('#'));
}

// A null value gives an invalid date, which UpdateNationalID() takes to mean that no birth date is
// known.
QDate dateOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    return dateFromSerial(v.toDouble());
}

// One correction table: its name, the CSV file that fills it, the progress text and the statement
// that creates it. calculateProductionIndexes() loops over the array below, so a new table needs
// only a new entry there.
struct CorrectionTable {
    const char *table;
    const char *file;
    const char *status;
    const char *create;
};

const CorrectionTable correctionTables[] = {
    {"PICFAge", "Settings\\CFAge.csv", "Creating PI Age Correction Table",
     "CREATE TABLE PICFAge (AgeInDays INTEGER, HolMilk FLOAT4,HolFat FLOAT4,HolProt FLOAT4,JerMilk "
     "FLOAT4,JerFat FLOAT4,JerProt FLOAT4,RedMilk FLOAT4, RedFat FLOAT4, RedProt FLOAT4, AgeInYears "
     "FLOAT4)"},
    {"PICFStage", "Settings\\CFStage.csv", "Creating PI Lactation Stage Correction Table",
     "CREATE TABLE PICFStage (DaysInMilk INTEGER, HolMilk FLOAT4,HolFat FLOAT4,HolProt "
     "FLOAT4,JerMilk FLOAT4,JerFat FLOAT4,JerProt FLOAT4,RedMilk FLOAT4, RedFat FLOAT4, RedProt "
     "FLOAT4)"},
    {"PIIntercept", "Settings\\PIIntercept.csv", "Creating PI Intercept Table",
     "CREATE TABLE PIIntercept (NoOfTestDays INTEGER, TestDayNo INTEGER, InterceptMilk INTEGER, "
     "CoefficientMilk FLOAT4, InterceptFat INTEGER, CoefficientFat FLOAT4, InterceptProtein "
     "INTEGER, CoefficientProtein FLOAT4)"},
};

} // namespace

// The callbacks capture dm by reference, so it must outlive the services returned. The main window
// is looked up when a callback runs, not here, so it may be created later or not exist at all.
HerdTestServices HerdTestServices::forProgram(Tdm &dm)
{
    HerdTestServices s;
    s.changeHerdcode = [&dm](const QString &newCode, const QString &oldCode) {
        return ChangeHerdcode(dm, newCode, oldCode, dm.importProgress());
    };
    s.changeCowNationalID = [&dm](const QString &oldId, const QString &newId) {
        return ChangeCowNationalID(dm, oldId, newId);
    };
    s.internalBackup = [&dm] { InternalBackup(dm, false); };
    s.selectHerd = [](const QString &herdCode) {
        if (mainServices)
            mainServices->SetHerd(herdCode);
    };
    // Herd list and groups are opened before the herd is set again. With a main window, setting
    // the current herd to itself runs its own herd handling; without one, qCow is opened directly.
    // The kept cow is restored last.
    s.reopenDatasets = [&dm] {
        dm.qHerdList.open();
        dm.qGroups.open();
        if (mainServices) {
            mainServices->SetHerd(mainServices->CurrentHerd());
            mainServices->GroupChange();
        } else {
            dm.qCow.open();
        }
        ReturnToKeptCow(dm);
    };
    return s;
}

// A callback may be left empty. The backup, the herd selection, the reopening and a change of cow
// ID are then passed over, but a herd code that has to be changed raises InvalidInput.
HerdTestImport::HerdTestImport(Tdm &dm, HerdTestServices services)
    : dm_(dm),
      services_(std::move(services))
{
}

bool HerdTestImport::tableExists(const QString &name) const
{
    return dm_.TableExists(name);
}

// The guard spans the whole loop, because an import seldom has all five tables. The names need
// brackets in SQL since they consist of digits. Calling this again when the tables are gone is
// harmless.
void HerdTestImport::dropWorkTables()
{
    SwallowedFailures::Expected missing(dm_.swallowed);
    for (const char *t : workTables)
        dm_.RunSQL(QStringLiteral("DROP TABLE [%1]").arg(QLatin1String(t)));
}

// The record files of one herd test, by record type.
struct HerdTestImport::FileSet {
    QString cows;       // 102
    QString lactations; // 103
    QString testDays;   // 104
    QString averages;   // 107
    QString values;     // 202

    // Only paths are worked out here. Whether a file exists or is empty is tested later, where
    // each type has its own consequences.
    explicit FileSet(const QString &fileName)
        : cows(setFile(fileName, "102")),
          lactations(setFile(fileName, "103")),
          testDays(setFile(fileName, "104")),
          averages(setFile(fileName, "107")),
          values(setFile(fileName, "202"))
    {
    }
};

// The work tables the set's files were read into.
struct HerdTestImport::TablesRead {
    // A flag is set only when the work table exists after reading. The later steps test it before
    // they name a table in SQL, since a query on a missing table would fail.
    bool cows = false;
    bool values = false;
    bool lactations = false;
    bool testDays = false;
    bool averages = false;
};

// What the committed import leaves to do after the internal backup.
struct HerdTestImport::Committed {
    // Filled by importSet() and used after the commit, when the work tables are gone. figuresNote
    // belongs to the stored note about these figures; unplaced is the message on rows left out,
    // empty when there are none.
    pending::HerdTestFigures figures;
    qint64 figuresNote = 0;
    QString unplaced;
};

// False means that nothing was committed. An exception is less clear: finishAfterBackup() can also
// throw, and by then the test is already in the database.
bool HerdTestImport::ImportHT(const QString &fileName)
{
    const FileSet files(fileName);
    if (!readyToStart(files))
        return false;
    // The datasets on lactations, test days and averages are closed before the scripts change what
    // they show. Work tables left by an interrupted run go too, because the existence of a table
    // is later taken as proof that its file was read.
    dm_.qLactation.close();
    dm_.qTestDay.close();
    dm_.qHerdTestAvg.close();
    dropWorkTables();
    Committed committed;
    if (!importSet(files, committed))
        return false;
    finishAfterBackup(committed);
    return true;
}

bool HerdTestImport::readyToStart(const FileSet &files)
{
    Progress &progress = dm_.importProgress();
    // The cell-count indicators worked out after the commit need their settings: without them
    // the import would be committed and its figures left undone, so it stops before anything.
    try {
        HerdRecalc::RequireMastitisSettings();
    } catch (const InvalidInput &e) {
        progress.hide();
        prompter().error(QStringLiteral("The import was stopped and nothing was changed.\r\r")
                         + e.message());
        return false;
    }

    // The final message sends the user to these files, so lists from an earlier import must not
    // remain in them.
    DeleteIfExists(programFile(QStringLiteral("ImportHTLactation Errors.txt")));
    DeleteIfExists(programFile(QStringLiteral("ImportHTTestDay Errors.txt")));

    // The lactation file is the one the import cannot do without: nothing changes without it.
    if (!QFileInfo(files.lactations).isFile()) {
        prompter().information(
            QStringLiteral("No lactation file (103) found.  Test can not be processed."));
        progress.hide();
        return false;
    }
    return true;
}

// Leaving before commit(), by return or by exception, gives up the database changes made so far. A
// false return comes only from cows or herd codes that could not be reconciled.
bool HerdTestImport::importSet(const FileSet &files, Committed &committed)
{
    Progress &progress = dm_.importProgress();
    HerdRecalc recalc(dm_, progress);
    db::Transaction transaction(dm_.db);
    // Drops the work tables on every way out. It is declared after the transaction, so it is
    // destroyed first and the tables go while the transaction object still exists. On the
    // successful path they are already gone and the second drop finds nothing.
    struct DropAtExit {
        HerdTestImport *self;
        ~DropAtExit() { self->dropWorkTables(); }
    } dropAtExit{this};
    // Read before the merge, because the test days about to be added may change the window.
    committed.figures.formerWindow = recalc.LastTestWindow();

    const TablesRead read = readWorkTables(files);
    if (!reconcileCows(read)) {
        progress.hide();
        return false;
    }
    mergeWorkTables(files, read);
    calculateProductionIndexes(read);
    calculatePercentChange(recalc, read);
    updateNlisTags(read);

    // Both calls query the work tables, so they must run before these are dropped and after the
    // cows have been matched, or rows would be reported as unplaced too early.
    committed.unplaced = unplacedRows(read.testDays);
    committed.figures.herds = testedHerds(read.testDays, read.averages);
    // The recalculations after the internal backup belong to this import: noted with it, so
    // that a program killed before they are done does them at its next start.
    committed.figuresNote = pending::NoteHerdTestFigures(dm_, committed.figures);
    dropWorkTables();
    transaction.commit();
    return true;
}

HerdTestImport::TablesRead HerdTestImport::readWorkTables(const FileSet &files)
{
    // Every file of the set is read before any cow is matched, so that a cow whose ID the
    // checks that follow change keeps every row the set holds for her.
    TablesRead read;
    // The file test comes first, so an absent 102 or 202 file is passed over without an attempt to
    // read it. The 103 file has no such test because readyToStart() already insists on it.
    read.cows = QFileInfo(files.cows).isFile()
                && readWorkTable(files.cows, "102", QStringLiteral("Reading Cow Data"));
    read.values = QFileInfo(files.values).isFile()
                  && readWorkTable(files.values, "202", QStringLiteral("Importing ABV Data"));
    read.lactations =
        readWorkTable(files.lactations, "103", QStringLiteral("Reading Lactation Data"));
    // size() is 0 for a missing file as well as for an empty one, so both are skipped here.
    // mergeWorkTables() tells the two apart when it informs the user.
    read.testDays =
        QFileInfo(files.testDays).size() > 0
        && readWorkTable(files.testDays, "104", QStringLiteral("Reading Test Day Data"));
    read.averages =
        QFileInfo(files.averages).size() > 0
        && readWorkTable(files.averages, "107", QStringLiteral("Reading Herd Test Averages"));
    return read;
}

// The herd code is settled before CheckHTCows(), which looks cows up by the herd code in the file.
// Under the old code a herd renamed by the centre would seem to hold none of them.
bool HerdTestImport::reconcileCows(const TablesRead &read)
{
    dm_.importProgress().setStatus(QStringLiteral("Checking Cow National Codes"));
    if (read.cows) {
        // Without a CowID a row cannot be matched by herd and number, which is how
        // ImportNationalID() finds its cow.
        dm_.RunSQL(QStringLiteral("DELETE * FROM [102] WHERE CowID Is Null"));
        ImportNationalID(QStringLiteral("102"));
    }
    if (!read.lactations || !CheckImportHerdcode()) {
        // Only the case of an unread table is reported here, as CheckImportHerdcode() shows its
        // own message before it returns false.
        if (!read.lactations)
            prompter().error(QStringLiteral("Fatal Error. No herdcode in 103 file."));
        return false;
    }
    CheckHTCows(read.cows);
    return true;
}

void HerdTestImport::mergeWorkTables(const FileSet &files, const TablesRead &read)
{
    if (read.values)
        dm_.RunFileSQLByLine(programFile(QStringLiteral("Settings\\AddABV202.SQL")), true,
                             QStringLiteral("Importing ABV Data"));
    // Needs no flag, because reconcileCows() has already stopped an import without lactations.
    dm_.RunFileSQLByLine(programFile(QStringLiteral("Settings\\ImportHTLactation.SQL")), true,
                         QStringLiteral("Updating Lactation Data"));

    // A missing or empty test-day file is no failure: the user is told and the rest of the import
    // goes on. The averages below follow the same pattern.
    if (!QFileInfo(files.testDays).isFile())
        prompter().information(
            QStringLiteral("No test day file (104) found.\n\nTest day data will not be updated."));
    else if (QFileInfo(files.testDays).size() == 0)
        prompter().information(
            QStringLiteral("Test day file (104) empty.\n\nTest day data will not be updated."));
    else if (read.testDays)
        dm_.RunFileSQLByLine(programFile(QStringLiteral("Settings\\ImportHTTestDay.SQL")), true,
                             QStringLiteral("Updating Test Day Data"));

    if (!QFileInfo(files.averages).isFile())
        prompter().information(QStringLiteral(
            "No herd test average file (107) found.\n\nHerd test averages will not be updated."));
    else if (QFileInfo(files.averages).size() == 0)
        prompter().information(QStringLiteral(
            "Herd test average file (107) empty.\n\nHerd test averages will not be updated."));
    else if (read.averages)
        dm_.RunFileSQLByLine(programFile(QStringLiteral("Settings\\ImportHTHerdAvg.SQL")), true,
                             QStringLiteral("Updating Herd Test Averages Data"));
}

// The setting must be exactly "N" for the indexes to be calculated here. An absent setting reads
// as "Y" and leaves them alone.
void HerdTestImport::calculateProductionIndexes(const TablesRead &read)
{
    // With any other setting the indexes the centre sent are kept.
    if (ReadConfig(QStringLiteral("Settings"), QStringLiteral("UseDPCPI"), QStringLiteral("Y"))
        != QLatin1String("N"))
        return;
    // A correction table is loaded once and then kept. A later change to its CSV file has no
    // effect while the table exists in the database.
    for (const CorrectionTable &t : correctionTables) {
        if (tableExists(QLatin1String(t.table)))
            continue;
        ImportCSV(dm_.db, programFile(QLatin1String(t.file)), &dm_.importProgress(),
                  QLatin1String(t.status), QLatin1String(t.create), true);
    }
    if (read.testDays)
        dm_.RunFileSQLByLine(programFile(QStringLiteral("Settings\\PICalcs.SQL")), true,
                             QStringLiteral("Calculating PI"));
}

void HerdTestImport::calculatePercentChange(HerdRecalc &recalc, const TablesRead &read)
{
    dm_.importProgress().setStatus(QStringLiteral("Calculating Percentage Change"));
    if (!read.averages || !read.testDays)
        return;
    // Only averages whose date also occurs among the test days are taken, oldest first. With
    // averages for 1 March and 1 April but test days of 1 April alone, PercentChange() runs for 1
    // April only.
    for (const Row &r :
         db::rowsOf(dm_.db,
                    QStringLiteral(
                        "SELECT DISTINCT [107].HerdCode, [107].TestDate FROM 104 INNER JOIN 107 ON "
                        "[104].TestDate = [107].TestDate ORDER BY [107].TestDate")))
        recalc.PercentChange(r.at(0).toString(), dateOf(r.at(1)));
}

void HerdTestImport::updateNlisTags(const TablesRead &read)
{
    dm_.importProgress().setStatus(QStringLiteral("Updating NLIS Data"));
    if (!read.cows)
        return;
    // By default only empty tags are filled in. Any value other than "No" lets the file's tag
    // replace the one on the cow.
    const bool fillOnly = ReadConfig(QStringLiteral("Settings"), QStringLiteral("HerdTestAddNLIS"),
                                     QStringLiteral("No"))
                          == QLatin1String("No");
    for (const char *column : {"NLISID", "NLISRF"}) {
        const QString c = QLatin1String(column);
        // For NLISID in fill-only mode the condition becomes "(Cow.NLISID Is Null) AND
        // ([102].NLISID Is Not Null)"; otherwise the first half drops out. The second half always
        // stays, so an empty tag in the file cannot erase one that is held.
        dm_.RunSQL(
            QStringLiteral("UPDATE Cow INNER JOIN 102 ON Cow.NationalID = [102].NationalID "
                           "SET Cow.%1 = [102].%1 WHERE %2([102].%1 Is Not Null) "
                           "AND Cow.NationalID IN (SELECT NationalID FROM 102)")
                .arg(c, fillOnly ? QStringLiteral("(Cow.%1 Is Null) AND ").arg(c) : QString()));
    }
}

// Runs after the commit, so nothing here can undo the import. Its order is backup, database open,
// recalculations, then main window, because the backup closes what the later steps use.
void HerdTestImport::finishAfterBackup(const Committed &committed)
{
    Progress &progress = dm_.importProgress();
    progress.setStatus(QStringLiteral("Packing Database"));
    // A failed backup does not end the work, since the recalculations are owed to data already
    // committed.
    if (services_.internalBackup) {
        try {
            services_.internalBackup();
        } catch (const std::exception &) {
            // The backup has told the farmer; the recalculations still belong to this import.
        }
    }
    // The backup leaves the connection closed; what follows works on the database.
    if (!dm_.DatabaseOpen())
        dm_.OpenDatabase();
    try {
        pending::DoHerdTestFigures(dm_, progress, committed.figures, committed.figuresNote);
    } catch (...) {
        // The backup closed the main window's herd list and cow: they come back before the
        // failure is shown, or the window is left without a herd.
        if (services_.reopenDatasets) {
            try {
                services_.reopenDatasets();
            } catch (...) {
                // The first failure is the one the farmer is told of.
            }
        }
        progress.hide();
        // Rethrown after the window is restored, so the caller still learns that the figures
        // failed.
        throw;
    }
    if (services_.reopenDatasets)
        services_.reopenDatasets();
    progress.hide();
    // Shown last, with the progress display out of the way.
    if (!committed.unplaced.isEmpty())
        prompter().information(committed.unplaced);
}

// The import definition is named after the record type, so "103" is read with "IDIF103" into table
// 103. Success is judged by the table being there, which holds only because dropWorkTables() ran
// before the first read.
bool HerdTestImport::readWorkTable(const QString &file, const char *table, const QString &status)
{
    dif::ImportFile(dm_, file, QStringLiteral("IDIF") + QLatin1String(table), QLatin1String(table),
                    status, true, &dm_.importProgress());
    return tableExists(QLatin1String(table));
}

// Collects the herds whose figures need recalculation. For lactations and test days the herd is
// the one the cow has in Cow, not the one in the file; for averages it is the file's own code, so
// a herd with averages alone is included.
QStringList HerdTestImport::testedHerds(bool testDaysRead, bool averagesRead)
{
    // Each table by its own join, so that the cows are found by their key, not by a scan.
    QString sql = QStringLiteral(
        "SELECT DISTINCT Cow.HerdCode FROM Cow INNER JOIN 103 ON Cow.NationalID = [103].NationalID");
    // Joined only when the table was read, because naming a missing table would make the whole
    // query fail.
    if (testDaysRead)
        sql += QStringLiteral(
            " UNION SELECT DISTINCT Cow.HerdCode FROM Cow INNER JOIN 104 ON Cow.NationalID = [104].NationalID");
    if (averagesRead)
        sql +=
            QStringLiteral(" UNION SELECT DISTINCT HerdCode FROM 107 WHERE HerdCode Is Not Null");
    QStringList herds;
    for (const Row &r : db::rowsOf(dm_.db, sql))
        if (!r.at(0).isNull() && !herds.contains(r.at(0).toString(), Qt::CaseInsensitive))
            herds << r.at(0).toString();
    return herds;
}

// Must run while the work tables exist. The result is the finished message, or an empty string
// when every row checked has its cow and its date.
QString HerdTestImport::unplacedRows(bool testDaysRead)
{
    // Each kind of row the scripts pass over, with the cows it concerns (numbers as the file has
    // them) and the errors file whose check lines list them.
    struct Kind {
        const char *what;
        const char *sql;
        const char *listedIn;
    };
    const char *lactationErrors = "ImportHTLactation Errors.txt";
    const char *testDayErrors = "ImportHTTestDay Errors.txt";
    // The two queries on a table do not overlap: the LEFT JOIN finds rows without a cow, while the
    // INNER JOIN looks for missing dates only among rows that have one. No row is therefore
    // counted twice.
    QList<Kind> kinds{
        {"Lactations of cows that are not in Quillowen",
         "SELECT [103].CowID FROM 103 LEFT JOIN Cow ON [103].NationalID = Cow.NationalID WHERE Cow.NationalID Is Null",
         lactationErrors},
        {"Lactations without a calving date",
         "SELECT [103].CowID FROM 103 INNER JOIN Cow ON [103].NationalID = Cow.NationalID WHERE [103].CalvingDate Is Null",
         lactationErrors}};
    if (testDaysRead)
        kinds
            << Kind{"Test-day results of cows that are not in Quillowen",
                    "SELECT [104].CowID FROM 104 LEFT JOIN Cow ON [104].NationalID = Cow.NationalID WHERE Cow.NationalID Is Null",
                    testDayErrors}
            << Kind{
                   "Test-day results without a test date",
                   "SELECT [104].CowID FROM 104 INNER JOIN Cow ON [104].NationalID = Cow.NationalID WHERE [104].TestDate Is Null",
                   testDayErrors};
    QStringList lines;
    QStringList files;
    for (const Kind &k : kinds) {
        const QList<Row> rows = db::rowsOf(dm_.db, QLatin1String(k.sql));
        if (rows.isEmpty())
            continue;
        // Rows are counted, but each cow is named once: three undated lactations of cow 12 read
        // "Lactations without a calving date: 3 (cow 12)".
        QStringList cows;
        for (const Row &r : rows)
            if (!cows.contains(r.at(0).toString()))
                cows << r.at(0).toString();
        // Keeps the message readable: of 23 cows the first 20 are named, followed by "and 3 more".
        const int shown = 20;
        QString list = cows.mid(0, shown).join(QStringLiteral(", "));
        if (cows.size() > shown)
            list += QStringLiteral(" and %1 more").arg(cows.size() - shown);
        lines << QStringLiteral("%1: %2 (%3 %4)")
                     .arg(QLatin1String(k.what))
                     .arg(rows.size())
                     .arg(cows.size() == 1 ? QStringLiteral("cow") : QStringLiteral("cows"), list);
        const QString file = QLatin1Char('"') + QLatin1String(k.listedIn) + QLatin1Char('"');
        // Two kinds can point to the same errors file, which should be named only once.
        if (!files.contains(file))
            files << file;
    }
    if (lines.isEmpty())
        return {};
    return QStringLiteral("The herd test was imported, but these rows of it were not:\n\n")
           + lines.join(QLatin1Char('\n'))
           + QStringLiteral("\n\nThey are listed in %1 in the program folder.")
                 .arg(files.join(QStringLiteral(" and ")));
}

// Settles the herd code of the file against the Herd table. False stops the import and is returned
// only when the file has no code at all; a foreign code or cows in another herd lead to messages,
// and the import goes on.
bool HerdTestImport::CheckImportHerdcode()
{
    const QList<Row> codes = db::rowsOf(
        dm_.db,
        QStringLiteral("SELECT DISTINCT [103].HerdCode FROM 103 WHERE [103].HerdCode Is Not Null"));
    if (codes.isEmpty()) {
        prompter().error(QStringLiteral("Fatal Error. No herdcode in 103 file."));
        return false;
    }
    // A single code stands for the file here: the first one the query returns.
    const QString newCode = codes.first().first().toString();
    if (db::rowsOf(dm_.db, QStringLiteral("SELECT HerdCode FROM Herd WHERE HerdCode = ?"),
                   {newCode})
            .isEmpty()) {
        // The file's code is unknown, so the herd it stands for is found through its cows. The
        // largest group comes first: with 180 of them in herd A and 3 in herd B, herd A is taken
        // as the one renamed.
        const QList<Row> local = db::rowsOf(
            dm_.db,
            QStringLiteral(
                "SELECT DISTINCT [103].HerdCode, Cow.HerdCode, Count(Cow.NationalID) AS CountOfNationalID "
                "FROM 103 INNER JOIN Cow ON [103].NationalID = Cow.NationalID "
                "GROUP BY [103].HerdCode, Cow.HerdCode ORDER BY Count(Cow.NationalID) DESC"));
        const QString oldCode = !local.isEmpty() && local.first().at(2).toInt() > 0
                                    ? local.first().at(1).toString()
                                    : QString();
        if (!oldCode.isEmpty()) {
            // A refusal is thrown rather than returned, so importSet() is left before its commit.
            // An absent callback counts as a refusal.
            if (!services_.changeHerdcode || !services_.changeHerdcode(newCode, oldCode))
                throw InvalidInput(
                    QStringLiteral("The herd code %1 could not be changed to %2: cows stand "
                                   "in herd %2 already.")
                        .arg(oldCode, newCode));
            // The Herd table gets the new code as a separate step, and only after changeHerdcode()
            // has succeeded.
            dm_.RunSQLParams(QStringLiteral("UPDATE Herd SET HerdCode = ? WHERE HerdCode = ?"),
                             {newCode, oldCode});
            // The current herd has to follow the new code, as the old one no longer exists in the
            // Herd table.
            if (services_.selectHerd)
                services_.selectHerd(newCode);
            WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"),
                        QStringLiteral("Y"));
            prompter().information(
                QStringLiteral("Your Herd Recording Centre has changed your herd code from ")
                + oldCode + QStringLiteral(" to ") + newCode);
        } else {
            // None of the file's cows is known, so no local herd can be named as the renamed one
            // and nothing is changed.
            prompter().information(
                QStringLiteral("Your Herd Recording Centre has sent you data with the herd code ")
                + newCode + QStringLiteral("\n\n")
                + QStringLiteral("Please check this with your Centre as it may not be your data"));
        }
    }
    // Runs after any renaming, so it lists only cows that still differ. The grouping gives one row
    // per cow and herd pair, however many lactations she has in the file.
    const QList<Row> elsewhere = db::rowsOf(
        dm_.db,
        QStringLiteral(
            "SELECT [103].CowID, [103].HerdCode AS 103Herd, Cow.HerdCode AS CowHerd FROM 103 INNER JOIN Cow "
            "ON [103].NationalID = Cow.NationalID GROUP BY [103].CowID, [103].HerdCode, Cow.HerdCode "
            "HAVING ((([103].HerdCode)<>[Cow].[Herdcode]))"));
    if (!elsewhere.isEmpty()) {
        QStringList cows;
        for (const Row &r : elsewhere)
            cows << r.at(0).toString();
        prompter().information(
            QStringLiteral("Your Herd Recording Centre has the following ")
            + QString::number(elsewhere.size()) + QStringLiteral(" cows in herd ")
            + elsewhere.last().at(1).toString() + QStringLiteral("\n\n")
            + cows.join(QStringLiteral(", ")) + QStringLiteral("\n\n")
            + QStringLiteral("You have them in herd ") + elsewhere.last().at(2).toString()
            + QStringLiteral("\n\n")
            + QStringLiteral(
                "It is advisable to match your Herd Recording Centre.  This can be done as a LT - "
                "Livestock Transfer event or by changing the herdcode in the Cow Details screen "
                "(Red Female Symbol)"));
    }
    return true;
}

// Deals with each cow in the lactation file whose national ID is not in Cow. If her herd and
// number are known, the two IDs are brought into line; otherwise she can be added from table 102,
// or is reported as ignored when that table was not read.
void HerdTestImport::CheckHTCows(bool cowFileExists)
{
    Progress &progress = dm_.importProgress();
    const QList<Row> unknown = db::rowsOf(
        dm_.db,
        QStringLiteral(
            "SELECT DISTINCT [103].HerdCode, [103].CowID, [103].NationalID FROM 103 LEFT JOIN Cow ON "
            "[103].NationalID = Cow.NationalID WHERE (Cow.NationalID) Is Null"));
    progress.setPosition(0);
    progress.setMaximum(int(unknown.size()));
    bool rebuildPedigrees = false;
    for (const Row &r : unknown) {
        const QString herd = r.at(0).toString();
        const QString cowId = r.at(1).toString();
        const QString fileId = r.at(2).toString();
        // Herd and cow number are the second way to recognise her once the national ID has failed.
        const QList<Row> known = db::rowsOf(
            dm_.db, QStringLiteral("SELECT NationalID FROM Cow WHERE HerdCode = ? AND CowID = ?"),
            {herd, r.at(1)});
        if (!known.isEmpty()) {
            const QString ownId = known.first().first().toString();
            // With "#5" in the file and "A123" in Cow, the file's rows are changed to "A123". In
            // the other cases, including two made-up IDs, the cow takes the ID from the file.
            // Either way both sides then join on one ID.
            if (isMadeUp(fileId) && !isMadeUp(ownId)) {
                // The centre has no ID for her yet: her official one stays, and the rows of
                // the file follow it.
                for (const char *t : {"102", "103", "104", "202"})
                    if (tableExists(QLatin1String(t)))
                        dm_.RunSQLParams(
                            QStringLiteral("UPDATE [%1] SET NationalID = ? WHERE NationalID = ?")
                                .arg(QLatin1String(t)),
                            {ownId, fileId});
            } else {
                if (services_.changeCowNationalID)
                    services_.changeCowNationalID(ownId, fileId);
            }
        } else if (cowFileExists) {
            const Prompter::Answer answer = prompter().yesNoNoToAll(
                Risk::Harmless,
                QStringLiteral("Your Herd Recording Centre has sent you lactation data for cow ")
                    + cowId
                    + QStringLiteral(
                        "\n\nThis cow does not exist in Quillowen.\n\nIf she is NOT in your herd, "
                        "please notify your herd recording centre so they can remove her from their "
                        "system.\n\nIf this cow is in your herd you can add her now by answering [YES] "
                        "if she does not exist press [NO]."));
            // Ends the questions. Cows added before this answer still get their pedigrees built
            // after the loop.
            if (answer == Prompter::Answer::NoToAll)
                break;
            if (answer == Prompter::Answer::Yes) {
                rebuildPedigrees = true;
                // A cow is added only to a herd that exists; no herd is created here.
                if (db::rowsOf(dm_.db,
                               QStringLiteral("SELECT HerdCode FROM Herd WHERE HerdCode = ?"),
                               {herd})
                        .isEmpty()) {
                    prompter().error(
                        QStringLiteral("Your Herd Recording Centre has this cow listed in herd ")
                        + herd
                        + QStringLiteral(
                            "\n\nThis herd does not exists in Quillowen.\n\nThe data will be "
                            "ignored. Please contact Quillowen Support for more information."));
                } else {
                    // TOP 1 adds a single cow even if table 102 lists her more than once. The
                    // first letter of the termination code gives the status, S for Sold and X for
                    // Dead. Any other code leaves it Null, which the update below relies on.
                    dm_.RunSQLParams(
                        QStringLiteral(
                            "INSERT INTO Cow ( HerdCode, CowID, NationalID, Herdbook, Breed, DateOfBirth, Name, StudName, "
                            "SireNationalID, DamNationalID, TerminationDate, TerminationCode, Status ) "
                            "SELECT DISTINCT TOP 1 HerdCode, CowID, NationalID, Herdbook, Breed, DateOfBirth, Name, StudName, "
                            "SireNationalID, DamNationalID, TerminationDate, TerminationCode, "
                            "IIF(LEFT(TerminationCode,1) = \"S\",\"Sold\",IIF(LEFT(TerminationCode,1) = \"X\",\"Dead\",Null)) "
                            "FROM 102 WHERE NationalID = ?"),
                        {fileId});
                    // Only the most recent calving describes her present state, so older
                    // lactations are not used.
                    const QList<Row> latest = db::rowsOf(
                        dm_.db,
                        QStringLiteral(
                            "SELECT TOP 1 CalvingDate, CalvingCode, TerminationDate, TerminationCode FROM 103 "
                            "WHERE NationalID = ? ORDER BY CalvingDate DESC"),
                        {fileId});
                    if (!latest.isEmpty()) {
                        const Row &l = latest.first();
                        // A calving without a code is stored as "N".
                        const QString code =
                            l.at(1).toString().isEmpty() ? QStringLiteral("N") : l.at(1).toString();
                        // An end date on the latest lactation means that she is dry; without one
                        // she is in milk.
                        const bool dry = !l.at(2).isNull();
                        // The values must follow the question marks. For a dry cow the inserted
                        // "DryOffDate = ?" comes third, so her list has five values: calving date,
                        // code, dry-off date, status and ID; otherwise there are four. The Null
                        // test protects a cow just added as Sold or Dead.
                        dm_.RunSQLParams(
                            QStringLiteral(
                                "UPDATE Cow SET CalvingDate = ?, CalvingCode = ?, %1Status = ? "
                                "WHERE (Status Is Null) AND (NationalID = ?)")
                                .arg(dry ? QStringLiteral("DryOffDate = ?, ") : QString()),
                            dry ? QVariantList{l.at(0), code, l.at(2), QStringLiteral("Dry"),
                                               fileId}
                                : QVariantList{l.at(0), code, QStringLiteral("In Milk"), fileId});
                    }
                }
            }
        } else {
            prompter().information(
                QStringLiteral("Your Herd Recording Centre has sent you lactation data for cow ")
                + cowId
                + QStringLiteral(
                    "\n\nThis cow does not exist in Quillowen and the data will be ignored.\n\n"
                    "If this cow is in your herd please add her to Quillowen and import your "
                    "herd test data again.\n\nIf she is not in your herd, please notify your "
                    "herd recording centre so they can remove her from their system."));
        }
        progress.step();
    }
    // Done once after the loop, so that parents and offspring added in the same import are all
    // present.
    if (rebuildPedigrees)
        HerdRecalc(dm_, progress).BuildAllPedigree();
}

// Gives cows the official ID that the centre has sent for them. They are matched by herd and
// number, and the birth date must agree or be missing in Cow, which keeps an ID from going to a
// different cow that now has the same number.
void HerdTestImport::ImportNationalID(const QString &tableName)
{
    Progress &progress = dm_.importProgress();
    progress.setStatus(QStringLiteral("Updating National ID's"));
    const QString t = tableName;
    const QList<Row> candidates = db::rowsOf(
        dm_.db,
        QStringLiteral(
            "SELECT [%1].NationalID, Cow.CowID, Cow.HerdCode, Cow.DateOfBirth FROM [%1] INNER JOIN Cow ON "
            "([%1].CowID = Cow.CowID) AND ([%1].HerdCode = Cow.HerdCode) WHERE ((Cow.DateOfBirth = "
            "[%1].DateOfBirth) Or (Cow.DateOfBirth Is Null)) AND (Cow.NationalID <> [%1].NationalID)")
            .arg(t));
    progress.setPosition(0);
    progress.setMaximum(int(candidates.size()));
    for (const Row &r : candidates) {
        const QString newId = r.at(0).toString();
        // A made-up ID is what the centre sends for a cow it has no ID for: never a new one.
        if (isMadeUp(newId)) {
            progress.step();
            continue;
        }
        // A national ID may belong to one cow only, because the work tables are joined on it. If
        // it is already taken, both cows are left unchanged and the user is told who holds it.
        const QList<Row> holder = db::rowsOf(
            dm_.db,
            QStringLiteral("SELECT HerdCode, CowID, NationalID FROM Cow WHERE NationalID = ?"),
            {newId});
        if (holder.isEmpty()) {
            UpdateNationalID(newId, r.at(2).toString(), r.at(1).toInt(), dateOf(r.at(3)));
        } else {
            prompter().warning(
                QStringLiteral("You have received a National ID for cow ") + r.at(1).toString()
                + QStringLiteral(" in herd ") + r.at(2).toString() + QStringLiteral("\n\n")
                + QStringLiteral("This National ID is already used by cow ")
                + holder.first().at(1).toString() + QStringLiteral(" in herd ")
                + holder.first().at(0).toString() + QStringLiteral("\n\n")
                + QStringLiteral(
                    "This is a critical error that must be rectified, please take note of "
                    "these details and contact Quillowen Support."));
        }
        progress.step();
    }
}

// Looks up the cow's present ID and hands both IDs to the callback that makes the change. False
// means that nothing was changed: the cow was not found exactly once, the callback is absent, or
// it refused.
bool HerdTestImport::UpdateNationalID(const QString &nationalId, const QString &herdCode, int cowId,
                                      const QDate &dateOfBirth)
{
    QString sql = QStringLiteral("SELECT NationalID FROM Cow WHERE (HerdCode = ?) AND (CowID = ?)");
    QVariantList params{herdCode, cowId};
    // The condition and its value are added together to keep question marks and parameters in
    // step. Without a valid birth date, herd and number must be enough.
    if (dateOfBirth.isValid()) {
        sql += QStringLiteral(" AND (DateOfBirth = ?)");
        params << dateOfBirth;
    }
    const QList<Row> cows = db::rowsOf(dm_.db, sql, params);
    // With no match there is nothing to change, and with several it is unclear which cow is meant.
    if (cows.size() != 1)
        return false;
    return services_.changeCowNationalID
           && services_.changeCowNationalID(cows.first().first().toString(), nationalId);
}

} // namespace qw
