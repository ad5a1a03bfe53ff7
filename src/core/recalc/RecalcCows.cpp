/*
 * Reads a set of cows and their events into memory, applies the recount rules to one cow at a time
 * and writes back just the columns a rule has set. The cows are read first, may be narrowed by
 * keepOnly, and then get their events from loadEvents, which sorts them oldest first. The rules
 * depend on that order, because they walk backwards to the newest event that matters. They change
 * the CowRow alone, through set, and CowWriter turns its changed flags into one UPDATE.
 */
#include "core/recalc/RecalcCows.h"

#include "core/Errors.h"
#include "core/db/Jet.h"

#include <sqlite3.h>

#include <QSet>
#include <algorithm>
#include <iterator>

namespace qw::recalc {

namespace {

// In the order of CowColumn.
const char *const columnNames[] = {
    "LastMatingDate", "LastMatingSireID", "LastMatingSireName", "ConfirmPreg",    "DonorNationalID",
    "DonorHerd",      "DonorID",          "DonorName",          "EmbryoRecovery", "Matings",
    "Heats",          "CalvingDate",      "DryOffDate",         "Status",         "VetCheck",
    "LactationNo",    "CalvingCode",      "TerminationDate",    "TerminationCode"};
// Catches a column added on one side only. It cannot see a wrong order, which would pair values
// with the wrong columns both in reading and in writing.
static_assert(std::size(columnNames) == CowColumnCount);

// Strictly after: with a calving on day 45000 an event of 45000 does not count and one of 45001
// does. Without a calving (0) every event counts.
bool after(const CowEvent &e, double calving)
{
    return calving <= 0 || e.date > calving;
}

} // namespace

// The condition goes into the SQL text as it is, so values belong in params, in the order of their
// "?".
CowEvents::CowEvents(db::Database &db, const QString &cowCondition, const QVariantList &params)
    : db_(db)
{
    QStringList columns;
    for (const char *name : columnNames)
        columns << QString::fromLatin1(name);
    db::Statement st =
        db::jet::prepare(db, QStringLiteral("SELECT NationalID, ") + columns.join(u", ")
                                 + QStringLiteral(" FROM Cow WHERE ") + cowCondition
                                 + QStringLiteral(" ORDER BY CowID"));
    bindAll(st, params);
    while (st.step()) {
        CowRow cow;
        cow.nationalId = textAt(st, 0);
        // Column 0 of the result is NationalID, so the cow column c stands at c + 1.
        for (int c = 0; c < CowColumnCount; ++c)
            cow.values[size_t(c)] = st.value(c + 1);
        // Taken once from the row as read; a later set of TerminationDate does not change it.
        cow.terminated = !cow.values[TerminationDate].isNull();
        // Holds the position, not a pointer, because the vector may move its rows as it grows.
        index_.insert(cow.nationalId, int(cows_.size()));
        cows_.push_back(std::move(cow));
    }
}

// Compares the ID exactly as read, letter case included. The pointer is good until keepOnly
// replaces the rows.
CowRow *CowEvents::find(const QString &nationalId)
{
    const auto found = index_.constFind(nationalId);
    return found == index_.constEnd() ? nullptr : &cows_[size_t(*found)];
}

namespace {

// Upper case of the ASCII letters only, as the database's comparisons without letter case fold
// them.
QByteArray asciiUpper(const char *text, int length)
{
    // Works on UTF-8 bytes: those of a letter outside ASCII never fall between 'a' and 'z', so
    // such letters stay as they are.
    QByteArray out(text, length);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

// Each cow's events read through the index on the animal cost a page read or so per event,
// scattered over the table; one pass over the whole table costs a small part of that per event. So
// the index serves a few cows, and the pass serves many: the index while the cows number less than
// the table's rows over this.
constexpr qint64 rowsPerSeekingCow = 1000;

// The highest ID stands in for the number of rows. Deleted events make it too high, which matters
// little, since it only chooses between two ways of reading the same events.
qint64 eventRowsAbout(db::Database &db)
{
    db::Statement st = db.prepare(QStringLiteral("SELECT Max(ID) FROM Event"));
    return st.step() ? integerAt(st, 0) : 0;
}

// eventAt and loadEvents read these by position (0 the animal, 3 the code), so a change of order
// here must be made there too.
const char *const eventColumns =
    "Event.NationalID, Event.EventDate, Event.ID, Event.Event, Event.SireID, "
    "Event.SireNationalID, Event.DonorNationalID, Event.ConceptionDate, Event.EmbryoRecovery, "
    "Event.VetCheck";

// Expects the statement on a row of eventColumns, and the code already in capitals, since family
// and is compare exactly. Fields that the event's family does not use keep their defaults, so a
// heat has no sire or donor.
CowEvent eventAt(const db::Statement &st, QByteArray code)
{
    CowEvent e;
    e.date = dayAt(st, 1);
    e.id = integerAt(st, 2);
    e.code = std::move(code);
    // Only services, tests and calvings carry the sire and donor columns the recounts read.
    if (e.family('M') || e.family('P') || e.family('C')) {
        e.sireId = textAt(st, 4);
        e.sireNationalId = textAt(st, 5);
        e.donorNationalId = textAt(st, 6);
        e.conceptionDate = dayAt(st, 7);
        e.embryoRecovery = dayAt(st, 8);
    } else if (e.family('V')) {
        e.vetCheck = textAt(st, 9);
    }
    return e;
}

} // namespace

// Adds to the events the cows already hold, so a second call would not replace the first one's.
// The rules see nothing but what was asked for here: a family left out looks to them as if the cow
// had no such event.
void CowEvents::loadEvents(const QByteArray &families, const QList<QByteArray> &codes)
{
    // A table of the wanted first letters turns most unwanted rows away before a code is copied.
    // Each entry of codes must have at least one character.
    bool firstLetter[256] = {};
    for (char f : families)
        firstLetter[uchar(f)] = true;
    for (const QByteArray &c : codes)
        firstLetter[uchar(c.at(0))] = true;
    // The code of the event in the statement's current row when it is wanted, else empty.
    const auto wantedCode = [&](const db::Statement &st) -> QByteArray {
        // The text is read through SQLite directly, so that a rejected row costs no string. The
        // text call comes before the length call, which then gives the length of that same UTF-8
        // text.
        sqlite3_stmt *h = st.handle();
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(h, 3));
        const int length = sqlite3_column_bytes(h, 3);
        if (!text || length == 0)
            return {};
        const char first = text[0] >= 'a' && text[0] <= 'z' ? char(text[0] - 'a' + 'A') : text[0];
        if (!firstLetter[uchar(first)])
            return {};
        QByteArray code = asciiUpper(text, length);
        // With families "M" and codes "PI", the event "ME" is taken by its letter and "PI" by its
        // whole code, while "PE" passes the letter table and is dropped here.
        return families.contains(first) || codes.contains(code) ? code : QByteArray();
    };

    const auto cows = qint64(cows_.size());
    // With 500 cows the product is 500,000: a highest event ID of 800,000 chooses the index, one
    // of 400,000 the pass over the table. Up to 100 cows always use the index.
    if (cows <= 100 || cows * rowsPerSeekingCow < eventRowsAbout(db_)) {
        // A few cows: each one's events through the index on the animal.
        db::Statement st = db::jet::prepare(db_, QStringLiteral("SELECT %1 FROM Event WHERE "
                                                                "Event.NationalID = ?")
                                                     .arg(QLatin1String(eventColumns)));
        for (CowRow &cow : cows_) {
            bindAll(st, {cow.nationalId});
            while (st.step()) {
                QByteArray code = wantedCode(st);
                if (!code.isEmpty())
                    cow.events.push_back(eventAt(st, std::move(code)));
            }
            // SQLite takes new bindings only on a statement that has been reset, so this must come
            // before the next cow's ID is bound.
            st.reset();
        }
    } else {
        // The herd: one pass over all events in the table's order is much faster than seeking
        // the rows of each cow. IDs match without regard to letter case, as in a join.
        QHash<QByteArray, int> byId;
        for (int i = 0; i < int(cows_.size()); ++i) {
            const QByteArray id = cows_[size_t(i)].nationalId.toUtf8();
            byId.insert(asciiUpper(id.constData(), int(id.size())), i);
        }
        db::Statement st = db::jet::prepare(
            db_, QStringLiteral("SELECT %1 FROM Event").arg(QLatin1String(eventColumns)));
        while (st.step()) {
            QByteArray code = wantedCode(st);
            if (code.isEmpty())
                continue;
            sqlite3_stmt *h = st.handle();
            const auto *id = reinterpret_cast<const char *>(sqlite3_column_text(h, 0));
            if (!id)
                continue;
            // Events of animals outside the set are read too and dropped here.
            const auto found = byId.constFind(asciiUpper(id, sqlite3_column_bytes(h, 0)));
            if (found != byId.constEnd())
                cows_[size_t(*found)].events.push_back(eventAt(st, std::move(code)));
        }
    }
    // Neither way of reading gives the order the rules need. The ID decides between events of one
    // day, so the one entered last counts as the newest.
    for (CowRow &c : cows_)
        std::sort(c.events.begin(), c.events.end(), [](const CowEvent &a, const CowEvent &b) {
            return a.date != b.date ? a.date < b.date : a.id < b.id;
        });
}

// The order of the cows stays as it was. IDs that match no cow are ignored, and an empty list
// leaves no cows at all.
void CowEvents::keepOnly(const QStringList &nationalIds)
{
    QSet<QByteArray> wanted;
    const auto key = [](const QString &id) {
        const QByteArray bytes = id.toUtf8();
        return asciiUpper(bytes.constData(), int(bytes.size()));
    };
    for (const QString &id : nationalIds)
        wanted.insert(key(id));
    std::vector<CowRow> kept;
    // The positions change with the rows, so the index is built anew along with them.
    index_.clear();
    for (CowRow &cow : cows_) {
        if (!wanted.contains(key(cow.nationalId)))
            continue;
        index_.insert(cow.nationalId, int(kept.size()));
        kept.push_back(std::move(cow));
    }
    cows_ = std::move(kept);
}

// The flags stay set afterwards, as the cow is not changed here; writing her again would repeat
// the update.
bool CowWriter::write(const CowRow &cow, bool raise)
{
    if (cow.changed.none())
        return true;
    // The text depends only on which columns changed, so cows with the same set share a statement.
    // Matings and Heats give "UPDATE Cow SET Matings = ?, Heats = ? WHERE NationalID = ?", with
    // the ID bound last.
    QString sql = QStringLiteral("UPDATE Cow SET ");
    QVariantList values;
    for (int c = 0; c < CowColumnCount; ++c) {
        if (!cow.changed.test(size_t(c)))
            continue;
        if (!values.isEmpty())
            sql += QStringLiteral(", ");
        sql += QString::fromLatin1(columnNames[c]) + QStringLiteral(" = ?");
        values << cow.values[size_t(c)];
    }
    sql += QStringLiteral(" WHERE NationalID = ?");
    values << cow.nationalId;
    if (!raise)
        return statements_.runSilently(sql, values);
    statements_.run(sql, values);
    return true;
}

// An ID without a row is remembered as T{} as well, so it is not asked for again. Changes made to
// the tables after the first read are not seen by this object.
template <typename T, typename Read>
T ServiceLookups::lookup(QHash<QString, T> &cache, const QString &nationalId, const QString &sql,
                         Read read)
{
    const auto found = cache.constFind(nationalId);
    if (found != cache.constEnd())
        return *found;
    db::Statement &st = statements_.get(sql);
    bindAll(st, {nationalId});
    const T row = st.step() ? read(st) : T{};
    // Ends the read at once, so that the shared statement is ready for the next ID.
    st.reset();
    cache.insert(nationalId, row);
    return row;
}

ServiceLookups::Bull ServiceLookups::bull(const QString &nationalId)
{
    if (nationalId.isEmpty())
        return {};
    return lookup(bulls_, nationalId,
                  QStringLiteral("SELECT BullID, Name FROM Bull WHERE NationalID = ?"),
                  [](const db::Statement &st) {
                      return Bull{true, textAt(st, 0), textAt(st, 1)};
                  });
}

QString ServiceLookups::teamName(const QString &nationalId)
{
    if (nationalId.isEmpty())
        return {};
    return lookup(teamNames_, nationalId,
                  QStringLiteral("SELECT Name FROM Team WHERE NationalID = ?"),
                  [](const db::Statement &st) { return textAt(st, 0); });
}

// Makes no check for an empty ID; both callers look for one before they call.
ServiceLookups::Donor ServiceLookups::donor(const QString &nationalId)
{
    return lookup(donors_, nationalId,
                  QStringLiteral("SELECT HerdCode, CowID, Name FROM Cow WHERE NationalID = ?"),
                  [](const db::Statement &st) {
                      return Donor{textAt(st, 0), int(integerAt(st, 1)), textAt(st, 2)};
                  });
}

int countAfter(const CowRow &cow, double calving, char family)
{
    return int(std::count_if(cow.events.begin(), cow.events.end(), [&](const CowEvent &e) {
        return e.family(family) && after(e, calving);
    }));
}

// Leaves the cow untouched when no event qualifies or no service date comes out of it, for example
// an in-calf test without a conception date.
void applyLastMated(CowRow &cow, double calving, ServiceLookups &lookups)
{
    const auto service = [&](const CowEvent &e) {
        return after(e, calving) && (e.family('M') || e.is("H") || e.is("PE") || e.is("PI"));
    };
    const auto newest = std::find_if(cow.events.rbegin(), cow.events.rend(), service);
    if (newest == cow.events.rend())
        return;
    const CowEvent &e = *newest;

    double serviceDate = e.date;
    if (e.is("PE")) {
        // An empty test moves the last service to the newest mating or heat since calving.
        const auto mating =
            std::find_if(cow.events.rbegin(), cow.events.rend(), [&](const CowEvent &m) {
                return after(m, calving) && (m.family('M') || m.is("H"));
            });
        // No mating or heat left since calving gives 0, and the return below then keeps the cow's
        // old date.
        serviceDate = mating == cow.events.rend() ? 0 : mating->date;
    } else if (e.is("PI")) {
        serviceDate = e.conceptionDate;
    }
    if (serviceDate <= 0)
        return;
    // An embryo transfer on day 45007 stands for a conception on day 45000.
    if (e.is("ME"))
        serviceDate -= 7;

    cow.set(LastMatingDate, serviceDate);
    const ServiceLookups::Bull sire = lookups.bull(e.sireNationalId);
    // A bull not on file, or an event that names none, leaves the sire columns as they were.
    if (sire.found) {
        cow.set(LastMatingSireID, textValue(sire.bullId));
        cow.set(LastMatingSireName, textValue(sire.name));
    }
    if (!e.donorNationalId.isEmpty()) {
        const ServiceLookups::Donor donor = lookups.donor(e.donorNationalId);
        cow.set(DonorNationalID, e.donorNationalId);
        cow.set(DonorHerd, textValue(donor.herd));
        cow.set(DonorID, donor.cowId > 0 ? QVariant(donor.cowId) : QVariant());
        if (!donor.name.isEmpty())
            cow.set(DonorName, donor.name);
    }
}

namespace {

// Without clearDate the cow keeps LastMatingDate while sire, donor, recovery date and confirmation
// go.
void clearMating(CowRow &cow, bool clearDate)
{
    if (clearDate)
        cow.set(LastMatingDate, QVariant());
    for (CowColumn c : {LastMatingSireID, LastMatingSireName, DonorNationalID, DonorHerd, DonorID,
                        DonorName, EmbryoRecovery})
        cow.set(c, QVariant());
    cow.set(ConfirmPreg, 0);
}

// Makes a mating the last service again, confirmed when an in-calf test of the cow names its date
// as the conception date.
void restoreMating(CowRow &cow, const CowEvent &m, ServiceLookups &lookups)
{
    // The 0 means no donor and lookups give -1 for one not on file; the test for cowId > 0 below
    // turns both into an empty DonorID.
    ServiceLookups::Donor donor{QString(), 0, QString()};
    double recovery = 0;
    if (!m.donorNationalId.isEmpty()) {
        donor = lookups.donor(m.donorNationalId);
        recovery = m.embryoRecovery;
    }
    // An embryo transfer is dated 7 days after the conception it stands for.
    const double serviceDate = m.is("ME") ? m.date - 7 : m.date;
    cow.set(LastMatingDate, dateValue(serviceDate));
    cow.set(LastMatingSireID, textValue(m.sireId));
    cow.set(LastMatingSireName, textValue(lookups.teamName(m.sireNationalId)));
    cow.set(DonorNationalID, textValue(m.donorNationalId));
    cow.set(DonorHerd, textValue(donor.herd));
    cow.set(DonorID, donor.cowId > 0 ? QVariant(donor.cowId) : QVariant());
    cow.set(DonorName, textValue(donor.name));
    cow.set(EmbryoRecovery, dateValue(recovery));
    // Compares with the corrected date: a transfer of day 45007 is confirmed by a test naming
    // 45000. The days are whole numbers, so comparing them for equality is exact.
    const bool confirmed =
        std::any_of(cow.events.begin(), cow.events.end(), [&](const CowEvent &t) {
            return (t.is("PI") || t.is("PC")) && t.conceptionDate > 0
                   && t.conceptionDate == serviceDate;
        });
    // Jet stores True as -1.
    cow.set(ConfirmPreg, confirmed ? -1 : 0);
}

} // namespace

// Unlike applyLastMated it also clears columns when nothing is left to support them. A pregnancy
// code other than "PE", "PI" and "PC" changes only Matings.
void applyLastMatingPregTest(CowRow &cow, double calving, ServiceLookups &lookups)
{
    const auto newest =
        std::find_if(cow.events.rbegin(), cow.events.rend(), [&](const CowEvent &e) {
            return after(e, calving) && (e.family('M') || e.is("H") || e.family('P'));
        });
    if (newest == cow.events.rend()) {
        clearMating(cow, true);
    } else if (newest->family('M')) {
        restoreMating(cow, *newest, lookups);
    } else if (newest->is("H")) {
        cow.set(LastMatingDate, newest->date);
        cow.set(LastMatingSireID, QVariant());
        cow.set(LastMatingSireName, QVariant());
        cow.set(ConfirmPreg, 0);
    } else if (newest->is("PE")) {
        clearMating(cow, false);
    } else if (newest->is("PI") || newest->is("PC")) {
        // The mating that conceived, of any date; an embryo transfer is dated 7 days after its
        // conception. Of two on that day the one entered last.
        const CowEvent &test = *newest;
        if (test.conceptionDate > 0) {
            // A test with a donor and conception day 45000 looks for a mating on 45007, one
            // without a donor on 45000. If there is none, the last-service columns stay as they
            // are.
            const double matingDate =
                test.donorNationalId.isEmpty() ? test.conceptionDate : test.conceptionDate + 7;
            const auto mating =
                std::find_if(cow.events.rbegin(), cow.events.rend(), [&](const CowEvent &m) {
                    return m.family('M') && m.date == matingDate;
                });
            if (mating != cow.events.rend())
                restoreMating(cow, *mating, lookups);
        }
    }
    cow.set(Matings, countAfter(cow, calving, 'M'));
}

void applyLastVetCheck(CowRow &cow, double calving, bool vetCheckAll)
{
    QString reason;
    for (auto e = cow.events.rbegin(); e != cow.events.rend() && reason.isEmpty(); ++e) {
        // Events of the calving day itself count here, because the calving's own code can be the
        // reason, as "CE" is.
        if (calving > 0 && e->date < calving)
            continue;
        const QByteArray &c = e->code;
        if (c == "TUP")
            reason = QStringLiteral("Prolapse");
        else if (c == "TUR")
            reason = QStringLiteral("RFM");
        else if (c == "CE" || c == "CH" || c == "CI" || c == "CM" || c == "CS")
            reason = QStringLiteral("Assisted Calving");
        else if (c == "A" || c == "CA")
            reason = QStringLiteral("Aborted");
        else if (c == "PI" || c == "PC")
            reason = QStringLiteral("Pregnant");
        else if (c == "VN")
            reason = e->vetCheck;
        else if (c == "VO")
            reason = QStringLiteral("OK");
    }
    if (reason.isEmpty() && vetCheckAll)
        reason = QStringLiteral("Unchecked");
    // Both had to be real reasons until now, to end the search and keep "Unchecked" away. After a
    // prolapse on day 45000 and "VO" on 45010 the reminder is empty; the prolapse does not come
    // back.
    if (reason == QLatin1String("OK") || reason == QLatin1String("Pregnant"))
        reason.clear();
    cow.set(VetCheck, textValue(reason));
}

} // namespace qw::recalc
