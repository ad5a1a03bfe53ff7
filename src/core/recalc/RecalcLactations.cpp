// Lactation numbers, and each cow's calving, dry-off, termination and status taken from her
// newest lactation.

#include "core/recalc/Recalc.h"

#include "core/recalc/RecalcCows.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "platform/Progress.h"

#include <algorithm>

namespace qw {

using namespace recalc;

namespace {

struct LactationRow {
    QVariant calvingDate; // as stored: the key the numbering updates by
    qint64 lactationNo = 0;
    // Tells an empty stored number from a stored 0, which lactationNo alone cannot.
    bool numbered = false;
    QString calvingCode;
    QVariant terminationDate;
    QString terminationCode;
};

// The centre's calving code as the cow's: "1" induced, "2" aborted, "3" as read from the
// lactation records, anything else normal.
QString cowCalvingCode(const QString &lactationCode)
{
    if (lactationCode == QLatin1String("1"))
        return QStringLiteral("I");
    if (lactationCode == QLatin1String("2"))
        return QStringLiteral("A");
    if (lactationCode == QLatin1String("3"))
        return QStringLiteral("L");
    // An empty code ends here too.
    return QStringLiteral("N");
}

// An empty date is never later, and a real date is later than an empty one. Equal dates give
// false, so a calving the cow already has is not taken as new.
bool later(const QVariant &date, const QVariant &than)
{
    return !date.isNull() && (than.isNull() || date.toDouble() > than.toDouble());
}

} // namespace

// Reads all cows and lactations first, then numbers each cow's lactations and copies the newest
// into her row, and last sets the statuses over the whole table. Only the cows' rows are needed,
// so no events are loaded.
void HerdRecalc::UpdateLactations()
{
    CowEvents herd(dm_.db, QStringLiteral("Cow.NationalID Is Not Null"), {});
    // By ID in capitals: a lactation belongs to its cow without regard to letter case, as in a
    // join.
    QHash<QString, std::vector<LactationRow>> lactations;
    {
        db::Statement st = db::jet::prepare(
            dm_.db, QStringLiteral("SELECT NationalID, CalvingDate, LactationNo, CalvingCode, "
                                   "TerminationDate, TerminationCode FROM Lactation"));
        while (st.step()) {
            LactationRow l;
            l.calvingDate = st.value(1);
            l.numbered = !isNullAt(st, 2);
            l.lactationNo = integerAt(st, 2);
            l.calvingCode = textAt(st, 3);
            l.terminationDate = st.value(4);
            l.terminationCode = textAt(st, 5);
            lactations[textAt(st, 0).toUpper()].push_back(std::move(l));
        }
    }

    progress_.setStatus(QStringLiteral("Updating Lactations"));
    progress_.setPosition(0);
    progress_.setMaximum(int(herd.cows().size()));
    BulkJob job(dm_.db);
    Statements statements(dm_.db);
    CowWriter writer(dm_.db);
    const QString number = QStringLiteral(
        "UPDATE Lactation SET LactationNo = ? WHERE (NationalID = ?) AND (CalvingDate = ?)");
    for (CowRow &cow : herd.cows()) {
        // Stepped before the skip below, so that cows without lactations count towards the gauge's
        // maximum as well.
        progress_.step();
        auto found = lactations.find(cow.nationalId.toUpper());
        // Such a cow keeps her lactation number and dates, though the status statements at the end
        // still reach her.
        if (found == lactations.end() || found->empty())
            continue;
        std::vector<LactationRow> &rows = *found;
        // The last row becomes the newest lactation. Rows with the same calving date keep the
        // order they were read in.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const LactationRow &a, const LactationRow &b) {
                             return a.calvingDate.toDouble() < b.calvingDate.toDouble();
                         });
        for (size_t i = 0; i < rows.size(); ++i) {
            const qint64 n = qint64(i) + 1;
            // Writes only what differs: stored numbers 1, 3 and none become 1, 2 and 3 with two
            // updates.
            if (!rows[i].numbered || rows[i].lactationNo != n)
                statements.runSilently(number, {n, cow.nationalId, rows[i].calvingDate});
        }

        const qint64 count = qint64(rows.size());
        if (cow.value(LactationNo).isNull() || cow.value(LactationNo).toLongLong() != count)
            cow.set(LactationNo, count);
        const LactationRow &newest = rows.back();
        // A cow calved on day 45000 whose newest lactation began on 45400 moves to 45400. When her
        // own calving is the same or later, her calving columns stay.
        if (later(newest.calvingDate, cow.value(CalvingDate))) {
            cow.set(Status, QStringLiteral("In Milk"));
            cow.set(CalvingDate, newest.calvingDate);
            cow.set(CalvingCode, cowCalvingCode(newest.calvingCode));
            // A dry-off not later than the new calving belonged to the lactation before it.
            if (!cow.value(DryOffDate).isNull()
                && !later(cow.value(DryOffDate), newest.calvingDate))
                cow.set(DryOffDate, QVariant());
        }
        // Must follow the calving step: once that has cleared an old dry-off, any dry-off date of
        // the newest lactation counts as later.
        if (newest.terminationCode.startsWith(QLatin1Char('D'), Qt::CaseInsensitive)
            && later(newest.terminationDate, cow.value(DryOffDate)))
            cow.set(DryOffDate, newest.terminationDate);
        // A termination date the cow already has is kept, together with its code.
        if ((newest.terminationCode.startsWith(QLatin1Char('S'), Qt::CaseInsensitive)
             || newest.terminationCode.startsWith(QLatin1Char('X'), Qt::CaseInsensitive))
            && !newest.terminationDate.isNull() && cow.value(TerminationDate).isNull()) {
            cow.set(TerminationDate, newest.terminationDate);
            cow.set(TerminationCode, newest.terminationCode);
        }
        // The row has to be in the table before the status statements below, which read the stored
        // dates and codes. A row that cannot be written is passed over.
        writer.write(cow, false);
    }

    // Nz turns an empty status into "", since comparing Null with "Sold" would leave the cow out.
    dm_.RunSQL(QStringLiteral("UPDATE Cow SET Status = \"Sold\" WHERE (TerminationDate Is Not "
                              "Null) AND (Left(TerminationCode,1) = \"S\") AND (Nz(Status,\"\") <> "
                              "\"Sold\")"));
    dm_.RunSQL(QStringLiteral("UPDATE Cow SET Status = \"Dead\" WHERE (TerminationDate Is Not "
                              "Null) AND (Left(TerminationCode,1) = \"X\") AND (Nz(Status,\"\") <> "
                              "\"Dead\")"));
    // Terminated cows are left out, so this cannot undo "Sold" or "Dead". A cow without a calving
    // date is not matched either, because a comparison with Null is not true.
    dm_.RunSQL(QStringLiteral("UPDATE Cow SET Status = \"Dry\" WHERE (Nz(Status,\"\") <> \"Dry\") "
                              "AND (TerminationDate Is Null) AND (DryOffDate Is Not Null) AND "
                              "(DryOffDate > CalvingDate)"));
    // Needs an empty dry-off date, so a cow whose dry-off is not later than her calving matches
    // neither this statement nor the one before and keeps her status.
    dm_.RunSQL(QStringLiteral("UPDATE Cow SET Status = \"In Milk\" WHERE (Nz(Status,\"\") <> \"In "
                              "Milk\") AND (TerminationDate Is Null) AND (DryOffDate Is Null) AND "
                              "(CalvingDate Is Not Null)"));
    // The numbering, the cows' rows and the statuses take effect together.
    job.commit();
}

} // namespace qw
