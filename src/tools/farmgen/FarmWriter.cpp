/*
 * Turns a generated farm into rows of the program's database. Insert wraps one prepared statement:
 * chained calls bind its values from left to right, and row() runs it and readies it for the next
 * row. FarmWriter takes events, test days and herd tests one at a time through three statements it
 * keeps as members, and writes the rest of the model in one pass with writeFarm. The two phases
 * share the kept herd tests, from which the factory receipts are reckoned, and the row counters
 * behind the statistics, so writeFarm belongs after the last event and test.
 */
#include "tools/farmgen/FarmWriter.h"

#include "core/db/Schema.h"

#include <QUuid>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace qw::farmgen {

namespace {

// Identifiers made from the animal's own ID, so that the same farm has the same ones.
QString uuidOf(const QString &id)
{
    // The namespace of the name-based (version 5) UUIDs. Each one is a hash of this value and the
    // ID, so changing it changes every UUID the generator writes.
    static const QUuid farm = QUuid::fromString(u"{5d1c8a5e-2f0b-4c8e-9a77-6b1f0f6a2c31}");
    return QUuid::createUuidV5(farm, id).toString(QUuid::WithoutBraces).toUpper();
}

// The status an uncalved animal of that age has, by the program's default month settings.
QString ageStatus(Day born, Day today)
{
    // Whole calendar months, with the day of the month left out: born on 31 August 2023 and seen
    // on 1 March 2024 gives 12 + 3 - 8 = 7, a Yearling, though the seventh month is not yet full.
    const QDate b = toDate(born);
    const QDate t = toDate(today);
    const int months = (t.year() - b.year()) * 12 + t.month() - b.month();
    return months < 7    ? QStringLiteral("Calf")
           : months < 15 ? QStringLiteral("Yearling")
           : months < 36 ? QStringLiteral("Heifer")
                         : QStringLiteral("Dry");
}

} // namespace

// --- Insert ----------------------------------------------------------------------------------------

Insert::Insert(db::Database &db, const QString &table, const QStringList &columns)
    : statement_(db.prepare(db::schema::insertSql(table, columns)))
{
}

// Binds the next column and moves on. The value has no column name with it, so the calls must
// follow the order of the column list given to the constructor. An empty string is stored as NULL.
Insert &Insert::text(const QString &value)
{
    if (value.isEmpty())
        sqlite3_bind_null(statement_.handle(), next_++);
    else {
        // The UTF-8 bytes live only to the end of this block, while the statement runs later, in
        // row(). SQLITE_TRANSIENT makes SQLite take its own copy; SQLITE_STATIC would leave it
        // reading freed memory.
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(statement_.handle(), next_++, utf8.constData(), int(utf8.size()),
                          SQLITE_TRANSIENT);
    }
    return *this;
}

// Stores zero as a real 0, for counts and flags where zero is an answer. Where zero means that
// there is no value, integerOrNull is the one to use.
Insert &Insert::integer(qint64 value)
{
    sqlite3_bind_int64(statement_.handle(), next_++, value);
    return *this;
}

// For IDs and optional numbers of the model, which uses 0 for "none". The column is still bound
// and counted, so the values after it keep their places.
Insert &Insert::integerOrNull(qint64 value)
{
    if (value == 0) {
        sqlite3_bind_null(statement_.handle(), next_++);
        return *this;
    }
    return integer(value);
}

Insert &Insert::real(double value)
{
    sqlite3_bind_double(statement_.handle(), next_++, value);
    return *this;
}

// The test is for exactly zero, so a value that is rounded first can become NULL: 0.004 rounded to
// two decimals is 0.
Insert &Insert::realOrNull(double value)
{
    if (value == 0) {
        sqlite3_bind_null(statement_.handle(), next_++);
        return *this;
    }
    return real(value);
}

// A day number goes in as a floating-point value, the same form that time() uses, and day 0 stands
// for no date and becomes NULL.
Insert &Insert::date(int day)
{
    return realOrNull(day);
}

// A day number with the time of day as its fraction: 0.5 is half a day and 0.75 three quarters of
// one. Unlike date(), it has no NULL case.
Insert &Insert::time(double serial)
{
    return real(serial);
}

// Ends a chain of bindings. The statement must be reset before it can be bound again, and since a
// reset keeps the old bindings, they are cleared as well: a column left out of the next row is
// then NULL and not the value of the row before. SQLite numbers its parameters from 1, hence the
// restart there.
void Insert::row()
{
    statement_.step();
    statement_.reset();
    sqlite3_clear_bindings(statement_.handle());
    next_ = 1;
    ++rows_;
}

// --- FarmWriter ------------------------------------------------------------------------------------

FarmWriter::FarmWriter(db::Database &db)
    : db_(db),
      events_(db, QStringLiteral("Event"),
              {"NationalID",     "EventDate",      "Event",          "SireID",
               "SireNationalID", "StaffID",        "ConceptionDate", "DonorNationalID",
               "EmbryoRecovery", "CalfSex",        "CalfSize",       "CalfFate",
               "CalfID",         "CalfNationalID", "CalfID2",        "CalfNationalID2",
               "CalvingDate",    "CalvingCode",    "DiseaseID",      "DrugID",
               "DrugAmount",     "DrugSession",    "WHMilk",         "WHMeat",
               "Batch",          "Expiry",         "VetCheck",       "Condition",
               "TransferFrom",   "TransferTo",     "Altered"}),
      testDays_(db, QStringLiteral("TestDay"),
                {"NationalID", "CalvingDate", "TestDate", "TestDayNo", "Milk", "FatPercent",
                 "ProteinPercent", "CellCount", "PreviousMilk", "FarmTest", "Altered"}),
      herdTests_(db, QStringLiteral("HerdTestAvg"),
                 {"HerdCode", "TestDate", "TotalCows", "FreshCows", "TerminatedCows",
                  "CellCountedCows", "Milk", "FatPercent", "ProteinPercent", "CellCount"})
{
}

// Writes one event, turning the model's indexes into the IDs the tables are joined by. The model
// must be set and must already hold the animals, bulls, herds and drugs the row points to, as the
// indexes are used unchecked.
void FarmWriter::event(const EventRow &e)
{
    const FarmModel &m = *model_;
    // Bulls, animals and herds are counted from 0, with a negative index for none.
    const Bull *sire = e.sire >= 0 ? &m.bulls[size_t(e.sire)] : nullptr;
    // Drugs are counted from 1, with 0 for none: drug 3 is m.drugs[2]. The same holds for the
    // withholding drugs in writeAnimals.
    const Drug *drug = e.drug > 0 ? &m.drugs[size_t(e.drug - 1)] : nullptr;
    // The expiry is June two years after the year of the event: a treatment in 2023 gets
    // "06/2025". writeDrugs gives the batch bought in that year the same expiry, and the two must
    // stay in step.
    const int batchYear = toDate(e.date).year();
    // One call for each name in the Event column list of the constructor, in the same order. A
    // column added there needs its call at the same place here, or the values after it land in the
    // wrong columns. Session, batch, expiry and withholding periods are written only when there is
    // a drug.
    events_.text(m.animals[size_t(e.animal)].nationalId)
        .date(e.date)
        .text(e.code)
        .text(sire ? sire->bullId : QString())
        .text(sire ? sire->nationalId : QString())
        .text(e.staff)
        .date(e.conception)
        .text(e.donor >= 0 ? m.animals[size_t(e.donor)].nationalId : QString())
        .date(e.recovery)
        .text(e.calfSex)
        .text(e.calfSize)
        .text(e.calfFate)
        .integerOrNull(e.calfId)
        .text(e.calfNationalId)
        .integerOrNull(e.calfId2)
        .text(e.calfNationalId2)
        .date(e.calvingDate)
        .text(e.calvingCode)
        .integerOrNull(e.disease)
        .integerOrNull(drug ? drug->productId : 0)
        .realOrNull(e.amount)
        .integerOrNull(drug ? e.session : 0)
        .realOrNull(drug ? drug->whMilk : 0)
        .integerOrNull(drug ? drug->whMeat : 0)
        .text(drug ? e.batch : QString())
        .text(drug ? QStringLiteral("06/%1").arg(batchYear + 2) : QString())
        .text(e.vetCheck)
        .realOrNull(e.condition)
        .text(e.transferFrom >= 0 ? m.herds[size_t(e.transferFrom)].code : QString())
        .text(e.transferTo >= 0 ? m.herds[size_t(e.transferTo)].code : QString())
        .time(e.date + 0.75)
        .row();
}

// Milk, solids and cell count are stored even when zero, as they were measured; only the previous
// milk becomes NULL at zero, which marks a test with none before it.
void FarmWriter::testDay(const TestDayRow &t)
{
    testDays_.text(model_->animals[size_t(t.animal)].nationalId)
        .date(t.calving)
        .date(t.testDate)
        .integer(t.testNo)
        .real(t.milk)
        .real(t.fatPercent)
        .real(t.proteinPercent)
        .integer(t.cellCount)
        .realOrNull(t.previousMilk)
        .integer(0)
        .time(t.testDate + 3.5) // the centre's results arrive a few days later
        .row();
}

// Writes the herd's averages and also keeps the row for writeFactoryReceipts.
void FarmWriter::herdTest(const HerdTestRow &h)
{
    // The kept copy holds the unrounded figures; only the stored ones are rounded, milk to one
    // decimal and the percentages to two. The rows have to arrive in order of test date, because
    // the receipts walk through them once, forwards.
    herdTestRows_.push_back(h);
    herdTests_.text(model_->herds[size_t(h.herd)].code)
        .date(h.testDate)
        .integer(h.totalCows)
        .integer(h.freshCows)
        .integer(0)
        .integer(h.totalCows)
        .real(std::round(h.milk * 10) / 10)
        .real(std::round(h.fatPercent * 100) / 100)
        .real(std::round(h.proteinPercent * 100) / 100)
        .integer(h.cellCount)
        .row();
}

// Writes the tables that need the finished model and fills in the statistics. The calls that take
// stats set their own counts; the others are read from the model below.
void FarmWriter::writeFarm(FarmStats &stats)
{
    writeMilkPrices();
    writeHerds();
    writeBulls();
    writeNasisDams();
    writeAnimals();
    writeLactations(stats);
    writeTeam(stats);
    writeDrugs();
    writeFactoryReceipts(stats);
    const FarmModel &m = *model_;
    stats.herds = int(m.herds.size());
    stats.cows = int(m.animals.size());
    stats.bulls = int(m.bulls.size());
    stats.nasisDams = int(m.nasisDams.size());
    // The events, test days and herd tests were inserted before this call, so their numbers come
    // from the counters of the statements. Anything written afterwards would be missing from the
    // statistics.
    stats.events = events_.rows();
    stats.testDays = testDays_.rows();
    stats.herdTests = int(herdTests_.rows());
    // Counts the animals still on the farm that have calved at least once or are uncalved heifers,
    // 15 to 35 months old at the end of the records. Calves and yearlings stay out.
    stats.currentCows = int(std::count_if(m.animals.begin(), m.animals.end(), [&](const Animal &a) {
        return !a.terminated
               && (!a.lactations.empty() || ageStatus(a.born, m.end) == QLatin1String("Heifer"));
    }));
}

void FarmWriter::writeHerds()
{
    Insert herds(db_, QStringLiteral("Herd"),
                 {"HerdCode", "Name", "Address1", "Address3", "Postcode", "Phone", "StateCode",
                  "LastCowID", "LastBullID", "DPCID", "DPCName", "Hidden", "UUID"});
    // Gives each herd its own contact details: the house numbers go up by 17 (120, 137, 154), the
    // postcode and the phone number by one.
    int n = 0;
    for (const Herd &h : model_->herds) {
        herds.text(h.code)
            .text(h.name)
            .text(QStringLiteral("%1 Creek Road").arg(120 + 17 * n))
            .text(QStringLiteral("Quillowen"))
            .integer(3880 + n)
            .text(QStringLiteral("03 5555 %1").arg(1200 + n))
            .integer(2)
            .integer(h.lastCowId)
            .integer(h.lastBullId)
            .integer(4)
            .text(QStringLiteral("Herd Test Centre"))
            .integer(0)
            .text(uuidOf(h.code))
            .row();
        ++n;
    }
}

void FarmWriter::writeFactoryReceipts(FarmStats &stats)
{
    // The factory picks the farm's milk up every second day. A season of its receipts, the last
    // twelve months of the records (the 2023/24 season with the default end): the litres, fat,
    // protein and cells of every herd by its latest herd test, with the vat's own spread, the
    // quality band the cell count earns, and the vat's temperature. A random stream of their own
    // leaves the rest of the farm as it was.
    const FarmModel &m = *model_;
    // The seed is mixed with a constant, so the same farm gets the same receipts while the draws
    // differ from those of a stream started with the plain seed. Each receipt takes its draws in a
    // fixed order; one more draw in the loop would change all the receipts after it.
    Random rng(m.shape().seed ^ 0x9A11F0C7ull);
    Insert receipts(db_, QStringLiteral("FactoryReceipt"),
                    {"ReceiptDate", "Milk", "FatPercent", "ProteinPercent", "BMCC", "Cows",
                     "PickupDays", "BandID", "MilkTemp"});
    const int pickupDays = 2;
    // The latest test of each herd up to the current pickup, by herd index, or null before its
    // first. The pointers lead into herdTestRows_, which must not grow while they are in use.
    std::vector<const HerdTestRow *> latest(m.herds.size(), nullptr);
    size_t next = 0;
    // The first pickup comes two days after the day one year before the end, since it takes the
    // milk of those two days. With an end of 30 June 2024 the pickups run from 2 July 2023 to 30
    // June 2024, 183 in all.
    for (Day day = dayOf(toDate(m.end).addYears(-1)) + pickupDays; day <= m.end;
         day += pickupDays) {
        // The position carries over from one pickup to the next. The first pass also takes in the
        // tests from before these twelve months, so a herd starts with its last earlier test. A
        // row out of date order would hold back the ones behind it.
        for (; next < herdTestRows_.size() && herdTestRows_[next].testDate <= day; ++next)
            latest[size_t(herdTestRows_[next].herd)] = &herdTestRows_[next];
        double litres = 0, fat = 0, protein = 0, cells = 0;
        int cows = 0;
        for (const HerdTestRow *t : latest) {
            if (!t)
                continue;
            // Fat, protein and cells are weighted by litres, as they mix in the vat. 100 cows at
            // 20 litres and 4.0% with 50 cows at 30 litres and 5.0% make (2000 × 4 + 1500 × 5) /
            // 3500 = 4.43% fat, not the plain mean of 4.5%.
            const double herdLitres = t->milk * t->totalCows;
            litres += herdLitres;
            fat += herdLitres * t->fatPercent;
            protein += herdLitres * t->proteinPercent;
            cells += herdLitres * t->cellCount;
            cows += t->totalCows;
        }
        // Before the first herd test, or when no milk was measured, there is nothing to pick up
        // and nothing to divide by. The day gets no receipt and takes no random draws.
        if (litres <= 0)
            continue;
        // Worked out ahead of the row because the band must come from the same figure that is
        // stored. The spread is a tenth of the cell count, and the floor of 20 keeps a low draw
        // from giving an impossible count.
        const int bmcc = std::max(20, int(std::lround(cells / litres * rng.normal(1.0, 0.1))));
        // The tests give litres a day, so a pickup holds two days of them, on average 3% less than
        // tested: 3500 litres a day gives about 6790. A cell count of 250 is still band 1, 251 is
        // band 2 and 401 is band 3. The temperature is held between 2.5 and 7.5 before it is
        // rounded.
        receipts.date(day)
            .integer(std::lround(litres * pickupDays * rng.normal(0.97, 0.02)))
            .real(std::round((fat / litres + rng.normal(0, 0.05)) * 100) / 100)
            .real(std::round((protein / litres + rng.normal(0, 0.03)) * 100) / 100)
            .integer(bmcc)
            .integer(cows)
            .real(pickupDays)
            .integer(bmcc <= 250   ? 1
                     : bmcc <= 400 ? 2
                                   : 3)
            .real(std::round(std::clamp(rng.normal(4.3, 0.5), 2.5, 7.5) * 10) / 10)
            .row();
    }
    stats.factoryReceipts = int(receipts.rows());
}

void FarmWriter::writeMilkPrices()
{
    // A price for each quality band and season (July to June) of the records: the factory pays
    // for fat and protein and charges for volume; the lower bands are paid less.
    Insert prices(db_, QStringLiteral("FactoryPrice"),
                  {"BandID", "DateFrom", "DateTo", "Fat", "Protein", "Volume"});
    // Each band's share of the full price, band 1 first. The loop over the bands below reads
    // exactly these five.
    const double bandShare[] = {1.0, 0.98, 0.95, 0.9, 0.8};
    const QDate first = toDate(model_->start);
    const QDate last = toDate(model_->end);
    // Starts with the season that holds the first day: records from March 2019 begin with the
    // season of July 2018, and the season number is then -1. The last season is written whole,
    // even if the records end partway through it.
    for (int year = first.year() - (first.month() < 7 ? 1 : 0); QDate(year, 7, 1) <= last; ++year) {
        const int season = year - first.year();
        // A steady rise with a repeating three-season swing on top. Fat in seasons 0 to 3 is 4.60,
        // 4.97, 5.34 and 4.96. Protein swings in another order, so the two do not move together.
        // In season -1 the remainder is negative too, which gives 4.6 - 0.12 - 0.25 = 4.23 for
        // fat.
        const double fat = 4.6 + 0.12 * season + 0.25 * ((season * 7) % 3);
        const double protein = 9.8 + 0.28 * season + 0.4 * ((season * 5) % 3);
        for (int band = 1; band <= 5; ++band) {
            const double share = bandShare[band - 1];
            prices.integer(band)
                .date(dayOf(QDate(year, 7, 1)))
                .date(dayOf(QDate(year + 1, 6, 30)))
                .real(std::round(fat * share * 100) / 100)
                .real(std::round(protein * share * 100) / 100)
                .real(0.045)
                .row();
        }
    }
}

void FarmWriter::writeBulls()
{
    const FarmModel &m = *model_;
    Insert bulls(db_, QStringLiteral("Bull"),
                 {"NationalID", "BullID", "LocalBullID", "HerdCode", "Name", "CommonName1", "Breed",
                  "DateOfBirth", "SireNationalID", "DamNationalID", "MGSNationalID", "AIET",
                  "NASISActive", "UUID", "Altered"});
    for (const Bull &b : m.bulls) {
        QString dam;
        QString mgs;
        // The dam's index points into one of two lists, and damIsAnimal says which. For a cow of
        // the farm the maternal grandsire is her own sire; for a NASIS dam it is the one kept with
        // the bull. Reading the wrong list would give the bull a stranger for a mother.
        if (b.dam >= 0 && b.damIsAnimal) {
            const Animal &d = m.animals[size_t(b.dam)];
            dam = d.nationalId;
            mgs = d.sire >= 0 ? m.bulls[size_t(d.sire)].nationalId : QString();
        } else if (b.dam >= 0) {
            dam = m.nasisDams[size_t(b.dam)].nationalId;
            mgs = b.mgs >= 0 ? m.bulls[size_t(b.mgs)].nationalId : QString();
        }
        // Yes is stored as -1 in the flag columns, here and in the Cow table. A national bull gets
        // no UUID. The time of the last change is 30 days after birth, but no later than the end
        // of the records, so a bull born in the last weeks is not dated after them.
        bulls.text(b.nationalId)
            .text(b.bullId)
            .text(b.localBullId)
            .text(b.herdCode)
            .text(b.name)
            .text(b.commonName)
            .text(b.breed)
            .date(b.born)
            .text(b.sire >= 0 ? m.bulls[size_t(b.sire)].nationalId : QString())
            .text(dam)
            .text(mgs)
            .text(QStringLiteral("A"))
            .integer(b.national ? -1 : 0)
            .text(b.national ? QString() : uuidOf(b.nationalId))
            .time(std::min(b.born + 30, m.end) + 0.5)
            .row();
    }
}

void FarmWriter::writeNasisDams()
{
    const FarmModel &m = *model_;
    Insert dams(db_, QStringLiteral("NASISDam"),
                {"NationalID", "HerdCode", "CowID", "Breed", "DateOfBirth", "Name", "StudName",
                 "SireNationalID", "DamNationalID"});
    // A dam's sire is looked up among the bulls and her own dam in this same list, each NULL when
    // the index is negative.
    for (const NasisDam &d : m.nasisDams)
        dams.text(d.nationalId)
            .text(d.herdCode)
            .integer(d.cowId)
            .text(d.breed)
            .date(d.born)
            .text(d.name)
            .text(d.studName)
            .text(d.sire >= 0 ? m.bulls[size_t(d.sire)].nationalId : QString())
            .text(d.dam >= 0 ? m.nasisDams[size_t(d.dam)].nationalId : QString())
            .row();
}

// Writes each animal as she stands at the end of the records, or as she stood when she left. The
// Cow row repeats facts that other tables hold too, such as the last calving, so both must come
// from the same model fields.
void FarmWriter::writeAnimals()
{
    const FarmModel &m = *model_;
    Insert cows(db_, QStringLiteral("Cow"),
                {"NationalID",
                 "HerdCode",
                 "CowID",
                 "Name",
                 "StudName",
                 "Status",
                 "Breed",
                 "DateOfBirth",
                 "EarTag",
                 "AIET",
                 "Twin",
                 "SireNationalID",
                 "SireBullID",
                 "SireName",
                 "DamNationalID",
                 "DamHerdCode",
                 "DamCowID",
                 "DamName",
                 "LactationNo",
                 "CalvingDate",
                 "CalvingCode",
                 "DryOffDate",
                 "TerminationDate",
                 "TerminationCode",
                 "LastMatingDate",
                 "LastMatingSireID",
                 "LastMatingSireName",
                 "ConfirmPreg",
                 "Matings",
                 "Heats",
                 "DonorNationalID",
                 "DonorHerd",
                 "DonorID",
                 "DonorName",
                 "EmbryoRecovery",
                 "WHMilk",
                 "WHMilkDrug",
                 "DrugSession",
                 "WHMeat",
                 "WHMeatDrug",
                 "ConditionScore",
                 "ConditionDate",
                 "MastitisCount",
                 "Mastitis",
                 "PeakCellCount",
                 "LastTestDate",
                 "LastLitres",
                 "LastSolids",
                 "LastCellCount",
                 "UUID",
                 "Altered"});
    for (const Animal &a : m.animals) {
        const Bull *sire = a.sire >= 0 ? &m.bulls[size_t(a.sire)] : nullptr;
        const Animal *dam = a.dam >= 0 ? &m.animals[size_t(a.dam)] : nullptr;
        const Bull *lastSire = a.lastMatingSire >= 0 ? &m.bulls[size_t(a.lastMatingSire)] : nullptr;
        const Animal *donor = a.donor >= 0 ? &m.animals[size_t(a.donor)] : nullptr;
        // Guards the calving and dry-off columns, which stay NULL until there is a first
        // lactation.
        const bool calved = !a.lactations.empty();
        // The order matters: an animal that has left keeps the status she left with, whatever her
        // lactations say. One that has calved is in milk or dry, and age decides only for the
        // rest.
        const QString status = a.terminated ? a.status
                               : calved
                                   ? (a.inMilk ? QStringLiteral("In Milk") : QStringLiteral("Dry"))
                                   : ageStatus(a.born, m.end);
        // A dam of the farm comes before a NASIS dam. The NASIS dam gives only her national ID;
        // the herd, cow ID and name columns are filled from a farm dam alone.
        const QString damNationalId = dam               ? dam->nationalId
                                      : a.nasisDam >= 0 ? m.nasisDams[size_t(a.nasisDam)].nationalId
                                                        : QString();
        // Must follow the Cow column list above, name by name. A dam is shown by her stud name if
        // she has one. The drug session is written only while there is a milk withholding date.
        // The last change is dated to the day she left, or to the end of the records if she is
        // still there.
        cows.text(a.nationalId)
            .text(m.herds[size_t(a.herd)].code)
            .integer(a.cowId)
            .text(a.name)
            .text(a.studName)
            .text(status)
            .text(a.breed)
            .date(a.born)
            .text(QString::number(a.cowId))
            .text(a.aiet)
            .integer(a.twin ? -1 : 0)
            .text(sire ? sire->nationalId : QString())
            .text(sire ? sire->bullId : QString())
            .text(sire ? sire->name : QString())
            .text(damNationalId)
            .text(dam ? m.herds[size_t(dam->herd)].code : QString())
            .integerOrNull(dam ? dam->cowId : 0)
            .text(dam ? (dam->studName.isEmpty() ? dam->name : dam->studName) : QString())
            .integer(qint64(a.lactations.size()))
            .date(calved ? a.calving : 0)
            .text(calved ? a.calvingCode : QString())
            .date(calved ? a.dryOff : 0)
            .date(a.terminated)
            .text(a.terminationCode)
            .date(a.lastMating)
            .text(lastSire ? lastSire->bullId : QString())
            .text(lastSire ? lastSire->name : QString())
            .integer(a.confirmed ? -1 : 0)
            .integer(a.matings)
            .integer(a.heats)
            .text(donor ? donor->nationalId : QString())
            .text(donor ? m.herds[size_t(donor->herd)].code : QString())
            .integerOrNull(donor ? donor->cowId : 0)
            .text(donor ? donor->name : QString())
            .date(a.recovery)
            .date(a.whMilk)
            .integerOrNull(a.whMilkDrug ? m.drugs[size_t(a.whMilkDrug - 1)].productId : 0)
            .integerOrNull(a.whMilk ? a.drugSession : 0)
            .date(a.whMeat)
            .integerOrNull(a.whMeatDrug ? m.drugs[size_t(a.whMeatDrug - 1)].productId : 0)
            .realOrNull(a.condition)
            .date(a.conditionDate)
            .integer(a.mastitisCount)
            .text(a.mastitis)
            .integerOrNull(a.peakCellCount)
            .date(a.lastTest)
            .realOrNull(a.lastLitres)
            .realOrNull(std::round(a.lastSolids * 100) / 100)
            .integerOrNull(a.lastCellCount)
            .text(uuidOf(a.nationalId))
            .time((a.terminated ? a.terminated : m.end) + 0.5)
            .row();
    }
}

void FarmWriter::writeLactations(FarmStats &stats)
{
    const FarmModel &m = *model_;
    Insert lactations(db_, QStringLiteral("Lactation"),
                      {"NationalID", "CalvingDate", "LactationNo", "CalvingCode", "TerminationDate",
                       "TerminationCode", "TotalMilk", "TotalFatKg", "TotalProteinKg",
                       "StandardMilk", "StandardFatKg", "StandardProteinKg"});
    for (const Animal &a : m.animals) {
        // Numbers the lactations from 1 in the order the model holds them, so that order must be
        // the order of calving.
        int n = 0;
        for (const Lactation &l : a.lactations) {
            // A lactation still running has no termination day and is counted up to the end of the
            // records.
            const int days = (l.termination ? l.termination : m.end) - l.calving;
            // Scales a long lactation down to 305 days in proportion: 8000 litres in 400 days
            // gives 8000 × 305 / 400 = 6100. One of 305 days or less keeps its own totals, which
            // also covers a calving on the last day, where there are no days to divide by.
            const double standard = days > 305 ? 305.0 / days : 1.0;
            lactations.text(a.nationalId)
                .date(l.calving)
                .integer(++n)
                .text(l.calvingCode)
                .date(l.termination)
                .text(l.terminationCode)
                .integer(std::lround(l.milk))
                .integer(std::lround(l.fatKg))
                .integer(std::lround(l.proteinKg))
                .integer(std::lround(l.milk * standard))
                .integer(std::lround(l.fatKg * standard))
                .integer(std::lround(l.proteinKg * standard))
                .row();
        }
    }
    stats.lactations = int(lactations.rows());
}

void FarmWriter::writeTeam(FarmStats &stats)
{
    const FarmModel &m = *model_;
    Insert team(db_, QStringLiteral("Team"),
                {"BullID", "NationalID", "Name", "DisplayName", "Breed", "Type", "Stock", "Used"});
    // The team of the last season, and every bull a cow still on the farm was last served by:
    // a farmer calves her to that bull, and the Sire box offers the team.
    std::vector<TeamBull> members = m.team;
    for (const Animal &a : m.animals) {
        const int sire = a.lastServiceSire;
        if (a.terminated || sire < 0)
            continue;
        // Adds a bull once, however many cows he served, and leaves a bull already in the team
        // with his own stock and use. A bull added here has neither straws in stock nor any used.
        if (std::none_of(members.begin(), members.end(),
                         [&](const TeamBull &t) { return t.bull == sire; }))
            members.push_back(
                {sire, m.bulls[size_t(sire)].national ? QStringLiteral("A") : QStringLiteral("N"),
                 0, 0});
    }
    // A bull without a common name is displayed by his bull ID.
    for (const TeamBull &t : members) {
        const Bull &b = m.bulls[size_t(t.bull)];
        team.text(b.bullId)
            .text(b.nationalId)
            .text(b.name)
            .text(b.commonName.isEmpty() ? b.bullId : b.commonName)
            .text(b.breed)
            .text(t.type)
            .real(t.stock)
            .real(std::round(t.used * 100) / 100)
            .row();
    }
    stats.teamBulls = int(members.size());
    Insert semen(db_, QStringLiteral("SemenReceipt"),
                 {"NationalID", "ReceiptDate", "Qty", "TotalCost"});
    // One receipt for each purchase in the model, whether or not the bull is in the team written
    // above.
    for (const FarmModel::SemenPurchase &p : m.semen)
        semen.text(m.bulls[size_t(p.bull)].nationalId)
            .date(p.date)
            .real(p.straws)
            .real(p.cost)
            .row();
}

void FarmWriter::writeDrugs()
{
    const FarmModel &m = *model_;
    Insert stock(db_, QStringLiteral("DrugStock"),
                 {"ProductID", "ShortName", "Measure", "WHMilk", "WHMeat", "StockOnHand"});
    Insert list(db_, QStringLiteral("DrugList"), {"ProductID", "DrugName", "UUID"});
    Insert receipts(
        db_, QStringLiteral("DrugReceipt"),
        {"ProductID", "PurchaseDate", "Batch", "Expiry", "Quantity", "QuantityAvailable", "Notes"});
    const int firstYear = toDate(m.start).year();
    for (size_t d = 0; d < m.drugs.size(); ++d) {
        const Drug &drug = m.drugs[d];
        double available = 0;
        // The amount used in each year of the records, the first year at index 0. It runs parallel
        // to m.drugs.
        const std::vector<double> &use = m.drugUse[d];
        for (size_t y = 0; y < use.size(); ++y) {
            if (use[y] <= 0)
                continue;
            // Buys a tenth more than the year needs, rounded up to a whole unit: a use of 41 gives
            // 45.1 and so 46. A year without use has no purchase.
            const double quantity = std::ceil(use[y] * 1.1);
            // The last batch is that of the last year with any use, even if unused years follow
            // it.
            const bool last = y + 1 == use.size()
                              || std::all_of(use.begin() + long(y) + 1, use.end(),
                                             [](double u) { return u <= 0; });
            const int year = firstYear + int(y);
            // Only the last batch has something left: 46 bought and 41 used leaves 5. Earlier
            // batches are written as empty.
            const double left = last ? quantity - use[y] : 0;
            // The batch number is the last three digits of the product ID, padded with zeros, and
            // the year: product 1042 in 2021 gives B0422021.
            receipts.integer(drug.productId)
                .date(dayOf(QDate(year, 1, 5)))
                .text(QStringLiteral("B%1%2")
                          .arg(drug.productId % 1000, 3, 10, QLatin1Char('0'))
                          .arg(year))
                .text(QStringLiteral("06/%1").arg(year + 2))
                .real(quantity)
                .real(left)
                .text(QString())
                .row();
            available += left;
        }
        // What is on hand is what the batches still hold: the surplus of an earlier year's batch
        // went out of date.
        stock.integer(drug.productId)
            .text(drug.name)
            .text(drug.measure)
            .real(drug.whMilk)
            .integer(drug.whMeat)
            .real(available)
            .row();
        // Written for every drug, like the stock row, even one that was never used or bought; its
        // stock is then 0.
        list.integer(drug.productId)
            .text(drug.name)
            .text(uuidOf(QString::number(drug.productId)))
            .row();
    }
}

} // namespace qw::farmgen
