#pragma once

#include "animals/cow/CowCard.h"
#include "animals/cow/Liveweights.h"
#include "core/db/Dataset.h"
#include "shell/ListReport.h"

#include <QString>
#include <vector>

namespace qw {

class CowHost;
class CowView;

// The Cows page's logic: the frame's own datasets and which of them (and of the data module's)
// are open for the page and sub-page in view.
class CowPresenter {
public:
    // The four top-level pages and the sub-pages of "Cow Details", as captioned.
    static constexpr const char *DetailsPage = "Cow Details";
    static constexpr const char *PedigreePage = "Pedigree";
    static constexpr const char *LiveweightPage = "Liveweight";
    static constexpr const char *ClassificationPage = "Classification";
    static constexpr const char *StatisticsSub = "Statistics";
    static constexpr const char *DaughtersSub = "Daughters";
    static constexpr const char *AbvSub = "ABV / Work";
    static constexpr const char *ImageSub = "Image";
    static constexpr const char *AddWeightsSub = "Add Weights";
    static constexpr const char *WeightReportSub = "Weight Report";

    CowPresenter(CowView &view, CowHost &host);

    db::Dataset qDaughters, qABV, qWork, qHerds, qWeightReport, qAvgWeight;
    // The weight report's display and filters, and the weighing dates it is limited to.
    ListReport weightList{QStringLiteral("Reports"), QString::fromLatin1(Liveweights::reportName)};
    WeightDates weightDates;
    // The current cow's weighings as a printed list.
    ListReport cowWeightList{QStringLiteral("Reports"),
                             QString::fromLatin1(Liveweights::cowGridReportName)};
    // Every dataset this page opens, its own and the data module's.
    std::vector<db::Dataset *> datasets();

    // Closes every dataset the page can show, then opens those of the page and sub-pages given.
    void ChangePage(const QString &page, const QString &detailsSub, const QString &weightSub);
    // A sub-page of "Cow Details" was chosen.
    void DetailsSubChanged(const QString &detailsSub);
    // The weighings of the current cow, with the sum for the average panel.
    void OpenCowWeighings();
    // The weight report of the current group and herd with the dates and filters set.
    void DisplayWeightReport();
    QStringList SetWeightSQL(bool createReport) const;
    // The weight report printed in a layout (0 to 7).
    void PrintWeights(int layout);
    // The current cow's weighings printed in a layout (0 to 7).
    void PrintCowWeighings(int layout);
    // The subtitle of the printed report and graph.
    QString WeightSubtitle() const;

    CowCard &card() { return card_; }
    CowHost &host() { return host_; }

private:
    CowView &view_;
    CowHost &host_;
    CowCard card_;
};

} // namespace qw
