/*
 * Checks the operations that replace or extend the national lists of drugs, dams and bulls from a
 * file. Most tests write a small file, queue the answer to the file dialog in prompts, call the
 * operation on transfer and then count rows in the database. The queue has to be filled before the
 * call, since the operation asks for its file while it runs. Refused files must leave the old rows
 * alone, and dataCopyOffers shows whether a copy of the data was offered afterwards.
 */
#include "DataTransferFixture.h"

#include "core/Common.h"
#include "shell/MainServices.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::test;

namespace {

class ListDownloadsTest : public ::testing::Test, public DataTransferFixture {
protected:
    // A scalar that is Null or not a number reads as 0 here.
    int count(const QString &sql) { return farm.scalar(sql).toInt(); }
    // A bull file of n bulls in the program's 105 layout.
    QString writeBulls(const QString &name, int n)
    {
        QStringList lines;
        // Columns have fixed widths, so the empty one of 15 characters must be there to keep the
        // name in its place. Bull 7 gets the national ID N00000007 and the Bull ID B7.
        for (int i = 1; i <= n; ++i)
            lines << QStringLiteral("105")
                         + left(QStringLiteral("N%1").arg(i, 8, 10, QLatin1Char('0')), 9)
                         + left(QStringLiteral("B%1").arg(i), 12) + left({}, 15)
                         + left(QStringLiteral("bull %1").arg(i), 40)
                         + left(QStringLiteral("common"), 12);
        return writeLines(QStringLiteral("Set/") + name, lines);
    }
    MainServices services{dm};
};

// The farm's own drugs move to their national numbers, the rows between 99000 and 99900 stay,
// the national list is replaced and the file read is deleted.
TEST_F(ListDownloadsTest, ADrugListUpdateRenumbersTheFarmsOwnDrugs)
{
    const QString cow = farm.addCow();
    farm.addDrug({.productId = 99903, .shortName = QStringLiteral("Own drug")});
    // One row for each fate: 99500 lies in the range that stays, 99903 is the farm's own drug that
    // gets a national number, and 1234 is an old national entry that must go.
    for (const char *row : {"99500, 'Local'", "99903, 'Own drug'", "1234, 'Old'"})
        dm.RunSQL(QStringLiteral("INSERT INTO DrugList (ProductID, DrugName) VALUES (%1)")
                      .arg(QLatin1String(row)));
    farm.addEvent({.nationalId = cow,
                   .date = QDate(2024, 5, 1),
                   .code = QStringLiteral("TR"),
                   .more = {{QStringLiteral("DrugID"), 99903}}});
    // The number is right-aligned in the first six characters and the name follows directly, which
    // is why 4321 has two blanks before it and 52406 has one.
    const QString file =
        writeLines(QStringLiteral("Set/Drugs.QWD"),
                   {QStringLiteral(" 52406Metacam"), QStringLiteral("  4321Other")});

    prompts.expectOpenFile(QStringLiteral("Update Drug List"), file);
    ASSERT_TRUE(transfer.UpdateDrugList());
    // Nothing in the file links 99903 to 52406, so the program itself must know the pair. The
    // treatment and the stock row have to move together, or the treatment would point at a drug
    // the farm no longer holds.
    EXPECT_EQ(count(QStringLiteral("SELECT DrugID FROM Event WHERE Event = 'TR'")), 52406);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM DrugStock WHERE ProductID = 52406")), 1);
    // Three rows are left: the two from the file and 99500. Neither 1234 nor the old number 99903
    // remains.
    EXPECT_EQ(farm.rows(QStringLiteral("SELECT ProductID FROM DrugList ORDER BY ProductID")).size(),
              3);
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT Count(*) FROM DrugList WHERE ProductID IN (4321, 52406, 99500)")),
              3);
    // The folder is remembered as DrugPath, although the file itself is gone.
    EXPECT_EQ(setting("DrugPath"), QFileInfo(file).absolutePath());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(dataCopyOffers, 1);
}

// 99905 and 99915 both become 51159: the second merges onto the first with its treatments,
// purchases, withholding and stock, and nothing is asked half-way.
TEST_F(ListDownloadsTest, TwoOwnNumbersOfOneNationalDrugBecomeOneDrug)
{
    const QString cow = farm.addCow();
    // The stock of the two adds up in the merge: 5 and 3 must give 8 in a single row.
    farm.addDrug({.productId = 99905, .shortName = QStringLiteral("Pen A"), .stockOnHand = 5});
    farm.addDrug({.productId = 99915, .shortName = QStringLiteral("Pen B"), .stockOnHand = 3});
    farm.addDrugReceipt({.productId = 99915, .purchaseDate = QDate(2024, 4, 1), .quantity = 3});
    // Same cow, day and code, so the two treatments differ only in their drug. After the merge
    // they look alike, and both must still be there.
    for (int drug : {99905, 99915})
        farm.addEvent({.nationalId = cow,
                       .date = QDate(2024, 5, 1),
                       .code = QStringLiteral("TR"),
                       .more = {{QStringLiteral("DrugID"), drug}}});
    // Withholding points at 99915, the number that is merged away, so the cow would be left with
    // an unknown drug if these columns were not updated.
    dm.RunSQL(QStringLiteral("UPDATE Cow SET WHMilkDrug = 99915, WHMeatDrug = 99915"));
    const QString file =
        writeLines(QStringLiteral("Set/Drugs.QWD"), {QStringLiteral(" 51159Penicillin")});

    prompts.expectOpenFile(QStringLiteral("Update Drug List"), file);
    ASSERT_TRUE(transfer.UpdateDrugList());
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Event WHERE DrugID = 51159")), 2);
    // An event with a Null drug would not be counted, as a comparison with Null is not true in
    // SQL. The count of 2 above makes sure that both treatments still have their number.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Event WHERE DrugID <> 51159")), 0);
    const auto stock = farm.rows(QStringLiteral("SELECT ProductID, StockOnHand FROM DrugStock"));
    ASSERT_EQ(stock.size(), 1);
    EXPECT_EQ(stock.first().value(QStringLiteral("ProductID")).toInt(), 51159);
    EXPECT_EQ(stock.first().value(QStringLiteral("StockOnHand")).toDouble(), 8);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM DrugReceipt WHERE ProductID = 51159")), 1);
    // Joins the two columns into one text, so that a single query checks both.
    EXPECT_EQ(
        farm.scalar(QStringLiteral("SELECT WHMilkDrug & '/' & WHMeatDrug FROM Cow")).toString(),
        QStringLiteral("51159/51159"));
}

// A file that holds no drug, or an archive that is damaged, changes nothing and keeps the file.
TEST_F(ListDownloadsTest, AnEmptyOrDamagedDrugFileChangesNothing)
{
    farm.addDrug({.productId = 99903});
    dm.RunSQL(QStringLiteral("INSERT INTO DrugList (ProductID, DrugName) VALUES (1234, 'Old')"));
    const QString corrupted = QStringLiteral(
        "The downloaded Drug file is incomplete or corrupted.\r\rPlease try downloading it again");
    const QString empty = writeLines(QStringLiteral("Set/Empty.QWD"), {});
    // Has the name of an archive but holds plain text, so opening it as a zip must fail. It ends
    // in the same message as the file without lines.
    const QString damaged =
        writeLines(QStringLiteral("Set/DrugList.zip"), {QStringLiteral("not a zip")});
    for (const QString &file : {empty, damaged}) {
        prompts.expectOpenFile(QStringLiteral("Update Drug List"), file).expectError(corrupted);
        EXPECT_FALSE(transfer.UpdateDrugList());
        EXPECT_TRUE(QFileInfo::exists(file));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM DrugList WHERE ProductID = 1234")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM DrugStock WHERE ProductID = 99903")), 1);
    // No copy of the data is offered when nothing was changed.
    EXPECT_EQ(dataCopyOffers, 0);
}

// The maker's FTP server: a failed fetch says so and reads nothing.
TEST_F(ListDownloadsTest, AFailedDownloadOfTheDrugListSaysSo)
{
    // The answer 2 leads to the download instead of the file dialog, so no open-file prompt is
    // queued here.
    transfer.ops.selectFileLocation = [](const QString &, const QString &) { return 2; };
    QString asked;
    // Stands in for the server: it notes the file name asked for and reports failure. The name is
    // captured by reference, so it can be checked after the call.
    transfer.ops.makerFtpFetch = [&](const QString &name, const QString &) {
        asked = name;
        return false;
    };
    prompts.expectError(QStringLiteral(
        "The Drug File was not downloaded successfully.\r\rPlease try downloading it again."));
    EXPECT_FALSE(transfer.UpdateDrugList());
    EXPECT_EQ(asked, QStringLiteral("DrugList.zip"));
}

// The dam list is replaced from a file that was read; one that holds no dam leaves the old list.
TEST_F(ListDownloadsTest, TheDamListIsReplacedOnlyByAListThatWasRead)
{
    dm.RunSQL(
        QStringLiteral("INSERT INTO NASISDam (NationalID, Name) VALUES ('OLD000001', 'Old')"));
    // The old dam is in the table before this empty file is read, so the count below shows that
    // the list is not cleared before a dam has been found.
    prompts
        .expectOpenFile(QStringLiteral("Update NASIS Dams"),
                        writeLines(QStringLiteral("Set/NoDams.102"), {}))
        .expectError(QStringLiteral(
            "The downloaded NASIS Dams file is incomplete or corrupted.\r\rPlease try downloading it again"));
    EXPECT_FALSE(transfer.UpdateNasisDams());
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM NASISDam WHERE NationalID = 'OLD000001'")),
              1);

    const QString dams =
        writeLines(QStringLiteral("Set/Dams.102"),
                   {cowHead(QStringLiteral("102"), {.herd = QStringLiteral("7654321"),
                                                    .cowId = 5,
                                                    .nationalId = QStringLiteral("DAM000001")}),
                    cowHead(QStringLiteral("102"), {.herd = QStringLiteral("7654321"),
                                                    .cowId = 6,
                                                    .nationalId = QStringLiteral("DAM000002")})});
    prompts.expectOpenFile(QStringLiteral("Update NASIS Dams"), dams);
    EXPECT_TRUE(transfer.UpdateNasisDams());
    // Two rows, not three: the old dam went when the new list came in.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM NASISDam")), 2);
    // The refused file offered no copy, so the one offer belongs to the list that was read.
    EXPECT_EQ(dataCopyOffers, 1);
}

// Natural bulls: 999 are taken with their Bull ID as the farm's own ID, 1000 are refused. A
// NASIS list needs more than 10,000 bulls; it replaces the national bulls and keeps the farm's.
TEST_F(ListDownloadsTest, BullListsAreCheckedByTheirSize)
{
    // 1000 is the smallest list refused as natural bulls and 999 the largest taken, so the two
    // calls sit on both sides of the limit.
    prompts
        .expectOpenFile(QStringLiteral("Import Natural Bulls"),
                        writeBulls(QStringLiteral("Many.105"), 1000))
        .expectInformation(QStringLiteral("Not a bull file or no data in file"));
    EXPECT_FALSE(transfer.ImportNaturalBulls());
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Bull")), 0);
    prompts.expectOpenFile(QStringLiteral("Import Natural Bulls"),
                           writeBulls(QStringLiteral("Farm.105"), 999));
    EXPECT_TRUE(transfer.ImportNaturalBulls());
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Bull WHERE LocalBullID = BullID")), 999);
    // The work table of the import must not stay behind.
    EXPECT_FALSE(dm.TableExists(QStringLiteral("105")));

    // Clearing LocalBullID turns 998 of the 999 bulls into national ones, which a NASIS list may
    // replace. Only B7 remains the farm's own.
    dm.RunSQL(QStringLiteral(
        "UPDATE Bull SET LocalBullID = Null WHERE BullID <> 'B7'")); // national but one
    // Exactly 10,000 is still too few. The count below must stay at 999, so the size is checked
    // before any national bull is deleted.
    prompts
        .expectOpenFile(QStringLiteral("Update NASIS Bulls"),
                        writeBulls(QStringLiteral("Short.105"), 10000))
        .expectInformation(QStringLiteral("Not a NASIS file or no data in file"));
    EXPECT_FALSE(transfer.UpdateNasisBulls());
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Bull")), 999);

    // The list to come has a B7 with national ID N00000007 too. Renaming the farm's bull keeps the
    // two apart, so that the count below is clear.
    dm.RunSQL(QStringLiteral(
        "UPDATE Bull SET NationalID = 'FARM7', BullID = 'FARM7', LocalBullID = 'FARM7' WHERE BullID = 'B7'"));
    prompts.expectOpenFile(QStringLiteral("Update NASIS Bulls"),
                           writeBulls(QStringLiteral("Nasis.105"), 10001));
    EXPECT_TRUE(transfer.UpdateNasisBulls());
    // The 10,001 bulls of the file and the farm's FARM7. The 998 earlier national ones are gone,
    // otherwise the total would be higher.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Bull")), 10002);
    // The file has "common" in lower case, and the import stores it in capitals.
    EXPECT_EQ(
        farm.scalar(QStringLiteral("SELECT CommonName1 FROM Bull WHERE BullID = 'B1'")).toString(),
        QStringLiteral("COMMON"));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Bull WHERE LocalBullID = 'FARM7'")), 1);
    // Bulls from a NASIS list get no local ID, unlike those from a natural list, so FARM7 is the
    // only one that has it.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Bull WHERE LocalBullID Is Not Null")), 1);
    EXPECT_FALSE(dm.TableExists(QStringLiteral("105")));
    // Two of the four calls succeeded, yet a copy of the data was offered only once.
    EXPECT_EQ(dataCopyOffers, 1);
}

} // namespace
