// Herd transactions on the animals themselves: adding cows and bulls, their details, weighings and
// workability scores.

#include "core/transactions/Transactions.h"

#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/transactions/TransactionsSupport.h"
#include "platform/Clock.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace qw {

using namespace txn;

namespace {

// The cow or bull number as the six digits of a made-up national ID. A national ID holds nine
// characters, so a longer number cannot make one: the farmer is told to give the animal's
// national ID or a smaller number.
QString madeUpDigits(int number, const QString &what)
{
    // Cow 42 gives "000042"; 1234567 has seven digits and is refused. The number is not cut to
    // fit, since two cows could then end up with the same digits.
    const QString digits = QString::number(number);
    if (number < 0 || digits.size() > TTransactions::MadeUpNumberDigits)
        throw EMistakeByUser(
            QStringLiteral(
                "%1 %2 cannot be given a national ID of its own: the number must have "
                "at most %3 digits. Enter the animal's national ID, or a smaller number.")
                .arg(what, digits)
                .arg(TTransactions::MadeUpNumberDigits));
    return digits.rightJustified(TTransactions::MadeUpNumberDigits, QLatin1Char('0'));
}

// The made-up ID of a cow without one: "#" + the herd code's last two characters + the six
// digits, else "#" + two random digits + the six digits. Each of the 100 prefixes is tried at
// most once, in an order drawn from the clock, so the search always ends.
QString freeCowNationalId(const QString &herdCode, int cowId)
{
    const QString digits = madeUpDigits(cowId, QStringLiteral("Cow number"));
    // Herd code "AB12" and cow 42 give "#12000042", nine characters. The same herd and number lead
    // to the same first candidate; the random prefixes serve when it is taken.
    const QString natural = QLatin1Char('#') + herdCode.trimmed().right(2) + digits;
    if (TTransactions::CheckNationalID(natural))
        return natural;

    // Holds the numbers from 0 up, which are then shuffled. Going through a shuffled list, rather
    // than drawing a number each time, is what rules out repeats.
    std::vector<int> prefixes(TTransactions::MadeUpPrefixes);
    std::iota(prefixes.begin(), prefixes.end(), 0);
    std::mt19937 random(static_cast<std::mt19937::result_type>(clock().now().toMSecsSinceEpoch()));
    std::shuffle(prefixes.begin(), prefixes.end(), random);
    for (int prefix : prefixes) {
        const QString candidate =
            QLatin1Char('#') + QString::number(prefix).rightJustified(2, QLatin1Char('0')) + digits;
        if (TTransactions::CheckNationalID(candidate))
            return candidate;
    }
    throw EMistakeByUser(QStringLiteral("No free national ID could be made up for cow %1 of herd "
                                        "%2: every one is taken. Enter the cow's national ID.")
                             .arg(cowId)
                             .arg(herdCode.trimmed()));
}

// The age in months at a weighing, one decimal; unknown without a birth date.
QString ageAt(const QDate &dob, const QDate &weighed, bool oneDecimal)
{
    // The text Null goes into the statement as the SQL value, without quotes.
    if (!dob.isValid() || !weighed.isValid())
        return QStringLiteral("Null");
    const double months = MonthsBetweenDates(dob, weighed);
    // asprintf writes a decimal point whatever the locale, as SQL expects: 14.26 months become
    // "14.3".
    return oneDecimal ? QString::asprintf("%.1f", months) : number(months);
}

} // namespace

void TTransactions::Atomic(const std::function<void()> &action)
{
    AtomicAction::run(action);
}

QString TTransactions::AddCow(const QString &nationalId, const QString &herdCode, int cowId,
                              int userId, const QString &cowName, const QString &status,
                              const QDate &dateOfBirth, const QDate &purchaseDate,
                              const QString &breed, const QString &studName, const QString &nlisId,
                              const QString &nlisRf, const QString &herdBook,
                              const QString &appendix, const QString &earTag, const QString &tattoo,
                              const QString &sireNationalId, const QString &damNationalId,
                              const QString &aiet, bool twin)
{
    // A given ID is stored as it stands; an empty one is replaced by a made-up ID, which the
    // caller learns from the return value.
    const QString id = nationalId.isEmpty() ? freeCowNationalId(herdCode, cowId) : nationalId;
    // Belongs to this one statement: the calls dates(...) below fill in the date items, and the
    // same object has to go to execTemp with the text.
    Dates dates;
    // The twenty values follow the order of the column list; a new column needs its value at the
    // same position.
    execTemp({QStringLiteral("INSERT INTO Cow (NationalID,Herdcode,CowID,UserID,Name,Status,"
                             "DateOfBirth,PurchaseDate,Breed,StudName,NLISID,NLISRF,HerdBook,"
                             "Appendix,EarTag,Tattoo,SireNationalID,DamNationalID,AIET,Twin)"),
              values({text(id),
                      textOrNull(herdCode),
                      integer(cowId),
                      integer(userId),
                      textOrNull(cowName),
                      textOrNull(status),
                      dates(dateOfBirth),
                      dates(purchaseDate),
                      textOrNull(breed),
                      textOrNull(studName),
                      textOrNull(nlisId),
                      textOrNull(nlisRf),
                      textOrNull(herdBook),
                      textOrNull(appendix),
                      textOrNull(earTag),
                      textOrNull(tattoo),
                      textOrNull(sireNationalId),
                      textOrNull(damNationalId),
                      textOrNull(aiet),
                      boolean(twin)})},
             dates);
    return id;
}

bool TTransactions::CheckNationalID(const QString &nationalId)
{
    // Searches table Cow alone, so an ID held by a bull counts as free here.
    db::Dataset &found =
        openTemp({QStringLiteral("SELECT * FROM Cow WHERE NationalID = ") + text(nationalId)});
    // The answer is taken before closeTemp, since found refers to the opened dataset and not to a
    // copy.
    const bool free = found.isEmpty();
    closeTemp();
    return free;
}

// Every column listed is overwritten on each call, so the caller passes the unchanged details too.
// CowID, UserID, AIET and Twin are not among them and keep their values.
void TTransactions::UpdateCow(const QString &nationalId, const QString &herdCode,
                              const QString &cowName, const QString &status,
                              const QDate &dateOfBirth, const QDate &purchaseDate,
                              const QString &breed, const QString &studName, const QString &nlisId,
                              const QString &nlisRf, const QString &herdBook,
                              const QString &appendix, const QString &earTag, const QString &tattoo,
                              const QString &sireNationalId, const QString &damNationalId)
{
    // Each piece ends with a comma, so the list has to close with one that has none: Altered,
    // right before the condition that picks the cow.
    const auto set = [](const char *column, const QString &value) {
        return QString::fromLatin1(column) + QStringLiteral(" = ") + value + QLatin1Char(',');
    };
    Dates dates;
    execTemp({QStringLiteral("UPDATE Cow SET"), set("HerdCode", textOrNull(herdCode)),
              set("Name", textOrNull(cowName)), set("Status", textOrNull(status)),
              set("DateOfBirth", dates(dateOfBirth)), set("PurchaseDate", dates(purchaseDate)),
              set("Breed", textOrNull(breed)), set("StudName", textOrNull(studName)),
              set("NLISID", textOrNull(nlisId)), set("NLISRF", textOrNull(nlisRf)),
              set("Herdbook", textOrNull(herdBook)), set("Appendix", textOrNull(appendix)),
              set("EarTag", textOrNull(earTag)), set("Tattoo", textOrNull(tattoo)),
              set("SireNationalID", textOrNull(sireNationalId)),
              set("DamNationalID", textOrNull(damNationalId)), QStringLiteral("Altered = Now()"),
              whereCow(nationalId)},
             dates);
}

QString TTransactions::AddBull(const QString &nationalId, const QString &herdCode,
                               const QDate &dateOfBirth, const QString &breed,
                               const QString &sireNationalId, const QString &damNationalId,
                               const QString &mgsNationalId, const QString &bullName,
                               const QString &bullId, const QString &nlisId, const QString &nlisRf,
                               const QString &herdbook, const QString &earTag,
                               const QString &tattoo, const QString &aiet, bool twin)
{
    QString id = nationalId;
    if (id.isEmpty()) {
        const QString code = bullId.trimmed();
        if (code.size() > MadeUpNumberDigits)
            throw EMistakeByUser(
                QStringLiteral("Bull %1 cannot be given a national ID of its own: the bull ID must "
                               "have at most %2 characters. Enter the bull's national ID, or a "
                               "shorter bull ID.")
                    .arg(code)
                    .arg(MadeUpNumberDigits));
        // Herd code "AB12" and bull ID "7" give "#B2000007". The B takes one of the two prefix
        // places, which leaves one character of the herd code and nine in all.
        id = QStringLiteral("#B") + herdCode.trimmed().right(1)
             + code.rightJustified(MadeUpNumberDigits, QLatin1Char('0'));
    }
    Dates dates;
    // An empty breed is stored as XXXX instead of Null, and bullId fills both LocalBullID and
    // BullID. The eighteen values follow the column order.
    execTemp(
        {QStringLiteral("INSERT INTO Bull (NationalID,HerdCode,LocalBullID,DateOfBirth,Breed,"
                        "SireNationalID,DamNationalID,MGSNationalID,Name,BullID,NLISID,"
                        "NLISRF,Herdbook,EarTag,Tattoo,AIET,Twin,Altered)"),
         values({text(id), textOrNull(herdCode), textOrNull(bullId), dates(dateOfBirth),
                 text(breed.isEmpty() ? QStringLiteral("XXXX") : breed), textOrNull(sireNationalId),
                 textOrNull(damNationalId), textOrNull(mgsNationalId), textOrNull(bullName),
                 textOrNull(bullId), textOrNull(nlisId), textOrNull(nlisRf), textOrNull(herdbook),
                 textOrNull(earTag), textOrNull(tattoo), textOrNull(aiet), boolean(twin),
                 QStringLiteral("Now()")})},
        dates);
    return id;
}

void TTransactions::AddWeight(const QString &nationalId, const QDate &dateOfBirth,
                              const QDate &eventDate, double weight)
{
    Dates dates;
    // Without a birth date the weighing is still stored, with Null for its age.
    execTemp(
        {QStringLiteral("INSERT INTO LiveWeight ( NationalID, WeightDate, AgeInMonths, Weight)"),
         values({text(nationalId), dates(eventDate), ageAt(dateOfBirth, eventDate, true),
                 number(weight)})},
        dates);
    // Needed after the insert: the animal's weighings are linked again, so that one entered late,
    // between two others, also becomes the previous weighing of the one after it.
    CalcPrevWeights(nationalId);
}

namespace {

struct Weighing {
    qint64 id = 0;
    QDate date;
    // Stays a QVariant so that a weighing without a weight can be told from one of 0.
    QVariant weight;
};

// The animal's weighings on qTemp, newest first; qTemp is left closed.
std::vector<Weighing> weighingsNewestFirst(const QString &nationalId)
{
    // The ID breaks ties between weighings on one date: the one with the higher ID comes first.
    db::Dataset &rows =
        openTemp({QStringLiteral("SELECT * FROM LiveWeight WHERE NationalID = ") + text(nationalId)
                  + QStringLiteral(" ORDER BY WeightDate DESC, ID DESC")});
    std::vector<Weighing> weighings;
    const int idColumn = rows.checkedFieldIndex(QStringLiteral("ID"));
    const int dateColumn = rows.checkedFieldIndex(QStringLiteral("WeightDate"));
    const int weightColumn = rows.checkedFieldIndex(QStringLiteral("Weight"));
    // The rows are copied out so that the dataset can be closed before the callers go through the
    // list and run their updates.
    for (int row = 0; row < rows.recordCount(); ++row)
        weighings.push_back({rows.value(row, idColumn).toLongLong(),
                             dateOf(rows.value(row, dateColumn)), rows.value(row, weightColumn)});
    closeTemp();
    return weighings;
}

} // namespace

void TTransactions::CalcWeightsAIM(const QString &nationalId, const QDate &dob)
{
    // Each age is worked out again from dob, and becomes Null when dob is not a valid date. ageAt
    // hands the months to number here instead of rounding them to one decimal, as it does for
    // AddWeight.
    for (const Weighing &w : weighingsNewestFirst(nationalId))
        execTemp({QStringLiteral("UPDATE LiveWeight SET AgeInMonths = ") + ageAt(dob, w.date, false)
                  + QStringLiteral(" WHERE ID = ") + integer(w.id)});
}

void TTransactions::CalcPrevWeights(const QString &nationalId)
{
    const std::vector<Weighing> weighings = weighingsNewestFirst(nationalId);
    if (weighings.size() < 2)
        return;
    // Of two weighings on one date, the newer one keeps its previous values: each older date is
    // given once, to the newest weighing after it.
    QDate remembered;
    // Needed beside remembered, which starts as an invalid date: a first older weighing whose date
    // is invalid too would otherwise compare equal and be skipped.
    bool rememberedAny = false;
    // The bound keeps i + 1 a valid index throughout. The oldest weighing is not updated, having
    // none before it.
    for (size_t i = 0; i + 1 < weighings.size(); ++i) {
        const Weighing &w = weighings[i];
        const Weighing &older = weighings[i + 1];
        // Take 3 March, 1 February (ID 9), 1 February (ID 5) and 1 January. 3 March gets ID 9 as
        // its previous weighing; ID 9 is then skipped because ID 5 has the date just given; ID 5
        // gets 1 January.
        if (rememberedAny && older.date == remembered)
            continue;
        const QString weight = older.weight.isNull() || !older.weight.isValid()
                                   ? QStringLiteral("Null")
                                   : number(older.weight.toDouble());
        Dates dates;
        runSilently(QStringLiteral("UPDATE LiveWeight SET PrevWeight = ") + weight
                        + QStringLiteral(" ,PrevDate = ") + dates(older.date)
                        + QStringLiteral(" WHERE ID = ") + integer(w.id),
                    dates);
        remembered = older.date;
        rememberedAny = true;
    }
}

void TTransactions::AddWorkability(const QString &nationalId, const QString &likability,
                                   const QString &temperament, const QString &milkingSpeed)
{
    // The old scores are removed first, so the animal is left with one row holding the new ones; a
    // score passed empty does not keep its earlier value.
    runSilently(QStringLiteral("DELETE * FROM Workability WHERE NationalID = ") + text(nationalId));
    execTemp({QStringLiteral("INSERT INTO Workability ( NationalID, Likability, Temperament, "
                             "MilkingSpeed )"),
              values({text(nationalId), textOrNull(likability), textOrNull(temperament),
                      textOrNull(milkingSpeed)})});
}

QString TTransactions::MadeUpCowNationalID(const QString &herdCode, int cowId)
{
    // Nothing is reserved: the ID is taken once a cow is stored with it, and until then another
    // call may return the same one.
    return freeCowNationalId(herdCode, cowId);
}

} // namespace qw
