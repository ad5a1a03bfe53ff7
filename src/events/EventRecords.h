#pragma once

#include <QDate>
#include <QString>

namespace qw {

class EventEntry;
struct DonorSelection;

// A cow's state while one event is recorded for her, read from her row before anything of the
// event is written. Missing dates are null.
struct TCowData {
    QString NationalID;
    int CowID = 0;
    QString HerdCode;
    int AgeInMonths = 0; // whole calendar months from birth to the event date
    QDate CalvingDate;
    QString CalvingCode; // "N" when she has a calving date without a code
    QDate DryOffDate;
    QDate LastMatingDate;
    QString MatedSireName; // Cow.LastMatingSireName
    QString MatedSireID;   // Cow.LastMatingSireID
    QString MatedDonorNationalID;
    QDate TerminationDate;
    bool ConfirmPreg = false;
};

// Reads the cow's state for an event on eventDate; a cow that is not found gives only the
// national ID and number passed.
TCowData GetCowData(const QString &nationalId, int cowId, const QDate &eventDate);

// The values entered, read once per save. The drug's batch and expiry are taken from its
// purchase batches for each cow as her treatment is recorded, not here.
struct TEventData {
    int EventNumber = 0;
    int EventSession = 0; // 1 morning, 2 afternoon
    int DiseaseID = 0;
    int DrugID = 0;
    double DrugAmount = 0;
    double WHMilk = 0; // days of milk withholding of the drug
    int WHMeat = 0;
    QString TreatedBy;  // staff ID
    QString Technician; // staff ID
    QString DonorNationalID;
    QString DonorHerd;
    int DonorID = 0;
    QString DonorName;
    QDate EmbryoRecovery;
};

// Reads the entry; the donor comes from the embryo-donor dialog when it holds one.
TEventData GetEventData(const EventEntry &entry, const DonorSelection &donor);

} // namespace qw
