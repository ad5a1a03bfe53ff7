#include "exchange/imports/NewHerdImport.h"

#include "core/AtomicAction.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "core/recalc/Recalc.h"
#include "exchange/dif/DifReader.h"
#include "exchange/dif/WorkTables.h"
#include "exchange/imports/CentreImports.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QDate>
#include <QFileInfo>

namespace qw {

namespace {

class NewHerd {
public:
    NewHerd(const ImportContext &context, const QString &fileName) : c_(context), dm_(context.dm)
    {
        const QFileInfo info(fileName);
        base_ = info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.');
    }

    bool has(const QString &type) const { return QFileInfo(base_ + type).isFile(); }
    void read(const QString &type, const QString &table, const QString &status, bool createTable)
    {
        c_.progress.setStatus(status);
        dif::ImportFile(dm_, base_ + type, QStringLiteral("IDIF") + type, table, status,
                        createTable, &c_.progress);
    }
    void drop(const QString &table)
    {
        if (dm_.TableExists(table))
            dm_.RunSQL(QStringLiteral("DROP TABLE [%1]").arg(table));
    }
    void sql(const QString &statement) { dm_.RunSQL(statement); }
    QString firstValue(const QString &select)
    {
        db::Statement st = db::jet::prepare(dm_.db, select);
        return st.step() ? st.value(0).toString() : QString();
    }
    QStringList values(const QString &select)
    {
        QStringList result;
        db::Statement st = db::jet::prepare(dm_.db, select);
        while (st.step())
            result << st.value(0).toString();
        return result;
    }

    // The herd check, then every file of the set; false when the herd is refused.
    bool run();

private:
    void matingsAndPregnancyTests(HerdRecalc &recalc);

    const ImportContext &c_;
    Tdm &dm_;
    QString base_;
};

bool NewHerd::run()
{
    if (!has(QStringLiteral("101")))
        return false;
    // The import ends by working out the cows' cell-count indicators: settings they cannot use
    // stop it before any file is read.
    HerdRecalc::RequireMastitisSettings();
    drop(QStringLiteral("101"));
    read(QStringLiteral("101"), QStringLiteral("101"), QStringLiteral("Reading Herd Information"),
         true);
    const QString existing = firstValue(QStringLiteral(
        "SELECT [101].HerdCode FROM 101 INNER JOIN Herd ON [101].HerdCode = Herd.HerdCode"));
    if (!existing.isEmpty()) {
        c_.prompter.warning(QStringLiteral("Can not import Herd : ") + existing
                            + QStringLiteral("\r\r") + existing
                            + QStringLiteral(" Already exists in Quillowen"));
        return false;
    }
    drop(QStringLiteral("101"));
    read(QStringLiteral("101"), QStringLiteral("Herd"),
         QStringLiteral("Importing Herd Information"), false);

    const struct {
        const char *type, *table, *status;
    } permanent[] = {
        {"102", "Cow", "Importing Cow Data"},
        {"103", "Lactation", "Importing Lactation Data"},
        {"104", "TestDay", "Importing Test Day Data"},
        {"105", "Bull", "Importing Natural Bulls"},
        {"106", "Workability", "Importing Workabilities"},
        {"107", "HerdTestAvg", "Importing Test Day Averages"},
    };
    for (const auto &file : permanent)
        if (has(QLatin1String(file.type)))
            read(QLatin1String(file.type), QLatin1String(file.table), QLatin1String(file.status),
                 false);

    bool hadMatings = false;
    if (has(QStringLiteral("108"))) {
        drop(QStringLiteral("108"));
        drop(QStringLiteral("EventConvert"));
        read(QStringLiteral("108"), QStringLiteral("108"),
             QStringLiteral("Importing Health & Mating Data"), true);
        dif::CreateIOTable(dm_, QStringLiteral("EventConvert"), false, false);
        dif::GetIniData(dm_, QStringLiteral("EventConvert"), QStringLiteral("EventConvert"));
        const QString script = programFile(QStringLiteral("Settings/Import108.SQL"));
        if (!QFileInfo(script).isFile())
            throw InOutError(QStringLiteral("Cannot find file : ") + script);
        dm_.RunFileSQLByLine(script, true, QStringLiteral("Updating Event Data"));
        hadMatings = true;
    }
    if (has(QStringLiteral("112"))) {
        drop(QStringLiteral("112"));
        read(QStringLiteral("112"), QStringLiteral("112"),
             QStringLiteral("Importing Calving Ease Data"), true);
    }
    if (has(QStringLiteral("202"))) {
        read(QStringLiteral("202"), QStringLiteral("ABV"), QStringLiteral("Importing Cow ABV Data"),
             false);
        sql(QStringLiteral(
            "UPDATE Cow INNER JOIN ABV ON Cow.NationalID = ABV.NationalID SET Cow.ASI = ABV.ASI"));
        sql(QStringLiteral(
            "UPDATE Cow INNER JOIN ABV ON Cow.NationalID = ABV.NationalID SET Cow.BPI = ABV.BPI"));
    }

    HerdRecalc recalc(dm_, c_.progress);
    c_.progress.setStatus(QStringLiteral("Building Lactation Numbers & Codes"));
    recalc.UpdateLactations();
    sql(QStringLiteral("UPDATE Lactation SET StandardMilk = TotalMilk, StandardFatKg = TotalFatKg, "
                       "StandardProteinKg = TotalProteinKg WHERE (StandardMilk Is Null) AND "
                       "(StandardFatKg Is Null) AND (StandardProteinKg Is Null)"));
    c_.progress.setStatus(QStringLiteral("Updating Cow Status Codes"));
    recalc.CheckStatus();
    c_.progress.setStatus(QStringLiteral("Building Animal Pedigree"));
    recalc.BuildAllPedigree();
    c_.progress.setStatus(QStringLiteral("Verifying Termination Events"));
    recalc.CheckSoldDead();
    c_.progress.setStatus(QStringLiteral("Checking Team Breed"));
    recalc.UpdateTeamBreed();
    c_.progress.setStatus(QStringLiteral("Calculating Matings & Heats"));
    if (hadMatings)
        matingsAndPregnancyTests(recalc);

    c_.progress.setStatus(QStringLiteral("Updating Last Test Figures"));
    recalc.LastTest();
    c_.progress.setStatus(QStringLiteral("Updating Mastitis Indicators"));
    recalc.CheckMastitis(QString());
    c_.progress.setStatus(QStringLiteral("Calculating Precentage Change"));
    for (const QString &herd : values(QStringLiteral("SELECT HerdCode FROM Herd")))
        recalc.PercentChange(herd, QDate());

    sql(QStringLiteral(
        "UPDATE Cow INNER JOIN ABV ON Cow.NationalID = ABV.NationalID SET Cow.ASI = ABV.ASI"));
    sql(QStringLiteral(
        "DELETE * FROM TestDay WHERE (((TestDay.Milk)=0) AND ((TestDay.FatPercent)=0) AND "
        "((TestDay.ProteinPercent)=0) AND ((TestDay.CellCount)=0))"));
    sql(QStringLiteral("DELETE * FROM HerdTestAvg WHERE Milk=0"));
    for (const char *table : {"108", "112", "EventConvert"})
        drop(QLatin1String(table));
    sql(QStringLiteral("UPDATE Herd SET LastDPC = Now() WHERE LastDPC Is Null"));
    return true;
}

void NewHerd::matingsAndPregnancyTests(HerdRecalc &recalc)
{
    recalc.CreateUnknownSire();
    // An in-calf test conceived 11 days or more after the cow's last recorded mating since her
    // calving had a service nobody recorded: a natural one by the placeholder bull on the
    // conception date, added once (not where a mating of that day is on file already). The test
    // is measured against the matings on file: the recount below would make the test itself her
    // last service, and then no test would ever be far enough from it.
    sql(QStringLiteral(
        "INSERT INTO Event ( NationalID, EventDate, Event, SireNationalID, SireID, Notes ) "
        "SELECT DISTINCT Event.NationalID, Event.ConceptionDate, 'MN', '#UNKNOWN', 'UNKNOWN', 'UNKNOWN BULL' "
        "FROM Cow INNER JOIN Event ON Cow.NationalID = Event.NationalID "
        "WHERE (Event.Event='PI') AND (Event.ConceptionDate >= (SELECT Max(Recorded.EventDate) FROM Event AS Recorded "
        "WHERE (Recorded.NationalID = Event.NationalID) AND (Left(Recorded.Event,1) = 'M') "
        "AND (Recorded.EventDate > Nz(Cow.CalvingDate,0))) + 11) "
        "AND NOT EXISTS (SELECT * FROM Event AS Done WHERE (Done.NationalID = Event.NationalID) "
        "AND (Done.EventDate = Event.ConceptionDate) AND (Left(Done.Event,1) = 'M'))"));
    // An in-calf test takes the sire of the mating on its conception date, or else of a mating
    // within 10 days of it, whose date then becomes its conception date.
    sql(QStringLiteral(
        "UPDATE (Event INNER JOIN Event AS Matings ON (Event.ConceptionDate = Matings.EventDate) AND "
        "(Event.NationalID = Matings.NationalID)) INNER JOIN Bull ON Matings.SireNationalID = Bull.NationalID "
        "SET Event.SireNationalID = [Matings].[SireNationalID], Event.SireID = [Matings].[SireID], "
        "Event.Notes = '[' & DateDiff('w',[Event].[ConceptionDate],[Event].[EventDate]) & ' WEEKS] ' & [Bull].[Name] "
        "WHERE (((Event.Event)='PI') AND ((Matings.Event) Like 'M%'))"));
    sql(QStringLiteral(
        "UPDATE (Event INNER JOIN Event AS Matings ON Event.NationalID = Matings.NationalID) INNER JOIN Bull ON "
        "Matings.SireNationalID = Bull.NationalID SET Event.SireNationalID = [Matings].[SireNationalID], "
        "Event.SireID = [Matings].[SireID], Event.ConceptionDate = [Matings].[EventDate], "
        "Event.Notes = '[' & DateDiff('w',[Event].[ConceptionDate],[Event].[EventDate]) & ' WEEKS] ' & [Bull].[Name] "
        "WHERE (((Event.SireNationalID) Is Null) AND ((Event.Event)='PI') AND ((Matings.Event) Like 'M%') AND "
        "((Matings.EventDate)>=[Event].[ConceptionDate]-10 And (Matings.EventDate)<=[Event].[ConceptionDate]+10))"));
    // Every current cow's matings (the added ones counted once each), heats and last service,
    // which for a cow whose newest service is an in-calf test is its conception and sire; such a
    // cow is confirmed in calf.
    recalc.UpdateAllMatings(true);
    sql(QStringLiteral(
        "UPDATE Cow INNER JOIN Event ON (Cow.LastMatingSireID = Event.SireID) AND (Cow.NationalID = Event.NationalID) "
        "AND (Cow.LastMatingDate = Event.ConceptionDate) SET Cow.ConfirmPreg = True WHERE Event.Event='PI'"));
    sql(QStringLiteral(
        "UPDATE Event SET Event.Notes = '[' & DateDiff('w',[Event].[ConceptionDate],[Event].[EventDate]) & "
        "' WEEKS] UNRECORDED MATING' WHERE (((Event.SireNationalID) Is Null) AND ((Event.Event)='PI'))"));
    recalc.CreateBullTeam();
}

} // namespace

bool ImportDIF(const ImportContext &context, const QString &fileName,
               const std::function<void()> &endProgram)
{
    NewHerd herd(context, fileName);
    if (!RunImport(context, [&] { return herd.run(); }))
        return false;
    context.prompter.information(
        QStringLiteral("Finished importing new herd, Please restart Quillowen."));
    // The next start loads the new herd; the database is closed cleanly before the program ends.
    context.dm.CloseDatabase();
    if (endProgram)
        endProgram();
    return true;
}

} // namespace qw
