// The reference lists, the one-row settings table, the farm's groups and address book, and the
// work tables whose rows the program deletes and fills again.

#include "core/db/SchemaTables.h"

namespace qw::db::schema::detail {

using namespace define;

namespace {

QList<Table> referenceLists()
{
    return {
        {"Options",
         {integer("Gestation"), integer("DaysDry"), integer("DaysLead"), integer("DBVersion")},
         {},
         {}},
        {"EventCodes",
         {text("Code", 5), text("Description", 50), integer("EventNumber")},
         {"Code"},
         {}},
        {"Breed", {text("Breed", 4), text("BreedName", 50)}, {"Breed"}, {}},
        {"CalfSex",
         {text("CalfSex", 2), text("Text", 30), text("DefaultFate", 2), integer("ListOrder")},
         {"CalfSex"},
         {}},
        {"CalfSize",
         {text("CalfSize", 1), text("Text", 6), integer("ListOrder")},
         {"CalfSize"},
         {}},
        {"CalfFate",
         {text("CalfFate", 2), text("Text", 30), text("DefaultID", 2), integer("ListOrder")},
         {"CalfFate"},
         {}},
        {"Disease", {integer("DiseaseID"), text("DiseaseName", 40)}, {"DiseaseID"}, {}},
        {"DrugList",
         {integer("ProductID"), text("DrugName", 255), text("UUID", 38)},
         {"ProductID"},
         {}},
        // The unit goes into DrugStock.Measure, TEXT(7).
        {"UnitOFMeasure", {text("UOM", 7)}, {"UOM"}, {}},
        {"VetCheck", {text("VetCheck", 25), yesNo("Fixed")}, {"VetCheck"}, {}},
        {"UserStatus", {text("UserStatus", 25)}, {"UserStatus"}, {}},
        {"Staff", {text("StaffID", 7), text("StaffName", 50)}, {"StaffID"}, {}},
        {"FactoryBands", {integer("BandID"), text("BandName", 20)}, {"BandID"}, {}},
        {"DefectList", {integer("DefectID"), text("Defect", 50)}, {"DefectID"}, {}},
        {"LiveweightTarget",
         {dbl("AgeInMonths"), integer("Holstein"), integer("Jersey")},
         {"AgeInMonths"},
         {}},
        {"MailServers", {text("ISP", 20), text("Server", 35)}, {}, {}},
        // GroupSQL holds a built condition, which for a hand-picked list of cows is long.
        {"GroupFields",
         {text("ItemName", 50), integer("CategoryID"), text("FieldName", 100), memo("GroupSQL"),
          text("Type", 10), memo("ListSQL")},
         {"ItemName"},
         {}},
        // The production-index correction tables PICFAge, PICFStage and PIIntercept are not
        // made here: the production-index calculation creates each one it finds missing and
        // fills it from its file in Settings (CFAge.csv, CFStage.csv, PIIntercept.csv). An
        // empty table made here would stand in the way of that and leave every computed index
        // empty.
        // The national dam list: the columns the dam record files fill and the pedigree
        // scripts read (the record definitions fill only the columns of these names).
        {"NASISDam",
         {text("NationalID", 9), text("HerdCode", 7), integer("CowID"), text("Herdbook", 12),
          text("Breed", 4), date("DateOfBirth"), text("Name", 40), text("StudName", 40),
          text("SireNationalID", 9), text("DamNationalID", 9), text("NLISID", 16)},
         {"NationalID"},
         {index({"SireNationalID"}), index({"DamNationalID"})}},
    };
}

QList<Table> farmTables()
{
    return {
        // Positional inserts ("INSERT INTO Groups VALUES (name, total, 99999, False)") rely on
        // this order: GroupName, Total, GroupOrder, Protected.
        {"Groups",
         {text("GroupName", 50), integer("Total"), integer("GroupOrder"), yesNo("Protected")},
         {"GroupName"},
         {}},
        // Partners are added without an ID, so the ID counts itself.
        {"DataTrans",
         {counter("ID"), text("CentreName", 50), text("Method", 1), text("EMail", 50),
          text("Host", 50), integer("Port"), text("UserName", 50), text("UserPassword", 50),
          text("UploadDir", 50), text("DownloadDir", 50), yesNo("AddHerdcode")},
         {},
         {index({"CentreName"})}},
    };
}

// The ancestors by pedigree position: 1 the animal, the sire of position p at 2p and the dam at
// 2p + 1. The pedigree scripts make this table again with the same columns.
Table pedigree()
{
    QList<Column> columns{text("NationalID", 9)};
    for (int p = 2; p <= 15; ++p)
        columns << text(qPrintable(QStringLiteral("%1NationalID").arg(p)), 9);
    for (int p : {2, 4, 6})
        columns << text(qPrintable(QStringLiteral("%1BullID").arg(p)), 12);
    for (int p : {2, 4, 6})
        columns << text(qPrintable(QStringLiteral("%1Name").arg(p)), 40);
    for (int p : {3, 5, 7})
        columns << date(qPrintable(QStringLiteral("%1DOB").arg(p)));
    // The rest of each position that the cow card and the certificates show: a bull by its ID
    // and name, a cow by herd code, number and name.
    for (int p = 3; p <= 15; ++p) {
        if (p % 2 == 0 && p > 6) {
            columns << text(qPrintable(QStringLiteral("%1BullID").arg(p)), 12)
                    << text(qPrintable(QStringLiteral("%1Name").arg(p)), 40);
        } else if (p % 2 == 1) {
            columns << text(qPrintable(QStringLiteral("%1HerdCode").arg(p)), 7)
                    << integer(qPrintable(QStringLiteral("%1CowID").arg(p)))
                    << text(qPrintable(QStringLiteral("%1Name").arg(p)), 40);
        }
    }
    return {"Pedigree", columns, {"NationalID"}, {}};
}

QList<Table> workTables()
{
    QList<Column> reproStats{text("NationalID", 9), date("CalvingDate"),
                             date("DryDate"),       integer("LactationDays"),
                             date("NextCalving"),   integer("CalvingInterval"),
                             integer("Joinings")};
    for (int i = 1; i <= 8; ++i)
        reproStats << date(qPrintable(QStringLiteral("Service%1").arg(i)));
    for (int i = 1; i <= 8; ++i)
        reproStats << integer(qPrintable(QStringLiteral("Days%1").arg(i)));
    for (int i = 1; i <= 8; ++i)
        reproStats << text(qPrintable(QStringLiteral("Sire%1").arg(i)), 12);
    for (int i = 1; i <= 8; ++i)
        reproStats << text(qPrintable(QStringLiteral("Staff%1").arg(i)), 7);

    return {
        // One row per chosen cow: a cow added twice would be recorded twice by a group event.
        {"List", {text("NationalID", 9)}, {"NationalID"}, {}},
        pedigree(),
        // The inbreeding calculation inserts several rows per cow and bull and then keeps the
        // highest, so the pair is looked up, not enforced.
        {"InBreed",
         {text("CNationalID", 9), text("BNationalID", 9), text("Herdcode", 7), integer("CowID"),
          text("Name", 16), text("Status", 8), integer("SirePos"), integer("DamPos"),
          text("IBullID", 12), text("IName", 40), dbl("Inbreed")},
         {},
         {index({"CNationalID", "BNationalID"}), index({"BNationalID"})}},
        {"Fertility",
         {text("NationalID", 9), date("LastCalving"), date("PrevCalving"), date("Prev2Calving"),
          text("LastCalvingCode", 2), text("PrevCalvingCode", 2), text("Prev2CalvingCode", 2),
          integer("LastMatings"), integer("PrevMatings"), integer("Prev2Matings"), yesNo("Treated"),
          integer("AgeAtMSD"), integer("DaysAtMSD"), dbl("FertilityPercent")},
         {"NationalID"},
         {}},
        // Filled with every calving of the season first, then cut to the earliest per cow.
        {"ReproStats", reproStats, {}, {index({"NationalID"})}},
        {"ReproHerd",
         {integer("ReproYear"), integer("ReproMonth"), text("MonthName", 20), integer("Calving"),
          integer("DryOff"), integer("Termination"), integer("FemaleCalves"), integer("MaleCalves"),
          integer("Twins")},
         {},
         {}},
        {"ReproBull", {text("SireID", 12), integer("Joinings"), integer("Held")}, {}, {}},
        {"ReproStaff", {text("StaffID", 7), integer("Joinings"), integer("Held")}, {}, {}},
    };
}

} // namespace

QList<Table> referenceSettingsWorkTables()
{
    return referenceLists() + farmTables() + workTables();
}

} // namespace qw::db::schema::detail
