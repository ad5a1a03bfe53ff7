// The Herd Test Centre group of the Data Transfer page: the herd-test import from a file or the
// centre, the upload to the centre and the right-click toggles of both buttons.
#include "exchange/datatransfer/DataTransfer.h"

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/backup/ArchiveOps.h"
#include "core/db/Dataset.h"
#include "exchange/HerdTestImport.h"
#include "exchange/dif/DifSplit.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "shell/PageHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qw {

namespace {

// Brings herd-test results into the herd database and sends farm data to the herd's test centre.
// An import starts from the herd's centre entry, gets a file from a dialog or a download, unpacks
// or splits it as its suffix demands, and hands one record file to HerdTestImport. An upload first
// compares the last upload date with the last test date and may move the former in the Herd table.
// Both directions reach the network only through the optional callbacks in ops, so a missing
// callback has its own outcome in each method. The toggles and the remembered import folder live
// in the Settings section of the configuration.
const QString kSettings = QStringLiteral("Settings");
const QString kNoHerdTestFile = QStringLiteral("No Herd Test File Found.");

// What a herd-test archive may give: record files ("HERD.103", "HERD.202") or a combined DIF
// file, the record files preferred.
QStringList herdTestFilePatterns()
{
    // The order is the preference: a "HERD.103" is wanted before a "HERD.DIF", and that before a
    // "HERD.202".
    return {QStringLiteral("*.1*"), QStringLiteral("*.DIF"), QStringLiteral("*.2*")};
}

bool hasSuffix(const QString &file, const char *suffix)
{
    // QFileInfo takes the suffix after the last dot and without the dot, so "herd.old.zip" matches
    // "ZIP" while "ZIP" as a bare name does not.
    return QFileInfo(file).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

// Flips a Yes/No setting and reports its new state.
void toggleSetting(const QString &key, const QString &onMessage, const QString &offMessage)
{
    // Only the exact text "Yes" counts as on. An unset key or any other text counts as off, so the
    // first toggle then turns the setting on.
    const bool wasOn = ReadConfig(kSettings, key, QStringLiteral("No")) == QStringLiteral("Yes");
    WriteConfig(kSettings, key, wasOn ? QStringLiteral("No") : QStringLiteral("Yes"));
    prompter().information(wasOn ? offMessage : onMessage);
}

} // namespace

// Only names the folder. herdTestFileFromInternet creates it before anything is written there.
QString DataTransfer::DownloadFolder()
{
    return QDir(ProgramFolder).filePath(QStringLiteral("Download"));
}

QString MakerDataServerURL()
{
    // Empty when the key is unset. The herd-test address is built by adding a slash after this
    // value, so the stored text needs none at its end.
    return ReadConfig(QStringLiteral("FTP"), QStringLiteral("DataServerURL"), {});
}

QString MakerFileShareURL()
{
    return ReadConfig(QStringLiteral("FTP"), QStringLiteral("FileShareURL"), {});
}

// Looks up the centre in two steps: the Herd row gives its name, and the DataTrans row of that
// name gives the connection details. found becomes true only when both exist. On an early return
// the entry may still carry a centre name, so callers must go by found and not by the name.
CentreEntry DataTransfer::ReadCentreEntry(const QString &herdCode, bool *found)
{
    CentreEntry entry;
    // Cleared first so that each early return below reports no centre; found itself may be null.
    if (found)
        *found = false;
    entry.centreName = dm_.GetSQLString(QStringLiteral("SELECT DPCName FROM Herd WHERE HerdCode = ")
                                            + QuoteSQL(herdCode),
                                        QStringLiteral("DPCName"));
    if (entry.centreName.isEmpty() || entry.centreName == QStringLiteral("Not Herd Recording"))
        return entry;
    db::Dataset row(&dm_.db, QStringLiteral("qCentre"));
    row.setSql(QStringLiteral("SELECT * FROM DataTrans WHERE CentreName = ")
               + QuoteSQL(entry.centreName));
    row.open();
    if (row.recordCount() == 0)
        return entry;
    entry.method = row.asString(QStringLiteral("Method"));
    entry.email = row.asString(QStringLiteral("EMail"));
    entry.userName = row.asString(QStringLiteral("UserName"));
    entry.userPassword = row.asString(QStringLiteral("UserPassword"));
    entry.host = row.asString(QStringLiteral("Host"));
    // A null Port leaves the entry's own default in place instead of turning it into 0.
    if (!row.value(QStringLiteral("Port")).isNull())
        entry.port = row.value(QStringLiteral("Port")).toInt();
    entry.downloadDir = row.asString(QStringLiteral("DownloadDir"));
    // The herd code goes straight after the stored folder with no slash between, so that folder
    // has to end in one: "/out/" with herd "H12" becomes "/out/H12/".
    if (row.value(QStringLiteral("AddHerdcode")).toInt() != 0)
        entry.downloadDir += herdCode + QLatin1Char('/');
    entry.uploadDir = row.asString(QStringLiteral("UploadDir"));
    row.close();
    if (found)
        *found = true;
    return entry;
}

// Without a callback the answer is 1, which ImportHerdTest takes as the file dialog.
int DataTransfer::SelectFileLocation(const QString &subtitle, const QString &picture)
{
    return ops.selectFileLocation ? ops.selectFileLocation(subtitle, picture) : 1;
}

bool DataTransfer::ImportHerdTest()
{
    // The connection is closed by a destructor so that this happens on each way out: a cancelled
    // dialog, a failed download, a failed import, an exception or success.
    struct HangUpAfterwards {
        DataTransOperations &ops;
        ~HangUpAfterwards()
        {
            if (ops.closeConnection)
                ops.closeConnection();
        }
    } hangUp{ops};

    const QString herd = host_.CurrentHerd();
    bool hasCentre = false;
    const CentreEntry centre = ReadCentreEntry(herd, &hasCentre);
    // The farmer is asked for a source only when the herd has a centre whose method is "F". In any
    // other case the source is 1, the file dialog.
    const int source =
        hasCentre && centre.method == QStringLiteral("F")
            ? SelectFileLocation(QStringLiteral("Herd Test"), QStringLiteral("CentreImport.bmp"))
            : 1;
    QString file;
    if (source == 1) {
        file = prompter().openFile(QStringLiteral("Import Herd Test"),
                                   ReadConfig(kSettings, QStringLiteral("HerdTestPath"), {}),
                                   QStringLiteral("Herd Test Files (*.103 *.DIF *.ZIP *.EXE)"));
        if (file.isEmpty())
            return false;
        // Stored as soon as a file is picked, so the next dialog opens in this folder even if the
        // import below fails.
        WriteConfig(kSettings, QStringLiteral("HerdTestPath"), QFileInfo(file).absolutePath());
    } else if (source == 2) {
        file = herdTestFileFromInternet(centre, herd);
        if (file.isEmpty())
            return false;
    } else {
        // Any answer other than 1 or 2 ends the import without a message.
        return false;
    }
    if (!ImportHerdTestFile(file))
        return false;
    prompter().information(QStringLiteral("Finished Importing Herd Test Data."));
    if (ops.checkLastFerrowickUpload)
        ops.checkLastFerrowickUpload();
    return true;
}

// The herd-test file fetched from the centre or the maker's data server; empty (after its
// message) when there is none.
QString DataTransfer::herdTestFileFromInternet(const CentreEntry &centre, const QString &herdCode)
{
    const QString download = DownloadFolder();
    // mkpath also creates missing parent folders and does no harm when the folder already exists.
    QDir().mkpath(download);
    // Only what this fetch brought in is looked at: an older download left in the folder (a
    // drug list, an earlier herd's archive) is never taken for this herd test.
    QStringList fetched;
    if (ReadConfig(QStringLiteral("FTP"), QStringLiteral("SendUsing"), QStringLiteral("FTP"))
        != QStringLiteral("FTP")) {
        prompter().information(QStringLiteral(
            "Quillowen will now connect to the Quillowen Data Server and download your Herd Test "
            "Data.\r\rPlease be patient as this may take up to a minute depending on your internet speed."));
        // The part before the '@' names the farmer's folder on the server: "farm1@centre" gives
        // "farm1". A user name without '@' gives an empty string.
        const QString user = centre.userName.contains(QLatin1Char('@'))
                                 ? centre.userName.left(centre.userName.indexOf(QLatin1Char('@')))
                                 : QString();
        const QString target = QDir(download).filePath(herdCode + QStringLiteral(".ZIP"));
        // The old archive must go first. Otherwise the isFile test below could be met by an
        // earlier download although this one wrote nothing.
        QFile::remove(target);
        // For user "farm1" and herd "H12" the address ends in "/farm1/outgoing/H12/H12.ZIP".
        const QString url = MakerDataServerURL() + QLatin1Char('/') + user
                            + QStringLiteral("/outgoing/") + herdCode + QLatin1Char('/') + herdCode
                            + QStringLiteral(".ZIP");
        if (!ops.webDownload || !ops.webDownload(url, target) || !QFileInfo(target).isFile()) {
            prompter().error(kNoHerdTestFile);
            return {};
        }
        fetched << QFileInfo(target).fileName();
    } else {
        const FetchResult result = ops.centreFtpFetchAll
                                       ? ops.centreFtpFetchAll(centre, download, fetched)
                                       : FetchResult::Failed;
        // Unlike a failure, finding nothing shows no message here; the empty result just ends the
        // import.
        if (result == FetchResult::NothingThere)
            return {};
        if (result == FetchResult::Failed) {
            prompter().error(QStringLiteral(
                "The File was not downloaded successfully.\r\rPlease try downloading it again."));
            return {};
        }
    }
    QString found;
    // The loop does not stop at the first match, so the last suitable name wins: "H12.103"
    // followed by "H12.ZIP" gives the ZIP. Any folder part of a name is dropped, which keeps the
    // result inside the download folder.
    for (const QString &name : std::as_const(fetched)) {
        if (name.endsWith(QStringLiteral("103"))
            || name.endsWith(QStringLiteral("ZIP"), Qt::CaseInsensitive)
            || name.endsWith(QStringLiteral("DIF"), Qt::CaseInsensitive))
            found = QDir(download).filePath(QFileInfo(name).fileName());
    }
    if (found.isEmpty())
        prompter().error(kNoHerdTestFile);
    return found;
}

// Brings the file down to a single record file in up to two steps. A ZIP is replaced by the file
// unpacked from it, and if that, or the file given, is a DIF, it is split and replaced by
// "DIF.103". Anything else goes to ImportHT unchanged.
bool DataTransfer::ImportHerdTestFile(const QString &fileName)
{
    progress_.setTitlePicture(QStringLiteral("CentreImport.bmp"));
    QString file = fileName;
    // The archive's record files, kept in a private folder until the import is over.
    UnzippedFile unzipped;
    if (hasSuffix(file, "ZIP")) {
        // A damaged archive or a saved error page yields no exchange file: nothing is imported.
        try {
            unzipped = UnzipFile(progress_, file, herdTestFilePatterns());
        } catch (const std::exception &) {
            unzipped = {};
        }
        if (!unzipped.found()) {
            prompter().error(kNoHerdTestFile);
            return false;
        }
        file = unzipped.file;
    }
    progress_.setCaption(QStringLiteral("Import Herd Test"));
    progress_.show();
    // Hides the window on return and on an exception from the split or the import.
    struct HideAfterwards {
        Progress &p;
        ~HideAfterwards() { p.hide(); }
    } hide{progress_};
    if (hasSuffix(file, "DIF")) {
        // Parts split from an unpacked DIF go into the archive's own private folder. A DIF picked
        // directly has no such folder, so its parts go into the program folder.
        const QString folder = unzipped.folder ? unzipped.folder->path() : ProgramFolder;
        dif::SplitDIF(file, folder, &progress_);
        file = QDir(folder).filePath(QStringLiteral("DIF.103"));
    }
    HerdTestImport import(dm_, herdTestServices);
    return import.ImportHT(file);
}

// Returns whether the upload may go on. With a last test on day 45000 the limit is 44993: an
// upload on 44993 or later passes without a question, one on 44990 asks first. A Yes moves LastDPC
// up to 44993, and a cancel leaves it alone.
bool DataTransfer::CheckLastUploadDate(const QString &herdCode)
{
    const QString herd = QuoteSQL(herdCode);
    const double lastUpload =
        dm_.GetSQLDate(QStringLiteral("SELECT LastDPC FROM Herd WHERE HerdCode = ") + herd,
                       QStringLiteral("LastDPC"));
    const double lastTest =
        dm_.GetSQLDate(QStringLiteral("SELECT TOP 1 TestDate FROM HerdTestAvg WHERE HerdCode = ")
                           + herd + QStringLiteral(" ORDER BY TestDate DESC"),
                       QStringLiteral("TestDate"));
    // A test date of zero or below gives nothing to compare with, so the upload passes unasked.
    if (lastTest <= 0 || lastUpload >= lastTest - 7)
        return true;
    if (prompter().yesCancel(
            Risk::Harmless,
            QStringLiteral(
                "Your last upload date is more than 7 days prior to your last herd recording date.\r\rOnly "
                "information added up to 7 days before your last herd recording date will be sent "
                "through.\r\rFor more information please contact Quillowen Support.\r\rDo you wish to continue?"))
        != Prompter::Answer::Yes)
        return false;
    // Written before the upload starts, so the new date stays even if the upload then fails, and
    // the question is not repeated for the same test.
    dm_.RunSQL(QStringLiteral("UPDATE Herd SET LastDPC = ") + SQLDateTime(fromSerial(lastTest - 7))
               + QStringLiteral(" WHERE HerdCode = ") + herd);
    return true;
}

bool DataTransfer::SendToTestCentre()
{
    if (!ops.uploadToCentreList)
        return false;
    const bool allFiles =
        ReadConfig(kSettings, QStringLiteral("UploadAllFiles"), QStringLiteral("No"))
        == QStringLiteral("Yes");
    // Must come before the upload, since a Yes to its question changes the LastDPC date stored for
    // the herd.
    if (!CheckLastUploadDate(host_.CurrentHerd()))
        return false;
    if (!ops.uploadToCentreList(allFiles))
        return false;
    if (ops.offerDataCopy)
        ops.offerDataCopy();
    return true;
}

// Only a plain Yes lets the export go on; any other answer counts as a refusal.
bool DataTransfer::ConfirmDIFExport()
{
    return prompter().yesCancel(
               Risk::Harmless,
               QStringLiteral(
                   "***** WARNING *****\r\rTo update your herd test centre with calving and dry off dates use Send "
                   "Data To Test Centre button.\r\rFor more information please contact Quillowen Support.\r\r"
                   "**********************\r\rDo you wish to continue?\r"))
           == Prompter::Answer::Yes;
}

bool DataTransfer::ConfirmCowTransferImport()
{
    // Asked as a destructive risk, unlike the DIF export, because the import can overwrite records
    // of the farmer's own herds.
    return prompter().yesCancel(
               Risk::Destructive,
               QStringLiteral(
                   "***** WARNING *****\r\rOnly import Dams and Grand Dams if you have purchased cattle from another "
                   "herd.\r\rImporting Dams and Grand Dams from herds you own may cause data loss.\r\rFor more "
                   "information please contact Quillowen Support.\r\r**********************\r\rDo you wish to continue?\r"))
           == Prompter::Answer::Yes;
}

void DataTransfer::ToggleHerdTestAddNLIS()
{
    toggleSetting(QStringLiteral("HerdTestAddNLIS"),
                  QStringLiteral("Import NLIS data from Herd Test Centre - ON."),
                  QStringLiteral("Import NLIS data from Herd Test Centre - OFF."));
}

void DataTransfer::ToggleUploadAllFiles()
{
    toggleSetting(QStringLiteral("UploadAllFiles"), QStringLiteral("Export 108 Files - ON."),
                  QStringLiteral("Export 108 Files - OFF."));
}

// Stores nothing, unlike the other toggles: it takes the present tick, announces the opposite
// state and returns it, so the caller has to apply the result. A ticked item gives the OFF message
// and false.
bool DataTransfer::ToggleExportInternalIDs(bool ticked)
{
    prompter().information(
        ticked ? QStringLiteral("Export Internal National ID && Combined 103 file - OFF.")
               : QStringLiteral("Export Internal National ID && Combined 103 file - ON.\r\rOnly "
                                "do this if instructed by Quillowen Support staff\r\rRight "
                                "Click again to turn OFF"));
    return !ticked;
}

} // namespace qw
