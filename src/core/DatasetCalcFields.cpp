/*
 * Attaches the worked-out columns to the cow, lactation, ancestor lactation and withholding
 * datasets. Each bind function hands a dataset its extra field definitions and a callback that
 * gathers a row's inputs, passes them to qw::calc and writes the results back. Most callbacks
 * reach their columns through a FieldIndexes, which they must resolve for the row before using it.
 * The lactation callbacks also read the cow or pedigree dataset at the time of the call, so the
 * Tdm has to outlive them. The time comes from calcNow, whose cached value the callbacks share.
 */
#include "core/DatasetCalcFields.h"

#include "core/CalcFields.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/ColumnTypes.h"
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <vector>

namespace qw {
namespace {

using db::CalcRow;
using db::Dataset;
using db::FieldDef;
namespace types = db::types;

// The columns a calculation reads and writes, found by name once for each shape of the dataset
// rather than for every row: on a list of thousands of cows the names would cost more than the
// figures. A field the dataset lacks reads as Null (a group's query chooses the cow list's
// columns, and a missing input leaves its figures empty rather than failing the whole list).
class FieldIndexes {
public:
    explicit FieldIndexes(std::initializer_list<const char *> names)
    {
        for (const char *n : names)
            names_ << QString::fromLatin1(n);
        // -1 marks a column the dataset lacks; value and set both test for it.
        columns_.assign(size_t(names_.size()), -1);
    }

    void resolve(const CalcRow &row)
    {
        const Dataset &ds = row.dataset();
        // Runs for each row, so the cheap tests come first. The SQL is compared by buffer address,
        // not by content: sql_ shares the buffer and keeps it alive, so an equal address means the
        // same text. The names are compared last, in case the columns changed under the same SQL
        // and count.
        if (&ds == dataset_ && ds.fieldCount() == fieldCount_
            && ds.sql().constData() == sql_.constData() && namesStillMatch(ds))
            return;
        dataset_ = &ds;
        fieldCount_ = ds.fieldCount();
        sql_ = ds.sql();
        for (qsizetype i = 0; i < names_.size(); ++i)
            columns_[size_t(i)] = ds.fieldIndex(names_.at(i));
    }

    // field is a position in the list of names given to the constructor, not a column number of
    // the dataset.
    QVariant value(const CalcRow &row, int field) const
    {
        const int column = columns_[size_t(field)];
        return column < 0 ? QVariant() : row.value(column);
    }
    std::optional<double> date(const CalcRow &row, int field) const
    {
        return calc::serialOf(value(row, field));
    }
    bool isSet(const CalcRow &row, int field) const
    {
        const QVariant v = value(row, field);
        // Only Null counts as not set; a stored 0 is a value.
        return v.isValid() && !v.isNull();
    }
    double number(const CalcRow &row, int field) const
    {
        bool ok = false;
        const double d = value(row, field).toDouble(&ok);
        // Null and text that is no number both count as 0, so the caller can't tell them from a
        // real 0.
        return ok ? d : 0;
    }
    void set(CalcRow &row, int field, const QVariant &v) const
    {
        // A result whose column is missing is dropped, which lets one callback serve queries with
        // different columns.
        if (const int column = columns_[size_t(field)]; column >= 0)
            row.set(column, v);
    }

private:
    bool namesStillMatch(const Dataset &ds) const
    {
        for (qsizetype i = 0; i < names_.size(); ++i) {
            const int column = columns_[size_t(i)];
            if (column >= 0 && ds.fieldName(column).compare(names_.at(i), Qt::CaseInsensitive) != 0)
                return false;
        }
        return true;
    }

    QStringList names_;
    std::vector<int> columns_;
    const Dataset *dataset_ = nullptr;
    int fieldCount_ = -1;
    QString sql_;
};

// Today and now for the figures. The system clock is read at most once a second: asking the
// operating system for the local time costs more than all of a row's figures. Any other clock
// (a fixed one) is read for each row.
QDateTime calcNow()
{
    const Clock &c = clock();
    // Another clock must bypass the cache, or rows would go on showing a time up to a second old
    // after it was set to a new one.
    if (!dynamic_cast<const SystemClock *>(&c))
        return c.now();
    static QElapsedTimer age;
    static QDateTime cached;
    // The timer is invalid until its first start, which forces the first read. QElapsedTimer
    // normally runs on a monotonic clock, so setting the computer's time does not upset the
    // interval. Just after midnight a row can still get yesterday's date, for less than a second.
    if (!age.isValid() || age.elapsed() >= 1000) {
        cached = c.now();
        age.start();
    }
    return cached;
}

template <typename T>
QVariant variantOf(const std::optional<T> &v)
{
    // An empty optional becomes an invalid QVariant, which is how a Null field is written.
    return v ? QVariant::fromValue(*v) : QVariant();
}

QVariant textOrNull(const QString &text)
{
    // The calc functions return an empty text where an input is missing; the column should then be
    // Null rather than an empty string.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

FieldDef integerField(const char *name)
{
    return {QString::fromLatin1(name), types::Integer};
}
FieldDef dateField(const char *name)
{
    return {QString::fromLatin1(name), types::DateTime};
}
const FieldDef calvingAgeField{QStringLiteral("CalvingAge"), types::text(10)};

// A value of the cow a lactation belongs to: the current cow's row, which the lactations follow.
QVariant cowValue(const Dataset &cows, const QString &nationalId, const QString &field)
{
    // With the cow list closed or lacking the column, the figures that need this value stay empty
    // and the lactation is still shown.
    if (!cows.isOpen() || cows.fieldIndex(field) < 0)
        return {};
    // The usual case reads the current row directly. When the cow list stands on another cow, the
    // value is looked up by NationalID instead, so that the lactation does not take that cow's
    // dates.
    if (cows.asString(QStringLiteral("NationalID")).compare(nationalId, Qt::CaseInsensitive) == 0)
        return cows.value(field);
    return cows.lookup(QStringLiteral("NationalID"), nationalId, field);
}

void bindCow(Tdm &dm)
{
    // These values index the name list below, so both must hold the same entries in the same
    // order. A name added to one list only would shift each later field onto its neighbour's
    // column without any error.
    enum {
        TerminationCode,
        DateOfBirth,
        CalvingDate,
        DryOffDate,
        LastMatingDate,
        LastMatingSireID,
        Status,
        LastReadDairy,
        LastReadDraft,
        AgeInMonths,
        DaysInMilk,
        CalvingToConception,
        DaysAfterMating,
        NextCycleDue,
        WeeksInCalf,
        DaysInCalf,
        ExCalvingDate,
        ExCalvingDays,
        DryOffDue,
        DryDueDays,
        DaysDry,
        LastReadDairyDays,
        LastReadDraftDays
    };
    // Held by a shared pointer because the callback runs long after this function has returned,
    // and copies of the callback then share one set of resolved columns. The first nine names are
    // inputs, the rest results.
    auto fields = std::make_shared<FieldIndexes>(std::initializer_list<const char *>{
        "TerminationCode", "DateOfBirth",       "CalvingDate",      "DryOffDate",
        "LastMatingDate",  "LastMatingSireID",  "Status",           "LastReadDairy",
        "LastReadDraft",   "AgeInMonths",       "DaysInMilk",       "CalvingToConception",
        "DaysAfterMating", "NextCycleDue",      "WeeksInCalf",      "DaysInCalf",
        "ExCalvingDate",   "ExCalvingDays",     "DryOffDue",        "DryDueDays",
        "DaysDry",         "LastReadDairyDays", "LastReadDraftDays"});
    // Only the results are defined here; the inputs have to come from the query itself.
    const QList<FieldDef> defs{
        integerField("AgeInMonths"),         integerField("DaysInMilk"),
        integerField("CalvingToConception"), integerField("DaysAfterMating"),
        dateField("NextCycleDue"),           integerField("WeeksInCalf"),
        integerField("DaysInCalf"),          dateField("ExCalvingDate"),
        integerField("ExCalvingDays"),       dateField("DryOffDue"),
        integerField("DryDueDays"),          integerField("DaysDry"),
        integerField("LastReadDairyDays"),   integerField("LastReadDraftDays")};
    dm.qCow.setCalcFields(defs, [fields](CalcRow &row) {
        const FieldIndexes &f = *fields;
        // Has to come before the first read through f, which is the same object seen as const.
        fields->resolve(row);
        calc::CowInputs in;
        // A sold or dead cow leaves here, before a date is read or a result written.
        in.terminated = f.isSet(row, TerminationCode);
        if (in.terminated)
            return;
        in.dateOfBirth = f.date(row, DateOfBirth);
        in.calvingDate = f.date(row, CalvingDate);
        in.dryOffDate = f.date(row, DryOffDate);
        in.lastMatingDate = f.date(row, LastMatingDate);
        // Only the presence of a sire matters, not which one it is.
        in.lastServiceWasMating = f.isSet(row, LastMatingSireID);
        in.status = f.value(row, Status).toString();
        in.lastReadDairy = f.date(row, LastReadDairy);
        in.lastReadDraft = f.date(row, LastReadDraft);
        // The two period settings are read for each row, so a changed setting takes effect on the
        // next row worked out, without binding again. Only the date of the clock is passed, which
        // keeps these figures the same throughout the day.
        const calc::CowFields out =
            calc::cowFields(in, calcNow().date(), {GestationDays, DryPeriodDays});
        f.set(row, AgeInMonths, variantOf(out.ageInMonths));
        f.set(row, DaysInMilk, variantOf(out.daysInMilk));
        f.set(row, CalvingToConception, variantOf(out.calvingToConception));
        f.set(row, DaysAfterMating, variantOf(out.daysAfterMating));
        f.set(row, NextCycleDue, variantOf(out.nextCycleDue));
        f.set(row, WeeksInCalf, variantOf(out.weeksInCalf));
        f.set(row, DaysInCalf, variantOf(out.daysInCalf));
        f.set(row, ExCalvingDate, variantOf(out.exCalvingDate));
        f.set(row, ExCalvingDays, variantOf(out.exCalvingDays));
        f.set(row, DryOffDue, variantOf(out.dryOffDue));
        f.set(row, DryDueDays, variantOf(out.dryDueDays));
        f.set(row, DaysDry, variantOf(out.daysDry));
        f.set(row, LastReadDairyDays, variantOf(out.lastReadDairyDays));
        f.set(row, LastReadDraftDays, variantOf(out.lastReadDraftDays));
    });
}

void bindLactation(Tdm &dm)
{
    // Must keep the order of the names below, as in bindCow.
    enum { NationalID, CalvingDate, TerminationDate, Days, StandardDays, CalvingAge };
    auto fields = std::make_shared<FieldIndexes>(std::initializer_list<const char *>{
        "NationalID", "CalvingDate", "TerminationDate", "Days", "StandardDays", "CalvingAge"});
    // Capturing this reference by reference ties the callback to dm.qCow itself, not to the local
    // name, so it stays valid after the return for as long as dm lives.
    const Dataset &cows = dm.qCow;
    dm.qLactation.setCalcFields(
        {integerField("Days"), integerField("StandardDays"), calvingAgeField},
        [fields, &cows](CalcRow &row) {
            const FieldIndexes &f = *fields;
            fields->resolve(row);
            const QString cow = f.value(row, NationalID).toString();
            calc::LactationInputs in;
            in.calvingDate = f.date(row, CalvingDate);
            in.terminationDate = f.date(row, TerminationDate);
            // The test date and the birth date are not in the lactation's row; both are fetched
            // from the cow through its NationalID.
            in.cowLastTestDate =
                calc::serialOf(cowValue(cows, cow, QStringLiteral("LastTestDate")));
            in.dateOfBirth = calc::serialOf(cowValue(cows, cow, QStringLiteral("DateOfBirth")));
            // Passes the time of day as well, unlike the cow and withholding callbacks, because a
            // running lactation is counted to the present moment.
            const calc::LactationFields out = calc::lactationFields(in, calcNow());
            f.set(row, Days, variantOf(out.days));
            f.set(row, StandardDays, variantOf(out.standardDays));
            f.set(row, CalvingAge, textOrNull(out.calvingAge));
        });
}

// The dam's, the sire's dam's and the dam's dam's lactations: their age at calving from the
// birth date the pedigree row keeps for that ancestor.
void bindAncestorLactations(Tdm &dm)
{
    // Pairs each lactation dataset with the pedigree column that holds its animal's birth date.
    // The three callbacks differ in that column only.
    const struct {
        Dataset *lactations;
        const char *birthColumn;
    } ancestors[] = {{&dm.qPDamLact, "3DOB"}, {&dm.qPGPDLact, "5DOB"}, {&dm.qPGMDLact, "7DOB"}};
    const Dataset &pedigree = dm.qPedigree;
    for (const auto &a : ancestors) {
        const QString birthColumn = QString::fromLatin1(a.birthColumn);
        // birthColumn is captured by value because it ends with each turn of the loop, while the
        // pedigree belongs to dm and is captured by reference.
        a.lactations->setCalcFields({calvingAgeField}, [&pedigree, birthColumn](CalcRow &row) {
            std::optional<double> born;
            // The birth date comes from the pedigree row that is current when the lactation row is
            // worked out. A closed pedigree or a missing column leaves born empty, and CalvingAge
            // is then Null.
            if (pedigree.isOpen() && pedigree.hasField(birthColumn))
                born = calc::serialOf(pedigree.value(birthColumn));
            const auto calved = calc::serialOf(row.value(QStringLiteral("CalvingDate")));
            row.set(QStringLiteral("CalvingAge"), textOrNull(calc::calvingAge(born, calved)));
        });
    }
}

} // namespace

void bindWithholdingFields(db::Dataset &dataset)
{
    // Same order as the names below. The first five are inputs that the dataset's query must
    // supply under exactly these names, apart from upper and lower case.
    enum {
        MilkStart,
        MilkDays,
        DrugSession,
        MeatStart,
        MeatDays,
        MilkFree,
        MilkDaysRemain,
        MilkFreeSession,
        MeatFree,
        MeatDaysRemain
    };
    auto fields = std::make_shared<FieldIndexes>(std::initializer_list<const char *>{
        "MilkStart", "MilkDays", "DrugSession", "MeatStart", "MeatDays", "MilkFree",
        "MilkDaysRemain", "MilkFreeSession", "MeatFree", "MeatDaysRemain"});
    // The remaining milk days are a Double and the meat days an Integer, matching the types in
    // WithholdingFields.
    const QList<FieldDef> defs{dateField("MilkFree"),
                               {QStringLiteral("MilkDaysRemain"), types::Double},
                               {QStringLiteral("MilkFreeSession"), types::text(2)},
                               dateField("MeatFree"),
                               integerField("MeatDaysRemain")};
    dataset.setCalcFields(defs, [fields](CalcRow &row) {
        const FieldIndexes &f = *fields;
        fields->resolve(row);
        calc::WithholdingInputs in;
        in.milkStart = f.date(row, MilkStart);
        // number turns a Null into 0, so a treatment whose drug row is gone is worked out with a
        // period of 0 days instead of being left out.
        in.milkDays = f.number(row, MilkDays);
        // A Null session becomes 0, which is neither morning (1) nor afternoon (2).
        in.drugSession = int(f.number(row, DrugSession));
        in.meatStart = f.date(row, MeatStart);
        in.meatDays = f.number(row, MeatDays);
        const calc::WithholdingFields out = calc::withholdingFields(in, calcNow().date());
        f.set(row, MilkFree, variantOf(out.milkFree));
        f.set(row, MilkDaysRemain, variantOf(out.milkDaysRemain));
        f.set(row, MilkFreeSession, textOrNull(out.milkFreeSession));
        f.set(row, MeatFree, variantOf(out.meatFree));
        f.set(row, MeatDaysRemain, variantOf(out.meatDaysRemain));
    });
}

// Each call sets callbacks on datasets of its own and uses nothing the others set up, so their
// order is free. The callbacks keep references into dm, which therefore must not be moved or
// destroyed while its datasets can still read rows.
void bindCalcFields(Tdm &dm)
{
    bindCow(dm);
    bindLactation(dm);
    bindAncestorLactations(dm);
    bindWithholdingFields(dm.qWHDrug);
}

} // namespace qw
