#pragma once

// The "Fertility" tab: the herd's cows in milk not yet served since calving, with their last
// seasons' calvings and services counted into the work table Fertility ahead of a planned mating
// start, listed as candidates for sexed semen (easy to get in calf) or as low-fertility cows.

#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "shell/ListReport.h"

#include <QDate>
#include <QStringList>

namespace qw {

class CalendarView;
class PageHost;

// The criteria boxes with their start-up defaults.
struct FertilityCriteria {
    bool lowFertility = false;  // "Low Fertility Cows" down, else "Sexed Semen Candidates"
    QDate matingStart;          // deMSD, "Planned Mating Start Date"
    int minDays = 40;           // cmbMinDays
    int minAge = 3;             // cmbMinAge
    int maxAge = 8;             // cmbMaxAge
    int maxLastSeason = 2;      // cmbLastSeason
    int maxPrevSeason = 2;      // cmbPrevSeason
    int minFertility = 50;      // cmbFertility
    bool excludeInduced = true; // ckbInduced
    bool excludeTreated = true; // ckbTreated
    int lowMinAge = 8;          // cmbLowMinAge
    int lowMinLast = 3;         // cmbLowMinLast
    int lowMinPrev = 3;         // cmbLowMinPrev
    int lowMaxFertility = 40;   // cmbLowMaxFert
};

// The items each criterion box offers.
struct FertilityChoices {
    static QStringList minDays();       // 40, 45 ... 75
    static QStringList ages();          // 2 ... 12
    static QStringList seasonMatings(); // 0 ... 3
    static QStringList fertility();     // 50, 60 ... 100
    static QStringList lowMatings();    // 0 ... 10
    static QStringList lowFertility();  // 10, 20 ... 50
};

// A calving code as the fertility list shows it: the last letter of a calving event's code, "E",
// "H", "M" and "S" read as "N"; a lactation's code "0" and "3" as "N", "1" "I", "2" "A".
QString EventCalvingLetter(const QString &eventCode);
QString LactationCalvingLetter(const QString &lactationCode);

class FertilityLists {
public:
    FertilityLists(CalendarView &view, PageHost &host);

    db::Dataset qFertility{&dm->db, QStringLiteral("qFertility")};
    ListReport sexedSemen{QStringLiteral("Reports"), QStringLiteral("rptSexedSemen")};
    ListReport lowFertility{QStringLiteral("Reports"), QStringLiteral("rptLowFertility")};
    FertilityCriteria criteria;

    void SetDefaults();
    // The list of the button that is down.
    ListReport &list() { return criteria.lowFertility ? lowFertility : sexedSemen; }
    QString Title() const;

    // "Generate": table Fertility rebuilt for the current herd and the planned mating start, in
    // one transaction; nothing happens without a date.
    void Generate();
    QStringList SetFertilitySQL(bool createReport);
    QStringList SetFertilityLowSQL(bool createReport);
    // The showing list run again with the criteria, its columns and count shown.
    void DisplayList();
    void Print(int layout);

private:
    QStringList fields(bool createReport) const;
    QStringList finish(QStringList lines, bool createReport);

    CalendarView &view_;
    PageHost &host_;
};

} // namespace qw
