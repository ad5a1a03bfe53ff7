// The CSV imports that change cows' own records: NLIS tags, activity IDs, live weights.

#include "exchange/imports/CsvImportRun.h"
#include "exchange/imports/CsvImports.h"

#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "core/transactions/Transactions.h"
#include "platform/Progress.h"

namespace qw {

namespace {

// Wraps QString::number so that the summaries can be joined with plus signs; an int added to a
// QString would not come out as its digits.
QString num(int n)
{
    return QString::number(n);
}

// Holds for a tag of 16 characters whose fourth is a space, such as "123 456789012345" (3 + 1 +
// 12). The columns carry the table name because the condition is appended to an UPDATE that joins
// Cow to CSVIn.
const QString validRfid =
    QStringLiteral("(Len(CSVIn.RFID) = 16) AND (Mid(CSVIn.RFID,4,1) = \" \")");

} // namespace

// Finds each row's cow by cow number within the herd, then by NLISID, then by RFID, and copies the
// valid tags to the cows found. A comment here informs the farmer and does not by itself stop an
// update.
bool ImportNLISCSV(const ImportContext &context, const QString &fileName)
{
    // One inner list means that any one of the three titles is enough to accept the file.
    const CsvFileCheck check{
        QStringLiteral("Importing NLIS Data"),
        {{"CowID", "NLISID", "RFID"}},
        QStringLiteral("Please check file structure.\r\rOptional Columns : CowID, NLISID, RFID\r\r"
                       "Please check your file and try again.")};
    return CsvImportRun::run(context, fileName, check, [&](CsvImportRun &csv) {
        // Columns the file lacks are created here, because the statements below name all of them
        // even when the file has only one. Cow and NationalID are working columns that the
        // rewritten file leaves out.
        csv.addColumns({"CowID TEXT(6)", "NLISID TEXT(16)", "RFID TEXT(16)", "Cow INTEGER",
                        "NationalID TEXT(9)"});
        // This SELECT has to stay the same as the one given to rewrite below: clearComments
        // compares its output with the farmer's file to recognise an earlier rewrite.
        csv.clearComments(QStringLiteral("SELECT CowID,NLISID,RFID,Comment FROM CSVIn"));
        csv.matchCowNumbers();
        // Only rows still without a cow are looked up, so the earlier match wins. A row whose
        // CowID found cow A stays with A even when its NLISID is on file for cow B.
        csv.sql(
            QStringLiteral("UPDATE CSVIn INNER JOIN Cow ON CSVIn.NLISID = Cow.NLISID "
                           "SET CSVIn.NationalID = Cow.NationalID WHERE CSVIn.NationalID IS NULL"));
        csv.sql(
            QStringLiteral("UPDATE CSVIn INNER JOIN Cow ON CSVIn.RFID = Cow.NLISRF "
                           "SET CSVIn.NationalID = Cow.NationalID WHERE CSVIn.NationalID IS NULL"));
        // Every later test requires a NationalID, so an unmatched row keeps this comment.
        csv.comment(QStringLiteral("Unmatched Cow"), QStringLiteral("NationalID IS NULL"));
        csv.comment(QStringLiteral("Invalid RFID"),
                    QStringLiteral(
                        "(RFID IS NOT NULL) AND (LEN(RFID) <> 16) AND (NationalID IS NOT NULL)"));
        // Catches tags of the right length with something other than a space in fourth place, such
        // as "1234567890123456". The text equals that of the length test, so a row failing both is
        // counted once.
        csv.comment(
            QStringLiteral("Invalid RFID"),
            QStringLiteral(
                "(RFID IS NOT NULL) AND (MID(RFID,4,1) <> \" \") AND (NationalID IS NOT NULL)"));
        // An RFID comment stays: the NLISID comment goes only where no comment is yet.
        csv.commentWhereEmpty(
            QStringLiteral("Invalid NLISID"),
            QStringLiteral(
                "(NLISID IS NOT NULL) AND (LEN(NLISID) <> 16) AND (NationalID IS NOT NULL)"));

        const QString herd = QuoteSQL(context.herdCode);
        const auto herdCows = [&](const QString &column) {
            return csv.count(
                QStringLiteral("SELECT * FROM Cow WHERE (Herdcode = %1) AND (%2 Is Not Null)")
                    .arg(herd, column));
        };
        const int rows = csv.rows();
        // Counted by NationalID and not by comment, so a matched cow with a bad tag still counts
        // as matched.
        const int matched = csv.rows(QStringLiteral("NationalID IS NOT NULL"));
        const int badRfid =
            csv.rows(QStringLiteral("(RFID IS NOT NULL) AND (Comment = \"Invalid RFID\")"));
        // A row with two bad tags carries only the RFID comment, so it counts under the invalid
        // RFIDs and not here.
        const int badNlis =
            csv.rows(QStringLiteral("(NLISID IS NOT NULL) AND (Comment = \"Invalid NLISID\")"));
        // Both counts must be taken before the updates below, since the added figures are the
        // differences. With 80 tagged cows before and 85 after, 5 were added; replacing a cow's
        // tag adds none.
        const int rfidBefore = herdCows(QStringLiteral("NLISRF"));
        const int nlisBefore = herdCows(QStringLiteral("NLISID"));
        // Each value is written only where it passed its own test: a bad tag never replaces a
        // good one, and a row's comment about the other tag does not hold it back.
        csv.sql(QStringLiteral("UPDATE Cow INNER JOIN CSVIn ON Cow.NationalID = CSVIn.NationalID "
                               "SET Cow.NLISID = CSVIn.NLISID WHERE (CSVIn.NLISID Is Not Null) "
                               "AND (Len(CSVIn.NLISID) = 16)"));
        csv.sql(QStringLiteral("UPDATE Cow INNER JOIN CSVIn ON Cow.NationalID = CSVIn.NationalID "
                               "SET Cow.NLISRF = CSVIn.RFID WHERE (CSVIn.RFID Is Not Null) AND ")
                + validRfid);
        const int rfidAdded = herdCows(QStringLiteral("NLISRF")) - rfidBefore;
        const int nlisAdded = herdCows(QStringLiteral("NLISID")) - nlisBefore;
        // Drops CSVIn once the file is written, so each count and update that reads the table has
        // to come before it.
        csv.rewrite(QStringLiteral("SELECT CowID,NLISID,RFID,Comment FROM CSVIn"));
        // Open datasets are reloaded after the commit because cows' tags have changed.
        return csv.finish(QStringLiteral("Finished Importing NLIS Data.\r\rTotal Cows In File = ")
                              + num(rows) + "\r" + "Total Matched Cows = " + num(matched) + "\r\r"
                              + "Unmatched Cows = " + num(rows - matched) + "\r"
                              + "Invalid RFID's = " + num(badRfid) + "\r" + "Invalid NLISID's = "
                              + num(badNlis) + "\r\r" + "RFID's Added = " + num(rfidAdded) + "\r"
                              + "NLISID's Added = " + num(nlisAdded) + "\r",
                          CsvImportRun::Reopen::Datasets);
    });
}

// Here a row is taken only if it carries no comment at all, so the order of the tests decides both
// what is imported and which reason the farmer reads.
bool ImportActivityIDCSV(const ImportContext &context, const QString &fileName)
{
    // Two lists, both to be satisfied: the ActivityID title, and either CowID or RFID.
    const CsvFileCheck check{
        QStringLiteral("Importing Activity ID Data"),
        {{"ActivityID"}, {"CowID", "RFID"}},
        QStringLiteral(
            "Please check file structure.\r\rMandatory Cow Identifier Columns : CowID or RFID\r"
            "Mandatory Data Column Titles : ActivityID\r\rPlease check your file and try again.")};
    return CsvImportRun::run(context, fileName, check, [&](CsvImportRun &csv) {
        csv.addColumns({"CowID TEXT(6)", "Cow INTEGER", "RFID TEXT(16)", "NationalID TEXT(9)",
                        "ActivityID TEXT(15)"});
        csv.clearComments(QStringLiteral("SELECT CowID,RFID,ActivityID,Comment FROM CSVIn"));
        csv.matchCowNumbers();
        // The tag is a fallback for rows whose cow number found no cow.
        csv.sql(
            QStringLiteral("UPDATE CSVIn INNER JOIN Cow ON CSVIn.RFID = Cow.NLISRF "
                           "SET CSVIn.NationalID = Cow.NationalID WHERE CSVIn.NationalID IS NULL"));
        // Comes before the unmatched test because the first comment stays. CowID "12a" leaves Cow
        // empty and reads "Invalid Cow ID"; "999", a proper number that no cow of the herd has,
        // reads "Unmatched Cow".
        csv.commentWhereEmpty(
            QStringLiteral("Invalid Cow ID"),
            QStringLiteral("(CowID IS NOT NULL) AND (Cow IS NULL) AND (NationalID IS NULL)"));
        csv.commentWhereEmpty(QStringLiteral("Unmatched Cow"),
                              QStringLiteral("NationalID IS NULL"));
        const int unmatched = csv.rows(QStringLiteral("NationalID IS NULL"));
        csv.commentDuplicateCows();
        // Written over whatever comment is there: a row without an activity ID says so even if its
        // cow is unmatched or repeated.
        csv.comment(QStringLiteral("No Activity ID"), QStringLiteral("ActivityID IS NULL"));
        // Each row sharing the ID is refused, the first one included, as nothing tells which is
        // right. Count skips empty values, so rows without an ID are not duplicates of each other.
        csv.commentWhereEmpty(QStringLiteral("Duplicate Activity ID"),
                              QStringLiteral("ActivityID IN (SELECT ActivityID FROM CSVIn "
                                             "GROUP BY ActivityID HAVING Count(ActivityID) > 1)"));
        // Has to run before the accepted rows are counted and written, because its comment also
        // refuses the row.
        csv.commentOverlongValues();
        const int inFile = csv.rows(QStringLiteral("ActivityID IS NOT NULL"));
        // Rows with a repeated cow already carry a comment, so each accepted row stands for a
        // different cow.
        const int accepted =
            csv.rows(QStringLiteral("(Comment Is Null) AND (NationalID IS NOT NULL)"));
        csv.sql(
            QStringLiteral("UPDATE Cow INNER JOIN CSVIn ON Cow.NationalID = CSVIn.NationalID "
                           "SET Cow.ActivityID = CSVIn.ActivityID WHERE (CSVIn.Comment Is Null)"));
        csv.rewrite(QStringLiteral("SELECT CowID,RFID,ActivityID,Comment FROM CSVIn"));
        return csv.finish(
            QStringLiteral("Finished Importing Activity ID Data.\r\rTotal Activity ID's In File = ")
                + num(inFile) + "\r" + "Total Accepted Activity ID" + "'" + "s = " + num(accepted)
                + "\r\r" + "Unmatched or Invalid Cows = " + num(unmatched) + "\r\r",
            CsvImportRun::Reopen::Datasets);
    });
}

// Adds weighings to Liveweight, then refreshes the ages and previous weights that depend on them.
// Rows that cannot be used are passed over without a comment.
bool ImportWeightCSV(const ImportContext &context, const QString &fileName)
{
    const CsvFileCheck check{
        QStringLiteral("Importing Weight Data"),
        {{"WeightDate"}, {"Weight"}, {"CowID", "RFID"}},
        QStringLiteral(
            "Please check file structure.\r\rMandatory Cow Identifier Columns : CowID or RFID\r"
            "Mandatory Data Column Titles : WeightDate, Weight\r\rPlease check your file and try again.")};
    return CsvImportRun::run(context, fileName, check, [&](CsvImportRun &csv) {
        const QString herd = QuoteSQL(context.herdCode);
        const QString herdWeights =
            QStringLiteral("SELECT Liveweight.* FROM Cow INNER JOIN Liveweight ON "
                           "Cow.NationalID = Liveweight.NationalID WHERE Herdcode = ")
            + herd;
        // Taken before the insert; the number added is the later count less this one, so weighings
        // already on file do not count.
        const int before = csv.count(herdWeights);
        // Weighed and Kg are typed copies of the file's WeightDate and Weight. They stay empty
        // where the text does not convert, and the insert skips rows where either is empty.
        csv.addColumns(
            {"CowID TEXT(6)", "RFID TEXT(16)", "Cow INTEGER", "Weighed DATETIME", "Kg INTEGER"});
        // Sets only the cow number, as this import adds no NationalID column to CSVIn; the insert
        // looks the cow up by number and herd.
        csv.sql(
            QStringLiteral("UPDATE CSVIn SET CSVIn.Cow = CSVIn.CowID WHERE IsNumeric(CSVIn.CowID) "
                           "AND InStr(CSVIn.CowID, '.') = 0 AND Len(CSVIn.CowID) < 10"));
        // A tag is looked for among the herd's cows only: a cow number means a cow of this herd.
        csv.sql(
            QStringLiteral("UPDATE CSVIn INNER JOIN Cow ON CSVIn.RFID = Cow.NLISRF SET CSVIn.Cow = "
                           "[Cow].[CowID] WHERE (CSVIn.Cow Is Null) AND (Cow.Herdcode = %1)")
                .arg(herd));
        csv.sql(QStringLiteral("UPDATE CSVIn SET Weighed = WeightDate WHERE IsDate(WeightDate)"));
        csv.sql(QStringLiteral("UPDATE CSVIn SET Kg = Weight WHERE IsNumeric(Weight)"));
        // A weighing already on file (same cow, day and weight) is not added twice.
        csv.sql(
            QStringLiteral(
                "INSERT INTO LiveWeight ( NationalID, WeightDate, Weight ) "
                "SELECT DISTINCT Cow.NationalID, CSVIn.Weighed, CSVIn.Kg "
                "FROM CSVIn INNER JOIN Cow ON CSVIn.Cow = Cow.CowID "
                "WHERE (Cow.HerdCode = %1) AND (CSVIn.Weighed Is Not Null) AND (CSVIn.Kg Is Not Null) "
                "AND NOT EXISTS (SELECT * FROM LiveWeight AS W WHERE W.NationalID = Cow.NationalID "
                "AND W.WeightDate = CSVIn.Weighed AND W.Weight = CSVIn.Kg)")
                .arg(herd));
        // The insert leaves AgeInMonths unset, so it is worked out here, for all the herd's
        // weighings. DateDiff "m" counts month boundaries: born 31 January and weighed 1 February
        // gives 1.
        csv.sql(
            QStringLiteral(
                "UPDATE Liveweight INNER JOIN Cow ON Liveweight.NationalID = Cow.NationalID "
                "SET Liveweight.AgeInMonths = DateDiff(\"m\",[Cow].[DateOfBirth],[LiveWeight].[WeightDate]) "
                "WHERE Cow.Herdcode = ")
            + herd);
        // Previous weights change only for the cows weighed now.
        context.progress.start(QStringLiteral("Updating Previous Weights"), 0);
        Tdm &dm = context.dm;
        QStringList weighed;
        {
            // The cows are listed in full first, which gives the progress bar its maximum. The
            // query reads CSVIn, so it must come before rewrite drops the table.
            db::Dataset q(&dm.db, QStringLiteral("qWeighed"));
            q.setSql(QStringLiteral("SELECT DISTINCT Cow.NationalID FROM CSVIn INNER JOIN Cow ON "
                                    "CSVIn.Cow = Cow.CowID WHERE Cow.HerdCode = ")
                     + herd);
            q.open();
            for (; !q.eof(); q.next())
                weighed << q.value(QStringLiteral("NationalID")).toString();
        }
        context.progress.setMaximum(int(weighed.size()));
        for (const QString &id : weighed) {
            TTransactions::CalcPrevWeights(id);
            context.progress.step();
        }
        csv.rewrite(QString()); // the file stays as the farmer saved it
        const int added = csv.count(herdWeights) - before;
        // With no rewrite asked for, the farmer sees the summary alone, without the lines about a
        // backup and comments.
        return csv.finish(QStringLiteral("Finished Importing Weight Data.\r\r") + num(added)
                              + QStringLiteral(" Weights Added."),
                          CsvImportRun::Reopen::Nothing);
    });
}

} // namespace qw
