/*
 * Checks the dates on which treated cows' milk and meat are free again, in the page's list and in
 * the printed report. Each cow stores a treatment date and a drug number, and the drug's periods
 * in DrugStock supply the rest when DisplayWithholding fills qWithholding. Tests therefore add
 * cows first, display, and then read rows through listed. The report takes its own path, through
 * the Report table and the recording viewer.
 */
#include "DrugsFixture.h"

#include "core/DateSerial.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/report/ReportLayout.h"

using namespace qw;
using namespace qw::test;

namespace {

class WithholdingTest : public DrugsTest {
protected:
    WithholdingTest()
    {
        farm.addDrug({.productId = 1, .shortName = "MILKOUT", .whMilk = 3, .whMeat = 10});
        // The half-day period moves the end to the other milking, which the whole days of drug 1
        // cannot do.
        farm.addDrug({.productId = 2, .shortName = "HALFDAY", .whMilk = 2.5, .whMeat = 0});
    }
    WithholdingReport &report() { return page.withholding; }
    // The list's row of a cow; fails the test when she is not listed.
    QVariantMap listed(int cowId)
    {
        db::Dataset &list = report().qWithholding;
        // EXPECT does not stop the function, so when the cow is missing, the values below come
        // from whatever row the list stands on.
        EXPECT_TRUE(list.locate("CowID", cowId)) << "cow " << cowId;
        QVariantMap row;
        for (const char *f : {"HerdCode", "MilkFree", "MilkFreeSession", "MilkDaysRemain",
                              "MeatFree", "MeatDaysRemain", "MilkDrug", "MeatDrug"})
            row[f] = list.value(QString::fromLatin1(f));
        return row;
    }
    static QDate dateOf(const QVariant &v)
    {
        // A null would convert to 0 and pass for a real date, so it becomes an invalid QDate
        // instead.
        return v.isNull() ? QDate() : dateFromSerial(v.toDouble());
    }
};

} // namespace

TEST_F(WithholdingTest, TheMilkFreeDateAndMilkingFollowTheTreatmentMilking)
{
    const QDate d = farm.today().addDays(-1);
    struct Case {
        int cowId, drug, session;
        QDate free;
        const char *milking;
    };
    // Each milking counts as half a day on top of the period, and a remaining half means PM. Cow
    // 1: 0.5 + 3 = 3.5, so day 3 PM. Cow 2: 1 + 3 = 4, so day 4 AM. Cow 3: 0.5 + 2.5 = 3, so day 3
    // AM. Cow 4: 1 + 2.5 = 3.5, so day 3 PM.
    const Case cases[] = {{1, 1, 1, d.addDays(3), "PM"},
                          {2, 1, 2, d.addDays(4), "AM"},
                          {3, 2, 1, d.addDays(3), "AM"},
                          {4, 2, 2, d.addDays(3), "PM"},
                          {5, 1, 0, d.addDays(3), "AM"}}; // no milking recorded counts as 0
    for (const Case &c : cases)
        farm.addCow(
            {.cowId = c.cowId, .whMilk = d, .whMilkDrug = c.drug, .drugSession = c.session});
    page.DisplayWithholding();
    EXPECT_EQ(view.withholdingShown, 1);
    for (const Case &c : cases) {
        const QVariantMap row = listed(c.cowId);
        EXPECT_EQ(dateOf(row["MilkFree"]), c.free) << c.cowId;
        EXPECT_EQ(row["MilkFreeSession"].toString(), c.milking) << c.cowId;
    }
    // The days remaining leave out the milking: treated yesterday, -1 + 2.5 = 1.5, although the
    // free date is two days away.
    EXPECT_DOUBLE_EQ(listed(3)["MilkDaysRemain"].toDouble(), 1.5);

    // The drug's period changes the date of every cow it withholds.
    dm->RunSQL("UPDATE DrugStock SET WHMilk = 4 WHERE ProductID = 1");
    page.DisplayWithholding();
    EXPECT_EQ(dateOf(listed(1)["MilkFree"]), d.addDays(4));
    EXPECT_EQ(dateOf(listed(2)["MilkFree"]), d.addDays(5));
}

TEST_F(WithholdingTest, EveryWithheldCowOfEveryHerdIsListedWithOnlyHerOwnWithholding)
{
    const QDate today = farm.today();
    farm.addHerd({.herdCode = "7654321", .name = "Other"});
    farm.addCow({.cowId = 1, .whMeat = today.addDays(-3), .whMeatDrug = 1});
    // Her milk came free a week ago, -10 + 3 = -7, yet she stays on the list with a negative
    // count.
    farm.addCow({.cowId = 2, .whMilk = today.addDays(-10), .whMilkDrug = 1, .drugSession = 1});
    farm.addCow({.herdCode = "7654321",
                 .cowId = 3,
                 .status = "Dry",
                 .whMilk = today,
                 .whMilkDrug = 2,
                 .drugSession = 2});
    farm.addCow({.cowId = 4}); // not withheld
    page.DisplayWithholding();
    EXPECT_EQ(report().qWithholding.recordCount(), 3);

    const QVariantMap meatOnly = listed(1);
    EXPECT_TRUE(meatOnly["MilkFree"].isNull());
    EXPECT_TRUE(meatOnly["MilkFreeSession"].isNull());
    EXPECT_EQ(dateOf(meatOnly["MeatFree"]), today.addDays(7));
    EXPECT_EQ(meatOnly["MeatDaysRemain"].toInt(), 7);
    EXPECT_EQ(meatOnly["MeatDrug"], "MILKOUT");

    const QVariantMap passed = listed(2);
    EXPECT_TRUE(passed["MeatFree"].isNull());
    EXPECT_DOUBLE_EQ(passed["MilkDaysRemain"].toDouble(), -7);
    EXPECT_EQ(listed(3)["HerdCode"], "7654321");

    // "Dry" keeps the dry cows only; a row click looks the cow up in the current herd.
    report().display = "Dry";
    page.DisplayWithholding();
    ASSERT_EQ(report().qWithholding.recordCount(), 1);
    // No row is chosen here because the only cow left is already the current row.
    page.WithholdingRowClicked();
    EXPECT_EQ(host.located, 1);
    EXPECT_EQ(host.lastLocated, "3");
}

TEST_F(WithholdingTest, ThePrintedReportCarriesTheStatementsOwnValues)
{
    const QDate today = farm.today();
    const QString meatOnly =
        farm.addCow({.cowId = 1, .name = "Meat", .whMeat = today, .whMeatDrug = 1});
    farm.addCow({.cowId = 2, .name = "Nosession", .whMilk = today, .whMilkDrug = 1});
    farm.addCow(
        {.cowId = 3, .name = "Morning", .whMilk = today, .whMilkDrug = 1, .drugSession = 1});
    (void)meatOnly;
    ASSERT_TRUE(report().list.fillReport(report().SetWithholdingSQL(true)));
    const QList<QVariantMap> rows = farm.rows(
        "SELECT CowID, MilkFree, MilkFreeSession, MeatFree, StudName FROM Report ORDER BY CowID");
    ASSERT_EQ(rows.size(), 3);
    // Without a milk withholding, and without a milking for the treatment, no milking is named.
    EXPECT_TRUE(rows[0]["MilkFreeSession"].isNull());
    // Cow 2 was added without a drugSession, and in the report that leaves her free date null as
    // well as her milking.
    EXPECT_TRUE(rows[1]["MilkFree"].isNull());
    EXPECT_TRUE(rows[1]["MilkFreeSession"].isNull());
    EXPECT_EQ(dateOf(rows[2]["MilkFree"]), today.addDays(3));
    EXPECT_EQ(rows[2]["MilkFreeSession"], "PM");
    EXPECT_EQ(dateOf(rows[0]["MeatFree"]), today.addDays(10));

    report().display = "In Milk";
    page.PrintWithholding(1);
    ASSERT_EQ(viewer.shown.size(), 1);
    QStringList texts;
    for (const auto &item : viewer.shown.first().pages.first().items)
        texts << item.text;
    EXPECT_TRUE(texts.contains("Withholding Report"));
    // The heading joins the display choice and today's date, so display is set before printing.
    EXPECT_TRUE(texts.contains("In Milk " + LocalDateStr(today)));
    EXPECT_TRUE(texts.contains("Morning"));
    // The worked-out dates print as dates, in the program's short date.
    EXPECT_TRUE(texts.contains(LocalDateStr(today.addDays(3)))) << texts.join('|').toStdString();
}

TEST_F(WithholdingTest, EveryColumnTitleSortsTheList)
{
    const QDate today = farm.today();
    // The cows are added in the order 3, 2, 1, so the first check cannot pass on insertion order.
    farm.addCow({.cowId = 3, .whMeat = today.addDays(-30), .whMeatDrug = 1});
    farm.addCow({.cowId = 2, .whMilk = today, .whMilkDrug = 1, .drugSession = 1});
    farm.addCow({.cowId = 1,
                 .whMilk = today.addDays(-2),
                 .whMilkDrug = 2,
                 .drugSession = 2,
                 .whMeat = today.addDays(-2),
                 .whMeatDrug = 1});
    page.DisplayWithholding();
    db::Dataset &list = report().qWithholding;
    QList<qint64> order; // by the shipped definition: Cow ID
    for (int row = 0; row < list.recordCount(); ++row) {
        list.setCurrentRow(row);
        order << list.asInteger("CowID");
    }
    EXPECT_EQ(order, (QList<qint64>{1, 2, 3}));
    // The calculated columns sort through the statement, by the definition's expressions.
    const struct {
        const char *field;
        int firstDescending;
    } columns[] = {{"MilkFree", 2}, {"MilkFreeSession", 1}, {"MilkDaysRemain", 2},
                   {"MeatFree", 1}, {"MeatDaysRemain", 1},  {"MilkDrug", 2},
                   {"MeatDrug", 1}, {"MilkStart", 2},       {"Name", 1}};
    for (const auto &c : columns) {
        const QString field = QString::fromLatin1(c.field);
        EXPECT_FALSE(report().list.titleClicked(field, true, list)) << c.field;
        ASSERT_TRUE(list.isOpen()) << c.field;
        EXPECT_EQ(list.recordCount(), 3) << c.field;
        // The cows were added without names, so no order is checked for that column.
        if (field != "Name") {
            EXPECT_EQ(list.asInteger("CowID"), c.firstDescending) << c.field;
        }
    }
}

TEST_F(WithholdingTest, TheShippedDefinitionsFitThePagesTheyArePrintedOn)
{
    // The drug stock and the diary print in portrait; the withholding report needs landscape.
    const struct {
        const char *name;
        int layout;
    } definitions[] = {{"rptDrugStock", 0}, {"rptDiary", 0}, {"rptWithholding", 1}};
    for (const auto &d : definitions) {
        const int width = GetReportWidth("Reports", QString::fromLatin1(d.name));
        // A width near zero would fit any page, so the definition must first prove to have real
        // columns.
        EXPECT_GT(width, 100) << d.name;
        // The layout number is the index into the allowed layouts, 0 for portrait and 1 for
        // landscape.
        EXPECT_TRUE(report::layoutsAllowed(width)[std::size_t(d.layout)]) << d.name << " " << width;
    }
}
