/*
 * Keeps the farm's drug stock: the list of known drugs and remedies, the drugs held with their
 * withholding times, and the purchases that bring stock in. Dialogs work on plain forms. The New
 * and Edit functions fill a form, the Leave functions adjust linked boxes as the user moves on,
 * and the Save functions check it and return the box at fault, or None once it is written. A
 * drug's StockOnHand is a running total beside its purchases, so each purchase change updates both
 * tables in one action. Numbers pass between boxes and tables through NumberOf and GeneralNumber,
 * which use the same notation.
 */
#include "events/drugs/DrugStock.h"

#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "platform/Prompter.h"

#include <cmath>

namespace qw {
namespace {

using Answer = Prompter::Answer;

// Text that is no number counts as 0, just as an empty box does.
double numberOr0(const QString &text)
{
    return NumberOf(text).value_or(0);
}
// An empty box is stored as Null rather than as empty text.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

std::optional<double> NumberOf(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Fifteen significant digits hide binary rounding, so 0.1 + 0.2 shows as 0.3, and whole values
// show without decimals. The output uses a decimal point, so NumberOf can read it back.
QString GeneralNumber(double value)
{
    return QString::number(value, 'g', 15);
}

// --- the drug list ---------------------------------------------------------------------------

QString DrugListSQL(const QString &searchText)
{
    // An empty result tells the caller that there is no search to run.
    if (searchText.isEmpty())
        return {};
    return QStringLiteral("SELECT * FROM DrugList WHERE DrugName LIKE %1 ORDER BY DrugName")
        .arg(QuoteLikeAnywhere(searchText.toUpper()));
}

bool DrugInStock(int productId)
{
    return dm->GetSQLInteger(
               QStringLiteral("SELECT Count(*) AS N FROM DrugStock WHERE ProductID = %1")
                   .arg(productId),
               QStringLiteral("N"))
           > 0;
}

// Takes the highest number in use plus one, so gaps left by removed remedies are not filled: with
// 99001 and 99017 in use the next is 99018. The limits in the query keep numbers of other drugs
// out of the maximum. When no remedy exists yet the result is not above 0 and numbering starts at
// FirstRemedyNumber.
std::optional<int> NextRemedyNumber()
{
    const qint64 highest =
        dm->GetSQLInteger(QStringLiteral("SELECT Max(ProductID) AS Highest FROM DrugList "
                                         "WHERE ProductID > 99000 AND ProductID < 99900"),
                          QStringLiteral("Highest"));
    const int next = highest > 0 ? int(highest) + 1 : FirstRemedyNumber;
    if (next > LastRemedyNumber)
        return std::nullopt;
    return next;
}

bool AddHomeopathicRemedy()
{
    const auto answer =
        prompter().inputText(QStringLiteral("Add Homeopathic Remedy"),
                             QStringLiteral("Enter Homeopathic Remedy Name"), QString());
    if (!answer)
        return false;
    // Trimmed and put in upper case before the checks, so that blanks count as no name and the
    // duplicate check sees the text that will be stored.
    const QString name = answer->trimmed().toUpper();
    if (name.isEmpty())
        return false;
    // Numbers past the remedy range belong to the national list: a remedy there would be
    // overwritten, or would overwrite a drug, at the next drug-list download.
    const std::optional<int> number = NextRemedyNumber();
    if (!number) {
        prompter().warning(QStringLiteral("No more remedies can be added: the remedy numbers "
                                          "%1 to %2 are all in use.")
                               .arg(FirstRemedyNumber)
                               .arg(LastRemedyNumber));
        return false;
    }
    // The name is compared with the whole drug list, not just with the remedies.
    if (dm->GetSQLInteger(QStringLiteral("SELECT Count(*) AS N FROM DrugList WHERE DrugName = %1")
                              .arg(QuoteSQL(name)),
                          QStringLiteral("N"))
        > 0) {
        prompter().information(QStringLiteral("Name already in list."));
        return false;
    }
    if (prompter().yesNo(Risk::Harmless, QStringLiteral("Are you sure you wish to add:\r\r") + name)
        != Answer::Yes)
        return false;
    AtomicAction action;
    dm->RunSQLParams(QStringLiteral("INSERT INTO DrugList ( ProductID, DrugName ) VALUES (?, ?)"),
                     {*number, name});
    action.commit();
    prompter().information(QStringLiteral("Remedy Added."));
    return true;
}

// --- the drug dialog -------------------------------------------------------------------------

DrugForm NewDrugForm(int productId)
{
    DrugForm form;
    form.caption = QStringLiteral("Add Drug");
    form.productId = productId;
    return form;
}

// Reads the current record of the dataset, which must therefore stand on the drug to be edited.
DrugForm EditDrugForm(const db::Dataset &drugs)
{
    DrugForm form;
    form.caption = QStringLiteral("Edit Drug");
    form.productId = int(drugs.asInteger(QStringLiteral("ProductID")));
    form.oldKey = QString::number(form.productId);
    form.shortName = drugs.asString(QStringLiteral("ShortName"));
    form.measure = drugs.asString(QStringLiteral("Measure"));
    form.stock = GeneralNumber(drugs.asDouble(QStringLiteral("StockOnHand")));
    form.meatDays = GeneralNumber(double(drugs.asInteger(QStringLiteral("WHMeat"))));
    const double milk = drugs.asDouble(QStringLiteral("WHMilk"));
    form.milkDays = GeneralNumber(milk);
    // The table holds the milk time in days, and the hours are worked out from it: 2.5 days show
    // as 60. Rounding clears the remainder of thirds, so 8 hours stored as 0.333333333333333 days
    // show as 8 and not as 7.99999999999999.
    form.milkHours = GeneralNumber(std::nearbyint(milk * 24));
    return form;
}

// Keeps the hours in step when the days box is left: 1.5 days give 36 hours. An empty box leaves
// the other as it is, so passing through it wipes nothing.
void LeaveMilkDays(DrugForm &form)
{
    if (form.milkDays.trimmed().isEmpty())
        return;
    form.milkHours = GeneralNumber(numberOr0(form.milkDays) * 24);
}

// The reverse of LeaveMilkDays: 36 hours give 1.5 days. SaveDrug stores only the days, so hours
// typed by the user count through this conversion alone.
void LeaveMilkHours(DrugForm &form)
{
    if (form.milkHours.trimmed().isEmpty())
        return;
    // A fraction of an hour is kept: 30 minutes of withholding are not nothing.
    form.milkDays = GeneralNumber(numberOr0(form.milkHours) / 24);
}

// The checks stop at the first box at fault and return it, before anything is written. The short
// name is changed in the form itself, so the caller sees it trimmed and in upper case.
DrugBox SaveDrug(DrugForm &form)
{
    if (form.measure.trimmed().isEmpty()) {
        prompter().information(QStringLiteral("No Drug Unit Of Measure Selected"));
        return DrugBox::Measure;
    }
    form.shortName = form.shortName.trimmed().toUpper();
    if (form.shortName.isEmpty()) {
        prompter().information(QStringLiteral("You Must Enter A Short Name For This Drug"));
        return DrugBox::ShortName;
    }
    // Meat days are whole and lose their fraction, so 2.9 becomes 2; milk days keep theirs.
    const double meat = std::trunc(numberOr0(form.meatDays));
    const double milk = numberOr0(form.milkDays);
    AtomicAction action;
    if (form.adding()) {
        // A new drug starts with no stock: its purchases bring it in.
        dm->RunSQLParams(QStringLiteral("INSERT INTO DrugStock (ProductID,ShortName,StockOnHand,"
                                        "WHMeat,WHMilk,Measure) VALUES (?,?,0,?,?,?)"),
                         {form.productId, form.shortName, meat, milk, form.measure});
    } else {
        // Editing sets the stock outright to the figure in the box, with an empty box as 0.
        // Purchases, in contrast, change it by an amount.
        dm->RunSQLParams(
            QStringLiteral("UPDATE DrugStock SET ShortName = ?, StockOnHand = ?, "
                           "Measure = ?, WHMeat = ?, WHMilk = ? WHERE ProductID = ?"),
            {form.shortName, numberOr0(form.stock), form.measure, meat, milk, form.productId});
    }
    action.commit();
    return DrugBox::None;
}

bool DeleteDrug(int productId, const QString &shortName)
{
    if (prompter().yesNo(Risk::Destructive,
                         QStringLiteral("Delete ") + shortName + QStringLiteral("\r\r")
                             + QStringLiteral(" And all recorded purchases.")
                             + QStringLiteral("\r\r") + QStringLiteral("Are You Sure?"))
        != Answer::Yes)
        return false;
    // A drug named in any event is kept, since those events refer to it by its number.
    if (dm->GetSQLInteger(
            QStringLiteral("SELECT Count(*) AS N FROM Event WHERE DrugID = %1").arg(productId),
            QStringLiteral("N"))
        > 0) {
        prompter().information(QStringLiteral("Drug has been used and can not be deleted."));
        return false;
    }
    // Purchases and drug go in one action, so neither is left without the other.
    AtomicAction action;
    dm->RunSQLParams(QStringLiteral("DELETE * FROM DrugReceipt WHERE ProductID = ?"), {productId});
    dm->RunSQLParams(QStringLiteral("DELETE * FROM DrugStock WHERE ProductID = ?"), {productId});
    action.commit();
    return true;
}

// --- purchases -------------------------------------------------------------------------------

DrugReceiptForm NewDrugReceiptForm(const db::Dataset &drugs)
{
    // The date stays unset, so SaveDrugReceipt asks for one. The stock is copied because
    // LeaveQuantity needs it when the drug is overdrawn.
    DrugReceiptForm form;
    form.caption = QStringLiteral("Add Drug Receipt");
    form.productId = int(drugs.asInteger(QStringLiteral("ProductID")));
    form.drugName = drugs.asString(QStringLiteral("ShortName"));
    form.measure = drugs.asString(QStringLiteral("Measure"));
    form.stock = drugs.asDouble(QStringLiteral("StockOnHand"));
    return form;
}

DrugReceiptForm EditDrugReceiptForm(const db::Dataset &drugs, const db::Dataset &receipts)
{
    DrugReceiptForm form = NewDrugReceiptForm(drugs);
    form.caption = QStringLiteral("Edit Drug Receipt");
    form.oldKey = receipts.asString(QStringLiteral("ID"));
    form.date = receipts.asDate(QStringLiteral("PurchaseDate"));
    // Starting from the stored quantity makes LeaveQuantity count only what the user changes after
    // this point.
    form.lastQuantity = receipts.asDouble(QStringLiteral("Quantity"));
    form.quantity = GeneralNumber(form.lastQuantity);
    form.available = GeneralNumber(receipts.asDouble(QStringLiteral("QuantityAvailable")));
    form.batch = receipts.asString(QStringLiteral("Batch"));
    form.expiry = receipts.asString(QStringLiteral("Expiry"));
    form.notes = receipts.asString(QStringLiteral("Notes"));
    return form;
}

// Carries a new purchase quantity over into the available amount. If a batch of 100 with 40 left
// is corrected to 120, the result is 120 + 40 - 100 = 60, so the 60 already gone stay gone. For a
// first entry of 100 with the stock at -15, the available amount is 85. A quantity that is no
// number changes nothing.
void LeaveQuantity(DrugReceiptForm &form)
{
    const std::optional<double> quantity = NumberOf(form.quantity);
    if (!quantity)
        return;
    const std::optional<double> available = NumberOf(form.available);
    double offered = *quantity;
    if (available)
        offered = *quantity + *available - form.lastQuantity;
    else if (form.stock < 0)
        offered = *quantity + form.stock; // the new batch covers what was used beyond the stock
    form.available = GeneralNumber(offered);
    // Remembered so that leaving the box again without a change adds nothing: 120 + 60 - 120 is
    // still 60.
    form.lastQuantity = *quantity;
}

// Checks the date and quantity first and returns the box at fault. The text boxes are put in upper
// case in the form itself, so the caller sees them as stored.
ReceiptBox SaveDrugReceipt(DrugReceiptForm &form)
{
    if (!form.date.isValid()) {
        prompter().information(QStringLiteral("No Purchase Date Entered."));
        return ReceiptBox::Date;
    }
    if (form.quantity.trimmed().isEmpty()) {
        prompter().information(QStringLiteral("No Quantity Purchased Entered."));
        return ReceiptBox::Quantity;
    }
    const double quantity = numberOr0(form.quantity);
    const double available = numberOr0(form.available);
    form.batch = form.batch.toUpper();
    form.expiry = form.expiry.toUpper();
    form.notes = form.notes.toUpper();
    AtomicAction action;
    if (form.adding()) {
        dm->RunSQLParams(
            QStringLiteral("INSERT INTO DrugReceipt (ProductID,PurchaseDate,Quantity,"
                           "QuantityAvailable,Batch,Expiry,Notes) VALUES (?,?,?,?,?,?,?)"),
            {form.productId, form.date, quantity, available, textOrNull(form.batch),
             textOrNull(form.expiry), textOrNull(form.notes)});
        // The stock rises by the full quantity, not by the available amount. With the stock at -15
        // a purchase of 100 brings it to 85, which matches the 85 offered by LeaveQuantity. Nz
        // makes a Null stock count as 0, since a sum with Null would stay Null.
        dm->RunSQLParams(QStringLiteral("UPDATE DrugStock SET StockOnHand = Nz(StockOnHand,0) + ? "
                                        "WHERE ProductID = ?"),
                         {quantity, form.productId});
    } else {
        const qint64 id = form.oldKey.toLongLong();
        // The stock moves by the change of what is left of the batch, read as it stands now
        // rather than as the dialog found it.
        db::Dataset &before = dm->qTemp;
        before.close();
        before.setSql(
            QStringLiteral("SELECT QuantityAvailable FROM DrugReceipt WHERE ID = %1").arg(id));
        before.open();
        // Checked before the first update, so a purchase that has disappeared changes neither
        // table.
        if (before.isEmpty())
            throw DatabaseError(QStringLiteral("The purchase was deleted meanwhile."));
        // Must be read before the update below overwrites it.
        const double availableBefore = before.asDouble(QStringLiteral("QuantityAvailable"));
        before.close();
        dm->RunSQLParams(QStringLiteral("UPDATE DrugReceipt SET PurchaseDate = ?, Quantity = ?, "
                                        "QuantityAvailable = ?, Batch = ?, Expiry = ?, Notes = ? "
                                        "WHERE ID = ?"),
                         {form.date, quantity, available, textOrNull(form.batch),
                          textOrNull(form.expiry), textOrNull(form.notes), id});
        // Only the difference is added: 40 available before and 60 now raise the stock by 20, and
        // a lower figure reduces it.
        dm->RunSQLParams(QStringLiteral("UPDATE DrugStock SET StockOnHand = Nz(StockOnHand,0) + ? "
                                        "WHERE ProductID = ?"),
                         {available - availableBefore, form.productId});
    }
    action.commit();
    return ReceiptBox::None;
}

bool DeleteDrugReceipt(qint64 receiptId, const QString &shortName, const QDate &purchaseDate)
{
    if (prompter().yesNo(Risk::Destructive,
                         QStringLiteral("Delete purchse of \r\r") + shortName
                             + QStringLiteral(" on the ") + LocalDateStr(purchaseDate)
                             + QStringLiteral("\r\r") + QStringLiteral("Are You Sure?"))
        != Answer::Yes)
        return false;
    AtomicAction action;
    // Has to run before the DELETE, because both subqueries read the purchase that is about to go.
    // What comes off is the amount still available, not the amount bought: deleting a batch of 100
    // with 40 left takes a stock of 55 down to 15. The ID is bound twice, once for each subquery.
    dm->RunSQLParams(
        QStringLiteral("UPDATE DrugStock SET StockOnHand = Nz(StockOnHand,0) - "
                       "(SELECT Nz(QuantityAvailable,0) FROM DrugReceipt WHERE ID = ?) "
                       "WHERE ProductID = (SELECT ProductID FROM DrugReceipt WHERE ID = ?)"),
        {receiptId, receiptId});
    dm->RunSQLParams(QStringLiteral("DELETE * FROM DrugReceipt WHERE ID = ?"), {receiptId});
    action.commit();
    return true;
}

// --- correcting a drug's number --------------------------------------------------------------

bool CorrectDrugId(int currentId, const std::function<bool(int oldId, int newId)> &changeDrug)
{
    const auto answer =
        prompter().inputText(QStringLiteral("Correct Drug"),
                             QStringLiteral("Enter Correct Drug ID"), QString::number(currentId));
    // Cancelling and an emptied box both leave the number as it is.
    if (!answer || answer->trimmed().isEmpty())
        return false;
    bool ok = false;
    const int newId = answer->trimmed().toInt(&ok);
    // Text that is not a whole number is reported as an error, unlike an empty answer, which ends
    // quietly.
    if (!ok)
        throw InvalidInput(
            QStringLiteral("'%1' is not a valid integer value").arg(answer->trimmed()));
    // The box opens with the present number, so confirming it unchanged must do nothing.
    if (newId == currentId)
        return false;
    db::Dataset &found = dm->qTemp;
    found.close();
    found.setSql(QStringLiteral("SELECT DrugName FROM DrugList WHERE ProductID = %1").arg(newId));
    found.open();
    const int rows = found.recordCount();
    const QString name = rows == 1 ? found.asString(QStringLiteral("DrugName")) : QString();
    // The name is copied and the shared dataset closed before the question is asked and before the
    // callback runs, as either may need dm->qTemp.
    found.close();
    if (rows == 1) {
        if (prompter().yesNo(Risk::Destructive,
                             name + QStringLiteral("\r\rIs this the correct drug?"))
            != Answer::Yes)
            return false;
    } else {
        prompter().warning(QStringLiteral("Drug Not Found."));
    }
    // The renumbering itself is left to the callback, and its result becomes the result here.
    return changeDrug(currentId, newId);
}

} // namespace qw
