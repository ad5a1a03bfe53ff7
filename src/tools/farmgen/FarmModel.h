#pragma once

#include "tools/farmgen/FarmGenerator.h"
#include "tools/farmgen/FarmRandom.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <queue>
#include <vector>

// The farm as a simulation: animals live through their days in date order, and what a farmer
// records of it is handed to a sink as it happens (events, herd-test results) or kept to be
// written at the end (animals, lactations, bulls, the team, drugs).
namespace qw::farmgen {

// Dates are whole day serials (days from 30 December 1899); 0 is no date.
using Day = int;
inline QDate toDate(Day day)
{
    return QDate(1899, 12, 30).addDays(day);
}
inline Day dayOf(const QDate &date)
{
    return Day(QDate(1899, 12, 30).daysTo(date));
}

struct Herd {
    QString code;
    QString name;
    int target = 0; // cows to be milked
    int lastCowId = 0;
    int lastBullId = 0;
    int naturalBull = -1;      // the herd's own bull for the matings after three inseminations
    std::vector<int> current;  // animals in the herd now
    int milking = 0;           // of them, cows in milk or dry
    int youngReplacements = 0; // heifer calves reared and not calved yet
};

struct Bull {
    QString nationalId;
    QString bullId;
    QString localBullId;
    QString herdCode;
    QString name;
    QString commonName;
    QString breed;
    Day born = 0;
    int sire = -1; // bull
    int dam = -1;  // NASIS dam (national bulls) or animal (reared calves)
    bool damIsAnimal = false;
    int mgs = -1; // bull
    bool national = false;
};

struct NasisDam {
    QString nationalId;
    QString herdCode;
    int cowId = 0;
    QString name;
    QString studName;
    QString breed;
    Day born = 0;
    int sire = -1; // bull
    int dam = -1;  // NASIS dam
};

struct Lactation {
    Day calving = 0;
    QString calvingCode; // the centre's digit: "0" normal, "1" induced, "2" aborted
    Day termination = 0;
    QString terminationCode;
    double milk = 0;
    double fatKg = 0;
    double proteinKg = 0;
    int tests = 0;
    Day lastTest = 0;
    double lastMilk = 0;
};

// A female ever kept by the farm, with her record as the program would hold it.
struct Animal {
    QString nationalId;
    int herd = 0;
    int cowId = 0;
    QString name;
    QString studName;
    QString breed;
    Day born = 0;
    int sire = -1;     // bull
    int dam = -1;      // animal
    int nasisDam = -1; // when her dam is known only from the national list
    QString aiet = QStringLiteral("A");
    bool twin = false;

    QString status;
    Day terminated = 0;
    QString terminationCode;
    std::vector<Lactation> lactations;
    Day calving = 0;
    QString calvingCode;
    Day dryOff = 0;
    bool inMilk = false;

    // The last service and its outcome.
    Day lastMating = 0;
    int lastServiceSire = -1; // the bull of her latest service, whatever followed it
    int lastMatingSire = -1;
    bool confirmed = false;
    int matings = 0;
    int heats = 0;
    int donor = -1;
    Day recovery = 0;
    int services = 0;
    bool pregnant = false;
    Day conception = 0;
    int conceptionSire = -1;
    int pregnancy = 0; // counts her pregnancies: the steps of an earlier one are void
    QString conceptionCode;
    bool givenUp = false; // not in calf in time: sold at the end of her lactation
    bool replacement = false;
    int epoch = 0; // pending steps of an earlier epoch are void

    int whMilkDrug = 0;
    Day whMilk = 0;
    int whMeatDrug = 0;
    Day whMeat = 0;
    int drugSession = 0;
    double condition = 0;
    Day conditionDate = 0;
    int mastitisCount = 0;
    Day cellsHighUntil = 0;
    double cellBase = 80;
    double peakMilk = 30;
    Day lastTest = 0;
    double lastLitres = 0;
    double lastSolids = 0;
    int lastCellCount = 0;
    QString mastitis;
    int peakCellCount = 0;
    int slot = -1; // position in her herd's list of current animals
};

struct Drug {
    int productId;
    QString name;
    QString measure;
    double whMilk;
    int whMeat;
    double amount; // a dose
    int disease;   // what it treats, 0 for none
    double bought = 0;
    double used = 0;
};

struct TeamBull {
    int bull;
    QString type; // "A" or "N"
    double stock = 0;
    double used = 0;
};

// One Event row.
struct EventRow {
    EventRow() = default;
    EventRow(int animal, Day date, QString code = {}, int sire = -1)
        : animal(animal),
          date(date),
          code(std::move(code)),
          sire(sire)
    {
    }

    int animal = -1;
    Day date = 0;
    QString code;
    int sire = -1;
    QString staff;
    Day conception = 0;
    int donor = -1;
    Day recovery = 0;
    QString calfSex;
    QString calfSize;
    QString calfFate;
    int calfId = 0;
    QString calfNationalId;
    int calfId2 = 0;
    QString calfNationalId2;
    Day calvingDate = 0;
    QString calvingCode;
    int disease = 0;
    int drug = 0; // index into drugs + 1, 0 for none
    double amount = 0;
    int session = 0;
    QString batch;
    QString vetCheck;
    double condition = 0;
    int transferFrom = -1;
    int transferTo = -1;
};

struct TestDayRow {
    int animal;
    Day calving;
    Day testDate;
    int testNo;
    double milk;
    double fatPercent;
    double proteinPercent;
    int cellCount;
    double previousMilk; // 0 for none
};

struct HerdTestRow {
    int herd;
    Day testDate;
    int totalCows;
    int freshCows;
    double milk;
    double fatPercent;
    double proteinPercent;
    int cellCount;
};

// What the simulation records as it goes, in date order.
class FarmSink {
public:
    virtual ~FarmSink() = default;
    virtual void event(const EventRow &row) = 0;
    virtual void testDay(const TestDayRow &row) = 0;
    virtual void herdTest(const HerdTestRow &row) = 0;
};

class FarmModel {
public:
    FarmModel(const FarmShape &shape, FarmSink &sink);
    // Lives the farm's years; afterwards the fields below hold the farm as it stands.
    void run();
    const FarmShape &shape() const { return shape_; }

    std::vector<Herd> herds;
    std::vector<Bull> bulls;
    std::vector<NasisDam> nasisDams;
    std::vector<Animal> animals;
    std::vector<Drug> drugs;
    std::vector<TeamBull> team;
    struct SemenPurchase {
        int bull;
        Day date;
        double straws;
        double cost;
    };
    std::vector<SemenPurchase> semen;
    // Straws or doses of each drug used in each year of the records (drug, then year).
    std::vector<std::vector<double>> drugUse;
    Day start = 0; // the first day recorded
    Day end = 0;   // the last day recorded

private:
    enum class Step {
        Calve,
        Heat,
        Service,
        PregTest,
        ConfirmTest,
        DryOff,
        Treat,
        Condition,
        VetVisit,
        Die,
        SellCalf,
        StartMating,
        GiveUp,
        Transfer,
        Abort,
        HerdTest,
        HerdTreat,
        Season
    };
    struct Pending {
        Day day;
        quint64 order;
        Step step;
        int who; // animal, or herd for herd steps
        int epoch;
        int arg;
        bool operator>(const Pending &o) const
        {
            return day != o.day ? day > o.day : order > o.order;
        }
    };

    void makeBulls();
    void makeHerds();
    void makeDrugs();
    void foundHerd(int herd);
    int newAnimal(int herd, Day born, int sire, int dam, int nasisDam);
    int newNasisDam(Day born, const QString &breed, int generations);
    void schedule(Day day, Step step, int who, int arg = 0);
    void process(const Pending &p);

    bool recording(Day day) const { return day >= start && day <= end; }
    void record(EventRow row);
    void join(int animal, int herd);
    void leave(int animal);

    void calve(int a, Day day);
    void heat(int a, Day day);
    void service(int a, Day day);
    void pregTest(int a, Day day, bool confirm);
    void dryOff(int a, Day day);
    void terminate(int a, Day day, const QString &code);
    void treat(int a, Day day, int kind);
    void conditionScore(int a, Day day);
    void vetVisit(int a, Day day);
    void transfer(int a, Day day);
    void abort(int a, Day day);
    void herdTest(int herd, Day day);
    void herdTreat(int herd, Day day, int kind);
    void season(Day day);
    void giveDrug(EventRow &row, int drug, int a);

    int chooseSire(int a, Day day, QString &code);
    double testMilk(const Animal &cow, Day day);
    QString breedOfCalf(const QString &sire, const QString &dam) const;
    QString cowName();
    QString bullName();

    FarmShape shape_;
    FarmSink &sink_;
    Random rng_;
    std::priority_queue<Pending, std::vector<Pending>, std::greater<Pending>> queue_;
    quint64 order_ = 0;
    Day simulationStart_ = 0;
    std::vector<int> seasonBulls_; // the national bulls inseminated with this season
    int nextCowNumber_ = 0;
    int nextBullNumber_ = 0;
    int nextDamNumber_ = 0;
};

} // namespace qw::farmgen
