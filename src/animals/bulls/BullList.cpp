/*
 * Drives the bull list and the actions on its bulls. The search settings become the statement
 * behind qBullSearch; DisplayBull then loads one bull into qBull, from which the daughters and the
 * pedigree are opened on request. Deleting and changing IDs work on the bull in qBull, while
 * copying and correcting take the current row of qBullSearch. Actions that alter several tables
 * group their writes in AtomicAction, and afterwards the list is searched again or the opened bull
 * is closed, so that stale rows do not stay on show.
 */
#include "animals/bulls/BullList.h"

#include "animals/bulls/BullQueries.h"
#include "animals/bulls/BullSearch.h"
#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/KeyRenames.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/recalc/Recalc.h"
#include "platform/Prompter.h"
#include "shell/PageHost.h"
#include "shell/ReportDefinitionFile.h"

#include <QFile>
#include <QTextStream>

namespace qw {

using bulls::anyRow;
using bulls::exec;
using bulls::rowsOf;

namespace {

const QString BullsHerd = QStringLiteral("BULLS");

QString text(const QVariantMap &row, const char *field)
{
    return row.value(QLatin1String(field)).toString();
}

} // namespace

BullList::BullList(PageHost &host)
    : qBullSearch(&dm->db, QStringLiteral("qBullSearch")),
      qBull(&dm->db, QStringLiteral("qBull")),
      qBDaughters(&dm->db, QStringLiteral("qBDaughters")),
      qBPedigree(&dm->db, QStringLiteral("qBPedigree")),
      host_(host)
{
    naturalList.secondSort = QStringLiteral("Bull ID");
    artificialList.secondSort = QStringLiteral("Bull ID");
    // This statement is set once, and OpenDaughters supplies :NationalID for each bull. The other
    // three datasets get their text anew before each opening.
    qBDaughters.setSql(QStringLiteral("SELECT * FROM Cow WHERE SireNationalID = :NationalID "
                                      "ORDER BY CowID"));
}

// Returns the statement line by line and changes nothing itself. For a report it adds INTO Report,
// which puts the rows in a table, and the order line of the report definition. INTO has to stand
// between the column list and FROM, so both branches place it there.
QStringList BullList::SetBullSearchSQL(bool forReport) const
{
    QStringList lines;
    if (search.artificial) {
        lines << QStringLiteral("SELECT *");
        if (forReport)
            lines << QStringLiteral("INTO Report");
        lines << QStringLiteral("FROM Bull WHERE (LocalBullID Is Null)");
        // NASISActive is a Yes/No column: an active bull holds True (a text "A" would match none).
        if (search.activeOnly)
            lines << QStringLiteral("AND (NASISActive = True)");
        // The artificial list is never shown whole: an empty search names a bull ID that
        // never exists.
        if (search.text.isEmpty())
            lines << QStringLiteral("AND (BullID = '------------')");
    } else {
        // Bull is joined to itself for the sire, so the columns carry their table name and the
        // parents' columns get names of their own. The left joins keep a bull whose sire or dam is
        // not recorded.
        lines << QStringLiteral("SELECT Bull.NationalID, Bull.BullID, Bull.Herdbook, Bull.Name, "
                                "Bull.Breed, Bull.DateOfBirth, Bull.Tattoo, Bull.EarTag,")
              << QStringLiteral("Sire.BullID AS SireID, Sire.Name AS SireName, Dam.HerdCode AS "
                                "DamHerdCode, Dam.CowID AS DamCowID, Dam.Name AS DamName, "
                                "Dam.StudName AS DamStudName");
        if (forReport)
            lines << QStringLiteral("INTO Report");
        lines << QStringLiteral("FROM (Bull LEFT JOIN Cow AS Dam ON Bull.DamNationalID = "
                                "Dam.NationalID) LEFT JOIN Bull AS Sire ON Bull.SireNationalID = "
                                "Sire.NationalID")
              << QStringLiteral("WHERE (Bull.LocalBullID Is Not Null)")
              << QStringLiteral("AND ((Bull.Herdcode= %1) Or (Bull.Herdcode Is Null))")
                     .arg(QuoteSQL(host_.CurrentHerd()));
    }
    // Every word must occur in the searched text, by the same rule as the bull search dialog's.
    for (const QString &condition : BullSearch::wordConditions(search.searchIn, search.text))
        lines << QStringLiteral("AND ") + condition;
    // The table name is needed in the natural list, where the bull, his sire and his dam each have
    // a Breed column.
    if (!search.breed.isEmpty())
        lines << QStringLiteral("AND (Bull.Breed = %1)").arg(QuoteSQL(search.breed));
    // The list on screen gets its order from the dataset instead, in Search or DisplayBullReport.
    if (forReport)
        lines << OrderByLine(naturalList.folder(), naturalList.reportName());
    return lines;
}

void BullList::Search()
{
    // The sort is read before the dataset is closed and put back after it is opened, so a new
    // search keeps the order the user chose.
    const auto sort = qBullSearch.sort();
    qBullSearch.close();
    qBullSearch.setSql(SetBullSearchSQL(false));
    qBullSearch.open();
    if (!sort.isEmpty())
        qBullSearch.setSort(sort);
}

void BullList::DisplayBullReport()
{
    const ListReport &definition = list();
    qBullSearch.close();
    qBullSearch.setSql(SetBullSearchSQL(false));
    qBullSearch.open();
    // Any order left from the list is dropped first, since the report definition decides the order
    // from here on.
    qBullSearch.setIndexFieldNames(QString());
    SortQuery(qBullSearch, definition.folder(), definition.reportName());
}

// Empties the search text and closes the datasets of the opened bull. qBullSearch is left as it
// is, so a caller who needs a fresh list has to search again.
void BullList::CloseAll()
{
    search.text.clear();
    qBull.close();
    qBDaughters.close();
    qBPedigree.close();
}

// Works only while the list holds rows. The result is false as well when no bull has this national
// ID, for instance because he was deleted since the search.
bool BullList::DisplayBull(const QString &nationalId)
{
    if (!qBullSearch.isOpen() || qBullSearch.isEmpty())
        return false;
    // Daughters and pedigree are closed along with the bull, so those of the previous one cannot
    // stay beside the new one. They open again through OpenDaughters and OpenPedigree.
    qBPedigree.close();
    qBDaughters.close();
    qBull.close();
    qBull.setSql(
        QStringLiteral("SELECT * FROM Bull WHERE NationalID = %1").arg(QuoteSQL(nationalId)));
    qBull.open();
    return !qBull.isEmpty();
}

// The gate for the actions on the opened bull. A row without a bull ID does not count as chosen.
bool BullList::BullChosen() const
{
    return qBull.isOpen() && !qBull.isEmpty()
           && !qBull.asString(QStringLiteral("BullID")).isEmpty();
}

void BullList::OpenDaughters()
{
    if (!BullChosen())
        return;
    // Closed first so that the new parameter takes effect with the opening that follows.
    qBDaughters.close();
    qBDaughters.setParam(QStringLiteral("NationalID"), qBull.value(QStringLiteral("NationalID")));
    qBDaughters.open();
}

// The base query comes from a settings file that is read at each call, so an edited file counts
// from the next pedigree on. The bull's condition is added as the last line: the file must
// therefore end where a WHERE clause may follow, with no WHERE, ORDER BY or semicolon of its own.
QString BullList::PedigreeSQL(const QString &nationalId)
{
    QFile file(programFile(QStringLiteral("Settings\\BPedigree3.SQL")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw InOutError(QStringLiteral("Cannot read %1.").arg(file.fileName()));
    QStringList lines = QTextStream(&file).readAll().split(QLatin1Char('\n'));
    // Blank lines at the end of the file are dropped so that the condition follows directly on the
    // query.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    lines << QStringLiteral("WHERE Bull.NationalID= %1").arg(QuoteSQL(nationalId));
    return lines.join(QLatin1Char('\n'));
}

void BullList::OpenPedigree()
{
    if (!BullChosen())
        return;
    // Closing comes before the file is read: if that throws, no pedigree of another bull is left
    // open.
    qBPedigree.close();
    qBPedigree.setSql(PedigreeSQL(qBull.asString(QStringLiteral("NationalID"))));
    qBPedigree.open();
}

// All three checks run even after one has failed, so the user sees every reason at once and not
// one per attempt.
bool BullList::MayDelete(const QString &nationalId, const QString &bullId) const
{
    bool ok = true;
    // Cows keep their last mating by the sire's bull ID, unlike the parent columns below, which
    // hold national IDs.
    if (anyRow(QStringLiteral("SELECT NationalID FROM Cow WHERE LastMatingSireID = ?"), {bullId})) {
        prompter().warning(
            QStringLiteral("This Bull Has Calvings Pending And Can Not Be Deleted!"));
        ok = false;
    }
    if (anyRow(QStringLiteral("SELECT NationalID FROM Cow WHERE SireNationalID = ?"),
               {nationalId})) {
        prompter().warning(
            QStringLiteral("This Bull Has Daughters Recorded And Can Not Be Deleted!"));
        ok = false;
    }
    if (anyRow(QStringLiteral("SELECT NationalID FROM Bull WHERE SireNationalID = ?"),
               {nationalId})) {
        prompter().warning(QStringLiteral("This Bull Has Sons Recorded And Can Not Be Deleted!"));
        ok = false;
    }
    return ok;
}

bool BullList::DeleteBull()
{
    if (!BullChosen()) {
        prompter().information(QStringLiteral("No Bull Selected"));
        return false;
    }
    // Copied out of the dataset now, as Search and the closing below would leave nothing to read
    // them from.
    const QString nationalId = qBull.asString(QStringLiteral("NationalID"));
    const QString bullId = qBull.asString(QStringLiteral("BullID"));
    const QString name = qBull.asString(QStringLiteral("Name"));
    bool deleted = false;
    // The question comes first; MayDelete, with its warnings, runs only after a Yes.
    if (prompter().yesNo(Risk::Destructive,
                         QStringLiteral("Are You Sure You Wish To Delete This Natural Bull?\r\r")
                             + bullId + QStringLiteral(" - ") + name)
            == Prompter::Answer::Yes
        && MayDelete(nationalId, bullId)) {
        // The inbreeding and team rows refer to the bull by his national ID, so they go in the
        // same action and none is left pointing at a bull who is gone.
        AtomicAction::run([&] {
            exec(QStringLiteral("DELETE * FROM InBreed WHERE BNationalID = ?"), {nationalId});
            exec(QStringLiteral("DELETE * FROM Team WHERE NationalID = ?"), {nationalId});
            exec(QStringLiteral("DELETE * FROM Bull WHERE NationalID = ?"), {nationalId});
        });
        prompter().information(QStringLiteral("Bull Deleted"));
        deleted = true;
        Search();
    }
    // Reached after a No or a refusal too: the opened bull is closed in each case, and the result
    // alone tells whether he was deleted.
    qBPedigree.close();
    qBDaughters.close();
    qBull.close();
    return deleted;
}

// Copies the bull of the current list row into the Cow table under herd BULLS, then offers to take
// him off the bull list. True means that the copy was made, whether or not the bull was removed
// afterwards.
bool BullList::CopyToBullsHerd()
{
    if (!qBullSearch.isOpen() || qBullSearch.isEmpty())
        return false;
    const QString nationalId = qBullSearch.asString(QStringLiteral("NationalID"));
    // The row is read again in full because the natural list selects only some columns; AIET, Twin
    // and the NLIS numbers, for instance, are not among them.
    const auto found =
        rowsOf(QStringLiteral("SELECT * FROM Bull WHERE NationalID = ?"), {nationalId});
    if (found.isEmpty())
        return false;
    const QVariantMap bull = found.first();
    const QString bullId = text(bull, "BullID");
    if (prompter().yesNo(Risk::Harmless,
                         QStringLiteral("Copy Bull ") + bullId + QStringLiteral(" to BULLS Herd?"))
        != Prompter::Answer::Yes)
        return false;
    // The herd is not created here; without it the copy would belong to a herd the program does
    // not know.
    if (!anyRow(QStringLiteral("SELECT Herdcode FROM Herd WHERE Herdcode = ?"), {BullsHerd})) {
        prompter().information(
            QStringLiteral("Herd BULLS does not exist, please create and try again."));
        return false;
    }
    // The cow number is the last six characters of the bull ID; the check compares with the
    // number the copy would store, so a bull ID that is not a number is handled too.
    bool numeric = false;
    // Bull ID "AB001234" gives cow number 1234. With "ANGUS7" the six characters "NGUS7" and its A
    // are no number, so numeric turns false and the duplicate check is skipped.
    const int cowId = bullId.right(6).toInt(&numeric);
    if (numeric
        && anyRow(QStringLiteral("SELECT CowID FROM Cow WHERE HerdCode = ? AND CowID = ?"),
                  {BullsHerd, cowId})) {
        prompter().information(QStringLiteral("Bull ID already in herd BULLS."));
        return false;
    }
    try {
        if (!numeric)
            throw EMistakeByUser(QStringLiteral("Bull ID is not a number."));
        // The name is stored twice below: its first 16 characters as Name and the whole as
        // StudName.
        const QString name = text(bull, "Name");
        AtomicAction::run([&] {
            exec(QStringLiteral(
                     "INSERT INTO Cow (CowID, NationalID, Herdbook, DateOfBirth, Breed, "
                     "SireNationalID, DamNationalID, Name, StudName, Tattoo, AIET, Twin, EarTag, "
                     "NLISID, NLISRF, Herdcode, Status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                     "?, ?, ?, ?, ?, ?)"),
                 {cowId, nationalId, bull.value("Herdbook"), bull.value("DateOfBirth"),
                  bull.value("Breed"), bull.value("SireNationalID"), bull.value("DamNationalID"),
                  bulls::textOrNull(name.left(16)), bulls::textOrNull(name), bull.value("Tattoo"),
                  bull.value("AIET"), bull.value("Twin"), bull.value("EarTag"),
                  bull.value("NLISID"), bull.value("NLISRF"), BullsHerd, QStringLiteral("Dry")});
        });
    } catch (const Error &) {
        prompter().information(QStringLiteral(
            "Copy operation failed, please contact Quillowen Support for assistance."));
        return false;
    }
    // The copy is complete from here on, so every later way out returns true, a refused removal
    // included.
    if (prompter().yesNo(Risk::Destructive,
                         QStringLiteral("If you are not going to use this bull for joining or "
                                        "registering him, he can be removed from this list.\r\r"
                                        "Do you wish to remove this bull?"))
        != Prompter::Answer::Yes)
        return true;
    // Asked before MayDelete, which has the same test, so a bull with daughters gets this one
    // message and no warnings.
    if (anyRow(QStringLiteral("SELECT NationalID FROM Cow WHERE SireNationalID = ?"),
               {nationalId})) {
        prompter().information(QStringLiteral("Bull has daughters listed and can not be deleted."));
        return true;
    }
    // The bull leaves the bull list only as Delete would let him: no service pending to him and
    // no sons; his team and inbreeding rows go with him.
    if (!MayDelete(nationalId, bullId))
        return true;
    AtomicAction::run([&] {
        exec(QStringLiteral("DELETE * FROM InBreed WHERE BNationalID = ?"), {nationalId});
        exec(QStringLiteral("DELETE * FROM Team WHERE NationalID = ?"), {nationalId});
        exec(QStringLiteral("DELETE * FROM Bull WHERE NationalID = ?"), {nationalId});
    });
    Search();
    return true;
}

// Moves everything recorded under the wrong bull to the right one: events, daughters, pending
// matings and pedigrees. The wrong bull's own row stays in the Bull table.
bool BullList::CorrectBull()
{
    if (!qBullSearch.isOpen() || qBullSearch.isEmpty())
        return false;
    const QString oldNationalId = qBullSearch.asString(QStringLiteral("NationalID"));
    const QString oldBullId = qBullSearch.asString(QStringLiteral("BullID"));
    const auto answer = prompter().inputText(QStringLiteral("Correct Bull"),
                                             QStringLiteral("Enter Correct Bull ID"), oldBullId);
    if (!answer)
        return false;
    // The typed ID is put in capitals before it is compared and looked up.
    const QString bullId = answer->toUpper();
    if (bullId == oldBullId)
        return false;
    QString nationalId, type, name, breed, displayName;
    if (!bullId.isEmpty()) {
        const auto found = rowsOf(QStringLiteral("SELECT * FROM Bull WHERE BullID = ?"), {bullId});
        // Exactly one bull must match. With two under the same ID there is no telling which is
        // meant, so that is treated like none.
        if (found.size() == 1) {
            const QVariantMap &b = found.first();
            // The type follows from LocalBullID: empty means artificial, "A", and filled means
            // natural, "N".
            type = text(b, "LocalBullID").isEmpty() ? QStringLiteral("A") : QStringLiteral("N");
            name = text(b, "Name");
            breed = text(b, "Breed");
            displayName = text(b, "CommonName1").isEmpty() ? bullId : text(b, "CommonName1");
            if (prompter().yesNo(Risk::Destructive,
                                 name + QStringLiteral("\r\rIs this the correct bull?"))
                == Prompter::Answer::Yes)
                nationalId = text(b, "NationalID");
        }
    }
    // An empty national ID stands for every failure above: a blank answer, no single match, or a
    // No to the question.
    if (nationalId.isEmpty()) {
        prompter().information(QStringLiteral("Bull ID Not Found."));
        return false;
    }
    AtomicAction::run([&] {
        // The events keep the farmer's notes: only the wrong bull's name inside them is
        // replaced by the right one.
        const QString oldName = qBullSearch.asString(QStringLiteral("Name"));
        // The events are moved first, and the notes are then found under the new national ID. In
        // the other order the notes statement would miss the moved events.
        exec(QStringLiteral(
                 "UPDATE Event SET SireNationalID = ?, SireID = ? WHERE SireNationalID = ?"),
             {nationalId, bullId, oldNationalId});
        // Without an old name there is nothing to look for in the notes.
        if (!oldName.isEmpty())
            exec(QStringLiteral("UPDATE Event SET Notes = Replace(Notes, ?, ?) "
                                "WHERE SireNationalID = ? AND Notes Is Not Null"),
                 {oldName, name, nationalId});
        // A cow carries copies of her sire's bull ID and name beside his national ID, so all three
        // change together.
        exec(QStringLiteral("UPDATE Cow SET SireNationalID = ?, SireBullID = ?, SireName = ? "
                            "WHERE SireNationalID = ?"),
             {nationalId, bullId, bulls::textOrNull(name), oldNationalId});
        // Pending matings are kept by bull ID, hence the separate statement with the old and new
        // bull IDs.
        exec(QStringLiteral("UPDATE Cow SET LastMatingSireID = ? WHERE LastMatingSireID = ?"),
             {bullId, oldBullId});
        // A bull already in the team keeps his row with its stock and use; a new one starts with
        // both at 0.
        if (!anyRow(QStringLiteral("SELECT BullID FROM Team WHERE BullID = ?"), {bullId})) {
            exec(QStringLiteral("INSERT INTO Team (Type, BullID, NationalID, Breed, Name, Used, "
                                "Stock, DisplayName) VALUES (?, ?, ?, ?, ?, 0, 0, ?)"),
                 {type, bullId, nationalId, bulls::textOrNull(breed), bulls::textOrNull(name),
                  displayName});
            exec(QStringLiteral("UPDATE Team INNER JOIN Bull ON Team.NationalID = Bull.NationalID "
                                "SET Team.DisplayName = [Bull].[CommonName1] "
                                "WHERE (((Bull.CommonName1) Is Not Null))"));
        }
        // Pedigrees depend on the sires just changed, so they are built last, and inside the
        // action so that they stand or fall with the other changes.
        HerdRecalc(*dm, dm->importProgress()).BuildAllPedigree();
    });
    return true;
}

// Moves the opened bull to a new national ID, the key by which other tables know him. The length
// is tested before anything else, so even the unchanged old ID is refused if it is not nine
// characters long.
bool BullList::ChangeNationalID()
{
    if (!BullChosen())
        return false;
    const QString oldId = qBull.asString(QStringLiteral("NationalID"));
    const auto answer = prompter().inputText(QStringLiteral("Change National ID"),
                                             QStringLiteral("Enter New National ID"), oldId);
    if (!answer)
        return false;
    const QString newId = *answer;
    if (newId.size() != 9) {
        prompter().information(QStringLiteral("National ID Must Be 9 Characters Long"));
        return false;
    }
    if (newId == oldId)
        return false;
    const auto holder =
        rowsOf(QStringLiteral("SELECT BullID FROM Bull WHERE NationalID = ?"), {newId});
    // Two bulls under one national ID would share parents, receipts and daughters, so the holder
    // is named and nothing is changed.
    if (!holder.isEmpty()) {
        prompter().information(QStringLiteral("National ID already used by Bull : ")
                               + text(holder.first(), "BullID"));
        return false;
    }
    AtomicAction::run([&] {
        // The qw:: picks the free function. It runs in one action with the two updates below, so
        // the bull cannot get a new ID while his team row or receipts keep the old one.
        qw::ChangeBullNationalID(*dm, oldId, newId);
        // The team row and the semen receipts belong to the bull too.
        exec(QStringLiteral("UPDATE Team SET NationalID = ? WHERE NationalID = ?"), {newId, oldId});
        exec(QStringLiteral("UPDATE SemenReceipt SET NationalID = ? WHERE NationalID = ?"),
             {newId, oldId});
    });
    // qBull still holds the row under the old ID, so the bull has to be opened again.
    CloseAll();
    return true;
}

bool BullList::ChangeBullID()
{
    if (!BullChosen())
        return false;
    const QString oldId = qBull.asString(QStringLiteral("BullID"));
    const auto answer = prompter().inputText(QStringLiteral("Change Bull ID"),
                                             QStringLiteral("Enter New Bull ID"), oldId);
    if (!answer)
        return false;
    const QString newId = *answer;
    // Eight characters pass and nine are refused.
    if (newId.size() > 8) {
        prompter().information(QStringLiteral("Bull ID Must Be 8 Or Less Characters Long"));
        return false;
    }
    if (newId == oldId)
        return false;
    // Bull IDs are looked up without a herd throughout, so the new one must be free among all
    // bulls and not just in this herd.
    if (anyRow(QStringLiteral("SELECT BullID FROM Bull WHERE BullID = ?"), {newId})) {
        prompter().information(QStringLiteral("Bull ID already used."));
        return false;
    }
    // Calls the free function, not this method, which takes no arguments.
    qw::ChangeBullID(*dm, oldId, newId);
    CloseAll();
    return true;
}

void BullList::ChangeRFID()
{
    // An open row is enough here. Unlike the ID changes, this does not ask for a bull ID, since
    // the update goes by national ID.
    if (!qBull.isOpen() || qBull.isEmpty())
        return;
    const QString nationalId = qBull.asString(QStringLiteral("NationalID"));
    const QString old = qBull.asString(QStringLiteral("NLISRF"));
    const auto answer =
        prompter().inputText(QStringLiteral("Change RFID"), QStringLiteral("Enter new RFID"), old);
    // Cancelling and confirming the old number both end here, so Altered is not touched without a
    // change.
    if (!answer || *answer == old)
        return;
    // An empty answer removes the RFID. It is stored as Null and skips the check below, as any
    // number of bulls may be without one.
    if (answer->isEmpty()) {
        exec(QStringLiteral("UPDATE Bull SET NLISRF = Null, Altered = Now() WHERE NationalID = ?"),
             {nationalId});
        return;
    }
    // The number is compared with those of other bulls; cows are not searched.
    if (anyRow(QStringLiteral("SELECT NationalID FROM Bull WHERE NLISRF = ?"), {*answer})) {
        prompter().information(QStringLiteral("Bull RFID Used"));
        return;
    }
    exec(QStringLiteral("UPDATE Bull SET NLISRF = ?, Altered = Now() WHERE NationalID = ?"),
         {*answer, nationalId});
}

void BullList::Print(int layout)
{
    // Passes the report form of the statement, which puts the rows into the Report table in the
    // order of the report definition.
    naturalList.print(layout, SetBullSearchSQL(true), QStringLiteral("Natural Bull List"),
                      QString());
}

} // namespace qw
