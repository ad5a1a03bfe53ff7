#pragma once

// The drug stock kept on the "Drug Stocks" tab: taking a drug from the national drug list into
// stock, the farm's own homeopathic remedies, the drug dialog, purchases (batches) and their
// effect on the stock on hand, and the correction of a drug's number.
//
// Stock rule: a purchase adds its quantity to StockOnHand; changing a purchase moves StockOnHand
// by the change of its QuantityAvailable; deleting one takes its QuantityAvailable off. Every
// save and delete is one action: the batches and the stock on hand always agree. Values reach
// the database bound or through QuoteSQL, so a name holding a quote is stored as typed.

#include "events/drugs/DrugForms.h"

#include <QString>
#include <functional>
#include <optional>

namespace qw {

namespace db {
class Dataset;
}

// The farm's homeopathic remedies are numbered in this range of DrugList.
inline constexpr int FirstRemedyNumber = 99001;
inline constexpr int LastRemedyNumber = 99899;

// A number typed in a box; nothing for an empty box or one that holds no number.
std::optional<double> NumberOf(const QString &text);
// A number as the boxes show it (general format: 2.5, 60, 1.5).
QString GeneralNumber(double value);

// --- the drug list ("Add Drug To Stock") ---

// The search of DrugList for a text typed (a "%" at each end unless there); empty for no text.
QString DrugListSQL(const QString &searchText);
// Whether the drug is already stocked.
bool DrugInStock(int productId);
// The number the next remedy gets: one above the highest remedy in DrugList, FirstRemedyNumber
// when there is none; nothing when the range is used up.
std::optional<int> NextRemedyNumber();
// The hidden "Add Homeopathic Remedy": asks for the name and adds it to DrugList after the
// farmer confirms. True when a remedy was added.
bool AddHomeopathicRemedy();

// --- the drug dialog ---

// The dialog's form for a drug taken into stock (no stock box) and for the current row of the
// drug dataset.
DrugForm NewDrugForm(int productId);
DrugForm EditDrugForm(const db::Dataset &drugs);
// Leaving the milk-days box sets the hours (days x 24); leaving the hours box sets the days.
void LeaveMilkDays(DrugForm &form);
void LeaveMilkHours(DrugForm &form);

enum class DrugBox { None, ShortName, Measure };
// Save: the checks in order (the first failure shows its message, writes nothing and names the
// box to focus), then the insert (stock 0) or update as one action. None when saved.
DrugBox SaveDrug(DrugForm &form);
// "Delete" on the drug grid: confirmation, refusal for a drug that events use, then the drug
// and its purchases as one action. True when deleted.
bool DeleteDrug(int productId, const QString &shortName);

// --- purchases ---

DrugReceiptForm NewDrugReceiptForm(const db::Dataset &drugs);
DrugReceiptForm EditDrugReceiptForm(const db::Dataset &drugs, const db::Dataset &receipts);
// Leaving "Quantity": what "Quantity Available" becomes (see the stock rule).
void LeaveQuantity(DrugReceiptForm &form);

enum class ReceiptBox { None, Date, Quantity };
// Save: the checks in order, then the purchase and the stock as one action. None when saved.
ReceiptBox SaveDrugReceipt(DrugReceiptForm &form);
// "Delete" on the purchase grid: confirmation, then the purchase and its stock as one action.
bool DeleteDrugReceipt(qint64 receiptId, const QString &shortName, const QDate &purchaseDate);

// --- correcting a drug's number (Ctrl+Shift on the drug grid) ---

// Asks for the correct number, confirms it against DrugList and re-keys the drug through
// changeDrug (the main window's ChangeDrug). True when the drug was re-keyed. An answer that is
// not a whole number raises InvalidInput.
bool CorrectDrugId(int currentId, const std::function<bool(int oldId, int newId)> &changeDrug);

} // namespace qw
