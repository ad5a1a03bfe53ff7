/*
 * Writes the animals listed in a table as CSV files, zips them into one archive, saves or mails
 * it, and for a move deletes the animals here afterwards. SendToQuillowen runs the whole path: it
 * settles the target file, has CreateFiles export, zip and read back, then sends and, last,
 * deletes. The animals always come from a table with a NationalID column: List for the chosen
 * cows, and Dam and GrandDam, built from it for a copy only. deleteAgreed_ carries the answer to
 * the delete question from CreateFiles to SendToQuillowen. An exception from CreateFiles skips
 * both the send and the delete.
 */
#include "exchange/cowtransfer/CowTransferExport.h"

#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/KeyRenames.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/csv/CsvExport.h"
#include "platform/Archive.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace qw::cowtransfer {
namespace {

// List is only read here, so it must hold the chosen cows before an export starts; the other two
// tables are created and dropped by the export itself.
const QString kList = QStringLiteral("List");
const QString kDam = QStringLiteral("Dam");
const QString kGrandDam = QStringLiteral("GrandDam");

// The tables a move deletes its cows from, cows first.
const QStringList &cowDataTables()
{
    // Herd is exported but is not in this list, so a move leaves the herd rows here. DeleteCowData
    // takes one gauge step per table, so its gauge length of 9 must change with this list.
    static const QStringList tables = {
        QStringLiteral("Cow"),     QStringLiteral("Event"),       QStringLiteral("Lactation"),
        QStringLiteral("TestDay"), QStringLiteral("ABV"),         QStringLiteral("Classification"),
        QStringLiteral("Defects"), QStringLiteral("Workability"), QStringLiteral("LiveWeight")};
    return tables;
}

// For Event and List this gives "SELECT Event.* FROM Event INNER JOIN List ON Event.NationalID =
// List.NationalID". An ID that stood twice in cowTable would bring its rows twice, so the listing
// table has to hold each animal once.
QString rowsOf(const QString &table, const QString &cowTable)
{
    return QStringLiteral("SELECT %1.* FROM %1 INNER JOIN %2 ON %1.NationalID = %2.NationalID")
        .arg(table, cowTable);
}

// Drops the work tables of the dam and grand-dam export however the export ends.
class ScratchTables {
public:
    explicit ScratchTables(const std::function<void()> &drop) : drop_(drop) {}
    ~ScratchTables() { drop_(); }
    // A copy would run the drop a second time from its own destructor.
    ScratchTables(const ScratchTables &) = delete;
    ScratchTables &operator=(const ScratchTables &) = delete;

private:
    std::function<void()> drop_;
};

} // namespace

// The data module and both gauges are held by reference and must outlive this object.
CowTransferExport::CowTransferExport(Tdm &data, Mode mode, Progress &gauge, Progress &compressing)
    : data_(data),
      mode_(mode),
      gauge_(gauge),
      compressing_(compressing)
{
}

QString CowTransferExport::caption() const
{
    return mode_ == Mode::Copy ? QStringLiteral("Copy Cows To Another Quillowen")
                               : QStringLiteral("Move Cows To Another Quillowen");
}

// The name has no suffix; SendToQuillowen adds .zip after the save dialog.
QString CowTransferExport::suggestedName() const
{
    return mode_ == Mode::Copy ? QStringLiteral("Quillowen Transfer")
                               : QStringLiteral("Quillowen Move Cows");
}

QString CowTransferExport::mailSubject() const
{
    return mode_ == Mode::Copy ? QStringLiteral("Copy Cows From Quillowen")
                               : QStringLiteral("Move Cows From Quillowen");
}

QString CowTransferExport::mailBody(const QString &herdCode) const
{
    auto query = data_.NewQuery();
    query->setSql(
        QStringLiteral("SELECT Name, Address3, Postcode, Phone FROM Herd WHERE HerdCode = :Herd"));
    query->setParam(QStringLiteral("Herd"), herdCode);
    query->open();
    // With no herd row for the code, each field is empty and the mail still goes out with its
    // labels.
    const auto field = [&](const char *name) {
        return query->isEmpty() ? QString() : query->asString(QLatin1String(name));
    };
    const QString rule(81, QLatin1Char('-'));
    const QStringList lines = {mode_ == Mode::Copy ? QStringLiteral("Quillowen Copy Cows")
                                                   : QStringLiteral("Quillowen Move Cows"),
                               rule,
                               QStringLiteral("Name : ") + field("Name"),
                               QStringLiteral("Town : ") + field("Address3") + QStringLiteral(" ")
                                   + field("Postcode"),
                               QStringLiteral("Phone: ") + field("Phone"),
                               rule};
    query->close();
    return lines.join(QStringLiteral("\r\n"));
}

QString CowTransferExport::uploadArchive()
{
    return QDir(ProgramFolder).filePath(QStringLiteral("Upload/Quillowen Transfer.zip"));
}

// False means no archive was made, because no recipient was chosen or the save dialog was
// cancelled. True says the archive was made, even if sending it then failed.
bool CowTransferExport::SendToQuillowen(bool byMail, const QString &bookName,
                                        const QString &herdCode, const Sender &send)
{
    if (byMail && bookName.isEmpty()) {
        prompter().information(
            QStringLiteral("Send by e-Mail selected, Please select a recipient."));
        return false;
    }
    QString path;
    if (byMail) {
        path = uploadArchive();
        QDir().mkpath(QFileInfo(path).path());
    } else {
        path = prompter().saveFile(caption(), suggestedName(), QStringLiteral("Zip Files (*.zip)"));
        if (path.isEmpty())
            return false;
        // "Cows" becomes "Cows.zip". The import's SelectFile turns down a file with any other
        // suffix.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".zip");
    }

    CreateFiles(path);

    // A saved archive counts as sent, so a move to a file goes on to the delete; by mail, a
    // missing sender counts as a failed send.
    bool sent = true;
    if (byMail)
        sent = send && send({bookName, mailSubject(), mailBody(herdCode), path, false});
    if (mode_ == Mode::Move && deleteAgreed_) {
        if (sent)
            DeleteCowData(kList, QStringLiteral("Removing Cow Data"));
        else
            prompter().warning(
                QStringLiteral("The cows could not be sent, so they have not been deleted."));
    }
    return true;
}

void CowTransferExport::CreateFiles(const QString &pathAndFile)
{
    // A yes from an earlier run must not count for this one.
    deleteAgreed_ = false;
    // The CSV files are made in a folder of their own, so that nothing the farmer keeps beside
    // the program is deleted to make room for them.
    QTemporaryDir work;
    if (!work.isValid())
        throw InOutError(QStringLiteral("Cannot make a work folder: ") + work.errorString());
    // The folder and its CSV files go when this function ends, so the archive has to be finished
    // before then.
    const QString folder = work.path();

    if (mode_ == Mode::Move) {
        // A move deletes from every cow table, so it writes them all whatever the option boxes
        // say, including the weighings, which a copy leaves out.
        ExportData(folder, kList, TableOptions::all(), true, QStringLiteral("Exporting Cow Data"),
                   QStringLiteral("cow"));
    } else {
        ExportData(folder, kList, options.cows, false, QStringLiteral("Exporting Cow Data"),
                   QStringLiteral("cow"));
        if (options.dams || options.grandDams) {
            // Made before the tables are built, so that a failure halfway through building them
            // still drops what exists.
            ScratchTables scratch([this] { dropScratchTables(); });
            // Grand-dams are found through the dams, so the dams are listed even when only the
            // grand-dams are exported.
            buildScratchTables(options.grandDams);
            if (options.dams)
                ExportData(folder, kDam, options.damTables, false,
                           QStringLiteral("Exporting Dam Data"), QStringLiteral("dam"));
            if (options.grandDams)
                ExportData(folder, kGrandDam, options.grandDamTables, false,
                           QStringLiteral("Exporting Grand Dam Data"), QStringLiteral("gdm"));
        }
    }

    // Asked once the CSV files are written but before they are zipped. The answer is only
    // provisional: the handlers below take it back if the archive fails, and a failed send also
    // prevents the delete.
    if (mode_ == Mode::Move)
        deleteAgreed_ =
            prompter().yesNo(
                Risk::Destructive,
                QStringLiteral(
                    "All data for the selected cows will now be deleted.\r\rDo you wish to continue with delete?"))
            == Prompter::Answer::Yes;

    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    QStringList paths;
    for (const QString &file : files)
        paths << QDir(folder).filePath(file);

    compressing_.setTitlePicture(QStringLiteral("Zip.bmp"));
    compressing_.setCaption(QStringLiteral("Compressing File"));
    compressing_.start(QStringLiteral("Compressing File"), 100);
    try {
        archive::writeZip(pathAndFile, paths, [this](int percent) {
            compressing_.setPosition(percent);
            compressing_.breathe();
        });
        // Read back before anything relies on it: every entry whole, and every file there.
        archive::verify(pathAndFile);
        QStringList stored;
        for (const archive::Entry &entry : archive::listEntries(pathAndFile))
            stored << entry.name.toLower();
        // Names are compared in lower case on both sides, so a difference in case alone does not
        // count as a missing file.
        for (const QString &file : files) {
            if (!stored.contains(file.toLower()))
                throw InOutError(QStringLiteral("The archive %1 lacks %2.").arg(pathAndFile, file));
        }
    } catch (const archive::ArchiveError &e) {
        compressing_.hide();
        // Withdraws a yes already given, since the cows must stay when there is no good archive.
        deleteAgreed_ = false;
        throw InOutError(e.message());
    } catch (...) {
        compressing_.hide();
        deleteAgreed_ = false;
        throw;
    }
    compressing_.hide();
}

void CowTransferExport::exportTable(const QString &folder, const QString &prefix,
                                    const QString &table, const QString &sql)
{
    ExportCSV(data_.db, sql, QDir(folder).filePath(entryName(prefix, table)), true);
}

// The gauge's nine steps are cow, herd, event, lactation and test day, plus the four stud tables.
// An unticked event, lactation or test-day table still takes its step; the weighings take none.
void CowTransferExport::ExportData(const QString &folder, const QString &cowTable,
                                   const TableOptions &tables, bool weights,
                                   const QString &statusMessage, const QString &filePrefix)
{
    gauge_.start(statusMessage, 9);
    const auto step = [this] { gauge_.step(); };
    try {
        exportTable(folder, filePrefix, QStringLiteral("Cow"),
                    rowsOf(QStringLiteral("Cow"), cowTable));
        step();
        // The herds are reached through the animals' Cow rows. Fifty cows of one herd give one
        // Herd row because of DISTINCT.
        exportTable(
            folder, filePrefix, QStringLiteral("Herd"),
            QStringLiteral("SELECT DISTINCT Herd.* FROM (%1 INNER JOIN Cow ON %1.NationalID = "
                           "Cow.NationalID) INNER JOIN Herd ON Cow.HerdCode = Herd.HerdCode")
                .arg(cowTable));
        step();
        if (tables.events)
            exportTable(folder, filePrefix, QStringLiteral("Event"),
                        rowsOf(QStringLiteral("Event"), cowTable));
        step();
        if (tables.lactations)
            exportTable(folder, filePrefix, QStringLiteral("Lactation"),
                        rowsOf(QStringLiteral("Lactation"), cowTable));
        step();
        if (tables.testDays)
            exportTable(folder, filePrefix, QStringLiteral("TestDay"),
                        rowsOf(QStringLiteral("TestDay"), cowTable));
        step();
        if (tables.stud) {
            for (const char *table : {"ABV", "Classification", "Defects", "Workability"}) {
                exportTable(folder, filePrefix, QLatin1String(table),
                            rowsOf(QLatin1String(table), cowTable));
                step();
            }
        }
        if (weights)
            exportTable(folder, filePrefix, QStringLiteral("LiveWeight"),
                        rowsOf(QStringLiteral("LiveWeight"), cowTable));
    } catch (...) {
        gauge_.hide();
        throw;
    }
    gauge_.hide();
}

// SELECT INTO creates its table, so leftovers are dropped first. DISTINCT keeps a dam of two
// chosen sisters from being exported twice.
void CowTransferExport::buildScratchTables(bool grandDams)
{
    dropScratchTables();
    data_.RunSQL(QStringLiteral(
        "SELECT DISTINCT Cow.DamNationalID AS NationalID INTO Dam FROM Cow INNER JOIN List ON "
        "Cow.NationalID = List.NationalID WHERE Cow.DamNationalID IS NOT NULL"));
    // A dam who is herself chosen is already exported with the cows. If A and her dam B are chosen
    // and B's dam is C, Dam starts as B and C and ends as C alone.
    data_.RunSQL(
        QStringLiteral("DELETE FROM Dam WHERE NationalID IN (SELECT NationalID FROM List)"));
    if (!grandDams)
        return;
    // Works from Dam after the chosen cows were taken out. Nothing is lost by that, as the dam of
    // a chosen cow is already in Dam.
    data_.RunSQL(QStringLiteral(
        "SELECT DISTINCT Cow.DamNationalID AS NationalID INTO GrandDam FROM Cow INNER JOIN Dam ON "
        "Cow.NationalID = Dam.NationalID WHERE Cow.DamNationalID IS NOT NULL"));
    data_.RunSQL(
        QStringLiteral("DELETE FROM GrandDam WHERE NationalID IN (SELECT NationalID FROM List)"));
    // An animal can be dam of one chosen cow and grand-dam of another; she stays with the dams
    // only.
    data_.RunSQL(
        QStringLiteral("DELETE FROM GrandDam WHERE NationalID IN (SELECT NationalID FROM Dam)"));
}

void CowTransferExport::dropScratchTables()
{
    // Either table may be missing, for instance GrandDam when only dams were asked for.
    for (const QString &table : {kDam, kGrandDam}) {
        if (data_.TableExists(table))
            data_.RunSQL(QStringLiteral("DROP TABLE ") + table);
    }
}

void CowTransferExport::DeleteCowData(const QString &cowTable, const QString &statusMessage)
{
    gauge_.start(statusMessage, 9);
    try {
        // Leaving this block without the commit undoes the deletes, so no cow is left with half
        // her data gone.
        AtomicAction action(data_);
        // The rows are found through cowTable, not through Cow, which is why Cow can be emptied
        // first and the other tables still find their animals.
        for (const QString &table : cowDataTables()) {
            data_.RunSQL(
                QStringLiteral("DELETE FROM %1 WHERE NationalID IN (SELECT NationalID FROM %2)")
                    .arg(table, cowTable));
            gauge_.step();
        }
        action.commit();
    } catch (...) {
        gauge_.hide();
        throw;
    }
    gauge_.hide();
    // The moved cows leave the lists on screen and the group counts now, not at the next start.
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), QStringLiteral("Y"));
    ResetOpenTables(data_, false);
}

} // namespace qw::cowtransfer
