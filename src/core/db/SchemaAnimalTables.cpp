// The tables of animals, their events and production, the farm's bulls and drugs and the milk
// company's receipts. Column order is the physical order of the farm database.

#include "core/db/SchemaTables.h"

namespace qw::db::schema::detail {

using namespace define;

namespace {

Table cow()
{
    return {
        "Cow",
        {text("NationalID", 9), text("HerdCode", 7), integer("CowID"), integer("UserID"),
         text("Name", 16), text("StudName", 40), text("Status", 8), text("UserStatus", 25),
         text("Breed", 4), date("DateOfBirth"), date("PurchaseDate"), text("Herdbook", 12),
         text("Appendix", 1), text("Tattoo", 26), text("EarTag", 14), text("NLISID", 16),
         text("NLISRF", 16), text("ActivityID", 15), text("AIET", 1), yesNo("Twin"),
         text("SireNationalID", 9), text("SireBullID", 12), text("SireName", 40),
         text("DamNationalID", 9), text("DamHerdCode", 7), integer("DamCowID"), text("DamName", 40),
         // 0 before the first calving; the counts start at 0 so that "Matings + 1" counts.
         integer("LactationNo", 0), date("CalvingDate"), text("CalvingCode", 2), date("DryOffDate"),
         date("TerminationDate"), text("TerminationCode", 2), date("LastMatingDate"),
         text("LastMatingSireID", 12), text("LastMatingSireName", 40), yesNo("ConfirmPreg"),
         integer("Matings", 0), integer("Heats", 0), text("DonorNationalID", 9),
         text("DonorHerd", 7), integer("DonorID"), text("DonorName", 40), date("EmbryoRecovery"),
         date("WHMilk"), integer("WHMilkDrug"), integer("DrugSession"), date("WHMeat"),
         integer("WHMeatDrug"), text("VetCheck", 25), dbl("ConditionScore"), date("ConditionDate"),
         integer("MastitisCount", 0), text("Mastitis", 30), integer("PeakCellCount"),
         date("LastTestDate"), dbl("LastLitres"), dbl("LastSolids"), integer("LastCellCount"),
         dbl("ASI"), integer("BPI"), integer("APR"), integer("TotalScore"), text("Award", 20),
         text("ImagePath", 255), memo("Notes"), date("LastReadDairy"), date("LastReadDraft"),
         text("UUID", 38), altered(),
         // The data copy to the maker sends the farm's bulls in the layout of this table
         // with Sex "M"; cows leave it empty.
         text("Sex", 1)},
        {"NationalID"},
        // The animals whose status their age moves on: each start looks for them, and they
        // are a few thousand among the farm's sold and dead. Only a statement that names
        // these statuses in this way uses it, so no other list changes its order.
        {index({"HerdCode", "CowID"}), index({"HerdCode", "Name"}), index({"DamNationalID"}),
         index({"SireNationalID"}), index({"NLISRF"}),
         partialIndex({"Status"}, "Status IN ('Calf','Yearling','Heifer','Dry')")}};
}

Table event()
{
    return {"Event",
            {counter("ID"),          text("NationalID", 9),      date("EventDate"),
             text("Event", 5),       text("SireID", 12),         text("SireNationalID", 9),
             text("StaffID", 7),     date("ConceptionDate"),     text("DonorNationalID", 9),
             date("EmbryoRecovery"), text("CalfSex", 2),         text("CalfSize", 1),
             text("CalfFate", 2),    integer("CalfID"),          text("CalfNationalID", 9),
             integer("CalfID2"),     text("CalfNationalID2", 9), date("CalvingDate"),
             text("CalvingCode", 1), integer("DiseaseID"),       integer("DrugID"),
             dbl("DrugAmount"),      integer("DrugSession"),     dbl("WHMilk"),
             integer("WHMeat"),      text("Batch", 10),          text("Expiry", 10),
             text("VetCheck", 25),   dbl("Condition"),           text("TransferFrom", 7),
             text("TransferTo", 7),  text("Notes", 100),         altered()},
            {},
            // A cow's events by date, the events of a kind, of a period, of a sire, and those
            // changed since the last upload to the test centre. A cow's events keep the order of
            // their dates and IDs, and carry their codes, so that the events of some kinds among
            // a herd's are picked out without reading every event row.
            {index({"NationalID", "EventDate", "ID", "Event"}), index({"Event", "EventDate"}),
             index({"EventDate"}), index({"SireNationalID"}), index({"Altered"})}};
}

Table bull()
{
    return {"Bull",
            {text("NationalID", 9),
             text("BullID", 12),
             text("LocalBullID", 15),
             text("HerdCode", 7),
             text("Name", 40),
             text("CommonName1", 12),
             text("CommonName2", 12),
             // A bull inserted without a breed has the breed "XXXX".
             {"Breed", Kind::Text, 4, "'XXXX'"},
             date("DateOfBirth"),
             text("SireNationalID", 9),
             text("DamNationalID", 9),
             text("MGSNationalID", 9),
             text("CountryCode", 3),
             text("OwnerCode", 3),
             text("PrimaryID", 7),
             text("Herdbook", 12),
             text("Tattoo", 26),
             text("EarTag", 14),
             text("NLISID", 16),
             text("NLISRF", 16),
             text("AIET", 1),
             yesNo("Twin"),
             text("GeneticCodes", 24),
             date("DateFirstSemen"),
             date("DateSexedSemen"),
             yesNo("NASISActive"),
             text("UUID", 38),
             altered()},
            {"NationalID"},
            // BullID is the short code events and the team use; it is looked up, not enforced,
            // so that a national bull list with a repeated code still loads whole.
            {index({"BullID"}), index({"LocalBullID"})}};
}

Table team()
{
    return {"Team",
            {text("BullID", 12),
             text("NationalID", 9),
             text("Name", 40),
             text("DisplayName", 50),
             // Straws used start at 0 so that a mating's "Used + 1" counts.
             text("Breed", 4),
             text("Type", 1),
             dbl("Stock"),
             {"Used", Kind::Double, 0, "0"}},
            {"BullID"},
            {index({"NationalID"})}};
}

Table semenReceipt()
{
    return {"SemenReceipt",
            {counter("ID"), text("NationalID", 9), date("ReceiptDate"), dbl("Qty"),
             dbl("TotalCost"), text("Notes", 50)},
            {},
            {index({"NationalID"})}};
}

Table preferredSires()
{
    return {"PreferredSires",
            {text("NationalID", 9), text("SireNationalID1", 9), text("SireNationalID2", 9),
             text("SireNationalID3", 9), text("SireBullID1", 12), text("SireBullID2", 12),
             text("SireBullID3", 12), text("SireName1", 40), text("SireName2", 40),
             text("SireName3", 40)},
            {"NationalID"},
            {}};
}

Table lactation()
{
    return {"Lactation",
            {text("NationalID", 9), date("CalvingDate"), integer("LactationNo"),
             text("CalvingCode", 1), date("TerminationDate"), text("TerminationCode", 2),
             integer("TotalMilk"), integer("TotalFatKg"), integer("TotalProteinKg"),
             integer("StandardMilk"), integer("StandardFatKg"), integer("StandardProteinKg"),
             integer("StandardLactCode"), integer("PIMilk"), integer("PIFat"),
             integer("PIProtein")},
            // The key refuses a lactation that exists already, which the lactation rebuilds
            // rely on to add only the missing ones.
            {"NationalID", "CalvingDate"},
            {index({"CalvingDate"})}};
}

Table testDay()
{
    return {"TestDay",
            {text("NationalID", 9), date("CalvingDate"), date("TestDate"), integer("TestDayNo"),
             dbl("Milk"), dbl("FatPercent"), dbl("ProteinPercent"), integer("CellCount"),
             dbl("PreviousMilk"), yesNo("FarmTest"), altered()},
            {"NationalID", "TestDate"},
            // A lactation's test days in date order, from the index alone: a herd test numbers
            // every imported cow's test days by counting those before each.
            // The farm's own tests not yet worked into the herd-test figures: each start looks
            // for them, and they are few among the farm's million test days.
            {index({"NationalID", "CalvingDate", "TestDate"}), index({"TestDate"}),
             partialIndex({"Altered"}, "Altered IS NULL")}};
}

Table herdTestAvg()
{
    return {"HerdTestAvg",
            {text("HerdCode", 7), date("TestDate"), integer("TotalCows"), integer("FreshCows"),
             integer("TerminatedCows"), integer("CellCountedCows"), dbl("Milk"), dbl("FatPercent"),
             dbl("ProteinPercent"), integer("CellCount")},
            {"HerdCode", "TestDate"},
            {}};
}

Table herd()
{
    return {"Herd",
            {text("HerdCode", 7), text("Name", 35), text("Address1", 35), text("Address2", 35),
             text("Address3", 35), integer("Postcode"), text("Phone", 50), integer("StateCode"),
             text("NLISCode", 8), text("LocalHerdCode", 7), text("LocatUsageCode", 1),
             integer("LastCowID"), integer("LastBullID"), date("LastDPC"), integer("DPCID"),
             text("DPCName", 50), yesNo("Hidden"), text("UUID", 38)},
            {"HerdCode"},
            {}};
}

Table liveWeight()
{
    return {"LiveWeight",
            {counter("ID"), text("NationalID", 9), date("WeightDate"), integer("Weight"),
             dbl("AgeInMonths"), integer("PrevWeight"), date("PrevDate")},
            {},
            {index({"NationalID", "WeightDate"})}};
}

Table workability()
{
    return {"Workability",
            {text("NationalID", 9), text("Likability", 1), text("Temperament", 1),
             text("MilkingSpeed", 1), integer("LactationNo"), date("CalvingDate"), altered()},
            {"NationalID"},
            {}};
}

Table abv()
{
    QList<Column> columns{text("NationalID", 9), date("ABVDate"), dbl("FatPercent"),
                          dbl("ProteinPercent")};
    for (const char *name : {"Milk",
                             "Fat",
                             "Protein",
                             "ASI",
                             "BPI",
                             "BPIReliability",
                             "Reliability",
                             "ABVCalvingEase",
                             "ABVDaughterFertility",
                             "ABVFeedEfficiency",
                             "ABVLikability",
                             "ABVLiveweight",
                             "ABVMilkingSpeed",
                             "ABVResidualSurvival",
                             "ABVSomaticCellCount",
                             "ABVSurvival",
                             "ABVTemperament",
                             "HealthWeightedIndex",
                             "TypeWeightedIndex",
                             "RelDaughterFertility",
                             "RelResidualSurvival",
                             "ReliabilityCalvingEase",
                             "ReliabilityCellCount",
                             "ReliabilityFeedEfficiency",
                             "ReliabilityHWI",
                             "ReliabilityLiveweight",
                             "ReliabilitySurvival",
                             "ReliabilityTWI",
                             "ReliabilityWorkability"})
        columns << integer(name);
    return {"ABV", columns, {"NationalID"}, {}};
}

Table classification()
{
    QList<Column> columns{text("NationalID", 9), date("ClassDate")};
    for (const char *name : {"TotalScore",
                             "OverallType",
                             "MammarySystem",
                             "Stature",
                             "UdderTexture",
                             "BoneQuality",
                             "Angularity",
                             "FrontEndHeight",
                             "MuzzleWidth",
                             "BodyLength",
                             "BodyDepth",
                             "LoinStrength",
                             "ChestWidth",
                             "Length",
                             "PinWidth",
                             "PinSet",
                             "FootAngle",
                             "RearSet",
                             "RearLegRearView",
                             "UdderDepth",
                             "ForeAttachment",
                             "RearAttachmentHeight",
                             "RearAttachmentWidth",
                             "CentreLigament",
                             "TeatPlacementFore",
                             "TeatPlacementRear",
                             "TeatLength"})
        columns << integer(name);
    return {"Classification", columns, {"NationalID"}, {}};
}

Table defects()
{
    return {
        "Defects", {text("NationalID", 9), integer("DefectID")}, {"NationalID", "DefectID"}, {}};
}

Table drugStock()
{
    return {"DrugStock",
            {integer("ProductID"),
             text("ShortName", 40),
             text("Measure", 7),
             dbl("WHMilk"),
             integer("WHMeat"),
             {"StockOnHand", Kind::Double, 0, "0"}},
            {"ProductID"},
            {}};
}

Table drugReceipt()
{
    return {"DrugReceipt",
            {counter("ID"), integer("ProductID"), date("PurchaseDate"), text("Batch", 10),
             text("Expiry", 10), dbl("Quantity"), dbl("QuantityAvailable"), text("Notes", 100)},
            {},
            {index({"ProductID", "PurchaseDate"})}};
}

Table factoryPrice()
{
    return {"FactoryPrice",
            {counter("ID"), integer("BandID"), date("DateFrom"), date("DateTo"), currency("Fat"),
             currency("Protein"), currency("Volume")},
            {},
            {index({"BandID", "DateFrom"})}};
}

Table factoryReceipt()
{
    return {"FactoryReceipt",
            {counter("ID"), date("ReceiptDate"), integer("BandID"), integer("Milk"),
             dbl("FatPercent"), dbl("ProteinPercent"), integer("BMCC"), integer("Cows"),
             dbl("PickupDays"), dbl("MilkTemp"), text("Notes", 100)},
            {},
            {index({"ReceiptDate"})}};
}

Table diary()
{
    // The lines are added without an ID, so the ID counts itself; a line may be long.
    return {"Diary",
            {counter("ID"), date("DiaryDate"), integer("DiaryLine"), memo("DiaryText")},
            {},
            {index({"DiaryDate", "DiaryLine"})}};
}

Table diaryImages()
{
    return {"DiaryImages", {date("DiaryDate"), integer("ImageIndex")}, {"DiaryDate"}, {}};
}

Table stud()
{
    // Studs are added without an ID, so the ID counts itself.
    return {"Stud",
            {counter("ID"), text("Herdcode", 7), text("Breed", 4), text("Name", 50),
             text("Stud", 20), text("Tattoo", 15), text("MemberID", 9), date("eReg")},
            {},
            {}};
}

} // namespace

QList<Table> animalEventProductionTables()
{
    return {cow(),
            event(),
            bull(),
            team(),
            semenReceipt(),
            preferredSires(),
            lactation(),
            testDay(),
            herdTestAvg(),
            herd(),
            liveWeight(),
            workability(),
            abv(),
            classification(),
            defects(),
            drugStock(),
            drugReceipt(),
            factoryPrice(),
            factoryReceipt(),
            diary(),
            diaryImages(),
            stud()};
}

} // namespace qw::db::schema::detail
