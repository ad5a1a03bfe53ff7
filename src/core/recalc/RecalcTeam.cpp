// The inbreeding table of the current females against the team bulls, the bull team made from the
// sires in use, the placeholder sire, and the renumbering of old cows.

#include "core/recalc/Recalc.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/recalc/RecalcSupport.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "platform/Progress.h"

#include <QDir>
#include <set>

namespace qw {

using namespace recalc;

namespace {

// The placeholder sire of matings whose sire is not on file.
const QString unknownSire = QStringLiteral("#UNKNOWN");

// One way a cow and a team bull share a male ancestor: the cow's pedigree position that holds
// him, the team bull's pedigree column that must match it, the bull's side position of the
// ancestor, the columns naming him, and the risk in percent.
struct InbreedPath {
    int cowPosition;
    QString bullColumn; // a TeamPedigree column holding a national ID
    int sirePosition;
    QString ancestorBullId;
    QString ancestorName;
    double risk;
};

QList<InbreedPath> inbreedPaths()
{
    QList<InbreedPath> paths{
        // The cow's sire is the bull's sire's sire, or his dam's sire.
        {2, QStringLiteral("[4NationalID]"), 4, QStringLiteral("[4BullID]"),
         QStringLiteral("[4Name]"), 6.25},
        {2, QStringLiteral("[6NationalID]"), 6, QStringLiteral("[6BullID]"),
         QStringLiteral("[6Name]"), 6.25},
    };
    // The cow's sire, grandsires or great-grandsires is the bull himself.
    for (int i : {2, 4, 6, 8, 10, 12, 14})
        paths.append({i, QStringLiteral("NationalID"), 1, QStringLiteral("BullID"),
                      QStringLiteral("Name"),
                      i == 2   ? 25.0
                      : i <= 6 ? 12.5
                               : 6.25});
    // The cow's sire or a grandsire is the bull's sire.
    for (int i : {2, 4, 6})
        paths.append({i, QStringLiteral("[2NationalID]"), 2, QStringLiteral("[2BullID]"),
                      QStringLiteral("[2Name]"), i == 2 ? 12.5 : 6.25});
    return paths;
}

const QStringList inbreedWorkTables{QStringLiteral("TeamPedigree"),
                                    QStringLiteral("InbreedAncestor"),
                                    QStringLiteral("InbreedCow")};

void dropInbreedWorkTables(Tdm &dm)
{
    for (const QString &table : inbreedWorkTables)
        if (dm.TableExists(table))
            db::jet::exec(dm.db, QStringLiteral("DROP TABLE ") + table);
}

// Fills InbreedCow with the current females whose pedigree holds, at a position some path
// compares, an animal that the path's team pedigree column names: each with her columns that
// table InBreed takes and her ancestors at those positions. They are found in one pass over the
// farm's cows, so that each path then reads these few narrow rows instead of joining every cow
// to her pedigree; the paths still decide which of them match, so the table keeps its rows.
void findRelatedCows(Tdm &dm, const QList<InbreedPath> &paths)
{
    QStringList bullColumns;
    std::set<int> cowPositions;
    for (const InbreedPath &p : paths) {
        if (!bullColumns.contains(p.bullColumn))
            bullColumns << p.bullColumn;
        cowPositions.insert(p.cowPosition);
    }
    db::jet::exec(dm.db, QStringLiteral("CREATE TABLE InbreedAncestor ( NationalID TEXT(9) )"));
    for (const QString &column : bullColumns)
        db::jet::exec(dm.db, QStringLiteral("INSERT INTO InbreedAncestor ( NationalID ) SELECT "
                                            "TeamPedigree.%1 FROM TeamPedigree WHERE "
                                            "TeamPedigree.%1 Is Not Null")
                                 .arg(column));

    QStringList columns, definitions, anyPosition;
    for (int position : cowPositions) {
        const QString column = QStringLiteral("[%1NationalID]").arg(position);
        columns << QStringLiteral("Pedigree.") + column;
        definitions << column + QStringLiteral(" TEXT(9)");
        anyPosition << QStringLiteral("(Pedigree.%1 IN (SELECT NationalID FROM InbreedAncestor))")
                           .arg(column);
    }
    db::jet::exec(dm.db, QStringLiteral("CREATE TABLE InbreedCow ( NationalID TEXT(9), CowID LONG, "
                                        "Herdcode TEXT(7), Name TEXT(16), Status TEXT(8), %1 )")
                             .arg(definitions.join(QStringLiteral(", "))));
    db::jet::exec(
        dm.db,
        QStringLiteral("INSERT INTO InbreedCow SELECT Cow.NationalID, Cow.CowID, Cow.Herdcode, "
                       "Cow.Name, Cow.Status, %1 FROM Cow INNER JOIN Pedigree ON "
                       "Cow.NationalID = Pedigree.NationalID WHERE (Cow.Status IN "
                       "(\"Heifer\",\"In Milk\",\"Dry\")) AND (%2)")
            .arg(columns.join(QStringLiteral(", ")), anyPosition.join(QStringLiteral(" OR "))));
}

} // namespace

void HerdRecalc::Inbreed(bool useImportScreen)
{
    const QList<InbreedPath> paths = inbreedPaths();
    const QString script = settingsScript(QStringLiteral("TeamPedigree.SQL"));
    QStringList statements;
    try {
        statements = scriptStatements(script);
    } catch (const InOutError &) {
        throw InOutError(QStringLiteral("The inbreeding cannot be calculated: the script %1 is "
                                        "missing or cannot be read.")
                             .arg(QDir::toNativeSeparators(script)));
    }

    progress_.setStatus(QStringLiteral("Calculating Inbreeding"));
    progress_.setPosition(0);
    progress_.setMaximum(int(paths.size()));
    if (useImportScreen) {
        progress_.setTitlePicture(QStringLiteral("Herd.BMP"));
        progress_.show();
    }
    struct HideAtEnd {
        Progress &progress;
        bool hide;
        ~HideAtEnd()
        {
            if (hide)
                progress.hide();
        }
    } hideAtEnd{progress_, useImportScreen};

    BulkJob job(dm_.db);
    // The work tables are dropped at the end of every run: a missing one is no failure of the
    // action this job runs in.
    dropInbreedWorkTables(dm_);
    for (const QString &statement : statements)
        db::jet::exec(dm_.db, statement);
    findRelatedCows(dm_, paths);
    dm_.RunSQL(QStringLiteral("DELETE * FROM InBreed"));
    for (const InbreedPath &p : paths) {
        const QString cowAncestor = QStringLiteral("InbreedCow.[%1NationalID]").arg(p.cowPosition);
        // The placeholder sire stands for many unknown bulls, not one ancestor.
        dm_.RunSQL(
            QStringLiteral("INSERT INTO InBreed ( CNationalID, CowID, Herdcode, Name, Status, "
                           "BNationalID, SirePos, DamPos, IBullID, IName, Inbreed ) "
                           "SELECT InbreedCow.NationalID, InbreedCow.CowID, InbreedCow.Herdcode, "
                           "InbreedCow.Name, InbreedCow.Status, "
                           "TeamPedigree.NationalID, %1, %2, TeamPedigree.%3, TeamPedigree.%4, %5 "
                           "FROM InbreedCow INNER JOIN TeamPedigree ON %6 = TeamPedigree.%7 "
                           "WHERE (%6 <> %8)")
                .arg(p.sirePosition)
                .arg(p.cowPosition)
                .arg(p.ancestorBullId, p.ancestorName)
                .arg(p.risk)
                .arg(cowAncestor, p.bullColumn, QuoteSQL(unknownSire)));
        progress_.step();
    }
    dropInbreedWorkTables(dm_);
    // The closest relationship of each cow and bull; two paths of the same risk both stay.
    dm_.RunSQL(
        QStringLiteral("UPDATE InBreed INNER JOIN InBreed AS [Check] ON (InBreed.CNationalID "
                       "= Check.CNationalID) AND (InBreed.BNationalID = Check.BNationalID) "
                       "SET InBreed.Inbreed = 0 WHERE (((InBreed.Inbreed)<[Check].[Inbreed]))"));
    dm_.RunSQL(QStringLiteral("DELETE * FROM Inbreed WHERE Inbreed = 0"));
    job.commit();
}

void HerdRecalc::CreateBullTeam()
{
    progress_.setStatus(QStringLiteral("Creating Bull Team"));
    BulkJob job(dm_.db);
    dm_.RunSQL(QStringLiteral(
        "INSERT INTO Team ( Type, BullID, NationalID, Breed, Name, DisplayName ) "
        "SELECT DISTINCTROW IIf((Bull.LocalBullID) Is Null,\"A\",\"N\") AS Type, Bull.BullID, "
        "Bull.NationalID, Bull.Breed, Bull.Name, Bull.BullID "
        "FROM (Cow INNER JOIN Bull ON Cow.LastMatingSireID = Bull.BullID) LEFT JOIN Team ON "
        "Bull.BullID = Team.BullID "
        "WHERE (((Cow.Status) Not In (\"Sold\",\"Dead\")) AND ((Team.BullID) Is Null))"));
    dm_.RunSQL(
        QStringLiteral("UPDATE Team INNER JOIN Bull ON Team.NationalID = Bull.NationalID SET "
                       "Team.DisplayName = [Bull].[CommonName1] WHERE (((Bull.CommonName1) "
                       "Is Not Null))"));
    job.commit();
}

void HerdRecalc::UpdateTeamBreed()
{
    dm_.RunSQL(
        QStringLiteral("UPDATE Team INNER JOIN Bull ON Team.NationalID = Bull.NationalID SET "
                       "Team.Breed = Bull.Breed"));
}

void HerdRecalc::CreateUnknownSire()
{
    if (dm_.GetRecordCount(QStringLiteral("SELECT * FROM Bull WHERE NationalID = ")
                           + QuoteSQL(unknownSire))
        > 0)
        return;
    dm_.RunSQL(QStringLiteral("INSERT INTO Bull ( NationalID, LocalBullID, Breed, Name, BullID ) "
                              "VALUES (\"#UNKNOWN\", \"UNKNOWN\", \"XXXX\", \"UNKNOWN BULL\", "
                              "\"UNKNOWN\")"));
}

int HerdRecalc::GetNextAvailable(const QString &herdCode, int cowId)
{
    db::Statement st = db::jet::prepare(
        dm_.db, QStringLiteral("SELECT CowID FROM Cow WHERE (Herdcode = ?) AND (CowID >= ?) "
                               "ORDER BY CowID"));
    bindAll(st, {herdCode, cowId});
    int candidate = cowId;
    while (st.step()) {
        const qint64 taken = integerAt(st, 0);
        // Two cows of one number (a repeated number) are passed over, not taken as a gap.
        if (taken == candidate)
            ++candidate;
        else if (taken > candidate)
            break;
    }
    return candidate;
}

void HerdRecalc::RenumberOldCows(const QString &herdCode)
{
    std::vector<QString> terminated;
    {
        db::Statement st = db::jet::prepare(
            dm_.db, QStringLiteral("SELECT NationalID FROM Cow WHERE TerminationDate IS NOT NULL "
                                   "AND (CowID < 90000) AND (Herdcode = ?) ORDER BY CowID"));
        bindAll(st, {herdCode});
        while (st.step())
            terminated.push_back(textAt(st, 0));
    }
    if (terminated.empty())
        return;
    // The numbers from 90000 up that the herd uses already.
    std::set<qint64> taken;
    {
        db::Statement st = db::jet::prepare(
            dm_.db,
            QStringLiteral("SELECT CowID FROM Cow WHERE (Herdcode = ?) AND (CowID >= 90000)"));
        bindAll(st, {herdCode});
        while (st.step())
            taken.insert(integerAt(st, 0));
    }
    const auto nextFree = [&](qint64 from) {
        while (taken.count(from))
            ++from;
        return from;
    };

    const int total = int(terminated.size());
    progress_.setTitlePicture(QStringLiteral("Herd.bmp"));
    progress_.setPosition(0);
    progress_.setMaximum(total);
    BulkJob job(dm_.db);
    Statements statements(dm_.db);
    qint64 next = nextFree(90000);
    int done = 0;
    for (const QString &nationalId : terminated) {
        if (statements.runSilently(QStringLiteral("UPDATE Cow SET CowID = ? WHERE NationalID = ?"),
                                   {next, nationalId}))
            taken.insert(next);
        next = nextFree(next);
        progress_.step();
        progress_.setStatus(QStringLiteral("Renumbered Cow %1 of %2").arg(++done).arg(total));
    }
    job.commit();
}

} // namespace qw
