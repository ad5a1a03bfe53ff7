/*
 * Opens and closes the datasets behind the Cows page and runs its weight report and printing. A
 * change of page first closes everything in datasets(), then opens what the new page and sub-page
 * show. Some datasets belong to the presenter and the others are shared through the data module
 * dm, whose current qCow row picks the details. The report's SQL is built by Liveweights from the
 * host's current group and herd, and the view is told once the weighings or the report have been
 * reopened.
 */
#include "animals/cow/CowPresenter.h"

#include "animals/cow/CowPorts.h"
#include "core/Common.h"
#include "core/Tdm.h"

namespace qw {

// The data module must exist before a presenter is built, since the datasets attach to its
// database. The view and the host are held by reference, so both must outlive the presenter.
CowPresenter::CowPresenter(CowView &view, CowHost &host)
    : qDaughters(&dm->db, QStringLiteral("qDaughters")),
      qABV(&dm->db, QStringLiteral("qABV")),
      qWork(&dm->db, QStringLiteral("qWork")),
      qHerds(&dm->db, QStringLiteral("qHerds")),
      qWeightReport(&dm->db, QStringLiteral("qWeightReport")),
      qAvgWeight(&dm->db, QStringLiteral("qAvgWeight")),
      view_(view),
      host_(host),
      card_(host)
{
    qDaughters.setSql(QStringList{QStringLiteral("SELECT * FROM Cow"),
                                  QStringLiteral("WHERE Cow.DamNationalID = :NationalID"),
                                  QStringLiteral("ORDER BY CowID")});
    qABV.setSql(QStringLiteral("SELECT * FROM ABV WHERE NationalID = :NationalID"));
    qWork.setSql(QStringLiteral("SELECT * FROM Workability WHERE NationalID = :NationalID"));
    // These three statements share the parameter :NationalID, which the master link ties to the
    // field of the same name in qCow; renaming it in one place alone would break the link.
    for (db::Dataset *detail : {&qDaughters, &qABV, &qWork})
        detail->setMaster(&dm->qCow, QStringList{QStringLiteral("NationalID")});
    qHerds.setSql(QStringLiteral(
        "SELECT * FROM Herd WHERE (Hidden = FALSE) or (Hidden = Null) ORDER BY Herdcode"));
    qAvgWeight.setSql(QStringList{
        QStringLiteral("SELECT ROUND(Liveweight.AgeInMonths * 10)/10 As AgeInMonths, "
                       "Avg(Liveweight.Weight) AS AvgOfWeight"),
        QStringLiteral("FROM Liveweight"), QStringLiteral("GROUP BY Liveweight.AgeInMonths")});
}

std::vector<db::Dataset *> CowPresenter::datasets()
{
    // Any dataset that a page opens must be listed here, or ChangePage would leave it open when
    // the page is left. The pointers are borrowed, so callers must not delete them.
    return {&dm->qLactation, &dm->qPDamLact, &dm->qPGPDLact, &dm->qPGMDLact,   &dm->qPedigree,
            &dm->qLife,      &dm->qPDamLife, &dm->qPGPDLife, &dm->qPGMDLife,   &dm->qUserStatus,
            &dm->qWHDrug,    &dm->tbClass,   &dm->qDefects,  &dm->qLiveweight, &dm->qWeightTarget,
            &qHerds,         &qDaughters,    &qABV,          &qWork,           &qWeightReport,
            &qAvgWeight};
}

void CowPresenter::ChangePage(const QString &page, const QString &detailsSub,
                              const QString &weightSub)
{
    // Closing comes before the choice of page, so a caption that matches none of the four leaves
    // everything closed.
    for (db::Dataset *d : datasets())
        d->close();
    if (page == QLatin1String(DetailsPage)) {
        dm->qUserStatus.open();
        qHerds.open();
        DetailsSubChanged(detailsSub);
    } else if (page == QLatin1String(PedigreePage)) {
        for (db::Dataset *d :
             {&dm->qPedigree, &dm->qLactation, &dm->qPDamLact, &dm->qPGPDLact, &dm->qPGMDLact,
              &dm->qLife, &dm->qPDamLife, &dm->qPGPDLife, &dm->qPGMDLife})
            d->open();
    } else if (page == QLatin1String(ClassificationPage)) {
        dm->tbClass.open();
        dm->qDefects.open();
    } else if (page == QLatin1String(LiveweightPage)) {
        // The targets serve both weight sub-pages. Choosing the report opens only the averages;
        // its own rows wait for DisplayWeightReport.
        dm->qWeightTarget.open();
        if (weightSub == QLatin1String(WeightReportSub))
            qAvgWeight.open();
        else
            OpenCowWeighings();
    }
}

void CowPresenter::DetailsSubChanged(const QString &detailsSub)
{
    // Only the datasets of the sub-pages are closed; qUserStatus and qHerds, opened by ChangePage,
    // stay open for the whole page. A sub-page without a branch below, such as Image, opens
    // nothing.
    for (db::Dataset *d : {&qDaughters, &qABV, &qWork})
        d->close();
    if (detailsSub == QLatin1String(StatisticsSub))
        dm->qWHDrug.open();
    else if (detailsSub == QLatin1String(DaughtersSub))
        qDaughters.open();
    else if (detailsSub == QLatin1String(AbvSub)) {
        qABV.open();
        qWork.open();
    }
}

void CowPresenter::OpenCowWeighings()
{
    // Closing first makes the open read the rows afresh even when the dataset was already open,
    // and the view is told only once they are there.
    dm->qLiveweight.close();
    dm->qLiveweight.open();
    view_.ShowWeights();
}

QStringList CowPresenter::SetWeightSQL(bool createReport) const
{
    // The screen and the printer share this one call and differ only in createReport, so both get
    // the same group, herd, dates and filters.
    return Liveweights::SetWeightSQL(weightList, createReport, host_.CurrentGroup(),
                                     host_.CurrentHerd(), weightDates);
}

void CowPresenter::DisplayWeightReport()
{
    // The busy state is taken back on both ways out, since a failed query must not leave the
    // window busy; the failure is then passed on to the caller.
    view_.SetBusy(true);
    try {
        weightList.open(qWeightReport, SetWeightSQL(false));
    } catch (...) {
        view_.SetBusy(false);
        view_.ShowWeights(); // the closed list: no rows, no average
        throw;
    }
    view_.SetBusy(false);
    view_.ShowWeights();
}

void CowPresenter::PrintWeights(int layout)
{
    weightList.print(layout, SetWeightSQL(true),
                     Liveweights::PrintTitle(QStringLiteral("Weights"), weightDates),
                     host_.CurrentGroup());
}

void CowPresenter::PrintCowWeighings(int layout)
{
    const db::Dataset &cow = dm->qCow;
    // Without a current cow there is no national ID to select by, so nothing is printed and no
    // message appears.
    if (!cow.isOpen() || cow.isEmpty())
        return;
    ListParts parts;
    // A gain of 24 over 30 days gives 0.8 a day. Zero days give Null instead of a division by
    // zero.
    parts.fields = QStringList{QStringLiteral(
        "Liveweight.*, WeightDate-PrevDate AS Days, Weight-PrevWeight AS Gain, "
        "IIF(WeightDate-PrevDate>0,(Weight-PrevWeight)/(WeightDate-PrevDate),Null) AS "
        "DailyWeightGain")};
    parts.from = QStringLiteral("FROM Liveweight");
    // The ID goes into the text of the statement rather than into a parameter, hence QuoteSQL. The
    // condition brings its own WHERE, while the date conditions of the weight report begin with
    // AND.
    parts.conditions << QStringLiteral("WHERE Liveweight.NationalID = %1")
                            .arg(QuoteSQL(cow.asString(QStringLiteral("NationalID"))));
    // The herd field, the grouping and the group name are all left out, because the list is
    // already limited to one cow.
    parts.herdField.clear();
    parts.byGroup = false;
    cowWeightList.print(
        layout, cowWeightList.lines(parts, QString(), true),
        QStringLiteral("Weights %1 %2")
            .arg(cow.asString(QStringLiteral("CowID")), cow.asString(QStringLiteral("Name"))),
        QString());
}

QString CowPresenter::WeightSubtitle() const
{
    return weightList.subtitle(host_.CurrentGroup());
}

} // namespace qw
