#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The milk factory's pick-up receipts: the list's statement from Queries/FactoryReceipt.SQL,
// its totals and averages, and the receipt dialog's form with its checks and save.
namespace qw {

namespace db {
class Dataset;
}

// The statement of the list (forReport false: no "INTO Report", newest first) or of the printed
// table (the file's "INTO Report" kept, no order) for receipts from start to end. Receipts are
// not kept by herd.
QStringList ReceiptViewLines(const QDate &start, const QDate &end, bool forReport);

// What the totals and averages panels show; an empty text leaves a panel blank.
struct ReceiptTotals {
    QString milk, proteinPercent, proteinKg, fatPercent, fatKg, dollars, days;
};
struct ReceiptAverages {
    QString cows, milk, proteinPercent, proteinKg, fatPercent, fatKg, bmcc, dollars, centsPerLitre,
        avgMilk, temperature;
};
struct ReceiptSummary {
    ReceiptTotals totals;
    ReceiptAverages averages;
};
// Every row of the receipt list added up. No rows give blank panels; no milk gives blank
// percentages.
ReceiptSummary SummariseReceipts(const db::Dataset &receipts);

// What the receipt dialog edits; numbers as typed.
struct ReceiptForm {
    QString caption = QStringLiteral("Add Factory Receipt");
    qint64 id = 0; // the receipt edited; 0 adds one
    QDate date;
    QString milk, fatPercent, fatKg, proteinPercent, proteinKg, bmcc, cows, pickupDays, milkTemp,
        notes;
    int bandId = 1;
    QString title() const { return caption + QLatin1Char('.'); }
};

enum class ReceiptBox { None, Date, Milk, FatPercent, ProteinPercent, Bmcc, Cows, Days, Temp };

// "&Add": band 1, the date of the last receipt added in this run (today when none), and its cows
// and days in vat when above 0.
ReceiptForm NewReceiptForm();
// "&Edit": the current receipt; with none, a form without an ID (saving it adds a receipt).
ReceiptForm EditReceiptForm(const db::Dataset &receipts);
// Leaving "Fat %:" or "Protein %:": the kg of that percentage of the milk ("%4.2f"), empty
// unless both are numbers.
QString KgOfPercent(const QString &milk, const QString &percent);
// Checks the form (a date, milk and counts whole numbers, the rest numbers) and writes it in one
// action; an emptied number box of an edited receipt keeps the stored value. Remembers the
// date, cows and days of a receipt added. None when saved; else the box to go back to, after
// its message.
ReceiptBox SaveReceipt(const ReceiptForm &form);
// "Are You Sure?"; true when deleted.
bool DeleteReceipt(qint64 id);

} // namespace qw
