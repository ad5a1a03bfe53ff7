// The status of every animal: terminations from sale and death events, the age-based status of
// uncalved animals, and "Sold" / "Dead" of terminated ones.

#include "core/recalc/Recalc.h"

#include "core/DateSerial.h"
#include "core/recalc/RecalcSupport.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "platform/Clock.h"
#include "platform/Progress.h"

#include <vector>

namespace qw {

using namespace recalc;

// Turns events, ages and termination codes into Cow.Status. CheckSoldDead copies the latest sale
// or death event of each cow without a termination date into her row. CheckStatus goes by what
// stands in Cow and not by events: it reads the animals into memory, asks GetStatus about the
// uncalved ones and writes only the changes. ResetStatus sets the age groups with four SQL updates
// instead. Each of the three works inside a BulkJob, so its writes stay only when the commit at
// its end is reached.
void HerdRecalc::CheckSoldDead()
{
    struct Termination {
        QString nationalId;
        double date = 0;
        qint64 id = 0;
        QString code;
    };
    std::vector<Termination> latest; // one per cow, in the order the cows come
    {
        db::Statement st = db::jet::prepare(
            dm_.db,
            QStringLiteral("SELECT Cow.NationalID, Event.EventDate, Event.ID, Event.Event "
                           "FROM Event INNER JOIN Cow ON Event.NationalID = Cow.NationalID "
                           "WHERE (Cow.TerminationDate Is Null) "
                           // codes beginning "S" or "X", as ranges the index on codes serves
                           "AND (((Event.Event >= 'S') AND (Event.Event < 'T')) "
                           "OR ((Event.Event >= 'X') AND (Event.Event < 'Y')))"));
        // National ID to position in latest. A position stays right when push_back moves the
        // elements; a pointer would not.
        QHash<QString, int> index;
        while (st.step()) {
            const QString id = textAt(st, 0);
            const double date = realAt(st, 1);
            const qint64 row = integerAt(st, 2);
            auto found = index.constFind(id);
            if (found == index.constEnd()) {
                index.insert(id, int(latest.size()));
                latest.push_back({id, date, row, textAt(st, 3)});
                continue;
            }
            // A cow sold after a death recorded in error, or entered twice: the latest counts.
            Termination &t = latest[size_t(*found)];
            // On equal dates the higher row ID wins: of rows 7 and 9 on one day, 9 stays whichever
            // the query returns first. An event without a date reads as 0, so it gives way to one
            // with a positive date.
            if (date > t.date || (date == t.date && row > t.id))
                t = {id, date, row, textAt(st, 3)};
        }
    }

    progress_.setStatus(QStringLiteral("Checking Sold and Dead Cows"));
    progress_.setPosition(0);
    progress_.setMaximum(int(latest.size()));
    BulkJob job(dm_.db);
    Statements statements(dm_.db);
    const QString terminate = QStringLiteral(
        "UPDATE Cow SET TerminationDate = ?, TerminationCode = ?, Status = ? WHERE NationalID = ?");
    for (const Termination &t : latest) {
        // The query lets through only codes from the S and X ranges, so a code that does not begin
        // with S is a death.
        const QString status = t.code.startsWith(QLatin1Char('S'), Qt::CaseInsensitive)
                                   ? QStringLiteral("Sold")
                                   : QStringLiteral("Dead");
        // The result is ignored: a cow whose update fails is passed over and the others are still
        // terminated.
        statements.runSilently(terminate, {t.date, t.code, status, t.nationalId});
        progress_.step();
    }
    job.commit();
}

// Each limit belongs to the older group: at exactly YearlingAgeMonths an animal is "Yearling", one
// month earlier "Calf". An empty result means that the current status already fits, which
// CheckStatus takes as nothing to write.
QString HerdRecalc::GetStatus(int ageInMonths, const QString &currentStatus)
{
    QString status;
    if (ageInMonths < YearlingAgeMonths)
        status = QStringLiteral("Calf");
    else if (ageInMonths < HeiferAgeMonths)
        status = QStringLiteral("Yearling");
    else if (ageInMonths < DryAgeMonths)
        status = QStringLiteral("Heifer");
    else
        status = QStringLiteral("Dry");
    return status == currentStatus ? QString() : status;
}

void HerdRecalc::CheckStatus()
{
    BulkJob job(dm_.db);
    dm_.RunSQL(
        QStringLiteral("UPDATE Cow SET TerminationCode = Null WHERE TerminationCode = \"\""));

    struct Animal {
        QString nationalId;
        QString status;
        QDate born;
        bool terminated;
        QString code;
    };
    // Filled completely before the first update. The block closes the SELECT, so no cursor is open
    // on Cow while its rows change.
    std::vector<Animal> animals;
    {
        db::Statement st = db::jet::prepare(
            dm_.db, QStringLiteral("SELECT NationalID, Status, DateOfBirth, TerminationDate, "
                                   "TerminationCode FROM Cow"));
        // dayAt drops the time of day, so a serial of 36526.75 gives the date 36526 days after the
        // epoch. A Null birth date becomes an invalid QDate.
        while (st.step())
            animals.push_back(
                {textAt(st, 0), textAt(st, 1),
                 isNullAt(st, 2) ? QDate() : serialEpoch().addDays(qint64(dayAt(st, 2))),
                 !isNullAt(st, 3), textAt(st, 4)});
    }

    progress_.setStatus(QStringLiteral("Checking Status"));
    progress_.setPosition(0);
    progress_.setMaximum(int(animals.size()));
    Statements statements(dm_.db);
    const QDate today = clock().today();
    for (const Animal &a : animals) {
        QString newStatus;
        // Both the date and the code must be missing for the age to count. A code without a date
        // still leads to "Sold" or "Dead" below, while a date without a code matches no branch and
        // leaves the status alone.
        if (!a.terminated && a.code.isEmpty()) {
            // Calved cows keep "In Milk" and "Dry"; an animal without a birth date counts as born
            // on the first day of the serials, so she is old enough to be "Dry".
            if (a.status.isEmpty() || a.status == QLatin1String("Calf")
                || a.status == QLatin1String("Yearling") || a.status == QLatin1String("Heifer"))
                newStatus = GetStatus(CalcMonths(a.born, today), a.status);
        } else if (a.code.startsWith(QLatin1Char('S'), Qt::CaseInsensitive)) {
            if (a.status != QLatin1String("Sold"))
                newStatus = QStringLiteral("Sold");
        } else if (a.code.startsWith(QLatin1Char('X'), Qt::CaseInsensitive)) {
            if (a.status != QLatin1String("Dead"))
                newStatus = QStringLiteral("Dead");
        }
        // Empty stands for no change, so an animal whose status is right costs no write.
        if (!newStatus.isEmpty())
            statements.runSilently(QStringLiteral("UPDATE Cow SET Status = ? WHERE NationalID = ?"),
                                   {newStatus, a.nationalId});
        progress_.step();
    }
    job.commit();
}

void HerdRecalc::ResetStatus()
{
    // The outer parenthesis is left open on purpose: each use has to append a comparison and the
    // closing one, as in (DateDiff("m",DateOfBirth,Date())<12).
    const QString ageMonths = QStringLiteral("(DateDiff(\"m\",DateOfBirth,Date())");
    // Every update below carries this condition, so "In Milk", "Sold" and "Dead" are never
    // overwritten here.
    const QString uncalved =
        QStringLiteral("(Status In (\"Calf\",\"Yearling\",\"Heifer\",\"Dry\"))");
    const QString yearling = QString::number(YearlingAgeMonths);
    const QString heifer = QString::number(HeiferAgeMonths);
    const QString dry = QString::number(DryAgeMonths);

    progress_.setStatus(QStringLiteral("Resetting Status"));
    progress_.setPosition(0);
    progress_.setMaximum(4);
    // "Dry" has to come last. The earlier updates also take in "Dry" animals: one with a dry-off
    // date but of heifer age and without a calving date is first set to "Heifer", and only the
    // last update makes her "Dry" again.
    BulkJob job(dm_.db);
    dm_.RunSQL(QStringLiteral("UPDATE Cow SET Status = \"Calf\" WHERE ") + uncalved
               + QStringLiteral(" And ") + ageMonths + QStringLiteral("<") + yearling
               + QStringLiteral(")"));
    progress_.step();
    dm_.RunSQL(QStringLiteral("UPDATE Cow SET Status = \"Yearling\" WHERE ") + uncalved
               + QStringLiteral(" And ") + ageMonths + QStringLiteral(">=") + yearling
               + QStringLiteral(") And ") + ageMonths + QStringLiteral("<") + heifer
               + QStringLiteral(")"));
    progress_.step();
    dm_.RunSQL(QStringLiteral("UPDATE Cow SET Status = \"Heifer\" WHERE ") + uncalved
               + QStringLiteral(" And (CalvingDate Is Null) And ") + ageMonths
               + QStringLiteral(">=") + heifer + QStringLiteral(") And ") + ageMonths
               + QStringLiteral("<") + dry + QStringLiteral(")"));
    progress_.step();
    // Strictly more than DryAgeMonths: an animal of exactly that age keeps her status here. The
    // calves, yearlings and heifers are named as the uncalved but "Dry", so that the statement
    // finds them through the index of the uncalved.
    dm_.RunSQL(QStringLiteral("UPDATE Cow SET Status = \"Dry\" WHERE ") + uncalved
               + QStringLiteral(" And (Status <> \"Dry\") And (TerminationDate Is Null) "
                                "And ((DryOffDate Is Not Null) Or ")
               + ageMonths + QStringLiteral(">") + dry + QStringLiteral("))"));
    progress_.step();
    job.commit();
}

} // namespace qw
