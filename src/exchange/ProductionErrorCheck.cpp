/*
 * Repairs the farm's lactation and test-day records and reports what it found, then offers small
 * helpers that run a query on a dataset for its row count or a list. The repair is a fixed chain
 * of steps inside one transaction, and each step relies on the state the earlier ones left:
 * orphans go first, lactations are merged and closed before tests are matched to them, and
 * numbering comes last. The steps share one Check object, which gathers the report and shows the
 * progress. The report is written to LactErrors.txt after the commit and also returned to the
 * caller.
 */
#include "exchange/ProductionErrorCheck.h"

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "core/db/Jet.h"
#include "core/db/StatementRows.h"
#include "platform/Progress.h"
#include "platform/TextCodec.h"

#include <cmath>

namespace qw {

namespace {

using Row = QVariantList;

// Database dates are handled here as day serials. Null becomes an invalid QDate instead of serial
// 0, which would pass for a real day.
QDate dateOf(const QVariant &v)
{
    return (!v.isValid() || v.isNull()) ? QDate() : dateFromSerial(v.toDouble());
}

// The way back for a query parameter: an invalid date is written as Null.
QVariant dateParam(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

QString shown(const QVariant &v)
{
    return LocalDateStr(dateOf(v));
}

const QString separator(77, QLatin1Char('-'));

// What the repair steps share: the database, the report so far and the progress display. It keeps
// a reference to dm and a bare pointer to progress, so both must outlive it; progress may be null.
class Check {
public:
    Check(Tdm &dm, Progress *progress) : dm_(dm), progress_(progress) {}

    void run(const QString &sql, const QVariantList &params = {}) { dm_.RunSQLParams(sql, params); }
    // The whole result is in the list before the caller sees its first row, so a loop over it may
    // change or delete the same records. The rows are then a snapshot and do not show changes made
    // during the loop.
    QList<Row> rows(const QString &sql, const QVariantList &params = {})
    {
        return db::rowsOf(dm_.db, sql, params);
    }
    // One block of the report: the heading with its count, the detail lines and a closing rule.
    // The count is passed separately because the orphan steps give a number without details.
    void section(const QString &heading, int count, const QStringList &details)
    {
        report << heading + QString::number(count);
        report << details;
        report << separator;
    }
    void status(const QString &text)
    {
        if (progress_) {
            progress_->setStatus(text);
            progress_->breathe();
        }
    }

    QStringList report;

private:
    Tdm &dm_;
    Progress *progress_;
};

int testCount(Check &c, const QString &id, const QVariant &calving)
{
    return int(
        c.rows(
             QStringLiteral(
                 "SELECT TestDate FROM TestDay WHERE (NationalID = ?) AND (CalvingDate = ?) ORDER BY TestDate"),
             {id, calving})
            .size());
}

// Max over no tests yields one row holding Null, not an empty result, so a caller that converts it
// to a number gets 0.
QVariant lastTest(Check &c, const QString &id, const QVariant &calving)
{
    const QList<Row> r = c.rows(
        QStringLiteral(
            "SELECT Max(TestDate) FROM TestDay WHERE (NationalID = ?) AND (CalvingDate = ?)"),
        {id, calving});
    return r.isEmpty() ? QVariant() : r.first().first();
}

// Treats two calvings of one cow at most 150 days apart as one lactation and keeps a single record
// of the two. Which one stays depends on which has test days.
void mergeCloseLactations(Check &c)
{
    // The table is joined to itself on the cow. As the difference must be at least 1, a lactation
    // never pairs with itself and each pair comes up once, later calving first: calvings on 1
    // March and 1 June are 92 days apart and give one row, with 1 June as the later.
    const QList<Row> pairs = c.rows(QStringLiteral(
        "SELECT Lactation.NationalID, Lactation.CalvingDate, LactCheck.CalvingDate, "
        "[Lactation].[CalvingDate]-[LactCheck].[CalvingDate] AS Days, Lactation.TerminationDate, "
        "Lactation.TerminationCode, LactCheck.TerminationDate, LactCheck.TerminationCode FROM Lactation "
        "INNER JOIN Lactation AS LactCheck ON Lactation.NationalID = LactCheck.NationalID WHERE "
        "[Lactation].[CalvingDate]-[LactCheck].[CalvingDate] Between 1 And 150 ORDER BY "
        "Lactation.NationalID, Lactation.CalvingDate DESC"));
    QStringList details;
    const QString deleteLact =
        QStringLiteral("DELETE * FROM Lactation WHERE (NationalID = ?) AND (CalvingDate = ?)");
    const QString setEnd = QStringLiteral(
        "UPDATE Lactation SET TerminationDate = ?, TerminationCode = ? WHERE (NationalID = ?) AND (CalvingDate = ?)");
    for (const Row &p : pairs) {
        const QString id = p.at(0).toString();
        const QVariant later = p.at(1), earlier = p.at(2);
        // Counted afresh for every pair, because an earlier pair of the same cow may have moved
        // tests or deleted a lactation since the list was read.
        const int laterTests = testCount(c, id, later);
        const int earlierTests = testCount(c, id, earlier);
        if (earlierTests > 0 && laterTests == 0) {
            c.run(deleteLact, {id, later});
        } else if (laterTests > 0 && earlierTests == 0) {
            c.run(deleteLact, {id, earlier});
        } else if (laterTests > 0) {
            // Both have tests, so the earlier calving stays and receives all of them. It takes
            // over the later record's end date and code only when the later one also has the most
            // recent test; otherwise it keeps its own.
            if (lastTest(c, id, later).toDouble() > lastTest(c, id, earlier).toDouble())
                c.run(setEnd, {p.at(4), p.at(5), id, earlier});
            c.run(deleteLact, {id, later});
            // Tests refer to their lactation by cow and calving date, so those of the deleted
            // record must be given the calving date that stays, or they would belong to no
            // lactation.
            c.run(
                QStringLiteral(
                    "UPDATE TestDay SET CalvingDate = ? WHERE (NationalID = ?) AND (CalvingDate = ?)"),
                {earlier, id, later});
        } else {
            // Neither has tests: here the later calving is the one kept, with the end date and
            // code of the earlier.
            c.run(setEnd, {p.at(6), p.at(7), id, later});
            c.run(deleteLact, {id, earlier});
        }
        details << id + QLatin1Char(',') + shown(later) + QLatin1Char(',') + shown(earlier)
                       + QStringLiteral(" : Merged");
    }
    c.section(QStringLiteral("Lactation Calving Dates within 150 days Found : "), int(pairs.size()),
              details);
}

// A zero fat or protein test takes the value on the line between the nearest tests of its
// lactation that have one; without both, it goes.
void interpolateZeros(Check &c, const QString &column, const QString &heading)
{
    // Null values must have been set to 0 beforehand, since a comparison with Null would not
    // select them. The ascending order matters when zeros follow one another: the first is filled
    // in before the second is looked at, and then serves as its previous test.
    const QList<Row> zeros = c.rows(
        QStringLiteral(
            "SELECT NationalID, CalvingDate, TestDate FROM TestDay WHERE %1=0 ORDER BY NationalID, TestDate")
            .arg(column));
    QStringList details;
    for (const Row &z : zeros) {
        const QString id = z.at(0).toString();
        const QVariant calving = z.at(1), test = z.at(2);
        const QList<Row> before = c.rows(
            QStringLiteral(
                "SELECT TOP 1 TestDate, %1 FROM TestDay WHERE (NationalID = ?) AND (CalvingDate = ?) AND (TestDate < ?) AND (%1 <> 0) ORDER BY TestDate DESC")
                .arg(column),
            {id, calving, test});
        const QList<Row> after = c.rows(
            QStringLiteral(
                "SELECT TOP 1 TestDate, %1 FROM TestDay WHERE (NationalID = ?) AND (CalvingDate = ?) AND (TestDate > ?) AND (%1 <> 0) ORDER BY TestDate ASC")
                .arg(column),
            {id, calving, test});
        QString line = id + QLatin1Char(',') + shown(test);
        // Both neighbours are required, so a zero before the first or after the last nonzero value
        // of its lactation is not extended from one side; the whole test day is deleted, milk
        // included.
        if (!before.isEmpty() && !after.isEmpty()) {
            const double prevDate = before.first().at(0).toDouble(),
                         nextDate = after.first().at(0).toDouble();
            const double prev = before.first().at(1).toDouble(),
                         next = after.first().at(1).toDouble();
            const double days = std::nearbyint(nextDate - prevDate);
            // Linear in days. With 4.00 on day 0, 3.40 on day 30 and the zero on day 10, this is
            // 4.00 + 10 * (-0.60) / 30 = 3.80. The result is stored rounded to two decimals.
            const double value = prev + (test.toDouble() - prevDate) * (next - prev) / days;
            const QString text = QString::number(value, 'f', 2);
            c.run(QStringLiteral(
                      "UPDATE TestDay SET %1 = ? WHERE (NationalID = ?) AND (TestDate = ?)")
                      .arg(column),
                  {text.toDouble(), id, test});
            line += QStringLiteral(" : Averaged");
        } else {
            c.run(QStringLiteral("DELETE * FROM TestDay WHERE (NationalID = ?) AND (TestDate = ?)"),
                  {id, test});
            line += QStringLiteral(" : Removed");
        }
        details << line;
    }
    c.section(heading, int(zeros.size()), details);
}

// Numbers the tests of each lactation 1, 2, 3 and so on by date, through the temporary table
// TestNo. Tests dated on or before their calving date are not collected and keep a Null number.
void numberTests(Tdm &dm, Check &c)
{
    {
        // Each round below drops its own table, so normally there is no TestNo here and the DROP
        // fails. This scope marks that failure as expected.
        SwallowedFailures::Expected missing(dm.swallowed);
        c.run(QStringLiteral("DROP TABLE TestNo"));
    }
    // Null is the mark for "not numbered yet" in the rounds below, so numbers from an earlier run
    // have to go first.
    c.run(QStringLiteral("UPDATE TestDay SET TestDayNo = Null"));
    // Each round numbers the earliest unnumbered test after calving of every lactation; a
    // lactation cannot hold more rounds than there are tests, so the loop ends.
    const int most =
        int(c.rows(QStringLiteral("SELECT Count(*) FROM TestDay")).value(0).value(0).toInt());
    for (int k = 1; k <= most; ++k) {
        // Takes the earliest remaining test of each lactation and returns how many were found.
        // Tests on days 20, 50 and 80 after calving are collected in rounds 1, 2 and 3; if no
        // other lactation has more, round 4 collects 0 and the loop stops.
        const int collected = db::jet::exec(
            dm.db,
            QStringLiteral(
                "SELECT TestDay.NationalID, Min(TestDay.TestDate) AS TestDate INTO TestNo FROM TestDay WHERE "
                "(TestDay.TestDate>TestDay.CalvingDate) AND (TestDay.TestDayNo Is Null) GROUP BY TestDay.NationalID, TestDay.CalvingDate"));
        if (collected > 0)
            c.run(
                QStringLiteral(
                    "UPDATE TestDay INNER JOIN TestNo ON (TestDay.TestDate = TestNo.TestDate) AND "
                    "(TestDay.NationalID = TestNo.NationalID) SET TestDay.TestDayNo = ?"),
                {k});
        // Dropped before the exit check, because SELECT INTO creates the table even with no rows,
        // and the next round could not create it while it exists.
        db::jet::exec(dm.db, QStringLiteral("DROP TABLE TestNo"));
        if (collected == 0)
            break;
    }
}

} // namespace

// Runs the whole repair and returns the report lines; progress may be null. The order of the steps
// is part of the method, so moving one changes what the later ones find.
QStringList ProductionErrorCheck(Tdm &dm, Progress *progress)
{
    Check c(dm, progress);
    db::Transaction transaction(dm.db);

    c.status(QStringLiteral("Removing Orphan Lactations"));
    const QString orphanLact = QStringLiteral(
        "FROM Lactation WHERE NationalID Not In (SELECT DISTINCT NationalID FROM Cow)");
    // Counted before the DELETE, which uses the same FROM clause, so the number reported is that
    // of the rows about to go.
    c.section(QStringLiteral("Orphan Lactations Removed : "),
              int(c.rows(QStringLiteral("SELECT * ") + orphanLact).size()), {});
    c.run(QStringLiteral("DELETE * ") + orphanLact);
    // Must follow the removal of orphan lactations, so that the tests of a cow who just lost her
    // last lactation are caught too. Only the cow is compared here; a test with a wrong calving
    // date is left for the matching step.
    const QString orphanTests = QStringLiteral(
        "FROM TestDay WHERE NationalID Not In (SELECT DISTINCT NationalID FROM Lactation)");
    c.section(QStringLiteral("Orphan TestDays Removed : "),
              int(c.rows(QStringLiteral("SELECT * ") + orphanTests).size()), {});
    c.run(QStringLiteral("DELETE * ") + orphanTests);

    c.status(QStringLiteral("Merging Lactations"));
    mergeCloseLactations(c);

    c.status(QStringLiteral("Closing Previous Lactations"));
    {
        // A lactation other than the one with the cow's current calving date ought to have ended.
        // Those without an end date are collected here; the later steps compare test dates with
        // that end date.
        const QList<Row> open = c.rows(QStringLiteral(
            "SELECT Lactation.NationalID, Lactation.CalvingDate FROM Lactation INNER JOIN Cow ON Lactation.NationalID = "
            "Cow.NationalID WHERE (Lactation.CalvingDate<>[Cow].[CalvingDate]) AND (Lactation.TerminationDate Is Null)"));
        QStringList details;
        for (const Row &r : open) {
            QString line = r.at(0).toString() + QLatin1Char(',') + shown(r.at(1));
            const QList<Row> dry = c.rows(
                QStringLiteral(
                    "SELECT EventDate, Event FROM Event WHERE (Event.NationalID = ?) AND (Event.CalvingDate = ?) AND (Event.Event Like \"D%\") ORDER BY EventDate"),
                {r.at(0), r.at(1)});
            // The earliest event of that lactation whose name begins with D supplies both the end
            // date and the code. Without one the lactation stays open and is listed without the
            // "Fixed" note.
            if (!dry.isEmpty()) {
                c.run(
                    QStringLiteral(
                        "UPDATE Lactation SET TerminationDate = ?,TerminationCode = ? WHERE (NationalID = ?) AND (CalvingDate = ?)"),
                    {dry.first().at(0), dry.first().at(1), r.at(0), r.at(1)});
                line += QStringLiteral(" : Fixed From Events");
            }
            details << line;
        }
        c.section(QStringLiteral("Previous Lactations Left Open : "), int(open.size()), details);
    }

    c.status(QStringLiteral("Matching Test Days To Lactations"));
    {
        // The outer join keeps tests whose cow and calving date match no lactation, including
        // those with no calving date at all.
        const QList<Row> loose = c.rows(QStringLiteral(
            "SELECT TestDay.NationalID, TestDay.TestDate FROM Lactation RIGHT JOIN TestDay ON (Lactation.CalvingDate = "
            "TestDay.CalvingDate) AND (Lactation.NationalID = TestDay.NationalID) WHERE Lactation.CalvingDate Is Null"));
        QStringList details;
        for (const Row &r : loose) {
            QString line = r.at(0).toString() + QLatin1Char(',') + shown(r.at(1));
            const QList<Row> lact = c.rows(
                QStringLiteral(
                    "SELECT TOP 1 CalvingDate, TerminationDate FROM Lactation WHERE NationalID = ? AND (CalvingDate < ?) ORDER BY CalvingDate DESC"),
                {r.at(0), r.at(1)});
            // Only the last calving before the test is considered, and it must be open or end
            // after the test. For a test on 10 May with calvings on 1 March and a year earlier, 1
            // March is taken; had that lactation ended on 10 April, the test would only be listed
            // and the older one not tried.
            if (!lact.isEmpty()
                && (lact.first().at(1).isNull()
                    || lact.first().at(1).toDouble() > r.at(1).toDouble())) {
                c.run(
                    QStringLiteral(
                        "UPDATE TestDay SET CalvingDate = ? WHERE (NationalID = ?) AND (TestDate = ?)"),
                    {lact.first().at(0), r.at(0), r.at(1)});
                line += QStringLiteral(" : Fixed");
            }
            details << line;
        }
        c.section(QStringLiteral("Test Day Calving Dates With No Matching Lactation : "),
                  int(loose.size()), details);
    }

    // From here on 0 stands for a missing value, which lets the steps below test for "= 0" alone.
    // It also means that tests with no milk recorded are deleted together with those of zero milk.
    c.run(QStringLiteral("UPDATE TestDay SET Milk = 0 WHERE Milk Is Null"));
    c.run(QStringLiteral("UPDATE TestDay SET FatPercent = 0 WHERE FatPercent Is Null"));
    c.run(QStringLiteral("UPDATE TestDay SET ProteinPercent = 0 WHERE ProteinPercent Is Null"));
    c.run(QStringLiteral("UPDATE Lactation SET TotalMilk = 0 WHERE TotalMilk Is Null"));
    c.run(QStringLiteral("DELETE * FROM TestDay WHERE Milk = 0"));

    c.status(QStringLiteral("Removing Empty Lactations"));
    {
        // Comes after the zero-milk tests are deleted, so a lactation that held nothing else now
        // counts as having no tests. One with a milk total is kept even without tests.
        const QList<Row> empty = c.rows(QStringLiteral(
            "SELECT Lactation.NationalID, Lactation.CalvingDate FROM Lactation LEFT JOIN TestDay ON (Lactation.NationalID = "
            "TestDay.NationalID) AND (Lactation.CalvingDate = TestDay.CalvingDate) WHERE (TestDay.NationalID Is Null) AND "
            "(Lactation.TotalMilk=0)"));
        QStringList details;
        for (const Row &r : empty) {
            c.run(QStringLiteral(
                      "DELETE * FROM Lactation WHERE (NationalID = ?) AND (CalvingDate = ?)"),
                  {r.at(0), r.at(1)});
            details << r.at(0).toString() + QLatin1Char(',') + shown(r.at(1))
                           + QStringLiteral(" : Removed");
        }
        c.section(QStringLiteral("Lactations With No Tests & No Milk : "), int(empty.size()),
                  details);
    }

    c.status(QStringLiteral("Checking Fat And Protein Tests"));
    interpolateZeros(c, QStringLiteral("FatPercent"), QStringLiteral("0 Fat Tests Found : "));
    interpolateZeros(c, QStringLiteral("ProteinPercent"),
                     QStringLiteral("0 Protein Tests Found : "));

    c.status(QStringLiteral("Checking Test Days"));
    {
        // Finds tests dated after the end of their own lactation while another one of the cow was
        // running, that is, calved before the test and open or ended after it. LactCheck cannot be
        // the test's own lactation, since that one ended before the test.
        const QList<Row> wrong = c.rows(QStringLiteral(
            "SELECT Lactation.NationalID, TestDay.TestDate, LactCheck.CalvingDate FROM (Lactation INNER JOIN TestDay ON "
            "(Lactation.NationalID = TestDay.NationalID) AND (Lactation.CalvingDate = TestDay.CalvingDate)) INNER JOIN "
            "Lactation AS LactCheck ON TestDay.NationalID = LactCheck.NationalID WHERE (((Lactation.TerminationDate)<[TestDay].[TestDate]) "
            "AND ((LactCheck.CalvingDate)<[TestDay].[TestDate]) AND ((LactCheck.TerminationDate)>[TestDay].[TestDate] Or "
            "(LactCheck.TerminationDate) Is Null))"));
        QStringList details;
        for (const Row &r : wrong) {
            c.run(
                QStringLiteral(
                    "UPDATE TestDay SET CalvingDate = ? WHERE (NationalID = ?) AND (TestDate = ?)"),
                {r.at(2), r.at(0), r.at(1)});
            details << r.at(0).toString() + QLatin1Char(',') + shown(r.at(1))
                           + QStringLiteral(" : Moved");
        }
        c.section(QStringLiteral("Tests Days In Wrong Lactation Found : "), int(wrong.size()),
                  details);
    }
    {
        // Oldest test first, so that a lactation ends after the last of its tests.
        const QList<Row> late = c.rows(QStringLiteral(
            "SELECT Lactation.NationalID, Lactation.CalvingDate, TestDay.TestDate, Lactation.TerminationDate FROM Lactation "
            "INNER JOIN TestDay ON (Lactation.CalvingDate = TestDay.CalvingDate) AND (Lactation.NationalID = TestDay.NationalID) "
            "WHERE Lactation.TerminationDate<TestDay.TestDate ORDER BY Lactation.NationalID, TestDay.TestDate"));
        QStringList details;
        for (const Row &r : late) {
            // The lactation is made to end the day after the test. If it ended on 1 March and has
            // tests on 5 and 12 March, it is set to 6 and then 13 March; both report lines give 1
            // March as the old date, as the list was read before the updates.
            const QDate newEnd = dateOf(r.at(2)).addDays(1);
            c.run(
                QStringLiteral(
                    "UPDATE Lactation SET TerminationDate = ? WHERE (NationalID = ?) AND (CalvingDate = ?)"),
                {dateParam(newEnd), r.at(0), r.at(1)});
            details << r.at(0).toString() + QStringLiteral(", Changed ") + shown(r.at(3))
                           + QStringLiteral(" Dry Off To ") + LocalDateStr(newEnd);
        }
        c.section(QStringLiteral("Test Days After Dry Off Found : "), int(late.size()), details);
    }

    // Numbering waits until here because the steps above delete tests and move them between
    // lactations, either of which would leave gaps or duplicates in the numbers.
    c.status(QStringLiteral("Numbering Test Days"));
    numberTests(dm, c);
    transaction.commit();

    QString why;
    // The changes are already committed at this point, so a failed write raises an error but does
    // not undo the repair.
    if (!text::writeLines(programFile(QStringLiteral("LactErrors.txt")), c.report,
                          text::Encoding::Windows1252, &why))
        throw InOutError(QStringLiteral("Cannot write LactErrors.txt: %1").arg(why));
    if (progress)
        progress->setStatus(QString());
    return c.report;
}

// Replaces whatever query rset held and leaves it open on the first record for the caller to read.
// Going to the last record and back makes the count cover the whole result.
int GetCountAndOpen(db::Dataset &rset, const QString &strSQL)
{
    rset.close();
    rset.setSql(strSQL);
    rset.open();
    rset.last();
    rset.first();
    return rset.recordCount();
}

// For callers that need only the number; the rows can no longer be read from rset afterwards.
int GetCountAndClose(db::Dataset &rset, const QString &strSQL)
{
    const int count = GetCountAndOpen(rset, strSQL);
    rset.close();
    return count;
}

// The query must name a column "Item". Its values are added in query order after what lst already
// holds, as the list is not cleared first. rset is closed at the end.
void FillListFromQuery(QStringList &lst, db::Dataset &rset, const QString &strSQL)
{
    GetCountAndOpen(rset, strSQL);
    const int column = rset.fieldIndex(QStringLiteral("Item"));
    for (int row = 0; row < rset.recordCount(); ++row)
        lst << rset.textOf(row, column);
    rset.close();
}

} // namespace qw
