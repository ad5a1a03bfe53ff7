/*
 * Writes two text files about a herd's cows, one of cows in calf and one for mating advice. Both
 * follow the same path: a work table is dropped if left over, filled by SQL, exported as CSV into
 * a staging folder, read back as lines and written to the target in Windows-1252. The work tables
 * have fixed names, InCalf and GMS, so two runs on the same database must not overlap. Each is
 * dropped again when its function ends, also when an exception ends it.
 */
#include "exchange/exports/FertilityExports.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/csv/CsvExport.h"
#include "core/csv/CsvText.h"
#include "core/db/Jet.h"
#include "exchange/dif/WorkTables.h"
#include "exchange/exports/ExportFiles.h"
#include "platform/TextCodec.h"
#include "shell/GroupFiles.h"

#include <QFile>
#include <QFileInfo>

namespace qw::exports {

namespace {

void dropQuietly(Tdm &dm, const QString &table)
{
    // Marks the failure of dropping a table that does not exist as expected, for as long as this
    // object lives.
    SwallowedFailures::Expected missing(dm.swallowed);
    dm.RunSQL(QStringLiteral("DROP TABLE [%1]").arg(table));
}

QString herdField(Tdm &dm, const QString &herdCode, const QString &field)
{
    return dm.GetSQLString(
        QStringLiteral("SELECT %1 FROM Herd WHERE HerdCode = %2").arg(field, QuoteSQL(herdCode)),
        field);
}

// The lines a CSV export wrote (none when it wrote no file).
QStringList csvLines(const QString &path)
{
    QStringList lines;
    if (QFileInfo::exists(path))
        text::readLines(path, lines);
    // Only blank lines at the end go; one between rows stays. This keeps the target from ending in
    // empty lines.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void writeLinesOrRaise(const QString &path, const QStringList &lines)
{
    QString why;
    if (!text::writeLines(path, lines, text::Encoding::Windows1252, &why))
        throw InOutError(QStringLiteral("Cannot write %1: %2").arg(path, why));
}

QString twoDigitDate(const QString &column)
{
    // Day and month are padded by putting "0" in front and keeping the last two characters: 5
    // March 2024 becomes "05/03/24", while day 15 goes through "015" to "15". The result is eight
    // characters, the width of the date columns in GMS. A Null date stays Null.
    return QStringLiteral(
               "IIf(%1 Is Null,Null,Right(\"0\"+CStr(Day(%1)),2)+\"/\"+Right(\"0\"+CStr(Month(%1)),2)"
               "+\"/\"+Right(CStr(Year(%1)),2))")
        .arg(column);
}

// The condition of a group file, bracketed whole (the group's own WHERE dropped), so that the
// herd limit is put around all of it.
QString groupCondition(const QString &group)
{
    // The name is checked before GroupSQL uses it. The six characters cut off below are the length
    // of "WHERE" and one blank; a group without a condition gives an empty string.
    requireFileNamePart(group, QStringLiteral("Group"));
    const QString where = GroupSQL(group);
    return where.isEmpty() ? QString() : where.mid(6);
}

} // namespace

int WriteInCalfFile(Tdm &dm, const QString &herdCode, bool herdRecording, const QString &target,
                    Progress *progress)
{
    const QString script = programFile(QStringLiteral("Settings\\CheckInCalf.SQL"));
    // The script is optional: without it the table is built from the data as it stands.
    if (QFileInfo::exists(script))
        dm.RunFileSQLByLine(script, false, QString());

    const QString table = QStringLiteral("InCalf");
    dropQuietly(dm, table);
    struct Drop {
        Tdm &dm;
        ~Drop() { dropQuietly(dm, QStringLiteral("InCalf")); }
    } drop{dm};
    // herdRecording picks between the two table layouts. The delete that follows names Null
    // separately because a comparison with Null is never true, so "<>" alone would keep rows
    // without a herd code.
    dif::CreateIOTable(dm,
                       herdRecording ? QStringLiteral("InCalf") : QStringLiteral("InCalfNoLact"),
                       true, false, herdCode, progress);
    // Made-up IDs are cleared, so the herd is checked on the table's own column as well.
    dm.RunSQLParams(QStringLiteral("DELETE FROM InCalf WHERE HerdCode <> ? OR HerdCode Is Null"),
                    {herdCode});

    // The rows get a folder of their own, so InCalf.csv cannot clash with a target of the same
    // name. The target is written only after the export has finished.
    StagingFolder staging(QFileInfo(target).absolutePath());
    const QString rowsFile = staging.path(QStringLiteral("InCalf.csv"));
    const int rows =
        ExportCSV(dm.db, QStringLiteral("SELECT * FROM InCalf"), rowsFile, false, progress);
    // This heading line is put before the rows and is not part of the returned count.
    QStringList lines{QStringLiteral("Farmer ID,") + herdCode + QLatin1Char(',')
                      + herdField(dm, herdCode, QStringLiteral("Name")) + QLatin1Char(',')
                      + herdField(dm, herdCode, QStringLiteral("Address3"))};
    lines << csvLines(rowsFile);
    writeLinesOrRaise(target, lines);
    return rows;
}

QString gmsChoiceText(GmsCows cows, const QString &group)
{
    switch (cows) {
    case GmsCows::All: return QStringLiteral("All Cows");
    case GmsCows::Unmated: return QStringLiteral("Unmated Cows");
    case GmsCows::Group: break;
    }
    return group;
}

int WriteGMSFile(Tdm &dm, const QString &herdCode, GmsCows cows, const QString &group,
                 const QString &target, Progress *progress)
{
    QString condition;
    switch (cows) {
    case GmsCows::All:
        condition = QStringLiteral("Cow.Status in (\"Heifer\",\"In Milk\",\"Dry\")");
        break;
    case GmsCows::Unmated:
        condition = QStringLiteral(
            "(Cow.Status in (\"Heifer\",\"In Milk\",\"Dry\")) AND (Cow.LastMatingSireID Is Null)");
        break;
    // A group brings its own condition, so the status limits of the other two choices do not apply
    // to it.
    case GmsCows::Group: condition = groupCondition(group); break;
    }
    // AND binds tighter than OR, so a group condition "A OR B" has to stand as (A OR B) AND
    // (herd); without the brackets, cows of other herds that meet A would get in. An empty
    // condition leaves the herd limit alone, which takes the whole herd.
    const QString where =
        QStringLiteral(" WHERE ")
        + (condition.isEmpty() ? QString()
                               : QStringLiteral("(") + condition + QStringLiteral(") AND "))
        + QStringLiteral("(Cow.Herdcode = %1)").arg(QuoteSQL(herdCode));

    dropQuietly(dm, QStringLiteral("GMS"));
    struct Drop {
        Tdm &dm;
        ~Drop() { dropQuietly(dm, QStringLiteral("GMS")); }
    } drop{dm};
    const auto run = [&](const QString &sql) { db::jet::exec(dm.db, sql); };
    // NationalID serves only as the key for the lactation update and is dropped before the export.
    run(QStringLiteral(
        "CREATE TABLE GMS (NationalID TEXT(9), MGGS TEXT(9), MGS TEXT(9), Sire TEXT(9), Lact TEXT(2), "
        "CalvingDate TEXT(8), LastHeat TEXT(8), AVPI TEXT(8), CowID TEXT(6), Breed TEXT(4), "
        "DateOfBirth TEXT(8))"));
    // The LEFT JOINs keep cows whose dam, grand-dam or lactations are not on file, with Null in
    // those columns. The grouping folds a cow's lactations into one row. AVPI averages fat times
    // 0.3 plus protein times 0.7: lactations of 100/110 and 90/100 give 107 and 97, so "102". A
    // lactation lacking either figure is left out of the average.
    run(QStringLiteral(
            "INSERT INTO GMS ( NationalID, CowID, Sire, Lact, CalvingDate, LastHeat, Breed, DateOfBirth, "
            "MGS, MGGS, AVPI ) SELECT Cow.NationalID, CStr(Cow.CowID), Cow.SireNationalID, "
            "IIf(Cow.LactationNo Is Null,Null,CStr(Cow.LactationNo)), %1, %2, Cow.Breed, %3, Dam.SireNationalID, GrandDam.SireNationalID, "
            "IIf(Avg([Lactation].[PIFat]*0.3+[Lactation].[PIProtein]*0.7) Is Null,Null,"
            "CStr(Round(Avg(([Lactation].[PIFat]*0.3)+([Lactation].[PIProtein]*0.7))))) "
            "FROM ((Cow LEFT JOIN Cow AS Dam ON Cow.DamNationalID = Dam.NationalID) LEFT JOIN Cow AS "
            "GrandDam ON Dam.DamNationalID = GrandDam.NationalID) LEFT JOIN Lactation ON "
            "Cow.NationalID = Lactation.NationalID%4 GROUP BY Cow.NationalID, Cow.CowID, "
            "Cow.SireNationalID, Cow.LactationNo, Cow.CalvingDate, Cow.LastMatingDate, Cow.Breed, "
            "Cow.DateOfBirth, Dam.SireNationalID, GrandDam.SireNationalID")
            .arg(twoDigitDate(QStringLiteral("Cow.CalvingDate")),
                 twoDigitDate(QStringLiteral("Cow.LastMatingDate")),
                 twoDigitDate(QStringLiteral("Cow.DateOfBirth")), where));
    // A cow whose calving date is later than that of the lactation row bearing her current number
    // has begun the next one: number 2, row calved in 2023, cow calved in 2024 gives "3". The step
    // after this turns only a remaining "0" into "1", so it has to come second.
    run(QStringLiteral(
        "UPDATE (GMS INNER JOIN Cow ON GMS.NationalID = Cow.NationalID) INNER JOIN Lactation ON "
        "(Cow.LactationNo = Lactation.LactationNo) AND (Cow.NationalID = Lactation.NationalID) SET "
        "GMS.Lact = CStr([Cow].[LactationNo]+1) WHERE (((Cow.CalvingDate)>[Lactation].[CalvingDate]))"));
    // A cow that has calved is in her first lactation at the least; a heifer that never calved
    // keeps "0", so that the adviser tells her from a first-calver.
    run(QStringLiteral(
        "UPDATE GMS SET Lact = \"1\" WHERE (Lact=\"0\") AND (CalvingDate Is Not Null)"));
    // Has to follow the update above, which joins on this column; dropping it keeps it out of the
    // SELECT * below.
    run(QStringLiteral("ALTER TABLE GMS DROP COLUMN NationalID"));

    StagingFolder staging(QFileInfo(target).absolutePath());
    const QString rowsFile = staging.path(QStringLiteral("GMS.csv"));
    const int rows = ExportCSV(dm.db, QStringLiteral("SELECT * FROM GMS ORDER BY CowID"), rowsFile,
                               false, progress);
    // Without rows the target is still written, with no lines in it.
    writeLinesOrRaise(target, csvLines(rowsFile));
    return rows;
}

} // namespace qw::exports
