#pragma once

#include "exchange/cowtransfer/TransferFiles.h"

#include <QString>
#include <functional>

namespace qw {

class Progress;
class Tdm;

namespace cowtransfer {

// What the copy exports beyond the cows themselves.
struct CopyOptions {
    TableOptions cows;
    bool dams = false;
    TableOptions damTables;
    bool grandDams = false;
    TableOptions grandDamTables;
};

// A transfer archive handed to the transfer window to go to an address-book entry.
struct SendRequest {
    QString bookName;
    QString subject;
    QString body;
    QString attachment;
    bool forceMail = false;
};
// Sends a request; true when it went.
using Sender = std::function<bool(const SendRequest &)>;

// The copy and the move of the cows in table List to another installation: their rows (and, for
// a copy, their dams' and grand-dams' rows) written as CSV files and zipped into one transfer
// archive, saved to a file or sent. A move then deletes the cows here, but only once the archive
// has been written whole and read back and, when it is sent, the send succeeded; the deletes
// are one action. Until then (or when anything fails) every cow stays.
class CowTransferExport {
public:
    enum class Mode { Copy, Move };

    CowTransferExport(Tdm &data, Mode mode, Progress &gauge, Progress &compressing);

    // The copy's option boxes; the move writes every table of the cows alone.
    CopyOptions options;

    Mode mode() const { return mode_; }
    // "Copy Cows To Another Quillowen" / "Move Cows To Another Quillowen".
    QString caption() const;
    // The file name the save dialog suggests.
    QString suggestedName() const;

    // "&Save" / "&Send": with byMail the archive goes to the address-book entry bookName
    // through send, else to a file the farmer chooses. herdCode is the current herd, whose
    // name, town and phone sign the mail. True when the dialog should close.
    bool SendToQuillowen(bool byMail, const QString &bookName, const QString &herdCode,
                         const Sender &send);

    // Writes the archive at pathAndFile (replaced only when the new one is complete), reads it
    // back and, for a move, asks whether the cows are to be deleted. Raises when the archive
    // cannot be written or does not read back whole; the file is then left as it was.
    void CreateFiles(const QString &pathAndFile);
    // Whether the farmer agreed, during the last CreateFiles, to delete the moved cows.
    bool deleteAgreed() const { return deleteAgreed_; }

    // Writes folder/prefix + table + ".csv" for the animals of cowTable: cows and herds always,
    // the other tables as ticked, the weighings when weights.
    void ExportData(const QString &folder, const QString &cowTable, const TableOptions &tables,
                    bool weights, const QString &statusMessage, const QString &filePrefix);
    // Deletes the animals of cowTable with their events, lactations, test days, classification,
    // breeding values, defects, workability and weighings, as one action.
    void DeleteCowData(const QString &cowTable, const QString &statusMessage);

    // The mail's subject and body.
    QString mailSubject() const;
    QString mailBody(const QString &herdCode) const;
    // Where a sent archive is made: Upload\Quillowen Transfer.zip beside the program.
    static QString uploadArchive();

private:
    void exportTable(const QString &folder, const QString &prefix, const QString &table,
                     const QString &sql);
    void buildScratchTables(bool grandDams);
    void dropScratchTables();

    Tdm &data_;
    Mode mode_;
    Progress &gauge_;
    Progress &compressing_;
    bool deleteAgreed_ = false;
};

} // namespace cowtransfer
} // namespace qw
