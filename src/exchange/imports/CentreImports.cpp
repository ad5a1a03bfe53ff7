/*
 * Brings the record files of a herd-test centre into the farm's tables. An import typically reads
 * one file into a work table named after its record type, such as 102 for cows or 108 for matings,
 * then matches and updates by SQL or a script, and drops the work table. RunImport wraps this in
 * one atomic action, so a step that fails takes the earlier ones back with it. The imports share
 * these work table names, so a leftover table is dropped before a new file is read. Messages of
 * success and the reset of open tables wait until the action is committed.
 */
#include "exchange/imports/CentreImports.h"

#include "core/AtomicAction.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/KeyRenames.h"
#include "core/SharedGlobals.h"
#include "core/SwallowedFailures.h"
#include "core/Tdm.h"
#include "core/db/StatementRows.h"
#include "core/recalc/Recalc.h"
#include "exchange/dif/DifReader.h"
#include "exchange/dif/WorkTables.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QFileInfo>

namespace qw {

namespace {

using Row = QVariantList;

// The files of one delivery share a base name and differ in their suffix, so the file an import
// needs is found beside the one chosen. Just the last suffix is replaced: "in/herd.a.202" with
// type "106" gives "in/herd.a.106".
QString recordFile(const QString &fileName, const QString &type)
{
    const QFileInfo info(fileName);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') + type;
}

} // namespace

// The body returns true to keep its changes. On false, or when it throws, commit is not reached
// and the changes are dropped. False ends without a message here, while an Error is shown to the
// user; other exception types pass through to the caller.
bool RunImport(const ImportContext &context, const std::function<bool()> &body)
{
    try {
        // Declared inside the try, so the action has ended before the catch block opens its
        // message and no transaction waits for the user.
        AtomicAction action(context.dm);
        if (!body()) {
            context.progress.hide();
            return false;
        }
        action.commit();
        context.progress.hide();
        return true;
    } catch (const Error &e) {
        context.progress.hide();
        context.prompter.error(QStringLiteral("The import was stopped and nothing was changed.\r\r")
                               + e.message());
        return false;
    }
}

CentreImports::CentreImports(const ImportContext &context, HerdTestServices services)
    : context_(context),
      services_(std::move(services))
{
}

// Returns false when the file is not there, which the imports pass on to end without changes. Type
// "102" reads the file with suffix 102 by definition IDIF102 into table 102.
bool CentreImports::readWorkTable(const QString &fileName, const QString &type,
                                  const QString &status)
{
    const QString file = recordFile(fileName, type);
    if (!QFileInfo(file).isFile())
        return false;
    drop(type);
    context_.progress.start(status, 0);
    dif::ImportFile(context_.dm, file, QStringLiteral("IDIF") + type, type, status, true,
                    &context_.progress);
    return true;
}

// A missing script throws instead of being skipped. The exception leaves the import's body before
// the commit, so the farm does not end up with a file read but half applied.
void CentreImports::runScript(const QString &name)
{
    const QString file = programFile(QStringLiteral("Settings/") + name);
    if (!QFileInfo(file).isFile())
        throw InOutError(QStringLiteral("Cannot find file : ") + file);
    context_.dm.RunFileSQLByLine(file, false, QString());
}

// The name is put into the statement, so it is checked first. A table that does not exist is
// passed over, which lets the imports call this both before and after their work without testing.
void CentreImports::drop(const QString &table)
{
    if (!dif::isSafeTableName(table) || !context_.dm.TableExists(table))
        return;
    context_.dm.RunSQL(QStringLiteral("DROP TABLE [%1]").arg(table));
}

bool CentreImports::sql(const QString &statement)
{
    return context_.dm.RunSQL(statement);
}

// A suffix of 211 selects record type 211, and any other suffix falls back to 202. The type then
// decides the file read, the work table and the script, so the three always belong together.
bool CentreImports::ImportABV(const QString &fileName)
{
    const QString type = QFileInfo(fileName).suffix() == QLatin1String("211")
                             ? QStringLiteral("211")
                             : QStringLiteral("202");
    return RunImport(context_, [&] {
        if (!readWorkTable(fileName, type, QStringLiteral("Importing ABV Data")))
            return false;
        HerdTestImport(context_.dm, services_).ImportNationalID(type);
        context_.progress.setStatus(QStringLiteral("Updating ABV Data"));
        runScript(type == QLatin1String("211") ? QStringLiteral("AddABV.SQL")
                                               : QStringLiteral("AddABV202.SQL"));
        drop(type);
        return true;
    });
}

// The script has to run before the drop, since table 106 exists just for it.
bool CentreImports::ImportWorkabilities(const QString &fileName)
{
    return RunImport(context_, [&] {
        if (!readWorkTable(fileName, QStringLiteral("106"),
                           QStringLiteral("Importing Workability Data")))
            return false;
        context_.progress.setStatus(QStringLiteral("Updating Workability Data"));
        runScript(QStringLiteral("AddWorkability.SQL"));
        drop(QStringLiteral("106"));
        return true;
    });
}

// Keeps the first occurrence of a defect in each row and sets later ones to Null, without closing
// the gaps. Defects 7, 3, 7, Null, 3 become 7, 3, Null, Null, Null.
void CentreImports::RemoveDuplicateDefects()
{
    const QList<Row> rows = db::rowsOf(
        context_.dm.db,
        QStringLiteral("SELECT NationalID, Defect1, Defect2, Defect3, Defect4, Defect5 FROM 114"));
    for (const Row &row : rows) {
        QVariantList seen;
        for (int c = 1; c <= 5; ++c) {
            const QVariant value = row.at(c);
            // An empty slot is not a value, so several empty ones do not count as duplicates.
            if (value.isNull())
                continue;
            if (!seen.contains(value)) {
                seen << value;
                continue;
            }
            context_.dm.RunSQLParams(
                QStringLiteral("UPDATE 114 SET Defect%1 = Null WHERE NationalID = ?").arg(c),
                {row.at(0)});
        }
    }
}

bool CentreImports::ImportClass(const QString &fileName)
{
    return RunImport(context_, [&] {
        if (!readWorkTable(fileName, QStringLiteral("114"),
                           QStringLiteral("Importing Classification Data")))
            return false;
        context_.progress.setStatus(QStringLiteral("Removing Duplicate Defects"));
        // Has to come before the script, which would otherwise be given the repeated defects.
        RemoveDuplicateDefects();
        context_.progress.setStatus(QStringLiteral("Updating Classification Data"));
        runScript(QStringLiteral("AddClass.SQL"));
        drop(QStringLiteral("114"));
        return true;
    });
}

// Takes herdbook numbers over for cows the farm already has; it adds no cows. The file's rows may
// name a cow by national ID, by herd and number or by herdbook, so they are first brought to a
// national ID.
bool CentreImports::ImportHerdbook(const QString &fileName)
{
    return RunImport(context_, [&] {
        if (!readWorkTable(fileName, QStringLiteral("102"),
                           QStringLiteral("Importing Herdbook Data")))
            return false;
        // The order matters. Rows whose cow number contradicts the farm's are deleted first,
        // before anything is filled in. Then IDs starting with "#" are cleared, and IDs are taken
        // from the cow with the same herd and number, or failing that the same herdbook. Missing
        // herd codes and numbers follow from the ID. Last, IDs the farm does not know are cleared
        // and rows without an ID deleted. A row "#9" for herd A, cow 5 thus ends with the ID of
        // the farm's cow 5.
        for (
            const char *statement :
            {"DELETE * FROM [102] WHERE NationalID IN (SELECT [102].NationalID FROM 102 INNER JOIN Cow ON "
             "[102].NationalID = Cow.NationalID WHERE ((([102].CowID) Is Not Null) AND ((Cow.CowID)<>[102].[CowID])))",
             "DELETE * FROM [102] WHERE NationalID IN (SELECT [102].NationalID FROM 102 INNER JOIN Cow ON "
             "[102].Herdbook = Cow.Herdbook WHERE ((([102].CowID) Is Not Null) AND ((Cow.CowID)<>[102].[CowID])))",
             "UPDATE [102] SET NationalID = Null WHERE Left(NationalID,1)=\"#\"",
             "UPDATE 102 INNER JOIN Cow ON ([102].HerdCode = Cow.HerdCode) AND ([102].CowID = Cow.CowID) "
             "SET [102].NationalID = [Cow].[NationalID]",
             "UPDATE [102] INNER JOIN Cow ON [102].Herdbook = Cow.Herdbook SET [102].NationalID = [Cow].[NationalID] "
             "WHERE ((([102].NationalID) Is Null))",
             "UPDATE 102 INNER JOIN Cow ON [102].NationalID = Cow.NationalID SET [102].HerdCode = [Cow].[Herdcode] "
             "WHERE ((([102].HerdCode) Is Null))",
             "UPDATE 102 INNER JOIN Cow ON [102].NationalID = Cow.NationalID SET [102].CowID = [Cow].[CowID] "
             "WHERE ((([102].CowID) Is Null))",
             "UPDATE [102] LEFT JOIN Cow ON [102].NationalID = Cow.NationalID SET [102].NationalID = Null "
             "WHERE (((Cow.NationalID) Is Null) AND (([102].NationalID) Is Not Null))",
             "DELETE * FROM [102] WHERE NationalID Is Null"})
            sql(QLatin1String(statement));
        context_.progress.setStatus(QStringLiteral("Updating Herdbook Data"));
        // By now each row left has the ID of a cow on the farm. Rows without a herdbook number are
        // skipped, so an empty field does not erase a number the cow has.
        sql(QStringLiteral(
            "UPDATE Cow INNER JOIN [102] ON Cow.NationalID = [102].NationalID "
            "SET Cow.Herdbook = [102].[Herdbook] WHERE ([102].Herdbook Is Not Null)"));
        drop(QStringLiteral("102"));
        return true;
    });
}

// ImportNationalID does the whole work from table 102; no other field of the file is applied here.
bool CentreImports::ImportCowNationalID(const QString &fileName)
{
    return RunImport(context_, [&] {
        if (!readWorkTable(fileName, QStringLiteral("102"),
                           QStringLiteral("Importing National ID Data")))
            return false;
        HerdTestImport(context_.dm, services_).ImportNationalID(QStringLiteral("102"));
        drop(QStringLiteral("102"));
        return true;
    });
}

bool CentreImports::ImportNLIS(const QString &fileName)
{
    const bool done = RunImport(context_, [&] {
        if (!readWorkTable(fileName, QStringLiteral("102"), QStringLiteral("Importing Cow Data")))
            return false;
        // The IDs are handled first because the two updates below find their cows by NationalID.
        HerdTestImport(context_.dm, services_).ImportNationalID(QStringLiteral("102"));
        context_.progress.setStatus(QStringLiteral("Updating NLIS Data"));
        // The two NLIS fields are updated separately, so a row that carries one of them leaves the
        // cow's other one as it was.
        sql(QStringLiteral("UPDATE Cow INNER JOIN 102 ON Cow.NationalID = [102].NationalID "
                           "SET Cow.NLISID = [102].NLISID WHERE ([102].NLISID Is Not Null)"));
        sql(QStringLiteral("UPDATE Cow INNER JOIN 102 ON Cow.NationalID = [102].NationalID "
                           "SET Cow.NLISRF = [102].NLISRF WHERE ([102].NLISRF Is Not Null)"));
        drop(QStringLiteral("102"));
        return true;
    });
    if (done)
        context_.prompter.information(QStringLiteral("Finished Importing NLIS Data."));
    return done;
}

// Pedigree and inbreeding are rebuilt inside the same action as the update. If either fails, the
// new cow details are undone too, and the derived data cannot lag behind the cows.
bool CentreImports::ImportCowDetails(const QString &fileName)
{
    const bool done = RunImport(context_, [&] {
        if (!readWorkTable(fileName, QStringLiteral("102"), QStringLiteral("Importing Cow Data")))
            return false;
        context_.progress.setStatus(QStringLiteral("Updating National Codes"));
        HerdTestImport(context_.dm, services_).ImportNationalID(QStringLiteral("102"));
        context_.progress.setStatus(QStringLiteral("Updating Cow Details"));
        runScript(QStringLiteral("UpdateCowDetails.SQL"));
        drop(QStringLiteral("102"));
        context_.progress.setStatus(QStringLiteral("Updating Pedigree & Inbreeding"));
        HerdRecalc recalc(context_.dm, context_.progress);
        recalc.BuildAllPedigree();
        recalc.Inbreed(false);
        return true;
    });
    if (done)
        context_.prompter.information(QStringLiteral("Update Cow Details Complete"));
    return done;
}

// With exists108 the caller has filled table 108 already and the file is not read. In both cases
// the table must be there before the work goes on, and it is dropped at the end.
bool CentreImports::ImportMatings(const QString &fileName, bool exists108)
{
    const bool done = RunImport(context_, [&] {
        if (!exists108
            && !readWorkTable(fileName, QStringLiteral("108"),
                              QStringLiteral("Importing Mating Data")))
            return false;
        if (!context_.dm.TableExists(QStringLiteral("108")))
            return false;
        Tdm &dm = context_.dm;
        // EventConvert is built anew and loaded from its definition, then used to turn the file's
        // national event codes into the farm's own. A code with no entry stays as it came, and the
        // filter below judges it by its first letter.
        drop(QStringLiteral("EventConvert"));
        dif::CreateIOTable(dm, QStringLiteral("EventConvert"), false, false);
        dif::GetIniData(dm, QStringLiteral("EventConvert"), QStringLiteral("EventConvert"));
        sql(QStringLiteral(
            "UPDATE [108] INNER JOIN EventConvert ON [108].Event = EventConvert.EventSubTypeNationalCode "
            "SET [108].Event = EventConvert.Event"));
        // Only matings come in here: pregnancy tests, heats, treatments and whatever else the
        // file reports are left out, so none of them becomes a mating by "#UNKNOWN".
        sql(QStringLiteral(
            "DELETE * FROM [108] WHERE (Event Is Null) OR (LEFT(Event,1) <> \"M\")"));
        drop(QStringLiteral("108Check"));
        sql(QStringLiteral("SELECT [108].* INTO 108Check FROM [108]"));
        // A mating can be reported twice, once with its inseminator and once without. The copy
        // 108Check lends the known inseminator to the row that lacks it; otherwise the two rows
        // would differ and the grouping below would keep both.
        sql(QStringLiteral(
            "UPDATE 108 INNER JOIN 108Check ON ([108].SireNationalID = [108Check].SireNationalID) AND "
            "([108].EventDate = [108Check].EventDate) AND ([108].NationalID = [108Check].NationalID) "
            "SET [108].Inseminator = [108Check].[Inseminator] WHERE ((([108].Inseminator) Is Null) AND "
            "(([108Check].Inseminator) Is Not Null))"));
        drop(QStringLiteral("Matings"));
        // The join leaves out animals that are not in Cow. Grouping by all five columns reduces
        // identical rows to one, while rows that differ in a field stay separate.
        sql(QStringLiteral(
            "SELECT [108].NationalID, [108].EventDate, [108].Event, [108].SireNationalID, "
            "[108].Inseminator INTO Matings FROM [108] INNER JOIN Cow ON [108].NationalID = Cow.NationalID "
            "GROUP BY [108].NationalID, [108].EventDate, [108].Event, [108].SireNationalID, [108].Inseminator"));
        HerdRecalc recalc(dm, context_.progress);
        // Must come before the sires are replaced: the insert into Event joins Bull, so a mating
        // by "#UNKNOWN" would be lost if no such bull existed.
        recalc.CreateUnknownSire();
        // A sire the farm does not have, or an empty one, becomes "#UNKNOWN", so the mating itself
        // is still recorded.
        sql(QStringLiteral(
            "UPDATE Matings LEFT JOIN Bull ON Matings.SireNationalID = Bull.NationalID "
            "SET Matings.SireNationalID = \"#UNKNOWN\" WHERE Bull.NationalID Is Null"));
        // Events with the same animal, date and event code are removed before the insert. Reading
        // the same file twice therefore does not double the matings, and the file's sire and
        // inseminator replace the earlier ones.
        sql(QStringLiteral(
            "DELETE * FROM Event WHERE ID IN (SELECT Event.ID FROM Matings INNER JOIN Event ON "
            "(Matings.Event = Event.Event) AND (Matings.EventDate = Event.EventDate) AND "
            "(Matings.NationalID = Event.NationalID))"));
        // The inseminator is stored as StaffID, and the bull's number and name come from Bull, the
        // name going into Notes.
        sql(QStringLiteral(
            "INSERT INTO Event ( NationalID, EventDate, Event, SireNationalID, SireID, StaffID, Notes ) "
            "SELECT Matings.NationalID, Matings.EventDate, Matings.Event, Matings.SireNationalID, "
            "Bull.BullID, Matings.Inseminator, Bull.Name FROM Matings INNER JOIN Bull ON "
            "Matings.SireNationalID = Bull.NationalID"));
        context_.progress.setStatus(QStringLiteral("Checking Team Breed"));
        // The recalculations come after the insert because they have to see the new events.
        recalc.UpdateTeamBreed();
        context_.progress.setStatus(QStringLiteral("Calculating Matings & Heats"));
        recalc.UpdateAllMatings(true);
        recalc.CreateBullTeam();
        for (const char *table : {"108", "108Check", "Matings", "EventConvert"})
            drop(QLatin1String(table));
        return true;
    });
    // The reset waits for the commit, so open tables are read again with the final data; a stopped
    // import leaves them alone.
    if (done)
        context_.resetOpenTables();
    context_.progress.hide();
    return done;
}

// Adds the cows of the file that the farm does not have. The deletes before the insert narrow
// table 102 to those, so existing cows are not overwritten.
bool CentreImports::CowMerge(const QString &fileName)
{
    // Lives outside the body so that the names can be shown after the commit.
    QString newHerds;
    const bool done = RunImport(context_, [&] {
        if (!readWorkTable(fileName, QStringLiteral("102"), QStringLiteral("Importing Cows")))
            return false;
        // A cow needs both herd code and number to have a place, so rows lacking either are
        // dropped.
        sql(QStringLiteral("DELETE * FROM 102 WHERE (HerdCode Is Null) OR (CowID Is Null)"));
        // When an ID occurs more than once, all its rows go, not just the extra ones, as nothing
        // tells which is right: IDs A, A, B leave B.
        sql(QStringLiteral(
            "DELETE * FROM 102 WHERE NationalID IN (SELECT DISTINCTROW NationalID FROM 102 "
            "GROUP BY NationalID HAVING Count(NationalID)>1)"));
        HerdTestImport(context_.dm, services_).ImportNationalID(QStringLiteral("102"));
        sql(QStringLiteral(
            "DELETE [102].* FROM 102 INNER JOIN Cow ON [102].NationalID = Cow.NationalID"));
        // A herd and number the farm has already is another animal's place: not a new cow.
        sql(QStringLiteral(
            "DELETE * FROM 102 WHERE EXISTS (SELECT * FROM Cow WHERE (Cow.HerdCode = [102].HerdCode) "
            "AND (Cow.CowID = [102].CowID))"));
        // The missing herds must be read before the insert below, since after it the join would
        // find none missing.
        for (
            const Row &r : db::rowsOf(
                context_.dm.db,
                QStringLiteral(
                    "SELECT DISTINCT [102].HerdCode FROM 102 LEFT JOIN Herd ON [102].HerdCode = Herd.HerdCode "
                    "WHERE Herd.HerdCode Is Null")))
            newHerds += r.at(0).toString() + QStringLiteral("\r");
        sql(QStringLiteral(
            "INSERT INTO Herd ( HerdCode ) SELECT DISTINCT [102].HerdCode FROM 102 LEFT JOIN Herd ON "
            "[102].HerdCode = Herd.HerdCode WHERE Herd.HerdCode Is Null"));
        // The herds are in by now, so each new cow refers to one that exists. The join on Cow
        // repeats the test that its ID is still unused.
        sql(QStringLiteral(
            "INSERT INTO Cow ( NationalID, HerdCode, CowID, Herdbook, Breed, DateOfBirth, Name, StudName, TerminationDate, "
            "TerminationCode, SireNationalID, DamNationalID, NLISID, NLISRF ) SELECT [102].NationalID, [102].HerdCode, "
            "[102].CowID, [102].Herdbook, [102].Breed, [102].DateOfBirth, [102].Name, [102].StudName, [102].TerminationDate, "
            "[102].TerminationCode, [102].SireNationalID, [102].DamNationalID, [102].NLISID, [102].NLISRF "
            "FROM 102 LEFT JOIN Cow ON [102].NationalID = Cow.NationalID WHERE (Cow.NationalID) Is Null"));
        HerdRecalc recalc(context_.dm, context_.progress);
        context_.progress.setStatus(QStringLiteral("Updating Cow Status Codes"));
        // Status and pedigree are derived data that the insert does not fill, so they are worked
        // out before the commit.
        recalc.CheckStatus();
        context_.progress.setStatus(QStringLiteral("Building Animal Pedigree"));
        recalc.BuildAllPedigree();
        // Herds of the file without an upload time start from now; a herd that has one keeps it.
        sql(QStringLiteral(
            "UPDATE DISTINCTROW 102 INNER JOIN Herd ON [102].HerdCode = Herd.HerdCode "
            "SET Herd.LastDPC = Now() WHERE (Herd.LastDPC Is Null)"));
        drop(QStringLiteral("102"));
        return true;
    });
    if (!done)
        return false;
    context_.resetOpenTables();
    context_.progress.hide();
    if (!newHerds.isEmpty())
        context_.prompter.information(QStringLiteral("New Herds Added To Quillowen.\r\r")
                                      + newHerds);
    return true;
}

// Works on table 105, which must have been filled before; without it the import ends without a
// message. The table is not dropped here.
bool CentreImports::ImportBullNationalID()
{
    return RunImport(context_, [&] {
        if (!context_.dm.TableExists(QStringLiteral("105")))
            return false;
        context_.progress.setStatus(QStringLiteral("Updating National ID's"));
        // Picks the bulls with the same BullID but a different national ID. The birth dates must
        // agree, unless the farm's bull has none, so that a reused BullID does not hand one bull's
        // ID to another.
        const QList<Row> candidates = db::rowsOf(
            context_.dm.db,
            QStringLiteral(
                "SELECT [105].NationalID, [105].BullID, [105].DateOfBirth FROM 105 INNER JOIN Bull ON "
                "([105].BullID = Bull.BullID) WHERE ((Bull.DateOfBirth = [105].DateOfBirth) Or "
                "(Bull.DateOfBirth Is Null)) AND (Bull.NationalID <> [105].NationalID)"));
        context_.progress.setPosition(0);
        context_.progress.setMaximum(int(candidates.size()));
        for (const Row &r : candidates) {
            const QString newId = r.at(0).toString();
            // Looked up anew for each bull, because a change made earlier in this loop may have
            // just taken or freed the ID.
            const QList<Row> holder = db::rowsOf(
                context_.dm.db,
                QStringLiteral("SELECT BullID, NationalID FROM Bull WHERE NationalID = ?"),
                {newId});
            if (newId.startsWith(QLatin1Char('#'))) {
                // a made-up ID never replaces the one a bull has
            } else if (holder.isEmpty()) {
                // An empty birth date is passed as an invalid QDate, which makes
                // UpdateBullNationalID search by BullID alone.
                const QVariant dob = r.at(2);
                UpdateBullNationalID(newId, r.at(1).toString(),
                                     dob.isNull() ? QDate() : variantToDateTime(dob).date());
            } else {
                // An ID held by another bull is not moved. The user is told which two bulls are
                // concerned, and the loop goes on with the next one.
                context_.prompter.warning(
                    QStringLiteral("You have received a National ID for bull ") + r.at(1).toString()
                    + "\r\r" + "This National ID is already used by bull "
                    + holder.first().at(0).toString() + "\r\r"
                    + "This is a critical error that must be rectified, please take note of these details and "
                      "contact Quillowen Support.");
            }
            context_.progress.step();
        }
        return true;
    });
}

// Changes the ID just when exactly one bull matches the BullID and, if given, the birth date. With
// none or several it returns false and changes nothing, since the right bull cannot be told.
bool CentreImports::UpdateBullNationalID(const QString &nationalId, const QString &bullId,
                                         const QDate &dateOfBirth)
{
    QString select = QStringLiteral("SELECT NationalID FROM Bull WHERE (BullID = ?)");
    QVariantList params{bullId};
    if (dateOfBirth.isValid()) {
        select += QStringLiteral(" AND (DateOfBirth = ?)");
        params << dateOfBirth;
    }
    const QList<Row> bulls = db::rowsOf(context_.dm.db, select, params);
    if (bulls.size() != 1)
        return false;
    // The bull's present ID is passed along with the new one, as the change is made from old ID to
    // new and not by BullID.
    return ChangeBullNationalID(context_.dm, bulls.first().first().toString(), nationalId);
}

} // namespace qw
