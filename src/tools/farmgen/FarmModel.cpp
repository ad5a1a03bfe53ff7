/*
 * Simulates dairy herds step by step from a queue of pending steps. The run makes drugs, bulls and
 * herds, founds each herd, then takes steps off the queue; each step changes the animal or herd it
 * concerns, hands rows to the sink and queues what follows from it. Animals, bulls and national
 * dams refer to one another by index into their vectors, because the vectors grow during the run
 * and references into them can go stale. Choices are drawn from one random generator, so adding,
 * removing or reordering a draw changes everything after it for the same seed.
 */
#include "tools/farmgen/FarmModel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace qw::farmgen {

namespace {

// Ages and spans are counted in plain 365-day years, while calendar dates go through QDate, so 20
// of these are 7300 days and fall a few days short of 20 calendar years.
constexpr int Year = 365;
// The records start after the herds have lived this long, so that the first recorded day finds
// cows at every stage and heifers of every age.
constexpr int WarmUpDays = 800;

// The values index the table of kinds in treat, and Mastitis must stay below 100 with the rest
// because treat keeps the day of a repeated treatment in the hundreds.
enum Treatment { Mastitis, Lameness, Metritis, Membranes, Prolapse, MilkFever, Eye };
// The order is that of the list built in makeDrugs; events carry the value plus one, which leaves
// 0 to mean no drug.
enum DrugIndex {
    MastitisTube,
    DryCowTube,
    Oxytetracycline,
    Penicillin,
    AntiInflammatory,
    Vaccine,
    Drench,
    Calcium,
    Pessary,
    EyeOintment
};

const char *const cowNames[] = {
    "Daisy", "Bella",  "Rosie",  "Molly",  "Buttercup", "Clover", "Maisie",  "Poppy",
    "Tilly", "Lulu",   "Honey",  "Ginger", "Bluebell",  "Meg",    "Nell",    "Pearl",
    "Ruby",  "Sally",  "Tess",   "Violet", "Willow",    "Hazel",  "Ivy",     "Jess",
    "Kitty", "Lily",   "Misty",  "Nancy",  "Olive",     "Penny",  "Queenie", "Rita",
    "Susie", "Trixie", "Una",    "Vera",   "Winnie",    "Xena",   "Yvette",  "Zara",
    "Amber", "Bonnie", "Cherry", "Dolly",  "Elsie",     "Flora",  "Gemma",   "Holly"};
const char *const syllables[] = {
    "Gold", "Shot",   "Tle", "Wyn", "Man", "O",   "Plan", "Et",  "Dur", "Ham",  "Ato", "Ray",
    "Sup",  "Rem",    "Bol", "Ton", "Lan", "Ger", "Mas",  "Cot", "Fe",  "Ver",  "Dai", "Ry",
    "Jet",  "Stream", "Dan", "Ver", "Ros", "Zen", "Bax",  "Ter", "Lin", "Coln", "Mor", "Ris"};
const char *const vetReasons[] = {"Dirty Cow", "Cystic Ovary", "Lame"};
const char *const deathCodes[] = {"XD", "XA", "XB", "XE", "XO"};

} // namespace

FarmModel::FarmModel(const FarmShape &shape, FarmSink &sink)
    : shape_(shape),
      sink_(sink),
      rng_(shape.seed * 0x9E3779B97F4A7C15ull + 12345)
{
    // With an end of 30 June 2024 and 10 years, the records start on 1 July 2014 and the
    // simulation 800 days before that, on 22 April 2012.
    end = dayOf(shape.endDate);
    start = dayOf(shape.endDate.addYears(-shape.years)) + 1;
    simulationStart_ = start - WarmUpDays;
}

// Queues a step for an animal or, for the herd steps, for a herd. The animal's present epoch goes
// with it, so that process can drop the step if a calving, an early abortion or a departure has
// raised the epoch since.
void FarmModel::schedule(Day day, Step step, int who, int arg)
{
    // Dropping what lies past the end is also what lets the run finish: herd tests, treatments and
    // seasons queue their own successors and would otherwise never stop.
    if (day > end)
        return;
    const bool herdStep = step == Step::HerdTest || step == Step::HerdTreat || step == Step::Season;
    // In a herd step the index is a herd's, so it must not be looked up among the animals. A death
    // gets -1 as well, which keeps it valid across later calvings.
    const int epoch = herdStep || step == Step::Die ? -1 : animals[size_t(who)].epoch;
    queue_.push({day, order_++, step, who, epoch, arg});
}

// The order matters: a herd's own bull takes his sire from the national list, and the founders
// need both the bulls and the herds to exist.
void FarmModel::run()
{
    makeDrugs();
    makeBulls();
    makeHerds();
    for (int h = 0; h < int(herds.size()); ++h)
        foundHerd(h);
    // The season's bulls must be chosen before the first step is processed, since chooseSire falls
    // back on the herd's own bull while there are none.
    season(simulationStart_);
    QDate seasonStart(toDate(simulationStart_).year() + 1, 7, 1);
    schedule(dayOf(seasonStart), Step::Season, 0);
    for (int h = 0; h < int(herds.size()); ++h) {
        const QDate first = toDate(simulationStart_);
        // Herd 0 is tested on the 7th, herd 1 on the 11th, up to the 23rd for herd 4, after which
        // the days repeat. None is later than the 28th, so adding a month each time keeps the same
        // day.
        schedule(dayOf(QDate(first.year(), first.month(), 1).addMonths(1).addDays(6 + 4 * (h % 5))),
                 Step::HerdTest, h);
        // Treatment repeats every six months, so kind 0 falls in February and August and kind 1,
        // queued below, in May and November.
        schedule(dayOf(QDate(first.year() + 1, 2, 10 + h % 10)), Step::HerdTreat, h, 0);
        schedule(dayOf(QDate(first.year() + 1, 5, 10 + h % 10)), Step::HerdTreat, h, 1);
    }
    while (!queue_.empty()) {
        const Pending p = queue_.top();
        queue_.pop();
        process(p);
    }
}

// --- the farm at its founding -------------------------------------------------------------------

void FarmModel::makeDrugs()
{
    // The entries stand in the order of DrugIndex, by which giveDrug looks them up; an entry added
    // in the middle must be added at the same place there.
    drugs = {
        {10234, QStringLiteral("Mastitis Intramammary"), QStringLiteral("Tube"), 3.5, 7, 1, 1},
        {10567, QStringLiteral("Dry Cow Therapy"), QStringLiteral("Tube"), 35, 28, 4, 0},
        {11002, QStringLiteral("Oxytetracycline Injection"), QStringLiteral("ml"), 4, 28, 20, 11},
        {11345, QStringLiteral("Penicillin Injection"), QStringLiteral("ml"), 3, 10, 15, 5},
        {12001, QStringLiteral("Anti-Inflammatory"), QStringLiteral("ml"), 1.5, 8, 10, 18},
        {13010, QStringLiteral("Multivalent Vaccine"), QStringLiteral("ml"), 0, 0, 2, 0},
        {13020, QStringLiteral("Pour-On Drench"), QStringLiteral("ml"), 0, 14, 50, 16},
        {14001, QStringLiteral("Calcium Borogluconate"), QStringLiteral("ml"), 0, 0, 400, 2},
        {14500, QStringLiteral("Uterine Pessary"), QStringLiteral("Pessary"), 0.5, 0, 1, 12},
        {15000, QStringLiteral("Eye Ointment"), QStringLiteral("Tube"), 0, 0, 1, 7},
    };
    // One slot per calendar year the records touch, with one to spare: ten years from July 2014 to
    // June 2024 touch 11 calendar years and get 12 slots, the range giveDrug clamps to.
    drugUse.assign(drugs.size(), std::vector<double>(size_t(shape_.years) + 2, 0.0));
}

// Joins two or three syllables and keeps only the first capital, so "Gold" and "Shot" become
// "Goldshot".
QString FarmModel::bullName()
{
    QString name;
    const int parts = rng_.between(2, 3);
    for (int i = 0; i < parts; ++i)
        name += QString::fromLatin1(rng_.pick(syllables, int(std::size(syllables))));
    return name.left(1) + name.mid(1).toLower();
}

QString FarmModel::cowName()
{
    return QString::fromLatin1(rng_.pick(cowNames, int(std::size(cowNames))));
}

void FarmModel::makeBulls()
{
    // The national list: sires of several generations, each the son of an older bull and of a
    // dam of the national dam list, whose sire is his maternal grandsire.
    const int count = 250 + shape_.milkingCows / 40;
    const Day first = simulationStart_ - 20 * Year;
    const Day last = end - 3 * Year;
    for (int i = 0; i < count; ++i) {
        Bull b;
        b.national = true;
        // Births are spread evenly over the span with up to 60 days added, so the list runs
        // roughly from oldest to youngest. makeHerds relies on that when it searches from the end.
        b.born = first + int(qint64(last - first) * i / count) + rng_.between(0, 60);
        const double r = rng_.real();
        b.breed = r < 0.78   ? QStringLiteral("HHHH")
                  : r < 0.93 ? QStringLiteral("JJJJ")
                  : r < 0.97 ? QStringLiteral("FFFF")
                             : QStringLiteral("UUUU");
        b.name = bullName().left(30).toUpper();
        // The name may come up twice but the number does not: GOLDSHOT as the sixth bull becomes
        // GOL105.
        b.bullId = b.name.left(3) + QString::number(100 + i);
        b.nationalId = QStringLiteral("A%1").arg(10000000 + i * 7 + 3);
        if (rng_.chance(0.6))
            b.commonName = b.name.left(12);
        // An older bull of the breed as sire.
        std::vector<int> older;
        // The search runs before the bull himself is added, and a sire must be at least five years
        // older, so no bull can be his own ancestor. The oldest bulls find no candidate and stay
        // without a sire.
        for (int j = 0; j < int(bulls.size()); ++j)
            if (bulls[size_t(j)].national && bulls[size_t(j)].breed == b.breed
                && bulls[size_t(j)].born <= b.born - 5 * Year)
                older.push_back(j);
        bulls.push_back(b);
        const int me = int(bulls.size()) - 1;
        if (!older.empty())
            bulls[size_t(me)].sire = older[size_t(rng_.between(0, int(older.size()) - 1))];
        // Two generations are asked for, so the bull gets a dam and a maternal granddam; the dam's
        // own sire then serves as his maternal grandsire.
        const int dam = newNasisDam(b.born - 5 * Year, b.breed, 2);
        bulls[size_t(me)].dam = dam;
        bulls[size_t(me)].mgs = nasisDams[size_t(dam)].sire;
    }
}

// Adds a national dam born within 200 days of the given day and, while generations remain, her dam
// as well, five years older. Returns her index in nasisDams.
int FarmModel::newNasisDam(Day born, const QString &breed, int generations)
{
    NasisDam d;
    d.nationalId = QStringLiteral("D%1").arg(++nextDamNumber_, 8, 10, QLatin1Char('0'));
    d.herdCode = QStringLiteral("2%1").arg(rng_.between(100000, 999999));
    d.cowId = rng_.between(1, 3000);
    d.name = cowName();
    if (rng_.chance(0.5))
        d.studName = QStringLiteral("Glen %1 %2").arg(d.name).arg(rng_.between(2, 99));
    d.breed = breed;
    d.born = born + rng_.between(-200, 200);
    std::vector<int> sires;
    for (int j = 0; j < int(bulls.size()); ++j)
        if (bulls[size_t(j)].breed == breed && bulls[size_t(j)].born <= d.born - 3 * Year)
            sires.push_back(j);
    if (!sires.empty())
        d.sire = sires[size_t(rng_.between(0, int(sires.size()) - 1))];
    // The index is taken before the recursive call because that call adds to the same vector; her
    // dam is then written through the index, not through the local copy.
    const int me = int(nasisDams.size());
    nasisDams.push_back(d);
    if (generations > 1) {
        const int dam = newNasisDam(d.born - 5 * Year, breed, generations - 1);
        nasisDams[size_t(me)].dam = dam;
    }
    return me;
}

void FarmModel::makeHerds()
{
    // One herd per 2,500 cows, rounded, but at least two: 1,000 cows give 2 herds and 10,000 give
    // 4.
    const int count = std::max(2, int(std::lround(shape_.milkingCows / 2500.0)));
    const char *const names[] = {"Ridgeway Dairy", "Quillowen Flats", "Burnside",  "Riverbend",
                                 "Hillcrest",      "Stony Creek",     "Greenvale", "Oakbank"};
    for (int h = 0; h < count; ++h) {
        Herd herd;
        herd.code = QString::number(3100100 + h * 11);
        herd.name = QString::fromLatin1(names[h % 8]) + (h >= 8 ? QString::number(h) : QString());
        // The cows left over by the division go one each to the first herds, so 1,001 cows in two
        // herds make 501 and 500.
        herd.target = shape_.milkingCows / count + (h < shape_.milkingCows % count ? 1 : 0);
        // The herd's own bull for the matings after the inseminations.
        Bull b;
        b.bullId = QStringLiteral("NB%1").arg(h + 1);
        b.localBullId = b.bullId;
        b.herdCode = herd.code;
        b.nationalId =
            QStringLiteral("#B%1%2").arg(herd.code.right(1)).arg(h + 1, 6, 10, QLatin1Char('0'));
        b.name = QStringLiteral("%1 Bull").arg(herd.name).left(40);
        b.breed = QStringLiteral("HHHH");
        b.born = simulationStart_ - 3 * Year;
        // Searching from the end finds one of the youngest national bulls that is still four years
        // older. Own bulls of earlier herds stand at the end too and are passed over.
        for (int j = int(bulls.size()) - 1; j >= 0; --j)
            if (bulls[size_t(j)].national && bulls[size_t(j)].born <= b.born - 4 * Year) {
                b.sire = j;
                break;
            }
        bulls.push_back(b);
        herd.naturalBull = int(bulls.size()) - 1;
        herds.push_back(herd);
    }
}

QString FarmModel::breedOfCalf(const QString &sire, const QString &dam) const
{
    // A quarter of the breed per letter: the first and third letters of each parent's code.
    if (sire.size() < 4 || dam.size() < 4)
        return QStringLiteral("XXXX");
    // HHHH on JJJJ gives HHJJ, and HHHH on that cow gives HHHJ.
    return QString(sire.at(0)) + sire.at(2) + dam.at(0) + dam.at(2);
}

// Adds a female to the animals and to her herd and returns her index. The dam is given either as
// an animal or as a national dam, with -1 for the one that does not apply. Adding may move the
// whole vector, so a caller must fetch its references and pointers to animals again afterwards.
int FarmModel::newAnimal(int herd, Day born, int sire, int dam, int nasisDam)
{
    Animal a;
    a.nationalId = QStringLiteral("F%1").arg(++nextCowNumber_, 8, 10, QLatin1Char('0'));
    a.herd = herd;
    // One counter numbers the cows of all herds, so a cow keeps her number when she is transferred
    // without clashing with another.
    a.cowId = nextCowNumber_;
    herds[size_t(herd)].lastCowId = std::max(herds[size_t(herd)].lastCowId, a.cowId);
    a.name = cowName();
    if (rng_.chance(0.2))
        a.studName = QStringLiteral("Quillowen %1 %2").arg(a.name).arg(a.cowId);
    // An unknown sire counts as XXXX, and an unknown dam takes the sire's breed.
    const QString sireBreed = sire >= 0 ? bulls[size_t(sire)].breed : QStringLiteral("XXXX");
    const QString damBreed = dam >= 0        ? animals[size_t(dam)].breed
                             : nasisDam >= 0 ? nasisDams[size_t(nasisDam)].breed
                                             : sireBreed;
    a.breed = breedOfCalf(sireBreed, damBreed);
    a.born = born;
    a.sire = sire;
    a.dam = dam;
    a.nasisDam = nasisDam;
    a.status = QStringLiteral("Calf");
    // Her usual cell count is log-normal with a median of 70; one deviation up is about 128.
    // Roughly 3 cows in 100 lie above the 220 at which dryOff considers culling.
    a.cellBase = std::exp(rng_.normal(std::log(70.0), 0.6));
    const bool jersey = a.breed.startsWith(QLatin1Char('J'));
    a.peakMilk = std::max(15.0, rng_.normal(jersey ? 27 : 37, 4));
    animals.push_back(a);
    const int me = int(animals.size()) - 1;
    join(me, herd);
    return me;
}

// Fills a herd with a tenth more cows than its target, each with a past and a calving due, then
// adds young stock. Needs the bulls, and the herd already in the list.
void FarmModel::foundHerd(int h)
{
    Herd &herd = herds[size_t(h)];
    // Cows of every age, oldest first so that the younger may be their daughters.
    std::vector<int> lactationsOf;
    const int target = herd.target + herd.target / 10;
    for (int i = 0; i < target; ++i) {
        const double r = rng_.real();
        // The shares are 26, 22, 18, 13, 9, 6, 3 and 3 per cent for lactations 1 to 8.
        const int lact = r < 0.26   ? 1
                         : r < 0.48 ? 2
                         : r < 0.66 ? 3
                         : r < 0.79 ? 4
                         : r < 0.88 ? 5
                         : r < 0.94 ? 6
                         : r < 0.97 ? 7
                                    : 8;
        lactationsOf.push_back(lact);
    }
    std::sort(lactationsOf.begin(), lactationsOf.end(), std::greater<int>());
    std::vector<int> founders;
    for (int lact : lactationsOf) {
        const Day calving = simulationStart_ - rng_.between(0, 364);
        // Counts back from the calving: first calving at about 730 days of age, then 380 days per
        // lactation. A cow in her third was born some 1,490 days before it.
        const Day born = calving - 730 - (lact - 1) * 380 + rng_.between(-30, 30);
        std::vector<int> sires;
        // Only national bulls that were between 3 and 12 years old at her birth can be her sire.
        for (int j = 0; j < int(bulls.size()); ++j)
            if (bulls[size_t(j)].national && bulls[size_t(j)].born <= born - 3 * Year
                && bulls[size_t(j)].born >= born - 12 * Year)
                sires.push_back(j);
        const int sire = sires.empty() ? -1 : sires[size_t(rng_.between(0, int(sires.size()) - 1))];
        int dam = -1;
        int nasis = -1;
        // Some founders are daughters of older founders; the others' dams are on the
        // national list only.
        if (rng_.chance(0.3)) {
            // Up to eight older founders are tried, and one serves as dam if she is at least 930
            // days older. When none fits, the cow gets a dam from the national list instead.
            for (int tries = 0; tries < 8 && dam < 0 && !founders.empty(); ++tries) {
                const int candidate = founders[size_t(rng_.between(0, int(founders.size()) - 1))];
                if (animals[size_t(candidate)].born <= born - 2 * Year - 200)
                    dam = candidate;
            }
        }
        if (dam < 0)
            nasis = newNasisDam(born - 4 * Year,
                                sire >= 0 ? bulls[size_t(sire)].breed : QStringLiteral("HHHH"), 2);
        const int a = newAnimal(h, born, sire, dam, nasis);
        founders.push_back(a);
        // Taken only now, since newAnimal may have moved the vector.
        Animal &cow = animals[size_t(a)];
        // Her earlier lactations, as the herd-test centre's history holds them.
        for (int k = lact - 1; k >= 1; --k) {
            // Added oldest first, because the last entry is treated everywhere as the current
            // lactation. Calvings lie at least 345 days apart and a lactation ends after 320 at
            // the latest, so two never overlap.
            Lactation l;
            l.calving = calving - k * 375 + rng_.between(-15, 15);
            l.calvingCode = QStringLiteral("0");
            l.termination = l.calving + rng_.between(280, 320);
            l.terminationCode = QStringLiteral("D1");
            // A cow peaking at 37 litres averages 7,770 for the lactation, with about 326 kg of
            // fat and 264 kg of protein.
            l.milk = std::lround(rng_.normal(cow.peakMilk * 210, 600));
            l.fatKg = std::lround(l.milk * 0.042);
            l.proteinKg = std::lround(l.milk * 0.034);
            cow.lactations.push_back(l);
        }
        // She is carrying the calf of her current lactation.
        cow.pregnant = true;
        cow.conception = calving - 282;
        cow.conceptionSire = sire;
        cow.conceptionCode = QStringLiteral("MA");
        cow.status = QStringLiteral("Dry");
        // This calving lies up to 364 days before the simulation starts. Processing it plays out
        // the heats, matings and treatments of that lactation, which puts the cows at different
        // stages from the beginning. Nothing has raised the pregnancy number yet, so the step
        // matches when it comes up.
        schedule(calving, Step::Calve, a, cow.pregnancy);
    }
    // Heifers and calves of the two years before: the replacements of the first seasons.
    const int young = herd.target * 6 / 10;
    // A herd with a target of 500 gets 300 young animals, born over the 700 days before the start.
    for (int i = 0; i < young; ++i) {
        const Day born = simulationStart_ - rng_.between(0, 700);
        const int dam = founders[size_t(rng_.between(0, int(founders.size()) - 1))];
        std::vector<int> sires;
        for (int j = 0; j < int(bulls.size()); ++j)
            if (bulls[size_t(j)].national && bulls[size_t(j)].born <= born - 3 * Year
                && bulls[size_t(j)].born >= born - 10 * Year)
                sires.push_back(j);
        const int sire = sires.empty() ? -1 : sires[size_t(rng_.between(0, int(sires.size()) - 1))];
        const int a = newAnimal(h, born, sire, dam, -1);
        // The flag and the herd's count go together: calve and terminate take a replacement off
        // the count by this flag.
        animals[size_t(a)].replacement = true;
        ++herd.youngReplacements;
        // An animal already past mating age starts in the first 30 days instead. The oldest is
        // then at most 730 days old, which is under the 770 at which service sells an empty
        // heifer.
        schedule(std::max(born + rng_.between(430, 470), simulationStart_ + rng_.between(1, 30)),
                 Step::StartMating, a);
    }
    // Every founder cow counts as a milking cow, those about to calve for the first time too.
    herd.milking = target;
}

// --- the life of the herd ------------------------------------------------------------------------

void FarmModel::join(int a, int h)
{
    // The slot remembers her position in the herd's list, so that leave can take her out without a
    // search.
    Animal &animal = animals[size_t(a)];
    Herd &herd = herds[size_t(h)];
    animal.herd = h;
    animal.slot = int(herd.current.size());
    herd.current.push_back(a);
}

// Moves the last animal of the list into the gap and shortens the list, which costs the same for a
// herd of any size but changes its order. It must not be called while looping over that list.
void FarmModel::leave(int a)
{
    Animal &animal = animals[size_t(a)];
    Herd &herd = herds[size_t(animal.herd)];
    const int last = herd.current.back();
    herd.current[size_t(animal.slot)] = last;
    animals[size_t(last)].slot = animal.slot;
    herd.current.pop_back();
    // Comes last because the animal leaving may herself be the last of the list, and the lines
    // above would then set her slot again.
    animal.slot = -1;
}

// The filter for the recorded period sits here, so the callers change the animals' state in the
// warm-up exactly as they do later, only without rows.
void FarmModel::record(EventRow row)
{
    if (recording(row.date))
        sink_.event(row);
}

void FarmModel::process(const Pending &p)
{
    // The three herd steps are handled before anything else because their index does not refer to
    // an animal.
    if (p.step == Step::Season) {
        season(p.day);
        return;
    }
    if (p.step == Step::HerdTest) {
        herdTest(p.who, p.day);
        return;
    }
    if (p.step == Step::HerdTreat) {
        herdTreat(p.who, p.day, p.arg);
        return;
    }
    Animal &a = animals[size_t(p.who)];
    // A sold or dead animal may still have steps queued, among them a death, which no epoch
    // cancels; they all end here.
    if (a.terminated)
        return;
    if (p.epoch >= 0 && p.epoch != a.epoch)
        return;
    switch (p.step) {
    case Step::Calve:
        // The number carried by the step must be that of the present pregnancy, so a calving
        // queued for a lost one does nothing.
        if (p.arg == a.pregnancy && a.pregnant)
            calve(p.who, p.day);
        break;
    case Step::Heat: heat(p.who, p.day); break;
    case Step::Service: service(p.who, p.day); break;
    case Step::PregTest: pregTest(p.who, p.day, false); break;
    case Step::ConfirmTest:
        if (a.pregnant && p.arg == a.pregnancy)
            pregTest(p.who, p.day, true);
        break;
    case Step::DryOff:
        // A negative argument means a cow given up, who has no pregnancy to match; any other must
        // belong to the calf she carries now.
        if (p.arg < 0 || (a.pregnant && p.arg == a.pregnancy))
            dryOff(p.who, p.day);
        break;
    case Step::Treat: treat(p.who, p.day, p.arg); break;
    case Step::Condition: conditionScore(p.who, p.day); break;
    case Step::VetVisit: vetVisit(p.who, p.day); break;
    // The argument indexes deathCodes, so the draws from 0 to 4 in calve must follow that table's
    // length.
    case Step::Die: terminate(p.who, p.day, QString::fromLatin1(deathCodes[p.arg])); break;
    case Step::SellCalf: terminate(p.who, p.day, QStringLiteral("SD")); break;
    case Step::StartMating:
        a.status = QStringLiteral("Heifer");
        service(p.who, p.day);
        break;
    case Step::GiveUp:
        // Queued at calving for 250 days later. If she is still empty then, she milks on to 290 to
        // 320 days and dryOff sells her because she is given up.
        if (!a.pregnant) {
            a.givenUp = true;
            schedule(a.calving + rng_.between(290, 320), Step::DryOff, p.who, -1);
        }
        break;
    case Step::Transfer: transfer(p.who, p.day); break;
    case Step::Abort:
        // The argument is the pregnancy number times ten plus a digit, so 41 belongs to pregnancy
        // 4. The digit is not read; abort goes by the days carried.
        if (a.pregnant && p.arg / 10 == a.pregnancy)
            abort(p.who, p.day);
        break;
    default: break;
    }
}

// Records the calving, makes the calves, opens a new lactation and queues its events. The row is
// filled from the conception first, because those fields are cleared further down. A late abortion
// also comes through here, marked by conception code CA.
void FarmModel::calve(int a, Day day)
{
    Animal *cow = &animals[size_t(a)];
    const bool aborted = cow->conceptionCode == QLatin1String("CA");
    QString code = QStringLiteral("CN");
    if (aborted) {
        code = QStringLiteral("CA");
    } else {
        // The shares are 86 per cent CN, 6 CE, 2.5 CH, 0.5 CS, 1 CM and 4 CI.
        const double r = rng_.real();
        code = r < 0.86    ? QStringLiteral("CN")
               : r < 0.92  ? QStringLiteral("CE")
               : r < 0.945 ? QStringLiteral("CH")
               : r < 0.95  ? QStringLiteral("CS")
               : r < 0.96  ? QStringLiteral("CM")
                           : QStringLiteral("CI");
    }
    EventRow row;
    row.animal = a;
    row.date = day;
    row.code = code;
    row.sire = cow->conceptionSire;
    row.conception = cow->conception;
    row.donor = cow->donor;
    row.recovery = cow->donor >= 0 ? cow->recovery : 0;
    row.staff = QStringLiteral("FMR");
    const bool twins = !aborted && rng_.chance(0.035);
    const int calves = twins ? 2 : 1;
    const int herd = cow->herd;
    const int sire = cow->conceptionSire;
    for (int c = 0; c < calves; ++c) {
        const bool female = rng_.chance(0.5);
        // Sex and fate each gain one letter per calf, so twins may read "FM" with "LS".
        row.calfSex += female ? QLatin1Char('F') : QLatin1Char('M');
        const bool dead = aborted || rng_.chance(0.04);
        QChar fate = dead ? QLatin1Char('D') : QLatin1Char('L');
        int calfId = 0;
        QString calfNationalId;
        if (!dead && female) {
            const int calf = newAnimal(herd, day, sire, a, -1);
            // newAnimal may have moved the vector, so the old pointer must not be used again.
            cow = &animals[size_t(a)];
            Animal &heifer = animals[size_t(calf)];
            heifer.twin = twins;
            heifer.aiet = cow->conceptionCode == QLatin1String("MN")   ? QStringLiteral("N")
                          : cow->conceptionCode == QLatin1String("ME") ? QStringLiteral("E")
                                                                       : QStringLiteral("A");
            calfId = heifer.cowId;
            calfNationalId = heifer.nationalId;
            Herd &h = herds[size_t(herd)];
            // With a target of 500, live heifer calves are kept until 270 young replacements stand
            // in the herd; those born beyond that are sold within 100 days.
            if (h.youngReplacements < h.target * 54 / 100) {
                heifer.replacement = true;
                ++h.youngReplacements;
                schedule(day + rng_.between(430, 470), Step::StartMating, calf);
                if (rng_.chance(0.03))
                    schedule(day + rng_.between(91, 700), Step::Die, calf, rng_.between(0, 4));
            } else {
                schedule(day + rng_.between(4, 100), Step::SellCalf, calf);
            }
            // Queued beside the mating or the sale. Whichever step removes the calf first makes
            // process ignore the others.
            if (rng_.chance(0.04))
                schedule(day + rng_.between(1, 90), Step::Die, calf, 0);
        } else if (!dead && rng_.chance(0.4)) {
            // A reared bull calf, two in five of those born alive, goes into the bulls and not the
            // animals, so no steps are queued for him. His dam is an index into animals, unlike a
            // national bull's, and damIsAnimal tells the two apart.
            Herd &h = herds[size_t(herd)];
            Bull b;
            b.nationalId = QStringLiteral("M%1").arg(++nextBullNumber_, 8, 10, QLatin1Char('0'));
            // Numbered as the program numbers a bull calf: the herd's next plain number, which
            // makes it one of the farm's natural bulls, so that the program's next proposal
            // follows on from the herd's LastBullID.
            b.bullId = QString::number(++h.lastBullId);
            b.localBullId = b.bullId;
            b.herdCode = h.code;
            b.name = QStringLiteral("%1 Calf %2").arg(h.name).arg(h.lastBullId).left(40);
            b.breed = breedOfCalf(sire >= 0 ? bulls[size_t(sire)].breed : QStringLiteral("XXXX"),
                                  cow->breed);
            b.born = day;
            b.sire = sire;
            b.dam = a;
            b.damIsAnimal = true;
            bulls.push_back(b);
            calfId = h.lastBullId;
            calfNationalId = b.nationalId;
        } else if (!dead) {
            fate = QLatin1Char('S');
        }
        row.calfFate += fate;
        if (c == 0) {
            row.calfId = calfId;
            row.calfNationalId = calfNationalId;
        } else {
            row.calfId2 = calfId;
            row.calfNationalId2 = calfNationalId;
        }
    }
    row.calfSize = aborted             ? QStringLiteral("S")
                   : rng_.chance(0.85) ? QStringLiteral("N")
                   : rng_.chance(0.5)  ? QStringLiteral("S")
                                       : QStringLiteral("L");
    record(row);

    Herd &h = herds[size_t(herd)];
    // An empty list of lactations marks a first calving, so this has to be settled before the new
    // lactation is added below.
    if (cow->lactations.empty() && cow->replacement)
        --h.youngReplacements;
    if (cow->lactations.empty() && day > simulationStart_)
        ++h.milking;
    Lactation l;
    l.calving = day;
    l.calvingCode = code == QLatin1String("CI") ? QStringLiteral("1")
                    : aborted                   ? QStringLiteral("2")
                                                : QStringLiteral("0");
    cow->lactations.push_back(l);
    cow->calving = day;
    cow->calvingCode = code == QLatin1String("CA")   ? QStringLiteral("A")
                       : code == QLatin1String("CI") ? QStringLiteral("I")
                                                     : QStringLiteral("N");
    cow->dryOff = 0;
    cow->inMilk = true;
    cow->status = QStringLiteral("In Milk");
    cow->lastMating = 0;
    cow->lastMatingSire = -1;
    cow->confirmed = false;
    cow->matings = cow->heats = cow->services = 0;
    cow->donor = -1;
    cow->recovery = 0;
    cow->pregnant = false;
    cow->givenUp = false;
    ++cow->pregnancy;
    // Cancels the heats, services, visits and scores still queued from the last lactation. It must
    // come before the scheduling below, as each new step is stamped with the epoch of that moment.
    ++cow->epoch;
    cow->mastitis.clear();
    cow->peakCellCount = 0;
    cow->mastitisCount = 0;
    const size_t lact = cow->lactations.size();
    // Only the second calving raises her peak, by 12 per cent: from 37 litres to about 41.4, where
    // it stays.
    cow->peakMilk *= lact == 1 ? 1.0 : lact == 2 ? 1.12 : 1.0;

    // Three cows in a thousand die at calving. The lactation is already open, so terminate closes
    // it, and returning here leaves nothing queued for her.
    if (rng_.chance(0.003)) {
        terminate(a, day, QStringLiteral("XC"));
        return;
    }
    if (rng_.chance(0.025))
        schedule(day + rng_.between(1, 365), Step::Die, a, rng_.between(0, 4));
    if (rng_.chance(0.04))
        schedule(day + rng_.between(1, 2), Step::Treat, a, Membranes);
    if (rng_.chance(0.004))
        schedule(day + 1, Step::Treat, a, Prolapse);
    if (rng_.chance(0.05))
        schedule(day + rng_.between(8, 20), Step::Treat, a, Metritis);
    // Only from the third lactation on.
    if (lact > 2 && rng_.chance(0.04))
        schedule(day + 1, Step::Treat, a, MilkFever);
    if (rng_.chance(0.3))
        schedule(day + rng_.between(3, 250), Step::Treat, a, Mastitis);
    if (rng_.chance(0.1))
        schedule(day + rng_.between(60, 280), Step::Treat, a, Mastitis);
    if (rng_.chance(0.12))
        schedule(day + rng_.between(10, 250), Step::Treat, a, Lameness);
    if (rng_.chance(0.01))
        schedule(day + rng_.between(10, 250), Step::Treat, a, Eye);
    schedule(day + rng_.between(2, 5), Step::Condition, a);
    schedule(day + rng_.between(55, 65), Step::Condition, a);
    schedule(day + rng_.between(140, 160), Step::Condition, a);
    schedule(day + rng_.between(210, 230), Step::Condition, a);
    if (rng_.chance(0.36))
        schedule(day + rng_.between(28, 38), Step::VetVisit, a);
    // Both heats fall before the first service, which comes at 50 days at the earliest, and each
    // is seen in only some of the cows.
    if (rng_.chance(0.7))
        schedule(day + rng_.between(20, 30), Step::Heat, a);
    if (rng_.chance(0.6))
        schedule(day + rng_.between(40, 48), Step::Heat, a);
    schedule(day + rng_.between(50, 75), Step::Service, a);
    schedule(day + 250, Step::GiveUp, a);
    // transfer needs a second herd to choose from, hence the test.
    if (herds.size() > 1 && rng_.chance(0.01))
        schedule(day + rng_.between(30, 200), Step::Transfer, a);
}

void FarmModel::heat(int a, Day day)
{
    Animal &cow = animals[size_t(a)];
    if (cow.pregnant)
        return;
    record({a, day, QStringLiteral("H")});
    // A heat on or after the last mating shows that it did not hold, so its sire and any
    // confirmation are cleared.
    if (day >= cow.lastMating) {
        cow.lastMating = day;
        cow.lastMatingSire = -1;
        cow.confirmed = false;
    }
    if (day > cow.calving)
        ++cow.heats;
}

// Returns the bull's index and sets the event code, both of which service needs. The code also
// decides the straws used, the chance of conception and whether a donor is looked for.
int FarmModel::chooseSire(int a, Day day, QString &code)
{
    (void)day;
    const Animal &cow = animals[size_t(a)];
    const bool heifer = cow.lactations.empty();
    // The count covers services already given since the last calving, so from the fourth on she
    // goes to the herd's own bull.
    if (cow.services >= 3 || seasonBulls_.empty()) {
        code = QStringLiteral("MN");
        return herds[size_t(cow.herd)].naturalBull;
    }
    const double r = rng_.real();
    if (heifer)
        code = r < 0.35 ? QStringLiteral("MS") : QStringLiteral("MA");
    else
        code = r < 0.86   ? QStringLiteral("MA")
               : r < 0.89 ? QStringLiteral("MA2")
               : r < 0.90 ? QStringLiteral("MA3")
               : r < 0.91 ? QStringLiteral("MA4")
               : r < 0.98 ? QStringLiteral("MS")
                          : QStringLiteral("ME");
    return seasonBulls_[size_t(rng_.between(0, int(seasonBulls_.size()) - 1))];
}

// Mates the animal and settles the outcome at once: a pregnancy queues its calving, test and
// dry-off, a failure queues another service or a test. An animal that has run out of time or tries
// leaves this cycle instead.
void FarmModel::service(int a, Day day)
{
    Animal *cow = &animals[size_t(a)];
    if (cow->pregnant || cow->givenUp)
        return;
    const bool heifer = cow->lactations.empty();
    if (heifer && day - cow->born > 770) {
        // Not in calf in time: sold as an empty heifer.
        cow->givenUp = true;
        terminate(a, day, QStringLiteral("SI"));
        return;
    }
    // After six services, or more than 230 days from calving, no more are tried; she is milked out
    // and dryOff then sells her.
    if (!heifer && (cow->services >= 6 || day - cow->calving > 230)) {
        cow->givenUp = true;
        schedule(cow->calving + rng_.between(290, 320), Step::DryOff, a, -1);
        return;
    }
    QString code;
    const int sire = chooseSire(a, day, code);
    cow = &animals[size_t(a)];
    EventRow row{a, day, code, sire};
    row.staff = QStringLiteral("FMR");
    int donor = -1;
    if (code == QLatin1String("ME")) {
        const Herd &h = herds[size_t(cow->herd)];
        // An embryo needs a donor from the same herd, another cow with at least two lactations.
        // Ten random picks are allowed; if none fits, the service becomes an ordinary MA.
        for (int tries = 0; tries < 10 && donor < 0; ++tries) {
            const int candidate = h.current[size_t(rng_.between(0, int(h.current.size()) - 1))];
            if (candidate != a && animals[size_t(candidate)].lactations.size() >= 2)
                donor = candidate;
        }
        if (donor < 0)
            code = row.code = QStringLiteral("MA");
        row.donor = donor;
        row.recovery = donor >= 0 ? day - 7 : 0;
    }
    record(row);
    cow->lastServiceSire = sire;
    // Straws: one for AI and sexed semen, a part of one for a split straw.
    if (code != QLatin1String("MN") && code != QLatin1String("ME")) {
        // The digit after the two letters is the number of parts: MA2 uses 0.5 of a straw, MA4
        // 0.25, and plain MA or MS a whole one.
        const double straws = code.size() < 3 ? 1.0 : 1.0 / code.mid(2).toDouble();
        for (TeamBull &t : team)
            if (t.bull == sire)
                t.used += straws;
    }
    // An embryo is already seven days old at transfer, so conception, and with it the due date,
    // counts from a week earlier.
    const Day serviceDate = code == QLatin1String("ME") ? day - 7 : day;
    if (day > cow->calving && day >= cow->lastMating) {
        cow->lastMating = serviceDate;
        cow->lastMatingSire = sire;
        cow->confirmed = false;
        cow->donor = donor;
        cow->recovery = donor >= 0 ? day - 7 : 0;
    }
    if (day > cow->calving)
        ++cow->matings;
    ++cow->services;

    // Semen starts at 0.47 and loses 0.015 per lactation after the first, so a cow in her third
    // has 0.44. Heifers are taken first, since size() - 1 would wrap round on their empty list.
    const double p = heifer ? 0.58
                     : code == QLatin1String("MN") || code == QLatin1String("ME")
                         ? 0.5
                         : std::max(0.3, 0.47 - 0.015 * double(cow->lactations.size() - 1));
    if (rng_.chance(p)) {
        cow->pregnant = true;
        cow->conception = serviceDate;
        cow->conceptionSire = sire;
        cow->conceptionCode = code;
        // The new number goes into the steps queued below and ties them to this pregnancy alone.
        ++cow->pregnancy;
        const Day due = serviceDate + (cow->breed.startsWith(QLatin1Char('J')) ? 279 : 282)
                        + rng_.between(-4, 4);
        if (rng_.chance(0.015))
            schedule(serviceDate + rng_.between(140, 240), Step::Abort, a, cow->pregnancy * 10 + 1);
        else if (rng_.chance(0.006))
            schedule(serviceDate + rng_.between(60, 140), Step::Abort, a, cow->pregnancy * 10);
        schedule(due, Step::Calve, a, cow->pregnancy);
        if (rng_.chance(0.92))
            schedule(day + rng_.between(35, 55), Step::PregTest, a);
        // Aims at 60 days before calving, give or take 5, but never sooner than 30 days after the
        // service. A heifer is not in milk and needs no dry-off.
        if (!heifer)
            schedule(std::max(day + 30, due - 60 + rng_.between(-5, 5)), Step::DryOff, a,
                     cow->pregnancy);
    } else if (rng_.chance(0.8)) {
        // Four failures in five are served again about three weeks later. The others go unnoticed
        // until the pregnancy test, which finds them empty and queues the next service.
        schedule(day + rng_.between(18, 24), Step::Service, a);
    } else {
        schedule(day + rng_.between(35, 55), Step::PregTest, a);
    }
}

// Writes PI for a first positive test, PC for a confirming one and PE for an empty animal. Only
// about one first positive in five is tested again.
void FarmModel::pregTest(int a, Day day, bool confirm)
{
    Animal &cow = animals[size_t(a)];
    EventRow row{a, day};
    row.staff = QStringLiteral("VET");
    if (cow.pregnant) {
        row.code = confirm ? QStringLiteral("PC") : QStringLiteral("PI");
        row.sire = cow.conceptionSire;
        row.conception = cow.conception;
        row.donor = cow.conceptionCode == QLatin1String("ME") ? cow.donor : -1;
        record(row);
        cow.confirmed = cow.conception == cow.lastMating;
        if (!confirm && rng_.chance(0.18))
            schedule(day + rng_.between(50, 80), Step::ConfirmTest, a, cow.pregnancy);
    } else {
        row.code = QStringLiteral("PE");
        record(row);
        // The last mating did not hold, so its sire and donor are forgotten before she is served
        // again.
        cow.lastMatingSire = -1;
        cow.confirmed = false;
        cow.donor = -1;
        cow.recovery = 0;
        schedule(day + rng_.between(3, 12), Step::Service, a);
    }
}

// Fills in the drug part of a row, so it must be called once the date is set and before the row is
// recorded. It also books the use and updates the animal's withholding.
void FarmModel::giveDrug(EventRow &row, int drug, int a)
{
    Drug &d = drugs[size_t(drug)];
    row.drug = drug + 1;
    row.disease = row.disease ? row.disease : d.disease;
    row.amount = d.amount;
    row.session = rng_.between(1, 2);
    // Treatments before the records begin would give a negative year, so the index is clamped; the
    // use itself is booked only in the recorded period.
    const int year =
        std::clamp(toDate(row.date).year() - toDate(start).year(), 0, shape_.years + 1);
    // Product 10234 used in 2020 gives batch B2342020.
    row.batch = QStringLiteral("B%1%2")
                    .arg(d.productId % 1000, 3, 10, QLatin1Char('0'))
                    .arg(toDate(row.date).year());
    if (recording(row.date)) {
        d.used += d.amount;
        drugUse[size_t(drug)][size_t(year)] += d.amount;
    }
    // The withholding the treatment sets, when it ends no earlier than the one running.
    Animal &cow = animals[size_t(a)];
    // The animal keeps the day of treatment and the drug, not the end, so both ends are worked out
    // here. A drug with 3 days given on day 100 ends on 103 and does not replace one with 35 days
    // given on day 90, which runs to 125.
    if (d.whMilk > 0
        && row.date + d.whMilk
               >= cow.whMilk + (cow.whMilkDrug ? drugs[size_t(cow.whMilkDrug - 1)].whMilk : 0)) {
        cow.whMilk = row.date;
        cow.whMilkDrug = drug + 1;
        cow.drugSession = row.session;
    }
    if (row.date + d.whMeat
        >= cow.whMeat + (cow.whMeatDrug ? drugs[size_t(cow.whMeatDrug - 1)].whMeat : 0)) {
        cow.whMeat = row.date;
        cow.whMeatDrug = drug + 1;
    }
}

void FarmModel::dryOff(int a, Day day)
{
    Animal &cow = animals[size_t(a)];
    // Two dry-offs can be queued for a cow given up both in service and by the GiveUp step, and a
    // cow already dry has nothing to end.
    if (!cow.inMilk)
        return;
    const Herd &h = herds[size_t(cow.herd)];
    // Reasons for selling are tried in turn, and a cow who escapes one draw goes on to the next.
    // Only being given up is certain. The herd counts as too large beyond 2 per cent over target,
    // so above 510 for a target of 500.
    QString cull;
    if (cow.givenUp)
        cull = QStringLiteral("SI");
    else if (cow.cellBase > 220 && rng_.chance(0.5))
        cull = QStringLiteral("SM");
    else if (cow.lactations.size() >= 8 && rng_.chance(0.5))
        cull = QStringLiteral("SA");
    else if (h.milking > h.target + h.target / 50 && rng_.chance(0.6))
        cull = rng_.chance(0.4) ? QStringLiteral("SD") : QStringLiteral("SP");
    else if (rng_.chance(0.03))
        cull = rng_.chance(0.5) ? QStringLiteral("SL") : QStringLiteral("SU");
    if (!cull.isEmpty()) {
        // She is still in milk at this point, which is how terminate knows to close her lactation
        // with the sale's code.
        terminate(a, day, cull);
        return;
    }
    const double r = rng_.real();
    EventRow row{a, day,
                 r < 0.8    ? QStringLiteral("D1")
                 : r < 0.92 ? QStringLiteral("D4")
                 : r < 0.97 ? QStringLiteral("D2")
                            : QStringLiteral("D3")};
    row.staff = QStringLiteral("FMR");
    row.calvingDate = cow.calving;
    row.calvingCode = cow.calvingCode;
    // Before record, so that the dry-off row carries the drug.
    giveDrug(row, DryCowTube, a);
    record(row);
    cow.inMilk = false;
    cow.dryOff = day;
    cow.status = QStringLiteral("Dry");
    cow.lactations.back().termination = day;
    cow.lactations.back().terminationCode = row.code;
    if (rng_.chance(0.6))
        conditionScore(a, day);
}

// The one way out of a herd, by sale or death: records it, closes an open lactation, corrects the
// herd's counts and takes her off its list.
void FarmModel::terminate(int a, Day day, const QString &code)
{
    Animal &cow = animals[size_t(a)];
    // A second call would lower the counts again and use a slot that is no longer hers.
    if (cow.terminated)
        return;
    record({a, day, code});
    cow.terminated = day;
    cow.terminationCode = code;
    cow.status =
        code.startsWith(QLatin1Char('S')) ? QStringLiteral("Sold") : QStringLiteral("Dead");
    if (cow.inMilk) {
        cow.lactations.back().termination = day;
        cow.lactations.back().terminationCode = code;
        cow.inMilk = false;
    }
    Herd &h = herds[size_t(cow.herd)];
    // Dry cows count as milking here too: any animal that has calved is in that count, and one
    // that has not is in the other only if kept as a replacement.
    if (!cow.lactations.empty())
        --h.milking;
    else if (cow.replacement)
        --h.youngReplacements;
    leave(a);
    ++cow.epoch;
}

// Gives one treatment and records it. For mastitis the hundreds of the argument hold the day of
// the course: 0, 100 and 200 are the first, second and third day.
void FarmModel::treat(int a, Day day, int kind)
{
    // The event code, drug and who treats, by Treatment.
    struct Kind {
        const char *code;
        int drug;
        const char *staff;
    };
    // Indexed by Treatment, so the rows must keep that order.
    static const Kind kinds[] = {{"TM", MastitisTube, "FMR"},      {"TL", Penicillin, "FMR"},
                                 {"TUM", Oxytetracycline, "FMR"},  {"TUR", Pessary, "VET"},
                                 {"TUP", AntiInflammatory, "VET"}, {"TI", Calcium, "FMR"},
                                 {"TE", EyeOintment, "FMR"}};
    Animal &cow = animals[size_t(a)];
    const int repeat = kind / 100;
    kind %= 100;
    if (kind == Mastitis && !cow.inMilk)
        return;
    if (kind == Mastitis) {
        // Only the first day counts as a new case and raises the cell counts that herdTest reads
        // for the next 20 to 50 days.
        if (repeat == 0) {
            ++cow.mastitisCount;
            cow.cellsHighUntil = day + rng_.between(20, 50);
        }
        // A case is treated on three days running.
        if (repeat < 2)
            schedule(day + 1, Step::Treat, a, Mastitis + 100 * (repeat + 1));
    }
    const Kind &k = kinds[kind];
    EventRow row{a, day, QString::fromLatin1(k.code)};
    row.staff = QString::fromLatin1(k.staff);
    giveDrug(row, k.drug, a);
    record(row);
}

void FarmModel::conditionScore(int a, Day day)
{
    Animal &cow = animals[size_t(a)];
    const double dim = day - cow.calving;
    const double mean = !cow.inMilk ? 5.0 : dim < 20 ? 4.9 : dim < 100 ? 4.3 : 4.6;
    // Rounded to half points, so a draw of 4.62 becomes 4.5, and then kept between 3 and 6.5. A
    // dry cow's mean is 5.0, which is why dryOff marks her dry before it calls this.
    const double score = std::clamp(std::round(rng_.normal(mean, 0.4) * 2) / 2, 3.0, 6.5);
    EventRow row{a, day, QStringLiteral("LC")};
    row.condition = score;
    record(row);
    cow.condition = score;
    cow.conditionDate = day;
}

void FarmModel::vetVisit(int a, Day day)
{
    const double r = rng_.real();
    EventRow row{a, day};
    row.staff = QStringLiteral("VET");
    if (r < 0.65) {
        row.code = QStringLiteral("VO");
    } else if (r < 0.9) {
        row.code = QStringLiteral("VN");
        row.vetCheck = QString::fromLatin1(rng_.pick(vetReasons, int(std::size(vetReasons))));
        // VN and VR both bring her back in 10 to 21 days, so visits go on until one ends in VO or
        // a new calving or a departure cancels the next.
        schedule(day + rng_.between(10, 21), Step::VetVisit, a);
    } else {
        row.code = QStringLiteral("VR");
        schedule(day + rng_.between(10, 21), Step::VetVisit, a);
    }
    record(row);
}

void FarmModel::transfer(int a, Day day)
{
    Animal &cow = animals[size_t(a)];
    const int from = cow.herd;
    // Adding between 1 and one less than the number of herds, then wrapping, can never give her
    // own herd: of three herds, from 2 by 1 leads to 0.
    const int to = (from + rng_.between(1, int(herds.size()) - 1)) % int(herds.size());
    EventRow row{a, day, QStringLiteral("LT")};
    row.transferFrom = from;
    row.transferTo = to;
    record(row);
    const bool milking = !cow.lactations.empty();
    // leave must come first, since it finds her by the herd and slot that join then overwrites.
    // The epoch stays as it is, so her queued steps go with her.
    leave(a);
    herds[size_t(from)].milking -= milking ? 1 : 0;
    join(a, to);
    herds[size_t(to)].milking += milking ? 1 : 0;
    herds[size_t(to)].lastCowId = std::max(herds[size_t(to)].lastCowId, cow.cowId);
}

void FarmModel::abort(int a, Day day)
{
    Animal &cow = animals[size_t(a)];
    // An abortion late in the pregnancy starts a lactation; an early one does not.
    if (day - cow.conception >= 140) {
        cow.conceptionCode = QStringLiteral("CA");
        calve(a, day);
        return;
    }
    record({a, day, QStringLiteral("A")});
    cow.pregnant = false;
    ++cow.pregnancy;
    // Drops the calving, test and dry-off queued for the lost calf. The service below must be
    // queued after this, or it would be dropped with them.
    ++cow.epoch;
    cow.confirmed = false;
    schedule(day + rng_.between(20, 30), Step::Service, a);
}

// Gives the litres of one test day from the cow's peak, her days in milk and the stage of her
// pregnancy.
double FarmModel::testMilk(const Animal &cow, Day day)
{
    // Wood's lactation curve with its peak about 50 days after calving.
    const double t = std::max(1, day - cow.calving);
    const double b = 0.2;
    const double c = 0.004;
    const double peakAt = b / c;
    // Scales the curve so that it reaches exactly her peak at 0.2 / 0.004 = 50 days; there c times
    // t equals b, hence the exponent.
    const double a = cow.peakMilk / (std::pow(peakAt, b) * std::exp(-b));
    double milk = a * std::pow(t, b) * std::exp(-c * t) * rng_.normal(1.0, 0.07);
    // After 150 days carrying she loses 0.2 per cent a day: at 200 days the yield is multiplied by
    // 0.9, and never by less than 0.5.
    if (cow.pregnant && day - cow.conception > 150)
        milk *= std::max(0.5, 1.0 - 0.002 * (day - cow.conception - 150));
    return std::max(2.0, std::round(milk * 10) / 10);
}

// Tests the herd's cows in milk, carries each lactation's totals forward and sends one row per cow
// and one with the herd's averages. The cows' state is updated in the warm-up as well, so the
// first recorded test continues running totals.
void FarmModel::herdTest(int h, Day day)
{
    Herd &herd = herds[size_t(h)];
    HerdTestRow avg{h, day, 0, 0, 0, 0, 0, 0};
    double cells = 0;
    for (int a : herd.current) {
        Animal &cow = animals[size_t(a)];
        // Cows are left out for the first three days after calving.
        if (!cow.inMilk || day - cow.calving < 4)
            continue;
        Lactation &l = cow.lactations.back();
        const double milk = testMilk(cow, day);
        const double dim = day - cow.calving;
        const bool jersey = cow.breed.startsWith(QLatin1Char('J'));
        // Fat rises as the lactation goes on: for a cow other than a Jersey the mean is 4.1 at 60
        // days and 4.4 at 160.
        const double fat =
            std::round(
                std::clamp(rng_.normal((jersey ? 5.2 : 4.1) + 0.003 * (dim - 60), 0.25), 2.5, 7.5)
                * 100)
            / 100;
        const double protein =
            std::round(
                std::clamp(rng_.normal((jersey ? 3.9 : 3.3) + 0.0015 * (dim - 60), 0.15), 2.5, 5.5)
                * 100)
            / 100;
        double cellCount = cow.cellBase * std::exp(rng_.normal(0, 0.5));
        // A recent case of mastitis multiplies her usual count by 5 to 15.
        if (day < cow.cellsHighUntil)
            cellCount *= rng_.between(5, 15);
        const int cc = std::max(10, int(std::lround(cellCount)));
        ++l.tests;
        // Built before lastMilk is overwritten below, because the row also holds the milk of the
        // previous test, or 0 at the first.
        const TestDayRow row{
            a, cow.calving, day, l.tests, milk, fat, protein, cc, l.tests > 1 ? l.lastMilk : 0};
        // Today's yield stands for all the days since the last test, or since calving at the
        // first: 30 litres after 31 days add 930. The kilograms below are worked out anew from the
        // whole total at today's percentages.
        l.milk += milk * double(day - (l.lastTest ? l.lastTest : cow.calving));
        l.fatKg = l.milk * fat / 100;
        l.proteinKg = l.milk * protein / 100;
        l.lastTest = day;
        l.lastMilk = milk;
        cow.lastTest = day;
        cow.lastLitres = milk;
        cow.lastSolids = milk * fat / 100 + milk * protein / 100;
        cow.lastCellCount = cc;
        // One letter per test, L under 150, M under 400 and H from there on; the last 16 are kept.
        cow.mastitis += cc < 150   ? QLatin1Char('L')
                        : cc < 400 ? QLatin1Char('M')
                                   : QLatin1Char('H');
        cow.mastitis = cow.mastitis.right(16);
        cow.peakCellCount = std::max(cow.peakCellCount, cc);
        if (recording(day))
            sink_.testDay(row);
        ++avg.totalCows;
        avg.freshCows += dim < 30 ? 1 : 0;
        avg.milk += milk;
        avg.fatPercent += fat;
        avg.proteinPercent += protein;
        cells += cc;
    }
    // The fields hold sums until they are divided here, and a herd with no cow tested gets no row
    // and no division by zero.
    if (avg.totalCows > 0 && recording(day)) {
        avg.milk /= avg.totalCows;
        avg.fatPercent /= avg.totalCows;
        avg.proteinPercent /= avg.totalCows;
        avg.cellCount = int(std::lround(cells / avg.totalCows));
        sink_.herdTest(avg);
    }
    // Queued even when no cow was tested, since this step alone keeps the herd's tests going.
    schedule(dayOf(toDate(day).addMonths(1)), Step::HerdTest, h);
}

void FarmModel::herdTreat(int h, Day day, int kind)
{
    // Twice a year the whole herd is vaccinated; twice a year the young stock are drenched, and
    // the cows with them once a year.
    const std::vector<int> animalsNow = herds[size_t(h)].current;
    // The drench falls in May and November, so the cows get it only in November and the animals
    // that have not calved both times.
    const bool cowsToo = kind == 1 && toDate(day).month() >= 7;
    for (int a : animalsNow) {
        if (kind == 1 && !cowsToo && !animals[size_t(a)].lactations.empty())
            continue;
        EventRow row{a, day, QStringLiteral("TH")};
        row.staff = QStringLiteral("FMR");
        giveDrug(row, kind == 0 ? Vaccine : Drench, a);
        record(row);
    }
    schedule(dayOf(toDate(day).addMonths(6)), Step::HerdTreat, h, kind);
}

// Picks up to 12 bulls that chooseSire then draws from, and rebuilds the team from them and the
// herds' own bulls, with the straws used starting again at zero.
void FarmModel::season(Day day)
{
    // The national bulls bought for the season, and the team as it stands.
    std::vector<int> candidates;
    for (int j = 0; j < int(bulls.size()); ++j)
        if (bulls[size_t(j)].national && bulls[size_t(j)].born <= day - 3 * Year
            && bulls[size_t(j)].born >= day - 10 * Year)
            candidates.push_back(j);
    seasonBulls_.clear();
    for (int i = 0; i < 12 && !candidates.empty(); ++i) {
        const int k = rng_.between(0, int(candidates.size()) - 1);
        seasonBulls_.push_back(candidates[size_t(k)]);
        // Taking the bull out of the list keeps him from being picked twice.
        candidates.erase(candidates.begin() + k);
    }
    team.clear();
    for (int b : seasonBulls_) {
        // Between 50 and 300 straws for each full thousand cows: with 3,500 cows the range is 150
        // to 900, and below 2,000 it stays at the basic one.
        const double straws = rng_.between(5, 30) * 10.0 * std::max(1, shape_.milkingCows / 1000);
        team.push_back({b, QStringLiteral("A"), straws, 0});
        if (recording(day))
            semen.push_back({b, day, straws, straws * rng_.between(20, 45)});
    }
    for (const Herd &h : herds)
        team.push_back({h.naturalBull, QStringLiteral("N"), 0, 0});
    schedule(dayOf(toDate(day).addYears(1)), Step::Season, 0);
}

} // namespace qw::farmgen
