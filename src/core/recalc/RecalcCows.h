#pragma once

#include "core/recalc/RecalcSupport.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <bitset>
#include <vector>

// The current cows with their events held in memory, so that a whole-herd recount reads the herd
// once and writes each cow's changed columns with one prepared statement, instead of a dozen
// statements per cow.
namespace qw::recalc {

// One event of a cow as the recounts read it; dates are whole day serials, 0 for none.
struct CowEvent {
    double date = 0;
    qint64 id = 0;
    QByteArray code; // upper case
    QString sireId;
    QString sireNationalId;
    QString donorNationalId;
    double conceptionDate = 0;
    double embryoRecovery = 0;
    QString vetCheck;

    bool family(char letter) const { return !code.isEmpty() && code.at(0) == letter; }
    bool is(const char *c) const { return code == c; }
};

// The Cow columns the recounts read and write.
enum CowColumn {
    LastMatingDate,
    LastMatingSireID,
    LastMatingSireName,
    ConfirmPreg,
    DonorNationalID,
    DonorHerd,
    DonorID,
    DonorName,
    EmbryoRecovery,
    Matings,
    Heats,
    CalvingDate,
    DryOffDate,
    Status,
    VetCheck,
    LactationNo,
    CalvingCode,
    TerminationDate,
    TerminationCode,
    CowColumnCount
};

// A cow's row as read, with the columns a recount set since.
struct CowRow {
    QString nationalId;
    std::array<QVariant, CowColumnCount> values;
    std::bitset<CowColumnCount> changed;
    bool terminated = false;
    std::vector<CowEvent> events; // oldest first; of two on one day the one entered first

    const QVariant &value(CowColumn c) const { return values[c]; }
    double day(CowColumn c) const { return dayOf(values[c].toDouble()); }
    void set(CowColumn c, const QVariant &v)
    {
        values[c] = v;
        changed.set(c);
    }
};

// Reads cows and their events.
class CowEvents {
public:
    // The cows that cowCondition (a Jet condition on Cow, with "?" parameters) selects, ordered by
    // CowID.
    CowEvents(db::Database &db, const QString &cowCondition, const QVariantList &params);
    // Their events whose code begins with one of the letters of families or is one of codes
    // (upper case; codes are compared without regard to letter case).
    void loadEvents(const QByteArray &families, const QList<QByteArray> &codes = {});

    // Keeps only the cows among nationalIds (matched without regard to letter case, as in a join);
    // called before loadEvents.
    void keepOnly(const QStringList &nationalIds);

    std::vector<CowRow> &cows() { return cows_; }
    // The cow of that ID, nullptr when she is not among them.
    CowRow *find(const QString &nationalId);

private:
    db::Database &db_;
    std::vector<CowRow> cows_;
    QHash<QString, int> index_;
};

// Writes the changed columns of a cow with one statement per set of columns; raising or silent as
// the statements it stands for are.
class CowWriter {
public:
    explicit CowWriter(db::Database &db) : statements_(db) {}
    // True when written (or nothing to write); a silent failure gives false.
    bool write(const CowRow &cow, bool raise);

private:
    Statements statements_;
};

// What a recount looks up by ID: bulls, team names and donor cows, each read once.
class ServiceLookups {
public:
    explicit ServiceLookups(db::Database &db) : statements_(db) {}

    struct Bull {
        bool found = false;
        QString bullId;
        QString name;
    };
    Bull bull(const QString &nationalId);
    // The team name of the bull; empty when he is not in the team.
    QString teamName(const QString &nationalId);
    struct Donor {
        QString herd;
        int cowId = -1; // -1 when she is not on file
        QString name;
    };
    Donor donor(const QString &nationalId);

private:
    // The row of that ID read once by sql, or T{} when there is none.
    template <typename T, typename Read>
    T lookup(QHash<QString, T> &cache, const QString &nationalId, const QString &sql, Read read);

    Statements statements_;
    QHash<QString, Bull> bulls_;
    QHash<QString, QString> teamNames_;
    QHash<QString, Donor> donors_;
};

// The rules of the recounts on one cow's events. calving is the day serial of the calving the
// recount starts from, 0 for none (then every event counts).

// Events of a family after the calving: Matings ('M') and Heats ('H').
int countAfter(const CowRow &cow, double calving, char family);

// The last service from the newest mating, heat, empty or in-calf test after the calving, as the
// imports recount it: moves LastMatingDate and, where the event names them, the sire and donor.
void applyLastMated(CowRow &cow, double calving, ServiceLookups &lookups);

// The last-service state from the newest mating, heat or pregnancy test since calving, with the
// pregnancy confirmation and the matings count, as event deletion recounts it.
void applyLastMatingPregTest(CowRow &cow, double calving, ServiceLookups &lookups);

// The vet-check reminder from the newest event since calving that gives a reason; "Unchecked"
// when none does and vetCheckAll.
void applyLastVetCheck(CowRow &cow, double calving, bool vetCheckAll);

} // namespace qw::recalc
