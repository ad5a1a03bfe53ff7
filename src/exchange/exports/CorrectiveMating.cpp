/*
 * Turns a herd's animals and their maternal and paternal lines into the file a breeding service
 * reads, packs it as a zip archive and mails it. For two services a scratch table is filled from
 * Cow and Bull, completed ancestor by ancestor through joins on national ID, written as CSV under
 * a title line and dropped. The third gets record files from the DIF writer instead.
 * SendServiceFiles calls CreateServiceFiles, which picks the export by service and zips its
 * result. The scratch tables have fixed names, so two exports of one kind must not overlap.
 */
#include "exchange/exports/CorrectiveMating.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/csv/CsvExport.h"
#include "core/db/Jet.h"
#include "exchange/dif/DifWriter.h"
#include "exchange/dif/WorkTables.h"
#include "exchange/exports/CentreUpload.h"
#include "exchange/exports/ExportFiles.h"
#include "platform/Progress.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFileInfo>

namespace qw::exports {

namespace {

// The table is normally not there, so the DROP runs while the guard marks its failure as expected.
// The name goes into the SQL text and must come from this code, not from input.
void dropQuietly(Tdm &dm, const QString &table)
{
    SwallowedFailures::Expected missing(dm.swallowed);
    dm.RunSQL(QStringLiteral("DROP TABLE [%1]").arg(table));
}

// Drops the table when the scope ends, by return or by exception, so a failed export leaves no
// scratch table behind.
struct DropOnExit {
    Tdm &dm;
    QString table;
    ~DropOnExit() { dropQuietly(dm, table); }
};

void run(Tdm &dm, const QString &sql, const QVariantList &params = {})
{
    db::jet::exec(dm.db, sql, params);
}

// The registration Semex knows an animal by: its national ID, or for a made-up one "SMX" and
// the last six digits of its cow number.
QString semexReg(const QString &alias)
{
    // Cow number 1234 is padded to 0000001234 and cut to its right six characters, giving
    // SMX001234, which just fits the nine characters of the SemexReg columns. The alias must be
    // the name under which the calling statement knows table Cow.
    return QStringLiteral(
               "IIf(Left(%1.NationalID,1)<>\"#\",%1.NationalID,\"SMX\"+Right(\"000000\"+CStr(%1.CowID),6))")
        .arg(alias);
}

// Writes a CSV export whose first line is always there: the query's lines with titleLine first.
int exportWithTitle(Tdm &dm, const QString &query, const QString &pathAndFile,
                    const QString &titleLine, Progress *progress)
{
    const QFileInfo target(pathAndFile);
    // The rows go to a folder of their own first, because the heading line ExportCSV writes has to
    // be replaced before the target file is written.
    StagingFolder staging(target.absolutePath());
    const QString rowsFile = staging.path(target.fileName());
    const int rows = ExportCSV(dm.db, query, rowsFile, true, progress);
    QStringList lines;
    // Without rows the staged file is not read, so lines stays empty and the title becomes the
    // whole file.
    if (rows > 0)
        text::readLines(rowsFile, lines);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        lines << titleLine;
    else
        lines[0] = titleLine;
    QString why;
    if (!text::writeLines(pathAndFile, lines, text::Encoding::Windows1252, &why))
        throw InOutError(QStringLiteral("Cannot write %1: %2").arg(pathAndFile, why));
    return rows;
}

// Takes off any folder and the last extension: herd.csv and herd both become herd.zip,
// herd.old.csv becomes herd.old.zip. The base is checked before it becomes part of a path.
QString zipName(const QString &folder, const QString &name)
{
    const QString base = QFileInfo(name).completeBaseName();
    requireFileNamePart(base, QStringLiteral("File name"));
    return QDir(folder).filePath(base + QStringLiteral(".zip"));
}

} // namespace

// The texts are local statics that live to the end of the program, so the returned reference stays
// valid. Their values go by position and must follow the field order of MatingServiceInfo.
const MatingServiceInfo &matingServiceInfo(MatingService service)
{
    static const MatingServiceInfo optimate{
        QStringLiteral("Optimate Export"),
        QStringLiteral(
            "This feature creates a copy of the data required to run an Optimate analysis for your herd "
            "and e-mails it to Semex."),
        QStringLiteral("Semex Optimate"), QStringLiteral("Optimate Data From Quillowen"),
        QStringLiteral("Quillowen Optimate Corrective Mating Data")};
    static const MatingServiceInfo genescreen{
        QStringLiteral("Genescreen Export"),
        QStringLiteral(
            "This feature creates a copy of the data required to run a Genescreen analysis for your herd "
            "and e-mails it to Genetics Australia."),
        QStringLiteral("Genetics Australia Genescreen"),
        QStringLiteral("Genescreen Data From Quillowen"),
        QStringLiteral("Quillowen Genescreen Corrective Mating Data")};
    static const MatingServiceInfo st{
        QStringLiteral("ST Genetics Genomic File"),
        QStringLiteral(
            "This feature creates a copy of the data required to run genomic testing for your herd and "
            "e-mails it to ST Genetics."),
        QStringLiteral("ST Genetics Genomic Testing"),
        QStringLiteral("Genomic Testing Data From Quillowen"),
        QStringLiteral("Quillowen Genomic Testing File")};
    switch (service) {
    case MatingService::Genescreen: return genescreen;
    case MatingService::STGenetics: return st;
    case MatingService::Optimate: break;
    }
    return optimate;
}

// Titles must match exactly, letter case included. Optimate is not in the list because it is the
// answer when nothing matches; a service added to the enum must be added here to be found.
MatingService matingServiceOfTitle(const QString &title)
{
    for (MatingService s : {MatingService::Genescreen, MatingService::STGenetics})
        if (matingServiceInfo(s).title == title)
            return s;
    return MatingService::Optimate;
}

// The captions stand over the columns by position alone. ExportOptimateData creates 33 columns and
// drops six, which leaves 27 in this order, so a change to its CREATE TABLE needs the same change
// here.
const QStringList &optimateCaptions()
{
    static const QStringList captions =
        QStringLiteral(
            "Cow ID,Eartag,Name,Group,Breed,Reg #,Birth Date,Lact #,Calv Date,PG,Due Date,Dam Reg #,Dam ID,Dam Brd,"
            "MGD Reg #,MGD ID,MGD Brd,Sire Name,Sire Semen Code,Sire Brd,MGS Name,MGS Semen Code,MGS Brd,MGGS Name,"
            "MGGS Semen Code,MGGS Brd,Active")
            .split(QLatin1Char(','));
    return captions;
}

// Inserts one row per cow, then completes it in steps whose order matters: the dam join supplies
// the granddam's ID, the granddam join supplies her sire's, and the bull lookups need both. Lact
// is worked out from dates: 1500 days from birth to calving are 50 months, 4 full years, so 3; 700
// days are 23 months, 1 full year, so 0, which is raised to 1. Without a calving or birth date it
// stays empty.
int ExportOptimateData(Tdm &dm, const QString &herdCode, const QString &pathAndFile,
                       Progress *progress)
{
    dropQuietly(dm, QStringLiteral("Semex"));
    DropOnExit drop{dm, QStringLiteral("Semex")};
    run(dm,
        QStringLiteral(
            "CREATE TABLE Semex (NationalID TEXT(9), CowID INTEGER, EarTag INTEGER, StudName TEXT(40), "
            "Status TEXT(10), Breed TEXT(4), SemexReg TEXT(9), DoB DATE, Lact INTEGER, CalvingDate DATE, "
            "Confirmed INTEGER, ExpectedCalving DATE, DamNationalID TEXT(9), DamSemexReg TEXT(9), "
            "DamCowID INTEGER, DamBreed TEXT(4), MGDNationalID TEXT(9), MGDSemexReg TEXT(9), MGDCowID INTEGER, "
            "MGDBreed TEXT(4), SireNationalID TEXT(9), SireName TEXT(40), SireSecondary TEXT(12), "
            "SireBreed TEXT(4), MGSNationalID TEXT(9), MGSName TEXT(40), MGSSecondary TEXT(12), "
            "MGSBreed TEXT(4), MGGSNationalID TEXT(9), MGGSName TEXT(40), MGGSSecondary TEXT(12), "
            "MGGSBreed TEXT(4), Active INTEGER)"));
    // CowID is selected twice because it also fills EarTag. Status ends up under the caption
    // Group.
    run(dm,
        QStringLiteral(
            "INSERT INTO Semex ( NationalID, CowID, EarTag, StudName, Status, Breed, SemexReg, DoB, "
            "CalvingDate, DamNationalID, SireNationalID ) SELECT Cow.NationalID, Cow.CowID, Cow.CowID, "
            "Cow.StudName, Cow.Status, Cow.Breed, %1, Cow.DateOfBirth, Cow.CalvingDate, "
            "Cow.DamNationalID, Cow.SireNationalID FROM Cow WHERE (Cow.TerminationDate IS NULL) "
            "AND (Cow.HerdCode = ?)")
            .arg(semexReg(QStringLiteral("Cow"))),
        {herdCode});
    run(dm, QStringLiteral("UPDATE Semex INNER JOIN Cow ON Semex.NationalID = Cow.NationalID SET "
                           "Semex.Confirmed = IIf(Cow.ConfirmPreg,1,0)"));
    // A fixed 283 days, whatever the farm's gestation setting: what the service expects.
    run(dm,
        QStringLiteral(
            "UPDATE Semex INNER JOIN Cow ON Semex.NationalID = Cow.NationalID SET "
            "Semex.ExpectedCalving = DateAdd(\"d\",283,Cow.LastMatingDate) WHERE Cow.ConfirmPreg "
            "AND (Cow.LastMatingDate Is Not Null)"));
    run(dm,
        QStringLiteral(
            "UPDATE Semex INNER JOIN Cow ON Semex.NationalID = Cow.NationalID SET "
            "Semex.StudName = Cow.Name WHERE (Semex.StudName Is Null) OR (Semex.StudName = \"\")"));
    // Years of age at the last calving in months of 30 days, less one; never below the first.
    run(dm,
        QStringLiteral(
            "UPDATE Semex SET Lact = IIf(Int(Int((CalvingDate-DoB)/30)/12)-1<1,1,"
            "Int(Int((CalvingDate-DoB)/30)/12)-1) WHERE (CalvingDate Is Not Null) AND (DoB Is Not Null)"));
    // The join has no test of herd or termination, so a dam that has left still supplies her
    // number and breed. Her parents' IDs are copied because the next steps join on them; a dam not
    // found in Cow leaves the whole maternal line empty.
    run(dm, QStringLiteral(
                "UPDATE Semex INNER JOIN Cow AS Dam ON Semex.DamNationalID = Dam.NationalID SET "
                "Semex.DamSemexReg = %1, Semex.DamCowID = Dam.CowID, Semex.DamBreed = Dam.Breed, "
                "Semex.MGDNationalID = Dam.DamNationalID, Semex.MGSNationalID = Dam.SireNationalID")
                .arg(semexReg(QStringLiteral("Dam"))));
    run(dm,
        QStringLiteral(
            "UPDATE Semex INNER JOIN Cow AS GrandDam ON Semex.MGDNationalID = GrandDam.NationalID SET "
            "Semex.MGDSemexReg = %1, Semex.MGDCowID = GrandDam.CowID, Semex.MGDBreed = "
            "GrandDam.Breed, Semex.MGGSNationalID = GrandDam.SireNationalID")
            .arg(semexReg(QStringLiteral("GrandDam"))));
    // Each name is a column prefix: MGS stands for MGSNationalID as the key and MGSName,
    // MGSSecondary and MGSBreed as the columns to fill.
    for (const QString &sire :
         {QStringLiteral("Sire"), QStringLiteral("MGS"), QStringLiteral("MGGS")}) {
        run(dm,
            QStringLiteral(
                "UPDATE Semex INNER JOIN Bull ON Semex.%1NationalID = Bull.NationalID SET "
                "Semex.%1Name = Bull.Name, Semex.%1Secondary = Bull.BullID, Semex.%1Breed = Bull.Breed")
                .arg(sire));
        // A bull with a LocalBullID loses name, code and breed again, so it shows as an empty
        // ancestor. This has to follow the update above, which fills the columns for any bull
        // found.
        run(dm, QStringLiteral(
                    "UPDATE Semex INNER JOIN Bull ON Semex.%1NationalID = Bull.NationalID SET "
                    "Semex.%1Name = Null, Semex.%1Secondary = Null, Semex.%1Breed = Null "
                    "WHERE Bull.LocalBullID Is Not Null")
                    .arg(sire));
    }
    run(dm, QStringLiteral("UPDATE Semex SET Active = 1"));
    // These columns were the join keys, so they can go only now. One left in place would shift the
    // captions that are laid over the columns.
    for (const QString &c : {QStringLiteral("NationalID"), QStringLiteral("DamNationalID"),
                             QStringLiteral("MGDNationalID"), QStringLiteral("SireNationalID"),
                             QStringLiteral("MGSNationalID"), QStringLiteral("MGGSNationalID")})
        run(dm, QStringLiteral("ALTER TABLE Semex DROP COLUMN ") + c);
    return exportWithTitle(dm, QStringLiteral("SELECT * FROM Semex ORDER BY CowID"), pathAndFile,
                           optimateCaptions().join(QLatin1Char(',')), progress);
}

// Works in the same steps as ExportOptimateData, but takes Lact from LactationNo, keeps the
// ancestors' IDs in the file and leaves farm bulls visible as sires. The farm's bulls are listed
// too: BullID 57 becomes cow number 57, while A57 or 5.7 leaves the number empty.
int ExportSTGeneticsData(Tdm &dm, const QString &herdCode, const QString &pathAndFile,
                         Progress *progress)
{
    const QString t = QStringLiteral("STGenetics");
    dropQuietly(dm, t);
    DropOnExit drop{dm, t};
    // The title line is read from this table, so a column's name and place here decide its heading
    // and place in the file.
    run(dm,
        QStringLiteral(
            "CREATE TABLE STGenetics (HerdID TEXT(7), CowID INTEGER, EarTag TEXT(14), Name TEXT(40), "
            "GroupName TEXT(8), Breed TEXT(4), Herdbook TEXT(12), Reg TEXT(9), BirthDate DATE, Lact INTEGER, "
            "CalvDate DATE, DamHerdbook TEXT(12), DamReg TEXT(9), DamID INTEGER, DamBrd TEXT(4), DamDoB DATE, "
            "SireName TEXT(40), SireSemenCode TEXT(12), SireNationalID TEXT(9), SireBrd TEXT(4), "
            "MGDHerdbook TEXT(12), MGDID INTEGER, MGDReg TEXT(9), MGDBrd TEXT(9), MGSName TEXT(40), "
            "MGSSemenCode TEXT(12), MGSNationalID TEXT(9), MGSBrd TEXT(4), MGGSName TEXT(40), "
            "MGGSSemenCode TEXT(12), MGGSNationalID TEXT(9), MGGSBrd TEXT(4))"));
    run(dm,
        QStringLiteral(
            "INSERT INTO STGenetics ( HerdID, CowID, EarTag, Name, GroupName, Breed, Herdbook, Reg, "
            "BirthDate, Lact, CalvDate, DamReg, SireNationalID ) SELECT HerdCode, CowID, EarTag, "
            "StudName, Status, Breed, Herdbook, NationalID, DateOfBirth, LactationNo, CalvingDate, "
            "DamNationalID, SireNationalID FROM Cow WHERE (TerminationDate Is Null) AND (HerdCode = ?)"),
        {herdCode});
    // A bull number that is not a whole number cannot be a cow number: that row keeps an empty one.
    run(dm,
        QStringLiteral(
            "INSERT INTO STGenetics ( HerdID, CowID, EarTag, Name, GroupName, Breed, Herdbook, Reg, "
            "BirthDate, DamReg, SireNationalID ) SELECT HerdCode, IIf(IsNumeric(BullID) AND "
            "(InStr(BullID,\".\")=0),BullID,Null), EarTag, Name, \"Bull\", Breed, Herdbook, NationalID, "
            "DateOfBirth, DamNationalID, SireNationalID FROM Bull WHERE (LocalBullID Is Not Null) AND "
            "(HerdCode = ?)"),
        {herdCode});
    // Comes after both inserts, so cows and bulls alike get their dam's details, and before the
    // steps that join on MGDReg and MGSNationalID.
    run(dm,
        QStringLiteral(
            "UPDATE STGenetics INNER JOIN Cow AS Dam ON STGenetics.DamReg = Dam.NationalID SET "
            "STGenetics.DamHerdbook = Dam.Herdbook, STGenetics.DamID = Dam.CowID, STGenetics.DamBrd = "
            "Dam.Breed, STGenetics.DamDoB = Dam.DateOfBirth, STGenetics.MGDReg = Dam.DamNationalID, "
            "STGenetics.MGSNationalID = Dam.SireNationalID"));
    run(dm,
        QStringLiteral(
            "UPDATE STGenetics INNER JOIN Bull ON STGenetics.SireNationalID = Bull.NationalID SET "
            "STGenetics.SireName = Bull.Name, STGenetics.SireSemenCode = Bull.BullID, "
            "STGenetics.SireBrd = Bull.Breed"));
    run(dm,
        QStringLiteral(
            "UPDATE STGenetics INNER JOIN Cow AS GrandDam ON STGenetics.MGDReg = GrandDam.NationalID "
            "SET STGenetics.MGDHerdbook = GrandDam.Herdbook, STGenetics.MGDID = GrandDam.CowID, "
            "STGenetics.MGDBrd = GrandDam.Breed, STGenetics.MGGSNationalID = GrandDam.SireNationalID"));
    for (const QString &sire : {QStringLiteral("MGS"), QStringLiteral("MGGS")})
        run(dm,
            QStringLiteral(
                "UPDATE STGenetics INNER JOIN Bull ON STGenetics.%1NationalID = Bull.NationalID SET "
                "STGenetics.%1Name = Bull.Name, STGenetics.%1SemenCode = Bull.BullID, "
                "STGenetics.%1Brd = Bull.Breed")
                .arg(sire));
    run(dm,
        QStringLiteral("UPDATE STGenetics INNER JOIN Cow ON STGenetics.Reg = Cow.NationalID SET "
                       "STGenetics.Name = Cow.Name WHERE STGenetics.Name Is Null"));
    // Made-up IDs go last, once every relative has been found through them.
    for (const QString &c : {QStringLiteral("Reg"), QStringLiteral("DamReg"),
                             QStringLiteral("SireNationalID"), QStringLiteral("MGDReg"),
                             QStringLiteral("MGSNationalID"), QStringLiteral("MGGSNationalID")})
        run(dm, QStringLiteral("UPDATE STGenetics SET %1 = Null WHERE Left(%1,1) = \"#\"").arg(c));
    // GetFieldList can still read the table here, since the guard drops it only when the function
    // ends.
    return exportWithTitle(dm, QStringLiteral("SELECT * FROM STGenetics ORDER BY GroupName,CowID"),
                           pathAndFile, dif::GetFieldList(dm, t).join(QLatin1Char(',')), progress);
}

QString CreateOptimateFiles(Tdm &dm, const QString &herdCode, const QString &folder,
                            const QString &name, Progress *progress)
{
    return CreateServiceFiles(MatingService::Optimate, dm, herdCode, folder, name, progress);
}

QString CreateGenescreenFiles(Tdm &dm, const QString &herdCode, const QString &folder,
                              const QString &name, Progress *progress)
{
    return CreateServiceFiles(MatingService::Genescreen, dm, herdCode, folder, name, progress);
}

QString CreateSTGeneticsFiles(Tdm &dm, const QString &herdCode, const QString &folder,
                              const QString &name, Progress *progress)
{
    return CreateServiceFiles(MatingService::STGenetics, dm, herdCode, folder, name, progress);
}

// Checks the name, writes the files into a staging folder and zips them from there. For a CSV
// service the name 1234.csv gives 1234.zip with 1234.csv inside. An exception from an export
// leaves before zipInto, so a failed export does not touch an archive of that name.
QString CreateServiceFiles(MatingService service, Tdm &dm, const QString &herdCode,
                           const QString &folder, const QString &name, Progress *progress)
{
    const QString zip = zipName(folder, name);
    const QString base = QFileInfo(zip).completeBaseName();
    // Must live until zipInto has read the files in it.
    StagingFolder staging(folder);
    QStringList files;
    switch (service) {
    case MatingService::Optimate:
        files << staging.path(base + QStringLiteral(".csv"));
        ExportOptimateData(dm, herdCode, files.first(), progress);
        break;
    case MatingService::STGenetics:
        files << staging.path(base + QStringLiteral(".csv"));
        ExportSTGeneticsData(dm, herdCode, files.first(), progress);
        break;
    case MatingService::Genescreen:
        // What is zipped is the list of files the writer returns, not the list of record types
        // asked for.
        files =
            dif::CreateDIF(dm, staging.path(base),
                           {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"),
                            QStringLiteral("104"), QStringLiteral("105"), QStringLiteral("211")},
                           false, herdCode, progress);
        if (progress) {
            progress->setTitlePicture(QStringLiteral("Zip.bmp"));
            progress->setStatus(QStringLiteral("Compressing File"));
        }
        break;
    }
    zipInto(zip, files);
    return zip;
}

// The herd code is the archive's name for all three services, so they share one path in the Upload
// folder. Nothing here removes the archive after sending, and an exception while building it ends
// the call before any mail is made.
bool SendServiceFiles(MatingService service, Tdm &dm, const QString &herdCode, Progress *progress)
{
    const MatingServiceInfo &info = matingServiceInfo(service);
    const QString zip =
        CreateServiceFiles(service, dm, herdCode, uploadFolder(), herdCode, progress);
    return AddressBookSend({info.bookName,
                            info.subject,
                            herdMailBody(dm, herdCode, info.firstBodyLine),
                            {zip},
                            false});
}

} // namespace qw::exports
