#pragma once

#include "core/backup/ArchiveOps.h"
#include "exchange/HerdTestImport.h"
#include "exchange/datatransfer/DataTransOperations.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace qw {

class PageHost;
class Progress;
class Tdm;

// The logic behind the Data Transfer page: backups and restores, the herd-test centre, the
// right-click toggles and the national list downloads. It asks through the installed Prompter,
// reports on the import window's Progress and hands Internet work and the windows of other pages
// to its DataTransOperations.
class DataTransfer {
public:
    DataTransfer(Tdm &dm, PageHost &host, Progress &progress, DataTransOperations operations = {});

    DataTransOperations ops;
    // The herd-test import's key renames, internal backup and herd selector.
    HerdTestServices herdTestServices;
    // Re-keys a drug everywhere it is used (the main window's ChangeDrug); false when refused.
    std::function<bool(int oldId, int newId)> changeDrug;

    // --- Data security ---
    // The save dialog, the backup archive and the word of where it went; false when cancelled.
    // Raises when the archive could not be written.
    bool BackupFile();
    // Writes the archive, remembering its folder as BackupPath when asked.
    void BackupToFile(const QString &file, bool rememberFolder);
    // The open dialog, the question naming the backup's date, the restore and its outcome;
    // RecalcGroups is set also when cancelled. True when the farm was replaced.
    bool RestoreFromFile();
    // Sends the database to the maker's support team by mail; true when sent.
    bool SupportBackup();
    // The question before the data copy to the maker; true when the copy was started.
    bool DataOnlyBackup();

    // --- Herd test centre ---
    // The herd's test centre entry; found is false for no centre or "Not Herd Recording".
    CentreEntry ReadCentreEntry(const QString &herdCode, bool *found = nullptr);
    // 1 local file, 2 Internet, 0 cancelled; without the chooser, the local file.
    int SelectFileLocation(const QString &subtitle, const QString &picture);
    // The herd-test import from a local file or the Internet; true when data was imported.
    bool ImportHerdTest();
    // Unpacks or splits the chosen or downloaded file and imports the herd test in it; true
    // when the import ran to the end.
    bool ImportHerdTestFile(const QString &fileName);
    // The 7-day question of the centre upload; false when the farmer cancelled.
    bool CheckLastUploadDate(const QString &herdCode);
    // The upload to the test centre; true when sent.
    bool SendToTestCentre();

    // The warnings before the DIF export and the import of cows from another installation;
    // true when the farmer goes on.
    static bool ConfirmDIFExport();
    static bool ConfirmCowTransferImport();

    // --- Right-click toggles ---
    void ToggleHerdTestAddNLIS();
    void ToggleUploadAllFiles();
    // The hidden "Export Internal ID's" box: its new state after the toggle.
    static bool ToggleExportInternalIDs(bool ticked);

    // --- Imports and downloads ---
    // The statement's row count; 0 when it fails.
    int CountRows(const QString &sql);
    // Moves the program-assigned drug numbers to their national product numbers.
    void RemapOwnDrugIDs();
    // Replaces the national drug list; true when replaced.
    bool UpdateDrugList();
    // Replaces the national bulls from a NASIS list; true when replaced.
    bool UpdateNasisBulls();
    // Replaces the national dam list and rebuilds the pedigrees; true when replaced.
    bool UpdateNasisDams();
    // Adds the farm's natural bulls from a bull file; true when added.
    bool ImportNaturalBulls();

    // The folder downloads go to, beside the program.
    static QString DownloadFolder();

private:
    // A downloadable list: a local file or the maker's download; empty when none.
    struct ListSource {
        QString subtitle, picture, localCaption, localFilter, pathKey, archive;
        QString webMessage, ftpFailure;
    };
    QString fetchList(const ListSource &source);
    QString unpackList(const QString &file, const QStringList &patterns, const QString &corrupted,
                       UnzippedFile &unpacked);
    QString herdTestFileFromInternet(const CentreEntry &centre, const QString &herdCode);

    Tdm &dm_;
    PageHost &host_;
    Progress &progress_;
};

// The question before a restore (naming when the backup was made) and the word it ends with
// (naming the file that keeps the farm as it was).
QString RestoreQuestion(const QString &file, const QDateTime &made);
QString RestoredMessage(const QDateTime &made, const QString &keptAs);

// The maker's data server (herd-test archives by web download) and file share (national lists),
// section FTP of Config.Ini, keys DataServerURL and FileShareURL.
QString MakerDataServerURL();
QString MakerFileShareURL();

} // namespace qw
