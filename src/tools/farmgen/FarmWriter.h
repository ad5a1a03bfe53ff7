#pragma once

#include "core/db/Database.h"
#include "tools/farmgen/FarmModel.h"

#include <QStringList>
#include <vector>

// Writes the simulated farm through the program's own data layer: one prepared insert per table,
// all rows in the caller's transaction.
namespace qw::farmgen {

// A prepared INSERT of some columns of a table, its values bound one after the other.
class Insert {
public:
    Insert(db::Database &db, const QString &table, const QStringList &columns);

    Insert &text(const QString &value); // empty: Null
    Insert &integer(qint64 value);
    Insert &integerOrNull(qint64 value); // 0: Null
    Insert &real(double value);
    Insert &realOrNull(double value); // 0: Null
    Insert &date(int day);            // 0: Null
    Insert &time(double serial);
    // Writes the row and starts the next.
    void row();
    qint64 rows() const { return rows_; }

private:
    db::Statement statement_;
    int next_ = 1;
    qint64 rows_ = 0;
};

class FarmWriter final : public FarmSink {
public:
    explicit FarmWriter(db::Database &db);
    void setModel(const FarmModel *model) { model_ = model; }

    void event(const EventRow &row) override;
    void testDay(const TestDayRow &row) override;
    void herdTest(const HerdTestRow &row) override;

    // The milk prices, herds, bulls, national dams, animals, lactations, team, semen and drugs as
    // the farm stands at the end.
    void writeFarm(FarmStats &stats);

    qint64 events() const { return events_.rows(); }
    qint64 testDays() const { return testDays_.rows(); }
    qint64 herdTests() const { return herdTests_.rows(); }

private:
    void writeMilkPrices();
    void writeHerds();
    void writeBulls();
    void writeNasisDams();
    void writeAnimals();
    void writeLactations(FarmStats &stats);
    void writeTeam(FarmStats &stats);
    void writeDrugs();
    void writeFactoryReceipts(FarmStats &stats);

    db::Database &db_;
    const FarmModel *model_ = nullptr;
    Insert events_;
    Insert testDays_;
    Insert herdTests_;
    std::vector<HerdTestRow> herdTestRows_; // in date order: what the factory receipts follow
};

} // namespace qw::farmgen
