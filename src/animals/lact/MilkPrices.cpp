/*
 * Keeps the factory's prices per band and period, and looks up the one that applies on a date. The
 * dialog's path runs from a new or edited form, whose amounts are text, through SaveMilkPrice,
 * which checks the dates, parses the amounts with ReadAmount and then inserts or updates depending
 * on the form's ID. Band names are read and written as a list whose position 0 is band 1.
 */
#include "animals/lact/MilkPrices.h"

#include "core/AtomicAction.h"
#include "core/DateSerial.h"
#include "core/DisplayFormat.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "platform/Prompter.h"

#include <QLocale>

namespace qw {

namespace {

// The period holds the date (both ends included); the latest start wins, then the latest row.
const char *const kPriceOrder = "ORDER BY P.DateFrom DESC, P.ID DESC";

} // namespace

FactoryPrices GetFactoryPrice(int band, const QDate &priceDate)
{
    FactoryPrices prices;
    if (!priceDate.isValid())
        return prices;
    auto query = dm->NewQuery();
    // Periods of a band may overlap. With one row for 1 January to 31 December and another for 1
    // to 31 July, milk of 10 July matches both and TOP 1 takes the July row, which starts later;
    // milk of 1 August gets the yearly row again.
    query->setSql(QStringLiteral("SELECT TOP 1 P.Fat, P.Protein, P.Volume FROM FactoryPrice AS P "
                                 "WHERE P.BandID = :Band AND P.DateFrom <= :PriceDate "
                                 "AND P.DateTo >= :PriceDate ")
                  + QLatin1String(kPriceOrder));
    query->setParam(QStringLiteral("Band"), band);
    query->setParam(QStringLiteral("PriceDate"), toSerial(priceDate));
    query->open();
    if (!query->isEmpty()) {
        prices.fat = float(query->asDouble(QStringLiteral("Fat")));
        prices.protein = float(query->asDouble(QStringLiteral("Protein")));
        prices.volume = float(query->asDouble(QStringLiteral("Volume")));
    }
    return prices;
}

bool ReadAmount(const QString &text, double &value)
{
    // " $5.20 " is trimmed to "$5.20", loses the sign and is read as 5.2. An empty text, or a "$"
    // alone, is refused. The value is assigned even when the result is false, so callers must test
    // the result before using it.
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('$')))
        t = t.mid(1).trimmed();
    bool ok = false;
    value = QLocale::c().toDouble(t, &ok);
    return ok && !t.isEmpty();
}

MilkPriceForm NewMilkPriceForm()
{
    return {};
}

MilkPriceForm EditMilkPriceForm(const db::Dataset &prices)
{
    MilkPriceForm form;
    form.caption = QStringLiteral("Edit Milk Price");
    if (!prices.isOpen() || prices.isEmpty())
        return form;
    form.id = prices.asInteger(QStringLiteral("ID"));
    form.dateFrom = prices.asDate(QStringLiteral("DateFrom"));
    form.dateTo = prices.asDate(QStringLiteral("DateTo"));
    // A null price becomes an empty box rather than 0.00, and SaveMilkPrice refuses the form until
    // a number is typed there.
    auto money = [&prices](const char *field, const char *mask) {
        const QString name = QString::fromLatin1(field);
        return prices.isNull(name) ? QString()
                                   : formatFloat(QString::fromLatin1(mask), prices.asDouble(name));
    };
    form.fat = money("Fat", "0.00");
    form.protein = money("Protein", "0.00");
    // Volume does not go through the two-decimal mask, which could not hold a charge such as
    // 0.045.
    form.volume = prices.isNull(QStringLiteral("Volume"))
                      ? QString()
                      : displayNumber(prices.asDouble(QStringLiteral("Volume")));
    form.bandId = int(prices.asInteger(QStringLiteral("BandID")));
    return form;
}

MilkPriceBox SaveMilkPrice(const MilkPriceForm &form)
{
    if (!form.dateFrom.isValid()) {
        prompter().warning(QStringLiteral("Start Date Can Not Be Left Blank"));
        return MilkPriceBox::StartDate;
    }
    if (!form.dateTo.isValid()) {
        prompter().warning(QStringLiteral("End Date Can Not Be Left Blank"));
        return MilkPriceBox::EndDate;
    }
    // Equal dates pass and make a period of one day, as both ends count.
    if (form.dateTo < form.dateFrom) {
        prompter().warning(QStringLiteral("End Date Can Not Be Before Start Date"));
        return MilkPriceBox::EndDate;
    }
    double protein = 0, fat = 0, volume = 0;
    // Each entry refers to one of the variables above, so ReadAmount in the loop fills protein,
    // fat and volume directly. The order of the entries decides which message comes first when
    // several boxes are wrong.
    const struct {
        const QString &text;
        double &value;
        const char *message;
        MilkPriceBox box;
    } amounts[] = {
        {form.protein, protein, "$/Kg Protein Must Be A Number", MilkPriceBox::Protein},
        {form.fat, fat, "$/Kg Fat Must Be A Number", MilkPriceBox::Fat},
        {form.volume, volume, "Volume Charge Must Be A Number", MilkPriceBox::Volume},
    };
    for (const auto &a : amounts) {
        if (!ReadAmount(a.text, a.value)) {
            prompter().warning(QString::fromLatin1(a.message));
            return a.box;
        }
    }
    // Built after the loop, when the amounts are known. The order must match the placeholders of
    // both statements below; the update appends the ID for its WHERE.
    const QVariantList values{
        toSerial(form.dateFrom), toSerial(form.dateTo), fat, protein, volume, form.bandId};
    AtomicAction action;
    if (form.id > 0) {
        dm->RunSQLParams(
            QStringLiteral("UPDATE FactoryPrice SET DateFrom = ?, DateTo = ?, "
                           "Fat = ?, Protein = ?, Volume = ?, BandID = ? WHERE ID = ?"),
            values + QVariantList{form.id});
    } else {
        dm->RunSQLParams(QStringLiteral("INSERT INTO FactoryPrice (DateFrom, DateTo, Fat, "
                                        "Protein, Volume, BandID) VALUES (?, ?, ?, ?, ?, ?)"),
                         values);
    }
    action.commit();
    return MilkPriceBox::None;
}

bool DeleteMilkPrice(qint64 id)
{
    if (prompter().yesNo(Risk::Destructive, QStringLiteral("Are You Sure?"))
        != Prompter::Answer::Yes)
        return false;
    AtomicAction action;
    dm->RunSQLParams(QStringLiteral("DELETE FROM FactoryPrice WHERE ID = ?"), {id});
    action.commit();
    return true;
}

QStringList ReadBandNames()
{
    auto query = dm->NewQuery();
    query->setSql(QStringLiteral("SELECT BandName FROM FactoryBands ORDER BY BandID"));
    query->open();
    QStringList names;
    QString last;
    // Gives five names however many rows there are: three rows A, B, C give A, B, C, C, C, and an
    // empty table gives five empty names. Rows beyond the fifth are not read.
    for (int row = 0; row < 5; ++row) {
        if (row < query->recordCount()) {
            query->setCurrentRow(row);
            last = query->asString(QStringLiteral("BandName"));
        }
        names << last;
    }
    return names;
}

void SaveBandNames(const QStringList &names)
{
    AtomicAction action;
    // A list shorter than five leaves the remaining bands as they are.
    for (int band = 1; band <= 5 && band <= names.size(); ++band)
        dm->RunSQLParams(QStringLiteral("UPDATE FactoryBands SET BandName = ? WHERE BandID = ?"),
                         {names.at(band - 1), band});
    action.commit();
}

} // namespace qw
