#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace qw {

class CowHost;
class ListReport;
namespace db {
class Dataset;
}

// The boxes of "Add Weights": the typed cow number, the located cow's number, name and status
// beside it, the weighing date, the age in months and the weight.
struct WeightEntry {
    QString cowId;
    QString shownCowId, name, status;
    QDate date;
    QString age;
    // The national ID of the cow the Age box was filled or typed for; empty when not known.
    QString ageFor;
    QString weight;
};

enum class WeightField { None, CowId, Date, Age, Weight };

// The weighing dates the weight report is limited to (null: not limited). An end date counts
// only with a start date.
struct WeightDates {
    QDate start, end;
};

// The Liveweight page's rules, without its window: the weight report's statement, the average
// daily gain, and entering and deleting a weighing.
class Liveweights {
public:
    static constexpr const char *reportName = "rptLiveWeight";
    static constexpr const char *cowGridReportName = "rptLiveweightCow";

    // The report statement of the list's display and filters, as lines; with createReport it
    // fills table Report for printing.
    static QStringList SetWeightSQL(const ListReport &list, bool createReport, const QString &group,
                                    const QString &herd, const WeightDates &dates);
    // The "Weights" / "Weight Graph" print title with the dates entered.
    static QString PrintTitle(const QString &title, const WeightDates &dates);
    // "Average Daily Weight Gain :" of a list's Days and Gain columns: "%1.1f", or empty.
    static QString AverageDailyGain(const db::Dataset &weighings);

    // The age in months at a weighing, one decimal and independent of the locale; empty
    // without a birth date.
    static QString AgeAt(const QDate &dateOfBirth, const QDate &weighed);
    // Leaving the date box: a date after today is refused; otherwise the age is filled in.
    static WeightField LeaveDate(WeightEntry &entry, const QDate &dateOfBirth);
    // Leaving the Cow ID box: locates the cow and shows her beside the box.
    static WeightField LeaveCowId(WeightEntry &entry, CowHost &host);
    // "&Save": the weighing of the current cow, which must be the cow whose number is in the
    // box; with her previous weighings recounted in the same action.
    static WeightField SaveWeight(WeightEntry &entry, CowHost &host);
    // "&Delete" of the weighing with that ID; true when deleted.
    static bool DeleteWeight(qint64 weighingId, const QString &nationalId);
};

} // namespace qw
