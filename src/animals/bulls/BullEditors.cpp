/*
 * Holds the working side of four dialogs: the typed boxes are looked up, the found record fills
 * the hidden and read-only fields, and the save writes those fields. A bull typed by his bull ID
 * is stored by national ID, so a look-up must have run after the last change to a box before the
 * form is saved; the saves do not look parents up again. Picking from the search fills the same
 * fields without a query. Every write goes through AtomicAction.
 */
#include "animals/bulls/BullEditors.h"

#include "animals/bulls/BullQueries.h"
#include "core/AtomicAction.h"
#include "core/DateSerial.h"
#include "core/transactions/Transactions.h"
#include "platform/Prompter.h"
#include "shell/BreedCode.h"

#include <cmath>

namespace qw {

using bulls::anyRow;
using bulls::exec;
using bulls::rowsOf;
using bulls::textOrNull;

namespace {

// A field that is absent or Null reads as empty text. The look-ups rely on this: reading from the
// empty map of a failed search clears the form's fields.
QString text(const QVariantMap &row, const char *field)
{
    return row.value(QLatin1String(field)).toString();
}

QVariantMap bullById(const QString &bullId)
{
    const auto rows = rowsOf(QStringLiteral("SELECT * FROM Bull WHERE BullID = ?"), {bullId});
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

// The table name goes into the statement text because a parameter can stand only for a value; the
// callers pass fixed names. An empty ID is answered without a query, so an unrecorded parent
// matches nothing.
QVariantMap rowByNationalId(const char *table, const QString &nationalId)
{
    if (nationalId.isEmpty())
        return {};
    const auto rows =
        rowsOf(QStringLiteral("SELECT * FROM %1 WHERE NationalID = ?").arg(QLatin1String(table)),
               {nationalId});
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

// An empty date box holds an invalid QDate and is stored as Null.
QVariant dateOrNull(const QDate &date)
{
    return date.isValid() ? QVariant(date.startOfDay()) : QVariant();
}

QString money(double value)
{
    return QString::asprintf("%0.2f", value);
}

} // namespace

// --- the bull ------------------------------------------------------------------------------

BullForm BullForm::ForEdit(const QString &nationalId, const QString &currentHerd)
{
    BullForm f;
    f.caption = QStringLiteral("Edit Bull");
    f.oldKey = nationalId;
    const QVariantMap b = rowByNationalId("Bull", nationalId);
    f.nationalId = nationalId;
    f.bullId = text(b, "BullID");
    f.name = text(b, "Name");
    f.herdCode = text(b, "HerdCode");
    f.dateOfBirth = variantToDateTime(b.value("DateOfBirth")).date();
    f.breed = text(b, "Breed");
    f.nlisId = text(b, "NLISID");
    f.nlisRf = text(b, "NLISRF");
    f.herdbook = text(b, "Herdbook");
    f.earTag = text(b, "EarTag");
    f.tattoo = text(b, "Tattoo");
    // The bull's row holds his parents by national ID alone. The bull ID, name and breed on show
    // come from the parent's own row, and stay blank when there is none.
    const QVariantMap sire = rowByNationalId("Bull", text(b, "SireNationalID"));
    f.sireId = text(sire, "BullID");
    f.sireNationalId = text(sire, "NationalID");
    f.sireName = text(sire, "Name");
    f.sireBreed = text(sire, "Breed");
    const QVariantMap dam = rowByNationalId("Cow", text(b, "DamNationalID"));
    // Without a dam the herd box still needs a value, since LeaveDam searches by herd and cow
    // number together.
    f.damHerdCode = dam.isEmpty() ? currentHerd : text(dam, "HerdCode");
    f.damId = text(dam, "CowID");
    f.damNationalId = text(dam, "NationalID");
    f.damName = text(dam, "Name");
    f.damBreed = text(dam, "Breed");
    const QVariantMap mgs = rowByNationalId("Bull", text(b, "MGSNationalID"));
    f.mgsId = text(mgs, "BullID");
    f.mgsNationalId = text(mgs, "NationalID");
    f.mgsName = text(mgs, "Name");
    return f;
}

void BullForm::CalcBreed()
{
    // The qw:: is needed: inside the class the bare name finds this method, which takes no
    // arguments, and not the free function.
    breed = qw::CalcBreed(sireBreed, damBreed);
}

// Leaving the box empty is allowed and removes the sire. The breed is worked out again on every
// path, the failed one included, because sireBreed has changed on each of them.
BullForm::Box BullForm::LeaveSire()
{
    if (sireId.isEmpty()) {
        sireNationalId.clear();
        sireName.clear();
        sireBreed.clear();
    } else {
        const QVariantMap b = bullById(sireId);
        // A sire not found leaves no national ID behind: Save stores only what the boxes show.
        sireNationalId = text(b, "NationalID");
        sireName = text(b, "Name");
        sireBreed = text(b, "Breed");
        // The typed sireId is kept so that it can be corrected, while the fields taken from the
        // record are already blank.
        if (b.isEmpty()) {
            prompter().information(QStringLiteral("Sire Not Found."));
            CalcBreed();
            return Box::SireID;
        }
    }
    CalcBreed();
    return Box::None;
}

// A dam is found by herd and cow number, as the same number may occur in several herds. Besides
// her own details she can supply the maternal grandsire.
BullForm::Box BullForm::LeaveDam()
{
    if (damId.isEmpty()) {
        damNationalId.clear();
        damName.clear();
        damBreed.clear();
        mgsLocked = false;
    } else {
        // Cow numbers are whole numbers, so a text such as "12A" skips the query and is reported
        // as a dam not found.
        bool numeric = false;
        const int cowId = damId.toInt(&numeric);
        const auto rows =
            numeric ? rowsOf(QStringLiteral("SELECT * FROM Cow WHERE HerdCode = ? AND CowID = ?"),
                             {damHerdCode, cowId})
                    : QList<QVariantMap>();
        if (rows.isEmpty()) {
            damNationalId.clear();
            damName.clear();
            damBreed.clear();
            prompter().information(QStringLiteral("Dam Not Found."));
            CalcBreed();
            return Box::DamID;
        }
        // The reference points into rows, which must stay alive and unchanged while d is used.
        const QVariantMap &d = rows.first();
        damNationalId = text(d, "NationalID");
        damName = text(d, "Name");
        damBreed = text(d, "Breed");
        // The dam's sire is this bull's maternal grandsire. Her row carries his IDs and name, so
        // no further query is needed, and they replace whatever was typed. If her sire is unknown,
        // the typed grandsire stays and the box is open for editing.
        if (!text(d, "SireNationalID").isEmpty()) {
            mgsNationalId = text(d, "SireNationalID");
            mgsId = text(d, "SireBullID");
            mgsName = text(d, "SireName");
            mgsLocked = true;
        } else {
            mgsLocked = false;
        }
    }
    CalcBreed();
    return Box::None;
}

// No breed is worked out here, since CalcBreed uses the sire and the dam only.
BullForm::Box BullForm::LeaveMGS()
{
    if (mgsId.isEmpty()) {
        mgsNationalId.clear();
        mgsName.clear();
        return Box::None;
    }
    const QVariantMap b = bullById(mgsId);
    mgsNationalId = text(b, "NationalID");
    mgsName = text(b, "Name");
    if (b.isEmpty()) {
        prompter().information(QStringLiteral("MGS Not Found."));
        return Box::MGSID;
    }
    return Box::None;
}

BullForm::Box BullForm::LeaveBullID()
{
    // An existing bull would find his own ID in the table, so the check is for additions. An empty
    // ID is let through here and refused by SaveBull.
    if (!adding() || bullId.isEmpty())
        return Box::None;
    if (anyRow(QStringLiteral("SELECT BullID FROM Bull WHERE BullID = ?"), {bullId})) {
        prompter().information(QStringLiteral("Bull ID already used."));
        bullId.clear();
        return Box::BullID;
    }
    return Box::None;
}

void BullForm::PickSire(const PickedBull &bull)
{
    // The picked record is already complete, so no look-up follows, but the breed still has to be
    // brought up to date.
    sireId = bull.bullId;
    sireNationalId = bull.nationalId;
    sireName = bull.name;
    sireBreed = bull.breed;
    CalcBreed();
}

void BullForm::PickMGS(const PickedBull &bull)
{
    mgsId = bull.bullId;
    mgsNationalId = bull.nationalId;
    mgsName = bull.name;
}

// The checks run in order and the first that fails decides the box, so one message appears at a
// time. A new bull goes through TTransactions::AddBull, an existing one is updated in place.
BullForm::Box BullForm::SaveBull()
{
    if (bullId.isEmpty()) {
        prompter().information(QStringLiteral("Bull Must Have A Numeric ID."));
        return Box::BullID;
    }
    if (name.isEmpty()) {
        prompter().information(QStringLiteral("Bull Must Have A Name."));
        return Box::Name;
    }
    if (adding()) {
        const QString code = bullId.trimmed();
        // The national ID made for a farm bull holds six characters of his bull ID.
        if (code.size() > TTransactions::MadeUpNumberDigits) {
            prompter().information(QStringLiteral("Bull ID Must Be %1 Or Less Characters Long.")
                                       .arg(TTransactions::MadeUpNumberDigits));
            return Box::BullID;
        }
        // Foresees the national ID of a farm bull: herd "H1" and bull ID "123" give "#B1000123".
        // Only the last character of the herd code takes part, so two herds ending alike clash on
        // the same bull ID; the query below catches that before anything is written.
        const QString madeUp =
            QStringLiteral("#B") + herdCode.trimmed().right(1)
            + code.rightJustified(TTransactions::MadeUpNumberDigits, QLatin1Char('0'));
        if (anyRow(QStringLiteral("SELECT NationalID FROM Bull WHERE NationalID = ?"), {madeUp})) {
            prompter().warning(QStringLiteral("Bull ID already used in herd ") + herdCode
                               + QStringLiteral("\r\rPlease change the ID or select another herd"));
            return Box::BullID;
        }
        // The lambda captures by reference, so the new bull's national ID is in the form once the
        // action is over.
        AtomicAction::run([&] {
            nationalId =
                TTransactions::AddBull(QString(), herdCode, dateOfBirth, breed, sireNationalId,
                                       damNationalId, mgsNationalId, name, bullId, nlisId, nlisRf,
                                       herdbook, earTag, tattoo, QString(), false);
        });
        return Box::None;
    }
    // The bull and the team row that follows him change together.
    AtomicAction::run([&] {
        // The values are bound by position: their order must follow the question marks, with the
        // national ID last for the WHERE. LocalBullID gets the bull ID too, and a filled
        // LocalBullID is what the searches take as a natural bull.
        exec(QStringLiteral(
                 "UPDATE Bull SET LocalBullID = ?, BullID = ?, Name = ?, DateOfBirth = ?, "
                 "Breed = ?, NLISID = ?, NLISRF = ?, Herdbook = ?, EarTag = ?, Tattoo = ?, "
                 "SireNationalID = ?, DamNationalID = ?, MGSNationalID = ?, HerdCode = ?, "
                 "Altered = Now() WHERE NationalID = ?"),
             {bullId, bullId, textOrNull(name), dateOrNull(dateOfBirth), textOrNull(breed),
              textOrNull(nlisId), textOrNull(nlisRf), textOrNull(herdbook), textOrNull(earTag),
              textOrNull(tattoo), textOrNull(sireNationalId), textOrNull(damNationalId),
              textOrNull(mgsNationalId), textOrNull(herdCode), nationalId});
        // A bull who is not in the team matches no row here, which is no error.
        exec(QStringLiteral("UPDATE Team SET Breed = ?, Name = ? WHERE BullID = ?"),
             {textOrNull(breed), textOrNull(name), bullId});
    });
    return Box::None;
}

// --- the team bull -------------------------------------------------------------------------

bool TeamForm::SaveTeam()
{
    // Blanks alone count as no name, though the name itself is stored as typed.
    if (displayName.trimmed().isEmpty()) {
        prompter().information(QStringLiteral("Display Name Can Not Be Left Blank"));
        return false;
    }
    AtomicAction::run([&] {
        if (adding()) {
            // A bull back in the team finds the receipts he kept: his stock is what they hold.
            const auto bought = rowsOf(QStringLiteral("SELECT Sum(Qty) AS Bought FROM SemenReceipt "
                                                      "WHERE NationalID = ?"),
                                       {nationalId});
            const double stock = bought.isEmpty() ? 0 : bought.first().value("Bought").toDouble();
            exec(QStringLiteral("INSERT INTO Team (NationalID,BullID,Name,Type,Breed,DisplayName,"
                                "Stock,Used) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
                 {nationalId, bullId, textOrNull(name), type,
                  breed.isEmpty() ? QStringLiteral("XXXX") : breed, displayName, stock});
        } else {
            // An edit changes the display name alone; stock, use and breed keep their values.
            exec(QStringLiteral("UPDATE Team SET DisplayName = ? WHERE NationalID = ?"),
                 {displayName, nationalId});
        }
    });
    return true;
}

// --- the semen receipt ---------------------------------------------------------------------

bool SemenForm::StrawsValid() const
{
    // The whole text must be a number: " 20 " passes after trimming, while "2.5", "0" and an empty
    // box fail. No message is shown here, as the cost boxes call this quietly and SaveSemen does
    // the telling.
    bool ok = false;
    const int n = straws.trimmed().toInt(&ok);
    return ok && n > 0;
}

void SemenForm::LeaveCostPerStraw()
{
    bool ok = false;
    const double perStraw = costPerStraw.toDouble(&ok);
    // A value that cannot be read leaves the total alone.
    if (costPerStraw.isEmpty() || !ok || !StrawsValid())
        return;
    const int n = straws.trimmed().toInt();
    // An empty total is filled in directly: 20 straws at 12.5 give "250.00".
    if (totalCost.isEmpty()) {
        totalCost = money(n * perStraw);
        return;
    }
    bool totalOk = false;
    const double total = totalCost.toDouble(&totalOk);
    // A cost per straw is rounded to cents, so it rarely multiplies back exactly: a total of
    // 100.00 for 30 straws shows 3.33, and 30 times 3.33 is 99.90. The difference of 0.10 rounds
    // to 0 and the 100.00 stays. At 4.00 a straw the product is 120, the difference rounds to 20,
    // and the total becomes "120.00".
    const float product = static_cast<float>(n) * static_cast<float>(perStraw);
    // A total within a half of the product is what the farmer paid: it stays as typed.
    if (!totalOk || std::nearbyint(product - total) != 0)
        totalCost = money(product);
}

void SemenForm::LeaveTotalCost()
{
    bool ok = false;
    const double total = totalCost.toDouble(&ok);
    // StrawsValid also guards the division below against zero straws.
    if (totalCost.isEmpty() || !ok || !StrawsValid())
        return;
    costPerStraw = money(total / straws.trimmed().toInt());
}

bool SemenForm::SaveSemen()
{
    if (!StrawsValid()) {
        prompter().information(QStringLiteral("Straws Must Be A Whole Number Above 0."));
        return false;
    }
    bool ok = true;
    const double total = totalCost.toDouble(&ok);
    if (!totalCost.isEmpty() && !ok) {
        prompter().information(totalCost + QStringLiteral(" Is not a valid number."));
        return false;
    }
    // No total is stored as Null, which keeps an unknown cost apart from a typed 0. The cost per
    // straw is not stored, as it follows from total and quantity.
    const QVariant totalValue = totalCost.isEmpty() ? QVariant() : QVariant(total);
    const int qty = straws.trimmed().toInt();
    AtomicAction::run([&] {
        if (adding())
            exec(QStringLiteral(
                     "INSERT INTO SemenReceipt (NationalID,ReceiptDate,Qty,TotalCost,Notes) "
                     "VALUES (?, ?, ?, ?, ?)"),
                 {nationalId, dateOrNull(date), qty, totalValue, textOrNull(notes)});
        else
            exec(QStringLiteral("UPDATE SemenReceipt SET ReceiptDate = ?, Qty = ?, TotalCost = ?, "
                                "Notes = ? WHERE ID = ?"),
                 {dateOrNull(date), qty, totalValue, textOrNull(notes), id});
    });
    return true;
}

// --- preferred sires -----------------------------------------------------------------------

bool PreferredSiresForm::LeaveSire(int row)
{
    // The row must be 0 to 2; it is not checked here. The reference makes the changes below act on
    // the form's own entry.
    Sire &s = sires[row];
    if (s.bullId.isEmpty()) {
        s.nationalId.clear();
        s.name.clear();
        return true;
    }
    // When no bull is found, the national ID and name become blank and the typed bull ID stays for
    // correction.
    const QVariantMap b = bullById(s.bullId);
    s.nationalId = text(b, "NationalID");
    s.name = text(b, "Name");
    if (b.isEmpty()) {
        prompter().information(QStringLiteral("Sire Not Found."));
        return false;
    }
    return true;
}

void PreferredSiresForm::Pick(int row, const PickedBull &bull)
{
    // The values follow the member order of Sire, national ID first. The picked breed is left out,
    // as this form does not keep one.
    sires[row] = {bull.nationalId, bull.bullId, bull.name};
}

void PreferredSiresForm::Clear(int row)
{
    sires[row] = {};
}

void PreferredSiresForm::Swap(int row, int other)
{
    // Swaps the whole entry, so the two IDs and the name of a bull stay together as his rank
    // changes.
    std::swap(sires[row], sires[other]);
}

void PreferredSiresForm::SavePreferredSires() const
{
    AtomicAction::run([&] {
        // Deleting first lets one INSERT serve both a cow with earlier preferences and one
        // without.
        exec(QStringLiteral("DELETE * FROM PreferredSires WHERE NationalID = ?"), {cowNationalId});
        // This return leaves the lambda, not the action as a failure, so the deletion stands and
        // the cow ends without preferred sires.
        if (sires[0].bullId.isEmpty() && sires[1].bullId.isEmpty() && sires[2].bullId.isEmpty())
            return;
        // Makes ten values, the cow's ID and three for each sire, in the column order of the
        // INSERT. A blank sire is written as Nulls, so the one after him keeps his rank.
        QVariantList values{cowNationalId};
        for (const Sire &s : sires)
            values << textOrNull(s.nationalId) << textOrNull(s.bullId) << textOrNull(s.name);
        exec(
            QStringLiteral("INSERT INTO PreferredSires ( NationalID, SireNationalID1, SireBullID1, "
                           "SireName1, SireNationalID2, SireBullID2, SireName2, SireNationalID3, "
                           "SireBullID3, SireName3 ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
    });
}

} // namespace qw
