#pragma once

#include "platform/Clock.h"
#include "support/TempFolders.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace qw {
class Tdm;
}

namespace qw::test {

// The rows a test farm is built from. Every field has a sensible default, so a test names only
// what it cares about:
//
//     SmallFarm farm;                                   // a new, empty farm database
//     farm.addHerd({.herdCode = "1234567"});
//     const QString daisy = farm.addCow({.cowId = 25, .name = "Daisy", .status = "Dry"});
//
// Dates left null are Null in the database; QVariant fields left as they are hold their default,
// and an invalid QVariant() stores Null (a count that was never set). Every field has an
// initializer, so that a designated initializer may leave any of them out without a warning.

struct HerdSpec {
    QString herdCode = QStringLiteral("1234567");
    QString name = QStringLiteral("Test Farm");
    int lastCowId = 0;
    int lastBullId = 0;
    bool hidden = false;
};

struct CowSpec {
    QString nationalId{}; // made up ("QW" + a serial) when empty
    QString herdCode = QStringLiteral("1234567");
    int cowId = 1;
    QString name{};
    QString status = QStringLiteral("In Milk");
    QDate dateOfBirth{};
    QString breed = QStringLiteral("HF");
    int lactationNo = 0;
    QDate calvingDate{};
    QString calvingCode{};
    QDate dryOffDate{};
    QDate terminationDate{};
    QString terminationCode{};
    QDate lastMatingDate{};
    QString lastMatingSireId{};
    QString lastMatingSireName{};
    bool confirmPreg = false;
    QVariant matings = 0;
    QVariant heats = 0;
    QString donorNationalId{};
    QDate whMilk{};
    int whMilkDrug = 0;  // 0 stores Null
    int drugSession = 0; // 0 stores Null
    QDate whMeat{};
    int whMeatDrug = 0; // 0 stores Null
    QString vetCheck{};
    QVariantMap more{}; // any other Cow column by name
};

struct BullSpec {
    QString nationalId{}; // made up ("QB" + a serial) when empty
    QString bullId = QStringLiteral("BULL1");
    QString name = QStringLiteral("Test Bull");
    QString breed = QStringLiteral("HF");
    bool natural = false; // a farm bull: LocalBullID = BullID
    QString herdCode{};
    QVariantMap more{};
};

struct TeamSpec {
    QString bullId = QStringLiteral("BULL1");
    QString nationalId{};
    QString name = QStringLiteral("Test Bull");
    QString displayName{};              // the bull ID when empty
    QString type = QStringLiteral("A"); // "A" artificial, "N" natural
    QString breed = QStringLiteral("HF");
    QVariant stock = 0;
    QVariant used = 0;
};

struct DrugSpec {
    int productId = 1001;
    QString shortName = QStringLiteral("Test Drug");
    QString measure = QStringLiteral("ml");
    double whMilk = 0; // days, may be fractional
    int whMeat = 0;
    QVariant stockOnHand = 0;
};

struct DrugReceiptSpec {
    int productId = 1001;
    QDate purchaseDate{};
    QString batch{};
    QString expiry{};
    double quantity = 0;
    QVariant available{}; // the quantity when left invalid
    QString notes{};
};

struct EventSpec {
    QString nationalId{};
    QDate date{};
    QString code{};
    QString sireId{};
    QString sireNationalId{};
    QDate conceptionDate{};
    QString donorNationalId{};
    QString vetCheck{};
    QString notes{};
    QVariantMap more{}; // any other Event column by name
};

// A small farm in a temporary data folder: a real farm database made by the new-farm code,
// opened by a data module that is installed as dm for the life of the object, and a clock that
// stands still (by default at 15 June 2024, 09:30). Everything is put back afterwards.
class SmallFarm {
public:
    static QDateTime defaultNow();

    explicit SmallFarm(const QDateTime &now = defaultNow());
    ~SmallFarm();
    SmallFarm(const SmallFarm &) = delete;
    SmallFarm &operator=(const SmallFarm &) = delete;

    Tdm &data() const { return *data_; }
    TempFolders &folders() { return folders_; }
    FixedClock &clock() { return clock_; }
    QDate today() const { return clock_.today(); }
    void setToday(const QDate &date);

    // --- building (each returns the key of the row it made) ---
    QString addHerd(const HerdSpec &herd = {});
    QString addCow(const CowSpec &cow = {});
    QString addBull(const BullSpec &bull = {});
    QString addTeam(const TeamSpec &team = {});
    int addDrug(const DrugSpec &drug = {});
    qint64 addDrugReceipt(const DrugReceiptSpec &receipt);
    qint64 addEvent(const EventSpec &event);

    // A farm with something of everything, for tests that need a herd to work on: herd
    // "1234567"; cows 1 "Calf", 2 "Yearling", 3 "Heifer", 4 "In Milk" (calved, mated to the AI
    // bull), 5 "Dry", 6 "Sold", 7 "Dead"; the AI bull "AIBULL" and the farm bull "FARMBULL" in
    // the team with semen stock; drug 1001 (3.5 days milk, 28 days meat) with two purchase
    // batches; and the events behind the cows' states.
    struct Sample {
        QString herd;
        QString calf, yearling, heifer, inMilk, dry, sold, dead;
        QString aiBull, farmBull; // national IDs
        int drug = 0;
    };
    Sample addSample();

    // --- reading back ---
    // Every column of the cow's row by name; empty when she does not exist.
    QVariantMap cow(const QString &nationalId) const;
    // The cow's events in the order entered, every column by name.
    QList<QVariantMap> events(const QString &nationalId) const;
    // Every row of a Jet statement, every column by name.
    QList<QVariantMap> rows(const QString &jetSql) const;
    // The first column of the first row of a Jet statement; an invalid QVariant without a row.
    QVariant scalar(const QString &jetSql) const;
    // A date column's value as a date (null for Null).
    static QDate dateOf(const QVariant &value);

    // A database failure on demand: while the returned object lives, every statement of the
    // given kind ("INSERT", "UPDATE" or "DELETE") on the table fails, or only those rows that
    // meet a native SQL condition on NEW / OLD ("NEW.Event = 'LT'").
    class InjectedFailure {
    public:
        InjectedFailure(Tdm &data, const QString &name);
        ~InjectedFailure();
        InjectedFailure(InjectedFailure &&other) noexcept;
        InjectedFailure(const InjectedFailure &) = delete;
        InjectedFailure &operator=(const InjectedFailure &) = delete;
        InjectedFailure &operator=(InjectedFailure &&) = delete;

    private:
        Tdm *data_;
        QString name_;
    };
    [[nodiscard]] InjectedFailure failOn(const QString &operation, const QString &table,
                                         const QString &condition = {});

private:
    QString nextId(const char *prefix);
    void insert(const QString &table, const QVariantMap &values);

    TempFolders folders_;
    FixedClock clock_;
    std::unique_ptr<Tdm> data_;
    Tdm *previousData_ = nullptr;
    int serial_ = 0;
    int failures_ = 0;
};

} // namespace qw::test
