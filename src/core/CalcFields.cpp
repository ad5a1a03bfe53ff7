#include "core/CalcFields.h"

#include "core/DateSerial.h"

#include <cmath>

namespace qw::calc {
namespace {

qint64 rounded(double value)
{
    return qint64(roundHalfEven(value));
}

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// A weighing's days or gain as a whole number; Null counts 0.
qint64 wholeOf(const QVariant &v)
{
    if (isNull(v))
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? rounded(d) : 0;
}

} // namespace

double roundHalfEven(double value)
{
    // The default rounding mode of the floating-point unit is to nearest, ties to even.
    return std::nearbyint(value);
}

std::optional<double> serialOf(const QVariant &value)
{
    if (isNull(value))
        return std::nullopt;
    // Stored dates are numbers already; the conversion below is for dates given as text.
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray) {
        bool ok = false;
        const double serial = value.toDouble(&ok);
        if (ok)
            return serial;
    }
    const QDateTime when = variantToDateTime(value);
    if (!when.isValid())
        return std::nullopt;
    return toSerial(when);
}

CowFields cowFields(const CowInputs &in, const QDate &today, const BreedingPeriods &periods)
{
    CowFields out;
    if (in.terminated)
        return out;
    const double day = toSerial(today);

    if (in.dateOfBirth)
        out.ageInMonths = CalcMonths(dateFromSerial(*in.dateOfBirth), today);

    if (in.calvingDate) {
        // The calving day is day 1 of the lactation; once dry the count stops at the dry-off.
        out.daysInMilk = in.dryOffDate ? rounded(*in.dryOffDate - *in.calvingDate)
                                       : rounded(day - *in.calvingDate + 1);
        if (in.lastServiceWasMating && in.lastMatingDate)
            out.calvingToConception = rounded(*in.lastMatingDate - *in.calvingDate);
    }

    if (in.lastMatingDate) {
        const double mated = *in.lastMatingDate;
        out.daysAfterMating = rounded(day - mated);
        out.nextCycleDue = mated + CycleDays;
        if (in.lastServiceWasMating) {
            out.weeksInCalf = rounded((day - mated) / 7);
            out.daysInCalf = rounded(day - mated);
            out.exCalvingDate = roundHalfEven(mated + periods.gestationDays);
            out.exCalvingDays = rounded(mated + periods.gestationDays - day);
            if (!in.dryOffDate
                && in.status.compare(QLatin1String("In Milk"), Qt::CaseInsensitive) == 0) {
                out.dryOffDue = *out.exCalvingDate - periods.dryPeriodDays;
                out.dryDueDays = rounded(*out.exCalvingDate - periods.dryPeriodDays - day);
            }
        }
    }

    if (in.dryOffDate)
        out.daysDry = rounded(day - *in.dryOffDate);
    if (in.lastReadDairy)
        out.lastReadDairyDays = rounded(day - *in.lastReadDairy);
    if (in.lastReadDraft)
        out.lastReadDraftDays = rounded(day - *in.lastReadDraft);
    return out;
}

qint64 standardDays(qint64 days)
{
    return days < 306 ? days : 305;
}

QString calvingAge(const std::optional<double> &dateOfBirth,
                   const std::optional<double> &calvingDate)
{
    // Without both dates there is no age: counting from the serials' day 0 would give an age of
    // more than a hundred years.
    if (!dateOfBirth || !calvingDate)
        return {};
    return AgeYM(dateFromSerial(*dateOfBirth), dateFromSerial(*calvingDate));
}

LactationFields lactationFields(const LactationInputs &in, const QDateTime &now)
{
    LactationFields out;
    if (in.calvingDate) {
        const double calved = *in.calvingDate;
        double end = toSerial(now);
        // An open lactation runs to the cow's last test; a last test from before this calving
        // (a fresh cow not yet tested) belongs to the lactation before: it runs to now.
        if (in.terminationDate)
            end = *in.terminationDate;
        else if (in.cowLastTestDate && *in.cowLastTestDate >= calved)
            end = *in.cowLastTestDate;
        out.days = rounded(end - calved);
        out.standardDays = standardDays(*out.days);
    }
    out.calvingAge = calvingAge(in.dateOfBirth, in.calvingDate);
    return out;
}

WithholdingFields withholdingFields(const WithholdingInputs &in, const QDate &today)
{
    WithholdingFields out;
    const double day = toSerial(today);
    if (in.milkStart) {
        const double sessionDays = in.drugSession / 2.0;
        out.milkFree = std::trunc(*in.milkStart + in.milkDays + sessionDays);
        out.milkDaysRemain = *in.milkStart + in.milkDays - day;
        const double toMilking = sessionDays + in.milkDays;
        out.milkFreeSession =
            toMilking != std::trunc(toMilking) ? QStringLiteral("PM") : QStringLiteral("AM");
    }
    if (in.meatStart) {
        out.meatFree = roundHalfEven(*in.meatStart + in.meatDays);
        out.meatDaysRemain = rounded(*out.meatFree - day);
    }
    return out;
}

void WeighingSums::add(const QVariant &days, const QVariant &gain)
{
    days_ += wholeOf(days);
    gain_ += wholeOf(gain);
}

QString WeighingSums::averageDailyGainText() const
{
    if (days_ <= 0 || gain_ <= 0)
        return {};
    return QString::asprintf("%1.1f", double(gain_) / double(days_));
}

} // namespace qw::calc
