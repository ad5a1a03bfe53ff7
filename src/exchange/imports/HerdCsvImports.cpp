// The CSV imports that add to the herd: new cows, preferred mating sires.

#include "exchange/imports/CsvImportRun.h"
#include "exchange/imports/CsvImports.h"

#include "core/Common.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "core/recalc/Recalc.h"
#include "platform/Progress.h"

namespace qw {

namespace {

QString num(int n)
{
    return QString::number(n);
}

} // namespace

// Rows are matched, marked and counted in CSVIn before PreferredSires is touched. The Comment
// column carries the verdict on a row: the insert and the sire updates below take rows whose
// Comment is still null, so a new check has to mark its rows before the accepted ones are counted.
bool PreferredSiresCSV(const ImportContext &context, const QString &fileName)
{
    const CsvFileCheck check{
        QStringLiteral("Importing Preferred Sire Data"),
        {{"CowID"}, {"SireID1"}},
        QStringLiteral(
            "Please check file structure.\r\rMandatory Cow Identifier Columns : CowID\r"
            "Mandatory Data Column Titles : SireID1\rOptional Data Column Titles : SireID2, SireID3\r\r"
            "Please check your file and try again.")};
    return CsvImportRun::run(context, fileName, check, [&](CsvImportRun &csv) {
        // The SireNationalID columns are work space for the bull lookups. Each is filled from Bull
        // by its SireID, and one that stays null tells that the bull was not found.
        csv.addColumns({"Cow INTEGER", "NationalID TEXT(9)", "SireID1 TEXT(12)",
                        "SireNationalID1 TEXT(9)", "SireID2 TEXT(12)", "SireNationalID2 TEXT(9)",
                        "SireID3 TEXT(12)", "SireNationalID3 TEXT(9)"});
        // The same select serves clearComments at the start and rewrite at the end, so both deal
        // with the same columns. The work columns, such as NationalID and the sires' national IDs,
        // are left out of it.
        const QString rewriteSelect =
            QStringLiteral("SELECT CowID,SireID1,SireID2,SireID3,Comment FROM CSVIn");
        csv.clearComments(rewriteSelect);
        csv.matchCowNumbers();
        // Must follow matchCowNumbers: a NationalID still null after it is a cow without a match.
        // The count is taken for the closing message, the mark keeps the row out of the insert.
        const int unmatched = csv.rows(QStringLiteral("NationalID IS NULL"));
        csv.comment(QStringLiteral("Unmatched Cow"), QStringLiteral("NationalID IS NULL"));
        // Indexed by the sire's number, 1 to 3, to agree with the column names; element 0 is not
        // used.
        int badSires[4] = {};
        for (int n = 1; n <= 3; ++n) {
            csv.sql(QStringLiteral("UPDATE CSVIn INNER JOIN Bull ON CSVIn.SireID%1 = Bull.BullID "
                                   "SET CSVIn.SireNationalID%1 = Bull.NationalID")
                        .arg(n));
            // The first sire is required; the others only when given.
            const QString bad =
                n == 1 ? QStringLiteral("SireNationalID1 IS NULL")
                       : QStringLiteral("(SireID%1 IS NOT NULL) AND (SireNationalID%1 IS NULL)")
                             .arg(n);
            // The count looks at the sire alone and not at Comment. A row with an unmatched cow
            // and an unknown SireID1 adds one to both totals, so the totals in the message can
            // come to more than the number of rejected rows.
            badSires[n] = csv.rows(bad);
            csv.commentWhereEmpty(QStringLiteral("Unmatched SireID%1").arg(n), bad);
        }
        // A cow holds one row of preferred sires: two rows of hers in a file cannot both be it.
        csv.commentDuplicateCows();
        csv.commentOverlongValues();
        const int rows = csv.rows();
        // Taken after the last mark, since a later one would make the number too high.
        const int accepted =
            csv.rows(QStringLiteral("(NationalID IS NOT NULL) AND (Comment IS NULL)"));
        // The old rows go before the insert, so that a cow in the file does not end with two rows
        // of preferred sires.
        csv.sql(QStringLiteral(
            "DELETE * FROM PreferredSires WHERE NationalID In (SELECT NationalID FROM CSVIn)"));
        // The row is made with its first sire alone. That one is required, while the second and
        // third may be blank and are filled in by the updates that follow.
        csv.sql(QStringLiteral(
            "INSERT INTO PreferredSires ( NationalID, SireNationalID1 ) SELECT CSVIn.NationalID, "
            "CSVIn.SireNationalID1 FROM CSVIn WHERE (CSVIn.NationalID IS NOT NULL) AND "
            "(CSVIn.SireNationalID1 IS NOT NULL) AND (Comment IS NULL)"));
        // A blank or unknown second or third sire has a null national ID and is passed over, which
        // leaves that column of the new row empty.
        for (int n = 2; n <= 3; ++n)
            csv.sql(
                QStringLiteral(
                    "UPDATE PreferredSires INNER JOIN CSVIn ON PreferredSires.NationalID = "
                    "CSVIn.NationalID SET PreferredSires.SireNationalID%1 = CSVIn.SireNationalID%1 "
                    "WHERE (CSVIn.Comment IS NULL) AND (CSVIn.SireNationalID%1 IS NOT NULL)")
                    .arg(n));
        // Bull IDs and names are copied from Bull by national ID, so this has to wait until the
        // three national IDs are in place. The join does not involve CSVIn: rows of cows outside
        // the file get their bull's present ID and name too.
        for (int n = 1; n <= 3; ++n)
            csv.sql(
                QStringLiteral(
                    "UPDATE PreferredSires INNER JOIN Bull ON PreferredSires.SireNationalID%1 = "
                    "Bull.NationalID SET PreferredSires.SireBullID%1 = Bull.BullID, "
                    "PreferredSires.SireName%1 = Bull.Name")
                    .arg(n));
        csv.rewrite(rewriteSelect);
        // A row that names no sire in any of its three places holds nothing and is removed,
        // whether or not its cow was in the file.
        csv.sql(QStringLiteral(
            "DELETE * FROM PreferredSires WHERE (PreferredSires.SireNationalID1 Is Null) AND "
            "(PreferredSires.SireNationalID2 Is Null) AND (PreferredSires.SireNationalID3 Is Null)"));
        return csv.finish(
            QStringLiteral("Finished Importing Preferred Sires.\r\rTotal Cows In File = ")
                + num(rows) + "\r" + "Total Accepted Cows = " + num(accepted) + "\r\r"
                + "Unmatched Cows = " + num(unmatched) + "\r" + "Invalid SireID1 = "
                + num(badSires[1]) + "\r" + "Invalid SireID2 = " + num(badSires[2]) + "\r"
                + "Invalid SireID3 = " + num(badSires[3]) + "\r\r",
            CsvImportRun::Reopen::Nothing);
    });
}

// Each row is checked in CSVIn and gets a Comment when it fails; rows without one become cows.
// Herds are added before the cows that belong to them, and status codes and pedigrees are rebuilt
// last, when the new cows are in the table.
bool CowMergeCSV(const ImportContext &context, const QString &fileName)
{
    const CsvFileCheck check{
        QStringLiteral("Importing Cow Data"),
        {{"Herdcode"}, {"CowID"}},
        QStringLiteral(
            "Please check file structure.\r\rMandatory Herd Identifier Column : Herdcode\r"
            "Mandatory Cow Identifier Columns : CowID\rOptional Data Column Titles : Name, StudName, "
            "DateOfBirth, Breed, SireID, DamHerdcode, DamID, NLISID, RFID, CalvingDate\r\r"
            "Please check your file and try again.")};
    return CsvImportRun::run(context, fileName, check, [&](CsvImportRun &csv) {
        // Asked before addColumns puts in DateOfBirth and CalvingDate itself. Afterwards the
        // answer would be yes for every file, and the date checks below could no longer tell the
        // file's own text from the added columns.
        const bool fileDates[2] = {csv.hasColumn(QStringLiteral("DateOfBirth")),
                                   csv.hasColumn(QStringLiteral("CalvingDate"))};
        csv.dropFileColumn(QStringLiteral("NationalID")); // the file's national IDs are not taken
        // The file's dates stay text and are tested below; the dates stored are converted.
        csv.addColumns({"Cow INTEGER", "NationalID TEXT(9)", "Name TEXT(16)", "StudName TEXT(40)",
                        "DateOfBirth DATE", "Breed TEXT(4)", "SireID TEXT(12)",
                        "SireNationalID TEXT(9)", "DamHerdcode TEXT(7)", "DamID TEXT(6)",
                        "Dam INTEGER", "DamNationalID TEXT(9)", "NLISID TEXT(16)", "RFID TEXT(16)",
                        "CalvingDate DATE"});
        const QString rewriteSelect = QStringLiteral(
            "SELECT CowID,Herdcode,Name, StudName, DateOfBirth, Breed, SireID, DamHerdcode, DamID, NLISID, "
            "RFID, CalvingDate,Comment FROM CSVIn");
        csv.clearComments(rewriteSelect);
        // Accepts a number of at most six characters with no decimal point and not below zero.
        // "1234" passes, "12.5" fails on the point, "1234567" on its length and "-5" on its value.
        // The one arg call fills in the column name at all four places.
        const QString wholeNumber = QStringLiteral(
            "IsNumeric(CSVIn.%1) AND InStr(CSVIn.%1, '.') = 0 AND Len(CSVIn.%1) < 7 AND Val(CSVIn.%1) >= 0");
        // Cow and Dam stay null when the text is not such a number. The checks below rely on that
        // null instead of testing the text again.
        csv.sql(QStringLiteral("UPDATE CSVIn SET Cow = CowID WHERE ") + wholeNumber.arg("CowID"));
        csv.sql(QStringLiteral("UPDATE CSVIn SET Dam = DamID WHERE ") + wholeNumber.arg("DamID"));
        // Six digits are cut from the right of the padded number: cow 123 becomes "000000123" and
        // then "#QW000123", nine characters, as wide as the column. The herd code plays no part,
        // so cows numbered 123 in two herds come to the same ID; the check against Cow further
        // down turns away a row whose ID is taken.
        csv.sql(QStringLiteral(
            "UPDATE CSVIn SET CSVIn.NationalID = \"#QW\" + Right(\"000000\" + CStr(Cow),6) "
            "WHERE Cow IS NOT NULL"));
        csv.comment(QStringLiteral("Invalid CowID"), QStringLiteral("Cow IS NULL"));
        // Done before the codes are measured and compared with Herd and Cow, so that they are
        // stored in capitals as well.
        csv.sql(QStringLiteral(
            "UPDATE CSVIn SET Herdcode = UCase(Herdcode), DamHerdcode = UCase(DamHerdcode)"));
        csv.commentWhereEmpty(QStringLiteral("Blank Herdcode"), QStringLiteral("Herdcode IS NULL"));
        // A dam is known by herd and number together, so her herd code is required as soon as
        // DamID is given. With no DamID, a blank is accepted.
        csv.commentWhereEmpty(QStringLiteral("Blank Dam Herdcode"),
                              QStringLiteral("(DamID IS NOT NULL) AND (DamHerdcode IS NULL)"));
        csv.commentWhereEmpty(QStringLiteral("Herdcode More Than 7 Chars"),
                              QStringLiteral("Len(Herdcode) > 7"));
        csv.commentWhereEmpty(QStringLiteral("Dam Herdcode More Than 7 Chars"),
                              QStringLiteral("Len(DamHerdcode) > 7"));
        csv.sql(QStringLiteral(
            "UPDATE CSVIn SET Breed = UCase(Breed), Name = UCase(Name), StudName = UCase(StudName)"));
        csv.commentWhereEmpty(QStringLiteral("Short Name More Than 16 Chars"),
                              QStringLiteral("Len(Name) > 16"));
        csv.commentWhereEmpty(QStringLiteral("Stud Name More Than 40 Chars"),
                              QStringLiteral("Len(StudName) > 40"));
        csv.commentDuplicateCows();
        // The total of existing cows below is counted by this exact text; a change of wording has
        // to be made in both places.
        csv.commentWhereEmpty(
            QStringLiteral("Cow Already Exists"),
            QStringLiteral("EXISTS (SELECT * FROM Cow WHERE (Cow.Herdcode = CSVIn.Herdcode) "
                           "AND (Cow.CowID = CSVIn.Cow))"));
        if (fileDates[0])
            csv.commentWhereEmpty(
                QStringLiteral("Invalid Date Of Birth"),
                QStringLiteral("(DateOfBirth IS NOT NULL) AND NOT IsDate(DateOfBirth)"));
        if (fileDates[1])
            csv.commentWhereEmpty(
                QStringLiteral("Invalid Calving Date"),
                QStringLiteral("(CalvingDate IS NOT NULL) AND NOT IsDate(CalvingDate)"));
        csv.sql(QStringLiteral("UPDATE CSVIn INNER JOIN Bull ON CSVIn.SireID = Bull.BullID "
                               "SET CSVIn.SireNationalID = Bull.NationalID"));
        // A blank SireID is accepted. Only one that was given and found no bull is marked.
        csv.commentWhereEmpty(QStringLiteral("Invalid SireID"),
                              QStringLiteral("(SireID IS NOT NULL) AND (SireNationalID IS NULL)"));
        // Dams are looked up among the cows on the farm at this point, before the file's own cows
        // are inserted. A dam who is herself new in this file is therefore not found, and her
        // calf's row is marked with an invalid dam ID. So is a row whose DamID was no whole
        // number, because its Dam is null.
        csv.sql(
            QStringLiteral("UPDATE CSVIn INNER JOIN Cow ON (CSVIn.DamHerdcode = Cow.Herdcode) AND "
                           "(CSVIn.Dam = Cow.CowID) SET CSVIn.DamNationalID = Cow.NationalID"));
        csv.commentWhereEmpty(QStringLiteral("Invalid Dam ID"),
                              QStringLiteral("(DamID IS NOT NULL) AND (DamNationalID IS NULL)"));
        // The IDs made above from the cow numbers must not meet one already in Cow.
        csv.commentWhereEmpty(QStringLiteral("Duplicate NationalID Created"),
                              QStringLiteral("NationalID IN (SELECT NationalID FROM Cow)"));
        csv.commentOverlongValues();

        // The totals wait for the last check. Rejected rows are worked out as the difference: 50
        // rows with 46 accepted give 4.
        const int rows = csv.rows();
        const int existing = csv.rows(QStringLiteral("Comment = \"Cow Already Exists\""));
        const int accepted = csv.rows(QStringLiteral("Comment IS NULL"));
        // Herds come only from the rows that are taken; each new herd is listed for the farmer.
        QString newHerds;
        {
            // The list has to be read before the insert into Herd, because afterwards the left
            // join would find no herd lacking. The inner block ends the dataset before that insert
            // runs.
            db::Dataset q(&context.dm.db, QStringLiteral("qNewHerds"));
            q.setSql(
                QStringLiteral("SELECT DISTINCT CSVIn.HerdCode FROM CSVIn LEFT JOIN Herd ON "
                               "CSVIn.HerdCode = Herd.HerdCode WHERE (Herd.HerdCode Is Null) AND "
                               "(CSVIn.Comment Is Null)"));
            q.open();
            for (; !q.eof(); q.next())
                newHerds += q.value(QStringLiteral("HerdCode")).toString() + QStringLiteral("\r");
        }
        csv.sql(QStringLiteral(
            "INSERT INTO Herd ( HerdCode ) SELECT DISTINCT CSVIn.HerdCode FROM CSVIn LEFT JOIN "
            "Herd ON CSVIn.HerdCode = Herd.HerdCode WHERE (Herd.HerdCode Is Null) AND "
            "(CSVIn.Comment Is Null)"));
        // The file's RFID is stored in the column NLISRF, and the checked number Cow goes in as
        // CowID rather than the file's text.
        csv.sql(QStringLiteral(
            "INSERT INTO Cow ( NationalID, Herdcode, CowID, Name, StudName, DateOfBirth, Breed, SireNationalID, "
            "DamNationalID, NLISID, NLISRF, CalvingDate ) SELECT CSVIn.NationalID, CSVIn.Herdcode, CSVIn.Cow, "
            "CSVIn.Name, CSVIn.StudName, CSVIn.DateOfBirth, CSVIn.Breed, CSVIn.SireNationalID, "
            "CSVIn.DamNationalID, CSVIn.NLISID, CSVIn.RFID, CSVIn.CalvingDate FROM CSVIn WHERE CSVIn.Comment Is Null"));
        // A cow who came with a calving date starts in milk with calving code N. The others keep
        // what the insert gave them until CheckStatus runs.
        csv.sql(QStringLiteral(
            "UPDATE Cow INNER JOIN CSVIn ON Cow.NationalID = CSVIn.NationalID SET Cow.Status = "
            "\"In Milk\", Cow.CalvingCode = \"N\" WHERE (CSVIn.CalvingDate Is Not Null) AND "
            "(CSVIn.Comment Is Null)"));
        // Reaches the herds of accepted rows that have no LastDPC yet, whether new or on the farm
        // before. A date already there is kept.
        csv.sql(QStringLiteral(
            "UPDATE DISTINCTROW CSVIn INNER JOIN Herd ON CSVIn.HerdCode = Herd.HerdCode "
            "SET Herd.LastDPC = Now() WHERE (Herd.LastDPC Is Null) AND (CSVIn.Comment Is Null)"));
        csv.rewrite(rewriteSelect);

        // Both steps work on the Cow table, so they come after the inserts and the status update.
        HerdRecalc recalc(context.dm, context.progress);
        context.progress.setStatus(QStringLiteral("Updating Cow Status Codes"));
        recalc.CheckStatus();
        context.progress.setStatus(QStringLiteral("Building Animal Pedigree"));
        recalc.BuildAllPedigree();
        return csv.finish(QStringLiteral("Finished Importing Cows.\r\rTotal Cows In File = ")
                              + num(rows) + "\r" + "Total Accepted Cows = " + num(accepted) + "\r\r"
                              + "Existing Cows = " + num(existing) + "\r"
                              + "Total Rejected = " + num(rows - accepted) + "\r\r"
                              + "New Herds Added:" + "\r" + newHerds + "\r\r",
                          CsvImportRun::Reopen::Datasets);
    });
}

} // namespace qw
