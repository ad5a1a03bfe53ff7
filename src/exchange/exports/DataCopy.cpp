/*
 * Makes a copy of the farm's tables, sends it by FTP or mail, reminds the user when the last one
 * is old, and loads such a copy back. BuildDataCopy writes a .qwx file per table and zips them;
 * SendDataCopy checks the address before and stores the time after, which DataCopyOverdue reads.
 * ImportInternetBackup first reads the files into scratch tables, then clears and refills the
 * farm's tables in one atomic action. Farm bulls travel in the layout of Cow and are turned back
 * on loading.
 */
#include "exchange/exports/DataCopy.h"

#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/FileNames.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/csv/CsvExport.h"
#include "core/csv/CsvImport.h"
#include "core/db/Jet.h"
#include "exchange/datatransfer/TransferOperations.h"
#include "exchange/dif/WorkTables.h"
#include "exchange/exports/CentreUpload.h"
#include "exchange/exports/ExportFiles.h"
#include "platform/Archive.h"
#include "platform/Clock.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/TextCodec.h"
#include "shell/GroupFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace qw::exports {

namespace {

void dropQuietly(Tdm &dm, const QString &table)
{
    SwallowedFailures::Expected missing(dm.swallowed);
    dm.RunSQL(QStringLiteral("DROP TABLE [%1]").arg(table));
}

// Bull is read from BullAsCow, which buildBullAsCow must have made before. Drug rows with a
// ProductID of 99000 or more stay out, as do those with Null, for which the comparison is not
// true.
QString tableQuery(const QString &table)
{
    if (table == QLatin1String("DrugStock") || table == QLatin1String("DrugReceipt"))
        return QStringLiteral("SELECT * FROM %1 WHERE %1.ProductID < 99000").arg(table);
    if (table == QLatin1String("Bull"))
        return QStringLiteral("SELECT * FROM BullAsCow");
    return QStringLiteral("SELECT * FROM ") + table;
}

// The farm's own bulls in the layout of table Cow.
void buildBullAsCow(Tdm &dm)
{
    dropQuietly(dm, QStringLiteral("BullAsCow"));
    const auto run = [&](const QString &sql) { db::jet::exec(dm.db, sql); };
    // The condition is false for every row, so this copies the columns of Cow without its rows.
    run(QStringLiteral("SELECT * INTO BullAsCow FROM Cow WHERE 1 = 0"));
    // Name goes into StudName and a numeric BullID into CowID. bullFromCopy reads those two
    // columns back, so the two statements must change together.
    run(QStringLiteral(
        "INSERT INTO BullAsCow ( NationalID, Herdbook, DateOfBirth, Breed, SireNationalID, DamNationalID, "
        "StudName, CowID, Tattoo, AIET, Twin, HerdCode, EarTag, NLISID, NLISRF, UUID, Altered, Sex ) "
        "SELECT Bull.NationalID, Bull.Herdbook, Bull.DateOfBirth, Bull.Breed, Bull.SireNationalID, "
        "Bull.DamNationalID, Bull.Name, IIf(IsNumeric(Bull.BullID),Bull.BullID,Null), Bull.Tattoo, "
        "Bull.AIET, Bull.Twin, Bull.HerdCode, Bull.EarTag, Bull.NLISID, Bull.NLISRF, Bull.UUID, "
        "Bull.Altered, \"M\" FROM Bull WHERE Bull.LocalBullID Is Not Null"));
    run(QStringLiteral(
        "UPDATE BullAsCow INNER JOIN Bull ON BullAsCow.SireNationalID = Bull.NationalID SET "
        "BullAsCow.SireBullID = Bull.BullID, BullAsCow.SireName = Bull.Name"));
    run(QStringLiteral(
        "UPDATE BullAsCow INNER JOIN Cow ON BullAsCow.DamNationalID = Cow.NationalID SET "
        "BullAsCow.DamHerdCode = Cow.HerdCode, BullAsCow.DamCowID = Cow.CowID, BullAsCow.DamName = "
        "IIf(Cow.StudName Is Not Null,Cow.StudName,Cow.Name)"));
}

// Bull.qwx holds bulls in the layout of Cow: back to Bull's own columns.
const char *bullFromCopy =
    "INSERT INTO Bull ( NationalID, Herdbook, DateOfBirth, Breed, SireNationalID, DamNationalID, Name, BullID, "
    "LocalBullID, Tattoo, AIET, Twin, HerdCode, EarTag, NLISID, NLISRF, UUID, Altered ) SELECT NationalID, Herdbook, "
    "DateOfBirth, Breed, SireNationalID, DamNationalID, StudName, CowID, CowID, Tattoo, AIET, Twin, HerdCode, EarTag, "
    "NLISID, NLISRF, UUID, Altered FROM [%1]";

} // namespace

// Each name becomes a file name and, except for Groups, part of a query. Loading goes by
// Settings\ImportTableList.txt instead, so a table added here is loaded back only when it is
// listed there too.
const QStringList &dataCopyTables()
{
    static const QStringList tables =
        QStringLiteral(
            "ABV Bull Classification Cow Defects Diary DiaryImages DrugList DrugStock DrugReceipt Event FactoryBands "
            "FactoryPrice FactoryReceipt Herd HerdTestAvg Lactation LiveWeight PreferredSires SemenReceipt Staff Stud "
            "Team TestDay UserStatus VetCheck Workability Groups")
            .split(QLatin1Char(' '));
    return tables;
}

// Writes one line per group: its name and the query from its text file in the Groups folder. Lines
// starting with ORDER are left out and the others joined with blanks, so SELECT CowID, FROM Cow
// and ORDER BY CowID on three lines become SELECT CowID FROM Cow. A name that would lead out of
// the folder gets an empty query.
void WriteGroupList(Tdm &dm, const QString &fileName)
{
    QStringList lines{QStringLiteral("GroupName,GroupSQL")};
    db::Statement groups =
        db::jet::prepare(dm.db, QStringLiteral("SELECT GroupName FROM Groups ORDER BY GroupName"));
    while (groups.step()) {
        const QString name = groups.value(0).toString();
        QStringList query;
        QStringList fileLines;
        // A file too large to be a group is sent as a group without a query.
        const QString path = dataFile(QStringLiteral("Groups\\") + name + QStringLiteral(".txt"));
        if (NameStaysInFolder(name) && !GroupFileTooLarge(path))
            text::readLines(path, fileLines);
        for (const QString &l : fileLines)
            if (!l.trimmed().startsWith(QLatin1String("ORDER"), Qt::CaseInsensitive))
                query << l.trimmed() + QLatin1Char(' ');
        lines << QLatin1Char('"') + name + QStringLiteral("\",\"") + query.join(QString()).trimmed()
                     + QLatin1Char('"');
    }
    QString why;
    if (!text::writeLines(fileName, lines, text::Encoding::Windows1252, &why))
        throw InOutError(QStringLiteral("Cannot write %1: %2").arg(fileName, why));
}

// Takes the tables without any herd filter. BullAsCow must be built before the loop reaches Bull,
// and the staging folder must last until zipInto has read the files. The archive is named by the
// clock down to the second, so name order is time order.
QString BuildDataCopy(Tdm &dm, Progress *progress)
{
    if (progress) {
        progress->start(QStringLiteral("Exporting Data."), dataCopyTables().size());
    }
    StagingFolder staging(uploadFolder());
    QStringList files;
    buildBullAsCow(dm);
    struct Drop {
        Tdm &dm;
        ~Drop() { dropQuietly(dm, QStringLiteral("BullAsCow")); }
    } drop{dm};
    for (const QString &table : dataCopyTables()) {
        const QString file = staging.path(table + QStringLiteral(".qwx"));
        if (table == QLatin1String("Groups"))
            WriteGroupList(dm, file);
        else
            ExportCSV(dm.db, tableQuery(table), file, true);
        // A table for which no file was written is left out of the archive.
        if (QFileInfo::exists(file))
            files << file;
        if (progress)
            progress->step();
    }
    if (progress) {
        progress->hide();
        progress->setTitlePicture(QStringLiteral("Zip.bmp"));
        progress->setStatus(QStringLiteral("Compressing File"));
    }
    const QString zip = QDir(uploadFolder())
                            .filePath(clock().now().toString(QStringLiteral("yyyyMMddHHmmss"))
                                      + QStringLiteral(".zip"));
    zipInto(zip, files);
    return zip;
}

// The reference is to one object shared by the whole program, so an uploader assigned through it
// is the one SendDataCopy calls. It starts empty, which is tested there first.
DataCopyUploader &dataCopyUploader()
{
    static DataCopyUploader uploader;
    return uploader;
}

// An empty result means the copy can be sent; otherwise it is the message to show. The values of
// SendUsing are compared exactly, so another spelling leads to the last message.
QString DataCopyAddressMissing(Tdm &dm)
{
    const QString noAddress =
        QStringLiteral("No address is set to send the copy of your data to.\r\r");
    const QString using_ =
        ReadConfig(QStringLiteral("FTP"), QStringLiteral("SendUsing"), QStringLiteral("FTP"));
    if (using_ == QLatin1String("FTP")) {
        if (MakerFtpServer::fromConfig().host.trimmed().isEmpty())
            return noAddress
                   + QStringLiteral(
                       "Enter the FTP host under Help, Diary & Settings, Cloud Backup Settings.");
        return {};
    }
    if (using_ == QLatin1String("e-Mail")) {
        const QString address =
            dm.GetSQLString(QStringLiteral("SELECT EMail FROM DataTrans WHERE CentreName = ")
                                + QuoteSQL(QStringLiteral("Quillowen Backup")),
                            QStringLiteral("EMail"));
        if (address.trimmed().isEmpty())
            return noAddress
                   + QStringLiteral(
                       "Enter the e-mail address of Quillowen Backup under Help, Diary & Settings, "
                       "Address Book.");
        return {};
    }
    return noAddress
           + QStringLiteral(
               "Choose FTP or e-Mail under Help, Diary & Settings, Cloud Backup Settings.");
}

// The address is tested first so that no archive is built for nothing. A failed FTP upload shows
// an error here, while a mail that did not go only gives false.
bool SendDataCopy(Tdm &dm, const QString &herdCode, Prompter &prompter, Progress *progress)
{
    if (const QString missing = DataCopyAddressMissing(dm); !missing.isEmpty()) {
        prompter.warning(missing);
        return false;
    }
    const QString zip = BuildDataCopy(dm, progress);
    const QString using_ =
        ReadConfig(QStringLiteral("FTP"), QStringLiteral("SendUsing"), QStringLiteral("FTP"));
    bool sent = false;
    if (using_ == QLatin1String("FTP")) {
        sent = dataCopyUploader() && dataCopyUploader()(zip);
        if (!sent)
            prompter.error(QStringLiteral(
                "The File was not uploaded successfully.\r\rPlease try Uploading it again."));
    } else if (using_ == QLatin1String("e-Mail")) {
        sent =
            AddressBookSend({QStringLiteral("Quillowen Backup"),
                             QStringLiteral("Data Backup From Quillowen"),
                             herdMailBody(dm, herdCode, QStringLiteral("Quillowen Offsite Backup")),
                             {zip},
                             false});
    }
    // Stored only after a successful send, so a failed one leaves the reminder due. The # marks of
    // the SQL date are removed because DataCopyOverdue parses the text without them.
    if (sent)
        WriteConfig(QStringLiteral("Settings"), QStringLiteral("LastFerrowickUpload"),
                    SQLDateTime(clock().now()).remove(QLatin1Char('#')));
    return sent;
}

bool DataCopyOffered()
{
    return ReadConfig(QStringLiteral("Settings"), QStringLiteral("UploadToFerrowick"),
                      QStringLiteral("Y"))
           == QLatin1String("Y");
}

// A missing or unreadable time counts as not overdue. The limit is midnight 60 days back: on 31
// March of an ordinary year that is the start of 30 January, so a copy sent on 29 January is
// overdue and one sent on 30 January is not.
bool DataCopyOverdue()
{
    const QString last =
        ReadConfig(QStringLiteral("Settings"), QStringLiteral("LastFerrowickUpload"), QString());
    if (last.isEmpty())
        return false;
    QDateTime when = QDateTime::fromString(last, QStringLiteral("M/d/yyyy H.mm.ss"));
    if (!when.isValid())
        when = QDateTime(
            QDate::fromString(last.section(QLatin1Char(' '), 0, 0), QStringLiteral("M/d/yyyy")),
            QTime(0, 0));
    return when.isValid() && when < QDateTime(clock().today().addDays(-60), QTime(0, 0));
}

// Asks only when a copy is both overdue and wanted, and returns true only when one was sent.
bool CheckLastFerrowickUpload(Tdm &dm, const QString &herdCode, Prompter &prompter,
                              const std::function<bool(const QString &message)> &ask,
                              Progress *progress)
{
    if (!DataCopyOverdue() || !DataCopyOffered())
        return false;
    if (!ask(QStringLiteral(
            "It has been more than 60 days since you sent a copy of your data to Ferrowick")))
        return false;
    return SendDataCopy(dm, herdCode, prompter, progress);
}

bool ImportInternetBackup(Tdm &dm, const QString &zipPath, Prompter &prompter, Progress *progress)
{
    struct Finish {
        Prompter &p;
        ~Finish() { p.information(QStringLiteral("Finished Importing Internet Backup.")); }
    };
    if (QFileInfo(zipPath).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) != 0) {
        prompter.warning(QStringLiteral("Not a zip file."));
        return false;
    }
    // From here on each return shows the closing message, after any error message; the suffix test
    // above leaves without it.
    Finish finish{prompter};
    QStringList tables;
    text::readLines(programFile(QStringLiteral("Settings\\ImportTableList.txt")), tables);
    QTemporaryDir unpacked;
    QStringList extracted;
    try {
        extracted = archive::extract(zipPath, unpacked.path(), QStringLiteral("*.qwx"));
    } catch (const archive::ArchiveError &e) {
        prompter.warning(e.message());
        return false;
    }
    struct Load {
        QString table;
        QString stage;
    };
    QList<Load> loads;
    const auto dropStages = [&] {
        for (const Load &l : loads)
            dropQuietly(dm, l.stage);
        dropQuietly(dm, QStringLiteral("CSVIn"));
    };
    // Every file is read into a table of its own before anything of the farm is touched.
    for (QString table : tables) {
        table = table.trimmed();
        // The name becomes part of a path and of SQL text, so it is checked before either use.
        if (table.isEmpty() || !dif::isSafeTableName(table))
            continue;
        const QString file = QDir(unpacked.path()).filePath(table + QStringLiteral(".qwx"));
        if (!QFileInfo::exists(file))
            continue;
        dropQuietly(dm, QStringLiteral("CSVIn"));
        // Table Cow is staged as CopyInCow. CSVIn is used again for each file, so its rows must be
        // copied out before the next one is read.
        const QString stage = QStringLiteral("CopyIn") + table;
        dropQuietly(dm, stage);
        try {
            if (!ImportCSV(dm.db, file, progress,
                           QStringLiteral("Importing ") + table + QStringLiteral(" data"), {},
                           true))
                throw DatabaseError(table); // the scratch table could not be made
            db::jet::exec(dm.db, QStringLiteral("SELECT * INTO [%1] FROM CSVIn").arg(stage));
        } catch (const InvalidInput &e) {
            // Larger than the program reads, or a line longer: the reason names the file.
            dropStages();
            prompter.information(QStringLiteral("Error in ") + table + QStringLiteral("\r\r")
                                 + e.message());
            return false;
        } catch (const std::exception &) {
            dropStages();
            prompter.information(QStringLiteral("Error in ") + table);
            return false;
        }
        loads << Load{table, stage};
    }
    dropQuietly(dm, QStringLiteral("CSVIn"));
    // Leaves before the clearing below, so an archive with nothing to load does not cost the farm
    // its data.
    if (loads.isEmpty())
        return false;

    QString failed;
    try {
        // Clearing and refilling share one atomic action, so that the old rows are given up only
        // at the commit, once each staged table has gone in.
        AtomicAction action(dm);
        dm.ClearAllData();
        for (const char *t : {"FactoryBands", "Staff", "UserStatus", "VetCheck"})
            db::jet::exec(dm.db, QStringLiteral("DELETE * FROM ") + QString::fromLatin1(t));
        for (const Load &l : loads) {
            failed = l.table;
            // Staged bulls keep their name and number in StudName and CowID, so they need a
            // statement of their own.
            if (l.table == QLatin1String("Bull")) {
                db::jet::exec(dm.db, QString::fromLatin1(bullFromCopy).arg(l.stage));
                continue;
            }
            // One list names both the target and the source columns, so values are matched by name
            // and not by position.
            const QString fields = dm.GetFieldNames(l.stage, l.table);
            db::jet::exec(dm.db, QStringLiteral("INSERT INTO [%1] ( %2 ) SELECT %2 FROM [%3]")
                                     .arg(l.table, fields, l.stage));
        }
        action.commit();
    } catch (const std::exception &) {
        dropStages();
        prompter.information(QStringLiteral("Error in ") + failed);
        return false;
    }
    dropStages();
    // Reached only after the commit, so a failed load leaves this setting as it was.
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), QStringLiteral("Y"));
    return true;
}

} // namespace qw::exports
