/*
 * Reads single rows and values from the farm database for the event entry rules. The lookups build
 * a Jet statement, with texts quoted by QuoteSQL, and run it through FirstRow on the data module's
 * database. Where a lookup tests its key first, an empty one gives the same empty result as a row
 * not found, without a query. DateValue and DaysOfWeeks only convert values and need no database.
 */
#include "events/EventLookups.h"

#include <cmath>

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/db/StatementRows.h"

namespace qw {

namespace {

// A data module not yet created becomes a DatabaseError, so callers meet the same kind of failure
// as for a failed statement.
Tdm &data()
{
    if (!dm)
        throw DatabaseError(QStringLiteral("The data module has not been created."));
    return *dm;
}

// A Null and a column the row lacks both give an empty string, so this also works on an empty row.
QString str(const QVariantMap &row, const char *field)
{
    const QVariant v = row.value(QString::fromLatin1(field));
    return v.isNull() ? QString() : v.toString();
}

// An empty row gives a bull with no ID, for which found() is false.
TeamBull teamBullOf(const QVariantMap &row)
{
    TeamBull bull;
    bull.bullId = str(row, "BullID");
    bull.nationalId = str(row, "NationalID");
    bull.name = str(row, "Name");
    bull.displayName = str(row, "DisplayName");
    bull.type = str(row, "Type");
    bull.breed = str(row, "Breed");
    return bull;
}

} // namespace

QVariantMap FirstRow(const QString &jetSql, const QVariantList &params)
{
    return db::firstNamedRowOf(data().db, jetSql, params);
}

// The time of day is dropped. A value that cannot be read as a date gives the same invalid date as
// Null.
QDate DateValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    const QDateTime when = variantToDateTime(value);
    return when.isValid() ? when.date() : QDate();
}

TeamBull TeamBullByDisplayName(const QString &displayName)
{
    if (displayName.isEmpty())
        return {};
    return teamBullOf(FirstRow(QStringLiteral("SELECT * FROM Team WHERE DisplayName = ")
                               + QuoteSQL(displayName)));
}

TeamBull TeamBullById(const QString &bullId)
{
    if (bullId.isEmpty())
        return {};
    return teamBullOf(
        FirstRow(QStringLiteral("SELECT * FROM Team WHERE BullID = ") + QuoteSQL(bullId)));
}

StockDrug StockDrugById(int productId)
{
    StockDrug drug;
    if (productId <= 0)
        return drug;
    const QVariantMap row =
        FirstRow(QStringLiteral("SELECT * FROM DrugStock WHERE ProductID = %1").arg(productId));
    if (row.isEmpty())
        return drug;
    // Set only once the row is there, since found() tests this ID; an unknown product keeps 0. A
    // Null withholding below reads as 0.
    drug.productId = productId;
    drug.shortName = str(row, "ShortName");
    drug.measure = str(row, "Measure");
    drug.whMilk = row.value(QStringLiteral("WHMilk")).toDouble();
    drug.whMeat = row.value(QStringLiteral("WHMeat")).toInt();
    return drug;
}

QString DiseaseName(int diseaseId)
{
    if (diseaseId <= 0)
        return {};
    return str(
        FirstRow(
            QStringLiteral("SELECT DiseaseName FROM Disease WHERE DiseaseID = %1").arg(diseaseId)),
        "DiseaseName");
}

// The fate found here can serve as the key of DefaultIdOf: "F" gives "L", and that fate then has
// its own default.
QString DefaultFateOf(const QString &calfSex)
{
    if (calfSex.isEmpty())
        return {};
    return str(FirstRow(QStringLiteral("SELECT DefaultFate FROM CalfSex WHERE CalfSex = ")
                        + QuoteSQL(calfSex)),
               "DefaultFate");
}

QString DefaultIdOf(const QString &calfFate)
{
    if (calfFate.isEmpty())
        return {};
    return str(FirstRow(QStringLiteral("SELECT DefaultID FROM CalfFate WHERE CalfFate = ")
                        + QuoteSQL(calfFate)),
               "DefaultID");
}

int GetEventNumber(const QString &code)
{
    if (code.isEmpty())
        return 0;
    const QVariantMap row =
        FirstRow(QStringLiteral("SELECT * FROM EventCodes WHERE Code = ") + QuoteSQL(code));
    // For an unknown code the row is empty and the missing value converts to 0.
    return row.value(QStringLiteral("EventNumber")).toInt();
}

// The number is matched within one herd, as the same number may exist in another.
bool CowExistsInHerd(const QString &herdCode, int cowId)
{
    return !FirstRow(QStringLiteral("SELECT * FROM Cow WHERE (Herdcode = %1) AND (CowID = %2)")
                         .arg(QuoteSQL(herdCode))
                         .arg(cowId))
                .isEmpty();
}

QVariantMap CowRow(const QString &nationalId)
{
    if (nationalId.isEmpty())
        return {};
    return FirstRow(QStringLiteral("SELECT * FROM Cow WHERE NationalID = ") + QuoteSQL(nationalId));
}

std::optional<int> DaysOfWeeks(const QString &weeks)
{
    bool number = false;
    const double value = weeks.trimmed().toDouble(&number);
    if (!number || value < 0 || value > 60)
        return std::nullopt;
    // Halves round away from zero: 6.5 weeks are 45.5 days and give 46, while 6 weeks give 42.
    return int(std::lround(value * 7));
}

} // namespace qw
