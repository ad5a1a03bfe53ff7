#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The factory's milk prices by quality band and period, and the five band names. One rule picks
// the price of milk on a date everywhere (production income, receipts): of the price rows of the
// band whose period holds the date, the one that starts latest, then the one added last.
namespace qw {

namespace db {
class Dataset;
}

struct FactoryPrices {
    float fat = 0;     // per kg of fat
    float protein = 0; // per kg of protein
    float volume = 0;  // charge per litre
};

// The prices of a band on a date; all three 0 when no price row covers it.
FactoryPrices GetFactoryPrice(int band, const QDate &priceDate);

// What the price dialog edits.
struct MilkPriceForm {
    QString caption = QStringLiteral("Add Milk Price");
    qint64 id = 0; // the row edited; 0 adds a row
    QDate dateFrom, dateTo;
    QString fat, protein, volume; // as typed
    int bandId = 1;
};

// The boxes a failed check sends the focus back to.
enum class MilkPriceBox { None, StartDate, EndDate, Protein, Fat, Volume };

MilkPriceForm NewMilkPriceForm();
// The current row of the price list (qFactory) for "&Edit"; a new form when it has none.
MilkPriceForm EditMilkPriceForm(const db::Dataset &prices);

// Checks the form and writes it in one action: the dates present, the end not before the start,
// the three prices numbers. The first failed check shows its message and writes nothing. None
// when saved.
MilkPriceBox SaveMilkPrice(const MilkPriceForm &form);
// "Are You Sure?"; true when the row was deleted.
bool DeleteMilkPrice(qint64 id);

// A typed amount ("5.2", "$5.20", " 0.045 ") read in the C locale; false when it is not one.
bool ReadAmount(const QString &text, double &value);

// The five band names in BandID order; with fewer rows the last name repeats.
QStringList ReadBandNames();
// Writes the five names (quotes and all) to bands 1 to 5 in one action.
void SaveBandNames(const QStringList &names);

} // namespace qw
