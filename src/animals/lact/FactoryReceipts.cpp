/*
 * Builds the receipt query, sums up receipts, fills the entry form, and saves or deletes single
 * receipts. The summary and the edit form both read a receipt dataset that the caller passes in. A
 * form holds its numbers as text until saving checks them and writes one row. Saving a new receipt
 * also updates the shared last date, cow count and pickup days, and the next new form starts from
 * these.
 */
#include "animals/lact/FactoryReceipts.h"

#include "animals/lact/MilkPrices.h"
#include "animals/lact/PanelFormat.h"
#include "animals/lact/QueryFiles.h"
#include "core/AtomicAction.h"
#include "core/DateSerial.h"
#include "core/DisplayFormat.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <QLocale>
#include <cmath>

namespace qw {

// The WHERE goes straight after the text of the query file, and only when the range yields a
// condition, so that text must not already end in a WHERE or ORDER BY clause.
QStringList ReceiptViewLines(const QDate &start, const QDate &end, bool forReport)
{
    QStringList lines = ReadReportQuery(QStringLiteral("FactoryReceipt.SQL"), forReport);
    const QString range = DateRangeCondition(QStringLiteral("ReceiptDate"), start, end);
    if (!range.isEmpty())
        lines << QStringLiteral("WHERE ") + range;
    if (!forReport)
        lines << QStringLiteral("ORDER BY ReceiptDate DESC");
    return lines;
}

// Sums all columns in one pass and derives the texts afterwards. A figure whose divisor is zero
// stays blank instead of being divided.
ReceiptSummary SummariseReceipts(const db::Dataset &receipts)
{
    ReceiptSummary s;
    if (!receipts.isOpen() || receipts.isEmpty())
        return s;
    double cows = 0, milk = 0, proteinKg = 0, fatKg = 0, bmcc = 0, dollars = 0, days = 0, temps = 0;
    int warmReceipts = 0;
    const int n = receipts.recordCount();
    auto column = [&receipts](const char *field) {
        return receipts.checkedFieldIndex(QString::fromLatin1(field));
    };
    const int cCows = column("Cows"), cMilk = column("Milk"), cProteinKg = column("ProteinKg"),
              cFatKg = column("FatKg"), cBmcc = column("BMCC"), cDollars = column("Dollars"),
              cDays = column("PickupDays"), cTemp = column("MilkTemp");
    for (int row = 0; row < n; ++row) {
        auto v = [&](int c) { return receipts.value(row, c).toDouble(); };
        cows += v(cCows);
        milk += v(cMilk);
        proteinKg += v(cProteinKg);
        fatKg += v(cFatKg);
        bmcc += v(cBmcc);
        dollars += v(cDollars);
        days += v(cDays);
        temps += v(cTemp);
        // Receipts without a temperature above 0 stay out of the divisor: readings of 4, 0 and 5
        // average 9 / 2 = 4.5, not 3.
        if (v(cTemp) > 0)
            ++warmReceipts;
    }
    ReceiptTotals &t = s.totals;
    t.milk = panel::number(milk, 0);
    if (milk > 0) {
        t.proteinPercent = panel::number(proteinKg / milk * 100, 2);
        t.fatPercent = panel::fixed(fatKg / milk * 100, 2);
    }
    t.proteinKg = panel::number(proteinKg, 0);
    t.fatKg = panel::number(fatKg, 0);
    if (dollars > 0)
        t.dollars = panel::money(dollars);
    if (days > 0)
        t.days = displayNumber(days);

    ReceiptAverages &a = s.averages;
    // The yield per cow below divides by this rounded size, the same number that is shown. One cow
    // over three receipts rounds to 0, which is why the size is tested again before that division.
    const qint64 herdSize = panel::roundEven(cows / n);
    if (cows > 0)
        a.cows = QString::number(herdSize);
    a.fatPercent = t.fatPercent;
    a.proteinPercent = t.proteinPercent;
    if (bmcc > 0)
        a.bmcc = panel::number(bmcc / n, 0);
    // Daily figures divide by pickup days, not by receipts: 12000 litres over 4 days is 3000 a
    // day, and with a herd of 100 that is 30.0 a cow. 6000 dollars for that milk gives 50.0 cents
    // a litre.
    if (days > 0) {
        a.milk = panel::number(milk / days, 0);
        a.fatKg = panel::number(fatKg / days, 0);
        a.proteinKg = panel::number(proteinKg / days, 0);
        a.dollars = panel::money(dollars / days);
        if (milk > 0)
            a.centsPerLitre = panel::number(dollars / milk * 100, 1);
        if (cows > 0 && herdSize > 0)
            a.avgMilk = panel::number(milk / days / double(herdSize), 1);
    }
    if (warmReceipts > 0)
        a.temperature = panel::number(temps / warmReceipts, 1);
    return s;
}

// Remembered numbers of 0 leave their boxes blank, and without a remembered date the form takes
// today.
ReceiptForm NewReceiptForm()
{
    ReceiptForm form;
    form.date = LastReceiptDate.isValid() ? LastReceiptDate.date() : clock().today();
    if (LastReceiptCows > 0)
        form.cows = QString::number(LastReceiptCows);
    if (LastReceiptPickupDays > 0)
        form.pickupDays = displayNumber(LastReceiptPickupDays);
    return form;
}

ReceiptForm EditReceiptForm(const db::Dataset &receipts)
{
    ReceiptForm form;
    form.caption = QStringLiteral("Edit Factory Receipt");
    if (!receipts.isOpen() || receipts.isEmpty())
        return form;
    auto text = [&receipts](const char *field) {
        const QString name = QString::fromLatin1(field);
        return receipts.isNull(name) ? QString() : displayNumber(receipts.asDouble(name));
    };
    form.id = receipts.asInteger(QStringLiteral("ID"));
    form.date = receipts.asDate(QStringLiteral("ReceiptDate"));
    form.milk = text("Milk");
    form.fatPercent = text("FatPercent");
    form.proteinPercent = text("ProteinPercent");
    // The kg are worked out from the percentage, not read from the record: 4 percent of 5000
    // litres shows 200. A Null percentage leaves its kg blank.
    const double milk = receipts.asDouble(QStringLiteral("Milk"));
    if (!form.fatPercent.isEmpty())
        form.fatKg = panel::whole(receipts.asDouble(QStringLiteral("FatPercent")) * milk / 100);
    if (!form.proteinPercent.isEmpty())
        form.proteinKg =
            panel::whole(receipts.asDouble(QStringLiteral("ProteinPercent")) * milk / 100);
    form.bmcc = text("BMCC");
    form.bandId = receipts.isNull(QStringLiteral("BandID"))
                      ? 1
                      : int(receipts.asInteger(QStringLiteral("BandID")));
    form.cows = text("Cows");
    form.pickupDays = text("PickupDays");
    form.milkTemp = text("MilkTemp");
    form.notes = receipts.asString(QStringLiteral("Notes"));
    return form;
}

// A fraction of a litre is cut off before the multiplication, so 5000.9 litres at 4.2 percent
// gives 210.00. Unless both texts can be read as amounts the result is empty.
QString KgOfPercent(const QString &milk, const QString &percent)
{
    double litres = 0, share = 0;
    if (!ReadAmount(milk, litres) || !ReadAmount(percent, share))
        return {};
    return QString::asprintf("%4.2f", std::trunc(litres) * share / 100);
}

namespace {

// The text member is a reference into the form, so a NumberBox must not outlive the form it was
// made from.
struct NumberBox {
    const char *column;
    const QString &text;
    const char *label;
    bool whole;
    ReceiptBox box;
};

} // namespace

ReceiptBox SaveReceipt(const ReceiptForm &form)
{
    if (!form.date.isValid()) {
        prompter().warning(QStringLiteral("Date Can Not Be Left Blank"));
        return ReceiptBox::Date;
    }
    // The order matters: values gets one entry per box in this order, the INSERT names its columns
    // the same way, and the remembered cows and days are picked by positions 4 and 5.
    const NumberBox boxes[] = {
        {"Milk", form.milk, "Milk Litres", true, ReceiptBox::Milk},
        {"FatPercent", form.fatPercent, "Fat %", false, ReceiptBox::FatPercent},
        {"ProteinPercent", form.proteinPercent, "Protein %", false, ReceiptBox::ProteinPercent},
        {"BMCC", form.bmcc, "BMCC", true, ReceiptBox::Bmcc},
        {"Cows", form.cows, "Cows Milked", true, ReceiptBox::Cows},
        {"PickupDays", form.pickupDays, "Days In Vat", false, ReceiptBox::Days},
        {"MilkTemp", form.milkTemp, "Milk Temp", false, ReceiptBox::Temp},
    };
    QVariantList values;
    for (const NumberBox &b : boxes) {
        // A blank box is accepted and becomes a Null parameter.
        if (b.text.trimmed().isEmpty()) {
            values << QVariant();
            continue;
        }
        double value = 0;
        // Stops at the first refused box, before anything is written, and returns it to the
        // caller. A value of 12.5 is refused for Cows but accepted for PickupDays.
        if (!ReadAmount(b.text, value) || (b.whole && value != std::trunc(value))) {
            prompter().warning(
                QStringLiteral("%1 Must Be A %2")
                    .arg(QString::fromLatin1(b.label),
                         b.whole ? QStringLiteral("Whole Number") : QStringLiteral("Number")));
            return b.box;
        }
        values << (b.whole ? QVariant(qint64(value)) : QVariant(value));
    }
    const QVariant notes = form.notes.isEmpty() ? QVariant() : QVariant(form.notes);

    AtomicAction action;
    if (form.id > 0) {
        QString sql = QStringLiteral("UPDATE FactoryReceipt SET ReceiptDate = ?, BandID = ?");
        QVariantList params{toSerial(form.date), form.bandId};
        for (int i = 0; i < int(std::size(boxes)); ++i) {
            if (values.at(i).isNull())
                continue; // an emptied box keeps what is stored
            // Only column names from the table above go into the text, while values are bound. The
            // parameters must be appended in the order of the question marks, with the id last.
            sql += QStringLiteral(", %1 = ?").arg(QString::fromLatin1(boxes[i].column));
            params << values.at(i);
        }
        if (!notes.isNull()) {
            sql += QStringLiteral(", Notes = ?");
            params << notes;
        }
        dm->RunSQLParams(sql + QStringLiteral(" WHERE ID = ?"), params << form.id);
    } else {
        dm->RunSQLParams(
            QStringLiteral("INSERT INTO FactoryReceipt (ReceiptDate, Milk, FatPercent, "
                           "ProteinPercent, BMCC, Cows, PickupDays, MilkTemp, BandID, Notes) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            QVariantList{toSerial(form.date)} + values + QVariantList{form.bandId, notes});
    }
    action.commit();

    // Runs after the commit, so a statement that throws leaves the remembered values alone. An
    // edit does not touch them, and a blank box keeps the earlier number.
    if (form.id <= 0) {
        LastReceiptDate = QDateTime(form.date, QTime(0, 0));
        if (!values.at(4).isNull())
            LastReceiptCows = int(values.at(4).toLongLong());
        if (!values.at(5).isNull())
            LastReceiptPickupDays = float(values.at(5).toDouble());
    }
    return ReceiptBox::None;
}

// Any answer but Yes returns false before the database is touched; true means that the delete was
// committed.
bool DeleteReceipt(qint64 id)
{
    if (prompter().yesNo(Risk::Destructive, QStringLiteral("Are You Sure?"))
        != Prompter::Answer::Yes)
        return false;
    AtomicAction action;
    dm->RunSQLParams(QStringLiteral("DELETE FROM FactoryReceipt WHERE ID = ?"), {id});
    action.commit();
    return true;
}

} // namespace qw
