/*
 * Builds the two plain records that the recording of an event works from. GetCowData takes a
 * snapshot of one cow from her row, and GetEventData turns the entry's text and the chosen donor
 * into typed values shared by a whole save. Neither writes to the herd's data.
 */
#include "events/EventRecords.h"

#include "core/DateSerial.h"
#include "core/Tdm.h"
#include "events/DonorSelection.h"
#include "events/EventEntry.h"
#include "events/EventLookups.h"

namespace qw {

TCowData GetCowData(const QString &nationalId, int cowId, const QDate &eventDate)
{
    TCowData cow;
    cow.NationalID = nationalId;
    cow.CowID = cowId;
    const QVariantMap row = CowRow(nationalId);
    // A null or absent field becomes an empty string, so callers need only test for empty.
    const auto text = [&row](const char *field) {
        const QVariant v = row.value(QString::fromLatin1(field));
        return v.isNull() ? QString() : v.toString();
    };
    const auto date = [&row](const char *field) {
        return DateValue(row.value(QString::fromLatin1(field)));
    };
    cow.HerdCode = text("HerdCode");
    // Without a date of birth the age counts from day 0, as old as a cow can be.
    const QDate born = date("DateOfBirth");
    // Counted up to the event date, so a backdated event sees the age she had then.
    cow.AgeInMonths = CalcMonths(born.isValid() ? born : serialEpoch(), eventDate);
    cow.CalvingDate = date("CalvingDate");
    cow.CalvingCode = text("CalvingCode");
    // A calving without a code counts as N; without a calving date the code stays as read.
    if (cow.CalvingDate.isValid() && cow.CalvingCode.isEmpty())
        cow.CalvingCode = QStringLiteral("N");
    cow.ConfirmPreg = row.value(QStringLiteral("ConfirmPreg")).toInt() != 0;
    cow.DryOffDate = date("DryOffDate");
    cow.LastMatingDate = date("LastMatingDate");
    cow.TerminationDate = date("TerminationDate");
    cow.MatedSireID = text("LastMatingSireID");
    cow.MatedSireName = text("LastMatingSireName");
    cow.MatedDonorNationalID = text("DonorNationalID");
    return cow;
}

TEventData GetEventData(const EventEntry &entry, const DonorSelection &donor)
{
    using F = EntryField;
    TEventData data;
    data.DiseaseID = entry.text(F::Disease).toInt();
    data.DrugAmount = entry.text(F::DrugAmount).toDouble();
    data.TreatedBy = entry.text(F::TreatedBy);
    data.EventSession = entry.am ? 1 : 2;
    // Blank or non-numeric text converts to 0, which leaves the drug and its withholding values at
    // their defaults.
    if (const int drugId = entry.text(F::Drug).toInt(); drugId > 0) {
        data.DrugID = drugId;
        const StockDrug drug = StockDrugById(drugId);
        data.WHMilk = drug.whMilk;
        data.WHMeat = drug.whMeat;
    }
    data.Technician = entry.text(F::Technician);
    // The national id decides whether there is a donor. ProcessMating clears only that id after an
    // ME, so herd, number and name left over from her are ignored here.
    if (!donor.nationalId.isEmpty()) {
        data.DonorNationalID = donor.nationalId;
        data.DonorHerd = donor.herd;
        data.DonorID = donor.cowId.toInt();
        data.DonorName = donor.name;
        data.EmbryoRecovery = donor.recovery;
    }
    return data;
}

} // namespace qw
