#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/transactions/Transactions.h"
#include "support/SmallFarm.h"

#include <gtest/gtest.h>

using namespace qw;
using qw::test::SmallFarm;

namespace {

QString addCalf(const QString &nationalId, const QString &herd, int cowId,
                const QString &name = QStringLiteral("Clover"))
{
    return TTransactions::AddCow(nationalId, herd, cowId, cowId, name, "Calf", QDate(2024, 6, 1),
                                 {}, "HF", "Glen's Pride", "NLIS1", "", "HB1", "A", "Tag 7", "",
                                 "SIRE0001", "DAM000001", "A", true);
}

TEST(TransactionsAnimals, AddCowStoresEveryDetailAsGiven)
{
    SmallFarm farm;
    const QString id = addCalf("NZ1234567", "1234567", 25, "O'Hara");
    EXPECT_EQ(id, "NZ1234567");
    const QVariantMap cow = farm.cow(id);
    EXPECT_EQ(cow["HerdCode"], "1234567");
    EXPECT_EQ(cow["CowID"].toInt(), 25);
    EXPECT_EQ(cow["UserID"].toInt(), 25);
    EXPECT_EQ(cow["Name"], "O'Hara"); // a name holding an apostrophe is stored
    EXPECT_EQ(cow["StudName"], "Glen's Pride");
    EXPECT_EQ(cow["Status"], "Calf");
    EXPECT_EQ(SmallFarm::dateOf(cow["DateOfBirth"]), QDate(2024, 6, 1));
    EXPECT_TRUE(cow["PurchaseDate"].isNull());
    EXPECT_TRUE(cow["NLISRF"].isNull()); // empty texts are Null
    EXPECT_EQ(cow["EarTag"], "Tag 7");
    EXPECT_EQ(cow["SireNationalID"], "SIRE0001");
    EXPECT_EQ(cow["AIET"], "A");
    EXPECT_EQ(cow["Twin"].toInt(), -1);
    EXPECT_EQ(cow["Matings"].toInt(), 0); // new cows count from 0
    EXPECT_EQ(cow["Heats"].toInt(), 0);
    EXPECT_FALSE(cow["Altered"].isNull()); // the time of insertion, so she goes in the next upload

    // The same national ID twice is refused by the database, and raises.
    EXPECT_THROW(addCalf("NZ1234567", "1234567", 26), DatabaseError);
}

TEST(TransactionsAnimals, AddCowMakesUpANationalId)
{
    SmallFarm farm;
    EXPECT_EQ(addCalf("", "1234567", 25), "#67000025");
    EXPECT_EQ(addCalf("", "", 26), "#000026");          // no herd code: the number only
    EXPECT_EQ(addCalf("", " 98765 ", 27), "#65000027"); // the herd code is trimmed
    EXPECT_TRUE(TTransactions::CheckNationalID("#67000099"));
    EXPECT_FALSE(TTransactions::CheckNationalID("#67000025"));

    // Taken: two other digits, the same every run for one clock.
    const QString second = addCalf("", "1234567", 25);
    EXPECT_NE(second, "#67000025");
    EXPECT_TRUE(second.startsWith('#') && second.endsWith("000025")) << second.toStdString();
    EXPECT_EQ(second.size(), 9);
    EXPECT_TRUE(second.at(1).isDigit() && second.at(2).isDigit());
    EXPECT_FALSE(TTransactions::CheckNationalID(second));
}

TEST(TransactionsAnimals, AddCowRefusesNumbersThatCannotMakeAnId)
{
    SmallFarm farm;
    // Seven digits would make a ten-character ID.
    EXPECT_THROW(addCalf("", "1234567", 1234567), EMistakeByUser);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Cow").toInt(), 0);
    // With the national ID given, any number is fine.
    EXPECT_EQ(addCalf("NZ0000001", "1234567", 1234567), "NZ0000001");

    // Every made-up ID of cow 25 taken: the search ends with a clear error.
    for (int prefix = 0; prefix < 100; ++prefix)
        farm.addCow({.nationalId = "#" + QString::number(prefix).rightJustified(2, '0') + "000025",
                     .cowId = 25});
    try {
        FAIL() << "no error: " << addCalf("", "1234567", 25).toStdString();
    } catch (const EMistakeByUser &e) {
        EXPECT_TRUE(e.message().contains("Enter the cow's national ID"))
            << e.message().toStdString();
    }
}

TEST(TransactionsAnimals, UpdateCowRewritesDetailsButNotNumbers)
{
    SmallFarm farm;
    const QString id = farm.addCow({.cowId = 8,
                                    .name = "Old",
                                    .dateOfBirth = QDate(2020, 1, 1),
                                    .more = {{"AIET", "N"}, {"Twin", -1}, {"UserID", 99}}});
    farm.clock().set(QDateTime(QDate(2024, 7, 1), QTime(8, 0)));
    TTransactions::UpdateCow(id, "7654321", "Bess O'Neill", "Dry", {}, QDate(2023, 5, 5), "JE", "",
                             "", "", "", "", "", "", "", "");
    const QVariantMap cow = farm.cow(id);
    EXPECT_EQ(cow["HerdCode"], "7654321");
    EXPECT_EQ(cow["Name"], "Bess O'Neill");
    EXPECT_EQ(cow["Status"], "Dry");
    EXPECT_TRUE(cow["DateOfBirth"].isNull()); // an empty date is written Null
    EXPECT_EQ(SmallFarm::dateOf(cow["PurchaseDate"]), QDate(2023, 5, 5));
    EXPECT_EQ(cow["Breed"], "JE");
    EXPECT_DOUBLE_EQ(cow["Altered"].toDouble(),
                     toSerial(QDateTime(QDate(2024, 7, 1), QTime(8, 0))));
    EXPECT_EQ(cow["CowID"].toInt(), 8);
    EXPECT_EQ(cow["UserID"].toInt(), 99);
    EXPECT_EQ(cow["AIET"], "N");
    EXPECT_EQ(cow["Twin"].toInt(), -1);
}

TEST(TransactionsAnimals, AddBullMakesANaturalFarmBull)
{
    SmallFarm farm;
    const QString id =
        TTransactions::AddBull("", "123456A", QDate(2024, 5, 1), "", "SIRE0001", "DAM000001", "",
                               "Paddy's Boy", "77", "", "", "", "", "", "N", false);
    EXPECT_EQ(id, "#BA000077");
    const auto bulls = farm.rows("SELECT * FROM Bull");
    ASSERT_EQ(bulls.size(), 1);
    EXPECT_EQ(bulls[0]["Breed"], "XXXX");
    EXPECT_EQ(bulls[0]["LocalBullID"], "77");
    EXPECT_EQ(bulls[0]["BullID"], "77");
    EXPECT_EQ(bulls[0]["Name"], "Paddy's Boy");
    EXPECT_TRUE(bulls[0]["MGSNationalID"].isNull());
    EXPECT_EQ(bulls[0]["Twin"].toInt(), 0);
    EXPECT_DOUBLE_EQ(bulls[0]["Altered"].toDouble(), toSerial(farm.clock().now()));

    // A bull ID of seven characters would make a ten-character national ID.
    EXPECT_THROW(TTransactions::AddBull("", "123456A", {}, "HF", "", "", "", "", "1234567", "", "",
                                        "", "", "", "", false),
                 EMistakeByUser);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Bull").toInt(), 1);
}

TEST(TransactionsAnimals, WeighingsKnowTheirAgeAndThePreviousWeighing)
{
    SmallFarm farm;
    const QDate born(2023, 1, 1);
    const QString id = farm.addCow({.dateOfBirth = born});
    TTransactions::AddWeight(id, born, QDate(2024, 3, 1), 300);
    TTransactions::AddWeight(id, born, QDate(2024, 5, 1), 360);
    TTransactions::AddWeight(id, born, QDate(2024, 4, 1), 330.4); // entered out of order
    TTransactions::AddWeight("OTHER", {}, QDate(2024, 4, 15), 200);

    const auto weighings =
        farm.rows("SELECT * FROM LiveWeight WHERE NationalID = '" + id + "' ORDER BY WeightDate");
    ASSERT_EQ(weighings.size(), 3);
    EXPECT_DOUBLE_EQ(weighings[0]["AgeInMonths"].toDouble(), 14.0);
    EXPECT_TRUE(weighings[0]["PrevDate"].isNull()); // the oldest has none
    EXPECT_EQ(weighings[1]["PrevWeight"].toInt(), 300);
    EXPECT_EQ(SmallFarm::dateOf(weighings[1]["PrevDate"]), QDate(2024, 3, 1));
    EXPECT_EQ(weighings[2]["PrevWeight"].toInt(), 330);
    EXPECT_EQ(SmallFarm::dateOf(weighings[2]["PrevDate"]), QDate(2024, 4, 1));
    // Without a birth date the age is not known.
    EXPECT_TRUE(
        farm.scalar("SELECT AgeInMonths FROM LiveWeight WHERE NationalID = 'OTHER'").isNull());

    // Two weighings on one day: the next weighing after them takes the one entered last, and
    // the older of the two keeps the weighing before that day.
    TTransactions::AddWeight(id, born, QDate(2024, 5, 1), 362);
    TTransactions::AddWeight(id, born, QDate(2024, 6, 1), 380);
    const auto later = farm.rows("SELECT * FROM LiveWeight WHERE NationalID = '" + id
                                 + "' AND WeightDate >= #5/1/2024# ORDER BY ID");
    ASSERT_EQ(later.size(), 3); // 360 and 362 on 1 May, 380 on 1 June
    EXPECT_EQ(later[0]["PrevWeight"].toInt(), 330);
    EXPECT_EQ(later[2]["PrevWeight"].toInt(), 362);
    EXPECT_EQ(SmallFarm::dateOf(later[2]["PrevDate"]), QDate(2024, 5, 1));

    farm.data().RunSQL("UPDATE LiveWeight SET AgeInMonths = Null");
    TTransactions::CalcWeightsAIM(id, QDate(2023, 4, 16));
    EXPECT_NEAR(
        farm.scalar("SELECT AgeInMonths FROM LiveWeight WHERE WeightDate = #3/1/2024#").toDouble(),
        10.5, 1e-6); // unrounded: 10 months and 15/30
}

TEST(TransactionsAnimals, WorkabilityIsReplaced)
{
    SmallFarm farm;
    const QString id = farm.addCow();
    TTransactions::AddWorkability(id, "A", "B", "C");
    TTransactions::AddWorkability(id, "D", "", "F");
    const auto rows = farm.rows("SELECT * FROM Workability");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["Likability"], "D");
    EXPECT_TRUE(rows[0]["Temperament"].isNull());
    EXPECT_EQ(rows[0]["MilkingSpeed"], "F");
}

} // namespace
