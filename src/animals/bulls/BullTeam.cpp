/*
 * Keeps the farm's bull team with its semen receipts and stock, the matings to avoid and the cows'
 * preferred sires. The current row of the shared dataset dm->qTeam is the chosen bull, and the
 * detail datasets take their parameters from it. The form methods write nothing: they hand back a
 * filled form, or nullopt when there is no row to fill it from. The changing methods write through
 * exec and then reopen what they changed. Team.Stock is the sum of the receipts, so a change of
 * receipts has to be followed by ReceiptsChanged. Reports are built as SQL lines and handed to a
 * ListReport.
 */
#include "animals/bulls/BullTeam.h"

#include <sqlite3.h>

#include "animals/bulls/BullQueries.h"
#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/recalc/Recalc.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/PageHost.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/report/ListPrinting.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace qw {

using bulls::anyRow;
using bulls::exec;
using bulls::rowsOf;

namespace {

// A field missing from the row, or Null, reads as an empty text, so callers test isEmpty() for
// both.
QString text(const QVariantMap &row, const char *field)
{
    return row.value(QLatin1String(field)).toString();
}

// Two decimals with a point whatever the locale: 12.5 gives "12.50".
QString money(double value)
{
    return QString::asprintf("%.2f", value);
}

} // namespace

// Four of the five datasets are details of dm->qTeam, and their parameter names must match fields
// of that master (BullID or NationalID). qPreferredSires has no master and gets its statement in
// DisplayPreferredSiresReport.
BullTeam::BullTeam(PageHost &host)
    : qCalvingsDue(&dm->db, QStringLiteral("qCalvingsDue")),
      qInBreed(&dm->db, QStringLiteral("qInBreed")),
      qSemen(&dm->db, QStringLiteral("qSemen")),
      qTeamDaughters(&dm->db, QStringLiteral("qTeamDaughters")),
      qPreferredSires(&dm->db, QStringLiteral("qPreferredSires")),
      host_(host)
{
    preferredList.secondSort = QStringLiteral("Cow ID");
    // The due date is always 283 days after the last service, whatever the herd's gestation.
    // A computed column carries no declared type, so the list would show the sum as a bare
    // day number: Due is a date field of the dataset instead.
    qCalvingsDue.setSql(
        QStringLiteral("SELECT Cow.* FROM Cow\n"
                       "WHERE (TerminationDate Is Null) AND (LastMatingSireID = :BullID)\n"
                       "ORDER BY Cow.CowID"));
    // Dates count in days here, so adding 283 moves the date itself: a service on 1 January of a
    // common year is due on 11 October. A cow without a service date keeps Due unset.
    qCalvingsDue.setCalcFields(
        {{QStringLiteral("Due"), QStringLiteral("DATETIME")}}, [](db::CalcRow &row) {
            if (!row.isNull(QStringLiteral("LastMatingDate")))
                row.set(QStringLiteral("Due"),
                        row.asDouble(QStringLiteral("LastMatingDate")) + 283);
        });
    qCalvingsDue.setMaster(&dm->qTeam, QStringList{QStringLiteral("BullID")});
    qInBreed.setSql(
        QStringLiteral("SELECT * FROM InBreed WHERE BNationalID = :NationalID ORDER BY CowID"));
    qInBreed.setMaster(&dm->qTeam, QStringList{QStringLiteral("NationalID")});
    qSemen.setSql(QStringLiteral("SELECT * FROM SemenReceipt WHERE NationalID = :NationalID "
                                 "ORDER BY ReceiptDate DESC"));
    qSemen.setMaster(&dm->qTeam, QStringList{QStringLiteral("NationalID")});
    qSemen.setCalcFields({{QStringLiteral("StrawCost"), QStringLiteral("DOUBLE")}},
                         [](db::CalcRow &row) {
                             const double qty = row.asDouble(QStringLiteral("Qty"));
                             const double cost = row.asDouble(QStringLiteral("TotalCost"));
                             // The first test prevents a division by zero. 20 straws for 500 give
                             // 25 each; without a quantity or a cost StrawCost stays Null, which
                             // EditSemenForm shows as an empty box instead of 0.00.
                             if (qty > 0 && cost / qty > 0)
                                 row.set(QStringLiteral("StrawCost"), cost / qty);
                         });
    qTeamDaughters.setSql(QStringLiteral("SELECT * FROM Cow WHERE SireNationalID = :NationalID "
                                         "ORDER BY CowID"));
    qTeamDaughters.setMaster(&dm->qTeam, QStringList{QStringLiteral("NationalID")});
}

// Closing first makes the open read table Team again, so rows just written or deleted show. The
// chosen bull is not restored here; ReopenTeamOn does that.
void BullTeam::OpenTeam()
{
    dm->qTeam.close();
    dm->qTeam.open();
}

// An empty result means that no bull is chosen, whether the team is closed, has no rows or the row
// lacks a national ID. The methods that act on the chosen bull test for it before they write.
QString BullTeam::TeamNationalID() const
{
    return dm->qTeam.isOpen() && !dm->qTeam.isEmpty()
               ? dm->qTeam.asString(QStringLiteral("NationalID"))
               : QString();
}

// Takes the ID from before the reopening, because the current row may be another one afterwards.
// If the bull is no longer in the team, the result of locate is ignored and no error is raised.
void BullTeam::ReopenTeamOn(const QString &nationalId)
{
    OpenTeam();
    if (!nationalId.isEmpty())
        dm->qTeam.locate(QStringLiteral("NationalID"), nationalId);
}

// Fills the form from table Bull, not from the team. Nothing is written, and each refusal is
// reported to the user before nullopt goes back.
std::optional<TeamForm> BullTeam::AddToTeamForm(const QString &nationalId) const
{
    const auto found =
        nationalId.isEmpty()
            ? QList<QVariantMap>()
            : rowsOf(QStringLiteral("SELECT * FROM Bull WHERE NationalID = ?"), {nationalId});
    // The bull ID is required as well as the row: the duplicate check below compares it, and it is
    // the last resort for the display name.
    if (found.isEmpty() || text(found.first(), "BullID").isEmpty()) {
        prompter().information(QStringLiteral("No bull selected. Please select a Bull"));
        return std::nullopt;
    }
    const QVariantMap &b = found.first();
    if (anyRow(QStringLiteral("SELECT BullID FROM Team WHERE BullID = ?"), {text(b, "BullID")})) {
        prompter().information(QStringLiteral("Bull already exists in Bull Team"));
        return std::nullopt;
    }
    TeamForm f;
    f.caption = QStringLiteral("Add Team Bull");
    f.nationalId = text(b, "NationalID");
    // A local bull ID marks a natural bull, the same division that BullSearch::statement makes
    // between its two kinds.
    f.type = text(b, "LocalBullID").isEmpty() ? QStringLiteral("A") : QStringLiteral("N");
    f.breed = text(b, "Breed");
    f.bullId = text(b, "BullID");
    f.name = text(b, "Name");
    f.commonName1 = text(b, "CommonName1");
    f.commonName2 = text(b, "CommonName2");
    for (const QString &n : {f.commonName1, f.commonName2})
        if (!n.isEmpty())
            f.displayNames << n;
    // Added last and known not to be empty, so first() below has an entry even for a bull without
    // common names. Common names "Duke" and "" with bull ID "AB12" offer Duke and AB12, with Duke
    // preselected.
    f.displayNames << f.bullId;
    f.displayName = f.displayNames.first();
    return f;
}

// The values come from the team's own row, which may differ from table Bull; only the common
// names, offered as display names, are looked up there.
std::optional<TeamForm> BullTeam::EditTeamForm() const
{
    const db::Dataset &t = dm->qTeam;
    if (!t.isOpen() || t.isEmpty())
        return std::nullopt;
    TeamForm f;
    f.caption = QStringLiteral("Edit Team Bull");
    f.nationalId = t.asString(QStringLiteral("NationalID"));
    // Holds the key of the row being edited. AddToTeamForm leaves it unset, which tells the two
    // forms apart.
    f.oldKey = f.nationalId;
    f.type = t.asString(QStringLiteral("Type"));
    f.breed = t.asString(QStringLiteral("Breed"));
    f.bullId = t.asString(QStringLiteral("BullID"));
    f.name = t.asString(QStringLiteral("Name"));
    const auto b =
        rowsOf(QStringLiteral("SELECT CommonName1, CommonName2 FROM Bull WHERE NationalID = ?"),
               {f.nationalId});
    // A team bull may have no row in Bull; the common names then stay empty and are not offered.
    if (!b.isEmpty()) {
        f.commonName1 = text(b.first(), "CommonName1");
        f.commonName2 = text(b.first(), "CommonName2");
    }
    f.displayNames << t.asString(QStringLiteral("DisplayName"));
    // The saved display name comes first so that it stays the preselected one, and the test keeps
    // it from being listed twice. Saved "Duke" with common names "Duke" and "Duke II" and ID
    // "AB12" gives Duke, Duke II, AB12.
    for (const QString &n : {f.commonName1, f.commonName2, f.bullId})
        if (!n.isEmpty() && n != f.displayNames.first())
            f.displayNames << n;
    f.displayName = f.displayNames.first();
    return f;
}

bool BullTeam::RemoveTeamBull()
{
    if (TeamNationalID().isEmpty())
        return false;
    const QString nationalId = TeamNationalID();
    const QString bullId = dm->qTeam.asString(QStringLiteral("BullID"));
    // The same condition as qCalvingsDue: a cow still present whose last service was by this bull
    // blocks the removal.
    if (anyRow(QStringLiteral("SELECT NationalID FROM Cow WHERE (TerminationDate Is Null) AND "
                              "(LastMatingSireID = ?)"),
               {bullId})) {
        prompter().information(QStringLiteral("Bull with calvings pending can not be deleted."));
        return false;
    }
    if (prompter().yesNo(Risk::Destructive,
                         QStringLiteral("Delete ") + bullId + QStringLiteral(" - ")
                             + dm->qTeam.asString(QStringLiteral("Name"))
                             + QStringLiteral(" And Semen Receipts From Team\r\rAre You Sure?"))
        != Prompter::Answer::Yes)
        return false;
    // Both deletes form one action, so a failure of the second also brings the team row back. The
    // IDs were copied beforehand and do not depend on the dataset's row.
    AtomicAction::run([&] {
        exec(QStringLiteral("DELETE * FROM Team WHERE NationalID = ?"), {nationalId});
        exec(QStringLiteral("DELETE * FROM SemenReceipt WHERE NationalID = ?"), {nationalId});
    });
    OpenTeam();
    return true;
}

bool BullTeam::RemoveAllUnused()
{
    if (prompter().yesNo(
            Risk::Destructive,
            QStringLiteral("Are You Sure You Wish To Remove All Currently Unused Bulls?"))
        != Prompter::Answer::Yes)
        return false;
    AtomicAction::run([&] {
        // The inner query must leave out Null sires: NOT IN against a list holding a Null is never
        // true, and no bull would be deleted. A cow whose status is Null counts as present, so her
        // last sire stays in the team.
        exec(QStringLiteral("DELETE * FROM Team WHERE BullID NOT IN (SELECT DISTINCT "
                            "LastMatingSireID FROM Cow WHERE (LastMatingSireID Is Not Null) AND "
                            "(LastMatingSireID <> '') AND (Status Is Null OR (Status <> 'Sold' AND "
                            "Status <> 'Dead')))"));
    });
    OpenTeam();
    return true;
}

bool BullTeam::CorrectStock()
{
    const QString nationalId = TeamNationalID();
    if (nationalId.isEmpty())
        return false;
    const double onHand = dm->qTeam.asDouble(QStringLiteral("StockOnHand"));
    const auto answer =
        prompter().inputText(QStringLiteral("Semen Stock"), QStringLiteral("Enter New Stock Level"),
                             QString::number(onHand));
    if (!answer)
        return false;
    // The answer must read as a number, not merely be made of a number's characters.
    bool ok = false;
    // Blanks around the number are accepted. The conversion expects a decimal point, so "12.5"
    // passes, while "12,5" and an empty answer are refused.
    const double level = answer->trimmed().toDouble(&ok);
    if (!ok) {
        prompter().information(*answer + QStringLiteral(" Is not a valid number."));
        return false;
    }
    // The correction goes into Used, because Stock must go on matching the receipts. With Stock 50
    // and a counted level of 42, Used becomes 8; a level of 55 gives -5, and Stock less Used is
    // again the level entered.
    const double stock = dm->qTeam.asDouble(QStringLiteral("Stock"));
    exec(QStringLiteral("UPDATE Team SET Used = ? WHERE NationalID = ?"),
         {stock - level, nationalId});
    ReopenTeamOn(nationalId);
    return true;
}

bool BullTeam::CorrectType()
{
    const QString nationalId = TeamNationalID();
    if (nationalId.isEmpty())
        return false;
    const auto answer = prompter().inputText(QStringLiteral("Change Bull Type"),
                                             QStringLiteral("A = Artificial : N = Natural"),
                                             dm->qTeam.asString(QStringLiteral("Type")));
    if (!answer)
        return false;
    // Upper-casing first lets "a" and "n" through, and the stored value is the capital letter that
    // AddToTeamForm also uses.
    const QString type = answer->toUpper();
    if (type != QLatin1String("A") && type != QLatin1String("N")) {
        prompter().information(QStringLiteral("Bull type must be A or N."));
        return false;
    }
    exec(QStringLiteral("UPDATE Team SET Type = ? WHERE NationalID = ?"), {type, nationalId});
    ReopenTeamOn(nationalId);
    return true;
}

// Sums the chosen bull's receipts for display and, with update, stores the straw count as the
// team's stock. Without a chosen bull it returns before any write.
SemenTotalsText BullTeam::SemenTotals(bool update)
{
    SemenTotalsText t;
    const QString nationalId = TeamNationalID();
    if (nationalId.isEmpty())
        return t;
    // Read from the table, not from qSemen, so the totals are right even before that dataset has
    // been reopened, as in ReceiptsChanged.
    const auto receipts =
        rowsOf(QStringLiteral("SELECT Qty, TotalCost FROM SemenReceipt WHERE NationalID = ?"),
               {nationalId});
    if (!receipts.isEmpty()) {
        float total = 0;
        for (const QVariantMap &r : receipts) {
            // Each receipt is rounded on its own before adding: two receipts of 10.4 count as 20
            // straws, not 21.
            t.strawsBought += qRound(r.value("Qty").toDouble());
            total += r.value("TotalCost").toFloat();
        }
        t.qtyPurchased = QString::number(t.strawsBought);
        t.totalCost = money(total);
        // Without straws there is no price per straw, and the text stays unset instead of dividing
        // by zero.
        if (t.strawsBought > 0)
            t.costPerStraw = money(total / t.strawsBought);
        t.strawsUsed = money(dm->qTeam.asDouble(QStringLiteral("Used")));
    }
    if (update) {
        // Stock is replaced by the full sum, not raised by a difference, so repeating the call
        // changes nothing more. Used keeps its value.
        exec(QStringLiteral("UPDATE Team SET Stock = ? WHERE NationalID = ?"),
             {t.strawsBought, nationalId});
        ReopenTeamOn(nationalId);
    }
    return t;
}

// Without a chosen bull nothing is opened and nothing is reported, unlike EditSemenForm.
std::optional<SemenForm> BullTeam::AddSemenForm() const
{
    if (TeamNationalID().isEmpty())
        return std::nullopt;
    SemenForm f;
    f.caption = QStringLiteral("Add Semen Receipt");
    f.nationalId = TeamNationalID();
    f.bullId = dm->qTeam.asString(QStringLiteral("BullID"));
    f.name = dm->qTeam.asString(QStringLiteral("Name"));
    f.date = clock().today();
    return f;
}

std::optional<SemenForm> BullTeam::EditSemenForm() const
{
    if (!qSemen.isOpen() || qSemen.isEmpty()) {
        prompter().information(QStringLiteral("No semen receipt selected to edit."));
        return std::nullopt;
    }
    SemenForm f;
    f.caption = QStringLiteral("Edit Semen Receipt");
    // The receipt's ID serves as the key of the edited row; the bull's details come from the team
    // row, the master of qSemen.
    f.id = static_cast<int>(qSemen.asInteger(QStringLiteral("ID")));
    f.oldKey = QString::number(f.id);
    f.nationalId = TeamNationalID();
    f.bullId = dm->qTeam.asString(QStringLiteral("BullID"));
    f.name = dm->qTeam.asString(QStringLiteral("Name"));
    f.date = qSemen.asDate(QStringLiteral("ReceiptDate"));
    // Null stays an empty box, here and in the two costs below, so an unknown value is not shown
    // as zero.
    f.straws = qSemen.isNull(QStringLiteral("Qty"))
                   ? QString()
                   : QString::number(qSemen.asDouble(QStringLiteral("Qty")));
    f.totalCost = qSemen.isNull(QStringLiteral("TotalCost"))
                      ? QString()
                      : money(qSemen.asDouble(QStringLiteral("TotalCost")));
    f.costPerStraw = qSemen.isNull(QStringLiteral("StrawCost"))
                         ? QString()
                         : money(qSemen.asDouble(QStringLiteral("StrawCost")));
    f.notes = qSemen.asString(QStringLiteral("Notes"));
    return f;
}

bool BullTeam::DeleteReceipt()
{
    if (!qSemen.isOpen() || qSemen.isEmpty()) {
        prompter().information(QStringLiteral("No semen receipt selected."));
        return false;
    }
    bool deleted = false;
    if (prompter().yesNo(Risk::Destructive, QStringLiteral("Are You Sure?"))
        == Prompter::Answer::Yes) {
        exec(QStringLiteral("DELETE * FROM SemenReceipt WHERE ID = ?"),
             {qSemen.value(QStringLiteral("ID"))});
        deleted = true;
    }
    // Runs after a "No" as well; it then only recomputes the totals and reopens the list. The
    // return value alone tells whether a receipt went.
    ReceiptsChanged();
    return deleted;
}

SemenTotalsText BullTeam::ReceiptsChanged()
{
    // The totals come first because they reopen dm->qTeam, and qSemen takes its NationalID from
    // the row that is current there. With no bull chosen qSemen is left closed.
    const SemenTotalsText t = SemenTotals(true);
    qSemen.close();
    if (!TeamNationalID().isEmpty())
        qSemen.open();
    return t;
}

// Two equal marks mean that the same database has not been written to between them, which lets
// RebuildInbreeding skip its work.
BullTeam::WriteMark BullTeam::writeMark()
{
    // total_changes counts this connection's writes, data_version moves when another one wrote;
    // the file tells a farm opened anew from the one the mark was taken on.
    sqlite3 *db = dm->db.handle();
    WriteMark mark;
    mark.connection = db;
    if (!db)
        return mark;
    mark.file = QString::fromUtf8(sqlite3_db_filename(db, "main"));
    mark.changes = sqlite3_total_changes64(db);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        mark.dataVersion = sqlite3_column_int64(stmt, 0);
    // Runs on every path past the prepare; SQLite accepts a null statement here, so a failed
    // prepare needs no branch of its own.
    sqlite3_finalize(stmt);
    return mark;
}

// Returns true when the table was rebuilt and false when it was still current. Any write to the
// database makes it stale, even one that has nothing to do with matings.
bool BullTeam::RebuildInbreeding()
{
    // A mark without a connection is no proof of anything, so the first call rebuilds.
    if (inbreedBuiltAt_.connection && inbreedBuiltAt_ == writeMark())
        return false;
    HerdRecalc(*dm, dm->importProgress()).Inbreed(true);
    // Taken after the rebuild, whose own writes raise the change count; a mark from before it
    // would never match, and each call would rebuild.
    inbreedBuiltAt_ = writeMark();
    return true;
}

// The inner joins keep only pairs whose bull is in the team and whose cow is in the current herd
// with one of the three statuses. Format makes the coefficient a text, so 6.25 prints as "6.25%".
QStringList BullTeam::InbreedReportSQL(bool selectedBull) const
{
    QStringList lines{
        QStringLiteral("SELECT Team.Type, Team.BullID, Team.Name AS BullName, Team.Breed, "
                       "InBreed.CowID, InBreed.Name, InBreed.Status, "
                       "Format(InBreed.Inbreed,'Fixed') & '%' AS Inbreed, Cow.HerdCode"),
        QStringLiteral("INTO Report"),
        QStringLiteral("FROM (InBreed INNER JOIN Team ON InBreed.BNationalID = Team.NationalID) "
                       "INNER JOIN Cow ON InBreed.CNationalID = Cow.NationalID"),
        QStringLiteral("WHERE (Cow.Status In ('Heifer','In Milk','Dry'))"),
        QStringLiteral("AND (Cow.HerdCode = %1)").arg(QuoteSQL(host_.CurrentHerd()))};
    if (selectedBull)
        lines << QStringLiteral("AND (Team.BullID = %1)")
                     .arg(QuoteSQL(dm->qTeam.asString(QStringLiteral("BullID"))));
    // Descending type puts the natural bulls (N) before the artificial ones (A).
    lines << QStringLiteral("ORDER BY Team.Type DESC , Team.BullID, InBreed.CowID");
    return lines;
}

// Prints table InBreed as it stands; RebuildInbreeding has to run before it for the figures to
// follow recent changes.
void BullTeam::PrintInbreeding(bool selectedBull)
{
    ListReport inbreed(QStringLiteral("Reports"), QStringLiteral("rptInbreed"));
    inbreed.print(2, InbreedReportSQL(selectedBull), QStringLiteral("Matings To Avoid"), QString());
}

QStringList BullTeam::SetTeamSQL() const
{
    // A Null Used must count as nothing used, since Stock less Null would be Null: Stock 30 with
    // Used Null gives 30, with Used 12 gives 18.
    return {
        QStringLiteral(
            "SELECT Team.*, IIf(Team.Used Is Null,Team.Stock,Team.Stock-Team.Used) AS StockOnHand"),
        QStringLiteral("INTO Report"), QStringLiteral("FROM Team"),
        OrderByLine(teamList.folder(), teamList.reportName())};
}

void BullTeam::PrintTeam()
{
    teamList.print(0, SetTeamSQL(), QStringLiteral("Bull Team List"), QString());
}

QStringList BullTeam::SetPreferredSiresSQL(bool createReport) const
{
    ListParts parts;
    // The cow's columns are named, not Cow.*: the preferred-sires row and the cow both have a
    // NationalID, and table Report cannot hold two columns of one name.
    parts.fields = {QStringLiteral(
        "PreferredSires.NationalID, PreferredSires.SireNationalID1, PreferredSires.SireBullID1, "
        "PreferredSires.SireName1, PreferredSires.SireNationalID2, PreferredSires.SireBullID2, "
        "PreferredSires.SireName2, PreferredSires.SireNationalID3, PreferredSires.SireBullID3, "
        "PreferredSires.SireName3, Cow.NationalID AS NationalID_1, Cow.HerdCode, Cow.CowID, "
        "Cow.Name, Cow.Status, Cow.Breed, Cow.DateOfBirth, Cow.LactationNo, Cow.CalvingDate, "
        "Cow.LastMatingDate, Cow.LastMatingSireID, Cow.SireBullID, Cow.SireName, "
        "DateDiff('m', Cow.DateOfBirth, IIf(Cow.TerminationDate Is Null, Now(), "
        "Cow.TerminationDate)) AS AgeInMonths")};
    // The inner join lists only cows that have preferred sires. The right join lists the others
    // too, with Null in the PreferredSires columns.
    parts.from =
        preferredOnly
            ? QStringLiteral(
                "FROM PreferredSires INNER JOIN Cow ON PreferredSires.NationalID = Cow.NationalID")
            : QStringLiteral(
                "FROM PreferredSires RIGHT JOIN Cow ON PreferredSires.NationalID = Cow.NationalID");
    parts.herd = host_.CurrentHerd();
    return preferredList.lines(parts, host_.CurrentGroup(), createReport);
}

void BullTeam::DisplayPreferredSiresReport()
{
    preferredList.open(qPreferredSires, SetPreferredSiresSQL(false));
}

PreferredSiresForm BullTeam::EditPreferredSiresForm() const
{
    PreferredSiresForm f;
    const db::Dataset &q = qPreferredSires;
    // The cow's own ID is read, because PreferredSires.NationalID is Null for a cow that has no
    // sires yet.
    f.cowNationalId = q.asString(QStringLiteral("NationalID_1"));
    f.cowId = q.asString(QStringLiteral("CowID"));
    f.cowName = q.asString(QStringLiteral("Name"));
    // The columns are numbered from 1 and the array from 0: sires[0] takes SireNationalID1,
    // SireBullID1 and SireName1.
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        f.sires[i] = {q.asString(QStringLiteral("SireNationalID") + n),
                      q.asString(QStringLiteral("SireBullID") + n),
                      q.asString(QStringLiteral("SireName") + n)};
    }
    return f;
}

bool BullTeam::RemovePreferredSires()
{
    if (!qPreferredSires.isOpen() || qPreferredSires.isEmpty())
        return false;
    if (prompter().yesNo(Risk::Destructive, QStringLiteral("Delete Preferred Sires For Cow ")
                                                + qPreferredSires.asString(QStringLiteral("CowID"))
                                                + QStringLiteral("\r\rAre You Sure?"))
        != Prompter::Answer::Yes)
        return false;
    // For a listed cow without preferred sires this matches no row. After the list is reopened the
    // cow is gone from it when preferredOnly is set, and otherwise stays with empty sires.
    exec(QStringLiteral("DELETE * FROM PreferredSires WHERE NationalID = ?"),
         {qPreferredSires.asString(QStringLiteral("NationalID_1"))});
    DisplayPreferredSiresReport();
    return true;
}

bool BullTeam::RemoveAllPreferredSires()
{
    if (prompter().yesNo(Risk::Destructive,
                         QStringLiteral("*** WARNING ***\r\rThis Will Remove All Preferred Sires "
                                        "For All Cows\r\rAre You Sure?"))
        != Prompter::Answer::Yes)
        return false;
    // No condition limits this to the herd or group on the screen: the rows of every herd go.
    exec(QStringLiteral("DELETE * FROM PreferredSires"));
    DisplayPreferredSiresReport();
    return true;
}

// Passes true so that the statement is built for the report; the list on the screen uses false.
void BullTeam::PrintPreferredSires(int layout)
{
    preferredList.print(layout, SetPreferredSiresSQL(true),
                        QStringLiteral("Preferred Mating Sires"), QString());
}

} // namespace qw
