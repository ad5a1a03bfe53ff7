/*
 * Checks how drugs and their purchases enter, change and leave the stock, from the form's rules
 * down to the rows in DrugStock and DrugReceipt. Purchase forms are built from the row where
 * dm->qDrugStock stands, so openOn comes before them, and again after a direct SQL change that the
 * page has to see. Leaving a box works out its dependent box, saving writes the tables, and the
 * results are read back with stockOf or farm.scalar. Prompts are queued in the order the code will
 * raise them.
 */
#include "core/Errors.h"
#include "events/drugs/DrugStock.h"
#include "DrugsFixture.h"

using namespace qw;
using namespace qw::test;

namespace {

using Answer = Prompter::Answer;

// A purchase through the dialog's rules: the quantity typed and left, then Save.
DrugReceiptForm purchase(const DrugReceiptForm &opened, const QString &quantity,
                         const QDate &date = QDate(2024, 6, 1))
{
    // The form is returned unsaved, so a test can check the quantity left or add a batch before
    // calling SaveDrugReceipt.
    DrugReceiptForm form = opened;
    form.date = date;
    form.quantity = quantity;
    LeaveQuantity(form);
    return form;
}

} // namespace

TEST_F(DrugsTest, TakingADrugIntoStockStartsItAtNothingAndItsPurchasesKeepTheStock)
{
    dm->RunSQL(
        "INSERT INTO DrugList (ProductID, DrugName) VALUES (4711, 'O''BRIEN''S DRENCH 20%')");
    // The doubled quotes in the SQL store O'BRIEN'S DRENCH 20%, so this lower-case search has to
    // cope with both an apostrophe and a difference in case.
    DrugListSearch search;
    search.Search("o'brien");
    ASSERT_EQ(search.qDrugList.recordCount(), 1);
    // The callback takes the place of the drug dialog and returns whether the drug was saved. It
    // uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    ASSERT_TRUE(search.AddToStock([](DrugForm &form) {
        EXPECT_TRUE(form.adding());
        EXPECT_EQ(form.productId, 4711);
        form.shortName = "o'brien's";
        form.measure = "ml";
        form.milkDays = "2.5";
        // Leaving the days box fills the hours: 2.5 days times 24 is 60.
        LeaveMilkDays(form);
        EXPECT_EQ(form.milkHours, "60");
        form.meatDays = "14";
        return SaveDrug(form) == DrugBox::None;
    }));
    EXPECT_EQ(farm.scalar("SELECT ShortName FROM DrugStock WHERE ProductID = 4711"), "O'BRIEN'S");
    EXPECT_EQ(stockOf(4711), 0);

    openOn(4711);
    DrugReceiptForm first = purchase(NewDrugReceiptForm(dm->qDrugStock), "10");
    EXPECT_EQ(first.available, "10");
    first.batch = "b-1";
    EXPECT_EQ(SaveDrugReceipt(first), ReceiptBox::None);
    EXPECT_EQ(stockOf(4711), 10);
    EXPECT_EQ(farm.scalar("SELECT Batch FROM DrugReceipt"), "B-1");

    // Taking the same drug again is refused.
    prompts.expectInformation("Drug Already Exists In Drug Stock");
    // The callback would report a save, so the false result comes from the refusal and not from
    // the dialog.
    EXPECT_FALSE(search.AddToStock([](DrugForm &) { return true; }));
}

TEST_F(DrugsTest, PurchasesMoveTheStockByWhatIsLeftOfTheBatch)
{
    farm.addDrug({.productId = 1001, .stockOnHand = -2});
    openOn(1001);

    // Stock -2: a purchase of 10 is offered 8 left, and the stock becomes 8.
    DrugReceiptForm bought = purchase(NewDrugReceiptForm(dm->qDrugStock), "10");
    EXPECT_EQ(bought.available, "8");
    ASSERT_EQ(SaveDrugReceipt(bought), ReceiptBox::None);
    EXPECT_EQ(stockOf(1001), 8);

    // Bought as 10 with 6 left, changed to 12: 8 left offered, the stock rises by 2.
    dm->RunSQL("UPDATE DrugReceipt SET QuantityAvailable = 6");
    // The batch and the stock are both set to 6, so the two agree before the edit, and openOn then
    // reads the new figures.
    dm->RunSQL("UPDATE DrugStock SET StockOnHand = 6");
    openOn(1001);
    DrugReceiptForm edited = EditDrugReceiptForm(dm->qDrugStock, dm->qDrugReceipt);
    edited.quantity = "12";
    LeaveQuantity(edited);
    // The change in quantity, 12 - 10 = 2, is added to the 6 left and gives 8. The 4 already used
    // stay used.
    EXPECT_EQ(edited.available, "8");
    ASSERT_EQ(SaveDrugReceipt(edited), ReceiptBox::None);
    EXPECT_EQ(stockOf(1001), 8);
    EXPECT_EQ(farm.scalar("SELECT Quantity FROM DrugReceipt").toDouble(), 12);

    // Deleting a purchase with 6 left takes 6 off, not what was bought.
    dm->RunSQL("UPDATE DrugReceipt SET QuantityAvailable = 6");
    openOn(1001);
    prompts.expectYesNo("Delete purchse of \r\rTEST DRUG on the " + LocalDateStr(QDate(2024, 6, 1))
                            + "\r\rAre You Sure?",
                        Answer::Yes);
    // The question names the drug by its ShortName, so the name is set and the row read again
    // before the deletion.
    dm->RunSQL("UPDATE DrugStock SET ShortName = 'TEST DRUG'");
    openOn(1001);
    page.DeleteReceipt();
    // The stock was 8 and the batch had 6 left, so 2 remain; taking off the 12 bought would give
    // -4.
    EXPECT_EQ(stockOf(1001), 2);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM DrugReceipt").toInt(), 0);

    // Fractions of a unit add up without single-precision drift.
    openOn(1001);
    for (int i = 0; i < 10; ++i) {
        DrugReceiptForm tenth = purchase(NewDrugReceiptForm(dm->qDrugStock), "0.1");
        ASSERT_EQ(SaveDrugReceipt(tenth), ReceiptBox::None);
    }
    // Ten purchases of 0.1 on top of 2 must give 3. Held in single precision, 0.1 is off by about
    // 1.5e-9, which is far more than EXPECT_DOUBLE_EQ tolerates once ten are added.
    EXPECT_DOUBLE_EQ(stockOf(1001), 3);
}

TEST_F(DrugsTest, APurchaseThatFailsHalfWayLeavesNeitherBatchNorStock)
{
    farm.addDrug({.productId = 1001, .stockOnHand = 5});
    openOn(1001);
    // The stock update is made to fail, so the save has to undo the purchase as well: no
    // DrugReceipt row may remain and the stock stays at 5, not 15.
    auto failure = farm.failOn("UPDATE", "DrugStock");
    DrugReceiptForm form = purchase(NewDrugReceiptForm(dm->qDrugStock), "10");
    EXPECT_THROW(SaveDrugReceipt(form), DatabaseError);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM DrugReceipt").toInt(), 0);
    EXPECT_EQ(stockOf(1001), 5);
}

TEST_F(DrugsTest, SavesAreRefusedWithTheFirstMissingBox)
{
    farm.addDrug({.productId = 1001});
    openOn(1001);
    struct Case {
        QString measure, name, message;
        DrugBox box;
    };
    // Each case lacks one box only, so the result shows which check refused it. A name of one
    // space counts as missing.
    for (const Case &c :
         {Case{"", "X", "No Drug Unit Of Measure Selected", DrugBox::Measure},
          Case{"ml", " ", "You Must Enter A Short Name For This Drug", DrugBox::ShortName}}) {
        DrugForm form = NewDrugForm(2002);
        form.measure = c.measure;
        form.shortName = c.name;
        prompts.expectInformation(c.message);
        EXPECT_EQ(SaveDrug(form), c.box);
    }
    // The new form lacks both date and quantity, and the date is reported first. The quantity is
    // reported only once the date is filled in.
    DrugReceiptForm receipt = NewDrugReceiptForm(dm->qDrugStock);
    prompts.expectInformation("No Purchase Date Entered.");
    EXPECT_EQ(SaveDrugReceipt(receipt), ReceiptBox::Date);
    receipt.date = QDate(2024, 6, 1);
    prompts.expectInformation("No Quantity Purchased Entered.");
    EXPECT_EQ(SaveDrugReceipt(receipt), ReceiptBox::Quantity);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM DrugStock").toInt(), 1);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM DrugReceipt").toInt(), 0);
}

TEST_F(DrugsTest, TheDrugDialogConvertsMilkWithholdingBetweenDaysAndHours)
{
    DrugForm form;
    form.milkHours = "36";
    LeaveMilkHours(form);
    EXPECT_EQ(form.milkDays, "1.5");
    form.milkDays = "";
    form.milkHours = "60";
    LeaveMilkDays(form); // an empty box leaves the hours alone
    EXPECT_EQ(form.milkHours, "60");

    farm.addDrug({.productId = 1001, .whMilk = 2.5, .whMeat = 7, .stockOnHand = 4});
    openOn(1001);
    // No drug callback is set, so the fake dialog records the form and answers that it was not
    // saved. The stored drug is unchanged until SaveDrug below.
    page.EditDrug();
    ASSERT_EQ(dialogs.drugForms.size(), 1);
    const DrugForm &shown = dialogs.drugForms.first();
    EXPECT_EQ(shown.caption, "Edit Drug");
    EXPECT_EQ(shown.milkHours, "60");
    EXPECT_EQ(shown.stock, "4");

    // Edit sets the periods and the stock as typed.
    form = shown;
    // LeaveMilkDays is not called, so the hours still say 60. The stored 3 shows that the days box
    // is what gets saved, while empty stock and meat boxes are stored as 0.
    form.milkDays = "3";
    form.stock = "";
    form.meatDays = "";
    ASSERT_EQ(SaveDrug(form), DrugBox::None);
    EXPECT_EQ(farm.rows("SELECT WHMilk, WHMeat, StockOnHand FROM DrugStock").first(),
              (QVariantMap{{"WHMilk", 3.0}, {"WHMeat", 0}, {"StockOnHand", 0.0}}));
}

TEST_F(DrugsTest, ADrugThatEventsUseIsKeptAndAnUnusedOneGoesWithItsPurchases)
{
    farm.addDrug({.productId = 1001, .shortName = "USED"});
    farm.addDrug({.productId = 1002, .shortName = "SPARE"});
    // This purchase lets the count of 0 at the end show that deleting SPARE removed its purchases
    // too.
    farm.addDrugReceipt({.productId = 1002, .purchaseDate = QDate(2024, 5, 1), .quantity = 3});
    const QString cow = farm.addCow({.cowId = 5});
    farm.addEvent(
        {.nationalId = cow, .date = QDate(2024, 6, 1), .code = "T", .more = {{"DrugID", 1001}}});

    openOn(1001);
    prompts.expectYesNo("Delete USED\r\r And all recorded purchases.\r\rAre You Sure?",
                        Answer::Yes);
    // The question comes before the check for use, so even a used drug is confirmed first and then
    // refused.
    prompts.expectInformation("Drug has been used and can not be deleted.");
    page.DeleteDrug();
    openOn(1002);
    prompts.expectYesNo("Delete SPARE\r\r And all recorded purchases.\r\rAre You Sure?",
                        Answer::Yes);
    page.DeleteDrug();
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM DrugStock").toInt(), 1);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM DrugReceipt").toInt(), 0);

    // With the table emptied and reopened there is no current drug. The three messages below
    // follow the order of the three calls.
    dm->qDrugStock.close();
    dm->RunSQL("DELETE * FROM DrugStock");
    page.OpenDrugStock();
    for (const char *message : {"No Drug selected.", "No Drug selected.", "No drug selected."})
        prompts.expectInformation(message);
    page.EditDrug();
    page.DeleteDrug();
    page.AddReceipt();
}

TEST_F(DrugsTest, RemediesAreNumberedInTheirOwnRangeOnly)
{
    // The prompts for all four calls are queued together. A new name is confirmed and added in
    // capitals, a duplicate is refused before any confirmation, and an empty name ends without a
    // message.
    prompts.expectInput("Enter Homeopathic Remedy Name", QString("arnica"));
    prompts.expectYesNo("Are you sure you wish to add:\r\rARNICA", Answer::Yes);
    prompts.expectInformation("Remedy Added.");
    prompts.expectInput("Enter Homeopathic Remedy Name", QString("Silica 'C'"));
    prompts.expectYesNo("Are you sure you wish to add:\r\rSILICA 'C'", Answer::Yes);
    prompts.expectInformation("Remedy Added.");
    prompts.expectInput("Enter Homeopathic Remedy Name", QString("ARNICA"));
    prompts.expectInformation("Name already in list.");
    prompts.expectInput("Enter Homeopathic Remedy Name", QString(""));
    for (int i = 0; i < 4; ++i)
        AddHomeopathicRemedy();
    EXPECT_EQ(farm.scalar("SELECT DrugName FROM DrugList WHERE ProductID = 99001"), "ARNICA");
    EXPECT_EQ(farm.scalar("SELECT DrugName FROM DrugList WHERE ProductID = 99002"), "SILICA 'C'");

    // One row at 99899 is enough to close the range, because numbering goes on from the highest
    // number in use. The next remedy must not become 99900.
    dm->RunSQL("INSERT INTO DrugList (ProductID, DrugName) VALUES (99899, 'LAST')");
    prompts.expectInput("Enter Homeopathic Remedy Name", QString("ONE TOO MANY"));
    prompts.expectWarning(
        "No more remedies can be added: the remedy numbers 99001 to 99899 are all in use.");
    EXPECT_FALSE(AddHomeopathicRemedy());
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM DrugList WHERE ProductID > 99899").toInt(), 0);
}

TEST_F(DrugsTest, CorrectingADrugNumberConfirmsItAndReKeysEverything)
{
    dm->RunSQL("INSERT INTO DrugList (ProductID, DrugName) VALUES (5005, 'PENICILLIN')");
    farm.addDrug({.productId = 99001, .shortName = "OWN"});
    farm.addDrug({.productId = 1001, .shortName = "OTHER"});
    farm.addDrugReceipt({.productId = 99001, .purchaseDate = QDate(2024, 5, 1), .quantity = 3});
    openOn(99001);

    prompts.expectInput("Enter Correct Drug ID", QString("5005"));
    prompts.expectYesNo("PENICILLIN\r\rIs this the correct drug?", Answer::No);
    page.CorrectDrug();
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM DrugStock WHERE ProductID = 99001").toInt(), 1);

    // The drug list is looked up before the stock is checked, so 1001 brings the warning first and
    // then the refusal, because OTHER already has that number.
    prompts.expectInput("Enter Correct Drug ID", QString("1001"));
    prompts.expectWarning("Drug Not Found.");
    prompts.expectInformation("Drug Already Exists In Drug Stock");
    page.CorrectDrug();
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM DrugReceipt WHERE ProductID = 99001").toInt(), 1);

    // Text that is not a number throws instead of prompting, and the page can still be used for
    // the correction below.
    prompts.expectInput("Enter Correct Drug ID", QString("abc"));
    EXPECT_THROW(page.CorrectDrug(), InvalidInput);

    prompts.expectInput("Enter Correct Drug ID", QString("5005"));
    prompts.expectYesNo("PENICILLIN\r\rIs this the correct drug?", Answer::Yes);
    page.CorrectDrug();
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM DrugReceipt WHERE ProductID = 5005").toInt(), 1);
    EXPECT_EQ(dm->qDrugStock.asInteger("ProductID"), 5005); // the grid stands on it
}

TEST_F(DrugsTest, PrintingTheDrugStockShowsEveryDrug)
{
    farm.addDrug({.productId = 1001, .shortName = "ZINC"});
    farm.addDrug({.productId = 1002, .shortName = "ALPHA"});
    page.PrintDrugStock();
    ASSERT_EQ(viewer.shown.size(), 1);
    QStringList texts;
    for (const auto &item : viewer.shown.first().pages.first().items)
        texts << item.text;
    EXPECT_TRUE(texts.contains("Drug Stock"));
    EXPECT_TRUE(texts.contains("ZINC"));
    EXPECT_TRUE(texts.contains("ALPHA"));
}

TEST_F(DrugsTest, TheDrugGridStandsOnTheDrugJustTakenIntoStock)
{
    farm.addDrug({.productId = 1001, .shortName = "ALPHA"});
    farm.addDrug({.productId = 1002, .shortName = "ZULU"});
    openOn(1001);
    // This is the product number the fake drug list returns. The drug is already in stock, so the
    // test covers only where the grid goes; 0 means nothing was taken in.
    dialogs.drugListAdds = 1002;
    page.AddNewDrug();
    EXPECT_EQ(dialogs.drugListShown, 1);
    EXPECT_EQ(dm->qDrugStock.asInteger("ProductID"), 1002);
    dialogs.drugListAdds = 0; // nothing taken in: the grid stays where it was
    page.AddNewDrug();
    EXPECT_EQ(dm->qDrugStock.asInteger("ProductID"), 1002);
}
