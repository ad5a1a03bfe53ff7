/*
 * Runs the milk price code against a test database: finding the price for a band and date, saving
 * and editing a price, refusing bad input, deleting, and keeping the band names. The tests fill a
 * MilkPriceForm or add rows directly, call the function concerned, then check its result and the
 * rows left in the tables. Warnings and questions go to prompts, which must be told what to expect
 * before the call that raises them.
 */
#include "animals/lact/MilkPrices.h"
#include "core/Errors.h"
#include "core/db/Dataset.h"
#include "animals/lact/LactFixture.h"

#include <QLocale>

namespace qw::test {
namespace {

using MilkPrices = LactTest;

// On 1 April 2024 the first three rows all cover band 1. The second and third share the latest
// start, 1 March, so the one added last wins with 7.0. By 30 June the third has ended, and the
// second beats the first by its later start, giving 6.0.
TEST_F(MilkPrices, OnePriceRowWinsWhenPeriodsOverlap)
{
    addPrice(1, QDate(2023, 7, 1), QDate(2024, 6, 30), 5.0, 10.0, 0.040);
    addPrice(1, QDate(2024, 3, 1), QDate(2024, 6, 30), 6.0, 11.0, 0.050); // starts later
    addPrice(1, QDate(2024, 3, 1), QDate(2024, 4, 30), 7.0, 12.0, 0.060); // same start, added last
    addPrice(2, QDate(2023, 7, 1), QDate(2024, 6, 30), 9.0, 19.0, 0.090);

    const struct {
        int band;
        QDate date;
        float fat, protein, volume;
    } cases[] = {
        {1, QDate(2023, 7, 1), 5.0f, 10.0f, 0.040f}, // first day of the period
        {1, QDate(2024, 2, 29), 5.0f, 10.0f, 0.040f},
        {1, QDate(2024, 4, 1), 7.0f, 12.0f, 0.060f},  // latest start, then latest row
        {1, QDate(2024, 6, 30), 6.0f, 11.0f, 0.050f}, // last day of the period
        {1, QDate(2024, 7, 1), 0, 0, 0},              // no row covers it
        {2, QDate(2024, 4, 1), 9.0f, 19.0f, 0.090f},
        {3, QDate(2024, 4, 1), 0, 0, 0},
    };
    for (const auto &c : cases) {
        // Zero prices are the answer when no row covers the date, both past the last period and
        // for band 3, which has no rows.
        const FactoryPrices p = GetFactoryPrice(c.band, c.date);
        EXPECT_FLOAT_EQ(p.fat, c.fat) << c.band << " " << c.date.toString().toStdString();
        EXPECT_FLOAT_EQ(p.protein, c.protein);
        EXPECT_FLOAT_EQ(p.volume, c.volume);
    }
}

TEST_F(MilkPrices, AddAlwaysAddsAndEditKeepsTheRow)
{
    MilkPriceForm form;
    form.dateFrom = QDate(2024, 7, 1);
    form.dateTo = QDate(2025, 6, 30);
    form.fat = "5.20";
    // A dollar sign is accepted on entry but not kept: the row holds 10.5 and the edit form shows
    // "10.50".
    form.protein = "$10.50";
    form.volume = "0.045";
    form.bandId = 2;
    ASSERT_EQ(SaveMilkPrice(form), MilkPriceBox::None);
    ASSERT_EQ(SaveMilkPrice(form), MilkPriceBox::None); // the same period again
    ASSERT_EQ(farm.scalar("SELECT Count(*) FROM FactoryPrice").toInt(), 2);

    dm->qFactory.open();
    // The edit form is filled from the open dataset's current row. Both rows hold the same values
    // here, so the checks hold whichever one is current.
    MilkPriceForm edit = EditMilkPriceForm(dm->qFactory);
    EXPECT_EQ(edit.caption, "Edit Milk Price");
    EXPECT_EQ(edit.fat, "5.20");
    EXPECT_EQ(edit.protein, "10.50");
    EXPECT_EQ(edit.volume, "0.045");
    EXPECT_EQ(edit.bandId, 2);
    const qint64 id = edit.id;
    edit.fat = "6";
    ASSERT_EQ(SaveMilkPrice(edit), MilkPriceBox::None);
    const auto rows = farm.rows(QStringLiteral("SELECT * FROM FactoryPrice WHERE ID = %1").arg(id));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0]["Fat"].toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(rows[0]["Protein"].toDouble(), 10.5);
    // The edit form carries the id of its row, so saving it leaves two rows, where each save of
    // the fresh form added one.
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM FactoryPrice").toInt(), 2);
}

TEST_F(MilkPrices, ABadPriceIsRefusedWithNothingStored)
{
    // Numbers are read the same whatever the desktop's language.
    QLocale::setDefault(QLocale(QLocale::German));
    // Each case takes a fresh valid form and spoils one field, so the message and the box returned
    // can be traced to that field.
    const auto good = [] {
        MilkPriceForm f;
        f.dateFrom = QDate(2024, 7, 1);
        f.dateTo = QDate(2025, 6, 30);
        f.fat = "5.2";
        f.protein = "10.5";
        f.volume = "0.045";
        return f;
    };
    // "5,2" is a valid German number, so its refusal shows that the desktop's locale plays no part
    // in reading prices.
    const struct {
        std::function<void(MilkPriceForm &)> spoil;
        const char *message;
        MilkPriceBox box;
    } cases[] = {
        {[](MilkPriceForm &f) { f.dateFrom = {}; }, "Start Date Can Not Be Left Blank",
         MilkPriceBox::StartDate},
        {[](MilkPriceForm &f) { f.dateTo = {}; }, "End Date Can Not Be Left Blank",
         MilkPriceBox::EndDate},
        {[](MilkPriceForm &f) { f.dateTo = QDate(2024, 6, 30); },
         "End Date Can Not Be Before Start Date", MilkPriceBox::EndDate},
        {[](MilkPriceForm &f) { f.protein = ""; }, "$/Kg Protein Must Be A Number",
         MilkPriceBox::Protein},
        {[](MilkPriceForm &f) { f.fat = "5,2"; }, "$/Kg Fat Must Be A Number", MilkPriceBox::Fat},
        {[](MilkPriceForm &f) { f.volume = "1; DROP TABLE Cow"; }, "Volume Charge Must Be A Number",
         MilkPriceBox::Volume},
    };
    for (const auto &c : cases) {
        MilkPriceForm f = good();
        c.spoil(f);
        prompts.expectWarning(c.message);
        EXPECT_EQ(SaveMilkPrice(f), c.box) << c.message;
    }
    // The default locale belongs to the whole process and must be put back for the tests that
    // follow. The loop uses EXPECT, which does not return early, so a failed case still reaches
    // this line.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM FactoryPrice").toInt(), 0);
}

TEST_F(MilkPrices, DeleteAsksFirst)
{
    addPrice(1, QDate(2024, 1, 1), QDate(2024, 12, 31), 5, 10, 0.04);
    const qint64 id = farm.scalar("SELECT ID FROM FactoryPrice").toLongLong();
    prompts.expectYesNo("Are You Sure?", Prompter::Answer::No);
    EXPECT_FALSE(DeleteMilkPrice(id));
    prompts.expectYesNo("Are You Sure?", Prompter::Answer::Yes);
    EXPECT_TRUE(DeleteMilkPrice(id));
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM FactoryPrice").toInt(), 0);
}

TEST_F(MilkPrices, BandNamesHoldQuotesAndAreSavedWhole)
{
    const QStringList names{"Grade A", "O'Brien's \"best\"", "Grade C", "Grade D", "Reject"};
    SaveBandNames(names);
    EXPECT_EQ(ReadBandNames(), names);

    {
        // The update fails at band 4, after lower bands may already have been written. Reading
        // back the old names shows that a save takes effect whole or not at all.
        auto failure = farm.failOn("UPDATE", "FactoryBands", "NEW.BandID = 4");
        EXPECT_THROW(SaveBandNames({"1", "2", "3", "4", "5"}), DatabaseError);
    }
    EXPECT_EQ(ReadBandNames(), names);

    // Five names come back even when rows are missing. With bands 3 to 5 gone, the last name
    // found, that of band 2, fills the remaining three places.
    exec("DELETE FROM FactoryBands WHERE BandID > 2", {});
    EXPECT_EQ(ReadBandNames(), (QStringList{"Grade A", "O'Brien's \"best\"", "O'Brien's \"best\"",
                                            "O'Brien's \"best\"", "O'Brien's \"best\""}));
}

} // namespace
} // namespace qw::test
