// The national lists of the Data Transfer page (drug list, NASIS bulls, natural bulls): read from
// a local file or downloaded from the maker, each replaced whole or not at all.
#include "exchange/datatransfer/DataTransfer.h"

#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "core/SwallowedFailures.h"
#include "core/Tdm.h"
#include "core/backup/ArchiveOps.h"
#include "core/recalc/Recalc.h"
#include "core/db/Dataset.h"
#include "exchange/dif/DifReader.h"
#include "exchange/dif/WorkTables.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qw {

namespace {

// Loads drug, bull and dam lists from files into the farm's database. The downloadable lists come
// through fetchList, natural bulls from a local file only; unpackList then turns an archive into a
// readable file and dif::ImportFile loads its rows. Drugs and dams go straight into their tables
// inside an AtomicAction, while bulls wait in the work table 105, where they are counted and
// adjusted before MoveData copies them to Bull. An empty file name ends a run early with no
// further message. The UnzippedFile must outlive the import, because it keeps the private folder
// the file lies in.
const QString kSettings = QStringLiteral("Settings");

// Ties the progress window to a scope, so that it is hidden on every way out, an exception
// included. Code that must show a message earlier hides the window itself, and the destructor then
// hides it once more.
struct ShownWhileWorking {
    explicit ShownWhileWorking(Progress &p) : progress(p) { progress.show(); }
    ~ShownWhileWorking() { progress.hide(); }
    Progress &progress;
};

void dropWorkTable(Tdm &dm, const QString &table)
{
    // A missing table is an ordinary case, since the bull imports also drop 105 before they fill
    // it. The failure of the DROP is therefore declared as expected for as long as this object
    // lives.
    SwallowedFailures::Expected expected(dm.swallowed);
    dm.RunSQL(QStringLiteral("DROP TABLE [%1]").arg(table));
}

// The program-assigned drug numbers and the national numbers they move to, in order.
constexpr int kOwnDrugIds[][2] = {
    {99900, 36700}, {99901, 55891}, {99902, 53423}, {99903, 52406}, {99904, 52668}, {99905, 51159},
    {99906, 51078}, {99907, 53601}, {99908, 49960}, {99909, 47091}, {99910, 56706}, {99911, 51357},
    {99912, 60872}, {99913, 40464}, {99915, 51159}, {99916, 54096}, {99918, 63359}};

// The file beside base (a path without its extension) with that extension, letter case ignored;
// empty when there is none.
QString sibling(const QString &base, const QString &suffix)
{
    const QFileInfo info(base);
    // QDir matches name filters without regard to letter case by default, so a base ending in
    // nasisdam finds NASISDAM.102, and the path returned carries the name as it stands on disk.
    const QStringList names =
        QDir(info.absolutePath())
            .entryList({info.fileName() + QLatin1Char('.') + suffix}, QDir::Files);
    return names.isEmpty() ? QString() : QDir(info.absolutePath()).filePath(names.first());
}

} // namespace

// Opens the statement as a dataset and takes its record count. Because a failure counts as 0, a
// work table that was never created falls below the lower limit of both bull imports and is
// refused like an empty one.
int DataTransfer::CountRows(const QString &sql)
{
    try {
        db::Dataset query(&dm_.db, QStringLiteral("qCountRows"));
        query.setSql(sql);
        query.open();
        const int rows = query.recordCount();
        query.close();
        return rows;
    } catch (const std::exception &) {
        return 0;
    }
}

void DataTransfer::RemapOwnDrugIDs()
{
    // Works only through the changeDrug hook; without it nothing is renumbered. The result of each
    // call is ignored, so one refused pair does not stop the rest. Two old numbers may share a
    // target: 99905 and 99915 both become 51159.
    for (const auto &ids : kOwnDrugIds) {
        if (changeDrug)
            changeDrug(ids[0], ids[1]);
    }
}

// The chosen file, or the maker's archive fetched into the Download folder; empty when there is
// none (cancelled, or the FTP fetch failed after its message). A failed web download leaves no
// archive, which the unpacking then reports.
QString DataTransfer::fetchList(const ListSource &source)
{
    const int where = SelectFileLocation(source.subtitle, source.picture);
    if (where == 1) {
        // The dialog opens in the folder remembered under pathKey. A list with an empty pathKey,
        // as the NASIS dams have, starts without a folder and remembers none.
        const QString file = prompter().openFile(
            source.localCaption,
            source.pathKey.isEmpty() ? QString() : ReadConfig(kSettings, source.pathKey, {}),
            source.localFilter);
        // Only a real choice updates the remembered folder; a cancelled dialog returns an empty
        // name and leaves the setting alone.
        if (!file.isEmpty() && !source.pathKey.isEmpty())
            WriteConfig(kSettings, source.pathKey, QFileInfo(file).absolutePath());
        return file;
    }
    if (where != 2)
        return {};
    const QString download = DownloadFolder();
    QDir().mkpath(download);
    const QString target = QDir(download).filePath(source.archive);
    // An archive left from an earlier download must go first. Otherwise a failed fetch would find
    // the old file under the same name and import it as the new list.
    QFile::remove(target);
    // A missing SendUsing setting counts as FTP; any other value than FTP selects the web
    // download.
    if (ReadConfig(QStringLiteral("FTP"), QStringLiteral("SendUsing"), QStringLiteral("FTP"))
        != QStringLiteral("FTP")) {
        prompter().information(source.webMessage);
        // The result of the download is not looked at here. As the target was removed above, a
        // failure shows as a missing archive, and unpackList gives the message for it.
        if (ops.webDownload)
            ops.webDownload(MakerFileShareURL() + QLatin1Char('/') + source.archive, target);
        return target;
    }
    // An absent hook, a reported failure and a success that left no file under the expected name
    // all end in the same message. The order matters, because calling an empty std::function would
    // throw.
    if (!ops.makerFtpFetch || !ops.makerFtpFetch(source.archive, download)
        || !QFileInfo(target).isFile()) {
        prompter().error(source.ftpFailure);
        return {};
    }
    return target;
}

// The file to read: an archive's exchange file (one matching patterns, unpacked into a private
// folder that unpacked keeps), or the file itself; empty (after the message) when an archive is
// missing, damaged or holds none.
QString DataTransfer::unpackList(const QString &file, const QStringList &patterns,
                                 const QString &corrupted, UnzippedFile &unpacked)
{
    // Anything without the ZIP extension is taken to be the exchange file itself and passed on
    // untouched; unpacked then stays empty.
    if (QFileInfo(file).suffix().compare(QStringLiteral("ZIP"), Qt::CaseInsensitive) != 0)
        return file;
    try {
        if (QFileInfo(file).isFile())
            unpacked = UnzipFile(progress_, file, patterns);
    } catch (const std::exception &) {
        // Resetting the result makes an exception look like an archive without a match, so
        // damaged, missing and unsuitable archives share the one message below.
        unpacked = {};
    }
    if (!unpacked.found())
        prompter().error(corrupted);
    return unpacked.file;
}

// Replaces the list directly in DrugList, without a work table, so the number of inserted rows is
// the test of whether the file was any good. Deleting, renumbering and importing share one action
// and stand or fall together.
bool DataTransfer::UpdateDrugList()
{
    const QString corrupted = QStringLiteral(
        "The downloaded Drug file is incomplete or corrupted.\r\rPlease try downloading it again");
    const QString file = fetchList(
        {QStringLiteral("Drug File"), QStringLiteral("ImportDrugs.bmp"),
         QStringLiteral("Update Drug List"), QStringLiteral("Drug List (*.QWD *.ZIP)"),
         QStringLiteral("DrugPath"), QStringLiteral("DrugList.zip"),
         QStringLiteral(
             "Quillowen will now connect to the Quillowen website and download the latest Drug "
             "List.\r\rPlease be patient as this may up to a minute time depending on your internet speed."),
         QStringLiteral(
             "The Drug File was not downloaded successfully.\r\rPlease try downloading it again.")});
    if (file.isEmpty())
        return false;
    UnzippedFile unpacked;
    const QString read = unpackList(file, {QStringLiteral("*.QWD")}, corrupted, unpacked);
    if (read.isEmpty())
        return false;
    progress_.setTitlePicture(QStringLiteral("ImportDrugs.bmp"));
    {
        ShownWhileWorking shown(progress_);
        // The old list goes only together with a new one that was read whole: a file that
        // cannot be read, or holds no drug, leaves the list and the farm's drug numbers as they were.
        AtomicAction action(dm_);
        // Product numbers 99001 to 99899 survive the update. The range from 99900 up, which is
        // deleted, includes the program-assigned numbers that RemapOwnDrugIDs moves next.
        dm_.RunSQL(QStringLiteral(
            "DELETE * FROM DrugList WHERE (ProductID <= 99000) or (ProductID >= 99900)"));
        RemapOwnDrugIDs();
        const dif::ReadCount count =
            dif::ImportFile(dm_, read, QStringLiteral("IDrugs"), QStringLiteral("DrugList"),
                            QStringLiteral("Importing Drug File"), false, &progress_);
        if (count.inserted == 0) {
            // Rolled back before the message, so that the action is not held open while the farmer
            // reads it.
            action.rollback();
            progress_.hide();
            prompter().error(corrupted);
            return false;
        }
        action.commit();
    }
    QFile::remove(read);
    if (ops.offerDataCopy)
        ops.offerDataCopy();
    return true;
}

// Reads the file into the work table 105 first, so that a wrong file is recognised by its row
// count before Bull is touched. The outcome is carried out of the block in replaced, and the data
// copy is offered only after the work table is dropped and the progress window hidden.
bool DataTransfer::UpdateNasisBulls()
{
    const QString file = fetchList(
        {QStringLiteral("NASIS File"), QStringLiteral("ImportBulls.bmp"),
         QStringLiteral("Update NASIS Bulls"), QStringLiteral("NASIS List (*.105 *.ZIP)"),
         QStringLiteral("NasisPath"), QStringLiteral("nasis.zip"),
         QStringLiteral(
             "Quillowen will now connect to the Quillowen website and download the latest NASIS "
             "file.\r\rPlease be patient as this may take up to a minute depending on your internet speed."),
         QStringLiteral(
             "The NASIS File was not downloaded successfully.\r\rPlease try downloading it again.")});
    if (file.isEmpty())
        return false;
    UnzippedFile unpacked;
    const QString read = unpackList(
        file, {QStringLiteral("*.105")},
        QStringLiteral(
            "The downloaded NASIS file is incomplete or corrupted.\r\rPlease try downloading it again"),
        unpacked);
    if (read.isEmpty())
        return false;
    progress_.setTitlePicture(QStringLiteral("ImportBulls.bmp"));
    bool replaced = false;
    {
        ShownWhileWorking shown(progress_);
        // Drops the work table however the block is left. It is declared after the progress guard
        // and so destroyed before it, while the action in the inner block has already ended by
        // then.
        struct DropAfterwards {
            Tdm &dm;
            ~DropAfterwards() { dropWorkTable(dm, QStringLiteral("105")); }
        } drop{dm_};
        // Rows left in 105 by an interrupted run would otherwise be counted and copied along with
        // the new ones.
        dropWorkTable(dm_, QStringLiteral("105"));
        dif::ImportFile(dm_, read, QStringLiteral("IDIF105"), QStringLiteral("105"),
                        QStringLiteral("Importing NASIS Bull File"), true, &progress_);
        // A national list must hold at least 10001 rows: 10000 are refused, 10001 accepted. This
        // keeps a small bull file, such as ImportNaturalBulls takes, from wiping out the national
        // bulls.
        if (CountRows(QStringLiteral("SELECT * FROM [105]")) < 10001) {
            progress_.hide();
            prompter().information(QStringLiteral("Not a NASIS file or no data in file"));
        } else {
            // The national bulls are replaced in one action: the farm never stands without them.
            AtomicAction action(dm_);
            dm_.RunSQL(QStringLiteral(
                "UPDATE [105] SET CommonName1 = UCASE(CommonName1) WHERE CommonName1 IS NOT NULL"));
            dm_.RunSQL(QStringLiteral(
                "UPDATE [105] SET CommonName2 = UCASE(CommonName2) WHERE CommonName2 IS NOT NULL"));
            // An empty LocalBullID is what marks a bull as national. Clearing it here lets the
            // next update find and delete these rows with the statement below.
            dm_.RunSQL(QStringLiteral("UPDATE [105] SET LocalBullID = NULL"));
            dm_.RunSQL(QStringLiteral(
                "DELETE * FROM Bull WHERE (LocalBullID Is Null) OR (LocalBullID=\"\")"));
            // Bulls with a LocalBullID outlived the first delete. Those whose NationalID is in the
            // new list go too, so that the copy does not put a second row beside them.
            dm_.RunSQL(QStringLiteral(
                "DELETE * FROM Bull WHERE NationalID IN (SELECT NationalID FROM [105])"));
            dif::MoveData(dm_, QStringLiteral("105"), QStringLiteral("Bull"),
                          QStringLiteral("Copying Data To Bull Table"), &progress_);
            action.commit();
            replaced = true;
        }
    }
    if (replaced && ops.offerDataCopy)
        ops.offerDataCopy();
    return replaced;
}

// Clears NASISDam and fills it from up to two files, local and international dams, within one
// action. Pedigrees are rebuilt only once the new list is committed.
bool DataTransfer::UpdateNasisDams()
{
    const QString corrupted = QStringLiteral(
        "The downloaded NASIS Dams file is incomplete or corrupted.\r\rPlease try downloading it again");
    const QString file = fetchList(
        {QStringLiteral("NASIS Dams File"), QStringLiteral("ImportCows.bmp"),
         QStringLiteral("Update NASIS Dams"), QStringLiteral("Nasis Dams List (*.102 *.ZIP)"),
         QString(), QStringLiteral("NASISDam.zip"),
         QStringLiteral(
             "Quillowen will now connect to the Quillowen website and download the latest NASIS Dams "
             "file.\r\rPlease be patient as this may take up to a minute depending on your internet speed."),
         QStringLiteral(
             "The NASIS Dams File was not downloaded successfully.\r\rPlease try downloading it again.")});
    if (file.isEmpty())
        return false;
    UnzippedFile unpacked;
    const QString read =
        unpackList(file, {QStringLiteral("*.102"), QStringLiteral("*.115")}, corrupted, unpacked);
    if (read.isEmpty())
        return false;
    progress_.setTitlePicture(QStringLiteral("ImportCows.bmp"));
    progress_.setStatus(QStringLiteral("Clearing NASIS Dams"));
    {
        ShownWhileWorking shown(progress_);
        // The old dams go only together with a list that was read: a file that cannot be read,
        // or holds no dam, leaves the list as it was.
        AtomicAction action(dm_);
        dm_.RunSQL(QStringLiteral("DELETE * FROM NASISDam"));
        // Whichever of the two files was chosen or unpacked, its name without the last extension
        // leads to both: dams.115 gives the base dams, and from it dams.102 and dams.115 are
        // looked for in the same folder.
        const QFileInfo info(read);
        const QString base = QDir(info.absolutePath()).filePath(info.completeBaseName());
        int dams = 0;
        // Either file may be missing and then adds nothing to the count. One inserted dam from
        // either is enough for the list to be accepted.
        if (const QString local = sibling(base, QStringLiteral("102")); !local.isEmpty())
            dams +=
                dif::ImportFile(dm_, local, QStringLiteral("IDIFN02"), QStringLiteral("NASISDam"),
                                QStringLiteral("Importing Local NASIS Dams"), false, &progress_)
                    .inserted;
        if (const QString abroad = sibling(base, QStringLiteral("115")); !abroad.isEmpty())
            dams += dif::ImportFile(
                        dm_, abroad, QStringLiteral("IDIF115"), QStringLiteral("NASISDam"),
                        QStringLiteral("Importing International NASIS Dams"), false, &progress_)
                        .inserted;
        if (dams == 0) {
            action.rollback();
            progress_.hide();
            prompter().error(corrupted);
            return false;
        }
        action.commit();
        progress_.setStatus(QStringLiteral("Building Pedigree"));
        HerdRecalc(dm_, progress_).BuildAllPedigree();
    }
    if (ops.offerDataCopy)
        ops.offerDataCopy();
    return true;
}

// Adds to Bull without deleting from it, unlike UpdateNasisBulls, and offers no data copy
// afterwards.
bool DataTransfer::ImportNaturalBulls()
{
    const QString file = prompter().openFile(QStringLiteral("Import Natural Bulls"), {},
                                             QStringLiteral("Bull List (*.105 *.ZIP)"));
    if (file.isEmpty())
        return false;
    UnzippedFile unpacked;
    const QString read =
        unpackList(file, {QStringLiteral("*.105")},
                   QStringLiteral("The Bull file is incomplete or corrupted."), unpacked);
    if (read.isEmpty())
        return false;
    progress_.setTitlePicture(QStringLiteral("ImportBulls.bmp"));
    ShownWhileWorking shown(progress_);
    // Declared before the action below, so the action has ended by the time the work table is
    // dropped.
    struct DropAfterwards {
        Tdm &dm;
        ~DropAfterwards() { dropWorkTable(dm, QStringLiteral("105")); }
    } drop{dm_};
    dropWorkTable(dm_, QStringLiteral("105"));
    dif::ImportFile(dm_, read, QStringLiteral("IDIF105"), QStringLiteral("105"),
                    QStringLiteral("Importing Natural Bull File"), true, &progress_);
    const int rows = CountRows(QStringLiteral("SELECT * FROM [105]"));
    // From 1 to 999 rows are accepted. The upper limit turns away a full national list, which
    // UpdateNasisBulls would take from 10001 rows, before its bulls are entered as the farm's own.
    if (rows < 1 || rows > 999) {
        progress_.hide();
        prompter().information(QStringLiteral("Not a bull file or no data in file"));
        return false;
    }
    AtomicAction action(dm_);
    // A filled LocalBullID marks the bull as the farm's own, so the next UpdateNasisBulls keeps it
    // unless the national list holds the same NationalID.
    dm_.RunSQL(QStringLiteral("UPDATE [105] SET LocalBullID = BullID"));
    dif::MoveData(dm_, QStringLiteral("105"), QStringLiteral("Bull"),
                  QStringLiteral("Copying Data To Bull Table"), &progress_);
    action.commit();
    return true;
}

} // namespace qw
