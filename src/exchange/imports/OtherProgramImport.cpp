/*
 * Replaces the farm's data with a herd kept in another program, Mistro or SmartHerd. The chosen
 * file becomes a scratch SQLite database, held in other_, which is checked for the tables and
 * columns a conversion needs; then the farm is backed up. Inside RunImport the farm is cleared, a
 * script of SQL lines reshapes the scratch database and copies tables from it, and post-processing
 * rebuilds the figures that follow from the events. The order protects the farm: ClearAllData is
 * not reached until connect and readyToConvert have both succeeded.
 */
#include "exchange/imports/OtherProgramImport.h"

#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/backup/InternalBackup.h"
#include "core/db/AccessImport.h"
#include "core/db/Database.h"
#include "core/db/Jet.h"
#include "core/recalc/LactationEvents.h"
#include "core/recalc/Recalc.h"
#include "exchange/imports/CentreImports.h"
#include "platform/Clock.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/TextCodec.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace qw {

namespace {

// What each conversion script reads of the other program's database, table by table.
struct ReadTable {
    const char *table;
    // One absent column is enough to refuse the file.
    QStringList columns;
};

// MissingFromOther holds the opened file against this list. When the Mistro script comes to read
// another column, it belongs here too, so that a file without it is refused before the farm is
// cleared and not halfway through the script.
const QList<ReadTable> &mistroTables()
{
    static const QList<ReadTable> tables{
        {"Cows",
         {"NationalID", "HerdNo", "CowNo", "CowName", "DOB", "Breed", "SireCode", "DamNationalID",
          "ExitDate", "ExitCode"}},
        {"Bulls", {"NationalID", "BullCode", "BullName", "Breed", "Natural"}},
        {"Matings", {"NationalID", "MatingDate", "BullCode", "Method"}},
        {"PregTests", {"NationalID", "TestDate", "Result"}},
        {"Lactations",
         {"NationalID", "CalvingDate", "DryDate", "DryCode", "Milk", "Fat", "Protein"}},
    };
    return tables;
}

// The same list for SmartHerd, whose tables tie an animal's records together by AnimalID where
// Mistro's use NationalID.
const QList<ReadTable> &smartHerdTables()
{
    static const QList<ReadTable> tables{
        {"Animal",
         {"AnimalID", "Herd", "Number", "Name", "BirthDate", "Breed", "SireCode", "DamID",
          "LeftDate", "LeftReason"}},
        {"Sire", {"SireID", "Code", "Name", "Breed"}},
        {"Service", {"AnimalID", "ServiceDate", "SireCode"}},
        {"Lactation", {"AnimalID", "CalvingDate", "DryDate", "DryCode"}},
    };
    return tables;
}

// What the file holds is no database of the other program that can be read; the message says why
// in plain words ("the file is empty (0 bytes)").
class NotTheOtherDatabase : public InvalidInput {
public:
    using InvalidInput::InvalidInput;
};

} // namespace

// Only sets up the default backup step; no file is opened until one of the two imports is called.
OtherProgramImport::OtherProgramImport(const ImportContext &context,
                                       std::function<void()> endProgram)
    : context_(context),
      endProgram_(std::move(endProgram))
{
    Tdm &dm = context_.dm;
    // The lambda refers to the data module itself and not to the local name, so it stays valid
    // after the constructor returns, for as long as the data module lives.
    internalBackup = [&dm] { InternalBackup(dm, false); };
}

// Gives one entry for each thing lacking, such as "table Cows" or "column Cows.DOB", and an empty
// list when the file has what is needed. With no database open, every table is reported.
QStringList OtherProgramImport::MissingFromOther(bool smartHerd) const
{
    QStringList missing;
    for (const ReadTable &t : smartHerd ? smartHerdTables() : mistroTables()) {
        const QString table = QLatin1String(t.table);
        if (!other_ || !other_->hasTable(table)) {
            missing << QStringLiteral("table ") + table;
            // The columns of an absent table are not listed one by one.
            continue;
        }
        for (const QString &column : t.columns)
            if (!other_->hasColumn(table, column))
                missing << QStringLiteral("column ") + table + QLatin1Char('.') + column;
    }
    return missing;
}

// The last gate before the farm is cleared. It tests what costs nothing first (the file's
// structure, the mastitis settings) and makes the backup last. Each refusal hides the progress
// window, tells the farmer why and gives false with the farm's data still in place.
bool OtherProgramImport::readyToConvert(bool smartHerd, const QString &program)
{
    const QStringList missing = MissingFromOther(smartHerd);
    if (!missing.isEmpty()) {
        refuseFile(program, QStringLiteral("it has no\r\r") + missing.join(QLatin1Char('\r')));
        return false;
    }
    // The conversion ends by working out the cows' cell-count indicators: settings they cannot
    // use stop it before the farm is backed up and cleared.
    try {
        HerdRecalc::RequireMastitisSettings();
    } catch (const InvalidInput &e) {
        context_.progress.hide();
        context_.prompter.error(
            QStringLiteral("The import was stopped and nothing was changed.\r\r") + e.message());
        return false;
    }
    // The farm as it stands is kept in the day's dated copy before the conversion clears it.
    if (internalBackup)
        internalBackup();
    // Set before the copy is looked for, because the backup closes the program's datasets even
    // when no copy results. The imports use it to decide whether the datasets must be opened again
    // after a failure.
    backedUp_ = true;
    Tdm &dm = context_.dm;
    // The backup can leave the database closed, and the conversion needs it open.
    if (!dm.DatabaseOpen())
        dm.OpenDatabase();
    // The backup step returns no result, so its success is judged by the day's dated copy lying
    // beside the database file.
    if (!QFileInfo::exists(
            QFileInfo(dm.DatabaseFile()).dir().filePath(datedCopyName(clock().today())))) {
        context_.progress.hide();
        context_.prompter.error(
            QStringLiteral("The farm could not be backed up, so nothing was changed."));
        return false;
    }
    return true;
}

// Defined here because destroying other_ needs the full db::Database type, which this file
// includes.
OtherProgramImport::~OtherProgramImport() = default;

// Accepts the digits 0 to 9 and nothing else: "120" is a number, "-5" and "1.5" are not. An empty
// string gives true, since there is no character to object to.
bool OtherProgramImport::IsNumber(const QString &s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Leaves other_ open on a scratch copy or throws with other_ empty. The copy is needed because the
// conversion script runs its statements in that database; the farmer's own file is only read. What
// the file holds is reported as NotTheOtherDatabase, other failures pass through as they are, and
// connect answers the two differently.
void OtherProgramImport::open(const QString &fileName)
{
    fileName_ = fileName;
    // The earlier connection is let go before its file is deleted, as an open file cannot be
    // removed on every platform.
    other_.reset();
    static QTemporaryDir scratch; // one scratch folder for the program's life, removed at its end
    const QString copy = scratch.filePath(QStringLiteral("Other.db"));
    // The copy has the same name each time. A write-ahead log or journal left by the last one
    // would lie beside the new database under the name SQLite looks for, so these go as well.
    for (const QString &suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(copy + suffix);
    try {
        if (db::Database::inspect(fileName) == db::Database::FileKind::SQLite) {
            if (!QFile::copy(fileName, copy))
                throw InOutError(
                    QStringLiteral("Cannot copy %1.").arg(QDir::toNativeSeparators(fileName)));
            // A database of this program's own format is taken as it is, once SQLite finds it sound.
            bool sound = false;
            // A damaged file can fail on opening or in the check itself. Both count as not sound,
            // so the farmer reads one plain reason instead of a database error.
            try {
                other_ = std::make_unique<db::Database>();
                other_->open(copy, false);
                db::Statement check = other_->prepare(QStringLiteral("PRAGMA quick_check"));
                // SQLite answers quick_check with the single row "ok" when it finds nothing wrong;
                // otherwise the rows describe the problems.
                sound = check.step() && check.value(0).toString() == QLatin1String("ok");
            } catch (const DatabaseError &) {
            }
            if (!sound)
                throw NotTheOtherDatabase(QStringLiteral("the file is damaged"));
            return;
        }
        // Everything else is read as an Access file, which names what is wrong with one that
        // holds no Access database (empty, another kind of file, cut short).
        db::convertAccessDatabase(fileName, copy, &context_.progress);
        other_ = std::make_unique<db::Database>();
        other_->open(copy, false);
    } catch (const db::UnreadableAccessFile &e) {
        other_.reset();
        // The reader's own reason is carried over, and refuseFile puts it into the sentence the
        // farmer sees.
        throw NotTheOtherDatabase(e.reason());
    } catch (...) {
        // Covers the copy that could not be made and the unsound database as well, so a
        // half-opened connection never stays behind.
        other_.reset();
        throw;
    }
}

// Opens the file and turns a failure into a message. The handler for NotTheOtherDatabase stands
// first because it is the narrower case; after the general one it would not be reached.
bool OtherProgramImport::connect(bool smartHerd, const QString &fileName)
{
    try {
        open(fileName);
        return true;
    } catch (const NotTheOtherDatabase &e) {
        refuseFile(smartHerd ? QStringLiteral("SmartHerd") : QStringLiteral("Mistro Farm"),
                   e.message() + u'.');
    } catch (const Error &) {
        // The file could not be reached (gone, not readable by this user) or the scratch copy
        // not written: nothing about what the file holds.
        context_.prompter.error(
            QStringLiteral("Unable to connect to %1 database.  Please contact Quillowen Support "
                           "for assistance.")
                .arg(smartHerd ? QStringLiteral("SmartHerd") : QStringLiteral("Mistro")));
        // Mistro gets a second attempt, and its outcome becomes the result. For SmartHerd the
        // failure is final.
        if (!smartHerd)
            return CreateMistroConnection();
    }
    return false;
}

// Builds a message such as "Farm.mdb is not a SmartHerd database: the file is damaged." The name
// comes from fileName_, which open sets before anything can fail.
void OtherProgramImport::refuseFile(const QString &program, const QString &why)
{
    context_.progress.hide();
    context_.prompter.error(QFileInfo(fileName_).fileName() + QStringLiteral(" is not a ") + program
                            + QStringLiteral(" database: ") + why
                            + QStringLiteral("\r\rNothing was changed."));
}

// Tries fileName_ again and proves the connection by reading from Cows. When a connection is open
// already, the farmer is asked first, and any answer but yes keeps it and counts as success. After
// a failed open there is none, so the question is not put.
bool OtherProgramImport::CreateMistroConnection()
{
    context_.progress.hide();
    if (other_ && other_->isOpen()
        && context_.prompter.yesNo(
               Risk::Harmless,
               QStringLiteral(
                   "Database already connected. Do you wish to create a new connection?"))
               != Prompter::Answer::Yes) {
        context_.progress.show();
        return true;
    }
    bool ok = true;
    try {
        open(fileName_);
        db::Statement st = db::jet::prepare(*other_, QStringLiteral("SELECT * FROM Cows"));
        // Whether a row comes back does not matter: an empty Cows table is still a working
        // connection. Only an error counts against it.
        st.step();
    } catch (const Error &) {
        ok = false;
    }
    if (!ok) {
        other_.reset();
        context_.prompter.information(QStringLiteral(
            "Mistro Connection Failed. Please Contact Quillowen Support for help with this issue"));
    }
    // The window was hidden so that the questions could be seen; it returns on success and failure
    // alike.
    context_.progress.show();
    return ok;
}

// Statements given here run in the farm's database, whereas the script's own lines run in other_.
void OtherProgramImport::sql(const QString &statement)
{
    context_.dm.RunSQL(statement);
}

// Copies rows by column name: the source's names are used for the insert, so the script must have
// given the source table the destination's names beforehand. An empty source ends the copy before
// the status changes.
void OtherProgramImport::copyTable(const QString &status, const QString &source,
                                   const QString &destination)
{
    db::Statement rows;
    try {
        rows = db::jet::prepare(*other_, QStringLiteral("SELECT * FROM [%1]").arg(source));
        if (!rows.step())
            return;
    } catch (const DatabaseError &) {
        return; // a source the other database lacks copies nothing
    }
    context_.progress.setStatus(status);
    context_.progress.setPosition(0);
    QStringList columns, marks;
    // For a source with columns A and B this makes "[A],[B]" and "?,?". The brackets let a name be
    // a reserved word or hold a space.
    for (int c = 0; c < rows.columnCount(); ++c) {
        columns << QStringLiteral("[%1]").arg(rows.columnName(c));
        marks << QStringLiteral("?");
    }
    // Prepared once and run for each row. It stands outside the try blocks, so an error here is
    // not passed over like a refused row but ends the conversion.
    db::Statement insert =
        db::jet::prepare(context_.dm.db, QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                                             .arg(destination, columns.join(QLatin1Char(',')),
                                                  marks.join(QLatin1Char(','))));
    // The first row was already fetched by the test for an empty source, so it is copied before
    // the next step; a plain while loop would lose it.
    do {
        // Columns are read from 0 but parameters are bound from 1.
        for (int c = 0; c < rows.columnCount(); ++c)
            insert.bind(c + 1, rows.value(c));
        try {
            insert.run();
        } catch (const DatabaseError &) {
            // a row the farm refuses (a key it has, a value too long) is passed over
        }
        // Needed after a refused row as well as a stored one, so that the statement can be bound
        // again.
        insert.reset();
        context_.progress.step();
    } while (rows.step());
}

// Works through the script line by line, so a statement must stand whole on one line. A line
// starting with "/" is a status text, one starting with "&" asks for a table copy, blank ones are
// skipped and the rest is SQL for the other program's scratch database.
void OtherProgramImport::runScript(const QString &scriptName, const QString &program)
{
    const QString file = programFile(QStringLiteral("Settings/") + scriptName);
    QString text;
    if (!text::readTextFile(file, text))
        throw InOutError(QStringLiteral("Cannot find file : ") + file);
    const QStringList lines = text::splitLines(text);
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('/'))) {
            context_.progress.setStatus(line.mid(1).trimmed());
        } else if (line.startsWith(QLatin1Char('&'))) {
            // The three items are status, source and destination: "&Importing Cows,NewCows,Cow"
            // copies NewCows into Cow. A line that splits into another number of items copies
            // nothing, so the status text cannot contain a comma.
            const QStringList items = line.mid(1).split(QLatin1Char(','));
            if (items.size() == 3)
                copyTable(items.at(0).trimmed(), items.at(1).trimmed(), items.at(2).trimmed());
        } else {
            try {
                db::jet::exec(*other_, line);
            } catch (const Error &) {
                // A conversion with a statement missing would clear the farm for half a herd:
                // the first failure undoes it all (a table dropped before it is made is no failure).
                if (!line.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive))
                    throw InvalidInput(
                        QStringLiteral("An error has occurred while converting ") + program
                        + QStringLiteral(" data.  Please contact Quillowen Support for assistance."
                                         "\r\rFailed SQL Line : ")
                        + QString::number(i + 1));
            }
        }
        context_.progress.breathe();
    }
}

// Clearing, script and post-processing run within one RunImport, so a failure in any of them
// undoes the clearing too. On success the program carries on with its datasets opened again.
bool OtherProgramImport::ImportMistro(const QString &fileName)
{
    if (!connect(false, fileName))
        return false; // nothing of the farm was cleared
    bool done = readyToConvert(false, QStringLiteral("Mistro Farm"));
    if (done)
        done = RunImport(context_, [&] {
            context_.dm.ClearAllData();
            runScript(QStringLiteral("Mistro.SQL"), QStringLiteral("Mistro"));
            // From here on the work is in the farm's database alone, so the scratch copy can be
            // let go.
            other_.reset();
            mistroPostProcessing();
            return true;
        });
    // Lets go of the copy when the conversion was refused or stopped before its own reset; a
    // second reset does nothing.
    other_.reset();
    // The backup closed the program's datasets, whatever came of the conversion.
    if (done || backedUp_)
        context_.resetOpenTables();
    context_.progress.hide();
    return done;
}

// Takes the same path as the Mistro import up to the end of the conversion. After success it does
// not reopen the datasets: it tells the farmer to restart, closes the database and calls
// endProgram_.
bool OtherProgramImport::ImportSmartHerd(const QString &fileName)
{
    if (!connect(true, fileName))
        return false;
    bool done = readyToConvert(true, QStringLiteral("SmartHerd"));
    if (done)
        done = RunImport(context_, [&] {
            context_.dm.ClearAllData();
            runScript(QStringLiteral("SmartHerd.SQL"), QStringLiteral("SmartHerd"));
            other_.reset();
            smartHerdPostProcessing();
            return true;
        });
    other_.reset();
    if (!done) {
        // Without a backup the datasets were never closed, so there is nothing to open again.
        if (backedUp_)
            context_.resetOpenTables();
        context_.progress.hide();
        return false;
    }
    context_.prompter.information(
        QStringLiteral("Finished importing SmartHerd data, Please restart Quillowen."));
    context_.dm.CloseDatabase();
    // The callback may be empty; then the import returns with the database closed.
    if (endProgram_)
        endProgram_();
    return true;
}

// Finds a conception date for a cow's PC and PP tests from her matings before each test. PC takes
// the latest mating, PP the one before it. With matings on 1 May and 22 May and a test on 1
// August, PC gives 22 May and PP gives 1 May. With 22 May alone, PP finds nothing, the test keeps
// what it had and the farmer is told.
void OtherProgramImport::SetPregTestDetails(const QString &nationalId)
{
    Tdm &dm = context_.dm;
    struct Test {
        qint64 id;
        QString code;
        QDate date;
    };
    QList<Test> tests;
    {
        // The tests are read into a list first, so that this query is finished before the updates
        // below change the same table.
        db::Statement st = db::jet::prepare(
            dm.db,
            QStringLiteral(
                "SELECT ID, Event, EventDate FROM Event WHERE (NationalID = ?) AND ((Event = 'PC') OR (Event = 'PP')) "
                "ORDER BY EventDate ASC"));
        st.bind(1, nationalId);
        while (st.step())
            tests << Test{st.value(0).toLongLong(), st.value(1).toString(),
                          variantToDateTime(st.value(2)).date()};
    }
    for (const Test &t : tests) {
        QList<QDate> matings;
        // Two matings are enough, as no case looks further back than the second. Both bounds are
        // exclusive: a mating on the day of the test, or exactly 283 days before it, is left out.
        db::Statement st = db::jet::prepare(
            dm.db,
            QStringLiteral(
                "SELECT TOP 2 EventDate FROM Event WHERE (NationalID = ?) AND (Event Like 'M%') AND (EventDate > ?) "
                "AND (EventDate < ?) ORDER BY EventDate DESC"));
        st.bind(1, nationalId);
        st.bind(2, t.date.addDays(-283));
        st.bind(3, t.date);
        while (st.step())
            matings << variantToDateTime(st.value(0)).date();
        QDate conception;
        if (t.code.compare(QLatin1String("PC"), Qt::CaseInsensitive) == 0 && !matings.isEmpty())
            conception = matings.first();
        else if (matings.size() == 2)
            conception = matings.at(1);
        if (conception.isValid())
            dm.RunSQLParams(
                QStringLiteral("UPDATE Event SET Event.ConceptionDate = ? WHERE ID = ?"),
                {conception, t.id});
        else
            context_.prompter.information(nationalId + QStringLiteral(" No Data"));
    }
}

// The part of the rebuild that both programs share. It ends with the matings' sires settled, which
// the matching of pregnancy tests and the mating counts build on.
void OtherProgramImport::rebuildFromEvents(HerdRecalc &recalc, StandardFigures standard)
{
    Progress &progress = context_.progress;
    progress.setStatus(QStringLiteral("Building Lactation Numbers & Codes"));
    recalc.UpdateLactations();
    // Used for Mistro. The totals stand in where a lactation has none of the three standard
    // figures; if even one is present, the row is left as it is.
    if (standard == StandardFigures::FromTotals)
        sql(QStringLiteral(
            "UPDATE Lactation SET StandardMilk = TotalMilk, StandardFatKg = TotalFatKg, StandardProteinKg = "
            "TotalProteinKg WHERE (StandardMilk Is Null) AND (StandardFatKg Is Null) AND (StandardProteinKg Is Null)"));
    progress.setStatus(QStringLiteral("Updating Cow Status Codes"));
    recalc.CheckStatus();
    progress.setStatus(QStringLiteral("Building Animal Pedigree"));
    recalc.BuildAllPedigree();
    progress.setStatus(QStringLiteral("Verifying Termination Events"));
    recalc.CheckSoldDead();
    // A mating whose bull the other program did not name goes to the unknown sire; the others
    // find their bull by its ID.
    sql(QStringLiteral(
        "UPDATE Event SET Event.SireNationalID = \"#UNKNOWN\", Event.SireID = \"UNKNOWN\", Event.Notes = "
        "\"UNKNOWN BULL\" WHERE (((Event.Event) Like \"M%\") AND ((Event.SireNationalID) Is Null))"));
    // A SireID that belongs to a bull on file gives the event that bull's national ID. One that
    // matches no bull leaves the event unchanged.
    sql(QStringLiteral(
        "UPDATE Event INNER JOIN Bull ON Event.SireID = Bull.BullID SET Event.SireNationalID = Bull.NationalID "
        "WHERE Event.SireID Is Not Null"));
    // The placeholder bull is made only when some event refers to him.
    if (context_.dm.GetRecordCount(
            QStringLiteral("SELECT SireNationalID FROM Event WHERE SireNationalID=\"#UNKNOWN\""))
        > 0)
        recalc.CreateUnknownSire();
}

// Counts from the Event table, so events that add or remove matings have to be finished first. For
// Mistro that means after matchPregnancyTestsToMatings.
void OtherProgramImport::rebuildMatingsAndTeam(HerdRecalc &recalc)
{
    context_.progress.setStatus(QStringLiteral("Calculating Matings & Heats"));
    recalc.UpdateAllMatings(true);
    recalc.CreateBullTeam();
}

// Mistro keeps a pregnancy test's age in its code ("PW6", six weeks; "PM2", two months): each
// test finds the mating it dates from, or gets an unknown one, and takes the program's own codes.
void OtherProgramImport::matchPregnancyTestsToMatings(HerdRecalc &recalc)
{
    Tdm &dm = context_.dm;
    Progress &progress = context_.progress;
    progress.setStatus(QStringLiteral("Setting Preg Tests"));
    // PW and PM tests from before the cow's latest calving belong to an earlier pregnancy and are
    // dropped. For a cow without a calving date the comparison is null, so her tests stay.
    sql(QStringLiteral(
        "DELETE * FROM Event WHERE ID In (SELECT Event.ID FROM Cow INNER JOIN Event ON Cow.NationalID = "
        "Event.NationalID WHERE ((Event.Event Like \"PW%\") Or (Event.Event Like \"PM%\")) AND "
        "(Event.EventDate<Cow.CalvingDate))"));
    QStringList cows;
    {
        // Read in full before SetPregTestDetails starts to update the events this query selects
        // from.
        db::Statement st = db::jet::prepare(
            dm.db,
            QStringLiteral(
                "SELECT DISTINCT Cow.NationalID FROM Event INNER JOIN Cow ON Event.NationalID = Cow.NationalID "
                "WHERE (Event.Event=\"PC\") Or (Event.Event=\"PP\")"));
        while (st.step())
            cows << st.value(0).toString();
    }
    progress.setPosition(0);
    progress.setMaximum(int(cows.size()));
    for (const QString &cow : cows) {
        SetPregTestDetails(cow);
        progress.step();
    }
    // The number after the two letters is the age in weeks: PW6 puts conception 6 x 7 = 42 days
    // before the test. This is an estimate for the search for a mating below to start from.
    sql(QStringLiteral(
        "UPDATE Event INNER JOIN Cow ON Event.NationalID = Cow.NationalID SET Event.ConceptionDate = "
        "Event.EventDate-CInt(Right(Event.Event,Len(Event.Event)-2))*7 WHERE (((Left(Event.Event,2))=\"PW\"))"));
    // Months count as 30 days, so PM2 gives 60 days before the test.
    sql(QStringLiteral(
        "UPDATE Event INNER JOIN Cow ON Event.NationalID = Cow.NationalID SET Event.ConceptionDate = "
        "Event.EventDate-CInt(Right(Event.Event,Len(Event.Event)-2))*30 WHERE (((Left(Event.Event,2))=\"PM\"))"));
    progress.setPosition(0);
    progress.setMaximum(12);
    // Goes from 12 days either side down to 1. A test with a mating in the window takes that
    // mating's date as its conception date. Say the estimate is 10 June and her one mating 5 June:
    // the first pass sets 5 June, and in the narrower passes the mating lies 0 days away and keeps
    // it there.
    for (int k = 12; k >= 1; --k) {
        const QString window =
            QStringLiteral(
                "((Matings.EventDate>=Event.ConceptionDate-%1) AND "
                "(Matings.EventDate<=Event.ConceptionDate+%1)) AND (Left(Matings.Event,1)=\"M\")")
                .arg(k);
        for (const char *code : {"PW", "PM"})
            sql(QStringLiteral(
                    "UPDATE Event INNER JOIN Event AS Matings ON Event.NationalID = Matings.NationalID SET "
                    "Event.ConceptionDate = Matings.EventDate WHERE (Left(Event.Event,2)=\"%1\") AND ")
                    .arg(QLatin1String(code))
                + window);
        // A PN test that finds its mating becomes PC at once, so later passes leave it alone. One
        // without a conception date matches no window and stays PN.
        sql(QStringLiteral(
                "UPDATE Event INNER JOIN Event AS Matings ON Event.NationalID = Matings.NationalID SET "
                "Event.ConceptionDate = Matings.EventDate, Event.Event = \"PC\" WHERE (Event.Event=\"PN\") AND ")
            + window);
        progress.step();
    }
    // The tests still PN here found no mating within 12 days. Those with a conception date get a
    // natural mating by the placeholder bull on that day, which the next statement then finds like
    // a recorded one.
    sql(QStringLiteral(
        "INSERT INTO Event ( NationalID, EventDate, Event, SireNationalID, SireID, Notes ) SELECT DISTINCT "
        "Event.NationalID, Event.ConceptionDate, \"MN\", \"#UNKNOWN\", \"UNKNOWN\", \"UNKNOWN BULL\" FROM Event "
        "WHERE (Event.Event=\"PN\") AND (Event.ConceptionDate Is Not Null)"));
    // Sire and notes are taken from the mating on exactly the conception date. It relies on the
    // passes above having moved that date onto the mating's. A test still without a sire after
    // this is unmatched, and the statements below depend on that.
    sql(QStringLiteral(
        "UPDATE Event INNER JOIN Event AS Matings ON (Event.ConceptionDate = Matings.EventDate) AND "
        "(Event.NationalID = Matings.NationalID) SET Event.SireNationalID = Matings.SireNationalID, "
        "Event.SireID = Matings.SireID, Event.Notes = Matings.Notes WHERE (Left(Event.Event,1)=\"P\") AND "
        "(Left(Matings.Event,1)=\"M\")"));
    if (dm.GetRecordCount(QStringLiteral(
            "SELECT * FROM EVENT WHERE ((Left(Event.Event,2)=\"PW\") OR (Left(Event.Event,2)=\"PM\") "
            "OR (Event.Event=\"PC\")) AND (Event.SireNationalID Is Null)"))
        > 0) {
        recalc.CreateUnknownSire();
        // A PC has no age in its code, so it gets a note and keeps its code, without a sire.
        sql(QStringLiteral(
            "UPDATE Event SET Event.Notes = \"UNMATCHED MISTRO\" WHERE (Event.Event=\"PC\") AND "
            "(Event.SireNationalID Is Null)"));
        // The estimate is worked out again from the code, which PI replaces in the same statement.
        // The right-hand sides read the row as it was, so for PW6 the 6 is still there for both
        // the date and the note "[6 WEEKS] UNMATCHED MISTRO".
        sql(QStringLiteral(
            "UPDATE Event SET Event.ConceptionDate = Event.EventDate - Round(Right(Event.Event,Len(Event.Event)-2)*7), "
            "Event.SireNationalID = \"#UNKNOWN\", Event.SireID = \"UNKNOWN\", Event.Notes = \"[\" & "
            "Right(Event.Event,Len(Event.Event)-2) & \" WEEKS] UNMATCHED MISTRO\", Event.Event = \"PI\" "
            "WHERE (Left(Event.Event,2)=\"PW\") AND (Event.SireNationalID Is Null)"));
        // The same for months, at 30 days each. These tests are PI afterwards, so the later
        // statements for PM and PW, which add an age to the notes, do not touch them again.
        sql(QStringLiteral(
            "UPDATE Event SET Event.ConceptionDate = Event.EventDate - Round(Right(Event.Event,Len(Event.Event)-2)*30), "
            "Event.SireNationalID = \"#UNKNOWN\", Event.SireID = \"UNKNOWN\", Event.Notes = \"[\" & "
            "Right(Event.Event,Len(Event.Event)-2) & \" MONTHS] UNMATCHED MISTRO\", Event.Event = \"PI\" "
            "WHERE (Left(Event.Event,2)=\"PM\") AND (Event.SireNationalID Is Null)"));
        // The placeholder mating goes in once: not where the cow has a mating that day already.
        sql(QStringLiteral(
            "INSERT INTO Event ( NationalID, EventDate, Event, SireNationalID, SireID, Notes ) SELECT DISTINCT "
            "Event.NationalID, Event.ConceptionDate, \"MN\", Event.SireNationalID, Event.SireID, "
            "\"UNKNOWN MATING CREATED FOR PREG TEST\" FROM Event WHERE (Event.ConceptionDate Is Not Null) AND "
            "(Event.SireNationalID=\"#UNKNOWN\") AND (Left(Event.Event,1) = \"P\") AND NOT EXISTS (SELECT * FROM "
            "Event AS Done WHERE (Done.NationalID = Event.NationalID) AND (Done.EventDate = Event.ConceptionDate) "
            "AND (Left(Done.Event,1) = \"M\"))"));
    }
    // A PN with a conception date was given a mating and its sire above, so what is left without a
    // sire is a test that had no date to work from.
    sql(QStringLiteral(
        "UPDATE Event SET Event.Notes = \"NO CONCEPTION DATE FOUND MISTRO\", Event.Event = \"PI\" "
        "WHERE (Event.Event=\"PN\") AND (Event.SireNationalID Is Null)"));
    sql(QStringLiteral(
        "UPDATE Event SET Event.Notes = \"NOT IN CALF\" WHERE (Event.Event=\"PE\")"));
    // Puts the age in front of the notes copied from the mating, so it has to follow that copy:
    // PM2 with a mating noted "X" becomes PI with "[2 MONTHS] X".
    sql(QStringLiteral(
        "UPDATE Event SET Event.Notes = \"[\" & Right(Event.Event,Len(Event.Event)-2) & \" MONTHS] \" & Event.Notes, "
        "Event.Event = \"PI\" WHERE (Left(Event.Event,2)=\"PM\") AND (Event.SireNationalID Is Not Null)"));
    sql(QStringLiteral(
        "UPDATE Event SET Event.Notes = \"[\" & Right(Event.Event,Len(Event.Event)-2) & \" WEEKS] \" & Event.Notes, "
        "Event.Event = \"PI\" WHERE (Left(Event.Event,2)=\"PW\") AND (Event.SireNationalID Is Not Null)"));
    // These are the tests whose mating was added above with the placeholder bull; the note
    // replaces the one copied from it.
    sql(QStringLiteral(
        "UPDATE Event SET Event.Notes = \"IN CALF UNRECORDED JOINNG MISTRO\", Event.Event = \"PI\" "
        "WHERE (Left(Event.Event,2)=\"PN\") AND (Event.SireNationalID Is Not Null)"));
    // PP has no number in its code, so the age comes from the dates: 62 days after conception is
    // 62 / 7 = 8.86, noted as "[9 WEEKS]".
    sql(QStringLiteral(
        "UPDATE Event SET Event.Notes = \"[\" & Round((Event.EventDate-Event.Conceptiondate)/7) & \" WEEKS] \" & "
        "Event.Notes, Event.Event = \"PI\" WHERE (Event.Event=\"PP\") AND (Event.SireNationalID Is Not Null)"));
    // A heat on the day the cow was mated is part of that mating and would be counted beside it.
    // Such heats are first marked X, and the delete that follows removes what carries the mark.
    sql(QStringLiteral(
        "UPDATE Event INNER JOIN Event AS Heat ON (Event.NationalID = Heat.NationalID) AND "
        "(Event.EventDate = Heat.EventDate) SET Heat.Event = \"X\" WHERE (Left(Event.Event,1)=\"M\") AND (Heat.Event=\"H\")"));
    sql(QStringLiteral("DELETE * FROM Event WHERE Event.Event = \"X\""));
}

// Matches the pregnancy tests before the matings are rebuilt, so that the matings added for them
// are counted. The statements on the cow's last mating then correct what that rebuild left, and
// the herd figures come at the end.
void OtherProgramImport::mistroPostProcessing()
{
    Tdm &dm = context_.dm;
    Progress &progress = context_.progress;
    HerdRecalc recalc(dm, progress);
    rebuildFromEvents(recalc, StandardFigures::FromTotals);
    sql(QStringLiteral(
        "UPDATE Event INNER JOIN Event AS Matings ON (Event.NationalID = Matings.NationalID) AND "
        "(Event.SireNationalID = Matings.SireNationalID) SET Event.ConceptionDate = [Matings].[EventDate] "
        "WHERE (((Event.Event) Like \"C*\") AND ((Matings.Event) Like \"M*\") AND "
        "(([Event].[EventDate]-[Matings].[EventDate])>267 And ([Event].[EventDate]-[Matings].[EventDate])<299))"));
    matchPregnancyTestsToMatings(recalc);
    rebuildMatingsAndTeam(recalc);
    // A test made after the cow's last mating date, and pointing to another conception date, is
    // the better evidence: its date and sire become her last mating.
    sql(QStringLiteral(
        "UPDATE Event INNER JOIN Cow ON Event.NationalID = Cow.NationalID SET Cow.LastMatingDate = "
        "Event.ConceptionDate, Cow.LastMatingSireID = Event.SireID WHERE ((Event.Event=\"PI\") Or "
        "(Event.Event=\"PC\")) AND (Event.EventDate>Cow.LastMatingDate) AND (Event.ConceptionDate<>Cow.LastMatingDate)"));
    // Fills in a sire that is still empty where the test and the cow agree on the date. A sire
    // already there is kept.
    sql(QStringLiteral(
        "UPDATE Event INNER JOIN Cow ON (Event.ConceptionDate = Cow.LastMatingDate) AND (Event.NationalID = "
        "Cow.NationalID) SET Cow.LastMatingSireID = Event.SireID WHERE (Cow.LastMatingSireID Is Null) AND "
        "((Event.Event=\"PI\") Or (Event.Event=\"PC\"))"));
    // Comes after both statements that can change the sire's ID, so that name and ID belong to the
    // same bull.
    sql(QStringLiteral(
        "UPDATE Cow INNER JOIN Bull ON Cow.LastMatingSireID = Bull.BullID SET Cow.LastMatingSireName = "
        "Bull.Name WHERE (Cow.LastMatingSireID Is Not Null)"));
    // Compares conception with the last mating date, so it has to wait until that date is settled.
    sql(QStringLiteral(
        "UPDATE Cow INNER JOIN Event ON (Cow.LastMatingDate = Event.ConceptionDate) AND (Cow.NationalID = "
        "Event.NationalID) SET Cow.ConfirmPreg = True"));
    progress.setStatus(QStringLiteral("Checking Team Breed"));
    recalc.UpdateTeamBreed();
    sql(QStringLiteral("UPDATE Team SET Stock = 0"));
    progress.setStatus(QStringLiteral("Setting Percentage Change"));
    QStringList herds;
    {
        // The codes are collected first, so the query on Herd is closed before PercentChange works
        // on each herd.
        db::Statement st = db::jet::prepare(dm.db, QStringLiteral("SELECT HerdCode FROM Herd"));
        while (st.step())
            herds << st.value(0).toString();
    }
    for (const QString &herd : herds)
        recalc.PercentChange(herd, QDate());
    progress.setStatus(QStringLiteral("Setting Cell Count Indicators"));
    // Uses the mastitis settings that readyToConvert tested before the farm was cleared.
    recalc.CheckMastitis(QString());
    recalc.LastTest();
    sql(QStringLiteral(
        "UPDATE Cow INNER JOIN ABV ON Cow.NationalID = ABV.NationalID SET Cow.ASI = ABV.ASI"));
    // A test day goes when all four figures are zero. One figure above zero keeps it, and so does
    // an empty one, because a comparison with null is not true.
    sql(QStringLiteral(
        "DELETE * FROM TestDay WHERE (((TestDay.Milk)=0) AND ((TestDay.FatPercent)=0) AND "
        "((TestDay.ProteinPercent)=0) AND ((TestDay.CellCount)=0))"));
    sql(QStringLiteral("DELETE * FROM HerdTestAvg WHERE Milk=0"));
    // Herds that came with a date keep it; the others are stamped with the time of the import.
    sql(QStringLiteral("UPDATE Herd SET LastDPC = Now() WHERE LastDPC Is Null"));
}

// Shorter than the Mistro version, since there are no age codes to match. The standard lactation
// figures are left as the script wrote them; the tables checked for SmartHerd hold no milk figures
// to fill them from.
void OtherProgramImport::smartHerdPostProcessing()
{
    Tdm &dm = context_.dm;
    Progress &progress = context_.progress;
    HerdRecalc recalc(dm, progress);
    rebuildFromEvents(recalc, StandardFigures::AsConverted);
    rebuildMatingsAndTeam(recalc);
    progress.setStatus(QStringLiteral("Checking Team Breed"));
    recalc.UpdateTeamBreed();
    progress.setStatus(QStringLiteral("Adding Calving & Dry Off Events"));
    AddLactToEvent(dm);
    sql(QStringLiteral("UPDATE Team SET Stock = 0"));
    progress.setStatus(QStringLiteral("Setting Preg Tests"));
    // Confirms a cow when a test dates her conception to her last mating. The event must have a
    // code starting with P, so another kind of event with the same conception date confirms
    // nothing. It needs the last mating dates from rebuildMatingsAndTeam.
    sql(QStringLiteral(
        "UPDATE Cow INNER JOIN Event ON (Cow.LastMatingDate = Event.ConceptionDate) AND (Cow.NationalID = "
        "Event.NationalID) SET Cow.ConfirmPreg = True WHERE (((Event.Event) Like \"P%\"))"));
    sql(QStringLiteral("UPDATE Herd SET LastDPC = Now() WHERE LastDPC Is Null"));
}

} // namespace qw
