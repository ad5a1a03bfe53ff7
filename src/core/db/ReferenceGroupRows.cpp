// The fields of the group query builder and the built-in management groups.
//
// A condition is matched back to its field by the text that follows its opening bracket, so no
// FieldName may begin with another FieldName (Cow.Mastitis beside Cow.MastitisCount would take
// each other's conditions). Text inside a field is written with single quotes, as group files
// keep it. A pick list is either a SELECT whose column Item gives the items or, for Type "List",
// the items themselves (written into the condition without quotes, so only for numbers).

#include "core/db/ReferenceRowsData.h"

namespace qw::db::reference::detail {

namespace {

enum Category { Identity = 1, Breeding = 2, Production = 3 };

// A pick list of fixed words, written as a select the group editor can run.
QString wordList(const QStringList &words)
{
    QStringList selects;
    for (const QString &w : words)
        selects << QStringLiteral("SELECT '%1' AS Item FROM Options").arg(w);
    return selects.join(QLatin1String(" UNION ALL "));
}

TableRows groupFields()
{
    TableRows t{"GroupFields", {"ItemName", "CategoryID", "FieldName", "Type", "ListSQL"}, {}};
    const QVariant none;
    auto add = [&t](const char *item, int category, const QString &field, const char *type,
                    const QVariant &list) {
        t.rows << QVariantList{QString::fromLatin1(item), category, field,
                               QString::fromLatin1(type), list};
    };

    add("Cow ID", Identity, "Cow.CowID", "Number", none);
    // The cow-list picker saves a hand-picked group as "((Cow.CowID) IN (...))", which this
    // field reads back; the editor adds the current herd's condition to its list.
    add("Cow ID List", Identity, "(Cow.CowID)", "Number", "SELECT CowID AS Item FROM Cow");
    add("Name", Identity, "Cow.Name", "String", none);
    add("National ID", Identity, "Cow.NationalID", "String", none);
    add("NLIS ID", Identity, "Cow.NLISID", "String", none);
    add("Ear Tag", Identity, "Cow.EarTag", "String", none);
    add("Herdbook", Identity, "Cow.Herdbook", "String", none);
    add("Breed", Identity, "Cow.Breed", "String", "SELECT Breed AS Item FROM Breed ORDER BY Breed");
    add("Date Of Birth", Identity, "Cow.DateOfBirth", "Date", none);
    add("Age In Months", Identity, "DateDiff('m',Cow.DateOfBirth,Date())", "Number", none);
    add("Purchase Date", Identity, "Cow.PurchaseDate", "Date", none);
    add("Status", Identity, "Cow.Status", "String",
        wordList({"Calf", "Yearling", "Heifer", "In Milk", "Dry", "Sold", "Dead"}));
    add("User Status", Identity, "Cow.UserStatus", "String",
        "SELECT UserStatus AS Item FROM UserStatus ORDER BY UserStatus");
    add("Sire ID", Identity, "Cow.SireBullID", "String", none);
    add("Sire Name", Identity, "Cow.SireName", "String", none);
    add("Dam Cow ID", Identity, "Cow.DamCowID", "Number", none);
    add("Termination Date", Identity, "Cow.TerminationDate", "Date", none);
    add("Termination Code", Identity, "Cow.TerminationCode", "String", none);

    add("Lactation Number", Breeding, "Cow.LactationNo", "Number", none);
    add("Calving Date", Breeding, "Cow.CalvingDate", "Date", none);
    add("Calving Code", Breeding, "Cow.CalvingCode", "String", none);
    add("Days In Milk", Breeding, "Int(Date()-Cow.CalvingDate)", "Number", none);
    add("Dry Off Date", Breeding, "Cow.DryOffDate", "Date", none);
    add("Last Mating Date", Breeding, "Cow.LastMatingDate", "Date", none);
    add("Days Since Mating", Breeding, "Int(Date()-Cow.LastMatingDate)", "Number", none);
    add("Last Mating Sire", Breeding, "Cow.LastMatingSireID", "String",
        "SELECT BullID AS Item FROM Team ORDER BY BullID");
    add("Expected Calving Date", Breeding, "Options.Gestation+Cow.LastMatingDate", "Date", none);
    add("Pregnancy Confirmed", Breeding, "IIf(Cow.ConfirmPreg,'Yes','No')", "String",
        wordList({"Yes", "No"}));
    add("Matings", Breeding, "Cow.Matings", "Number", none);
    add("Heats", Breeding, "Cow.Heats", "Number", none);
    add("Vet Check", Breeding, "Cow.VetCheck", "String",
        "SELECT VetCheck AS Item FROM VetCheck ORDER BY VetCheck");

    add("Mastitis Cases", Production, "Cow.MastitisCount", "Number", none);
    add("Last Test Date", Production, "Cow.LastTestDate", "Date", none);
    add("Last Test Litres", Production, "Cow.LastLitres", "Number", none);
    add("Last Test Solids", Production, "Cow.LastSolids", "Number", none);
    add("Last Cell Count", Production, "Cow.LastCellCount", "Number", none);
    add("Peak Cell Count", Production, "Cow.PeakCellCount", "Number", none);
    add("Condition Score", Production, "Cow.ConditionScore", "Number", none);
    add("ASI", Production, "Cow.ASI", "Number", none);
    add("BPI", Production, "Cow.BPI", "Number", none);
    add("APR", Production, "Cow.APR", "Number", none);
    add("Classification Score", Production, "Cow.TotalScore", "Number", none);
    return t;
}

// The two "All Animals" groups belong to the program: the cow locator and a new group rely on
// them, so they cannot be renamed, saved over or deleted.
TableRows groups()
{
    TableRows t{"Groups", {"GroupName", "Total", "GroupOrder", "Protected"}, {}};
    const struct {
        const char *name;
        bool isProtected;
    } list[] = {{"All Animals Currently In Herd", true},
                {"All Animals Ever In Herd", true},
                {"Milking Cows", false},
                {"Dry Cows", false},
                {"Heifers", false},
                {"Yearlings", false},
                {"Calves", false},
                {"Not Mated Since Calving", false},
                {"Mated Not Confirmed", false},
                {"Confirmed In Calf", false},
                {"Vet Check List", false},
                {"Cull Cows", false},
                {"Do Not Join", false},
                {"Sold And Dead", false}};
    int order = 0;
    for (const auto &g : list)
        t.rows << QVariantList{QString::fromLatin1(g.name), 0, ++order, g.isProtected ? -1 : 0};
    return t;
}

} // namespace

QList<TableRows> groupRows()
{
    return {groupFields(), groups()};
}

} // namespace qw::db::reference::detail
