#pragma once

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>

namespace qw {

// The statements of the Events page's two lists: the current cow's events and the event report
// over the herd's cows. Both are built as lines; with intoReport they write their rows into work
// table Report for printing.

// The Display boxes of the cow's event list, in their order: Calving, Dry Off, Flush, Heat,
// Mating, Preg Test, Treatment, Vet Check.
using EventFamilies = std::array<bool, 8>;

// "(LEFT(Event.Event,1) IN ("C","A",...,"L","S","X"))" for the ticked families; empty when none
// is ticked (every event listed).
QString BuildEventFamilyFilter(const EventFamilies &ticked);

// The cow's events. Without intoReport the cow is the parameter :NationalID.
QStringList BuildCowEventsSQL(bool intoReport, const QString &nationalId,
                              const QString &familyFilter);

// What an event report lists, as its filter file keeps it (and the dates, which it does not).
struct EventReportFilter {
    QSet<QString> ticked{}; // the event list items ticked ("MA  Mating AI")
    QString sireId{};       // BullID, empty for none
    int drugId = 0;         // ProductID, 0 for none
    bool drugAll = false;
    int diseaseId = 0; // 0 for none
    int calfSex = -1;  // -1 none, 0 "M", 1 "F"
    int calfFate = -1; // -1 none, 0 "L", 1 "S", 2 "D"

    bool operator==(const EventReportFilter &) const = default;
};

struct EventReportQuery {
    EventReportFilter filter;
    QString groupConditions; // the current group's condition lines
    QString herd;
    QDate start, end; // null for a blank box
    bool sinceCalving = false;
    QString orderSql; // the definition's ORDER BY list, for printing
};

QStringList BuildEventReportSQL(bool intoReport, const EventReportQuery &query);

// The items of the event check list: each code of EventCodes, two blanks, its description.
QStringList EventReportItems();

// The filter file <name>.rpt: section Events.
void WriteReportFilter(const QString &path, const QStringList &items,
                       const EventReportFilter &filter);
EventReportFilter ReadReportFilter(const QString &path, const QStringList &items);

} // namespace qw
