// The CSV imports that record events: calvings, matings, pregnancy tests.

#include "exchange/imports/CsvImportRun.h"
#include "exchange/imports/CsvImports.h"

#include "core/Common.h"
#include "core/Tdm.h"
#include "core/recalc/Recalc.h"
#include "platform/Progress.h"

namespace qw {

namespace {

// Turns a farmer's file of calvings, matings or pregnancy tests into rows of the Event table. Each
// import hands CsvImportRun::run() a column check and a body that works on the scratch table
// CSVIn: match cows, convert dates, look up sires, and write a Comment on every row to be refused.
// Only rows whose Comment is still empty then replace the farm's events of the same kind, cow and
// day. Counts for the summary must be read before rewrite(), which drops CSVIn. The herd's derived
// data is recalculated after that, and finish() commits.
QString num(int n)
{
    return QString::number(n);
}

// Events whose code begins with letter, of a cow on the day of an accepted row, go before the
// file's events come in. Only those: an event of the farm that has no code is not touched.
void removeReplacedEvents(CsvImportRun &csv, const QString &letter, const QString &dateColumn)
{
    // Driven from the file's rows, so that each finds its cow's events by the event index.
    csv.sql(QStringLiteral(
                "DELETE * FROM Event WHERE ID IN (SELECT Event.ID FROM CSVIn INNER JOIN Event ON "
                "(CSVIn.NationalID = Event.NationalID) AND (CSVIn.%2 = Event.EventDate) "
                "WHERE (Left(Event.Event,1) = \"%1\") AND (CSVIn.Comment Is Null))")
                .arg(letter, dateColumn));
}

// Cow match by number, then by tag within the current herd (a tag found there wins).
void matchByNumberThenTag(CsvImportRun &csv, const QString &herdCode)
{
    // The order decides which match wins: the second statement overwrites NationalID wherever the
    // tag is found, so a row with CowID 12 and the tag of cow 15 is booked to cow 15. A row with
    // an empty RFID joins to nothing and keeps its match by number.
    csv.matchCowNumbers();
    // The herd condition stops a tag worn by a cow of another herd from matching; such a row keeps
    // whatever the cow number gave it, or stays unmatched.
    csv.sql(QStringLiteral("UPDATE Cow INNER JOIN CSVIn ON Cow.NLISRF = CSVIn.RFID "
                           "SET CSVIn.NationalID = Cow.NationalID WHERE Cow.Herdcode = ")
            + QuoteSQL(herdCode));
}

} // namespace

// Records one calving per accepted row. Refusals go through commentWhereEmpty(), so a row shows
// the first fault found and the order of the tests is the order of importance. Defaults are filled
// in on CSVIn itself, so the farmer sees them in the rewritten file.
bool ImportCalvingsCSV(const ImportContext &context, const QString &fileName)
{
    // Cows are found by CowID alone here; unlike the other two imports, a tag does not do instead.
    // The defaults quoted in the message are applied by the UPDATE statements below, so the two
    // must be changed together.
    const CsvFileCheck check{
        QStringLiteral("Importing Calving Data"),
        {{"CowID"}, {"CalvingDate"}},
        QStringLiteral(
            "Please check file structure.\r\rMandatory Column Titles :\rCowID\rCalvingDate\r\r"
            "Optional Column Titles :\rCalvingType (Default CN)\rCalvingSireID\r"
            "CalfSex Default M (If Calf ID Supplied F)\rCalfSize Default N\r"
            "CalfFate Default S (If Calf ID Supplied L)\rCalfID\rCalfID2\r"
            "Please check your file and try again.")};
    return CsvImportRun::run(context, fileName, check, [&](CsvImportRun &csv) {
        // These columns are added only where the file lacks them, so that the statements below can
        // name every optional column. EventDate, Calf and Calf2 are typed working copies; the
        // farmer's own text stays in CalvingDate, CalfID and CalfID2 for the rewritten file.
        csv.addColumns({"EventDate DATETIME", "CalvingType TEXT(2)", "CalvingSireID TEXT(12)",
                        "SireNationalID TEXT(9)", "SireName TEXT(40)", "CalfSex TEXT(2)",
                        "CalfSize TEXT(1)", "CalfFate TEXT(2)", "CalfID TEXT(6)", "CalfID2 TEXT(6)",
                        "Cow INTEGER", "NationalID TEXT(9)", "Calf INTEGER", "Calf2 INTEGER"});
        // The same select serves clearComments(), which uses it to recognise a file that is
        // already such a rewrite, and rewrite() at the end. The two calls must get the same text.
        const QString rewriteSelect = QStringLiteral(
            "SELECT CowID,CalvingDate,CalvingType,CalvingSireID,CalfSex,CalfSize,CalfFate,CalfID,"
            "CalfID2,Comment FROM CSVIn");
        // Comments left from an earlier import must go first, because any text in Comment refuses
        // the row, even one the farmer has since corrected.
        csv.clearComments(rewriteSelect);
        csv.matchCowNumbers();
        // Must come before "Unmatched Cow": a CowID that is no number has no NationalID either,
        // and would otherwise get the less exact reason.
        csv.commentWhereEmpty(QStringLiteral("Invalid Cow ID"),
                              QStringLiteral("(CowID IS NOT NULL) AND (Cow IS NULL)"));
        csv.commentWhereEmpty(QStringLiteral("Unmatched Cow"),
                              QStringLiteral("NationalID IS NULL"));
        // Counted by NationalID and not by comment, so it takes in the rows marked "Invalid Cow
        // ID" as well; the summary names both.
        const int unmatched = csv.rows(QStringLiteral("NationalID IS NULL"));
        csv.commentDuplicateCows();
        csv.commentWhereEmpty(QStringLiteral("No Cow ID"), QStringLiteral("CowID IS NULL"));
        // A date the file gives wrongly holds back its own row only.
        csv.sql(
            QStringLiteral("UPDATE CSVIn SET EventDate = CalvingDate WHERE IsDate(CalvingDate)"));
        // Tested before the missing date, since EventDate is empty in both cases and only the
        // first comment stays.
        csv.commentWhereEmpty(QStringLiteral("Invalid Calving Date"),
                              QStringLiteral("(CalvingDate IS NOT NULL) AND (EventDate IS NULL)"));
        csv.commentWhereEmpty(QStringLiteral("No Calving Date"),
                              QStringLiteral("EventDate IS NULL"));
        // A sire that is not in Bull leaves SireNationalID empty, which is what the "Unmatched
        // Calving Sire" test below looks for.
        csv.sql(QStringLiteral(
            "UPDATE CSVIn INNER JOIN Bull ON CSVIn.CalvingSireID = Bull.BullID "
            "SET CSVIn.SireNationalID = Bull.NationalID, CSVIn.SireName = Bull.Name"));
        bool addedUnknownSire = false;
        // A calving without a sire is accepted under the placeholder bull. This has to happen
        // before the unmatched sire test, which would otherwise refuse these rows for their empty
        // SireNationalID.
        if (csv.rows(QStringLiteral("CalvingSireID Is Null")) > 0) {
            csv.sql(
                QStringLiteral("UPDATE CSVIn SET SireNationalID = \"#UNKNOWN\", CalvingSireID = "
                               "\"UNKNOWN\", SireName = \"UNKNOWN\" WHERE CalvingSireID Is Null"));
            // Looked up before CreateUnknownSire() runs, because afterwards it could no longer be
            // told whether the bull was new. The answer widens the recount further down.
            addedUnknownSire =
                csv.count(QStringLiteral("SELECT * FROM Bull WHERE NationalID = \"#UNKNOWN\""))
                == 0;
            HerdRecalc(context.dm, context.progress).CreateUnknownSire();
        }
        csv.commentWhereEmpty(QStringLiteral("Unmatched Calving Sire"),
                              QStringLiteral("SireNationalID IS NULL"));
        // Guards the conversion to a Jet INTEGER, which holds up to 2,147,483,647: at most nine
        // characters and no decimal point. "1234" passes, while "12.5" and "1234567890" leave Calf
        // empty and are refused below. arg() puts the column name in all three places.
        const QString wholeNumber = QStringLiteral(
            "IsNumeric(CSVIn.%1) AND InStr(CSVIn.%1, '.') = 0 AND Len(CSVIn.%1) < 10");
        csv.sql(QStringLiteral("UPDATE CSVIn SET Calf = CalfID WHERE ")
                + wholeNumber.arg("CalfID"));
        csv.sql(QStringLiteral("UPDATE CSVIn SET Calf2 = CalfID2 WHERE ")
                + wholeNumber.arg("CalfID2"));
        // An empty CalfID is allowed; only one that was given but could not be converted refuses
        // the row.
        csv.commentWhereEmpty(QStringLiteral("Invalid Calf ID"),
                              QStringLiteral("(CalfID IS NOT NULL) AND (Calf IS NULL)"));
        csv.commentWhereEmpty(QStringLiteral("Invalid Calf ID 2"),
                              QStringLiteral("(CalfID2 IS NOT NULL) AND (Calf2 IS NULL)"));
        // The default goes in before the test because a comparison with Null is never true in Jet.
        // The test then holds every accepted type to a leading C, the letter by which
        // removeReplacedEvents() finds the calvings to replace.
        csv.sql(QStringLiteral("UPDATE CSVIn SET CalvingType = \"CN\" WHERE CalvingType IS NULL"));
        csv.commentWhereEmpty(QStringLiteral("Invalid CalvingType"),
                              QStringLiteral("Left(CalvingType,1) <> \"C\""));
        // With CalfSex empty, no CalfID gives M, a CalfID alone gives F, and both IDs give FF.
        // CalfFate below follows the same scheme with S, L and LL, so a row with CalfID 101 and
        // CalfID2 102 becomes FF and LL. Values given in the file are kept.
        csv.sql(QStringLiteral(
            "UPDATE CSVIn SET CalfSex = IIf(CalfID IS NULL, \"M\", IIf(CalfID2 IS NULL, "
            "\"F\", \"FF\")) WHERE CalfSex IS NULL"));
        csv.sql(QStringLiteral("UPDATE CSVIn SET CalfSize = \"N\" WHERE CalfSize IS NULL"));
        csv.sql(QStringLiteral(
            "UPDATE CSVIn SET CalfFate = IIf(CalfID IS NULL, \"S\", IIf(CalfID2 IS NULL, "
            "\"L\", \"LL\")) WHERE CalfFate IS NULL"));
        // The last test that can refuse a row. It has to stand before the accepted count, the
        // delete and the insert, which all go by an empty Comment and must see the same rows.
        csv.commentOverlongValues();

        const int rows = csv.rows();
        const int accepted =
            csv.rows(QStringLiteral("(Comment Is Null) AND (NationalID IS NOT NULL)"));
        // Must run before the insert; afterwards it would delete the new calvings too, as they
        // match on cow, day and letter. It also makes importing the same file again replace its
        // calvings, not double them.
        removeReplacedEvents(csv, QStringLiteral("C"), QStringLiteral("EventDate"));
        csv.sql(QStringLiteral(
            "INSERT INTO Event ( NationalID, EventDate, Event, SireNationalID, SireID, Notes, CalfSex, "
            "CalfSize, CalfFate, CalfID, CalfID2 ) SELECT CSVIn.NationalID, CSVIn.EventDate, "
            "CSVIn.CalvingType, CSVIn.SireNationalID, CSVIn.CalvingSireID, CSVIn.SireName, CSVIn.CalfSex, "
            "CSVIn.CalfSize, CSVIn.CalfFate, CSVIn.Calf, CSVIn.Calf2 FROM CSVIn WHERE (Comment IS NULL)"));
        // The recount of a cow reads her own events and the bulls they name, so only the cows whose
        // calvings changed are recounted, and, when the placeholder bull is new, the cows whose
        // events name him: the rest of the herd would come out as it is.
        QStringList recount = csv.values(
            QStringLiteral("SELECT DISTINCT NationalID FROM CSVIn WHERE Comment IS NULL"));
        // Read from Event after the insert. A cow may be on both lists, as nothing here removes
        // duplicates.
        if (addedUnknownSire)
            recount << csv.values(QStringLiteral(
                "SELECT DISTINCT NationalID FROM Event WHERE SireNationalID = \"#UNKNOWN\""));
        // CSVIn is gone after this call, so the counts and the recount list have to be complete by
        // now.
        csv.rewrite(rewriteSelect);

        // The recalculation reads the events just inserted, so it follows the insert, and it
        // stands before finish(), which commits.
        HerdRecalc recalc(context.dm, context.progress);
        context.progress.setStatus(QStringLiteral("Checking Team Breed"));
        recalc.UpdateTeamBreed();
        context.progress.setStatus(QStringLiteral("Calculating Matings & Heats"));
        recalc.UpdateCalvingDry(recount);
        recalc.CreateBullTeam();
        return csv.finish(
            QStringLiteral("Finished Importing Calvings.\r\rTotal Calvings In File = ") + num(rows)
                + "\r" + "Total Accepted Calvings" + "'" + "s = " + num(accepted) + "\r\r"
                + "Unmatched or Invalid Cows = " + num(unmatched) + "\r\r",
            CsvImportRun::Reopen::Datasets);
    });
}

// Records up to nine matings per row. Refusals use comment(), which overwrites, so a row shows the
// last fault found. A comment refuses the whole row: a bad second pair holds back a good first
// one. commentDuplicateCows() is not called, so one cow may have several rows.
bool ImportMatingsCSV(const ImportContext &context, const QString &fileName)
{
    const CsvFileCheck check{
        QStringLiteral("Importing Mating Data"),
        {{"CowID", "RFID"}, {"MatingDate"}, {"MatingSireID"}},
        QStringLiteral(
            "Please check file structure.\r\rMandatory Cow Identifier Columns : CowID or RFID\r"
            "Mandatory Data Column Titles : MatingDate, MatingSireID\r\r"
            "Optional Data Column Titles : MatingDate2, MatingSireID2,...\r"
            "up to... MatingDate9, MatingSireID9\r\rPlease check your file and try again.")};
    return CsvImportRun::run(context, fileName, check, [&](CsvImportRun &csv) {
        // Pair 1 has no number; further pairs count up while both columns are there.
        QStringList pairs{QString()};
        // A gap ends the count: with pairs 1, 2 and 4 in the file, only 1 and 2 are read. The
        // loops below, the added columns and the rewrite select all follow this list.
        for (int n = 2; n <= 9 && csv.hasColumn(QStringLiteral("MatingDate%1").arg(n))
                        && csv.hasColumn(QStringLiteral("MatingSireID%1").arg(n));
             ++n)
            pairs << QString::number(n);
        // The check accepts either CowID or RFID, so the one that is absent is added empty; the
        // matching and the rewrite select name both.
        QStringList columns{"CowID TEXT(6)", "RFID TEXT(16)", "Cow INTEGER", "NationalID TEXT(9)"};
        QString rewriteSelect = QStringLiteral("SELECT CowID,RFID");
        for (const QString &n : pairs) {
            // For the first pair n is empty and the names stay bare (EventDate, Event); for the
            // second they are EventDate2, Event2 and so on. The same holds wherever arg(n) fills a
            // statement below.
            columns << "EventDate" + n + " DATE"
                    << "Event" + n + " TEXT(3)"
                    << "SireNationalID" + n + " TEXT(9)"
                    << "SireName" + n + " TEXT(40)"
                    << "MatingSireID" + n + " TEXT(12)";
            rewriteSelect += ",MatingDate" + n + ",MatingSireID" + n;
        }
        rewriteSelect += QStringLiteral(",Comment FROM CSVIn");
        csv.addColumns(columns);
        csv.clearComments(rewriteSelect);
        matchByNumberThenTag(csv, context.herdCode);
        const int unmatched = csv.rows(QStringLiteral("NationalID IS NULL"));
        csv.comment(QStringLiteral("Unmatched Cow"), QStringLiteral("NationalID IS NULL"));

        // Every pair, the first included, gets the same tests: a date that is given must be a
        // date, a sire that is given must be on file.
        int badDates = 0;
        for (const QString &n : pairs) {
            // IsDate keeps text that is no date from being converted. EventDate then stays empty
            // beside a filled MatingDate, which is how the next test knows a bad date from an
            // absent one. A pair with neither date nor sire passes every test.
            csv.sql(QStringLiteral(
                        "UPDATE CSVIn SET EventDate%1 = MatingDate%1 WHERE IsDate(MatingDate%1)")
                        .arg(n));
            const QString bad =
                QStringLiteral("(MatingDate%1 IS NOT NULL) AND (EventDate%1 IS NULL)").arg(n);
            badDates += csv.rows(bad);
            csv.comment(QStringLiteral("Invalid MatingDate") + n, bad);
            // A sire without its date would go nowhere without a word.
            const QString noDate =
                QStringLiteral("(MatingDate%1 IS NULL) AND (MatingSireID%1 IS NOT NULL)").arg(n);
            badDates += csv.rows(noDate);
            csv.comment(QStringLiteral("No MatingDate") + n, noDate);
        }
        // Like badDates, this adds up faults over the pairs and not rows: a row with unknown sires
        // in pairs 1 and 2 counts twice.
        int badSires = 0;
        for (const QString &n : pairs) {
            csv.sql(QStringLiteral(
                        "UPDATE CSVIn INNER JOIN Bull ON CSVIn.MatingSireID%1 = Bull.BullID SET "
                        "CSVIn.SireNationalID%1 = Bull.NationalID, CSVIn.SireName%1 = Bull.Name")
                        .arg(n));
            const QString bad =
                QStringLiteral("(MatingSireID%1 IS NOT NULL) AND (SireNationalID%1 IS NULL)")
                    .arg(n);
            badSires += csv.rows(bad);
            csv.comment(QStringLiteral("Unmatched MatingSireID") + n, bad);
            // A mating date without its sire likewise.
            const QString noSire =
                QStringLiteral("(MatingDate%1 IS NOT NULL) AND (MatingSireID%1 IS NULL)").arg(n);
            badSires += csv.rows(noSire);
            csv.comment(QStringLiteral("No MatingSireID") + n, noSire);
        }
        csv.commentOverlongValues();
        // All pairs are cleared before any pair is inserted. If each pair were cleared just before
        // its own insert, a row with the same day in MatingDate and MatingDate2 would lose its
        // first mating when the second was cleared.
        for (const QString &n : pairs)
            removeReplacedEvents(csv, QStringLiteral("M"), QStringLiteral("EventDate") + n);
        int accepted = 0;
        // Starts with one mating per row for the first pair, even if its date is empty; the loop
        // adds the further pairs that have a date. Ten rows, four of them with a MatingDate2, give
        // 14.
        int total = csv.rows();
        for (const QString &n : pairs) {
            // The bull's LocalBullID decides the code: MA without one, MN with one. Both begin
            // with M, which removeReplacedEvents() and the mating lookup of the pregnancy tests
            // rely on.
            csv.sql(QStringLiteral(
                        "UPDATE CSVIn INNER JOIN Bull ON CSVIn.SireNationalID%1 = Bull.NationalID "
                        "SET CSVIn.Event%1 = \"MA\" WHERE Bull.LocalBullID IS NULL")
                        .arg(n));
            csv.sql(QStringLiteral(
                        "UPDATE CSVIn INNER JOIN Bull ON CSVIn.SireNationalID%1 = Bull.NationalID "
                        "SET CSVIn.Event%1 = \"MN\" WHERE Bull.LocalBullID IS NOT NULL")
                        .arg(n));
            // One condition serves both the count and the insert, so the accepted total agrees
            // with what is written. The tests for an empty date and sire leave out unused pairs of
            // an otherwise good row.
            const QString insertable =
                QStringLiteral(
                    "(CSVIn.Comment Is Null) AND (CSVIn.EventDate%1 Is Not Null) AND (CSVIn.SireNationalID%1 Is Not Null)")
                    .arg(n);
            accepted += csv.rows(insertable);
            if (!n.isEmpty())
                total += csv.rows(QStringLiteral("MatingDate%1 IS NOT NULL").arg(n));
            csv.sql(
                QStringLiteral(
                    "INSERT INTO Event ( NationalID, EventDate, Event, SireNationalID, SireID, Notes ) "
                    "SELECT CSVIn.NationalID, CSVIn.EventDate%1, CSVIn.Event%1, CSVIn.SireNationalID%1, "
                    "CSVIn.MatingSireID%1, CSVIn.SireName%1 FROM CSVIn WHERE ")
                    .arg(n)
                + insertable);
        }
        csv.rewrite(rewriteSelect);

        HerdRecalc recalc(context.dm, context.progress);
        context.progress.setStatus(QStringLiteral("Checking Team Breed"));
        recalc.UpdateTeamBreed();
        context.progress.setStatus(QStringLiteral("Calculating Matings & Heats"));
        recalc.UpdateAllMatings(true);
        recalc.CreateBullTeam();
        // The fault figures overlap: an unmatched cow with a bad date is in both, so accepted and
        // refused figures need not add up to the total.
        return csv.finish(
            QStringLiteral("Finished Importing Mating Data.\r\rTotal Matings In File = ")
                + num(total) + "\r" + "Total Accepted Matings = " + num(accepted) + "\r\r"
                + "Unmatched Cows = " + num(unmatched) + "\r" + "Invalid Mating Date = "
                + num(badDates) + "\r" + "Unmatched Sires = " + num(badSires) + "\r\r",
            CsvImportRun::Reopen::Datasets);
    });
}

// Records one pregnancy test per accepted row. The result is not a column of the file but follows
// from ConceptionDate: a date that meets a mating of the cow gives PI with that mating's sire, an
// empty one gives PE. A date that meets no mating refuses the row.
bool ImportPregTestsCSV(const ImportContext &context, const QString &fileName)
{
    const CsvFileCheck check{
        QStringLiteral("Importing Preg Test Data"),
        {{"CowID", "RFID"}, {"PregTestDate"}, {"ConceptionDate"}},
        QStringLiteral(
            "Please check file structure.\r\rMandatory Cow Identifier Columns : CowID or RFID\r"
            "Mandatory Data Column Titles : PregTestDate, ConceptionDate\r\r"
            "Please check your file and try again.")};
    return CsvImportRun::run(context, fileName, check, [&](CsvImportRun &csv) {
        csv.addColumns({"CowID TEXT(6)", "RFID TEXT(16)", "Cow INTEGER", "NationalID TEXT(9)",
                        "Event TEXT(2)", "EventDate DATE", "MatingDate DATE",
                        "SireNationalID TEXT(9)", "SireID TEXT(12)", "SireName TEXT(40)",
                        "Notes TEXT(100)"});
        const QString rewriteSelect =
            QStringLiteral("SELECT CowID,RFID,PregTestDate,ConceptionDate,Comment FROM CSVIn");
        csv.clearComments(rewriteSelect);
        matchByNumberThenTag(csv, context.herdCode);
        const int unmatched = csv.rows(QStringLiteral("NationalID IS NULL"));
        csv.comment(QStringLiteral("Unmatched Cow"), QStringLiteral("NationalID IS NULL"));
        csv.sql(
            QStringLiteral("UPDATE CSVIn SET EventDate = PregTestDate WHERE IsDate(PregTestDate)"));
        // EventDate is empty for a missing date as well as for an unreadable one, and both refuse
        // the row: a test must have its day.
        const int badTestDates = csv.rows(QStringLiteral("EventDate IS NULL"));
        csv.comment(QStringLiteral("Invalid Preg Test Date"), QStringLiteral("EventDate IS NULL"));
        csv.sql(QStringLiteral(
            "UPDATE CSVIn SET MatingDate = ConceptionDate WHERE IsDate(ConceptionDate)"));
        // Only a date that was given and cannot be read is a fault; an empty ConceptionDate is a
        // valid answer and leads to "NOT IN CALF".
        const QString badConception =
            QStringLiteral("(MatingDate IS NULL) AND (ConceptionDate IS NOT NULL)");
        const int badConceptions = csv.rows(badConception);
        csv.comment(QStringLiteral("Invalid Conception Date"), badConception);
        // Takes the sire from the cow's mating event of exactly that day; a mating one day earlier
        // or later does not count.
        csv.sql(QStringLiteral(
            "UPDATE CSVIn INNER JOIN Event ON (CSVIn.MatingDate = Event.EventDate) AND "
            "(CSVIn.NationalID = Event.NationalID) SET CSVIn.SireNationalID = Event.SireNationalID, "
            "CSVIn.SireID = Event.SireID WHERE LEFT(Event.Event,1)=\"M\""));
        // The empty Comment condition keeps rows already refused out of this count, and keeps
        // comment() from overwriting their reason.
        const QString noMating = QStringLiteral(
            "(SireNationalID IS NULL) AND (ConceptionDate IS NOT NULL) AND (Comment IS NULL)");
        const int noMatings = csv.rows(noMating);
        csv.comment(QStringLiteral("No Mating on ConceptionDate"), noMating);
        // Has to come before Notes is put together, which ends with this name.
        csv.sql(
            QStringLiteral("UPDATE CSVIn INNER JOIN Bull ON CSVIn.SireNationalID = Bull.NationalID "
                           "SET CSVIn.SireName = Bull.Name"));
        // In DateDiff, "w" counts whole weeks and not weekdays: a mating on 1 March and a test on
        // 12 April are 42 days apart and give "[6 WEEKS] " and the sire's name; 41 days would give
        // 5. The & operator treats a missing name as empty text, so the note is still made.
        csv.sql(QStringLiteral(
            "UPDATE CSVIn SET Event = \"PI\", Notes = \"[\" & DateDiff(\"w\",CSVIn.MatingDate,"
            "CSVIn.EventDate) & \" WEEKS] \" & SIreName WHERE SireNationalID IS NOT NULL"));
        // Together with the statement above this gives every row a code. Refused rows may get PE
        // too, but their Comment keeps them out of Event. Both codes begin with P, the letter
        // removeReplacedEvents() is given below.
        csv.sql(QStringLiteral(
            "UPDATE CSVIn SET Event = \"PE\", Notes = \"NOT IN CALF\" WHERE SireNationalID IS NULL"));
        csv.commentOverlongValues();
        const int rows = csv.rows();
        const int accepted = csv.rows(QStringLiteral("Comment Is Null"));
        removeReplacedEvents(csv, QStringLiteral("P"), QStringLiteral("EventDate"));
        // MatingDate, the converted conception date, goes into the event's ConceptionDate and is
        // empty for a PE row.
        csv.sql(QStringLiteral(
            "INSERT INTO Event ( NationalID, EventDate, Event, SireNationalID, SireID, Notes, ConceptionDate ) "
            "SELECT CSVIn.NationalID, CSVIn.EventDate, CSVIn.Event, CSVIn.SireNationalID, CSVIn.SireID, "
            "CSVIn.Notes, CSVIn.MatingDate FROM CSVIn WHERE Comment Is Null"));
        csv.rewrite(rewriteSelect);

        HerdRecalc recalc(context.dm, context.progress);
        context.progress.setStatus(QStringLiteral("Setting Preg Test Results"));
        recalc.UpdateAllPregTests();
        recalc.CreateBullTeam();
        // A false from finish(), when the commit is refused, is passed on as the result of the
        // body.
        return csv.finish(
            QStringLiteral("Finished Importing Preg Test Data.\r\rTotal Preg Tests In File = ")
                + num(rows) + "\r" + "Total Accepted Preg Tests = " + num(accepted) + "\r\r"
                + "Unmatched Cows = " + num(unmatched) + "\r" + "Invalid Preg Test Date = "
                + num(badTestDates) + "\r" + "Invalid Conception Date = " + num(badConceptions)
                + "\r" + "No Mating on Conception Date = " + num(noMatings) + "\r\r",
            CsvImportRun::Reopen::Datasets);
    });
}

} // namespace qw
