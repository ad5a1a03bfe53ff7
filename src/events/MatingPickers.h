#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace qw {

namespace db {
class Dataset;
}

// The services the two mating pickers offer: at a pregnancy test the joinings the test may
// confirm, at a calving or abortion the services that may have led to it. Only services whose
// sire is in the bull team are offered.

// A service the farmer picked.
struct PickedMating {
    QString event{}; // its code ("MA", "ME" ...)
    QDate eventDate{};
    QString displayName{}; // the team bull's display name: the Sire box's key
    QString sireName{};    // the team bull's name
    QString staffId{};     // the technician
    QString donorNationalId{};
    QDateTime embryoRecovery{};
    int weeksInCalf = 0; // at a pregnancy test: whole weeks from the service to the test
};

// What a picker is opened for.
struct MatingPickRequest {
    QString nationalId{};    // the cow; empty at a group pregnancy test (the listed cows)
    QDate eventDate{};       // the date of the test or calving
    QString code{};          // the event code entered ("PI", "CN", "CA" ...)
    QDate expectedCalving{}; // the cow's expected calving date, if any
};

// At a pregnancy test: the services since one gestation length before the test, newest first.
// For a group, the distinct joinings of the cows listed in table List.
QString PregTestMatingsSql(const MatingPickRequest &request, int gestationDays);
// At a calving: the services whose expected calving lies within 90 days of it; at an abortion
// ("CA"), the services of the last gestation length before it.
QString CalvingMatingsSql(const MatingPickRequest &request, int gestationDays);
// The line above the calving picker's list.
QString CalvingPickerMessage(const MatingPickRequest &request);

// The calculated columns of the pickers' lists: at a pregnancy test WeeksInCalf and
// ExCalvingDate; at a calving ExCalvingDate, Days and DaysOut ("5 Days Early", "Due",
// "2 Days Late").
void BindPregTestMatingFields(db::Dataset &matings, const QDate &testDate, int gestationDays);
void BindCalvingMatingFields(db::Dataset &matings, const QDate &calvingDate, int gestationDays);
// The gestation column's text for a service Days days before (negative) or after its expected
// calving.
QString DaysOutText(qint64 days);

// The current row of a picker's list as the service picked.
PickedMating PickedMatingOf(const db::Dataset &matings);

} // namespace qw
