// The reference rows of event entry: the event codes with their event numbers (the trees in
// Settings/TreeText.txt and Settings/GroupText.txt offer exactly these codes), the calf details
// of a calving, the diseases and drug units of a treatment and the vet-check reasons.

#include "core/db/ReferenceRowsData.h"

namespace qw::db::reference::detail {

namespace {

// Each row holds code, description and event number in that order. eventRows() names the columns
// in the same order and eventCodes() reads them back by positions 0, 1 and 2, so a change of order
// has to be made in all three. The number can't be worked out from the first letter: A and CA both
// carry Calving, though their letters differ.
QList<QVariantList> eventCodeRows()
{
    struct Row {
        const char *code;
        const char *description;
        // Holds an EventNumber value as a plain int, so the QVariant made from it below is an
        // ordinary number.
        int number;
    };
    static const Row rows[] = {
        {"CN", "Calving - Normal", Calving},
        {"CE", "Calving - Easy Pull", Calving},
        {"CH", "Calving - Hard Pull", Calving},
        {"CS", "Calving - Caesarean", Calving},
        {"CM", "Calving - Malpresentation", Calving},
        {"CI", "Calving - Induced", Calving},
        {"CA", "Calving - Aborted, New Lactation", Calving},
        // Recorded by the program when an aborting cow in milk keeps her lactation; not typed.
        {"A", "Aborted - Lactation Continues", Calving},
        {"D1", "Dry Off - Planned", DryOff},
        {"D2", "Dry Off - Disease", DryOff},
        {"D3", "Dry Off - Other", DryOff},
        {"D4", "Dry Off - Lactation Complete", DryOff},
        {"D5", "Dry Off - Aborted", DryOff},
        {"F", "Flush (Embryo Collection)", Flush},
        {"H", "Heat Observed", Heat},
        {"MA", "Mating - AI", Mating},
        {"MA2", "Mating - AI Split Straw 1/2", Mating},
        {"MA3", "Mating - AI Split Straw 1/3", Mating},
        {"MA4", "Mating - AI Split Straw 1/4", Mating},
        {"MS", "Mating - AI Sexed Semen", Mating},
        {"MN", "Mating - Natural", Mating},
        {"ME", "Mating - Embryo Transfer", Mating},
        {"PI", "Preg Test - In Calf", PregnancyTest},
        {"PC", "Preg Test - Confirm In Calf", PregnancyTest},
        {"PE", "Preg Test - Empty", PregnancyTest},
        {"PR", "Preg Test - Recheck", PregnancyTest},
        {"SD", "Sold - Dairy", Sold},
        {"SI", "Sold - Infertility", Sold},
        {"SM", "Sold - Mastitis / Cell Count", Sold},
        {"SP", "Sold - Low Production", Sold},
        {"SU", "Sold - Udder", Sold},
        {"SL", "Sold - Feet & Legs", Sold},
        {"SA", "Sold - Age", Sold},
        {"ST", "Sold - Temperament", Sold},
        {"SO", "Sold - Other", Sold},
        {"TM", "Treatment - Mastitis", Treatment},
        {"TL", "Treatment - Lameness", Treatment},
        {"TI", "Treatment - Illness", Treatment},
        {"TUP", "Treatment - Prolapse", Treatment},
        {"TUR", "Treatment - Retained Membranes", Treatment},
        {"TUM", "Treatment - Metritis", Treatment},
        {"TE", "Treatment - Eye", Treatment},
        // Whole-herd treatments do not mark a cow as treated in the fertility lists.
        {"TH", "Treatment - Herd (Vaccine, Drench)", Treatment},
        {"TO", "Treatment - Other", Treatment},
        {"XD", "Died - Disease", Died},
        {"XA", "Died - Accident / Injury", Died},
        {"XC", "Died - Calving", Died},
        {"XM", "Died - Milk Fever", Died},
        {"XB", "Died - Bloat", Died},
        {"XE", "Died - Euthanased", Died},
        {"XO", "Died - Other", Died},
        {"LC", "Condition Score", ConditionOrTransfer},
        {"LT", "Transfer Herd", ConditionOrTransfer},
        {"VN", "Vet Check - Needs Attention", VetCheck},
        {"VO", "Vet Check - OK", VetCheck},
        {"VR", "Vet Check - Recheck", VetCheck},
    };
    QList<QVariantList> list;
    // The texts must stay plain ASCII: fromLatin1 makes one character of each byte, so an accented
    // letter saved as UTF-8 would come out as two wrong ones.
    for (const Row &r : rows)
        list << QVariantList{QString::fromLatin1(r.code), QString::fromLatin1(r.description),
                             r.number};
    return list;
}

} // namespace

// The order of the returned list is the order of insertion, as allRows() and insertReferenceRows()
// both keep it. Each row needs one value per column of its table, because binding runs to the
// length of the row and not of the column list.
QList<TableRows> eventRows()
{
    TableRows calfSex{"CalfSex", {"CalfSex", "Text", "DefaultFate", "ListOrder"}, {}};
    // DefaultFate is a code of CalfFate below, with one letter per calf in the order of the sex
    // letters. FM gives LS, the heifer reared and the bull sold; the LS row there gives YN, so the
    // first calf gets a number and the second none. A fate used here must therefore exist in that
    // table.
    calfSex.rows = {{"F", "Heifer", "L", 1},
                    {"M", "Bull", "S", 2},
                    {"FF", "Twins - Heifer, Heifer", "LL", 3},
                    {"FM", "Twins - Heifer, Bull", "LS", 4},
                    {"MF", "Twins - Bull, Heifer", "SL", 5},
                    {"MM", "Twins - Bull, Bull", "SS", 6}};

    TableRows calfSize{"CalfSize", {"CalfSize", "Text", "ListOrder"}, {}};
    calfSize.rows = {{"N", "Normal", 1}, {"S", "Small", 2}, {"L", "Large", 3}};

    // DefaultID: "Y" per calf that is given a number at calving (a calf that is reared).
    TableRows calfFate{"CalfFate", {"CalfFate", "Text", "DefaultID", "ListOrder"}, {}};
    // Three fates for a single calf and the nine ordered pairs for twins make twelve rows. LS and
    // SL both stay, since the position tells which calf is meant. DefaultID is as long as the code
    // and has Y exactly where the code has L.
    calfFate.rows = {
        {"L", "Live - Reared", "Y", 1},          {"S", "Sold (Bobby Calf)", "N", 2},
        {"D", "Dead / Stillborn", "N", 3},       {"LL", "Both Reared", "YY", 4},
        {"LS", "1st Reared, 2nd Sold", "YN", 5}, {"LD", "1st Reared, 2nd Dead", "YN", 6},
        {"SL", "1st Sold, 2nd Reared", "NY", 7}, {"SS", "Both Sold", "NN", 8},
        {"SD", "1st Sold, 2nd Dead", "NN", 9},   {"DL", "1st Dead, 2nd Reared", "NY", 10},
        {"DS", "1st Dead, 2nd Sold", "NN", 11},  {"DD", "Both Dead", "NN", 12}};

    TableRows disease{"Disease", {"DiseaseID", "DiseaseName"}, {}};
    // IDs follow the position in the list: Mastitis gets 1 and Other 18. A name put in the middle
    // would shift those after it, and new farms would then number diseases differently from farms
    // already made; one added at the end leaves the others alone.
    int id = 0;
    for (const char *name :
         {"Mastitis", "Milk Fever", "Grass Tetany", "Ketosis", "Lameness", "Foot Abscess",
          "Pink Eye", "Pneumonia", "Scours", "Bloat", "Metritis", "Retained Membranes",
          "Cystic Ovary", "Displaced Abomasum", "Injury", "Worms", "Lice", "Other"})
        disease.rows << QVariantList{++id, QString::fromLatin1(name)};

    TableRows units{"UnitOFMeasure", {"UOM"}, {}};
    for (const char *unit :
         {"ml", "L", "g", "kg", "Tube", "Tablet", "Bolus", "Dose", "Pessary", "Device"})
        units.rows << QVariantList{QString::fromLatin1(unit)};

    // Fixed reasons are the reminders the program sets itself; the others are the farmer's, to
    // edit or delete as he likes.
    TableRows vetCheck{"VetCheck", {"VetCheck", "Fixed"}, {}};
    // Fixed is stored as -1 for yes and 0 for no, the same form as Protected in the Groups rows.
    for (const char *reason : {"No Visible Oestrus", "Preg Test Due", "Unchecked", "Prolapse",
                               "RFM", "Assisted Calving", "Aborted"})
        vetCheck.rows << QVariantList{QString::fromLatin1(reason), -1};
    for (const char *reason : {"Twins", "Stillborn Calf", "Dirty Cow", "Cystic Ovary", "Lame"})
        vetCheck.rows << QVariantList{QString::fromLatin1(reason), 0};

    return {{"EventCodes", {"Code", "Description", "EventNumber"}, eventCodeRows()},
            calfSex,
            calfSize,
            calfFate,
            disease,
            units,
            vetCheck};
}

} // namespace qw::db::reference::detail
