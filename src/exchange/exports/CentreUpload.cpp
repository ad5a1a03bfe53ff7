/*
 * Gathers a herd's changes since its last upload into one work table per record type, writes the
 * tables to files and records when the upload was built. CreateUpload rebuilds the tables from
 * rows whose Altered time is later than Herd.LastDPC; UploadFiles then exports the tables that
 * exist through a staging folder. MarkUploadSent stores the time CreateUpload returned, which
 * becomes the lower limit of the next run, so the three belong in that order. The work tables are
 * the state shared by the first two. UploadFReg stands apart: it fills EReg with calves to be
 * registered, in an atomic action of its own.
 */
#include "exchange/exports/CentreUpload.h"

#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "exchange/dif/DifWriter.h"
#include "exchange/dif/RecordDefinition.h"
#include "exchange/dif/WorkTables.h"
#include "exchange/exports/ExportFiles.h"
#include "platform/Clock.h"
#include "platform/Progress.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qw::exports {

namespace {

// Each entry serves as work table name, file extension and part of the definition name. A type
// added here also needs its own branch in CreateUpload, where the last else hands any other type
// to Upload112.
const QStringList &uploadTypes()
{
    static const QStringList types{QStringLiteral("102"), QStringLiteral("103"),
                                   QStringLiteral("106"), QStringLiteral("108"),
                                   QStringLiteral("112")};
    return types;
}

// dm.RunSQL passes over a statement that fails, whereas an error here is thrown to the caller,
// which then leaves before its action.commit().
void run(Tdm &dm, const QString &sql, const QVariantList &params = {})
{
    db::jet::exec(dm.db, sql, params);
}

void status(Progress *progress, const QString &text)
{
    if (progress) {
        progress->setStatus(text);
        progress->breathe();
    }
}

// Made-up national IDs (beginning "#") are nobody's at the centre.
QString centreId(const QString &column)
{
    // "#12" becomes Null and any other ID comes out unchanged. A Null ID makes the test itself
    // Null, which IIf takes as false, so the column's own Null is returned.
    return QStringLiteral("IIf(Left(%1,1)=\"#\",Null,%1)").arg(column);
}

// The same, for a table whose statements still look its rows up by those IDs.
void blankMadeUp(Tdm &dm, const QString &table, const QStringList &columns)
{
    for (const QString &c : columns)
        run(dm, QStringLiteral("UPDATE [%1] SET %2 = Null WHERE Left(%2,1) = \"#\"").arg(table, c));
}

// Events whose code begins with letter, as a range of the event-code index (codes compare without
// regard to letter case, as Left(Event,1) = letter does).
QString codesBeginning(char letter)
{
    // 'D' gives (Event.Event >= "D" AND Event.Event < "E"), which takes in "D" and every longer
    // code starting with it. A plain range can use the index, where a function applied to the
    // column could not.
    return QStringLiteral("(Event.Event >= \"%1\" AND Event.Event < \"%2\")")
        .arg(QLatin1Char(letter))
        .arg(QLatin1Char(char(letter + 1)));
}

// The herd condition of the lactation and calving statements. The herd index gives the herd's
// cows, and the index of each cow's events carries their codes: only the events of the kinds
// sought are read.
QString herdOfEventsCow(const QString &herdCode)
{
    return QStringLiteral("(Cow.HerdCode = %1)").arg(QuoteSQL(herdCode));
}

// The order the rows of these files have always had: by cow name, then by date.
const QString kByCowAndDate =
    QStringLiteral(" ORDER BY Cow.Name, Cow.NationalID, Event.EventDate, Event.ID");

// Length 0 asks for the current layout used for writing. Type "103" with suffix "A" gives
// "EDIF103A"; with no entry for the type the suffix is empty and the name is "EDIF103".
QString difDef(const QString &type)
{
    return QStringLiteral("EDIF") + type + dif::GetDIFInfo(type, 0);
}

} // namespace

// The drop is needed because CreateIOTable leaves an existing table as it is, old rows included.
// All the types are dropped, also one that will not be rebuilt, since UploadFiles goes by which
// tables exist. A table that is not there is an expected failure.
void DropUploadTables(Tdm &dm)
{
    SwallowedFailures::Expected missing(dm.swallowed);
    for (const QString &t : uploadTypes())
        dm.RunSQL(QStringLiteral("DROP TABLE [%1]").arg(t));
}

QDateTime CreateUpload(Tdm &dm, const QString &herdCode, bool allFiles, Progress *progress)
{
    // The clock is read before any row is selected. A change saved while the tables are being
    // built then has an Altered time after builtAt, so the next upload picks it up instead of
    // missing it.
    const QDateTime builtAt = clock().now();
    const double lastDpc = dm.GetSQLDate(
        QStringLiteral("SELECT LastDPC FROM Herd WHERE HerdCode = %1").arg(QuoteSQL(herdCode)),
        QStringLiteral("LastDPC"));
    // A herd with no LastDPC starts from day zero of the date serials, so its first upload takes
    // every row with an Altered time after that day.
    const QDateTime lastUL =
        lastDpc > 0 ? fromSerial(lastDpc) : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    if (progress)
        progress->show();
    // The destructor hides the gauge on each way out, including an exception from one of the fill
    // functions.
    struct Hide {
        Progress *p;
        ~Hide()
        {
            if (p)
                p->hide();
        }
    } hide{progress};

    // The drops, creations and fills belong to one action, and its commit is reached only when
    // every type has been built without an error.
    AtomicAction action(dm);
    DropUploadTables(dm);
    for (const QString &type : uploadTypes()) {
        if (type == QLatin1String("108") && !allFiles)
            continue;
        // With insertData false the table is created empty and the definition's own fill
        // statements are not run; the function chosen below fills it. The herd code and the
        // internal ID flag have no effect in this call.
        dif::CreateIOTable(dm, difDef(type), false, false, herdCode);
        // The lactation statements look rows of the table up by cow.
        if (type == QLatin1String("103"))
            run(dm, QStringLiteral("CREATE INDEX Upload103Cow ON [103] (NationalID)"));
        if (type == QLatin1String("102"))
            Upload102(dm, herdCode, lastUL, progress);
        else if (type == QLatin1String("103"))
            Upload103(dm, herdCode, lastUL, false, progress);
        else if (type == QLatin1String("106"))
            Upload106(dm, herdCode, lastUL, progress);
        else if (type == QLatin1String("108"))
            Upload108(dm, herdCode, lastUL, progress);
        else
            Upload112(dm, herdCode, lastUL, progress);
    }
    action.commit();
    return builtAt;
}

// Takes the herd's cows altered since lastUL. The left join to the dam keeps a cow whose dam is
// not on file, and her maternal grandsire is then Null. The join works on the stored IDs, so a dam
// "#7" still supplies her sire although her own ID goes out as Null. The values are given to one
// arg call, which fills all the marks in a single pass, so a percent sign in a herd code is not
// taken for another mark.
void Upload102(Tdm &dm, const QString &herdCode, const QDateTime &lastUL, Progress *progress)
{
    status(progress, QStringLiteral("Processing Unsent Cows"));
    // Each row is written once, whole: the dam's sire (the maternal grandsire) and the made-up
    // IDs left out are settled in the select rather than by updates of every row after.
    run(dm,
        QStringLiteral(
            "INSERT INTO 102 ( RecordType, VersionNo, NationalID, HerdCode, CowID, Herdbook, "
            "NLISID, NLISRF, Breed, DateOfBirth, SireNationalID, DamNationalID, MGSNationalID, "
            "StudName, Name, TerminationCode, TerminationDate ) SELECT 102, \"1\", %3, "
            "Cow.HerdCode, Cow.CowID, Cow.Herdbook, Cow.NLISID, Cow.NLISRF, Cow.Breed, "
            "Cow.DateOfBirth, %4, %5, IIf(Left(Dam.SireNationalID,1)<>\"#\",Dam.SireNationalID,Null), "
            "Cow.StudName, Cow.Name, Cow.TerminationCode, Cow.TerminationDate FROM Cow LEFT JOIN "
            "Cow AS Dam ON Cow.DamNationalID = Dam.NationalID WHERE (Cow.HerdCode = %1) AND "
            "(Cow.Altered > %2)")
            .arg(QuoteSQL(herdCode), SQLDateTime(lastUL),
                 centreId(QStringLiteral("Cow.NationalID")),
                 centreId(QStringLiteral("Cow.SireNationalID")),
                 centreId(QStringLiteral("Cow.DamNationalID"))));
}

// Builds the lactation rows in four statements whose order matters, because each later one looks
// at what the earlier ones put into the table. Lactations with an ending come first, then calvings
// not yet covered, then endings for rows still open, and last endings for cows that have no row at
// all.
void Upload103(Tdm &dm, const QString &herdCode, const QDateTime &lastUL, bool internalId,
               Progress *progress)
{
    status(progress, QStringLiteral("Processing Lactations"));
    const QString herdOfCow = herdOfEventsCow(herdCode);
    const QString since = SQLDateTime(lastUL);
    // Each event whose code begins with D gives a complete row: the event supplies the calving
    // date, and its own date and code become the termination. A calving date of zero or Null is
    // stored as Null.
    run(dm,
        QStringLiteral(
            "INSERT INTO 103 ( RecordType, VersionNo, NationalID, HerdCode, CowID, CalvingDate, "
            "CalvingCode, TerminationDate, TerminationCode ) SELECT 103, \"1\", Event.NationalID, Cow.HerdCode, "
            "Cow.CowID, IIf([Event].[CalvingDate]>0,[Event].[CalvingDate],Null) AS "
            "CalvingDate, Event.CalvingCode, Event.EventDate, Event.Event FROM Event "
            "INNER JOIN Cow ON Event.NationalID = Cow.NationalID WHERE %1 AND %2 AND (Event.Altered > %3)")
                .arg(codesBeginning('D'), herdOfCow, since)
            + kByCowAndDate);
    // The left join with the Is Null test keeps only calvings for which the first statement wrote
    // no row with the same cow and date. A calving on 1 March whose lactation has already ended is
    // skipped; otherwise it gets a row with no termination. The last letter of the code becomes
    // the calving code when it is A or I, and anything else gives N.
    run(dm,
        QStringLiteral(
            "INSERT INTO 103 ( RecordType, VersionNo, NationalID, HerdCode, CowID, CalvingDate, "
            "CalvingCode ) SELECT 103, \"1\", Event.NationalID, Cow.HerdCode, Cow.CowID, Event.EventDate, "
            "IIf(Right([Event].[Event],1) In (\"A\",\"I\"),Right([Event].[Event],1),\"N\") "
            "AS CalvingCode FROM (Event LEFT JOIN 103 ON (Event.NationalID = "
            "[103].NationalID) AND (Event.EventDate = [103].CalvingDate)) INNER JOIN Cow "
            "ON Event.NationalID = Cow.NationalID WHERE (([103].NationalID) Is Null) AND %1 AND %2 "
            "AND (Event.Altered > %3)")
                .arg(codesBeginning('C'), herdOfCow, since)
            + kByCowAndDate);
    // Rows still without a termination date take the date and code of an S or X event of the same
    // cow, provided that Cow has a calving date and no dry-off date for her. It has to follow the
    // calving insert, which creates such open rows.
    run(dm, QStringLiteral(
                "UPDATE (Event INNER JOIN Cow ON Event.NationalID = Cow.NationalID) INNER JOIN "
                "103 ON Cow.NationalID = [103].NationalID SET [103].TerminationDate = "
                "[Event].[EventDate], [103].TerminationCode = [Event].[Event] WHERE "
                "(([103].TerminationDate Is Null) AND %1 AND (Cow.CalvingDate Is Not Null) AND "
                "(%2 Or %3) AND (Event.Altered > %4) AND (Cow.DryOffDate Is Null))")
                .arg(herdOfCow, codesBeginning('S'), codesBeginning('X'), since));
    // Covers a cow with an S or X event who has no row yet, for instance because she calved before
    // lastUL and that calving was not selected again. Her calving date and code come from Cow. The
    // test for no row in 103 keeps cows dealt with by the update above from getting a second row.
    run(dm,
        QStringLiteral(
            "INSERT INTO 103 ( RecordType, VersionNo, NationalID, HerdCode, CowID, CalvingDate, "
            "CalvingCode, TerminationDate, TerminationCode ) SELECT 103, \"1\", Event.NationalID, Cow.HerdCode, "
            "Cow.CowID, Cow.CalvingDate, Cow.CalvingCode, Event.EventDate, Event.Event "
            "FROM (Event INNER JOIN Cow ON Event.NationalID = Cow.NationalID) LEFT JOIN "
            "103 ON Cow.NationalID = [103].NationalID WHERE (%1 AND "
            "((Cow.CalvingDate) Is Not Null) AND (%2 Or %3) AND ((Event.Altered) > %4) AND "
            "((Cow.DryOffDate) Is Null) AND (([103].NationalID) Is Null))")
                .arg(herdOfCow, codesBeginning('S'), codesBeginning('X'), since)
            + kByCowAndDate);
    // Blanking waits until the end because the statements above match rows by NationalID. If it
    // were done earlier, a cow "#12" would seem to have no row and would be inserted again. With
    // internalId the made-up IDs stay.
    if (!internalId)
        blankMadeUp(dm, QStringLiteral("103"), {QStringLiteral("NationalID")});
}

// Selection goes by Workability.Altered, so a change to the cow's own record alone sends nothing
// here. The herd is taken from Cow through the inner join, which also leaves out workability rows
// whose cow is not on file. LactationNo is stored as Parity.
void Upload106(Tdm &dm, const QString &herdCode, const QDateTime &lastUL, Progress *progress)
{
    status(progress, QStringLiteral("Processing Workabilities"));
    run(dm,
        QStringLiteral(
            "INSERT INTO 106 ( RecordType, VersionNo, Herdcode, NationalID, CowID, CalvingDate, "
            "Parity, Likability, Temperament, MilkingSpeed ) SELECT 106, \"1\", Cow.HerdCode, %3, "
            "Cow.CowID, "
            "Workability.CalvingDate, Workability.LactationNo, Workability.Likability, "
            "Workability.Temperament, Workability.MilkingSpeed FROM Workability INNER JOIN "
            "Cow ON Workability.NationalID = Cow.NationalID WHERE (HerdCode = %1) AND "
            "(Workability.Altered > %2)")
            .arg(QuoteSQL(herdCode), SQLDateTime(lastUL),
                 centreId(QStringLiteral("Cow.NationalID"))));
}

// "MA3" is stored as event 2 with split straw 3, and "PC" as event 10 with no split straw. Result
// is 0 for PE and the days since conception for PI and PC: conception on 1 March and a test on 10
// April give 40. For the other codes it is Null. The left join to the donor keeps events without
// one, and their donor columns stay Null.
void Upload108(Tdm &dm, const QString &herdCode, const QDateTime &lastUL, Progress *progress)
{
    status(progress, QStringLiteral("Processing Mating & Preg Test Data"));
    // The code and the split straw are told from the eleven codes the rows are chosen by (the
    // inseminations MA, MA2, MA3 and MA4 are the only ones beginning "MA"), by plain comparisons
    // rather than by cutting the code up on each of the rows.
    run(dm,
        QStringLiteral(
            "INSERT INTO 108 ( RecordType, VersionNo, Herdcode, NationalID, CowID, EventDate, Event, Result, "
            "SplitStraw, SireNationalID, InseminatorCode, EmbryoDonorHerdCode, EmbryoDonorNationalID, "
            "EmbryoDonorCowID ) SELECT 108, \"2\", Cow.HerdCode, %3, Cow.CowID, Event.EventDate, "
            "IIf([Event] In (\"MA\",\"MA2\",\"MA3\",\"MA4\"),2,IIf([Event]=\"ME\",5,IIf([Event]=\"MN\",3,IIf([Event]=\"MS\",7,"
            "IIf([Event]=\"PE\",10,IIf([Event]=\"PC\",10,IIf([Event]=\"PI\",10,IIf([Event]=\"H\",101,\"\")))))))) "
            "AS EventCode, IIf([Event]=\"PE\",0,IIf([Event]=\"PI\" Or [Event]=\"PC\",[EventDate]-[ConceptionDate],"
            "Null)) AS Result, IIf([Event]=\"MA\",1,IIf([Event]=\"MA2\",2,IIf([Event]=\"MA3\",3,"
            "IIf([Event]=\"MA4\",4,Null)))) AS SplitStraw, %4, Event.StaffID, "
            "Donor.HerdCode, %5, Donor.CowID FROM (Event INNER JOIN Cow ON "
            "Event.NationalID = Cow.NationalID) LEFT JOIN Cow AS Donor ON Event.DonorNationalID = "
            "Donor.NationalID WHERE (Event.Event In (\"MA\",\"MA2\",\"MA3\",\"MA4\",\"ME\",\"MN\",\"MS\","
            "\"PE\",\"PC\",\"PI\",\"H\")) AND (Cow.HerdCode = %1) AND (Event.Altered > %2)")
            .arg(QuoteSQL(herdCode), SQLDateTime(lastUL),
                 centreId(QStringLiteral("Cow.NationalID")),
                 centreId(QStringLiteral("Event.SireNationalID")),
                 centreId(QStringLiteral("Event.DonorNationalID"))));
}

// The last letter of the event code is read twice. A code ending in H gives calving ease H and
// calving code N, while one ending in A gives ease N and code A. The inner join to Bull limits the
// rows to calvings whose sire is on file, and of those only sires without a LocalBullID count.
void Upload112(Tdm &dm, const QString &herdCode, const QDateTime &lastUL, Progress *progress)
{
    status(progress, QStringLiteral("Processing Calving Ease"));
    run(dm,
        QStringLiteral(
            "INSERT INTO 112 ( RecordType, VersionNo, NationalID, HerdCode, CowID, CalvingDate, LastMatingDate, "
            "SireNationalID, CalvingEase, CalvingCode, CalfSex, CalfSize, CalfFate ) SELECT 112, \"1\", %4, Cow.HerdCode, "
            "Cow.CowID, Event.EventDate, Event.ConceptionDate, Event.SireNationalID, "
            "IIf(Right([Event].[Event],1) In (\"N\",\"E\",\"H\",\"S\",\"M\"),Right([Event].[Event],1),\"N\") "
            "AS CalvingEase, IIf(Right([Event].[Event],1) In (\"A\",\"I\"),Right([Event].[Event],1),\"N\") "
            "AS CalvingCode, Event.CalfSex, Event.CalfSize, Event.CalfFate FROM (Event INNER JOIN Cow ON "
            "Event.NationalID = Cow.NationalID) INNER JOIN Bull ON Event.SireNationalID = Bull.NationalID "
            "WHERE %1 AND %2 AND (Event.Altered > %3) AND (Bull.LocalBullID Is Null)")
                .arg(codesBeginning('C'), herdOfEventsCow(herdCode), SQLDateTime(lastUL),
                     centreId(QStringLiteral("Event.NationalID")))
            + kByCowAndDate);
}

QString uploadFolder()
{
    return QDir(ProgramFolder).filePath(QStringLiteral("Upload"));
}

QStringList UploadFiles(Tdm &dm, const QString &herdCode, Progress *progress)
{
    // The herd code becomes part of the file names and of the pattern given to replaceInto, so it
    // is checked before either is built.
    requireFileNamePart(herdCode, QStringLiteral("Herd code"));
    if (progress) {
        progress->setStatus(QStringLiteral("Writing Files"));
        progress->show();
    }
    struct Hide {
        Progress *p;
        ~Hide()
        {
            if (p)
                p->hide();
        }
    } hide{progress};

    // The setting is compared exactly, so any value other than "Yes" leaves out type 108, even
    // when CreateUpload was called with allFiles and its table exists.
    const bool all = ReadConfig(QStringLiteral("Settings"), QStringLiteral("UploadAllFiles"),
                                QStringLiteral("No"))
                     == QLatin1String("Yes");
    StagingFolder staging(uploadFolder());
    QStringList staged;
    for (const QString &type : uploadTypes()) {
        if (type == QLatin1String("108") && !all)
            continue;
        // A type whose table was not built is passed over, so no file is written for it.
        if (!dm.TableExists(type))
            continue;
        const QString file = staging.path(herdCode + QLatin1Char('.') + type);
        if (dif::ExportDIF(dm, file, type, difDef(type), QString(), progress))
            staged << file;
    }
    // With nothing staged, replaceInto is not called and the files of an earlier upload are left
    // alone.
    if (staged.isEmpty())
        return {};
    // The pattern covers the herd's files of every type, "AB12.*" for herd AB12, not only the
    // types staged this time.
    return staging.replaceInto(uploadFolder(), herdCode + QStringLiteral(".*"), staged);
}

// builtAt must be the time CreateUpload returned, not the time of sending. A later time would make
// the next upload skip changes saved in between.
void MarkUploadSent(Tdm &dm, const QString &herdCode, const QDateTime &builtAt)
{
    run(dm,
        QStringLiteral("UPDATE Herd SET LastDPC = %1 WHERE HerdCode = ?").arg(SQLDateTime(builtAt)),
        {herdCode});
}

// Four inserts collect the calves, and the statements after them trim and complete the rows. Those
// later statements have no herd condition and act on everything EReg holds, so rows already in the
// table before the call are changed or deleted as well.
void UploadFReg(Tdm &dm, const QString &memberId, const QString &stud, const QString &herdCode,
                const QString &breed, const QDateTime &lastUL, Progress *progress)
{
    status(progress, QStringLiteral("Processing Unsent Registrations"));
    const QString since = SQLDateTime(lastUL);
    AtomicAction action(dm);
    // Takes cows of the breed and herd that have neither a herdbook number nor a termination date,
    // and joins each to the event that names her in calfColumn. Bull and Dam are left joins, so a
    // calf whose sire or dam is not on file still gets a row.
    const auto heifers = [&](const QString &calfColumn, const QString &tattoo,
                             const QString &sexTest) {
        // AIET decides the mating columns: "A" fills AIDate, "N" sets NaturalMating and "E" sets
        // ET. EmbryoState is "F" when the recovery lies more than one day before conception: 1 May
        // against 10 May gives "F", 9 May against 10 May gives "I". The two bound values follow
        // the order of the question marks, breed before herd.
        run(dm,
            QStringLiteral(
                "INSERT INTO EReg ( NationalID, CowID, NLISID, DamHerdCode, DamCowID, PhysicalID2, PhysicalID3, "
                "Name, StudName, SireNationalID, SirePrimaryID, SireNASIS, SireCountryCode, SireHerdbook, DamName, "
                "DamNationalID, DamHerdbook, DateOfBirth, AIDate, Twin, CalfEase, CalfSize, CalfSex, CalfFate, "
                "NaturalMating, ET, ETRecoveryDate, EmbryoState, Recipient, Comment ) SELECT Cow.NationalID, "
                "Cow.CowID, Cow.NLISID, Dam.HerdCode, Dam.CowID, Cow.EarTag, %1, Cow.Name, Cow.StudName, "
                "Cow.SireNationalID, Bull.PrimaryID, Cow.SireBullID, Bull.CountryCode, Bull.Herdbook, "
                "IIf(Dam.StudName Is Null,Dam.Name,Dam.StudName), Cow.DamNationalID, Dam.Herdbook, "
                "Cow.DateOfBirth, IIf(Cow.AIET=\"A\",Event.ConceptionDate,Null), IIf(Cow.Twin,2,Null), "
                "Right(Event.Event,1), Event.CalfSize, \"F\", \"L\", IIf(Cow.AIET=\"N\",\"Y\",\"N\"), "
                "IIf(Cow.AIET=\"E\",\"Y\",\"N\"), Event.EmbryoRecovery, "
                "IIf(Event.EmbryoRecovery<Event.ConceptionDate-1,\"F\",\"I\"), Event.NationalID, "
                "IIf(Event.CalfSex=\"FM\",\"FM Twin\",Null) FROM Event INNER JOIN ((Cow LEFT JOIN Bull ON "
                "Cow.SireNationalID = Bull.NationalID) LEFT JOIN Cow AS Dam ON Cow.DamNationalID = "
                "Dam.NationalID) ON Event.%2 = Cow.NationalID WHERE %3 AND (Cow.Breed = ?) AND "
                "(Cow.HerdCode = ?) AND (Event.Altered > %4) AND (Cow.Herdbook Is Null) AND "
                "(Cow.TerminationDate Is Null)")
                .arg(tattoo, calfColumn, sexTest, since),
            {breed, herdCode});
    };
    // Bull calves of the herd's cows kept as farm bulls (the bull row has no herd of its own that
    // every farm fills in, so the calving cow's herd decides).
    const auto bulls = [&](const QString &calfColumn, const QString &sexTest) {
        // The bull's Name goes into StudName, the column by which rows are later kept or deleted.
        // BullID is used as CowID only when numeric: "417" is kept and "B417" becomes Null. The
        // herd is bound last because its question mark stands in the closing subquery.
        run(dm,
            QStringLiteral(
                "INSERT INTO EReg ( NationalID, CowID, NLISID, DamHerdCode, DamCowID, PhysicalID2, PhysicalID3, "
                "StudName, SireNationalID, SirePrimaryID, SireNASIS, SireCountryCode, SireHerdbook, DamName, "
                "DamNationalID, DamHerdbook, DateOfBirth, AIDate, Twin, CalfEase, CalfSize, CalfSex, CalfFate, "
                "NaturalMating, ET, ETRecoveryDate, EmbryoState, Recipient ) SELECT Bull.NationalID, IIf(IsNumeric(Bull.BullID),Bull.BullID,Null), "
                "Bull.NLISID, Dam.HerdCode, Dam.CowID, Bull.EarTag, Bull.Tattoo, Bull.Name, Bull.SireNationalID, "
                "Sire.PrimaryID, Sire.BullID, Sire.CountryCode, Sire.Herdbook, IIf(Dam.StudName Is Null,Dam.Name, "
                "Dam.StudName), Bull.DamNationalID, Dam.Herdbook, Bull.DateOfBirth, "
                "IIf(Bull.AIET=\"A\",Event.ConceptionDate,Null), IIf(Bull.Twin,2,Null), Right(Event.Event,1), "
                "Event.CalfSize, \"M\", \"L\", IIf(Bull.AIET=\"N\",\"Y\",\"N\"), IIf(Bull.AIET=\"E\",\"Y\",\"N\"), "
                "Event.EmbryoRecovery, IIf(Event.EmbryoRecovery<Event.ConceptionDate-1,\"F\",\"I\"), "
                "Event.NationalID FROM Event INNER JOIN ((Bull LEFT JOIN Bull AS Sire ON Bull.SireNationalID = "
                "Sire.NationalID) LEFT JOIN Cow AS Dam ON Bull.DamNationalID = Dam.NationalID) ON Event.%1 = "
                "Bull.NationalID WHERE %2 AND ((Bull.Breed = ?) AND (Bull.LocalBullID Is Not Null)) AND "
                "(Event.Altered > %3) AND (Bull.Herdbook Is Null) AND Event.NationalID IN "
                "(SELECT NationalID FROM Cow WHERE HerdCode = ?)")
                .arg(calfColumn, sexTest, since),
            {breed, herdCode});
    };
    // CalfSex has one letter per calf, the first belonging to CalfNationalID and the second to
    // CalfNationalID2. For "FM" this call takes the first calf and the last bulls call takes the
    // second. A single "F" fails the length test of the calls for second calves.
    heifers(QStringLiteral("CalfNationalID"), QStringLiteral("Left(Cow.Tattoo,14)"),
            QStringLiteral("(Left(Event.CalfSex,1) = \"F\")"));
    heifers(QStringLiteral("CalfNationalID2"), QStringLiteral("Cow.Tattoo"),
            QStringLiteral("(Len(Event.CalfSex)=2) AND (Right(Event.CalfSex,1)=\"F\")"));
    bulls(QStringLiteral("CalfNationalID"), QStringLiteral("(Left(Event.CalfSex,1) = \"M\")"));
    bulls(QStringLiteral("CalfNationalID2"),
          QStringLiteral("(Len(Event.CalfSex)=2) AND (Right(Event.CalfSex,1)=\"M\")"));

    // Keeps the rows whose StudName begins with stud. With stud "Glen", "Glen Rose" stays and
    // "Hill Rose" goes. The length is bound before the text, as the question marks stand.
    run(dm, QStringLiteral("DELETE * FROM EReg WHERE Left(StudName, ?) <> ?"), {stud.size(), stud});
    // A Null StudName makes the comparison above Null rather than true, so such rows need a delete
    // of their own.
    run(dm, QStringLiteral("DELETE * FROM EReg WHERE StudName IS NULL"));
    // The inserts fill EmbryoState and Recipient for every calf, the latter with the calving cow,
    // so calves not born from an embryo have them cleared here.
    run(dm, QStringLiteral(
                "UPDATE EReg SET ETRecoveryDate = Null, EmbryoState = Null, Recipient = Null "
                "WHERE ET=\"N\""));
    // Recipient holds a national ID up to this point and the cow's CowID afterwards. The join
    // needs the national ID, so this must not run twice over the same rows.
    run(dm, QStringLiteral("UPDATE EReg INNER JOIN Cow ON EReg.Recipient = Cow.NationalID SET "
                           "EReg.Recipient = Cow.CowID"));
    // The inserts put the ear tag into PhysicalID2 and the tattoo into PhysicalID3. A type letter
    // is set only where there is an ID for it to describe.
    run(dm,
        QStringLiteral("UPDATE EReg SET PhysicalIDType2 = \"E\" WHERE PhysicalID2 Is Not Null"));
    run(dm,
        QStringLiteral("UPDATE EReg SET PhysicalIDType3 = \"T\" WHERE PhysicalID3 Is Not Null"));
    // HerdCode receives the member's ID, while the dam's herd code stays in DamHerdCode.
    run(dm,
        QStringLiteral("UPDATE EReg SET RecordType = \"X\", HerdCodeType = \"H\", HerdCode = ?"),
        {memberId});
    blankMadeUp(dm, QStringLiteral("EReg"),
                {QStringLiteral("NationalID"), QStringLiteral("SireNationalID"),
                 QStringLiteral("DamNationalID")});
    run(dm, QStringLiteral(
                "UPDATE EReg SET CalfEase = \"N\" WHERE (CalfEase=\"A\") OR (CalfEase=\"I\")"));
    action.commit();
}

} // namespace qw::exports
