/*
 * Checks factory receipts from entry to summary, on the farm's own database and a copied query
 * file. ReceiptViewLines builds the SQL, dm->qReceipt runs it, and SummariseReceipts turns the
 * open list into formatted totals and averages. Entry goes from NewReceiptForm or EditReceiptForm
 * to SaveReceipt, which stores the row and keeps its date, cows and pickup days in the LastReceipt
 * globals for the next new form. Those globals outlive a test, so the fixture clears them before
 * and after each one.
 */
#include "animals/lact/FactoryReceipts.h"
#include "animals/lact/LactFixture.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/db/Dataset.h"
#include "support/TempFolders.h"

namespace qw::test {
namespace {

// Without these resets, a test that expects a blank new form would depend on which tests had saved
// a receipt before it.
class FactoryReceipts : public LactTest {
protected:
    FactoryReceipts()
    {
        LastReceiptDate = {};
        LastReceiptCows = 0;
        LastReceiptPickupDays = 0;
    }
    ~FactoryReceipts() override
    {
        LastReceiptDate = {};
        LastReceiptCows = 0;
        LastReceiptPickupDays = 0;
    }
    // Returns the shared dm->qReceipt, not a copy, so a later call reopens the same dataset and
    // changes what an earlier reference shows. Unset dates mean no range, and false asks for the
    // statement without INTO Report, so that the rows come back as a list.
    db::Dataset &open(const QDate &start = {}, const QDate &end = {})
    {
        dm->qReceipt.close();
        dm->qReceipt.setSql(ReceiptViewLines(start, end, false));
        dm->qReceipt.open();
        return dm->qReceipt;
    }
};

TEST_F(FactoryReceipts, AReceiptIsListedOnceAtTheNewestPriceOfItsBand)
{
    // Both rows cover March, and the one with the later DateFrom must win. The older row would
    // give 400 x 5 + 300 x 10 - 10,000 x 0.04 = 4,600 dollars, and a plain join on the dates would
    // list the receipt twice.
    addPrice(1, QDate(2024, 1, 1), QDate(2024, 12, 31), 5.0, 10.0, 0.04);
    addPrice(1, QDate(2024, 3, 1), QDate(2024, 3, 31), 6.0, 12.0, 0.05);
    addReceipt(QDate(2024, 3, 3), 10000, 4.0, 3.0); // both rows cover it
    addReceipt(QDate(2025, 1, 5), 1000, 4.0, 3.0);  // no price
    db::Dataset &list = open();
    ASSERT_EQ(list.recordCount(), 2);
    // The list runs from newest to oldest, so last() is the receipt of 2024 and first() the
    // unpriced one of 2025.
    list.last();
    // 400 kg fat x 6 + 300 kg protein x 12 - 10,000 litres x 0.05
    EXPECT_DOUBLE_EQ(list.asDouble("Dollars"), 400 * 6.0 + 300 * 12.0 - 10000 * 0.05);
    EXPECT_DOUBLE_EQ(list.asDouble("CentsPerLitre"), 5500.0 / 10000 * 100);
    list.first();
    EXPECT_DOUBLE_EQ(list.asDouble("Dollars"), 0);

    // The unpriced receipt adds its 1,000 litres to the milk total and nothing to the dollars.
    const ReceiptSummary s = SummariseReceipts(list);
    EXPECT_EQ(s.totals.dollars, "$5,500.00");
    EXPECT_EQ(s.totals.milk, "11,000");
}

TEST_F(FactoryReceipts, TheRangeAndThePrintedStatementFollowTheFile)
{
    addReceipt(QDate(2024, 3, 1), 1000);
    addReceipt(QDate(2024, 4, 1), 1000);
    addReceipt(QDate(2024, 5, 1), 1000);
    EXPECT_EQ(open(QDate(2024, 3, 15)).recordCount(), 2);
    EXPECT_EQ(open(QDate(2024, 3, 15), QDate(2024, 4, 15)).recordCount(), 1);
    EXPECT_EQ(open({}, QDate(2024, 3, 15)).recordCount(), 3); // an end alone is ignored

    // contains() compares whole list entries, so INTO Report has to be a line of its own. The
    // printed form must not end in an ORDER BY line.
    const QStringList printed = ReceiptViewLines(QDate(2024, 3, 15), {}, true);
    EXPECT_TRUE(printed.contains("INTO Report"));
    EXPECT_FALSE(printed.last().startsWith("ORDER BY"));
    EXPECT_FALSE(ReceiptViewLines({}, {}, false).contains("INTO Report"));
}

TEST_F(FactoryReceipts, AQueryFileWithoutItsIntoLineOrMissingIsAnError)
{
    const QString file = farm.folders().programFile("Queries/FactoryReceipt.SQL");
    // The INTO line is required even though false asks for a statement without it, and its absence
    // raises a different error from a missing file.
    TempFolders::writeFile(file, "SELECT * FROM FactoryReceipt\r\n");
    EXPECT_THROW(ReceiptViewLines({}, {}, false), InvalidInput);
    QFile::remove(file);
    EXPECT_THROW(ReceiptViewLines({}, {}, false), InOutError);
}

TEST_F(FactoryReceipts, AveragesArePerDayPerCowAndIgnoreMissingTemperatures)
{
    addReceipt(QDate(2024, 3, 1), 10000, 4.0, 3.0, 400, 2, 4.0, 1, 200);
    addReceipt(QDate(2024, 3, 3), 14000, 5.0, 4.0, 400, 2, 0.0, 1, 300);
    // With no milk and no days this receipt leaves the daily figures alone, yet it counts in the
    // BMCC mean: (200 + 300 + 0) / 3 gives 167. Litres per cow per day come from 24,000 / (2 + 2 +
    // 0) / 400 = 15.0.
    addReceipt(QDate(2024, 3, 5), 0, QVariant(), QVariant(), 400, 0, 5.0);
    const ReceiptSummary s = SummariseReceipts(open());
    const ReceiptAverages &a = s.averages;
    EXPECT_EQ(a.milk, "6,000"); // 24,000 litres over 4 days
    EXPECT_EQ(a.cows, "400");
    EXPECT_EQ(a.avgMilk, "15.0");    // litres per cow per day
    EXPECT_EQ(a.temperature, "4.5"); // the 0 is no reading
    EXPECT_EQ(a.bmcc, "167");        // a plain mean over the receipts
    EXPECT_EQ(a.fatPercent, "4.58"); // 1,100 kg of 24,000 litres
    EXPECT_EQ(a.dollars, "$0.00");
    EXPECT_EQ(s.totals.dollars, ""); // no income, no dollars shown
    EXPECT_EQ(s.totals.days, "4");
    EXPECT_EQ(s.totals.fatKg, "1,100");
}

TEST_F(FactoryReceipts, NoReceiptsOrNoMilkLeavePanelsBlank)
{
    ReceiptSummary empty = SummariseReceipts(open());
    EXPECT_EQ(empty.totals.milk, "");
    EXPECT_EQ(empty.averages.cows, "");

    // Percentages and cents per litre divide by the milk, so zero litres must leave them blank,
    // while the milk total itself reads 0.
    addReceipt(QDate(2024, 3, 5), 0, 4.0, 3.0, 100, 2);
    const ReceiptSummary s = SummariseReceipts(open());
    EXPECT_EQ(s.totals.milk, "0");
    EXPECT_EQ(s.totals.fatPercent, "");
    EXPECT_EQ(s.averages.proteinPercent, "");
    EXPECT_EQ(s.averages.centsPerLitre, "");
}

TEST_F(FactoryReceipts, AddingProposesTheLastReceiptsDateCowsAndDays)
{
    // Nothing has been saved yet, so the form falls back to today's date, and the zero cow count
    // is shown as an empty box.
    ReceiptForm first = NewReceiptForm();
    EXPECT_EQ(first.date, farm.today());
    EXPECT_EQ(first.cows, "");
    EXPECT_EQ(first.bandId, 1);
    first.date = QDate(2024, 3, 3);
    first.milk = "12000";
    first.fatPercent = "4.5";
    first.cows = "350";
    first.pickupDays = "2";
    first.notes = "Tanker's \"late\" pick-up";
    ASSERT_EQ(SaveReceipt(first), ReceiptBox::None);

    const ReceiptForm next = NewReceiptForm();
    EXPECT_EQ(next.date, QDate(2024, 3, 3));
    EXPECT_EQ(next.cows, "350");
    EXPECT_EQ(next.pickupDays, "2");
    const auto rows = farm.rows("SELECT * FROM FactoryReceipt");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["Notes"].toString(), "Tanker's \"late\" pick-up");
    // A box left empty is stored as Null and not as 0, which would count as a real percentage.
    EXPECT_TRUE(rows[0]["ProteinPercent"].isNull());
}

TEST_F(FactoryReceipts, EditKeepsWhatAnEmptiedBoxHeldAndWithoutAReceiptAdds)
{
    // The list is empty here, so the form carries id 0, and SaveReceipt takes that to mean a new
    // row.
    ReceiptForm none = EditReceiptForm(open());
    EXPECT_EQ(none.caption, "Edit Factory Receipt");
    EXPECT_EQ(none.id, 0);
    none.date = QDate(2024, 3, 3);
    none.milk = "1000";
    ASSERT_EQ(SaveReceipt(none), ReceiptBox::None);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM FactoryReceipt").toInt(), 1);

    addReceipt(QDate(2024, 2, 1), 10000, 4.25, 3.5, 300, 2);
    db::Dataset &list = open();
    // The February receipt is the older of the two and therefore last in the list. Its kilograms
    // come from milk and percentage: 10,000 x 4.25% = 425.
    list.last();
    ReceiptForm edit = EditReceiptForm(list);
    EXPECT_EQ(edit.milk, "10000");
    EXPECT_EQ(edit.fatKg, "425");
    EXPECT_EQ(edit.proteinKg, "350");
    // An emptied box leaves the stored value alone, so the milk stays 10,000 while the cows and
    // the date change.
    edit.milk = "";
    edit.cows = "310";
    edit.date = QDate(2024, 2, 2);
    ASSERT_EQ(SaveReceipt(edit), ReceiptBox::None);
    const auto row =
        farm.rows(QStringLiteral("SELECT * FROM FactoryReceipt WHERE ID = %1").arg(edit.id))
            .value(0);
    EXPECT_EQ(row["Milk"].toInt(), 10000);
    EXPECT_EQ(row["Cows"].toInt(), 310);
    EXPECT_EQ(SmallFarm::dateOf(row["ReceiptDate"]), QDate(2024, 2, 2));
}

TEST_F(FactoryReceipts, ABadReceiptIsRefusedWithNothingStored)
{
    const struct {
        std::function<void(ReceiptForm &)> spoil;
        const char *message;
        ReceiptBox box;
    } cases[] = {
        {[](ReceiptForm &f) { f.date = {}; }, "Date Can Not Be Left Blank", ReceiptBox::Date},
        {[](ReceiptForm &f) { f.milk = "12,5O0"; }, "Milk Litres Must Be A Whole Number",
         ReceiptBox::Milk},
        {[](ReceiptForm &f) { f.milk = "100.5"; }, "Milk Litres Must Be A Whole Number",
         ReceiptBox::Milk},
        {[](ReceiptForm &f) { f.fatPercent = "4.x"; }, "Fat % Must Be A Number",
         ReceiptBox::FatPercent},
        {[](ReceiptForm &f) { f.milkTemp = "cold"; }, "Milk Temp Must Be A Number",
         ReceiptBox::Temp},
    };
    // Each case starts from a form that would be accepted and spoils one box, so the warning and
    // the returned box can come only from that change.
    for (const auto &c : cases) {
        ReceiptForm f;
        f.date = QDate(2024, 3, 3);
        f.milk = "1000";
        c.spoil(f);
        prompts.expectWarning(c.message);
        EXPECT_EQ(SaveReceipt(f), c.box) << c.message;
    }
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM FactoryReceipt").toInt(), 0);
    // A refused receipt must not become the proposal for the next one.
    EXPECT_FALSE(LastReceiptDate.isValid());
}

TEST_F(FactoryReceipts, KgFollowsMilkAndPercentage)
{
    EXPECT_EQ(KgOfPercent("10000", "4.25"), "425.00");
    // The litres are cut to 1,000 before multiplying; 1,000.9 x 5% would have been 50.045.
    EXPECT_EQ(KgOfPercent("1000.9", "5"), "50.00"); // whole litres
    EXPECT_EQ(KgOfPercent("", "4.25"), "");
    EXPECT_EQ(KgOfPercent("1000", "x"), "");
}

} // namespace
} // namespace qw::test
