/*
 * Drives the Cows page's presenter with a view that does nothing and the fake host. The tests
 * change pages or move the current cow, then look at which datasets are open, what they hold and
 * which reports reach the viewer. The presenter and the tests share dm->qCow, so select() alone is
 * enough to change the cow it works on.
 */
#include "animals/cow/CowPresenter.h"
#include "animals/cow/CowFixture.h"
#include "support/RecordingViewer.h"

namespace qw::test {
namespace {

class NullCowView final : public CowView {};

class CowPresenterTest : public CowPageTest {
protected:
    QStringList openDatasets()
    {
        QStringList open;
        // Looks just at the datasets the presenter lists itself. Sorting lets the result be
        // compared without regard to their order.
        for (db::Dataset *d : page.datasets())
            if (d->isOpen())
                open << d->name();
        open.sort();
        return open;
    }
    // Must stay above page, which is built with a reference to it; members are initialised in the
    // order they are declared.
    NullCowView view;
    CowPresenter page{view, host};
};

TEST_F(CowPresenterTest, EachPageOpensOnlyWhatItShows)
{
    struct Case {
        QString page, detailsSub, weightSub;
        QStringList open;
    };
    const QList<Case> cases{
        {"Cow Details", "Statistics", {}, {"qHerds", "qUserStatus", "qWHDrug"}},
        {"Cow Details", "Daughters", {}, {"qDaughters", "qHerds", "qUserStatus"}},
        {"Cow Details", "ABV / Work", {}, {"qABV", "qHerds", "qUserStatus", "qWork"}},
        {"Cow Details", "Image", {}, {"qHerds", "qUserStatus"}},
        {"Pedigree",
         {},
         {},
         {"qLactation", "qLife", "qPDamLact", "qPDamLife", "qPGMDLact", "qPGMDLife", "qPGPDLact",
          "qPGPDLife", "qPedigree"}},
        {"Classification", {}, {}, {"qDefects", "tbClass"}},
        {"Liveweight", {}, "Add Weights", {"qLiveweight", "qWeightTarget"}},
        {"Liveweight", {}, "Weight Report", {"qAvgWeight", "qWeightTarget"}},
    };
    // One presenter goes through the cases in turn, so a page must also close what the page before
    // it needed: from Daughters to ABV / Work, qDaughters has to go while qHerds and qUserStatus
    // stay.
    for (const Case &c : cases) {
        page.ChangePage(c.page, c.detailsSub, c.weightSub);
        QStringList expected = c.open;
        expected.sort();
        EXPECT_EQ(openDatasets(), expected)
            << qPrintable(c.page + " " + c.detailsSub + c.weightSub);
    }
}

TEST_F(CowPresenterTest, TheDaughtersFollowTheCurrentCow)
{
    farm.addCow({.cowId = 30,
                 .name = QStringLiteral("DAUGHTER"),
                 .more = {{QStringLiteral("DamNationalID"), sample.inMilk}}});
    dm->qCow.refresh();
    page.ChangePage(QStringLiteral("Cow Details"), QStringLiteral("Daughters"), {});
    // There is no ChangePage between the two selects, so the daughters list must follow the cow
    // list by itself.
    select(4);
    EXPECT_EQ(page.qDaughters.recordCount(), 1);
    select(5);
    EXPECT_EQ(page.qDaughters.recordCount(), 0);
}

TEST_F(CowPresenterTest, TheWeightListsPrintUnderTheirTitles)
{
    select(4);
    WeightEntry entry;
    entry.cowId = QStringLiteral("4");
    entry.date = QDate(2024, 3, 15);
    entry.weight = QStringLiteral("421");
    Liveweights::SaveWeight(entry, host);

    RecordingViewer viewer;
    report::setReportViewer(&viewer);
    page.PrintCowWeighings(0);
    page.weightDates.start = QDate(2024, 3, 1);
    page.PrintWeights(1);
    // Reset before the first ASSERT, which leaves the test on failure and would otherwise leave a
    // pointer to a destroyed viewer behind.
    report::setReportViewer(nullptr);
    ASSERT_EQ(viewer.shown.size(), 2);
    for (const report::ReportDocument &doc : viewer.shown) {
        bool weightPrinted = false;
        for (const report::ReportPage &p : doc.pages)
            for (const report::ReportItem &item : p.items)
                weightPrinted = weightPrinted || item.text == QStringLiteral("421");
        EXPECT_TRUE(weightPrinted) << qPrintable(doc.title);
    }
    EXPECT_TRUE(viewer.shown.at(0).title.startsWith(QStringLiteral("Weights 4")));
    // With a start and no end, the title carries the one date, day first.
    EXPECT_EQ(viewer.shown.at(1).title, QStringLiteral("Weights 1/03/2024"));
}

} // namespace
} // namespace qw::test
