#include "core/DatasetCalcFields.h"

#include "core/CalcFields.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/ColumnTypes.h"
#include "platform/Clock.h"

namespace qw {
namespace {

using db::CalcRow;
using db::Dataset;
using db::FieldDef;
namespace types = db::types;

// A field the row may lack: a group's query chooses the cow list's columns, and a missing input
// leaves its calculated fields empty rather than failing the whole list.
QVariant fieldOf(const CalcRow &row, const QString &name)
{
    const int column = row.dataset().fieldIndex(name);
    return column < 0 ? QVariant() : row.value(column);
}

std::optional<double> dateOf(const CalcRow &row, const QString &name)
{
    return calc::serialOf(fieldOf(row, name));
}

bool isSet(const CalcRow &row, const QString &name)
{
    const QVariant v = fieldOf(row, name);
    return v.isValid() && !v.isNull();
}

double numberOf(const CalcRow &row, const QString &name)
{
    const QVariant v = fieldOf(row, name);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

template <typename T>
QVariant variantOf(const std::optional<T> &v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

QVariant textOrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

FieldDef integerField(const char *name) { return {QString::fromLatin1(name), types::Integer}; }
FieldDef dateField(const char *name) { return {QString::fromLatin1(name), types::DateTime}; }

// A value of the cow a lactation belongs to: the current cow's row, which the lactations follow.
QVariant cowValue(const Dataset &cows, const QVariant &nationalId, const QString &field)
{
    if (!cows.isOpen() || cows.fieldIndex(field) < 0)
        return {};
    const QString id = nationalId.toString();
    if (cows.asString(QStringLiteral("NationalID")).compare(id, Qt::CaseInsensitive) == 0)
        return cows.value(field);
    return cows.lookup(QStringLiteral("NationalID"), id, field);
}

void bindCow(Tdm &dm)
{
    const QList<FieldDef> fields{
        integerField("AgeInMonths"),   integerField("DaysInMilk"),
        integerField("CalvingToConception"), integerField("DaysAfterMating"),
        dateField("NextCycleDue"),     integerField("WeeksInCalf"),
        integerField("DaysInCalf"),    dateField("ExCalvingDate"),
        integerField("ExCalvingDays"), dateField("DryOffDue"),
        integerField("DryDueDays"),    integerField("DaysDry"),
        integerField("LastReadDairyDays"), integerField("LastReadDraftDays")};
    dm.qCow.setCalcFields(fields, [](CalcRow &row) {
        calc::CowInputs in;
        in.terminated = isSet(row, QStringLiteral("TerminationCode"));
        if (in.terminated)
            return;
        in.dateOfBirth = dateOf(row, QStringLiteral("DateOfBirth"));
        in.calvingDate = dateOf(row, QStringLiteral("CalvingDate"));
        in.dryOffDate = dateOf(row, QStringLiteral("DryOffDate"));
        in.lastMatingDate = dateOf(row, QStringLiteral("LastMatingDate"));
        in.lastServiceWasMating = isSet(row, QStringLiteral("LastMatingSireID"));
        in.status = fieldOf(row, QStringLiteral("Status")).toString();
        in.lastReadDairy = dateOf(row, QStringLiteral("LastReadDairy"));
        in.lastReadDraft = dateOf(row, QStringLiteral("LastReadDraft"));
        const calc::CowFields out =
            calc::cowFields(in, clock().today(), {GestationDays, DryPeriodDays});
        row.set(QStringLiteral("AgeInMonths"), variantOf(out.ageInMonths));
        row.set(QStringLiteral("DaysInMilk"), variantOf(out.daysInMilk));
        row.set(QStringLiteral("CalvingToConception"), variantOf(out.calvingToConception));
        row.set(QStringLiteral("DaysAfterMating"), variantOf(out.daysAfterMating));
        row.set(QStringLiteral("NextCycleDue"), variantOf(out.nextCycleDue));
        row.set(QStringLiteral("WeeksInCalf"), variantOf(out.weeksInCalf));
        row.set(QStringLiteral("DaysInCalf"), variantOf(out.daysInCalf));
        row.set(QStringLiteral("ExCalvingDate"), variantOf(out.exCalvingDate));
        row.set(QStringLiteral("ExCalvingDays"), variantOf(out.exCalvingDays));
        row.set(QStringLiteral("DryOffDue"), variantOf(out.dryOffDue));
        row.set(QStringLiteral("DryDueDays"), variantOf(out.dryDueDays));
        row.set(QStringLiteral("DaysDry"), variantOf(out.daysDry));
        row.set(QStringLiteral("LastReadDairyDays"), variantOf(out.lastReadDairyDays));
        row.set(QStringLiteral("LastReadDraftDays"), variantOf(out.lastReadDraftDays));
    });
}

const FieldDef calvingAgeField{QStringLiteral("CalvingAge"), types::text(10)};

void bindLactation(Tdm &dm)
{
    const QList<FieldDef> fields{integerField("Days"), integerField("StandardDays"),
                                 calvingAgeField};
    const Dataset &cows = dm.qCow;
    dm.qLactation.setCalcFields(fields, [&cows](CalcRow &row) {
        const QVariant cow = fieldOf(row, QStringLiteral("NationalID"));
        calc::LactationInputs in;
        in.calvingDate = dateOf(row, QStringLiteral("CalvingDate"));
        in.terminationDate = dateOf(row, QStringLiteral("TerminationDate"));
        in.cowLastTestDate = calc::serialOf(cowValue(cows, cow, QStringLiteral("LastTestDate")));
        in.dateOfBirth = calc::serialOf(cowValue(cows, cow, QStringLiteral("DateOfBirth")));
        const calc::LactationFields out = calc::lactationFields(in, clock().now());
        row.set(QStringLiteral("Days"), variantOf(out.days));
        row.set(QStringLiteral("StandardDays"), variantOf(out.standardDays));
        row.set(QStringLiteral("CalvingAge"), textOrNull(out.calvingAge));
    });
}

// The dam's, the sire's dam's and the dam's dam's lactations: their age at calving from the
// birth date the pedigree row keeps for that ancestor.
void bindAncestorLactations(Tdm &dm)
{
    const struct {
        Dataset *lactations;
        const char *birthColumn;
    } ancestors[] = {{&dm.qPDamLact, "3DOB"}, {&dm.qPGPDLact, "5DOB"}, {&dm.qPGMDLact, "7DOB"}};
    const Dataset &pedigree = dm.qPedigree;
    for (const auto &a : ancestors) {
        const QString birthColumn = QString::fromLatin1(a.birthColumn);
        a.lactations->setCalcFields({calvingAgeField}, [&pedigree, birthColumn](CalcRow &row) {
            std::optional<double> born;
            if (pedigree.isOpen() && pedigree.hasField(birthColumn))
                born = calc::serialOf(pedigree.value(birthColumn));
            row.set(QStringLiteral("CalvingAge"),
                    textOrNull(calc::calvingAge(born, dateOf(row, QStringLiteral("CalvingDate")))));
        });
    }
}

void bindWithholding(Tdm &dm)
{
    const QList<FieldDef> fields{dateField("MilkFree"),
                                 {QStringLiteral("MilkDaysRemain"), types::Double},
                                 {QStringLiteral("MilkFreeSession"), types::text(2)},
                                 dateField("MeatFree"), integerField("MeatDaysRemain")};
    dm.qWHDrug.setCalcFields(fields, [](CalcRow &row) {
        calc::WithholdingInputs in;
        in.milkStart = dateOf(row, QStringLiteral("MilkStart"));
        in.milkDays = numberOf(row, QStringLiteral("MilkDays"));
        in.drugSession = int(numberOf(row, QStringLiteral("DrugSession")));
        in.meatStart = dateOf(row, QStringLiteral("MeatStart"));
        in.meatDays = numberOf(row, QStringLiteral("MeatDays"));
        const calc::WithholdingFields out = calc::withholdingFields(in, clock().today());
        row.set(QStringLiteral("MilkFree"), variantOf(out.milkFree));
        row.set(QStringLiteral("MilkDaysRemain"), variantOf(out.milkDaysRemain));
        row.set(QStringLiteral("MilkFreeSession"), textOrNull(out.milkFreeSession));
        row.set(QStringLiteral("MeatFree"), variantOf(out.meatFree));
        row.set(QStringLiteral("MeatDaysRemain"), variantOf(out.meatDaysRemain));
    });
}

} // namespace

void bindCalcFields(Tdm &dm)
{
    bindCow(dm);
    bindLactation(dm);
    bindAncestorLactations(dm);
    bindWithholding(dm);
}

} // namespace qw
