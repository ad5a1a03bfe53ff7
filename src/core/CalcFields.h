#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// The values the shared datasets show as if they were columns: days in milk, expected calving,
// dry-off due, withholding end dates and so on. They are worked out for each row as it is read,
// from the row, the clock and the gestation and dry-period settings, and never stored.
//
// Dates are day serials (see DateSerial.h); an empty optional is a Null field. "Rounded" goes to
// the nearest whole number with a half going to the even neighbour; "truncated" drops the
// fraction.
namespace qw::calc {

// Half to even, as the database's Round.
double roundHalfEven(double value);

// A value read from a row as a day serial; nothing for Null or what is not a date.
std::optional<double> serialOf(const QVariant &value);

// What the cow list needs of a cow's row.
struct CowInputs {
    bool terminated = false; // TerminationCode set: sold or dead
    std::optional<double> dateOfBirth;
    std::optional<double> calvingDate;
    std::optional<double> dryOffDate;
    std::optional<double> lastMatingDate;
    bool lastServiceWasMating = false; // LastMatingSireID set; a heat has no sire
    QString status;
    std::optional<double> lastReadDairy;
    std::optional<double> lastReadDraft;
};

struct CowFields {
    std::optional<qint64> ageInMonths;
    std::optional<qint64> daysInMilk;
    std::optional<qint64> calvingToConception;
    std::optional<qint64> daysAfterMating;
    std::optional<double> nextCycleDue;
    std::optional<qint64> weeksInCalf;
    std::optional<qint64> daysInCalf;
    std::optional<double> exCalvingDate;
    std::optional<qint64> exCalvingDays;
    std::optional<double> dryOffDue;
    std::optional<qint64> dryDueDays;
    std::optional<qint64> daysDry;
    std::optional<qint64> lastReadDairyDays;
    std::optional<qint64> lastReadDraftDays;
};

// The herd settings the cow's dates depend on.
struct BreedingPeriods {
    int gestationDays = 0;
    int dryPeriodDays = 0;
};

// The days of a heat cycle: the next heat is due this long after the last service.
inline constexpr int CycleDays = 21;

// A sold or dead cow gets nothing; a cow whose last service was a heat has no expected calving.
CowFields cowFields(const CowInputs &in, const QDate &today, const BreedingPeriods &periods);

// A lactation of the current cow.
struct LactationInputs {
    std::optional<double> calvingDate;
    std::optional<double> terminationDate;
    std::optional<double> cowLastTestDate; // the cow's, not the lactation's
    std::optional<double> dateOfBirth;     // the cow's (or the ancestor's)
};

struct LactationFields {
    std::optional<qint64> days;
    std::optional<qint64> standardDays;
    QString calvingAge; // empty when a date is missing
};

// A running lactation without a test counts to now, not today, so that an afternoon reading
// counts the current day as past.
LactationFields lactationFields(const LactationInputs &in, const QDateTime &now);
// The standard lactation length: the days, at most 305.
qint64 standardDays(qint64 days);
// "2y 3m" from birth to calving, the days ignored; empty when either date is missing.
QString calvingAge(const std::optional<double> &dateOfBirth,
                   const std::optional<double> &calvingDate);

// The current cow's withholding: the start dates from the cow, the periods from the drugs.
struct WithholdingInputs {
    std::optional<double> milkStart; // Cow.WHMilk
    double milkDays = 0;             // fractional days; a drug gone from stock counts 0
    int drugSession = 0;             // 1 morning, 2 afternoon
    std::optional<double> meatStart; // Cow.WHMeat
    double meatDays = 0;
};

struct WithholdingFields {
    std::optional<double> milkFree;
    std::optional<double> milkDaysRemain;
    QString milkFreeSession; // "AM" or "PM"; empty without a milk withholding
    std::optional<double> meatFree;
    std::optional<qint64> meatDaysRemain;
};

// The milk withholding ends at a milking: a morning treatment adds half a day, an afternoon one
// a whole day, before the fraction is dropped; the session names that milking.
WithholdingFields withholdingFields(const WithholdingInputs &in, const QDate &today);

// The average daily gain of an animal's weighings: the sums of the whole days and whole gains
// between weighings, the gain per day with one decimal, or nothing when either sum is not
// above 0.
class WeighingSums {
public:
    // One weighing's days and gain since the one before (Null for the first).
    void add(const QVariant &days, const QVariant &gain);
    qint64 days() const { return days_; }
    qint64 gain() const { return gain_; }
    QString averageDailyGainText() const;

private:
    qint64 days_ = 0;
    qint64 gain_ = 0;
};

} // namespace qw::calc
