#pragma once

#include <QDate>
#include <QString>

namespace qw::db {
class Database;
}

// A deterministic dairy farm for tests and benchmarks: herds of milking cows calving all year
// round, their heifers and calves, a national bull list with several generations of sires and
// dams, the farm's own bulls and this season's team, and years of the events a farm records
// (calvings with their calves, heats, matings, pregnancy tests, dry-offs with dry-cow therapy,
// treatments with drugs and their withholding, condition scores, vet checks, transfers, sales
// and deaths), lactations and monthly herd tests, and the last twelve months of the milk
// factory's receipts. The same seed and size give the same farm.
namespace qw::farmgen {

struct FarmShape {
    quint64 seed = 1;
    // Cows milked at any time, over all herds (a herd per 2,500 cows, at least two).
    int milkingCows = 1000;
    int years = 10;
    // The last day of the records: the farm as it stands on that day.
    QDate endDate = QDate(2024, 6, 30);
};

struct FarmStats {
    int herds = 0;
    int cows = 0;        // Cow rows: every female ever kept
    int currentCows = 0; // "In Milk", "Dry" or "Heifer" at the end
    int bulls = 0;       // Bull rows: the national list, the farm's bulls, reared bull calves
    int teamBulls = 0;
    int nasisDams = 0;
    qint64 events = 0;
    int lactations = 0;
    qint64 testDays = 0;
    int herdTests = 0;
    int factoryReceipts = 0;
    double seconds = 0;
    double pedigreeSeconds = 0; // of them, building the pedigrees and the inbreeding
};

// Writes the farm into an open, new farm database (its tables empty but for the reference
// rows), in one transaction. The Pedigree and InBreed tables are left for the program's scripts
// to fill (generateFarmFolder does that when it has a program folder).
FarmStats generateFarm(db::Database &db, const FarmShape &shape);

// Lays out a new data folder (with the report and group templates of programFolder/NewData when
// a program folder is given), creates <dataFolder>/Data/Master.db as a new farm database and
// generates the farm into it. With a program folder, its pedigree and inbreeding scripts then
// build every animal's pedigree and the current cows' inbreeding against the team, so that the
// farm opens as one the program has kept. An existing database there is refused (InvalidInput): the
// generator never writes over a farm.
FarmStats generateFarmFolder(const QString &dataFolder, const FarmShape &shape,
                             const QString &programFolder = {});

} // namespace qw::farmgen
