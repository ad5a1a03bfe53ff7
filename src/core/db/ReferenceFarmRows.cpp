// The reference rows of the farm: breeds, the farm team and user statuses as "Clear All Data"
// writes them, the milk price bands, classification defects, heifer liveweight targets and the
// address-book entries that the program sends to by name.

#include "core/db/ReferenceRowsData.h"

#include <cmath>

namespace qw::db::reference::detail {

namespace {

// Breed codes hold four letters, one per quarter of the animal's breeding: a calf takes the
// first and third letters of its sire's code and of its dam's.
TableRows breeds()
{
    TableRows t{"Breed", {"Breed", "BreedName"}, {}};
    t.rows = {{"AAAA", "Ayrshire"},   {"BBBB", "Brown Swiss"},
              {"FFFF", "Friesian"},   {"GGGG", "Guernsey"},
              {"HHHH", "Holstein"},   {"HHJJ", "Holstein x Jersey"},
              {"IIII", "Illawarra"},  {"JJHH", "Jersey x Holstein"},
              {"JJJJ", "Jersey"},     {"SSSS", "Dairy Shorthorn"},
              {"UUUU", "Aussie Red"}, {"XXXX", "Unknown / Crossbred"}};
    return t;
}

TableRows defects()
{
    TableRows t{"DefectList", {"DefectID", "Defect"}, {}};
    int id = 0;
    for (const char *name : {"Blind Quarter",
                             "Extra Teats",
                             "Crooked Face",
                             "Parrot Mouth",
                             "Undershot Jaw",
                             "Wry Tail",
                             "Winged Shoulders",
                             "Weak Pasterns",
                             "Corkscrew Claw",
                             "Sickle Hocked",
                             "Post Legged",
                             "Cow Hocked",
                             "Broken Fore Udder",
                             "Broken Rear Udder",
                             "Weak Median Suspensory Ligament",
                             "Teats Close Behind",
                             "Teats Wide Apart",
                             "Funnel Shaped Teats",
                             "Bottle Teats",
                             "Hollow Back",
                             "Roach Back",
                             "Low Pins",
                             "High Pins",
                             "Narrow Muzzle",
                             "Lack Of Dairy Character"})
        t.rows << QVariantList{++id, QString::fromLatin1(name)};
    return t;
}

// Heifers reared to calve at two years: about 55% of mature weight at mating (15 months) and
// 85 to 90% at calving, for a mature Holstein of some 620 kg and a Jersey of 420 kg.
TableRows liveweightTargets()
{
    TableRows t{"LiveweightTarget", {"AgeInMonths", "Holstein", "Jersey"}, {}};
    for (int month = 0; month <= 24; ++month) {
        const int holstein = static_cast<int>(std::lround(40 + month * 500.0 / 24));
        const int jersey = 25 + month * 14;
        t.rows << QVariantList{double(month), holstein, jersey};
    }
    return t;
}

// Address-book entries that the program addresses by name. Their addresses are the partners'
// own and are filled in on the farm (or by the maker for its own two entries).
TableRows addressBook()
{
    TableRows t{"DataTrans", {"CentreName", "Method", "AddHerdcode"}, {}};
    for (const char *name :
         {"Not Herd Recording", "Quillowen Backup", "Ferrowick",
          "Holstein-Friesian Association of Australia", "Jersey Australia",
          "Brown Swiss Cattle Breeders of Australia", "Aussie Reds", "GMS", "Semex Optimate",
          "Genetics Australia Genescreen", "ST Genetics Genomic Testing"})
        t.rows << QVariantList{QString::fromLatin1(name), QStringLiteral("E"), 0};
    return t;
}

} // namespace

QList<TableRows> farmRows()
{
    TableRows staff{"Staff", {"StaffName", "StaffID"}, {{"Farmer", "FMR"}, {"Vet", "VET"}}};
    TableRows userStatus{"UserStatus", {"UserStatus"}, {{"CULL"}, {"DO NOT JOIN"}}};
    TableRows bands{
        "FactoryBands",
        {"BandID", "BandName"},
        {{1, "Premium"}, {2, "Choice"}, {3, "1st Grade"}, {4, "2nd Grade"}, {5, "3rd Grade"}}};
    return {breeds(), staff, userStatus, bands, defects(), liveweightTargets(), addressBook()};
}

} // namespace qw::db::reference::detail
