/*
 * Connects the data transfer page, the options dialog and the update scripts to the dialogs and
 * operations they start. wireDataTransfer and wireMaintenance store closures in static hooks, so
 * they have to run before those hooks are used. The closures hold copies of the ExchangeWiring and
 * ask it for the current herd when they run, so a change of herd needs no new wiring. File imports
 * mostly follow one path: a question, a file dialog, an ImportContext made for that run, the
 * import, and a closing message. Several of them also set a configuration flag that asks for the
 * groups to be recounted.
 */
#include "app/ExchangeWiring.h"

#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/backup/ArchiveOps.h"
#include "core/maintenance/Maintenance.h"
#include "platform/Clock.h"
#include "core/update/UpdateScripts.h"
#include "events/ui/GroupEvent.h"
#include "exchange/HerdTestImport.h"
#include "exchange/datatransfer/ExportSending.h"
#include "exchange/datatransfer/TransferOperations.h"
#include "exchange/dif/DifReader.h"
#include "exchange/dif/DifSplit.h"
#include "exchange/exports/CentreUpload.h"
#include "exchange/exports/DataCopy.h"
#include "exchange/exports/ExportFiles.h"
#include "exchange/imports/CentreImports.h"
#include "exchange/imports/CsvImports.h"
#include "exchange/imports/NewHerdImport.h"
#include "exchange/imports/OtherProgramImport.h"
#include "exchange/transfer/InternetTransfer.h"
#include "exchange/ui/CowTransferDialogs.h"
#include "exchange/ui/DataTransHooks.h"
#include "exchange/ui/ExportDialogs.h"
#include "exchange/ui/SelectDrive.h"
#include "exchange/ui/UploadListDialogs.h"
#include "exchange/ui/UploadSettings.h"
#include "exchange/ui/UploadToFerrowick.h"
#include "platform/Prompter.h"
#include "shell/maintenance/ColumnFiles.h"
#include "shell/ui/Options.h"
#include "shell/ui/SqlConsoleDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>
#include <QLabel>
#include <QPushButton>

namespace qw {

namespace {

QStringList lines(const QString &text)
{
    // Splits at carriage return plus line feed; a lone "\r" stays inside its line, and empty text
    // gives one empty line.
    return text.split(QStringLiteral("\r\n"));
}

ImportContext importContext(const ExchangeWiring &wiring)
{
    // Made anew for each import, so that it carries the herd current at that moment; without a
    // currentHerd function the herd is empty.
    return ImportContext{*dm, prompter(), dm->importProgress(),
                         wiring.currentHerd ? wiring.currentHerd() : QString()};
}

// An import's opening question; its Yes only goes on to the file dialog.
bool confirmed(const QString &question)
{
    return prompter().yesNo(Risk::Harmless, question) == Prompter::Answer::Yes;
}

QString intoHerd(const ExchangeWiring &wiring)
{
    return QStringLiteral("This will import into the current herd : ")
           + (wiring.currentHerd ? wiring.currentHerd() : QString());
}

// One entry of the Import Cow Data menu: the question before it (none when empty), the open
// dialog's filter and the import of the chosen file.
enum class FollowUp {
    AfterAnImport,     // a cancelled file dialog ends the entry
    AlsoWhenCancelled, // the groups are marked for recount (and the closing message comes) anyway
};

struct CowDataEntry {
    QString question;
    QString filter;
    // Left empty for an entry that is not known. Its result decides whether the message in
    // finished is shown, not whether the groups are marked for recount.
    std::function<bool(const ImportContext &, const QString &file)> run;
    QString finished; // the message after an import that went through, when the import has none
    FollowUp followUp = FollowUp::AfterAnImport;
    QString finishedWhenCancelled{}; // the closing message when the file dialog was cancelled
};

// Looks an entry up by its exact menu text, so a renamed menu entry must be renamed here too. The
// questions contain the herd's name, so the entry is built at each use and must not be kept for
// later.
CowDataEntry cowDataEntry(const ExchangeWiring &w, const QString &entry)
{
    // Turns a CentreImports method into a run function. The CentreImports object is made when the
    // file has been chosen and lives for that one import, so nothing carries over from one run to
    // the next.
    const auto centre = [](bool (CentreImports::*import)(const QString &)) {
        return [import](const ImportContext &c, const QString &file) {
            CentreImports imports(c, HerdTestServices::forProgram(c.dm));
            return (imports.*import)(file);
        };
    };
    const QString backup = QStringLiteral("*** Please make a backup before continuing. ***\r\r");
    const QString cowOrRfid = QStringLiteral("Mandatory Cow Identifier Columns : CowID or RFID");
    if (entry == QLatin1String("National ID's"))
        return {{},
                QStringLiteral("Cows (*.102)"),
                centre(&CentreImports::ImportCowNationalID),
                QStringLiteral("Finished Importing National ID Data.")};
    if (entry == QLatin1String("ABV's"))
        return {{},
                QStringLiteral("ABV File (*.202 *.211)"),
                centre(&CentreImports::ImportABV),
                QStringLiteral("Finished Importing ABV Data.")};
    if (entry == QLatin1String("Workabilities"))
        return {{},
                QStringLiteral("Workabilities (*.106)"),
                centre(&CentreImports::ImportWorkabilities),
                QStringLiteral("Finished Importing Workabilities.")};
    if (entry == QLatin1String("Classification"))
        return {{},
                QStringLiteral("Classification Files (*.114 *.202)"),
                centre(&CentreImports::ImportClass),
                QStringLiteral("Finished Importing Classifications.")};
    if (entry == QLatin1String("Herdbook Numbers"))
        return {
            {},
            QStringLiteral("Cows (*.102)"),
            [](const ImportContext &c, const QString &file) {
                // The split runs only after a successful import, but over the whole Cow table and
                // not just the imported cows. For example "12345A7" has "A" as its last but one
                // character, so Herdbook becomes "12345" and Appendix "7"; the "A" itself is
                // dropped.
                if (!CentreImports(c, HerdTestServices::forProgram(c.dm)).ImportHerdbook(file))
                    return false;
                // A herdbook number ending in "A" and one character keeps that character
                // as its appendix.
                c.dm.RunSQL(QStringLiteral(
                    "UPDATE Cow SET Herdbook = Left([Herdbook],Len([Herdbook])-2),Appendix = Right([Herdbook],1) "
                    "WHERE (Herdbook Is Not Null) AND (Left(Right(Herdbook,2),1)=\"A\")"));
                return true;
            },
            QStringLiteral("Finished Importing Herdbook Numbers.")};
    if (entry == QLatin1String("NLIS Information/MS Excel csv File"))
        return {
            QStringLiteral("Import NLIS Data From csv File\r\r") + intoHerd(w)
                + QStringLiteral("\r\rOptional Column Titles : CowID, NLISID, RFID\r\rContinue?"),
            QStringLiteral("NLIS Files (*.csv)"),
            ImportNLISCSV,
            {}};
    if (entry == QLatin1String("NLIS Information/DIF 102 File"))
        return {{}, QStringLiteral("NLIS Files (*.102)"), centre(&CentreImports::ImportNLIS), {}};
    if (entry == QLatin1String("Weights"))
        return {
            QStringLiteral(
                "Import Weight Data From csv File\r\rImport weight data into the current herd : ")
                + (w.currentHerd ? w.currentHerd() : QString())
                + QStringLiteral(
                    "\r\rMandatory Column Titles : WeightDate, Weight\r\rOptional Column Titles : CowID, RFID\r\rContinue?"),
            QStringLiteral("Weight Files (*.csv)"),
            ImportWeightCSV,
            {}};
    if (entry == QLatin1String("Update Cow Details"))
        return {{},
                QStringLiteral("Cows (*.102)"),
                centre(&CentreImports::ImportCowDetails),
                QStringLiteral("Finished Updating Cow Details.")};
    if (entry == QLatin1String("Cow Merge"))
        return {
            {},
            QStringLiteral("Cows (*.102 *.csv)"),
            [](const ImportContext &c, const QString &file) {
                // The question about column titles concerns csv files alone, so it can come only
                // here, once the chosen file is known. A No returns false and so ends without a
                // closing message.
                if (file.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
                    if (!confirmed(QStringLiteral(
                            "Import Cows From csv File\r\rMandatory Column Titles : Herdcode, CowID\r\rOptional Column "
                            "Titles : Name, StudName, DateOfBirth, Breed, SireID, DamHerdcode, DamID, NLISID, RFID, "
                            "CalvingDate\r\rContinue?")))
                        return false;
                    return CowMergeCSV(c, file);
                }
                // A file that is neither csv nor ".102" ends the entry without a message.
                if (!QFileInfo(file).fileName().endsWith(QLatin1String(".102")))
                    return false;
                if (!CentreImports(c, HerdTestServices::forProgram(c.dm)).CowMerge(file))
                    return false;
                // Shown here and not through finished, which would also appear after the csv
                // route.
                c.prompter.information(QStringLiteral("Finished Importing Cows."));
                return true;
            },
            {}};
    if (entry == QLatin1String("Matings/MS Excel csv File"))
        return {
            QStringLiteral("Import Mating Data From csv File\r\r") + backup + intoHerd(w)
                + QStringLiteral("\r\r") + cowOrRfid
                + QStringLiteral(
                    "\r\rMandatory Data Column Titles : MatingDate, MatingSireID\r\rOptional Data Column "
                    "Titles : MatingDate2, MatingSireID2,...\rup to... MatingDate9, MatingSireID9\r\rContinue?"),
            QStringLiteral("Matings (*.csv)"),
            ImportMatingsCSV,
            {},
            FollowUp::AlsoWhenCancelled};
    // With AlsoWhenCancelled and a text in finished, this entry shows its closing message after a
    // cancelled file dialog too.
    if (entry == QLatin1String("Matings/DIF 108 File"))
        return {{},
                QStringLiteral("Matings (*.108)"),
                [](const ImportContext &c, const QString &file) {
                    return CentreImports(c, HerdTestServices::forProgram(c.dm))
                        .ImportMatings(file, false);
                },
                QStringLiteral("Finished Importing Matings."),
                FollowUp::AlsoWhenCancelled};
    if (entry == QLatin1String("Preg Test"))
        return {
            QStringLiteral("Import Preg Test Data From csv File\r\r") + backup + intoHerd(w)
                + QStringLiteral("\r\r") + cowOrRfid
                + QStringLiteral(
                    "\r\rMandatory Data Column Titles : PregTestDate, ConceptionDate\r\rIf ConceptionDate "
                    "is blank then cow will be Preg Tested EMPTY\r\rContinue?"),
            QStringLiteral("Preg Tests (*.csv)"),
            ImportPregTestsCSV,
            {},
            FollowUp::AlsoWhenCancelled};
    // The message stands in finishedWhenCancelled and finished is empty, so importCowData shows it
    // when the file dialog is cancelled and adds none of its own after an import.
    if (entry == QLatin1String("Calvings"))
        return {
            QStringLiteral("Import Calvings From csv File\r\r") + backup + intoHerd(w)
                + QStringLiteral(
                    "\r\rMandatory Column Titles :\rCowID\rCalvingDate\r\rOptional Column Titles :\r"
                    "CalvingType (Default CN)\rCalvingSireID\rCalfSex Default M (If Calf ID Supplied F)\r"
                    "CalfSize Default N\rCalfFate Default S (If Calf ID Supplied L)\rCalfID\rCalfID2\r\r"
                    "Continue?"),
            QStringLiteral("Calvings (*.csv)"),
            ImportCalvingsCSV,
            {},
            FollowUp::AlsoWhenCancelled,
            QStringLiteral("Finished Importing Calvings.")};
    if (entry == QLatin1String("Activity ID"))
        return {QStringLiteral("Import Activity ID's  From csv File\r\r") + intoHerd(w)
                    + QStringLiteral("\r\r") + cowOrRfid
                    + QStringLiteral("\rMandatory Data Column Titles : ActivityID\r\rContinue?"),
                QStringLiteral("Calvings (*.csv)"),
                ImportActivityIDCSV,
                {}};
    // An unknown entry comes back without a run function, which importCowData takes as nothing to
    // do.
    return {};
}

void markGroupsForRecount()
{
    // Sets a flag in the settings and counts nothing itself, so setting it twice does no more than
    // setting it once.
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), QStringLiteral("Y"));
}

// Takes one menu entry from question to closing message. A No to the question leaves everything
// untouched, the recount flag included; from the file dialog on, the entry's FollowUp decides what
// a cancel does.
void importCowData(const ExchangeWiring &w, const QString &entry)
{
    const CowDataEntry e = cowDataEntry(w, entry);
    if (!e.run)
        return;
    if (!e.question.isEmpty() && !confirmed(e.question))
        return;
    // The part before the slash makes the title: "Matings/DIF 108 File" gives "Import Matings",
    // and an entry without a slash is used whole.
    const QString file = prompter().openFile(
        QStringLiteral("Import ") + entry.section(QLatin1Char('/'), 0, 0), DataPath, e.filter);
    if (file.isEmpty()) {
        if (e.followUp == FollowUp::AlsoWhenCancelled) {
            markGroupsForRecount();
            // The text for a cancel goes first and finished is the fallback. When both are empty,
            // as for the csv matings, the groups are marked and no message comes.
            const QString closing =
                e.finishedWhenCancelled.isEmpty() ? e.finished : e.finishedWhenCancelled;
            if (!closing.isEmpty())
                prompter().information(closing);
        }
        return;
    }
    const bool done = e.run(importContext(w), file);
    // Set whatever the import returned, even when the user said No to the csv cow merge; only the
    // message below depends on success.
    markGroupsForRecount();
    if (done && !e.finished.isEmpty())
        prompter().information(e.finished);
}

// Handles two entries by their exact text and does nothing for others. Neither of them marks the
// groups for recount.
void importBullData(const ExchangeWiring &w, const QString &entry)
{
    const ImportContext context = importContext(w);
    if (entry == QLatin1String("Import National ID's")) {
        const QString file = prompter().openFile(QStringLiteral("Import Bull National ID Data"),
                                                 DataPath, QStringLiteral("Bulls (*.105)"));
        if (file.isEmpty())
            return;
        CentreImports imports(context, HerdTestServices::forProgram(*dm));
        // Clears out table 105 of an earlier run before ImportFile loads the chosen file into it.
        // ImportBullNationalID takes no file name, so the load has to come before it.
        dm->RunSQL(QStringLiteral("DROP TABLE [105]"));
        dif::ImportFile(*dm, file, QStringLiteral("IDIF105"), QStringLiteral("105"),
                        QStringLiteral("Importing Natural Bull File"), true, &context.progress);
        if (imports.ImportBullNationalID())
            prompter().information(QStringLiteral("Finished Importing Bull National ID Data."));
    } else if (entry == QLatin1String("Import Preferred Mating Sires")) {
        if (!confirmed(
                QStringLiteral("Import Preferred Sires from csv File\r\r") + intoHerd(w)
                + QStringLiteral(
                    "\r\rMandatory Column Titles : CowID, SireID1\r\rOptional Column Titles : "
                    "SireID2, SireID3\r\rContinue?")))
            return;
        const QString file = prompter().openFile(QStringLiteral("Import Preferred Sires"), DataPath,
                                                 QStringLiteral("Preferred Mating Files (*.csv)"));
        if (!file.isEmpty())
            PreferredSiresCSV(context, file);
    }
}

// Builds the upload tables, shows them in the list dialog and removes them again. True means that
// the dialog closed with its tag at 1.
bool uploadToCentreList(const ExchangeWiring &w, bool allFiles)
{
    const QString herd = w.currentHerd ? w.currentHerd() : QString();
    TfrmDataList list(*dm, herd, w.window);
    // The numbered names are upload record tables, and "Upload" is the table put together below
    // for the list. A table added to this work belongs here too, or it stays behind in the
    // database.
    const QStringList tables{QStringLiteral("102"), QStringLiteral("103"),
                             QStringLiteral("106"), QStringLiteral("112"),
                             QStringLiteral("108"), QStringLiteral("Upload")};
    const auto dropTables = [&tables] {
        for (const QString &table : tables)
            dm->RunSQL(QStringLiteral("DROP TABLE [") + table + QLatin1Char(']'));
    };
    // SELECT INTO creates its table and cannot do so while one of that name exists, so leftovers
    // of a run that ended early have to go first.
    dropTables();
    // Has to come before the two statements below, which read tables 102 and 103. The time it
    // returns is handed to the list with DisplayUpload.
    const QDateTime builtAt = exports::CreateUpload(*dm, herd, allFiles, &dm->importProgress());
    // Creates Upload with the cows of table 103; the INSERT that follows needs it to exist.
    dm->RunSQL(QStringLiteral(
        "SELECT NationalID, CowID, CalvingDate, TerminationDate, TerminationCode INTO Upload FROM 103"));
    // Adds cows from 102 that have a termination date and are not in Upload yet. A cow in both 102
    // and 103 keeps just her row from 103, because the left join finds her there. The rows added
    // here have no calving date.
    dm->RunSQL(QStringLiteral(
        "INSERT INTO Upload ( NationalID, CowID, TerminationDate, TerminationCode ) SELECT [102].NationalID, "
        "[102].CowID, [102].TerminationDate, [102].TerminationCode FROM 102 LEFT JOIN Upload ON [102].NationalID = "
        "Upload.NationalID WHERE ([102].TerminationDate Is Not Null) AND (Upload.NationalID Is Null)"));
    list.SetGridColumns(QStringLiteral("UploadColumns"), QStringLiteral("Grid"));
    list.lblTitle->setText(QStringLiteral("Herd Test Centre Upload Data"));
    list.DisplayUpload(builtAt);
    list.exec();
    // Waits until exec has returned, since the dialog works on these tables while it is open.
    dropTables();
    return list.tag() == 1;
}

// Asks and sends nothing; the caller acts on the answer. The message is empty when the copy is
// merely offered and filled when the check of the last upload has something to say.
bool askForDataCopy(QWidget *window, const QString &message)
{
    TfrmUploadToFerrowick ask(window);
    ask.setMessage(message);
    ask.setAddressMissing(exports::DataCopyAddressMissing(*dm));
    return ask.exec() == QDialog::Accepted;
}

void copyCows(const ExchangeWiring &w, bool move)
{
    // Owns a picker made just for this call and stays empty when the shared frmGroupEvent is used.
    // It is declared out here so that the picker lives beyond the if block.
    std::unique_ptr<TfrmGroupEvent> own;
    TfrmGroupEvent *picker = frmGroupEvent;
    if (!picker) {
        own = std::make_unique<TfrmGroupEvent>(w.window);
        picker = own.get();
    }
    // Style and title are set on every call, because a shared picker still has those of its last
    // use.
    picker->setStyleSheet(QString());
    picker->setTitle(move ? QStringLiteral("Move Cows To Another Quillowen")
                          : QStringLiteral("Copy Cows To Another Quillowen"));
    if (picker->exec() != QDialog::Accepted)
        return;
    const QString herd = w.currentHerd ? w.currentHerd() : QString();
    // Passes the dialog's request on to the transfer core, with the body cut into lines and the
    // single attachment wrapped in a list.
    const cowtransfer::Sender send = [](const cowtransfer::SendRequest &r) {
        return InternetTransfer::instance().AddressBookSend(r.bookName, r.subject, lines(r.body),
                                                            {r.attachment}, r.forceMail);
    };
    // Moving and copying differ only in the class made here; the address book and the showing go
    // through the common base.
    std::unique_ptr<TfrmCowTransfer> dialog;
    if (move)
        dialog = std::make_unique<TfrmCowMove>(*dm, herd, send, w.window);
    else
        dialog = std::make_unique<TfrmCowCopy>(*dm, herd, send, w.window);
    TfrmCowTransfer *shown = dialog.get();
    // The plain pointer is good for as long as the dialog lives, which is until this method ends,
    // after exec. The address book opens on top of the transfer dialog, not of the main window.
    shown->openAddressBook = [shown] {
        TfrmUploadSettings book(shown);
        book.exec();
    };
    shown->exec();
}

// Counts herds of any kind, not only the current one; importNewHerd uses it to tell a new farm
// from one already in use.
bool farmHasHerds()
{
    auto query = dm->NewQuery();
    query->setSql(QStringLiteral("SELECT HerdCode FROM Herd"));
    query->open();
    const bool any = query->recordCount() > 0;
    query->close();
    return any;
}

// The record file of the herd set a chosen file stands for: an archive's record files are
// unpacked into a private folder and its herd file taken, a combined ".DIF" file is split first.
QString newHerdFile(const QString &chosen, UnzippedFile &unpacked)
{
    // The path returned may lie in the folder held by unpacked, so the caller has to keep that
    // object for as long as it reads the file.
    QString file = chosen;
    if (file.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) {
        // The patterns bring out the other record files along with the herd file, as the import of
        // a herd set needs more than its ".101".
        unpacked = UnzipFile(dm->importProgress(), file,
                             {QStringLiteral("*.101"), QStringLiteral("*.DIF"),
                              QStringLiteral("*.1*"), QStringLiteral("*.2*")});
        // An archive that yields neither a ".101" nor a ".dif" file stops the import with an
        // exception, before any data is touched.
        if (!unpacked.found()
            || !(unpacked.file.endsWith(QLatin1String(".101"))
                 || unpacked.file.endsWith(QLatin1String(".dif"), Qt::CaseInsensitive)))
            throw InvalidInput(QStringLiteral("The archive holds no herd file."));
        file = unpacked.file;
    }
    // Tests file and not chosen, so a combined file that came out of an archive is split as well.
    // For example "herd.zip" holding "farm.DIF" ends as "DIF.101" in the unpacked folder.
    if (file.endsWith(QLatin1String(".dif"), Qt::CaseInsensitive)) {
        // Without an archive there is no private folder, and the parts go to ProgramFolder.
        const QString folder = unpacked.folder ? unpacked.folder->path() : ProgramFolder;
        dif::SplitDIF(file, folder, &dm->importProgress());
        file = QDir(folder).filePath(QStringLiteral("DIF.101"));
    }
    return file;
}

void importNewHerd(const ExchangeWiring &w)
{
    // The first herd of an empty farm needs no code. Otherwise the entry must equal the code
    // worked out for today's date; a cancel or a different entry ends the import without a
    // message.
    if (farmHasHerds()) {
        const std::optional<QString> code = prompter().inputText(
            QStringLiteral("Import New Herd"),
            QStringLiteral("Please Enter Code Provided By Quillowen Support"), QString());
        if (!code || *code != maintenance::SupportCode(clock().today()))
            return;
    }
    const QString chosen = prompter().openFile(QStringLiteral("Import New Herd"), DataPath,
                                               QStringLiteral("Herd Files (*.101 *.DIF *.ZIP)"));
    if (chosen.isEmpty())
        return;
    // Declared here, not inside newHerdFile, so that the unpacked folder is still there while
    // ImportDIF reads from it.
    UnzippedFile unpacked;
    const QString file = newHerdFile(chosen, unpacked);
    // Written before the import, because ImportDIF is given the function that ends the program and
    // control need not come back here.
    markGroupsForRecount();
    // An empty function stands in when no endProgram is set, so that ImportDIF can call it without
    // a check; calling an empty std::function would throw.
    ImportDIF(importContext(w), file, w.endProgram ? w.endProgram : std::function<void()>([] {}));
}

void importFromOtherPackage(const ExchangeWiring &w, const QString &package)
{
    // Every name other than "SmartHerd" is taken as Mistro Farm, so a third package needs its own
    // case here and at the import below.
    const bool smartHerd = package == QLatin1String("SmartHerd");
    const QString program = smartHerd ? QStringLiteral("SmartHerd") : QStringLiteral("Mistro Farm");
    // Asked before the file dialog and marked destructive, since the import replaces the farm's
    // data; any answer but Yes leaves it as it is.
    if (prompter().yesCancel(
            Risk::Destructive,
            QStringLiteral(
                "This feature clears all of the data in Quillowen and imports data from ")
                + program + QStringLiteral(".\r\rThis will not harm your ") + program
                + QStringLiteral(".\r\rFor more information please contact Quillowen Support.\r\r"
                                 "Do you wish to continue?"))
        != Prompter::Answer::Yes)
        return;
    // Starts at the root of the file system and not in DataPath, because the database belongs to
    // another program.
    const QString file =
        prompter().openFile(QStringLiteral("Import Data From ") + program, QDir::rootPath(),
                            program + QStringLiteral(" Database File (*.mdb)"));
    if (file.isEmpty())
        return;
    // The Mistro conversion ends the program after its message; SmartHerd's ends it itself.
    OtherProgramImport import(importContext(w), w.endProgram);
    // The groups are marked whatever came of the SmartHerd import, as its result is not looked at
    // here.
    if (smartHerd) {
        import.ImportSmartHerd(file);
        markGroupsForRecount();
        return;
    }
    // A Mistro import that returns false ends here: no recount mark, no closing message, and the
    // program keeps running.
    if (!import.ImportMistro(file))
        return;
    markGroupsForRecount();
    prompter().information(
        QStringLiteral("Finished importing Mistro data, Please restart Quillowen."));
    // Comes last, after the recount flag is written and the user has seen the request to restart.
    if (w.endProgram)
        w.endProgram();
}

} // namespace

// Fills the hooks of the data transfer page. The closures outlive this call, so they capture w by
// value; its window pointer has to stay valid for as long as the page can be used.
void wireDataTransfer(const ExchangeWiring &w)
{
    using Hooks = DataTransPageHooks;
    // Returns the herd at the time of the call, not of the wiring, so each dialog and export below
    // gets the one then current.
    const auto herd = [w] { return w.currentHerd ? w.currentHerd() : QString(); };

    // The sending seams: exports and the data copy go out through the transfer core.
    sendExportsThrough(InternetTransfer::instance());

    // Begins with the ready-made operations and replaces those that need a window, the current
    // herd or the prompter; the rest stay as they came.
    DataTransOperations ops = TransferWindowOperations();
    // The dialog's tag is the answer, whether it was accepted or closed, so the caller has to read
    // the choice from that number.
    ops.selectFileLocation = [w](const QString &subtitle, const QString &picture) {
        TfrmSelectDrive chooser(w.window);
        chooser.setSubtitle(subtitle);
        chooser.setPicture(picture);
        chooser.exec();
        return chooser.Tag();
    };
    ops.uploadToCentreList = [w](bool allFiles) { return uploadToCentreList(w, allFiles); };
    ops.sendDataCopy = [herd] {
        exports::SendDataCopy(*dm, herd(), prompter(), &dm->importProgress());
    };
    // DataCopyOffered is tested first, so the dialog does not appear when no copy is on offer.
    ops.offerDataCopy = [w, herd] {
        if (exports::DataCopyOffered() && askForDataCopy(w.window, {}))
            exports::SendDataCopy(*dm, herd(), prompter(), &dm->importProgress());
    };
    // The question is handed over as a function, so the check can ask in the middle of its work
    // without knowing of the dialog. When no copy is on offer the check is not run at all.
    ops.checkLastFerrowickUpload = [w, herd] {
        if (!exports::DataCopyOffered())
            return;
        exports::CheckLastFerrowickUpload(
            *dm, herd(), prompter(),
            [w](const QString &message) { return askForDataCopy(w.window, message); },
            &dm->importProgress());
    };
    // Stored once the operations are complete; a change to ops after this line would not reach the
    // page.
    Hooks::transfer = ops;

    Hooks::importCowData = [w](const QString &entry) { importCowData(w, entry); };
    Hooks::importInternetBackup = [] {
        const QString file = prompter().openFile(QStringLiteral("Import Internet Backup"), DataPath,
                                                 QStringLiteral("Zip Files (*.zip)"));
        if (!file.isEmpty())
            exports::ImportInternetBackup(*dm, file, prompter(), &dm->importProgress());
    };
    Hooks::importBullData = [w](const QString &entry) { importBullData(w, entry); };

    // The tick set here is just the starting value; the user can still change it in the dialog.
    Hooks::exportDIF = [w, herd](bool exportInternalIds) {
        TfrmDIFExport dialog(*dm, herd(), w.window);
        dialog.ckbInternal->setChecked(exportInternalIds);
        dialog.exec();
    };
    Hooks::sendInCalf = [w, herd] {
        TfrmInCalfExport dialog(*dm, herd(), w.window);
        dialog.exec();
    };
    // "ABS GMS" has a dialog of its own that needs the group names. Any other item goes to the
    // corrective mating dialog, which is told the item by name.
    Hooks::exportToOtherPackage = [w, herd](const QString &item) {
        if (item == QLatin1String("ABS GMS")) {
            QStringList groups;
            auto query = dm->NewQuery();
            query->setSql(QStringLiteral("SELECT GroupName FROM Groups ORDER BY GroupOrder"));
            query->open();
            // Row by row in GroupOrder, so the dialog gets the groups in the farm's own order.
            // With no groups the list is empty and the dialog still opens.
            for (int row = 0; row < query->recordCount(); ++row) {
                query->setCurrentRow(row);
                groups << query->value(0).toString();
            }
            query->close();
            TfrmGMSExport dialog(*dm, herd(), groups, w.window);
            dialog.exec();
            return;
        }
        TfrmCorrectiveMating dialog(*dm, herd(), item, w.window);
        dialog.exec();
    };
    // The result comes from the dialog's tag after it has closed: 1 means true, anything else
    // false.
    Hooks::electronicRegistration = [w, herd] {
        TfrmERegOptions dialog(*dm, herd(), w.window);
        dialog.exec();
        return dialog.tag() == 1;
    };

    Hooks::importNewHerd = [w] { importNewHerd(w); };
    Hooks::importFromOtherPackage = [w](const QString &package) {
        importFromOtherPackage(w, package);
    };

    // The flag picks between moving and copying: true opens the move dialog, false the copy
    // dialog.
    Hooks::copyCows = [w](bool move) { copyCows(w, move); };
    Hooks::importCowsFromAnotherQuillowen = [w] {
        TfrmTransferIn dialog(*dm, w.window);
        dialog.exec();
    };
}

void wireMaintenance(const ExchangeWiring &w)
{
    // The console opens on the widget that asked for it, not on w.window, so it lies above the
    // options dialog.
    OptionsDialogHooks::OpenSqlConsole = [w](QWidget *parent) {
        TfrmUpdate console(*dm, w.currentHerd ? w.currentHerd() : QString(), parent);
        console.exec();
    };
    // Needs nothing from the wiring: the command's parts come from the script, and DataPath is
    // read when the command runs.
    UpdateScripts::ColumnEditorCommand = [](const QStringList &parts) {
        RunColumnEditorCommand(DataPath, parts);
    };
}

} // namespace qw
