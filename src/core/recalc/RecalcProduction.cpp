// The production side: lactation totals and each test's previous milk from the test days, the
// cows' mastitis indicators and peak cell counts, their last-test figures, and the previous-test
// milk over a herd's test dates.

#include "core/recalc/Recalc.h"

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/recalc/RecalcSupport.h"
#include "core/settings/NumericSettings.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "platform/Clock.h"
#include "platform/Progress.h"

#include <algorithm>
#include <vector>

namespace qw {

using namespace recalc;

namespace {

// The mastitis indicator settings, read afresh for each job; a threshold that is not a whole
// number stops the job before it changes anything.
struct MastitisSettings {
    // Cell counts below this are low; both thresholds are compared with the counts in
    // lactationTotals and in CheckMastitis.
    int lowCC = 0;
    int highCC = 0;
    // The three texts are appended to a cow's indicator string, one for each test; a setting that
    // is absent reads as empty and adds nothing.
    QString low;
    QString medium;
    QString high;
};

MastitisSettings readMastitisSettings()
{
    MastitisSettings s;
    s.lowCC = RequiredSettingNumber(QStringLiteral("Settings"), QStringLiteral("LowCC"));
    s.highCC = RequiredSettingNumber(QStringLiteral("Settings"), QStringLiteral("HighCC"));
    s.low = ReadConfig(QStringLiteral("Settings"), QStringLiteral("LowIndicator"), {});
    s.medium = ReadConfig(QStringLiteral("Settings"), QStringLiteral("MediumIndicator"), {});
    s.high = ReadConfig(QStringLiteral("Settings"), QStringLiteral("HighIndicator"), {});
    return s;
}

// Rounds to a number of decimals, a half to the even neighbour.
double roundTo(double x, int decimals)
{
    // For 2.25 and one decimal, 22.5 goes to the even 22 and the result is 2.2. The tie rule is
    // that of nearbyint in the default rounding mode.
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(x * scale) / scale;
}

struct TestRow {
    QVariant testDate; // as stored: the key the previous milk is written by
    // Milk and percentages are narrowed to single precision here, and lactationTotals computes
    // from these narrowed values.
    float milk = 0;
    float fatPercent = 0;
    float proteinPercent = 0;
    qint64 cellCount = 0;
};

struct LactationTotals {
    qint64 milk = 0;
    qint64 fat = 0;
    qint64 protein = 0;
    // One entry for each test in date order, so the newest test's is at the end.
    QString indicators;
    qint64 peak = 0;
    std::vector<std::pair<QVariant, double>> previousMilk; // test date, litres
};

// Each interval between tests, the first from calving, is credited with the daily figures of the
// test at its start (the first interval with those of the first test); the last test's figures
// credit no interval. The running totals are kept in single precision.
LactationTotals lactationTotals(const std::vector<TestRow> &tests, double calving,
                                const MastitisSettings &s)
{
    // Take a calving on day 0, a test on day 10 with 20 litres, 4% fat and 3% protein, and a
    // second test on day 40. The first interval gives 10 x 20 = 200 litres, 8 fat and 6 protein.
    // The second still uses the first test's figures: 30 x 20 = 600 litres, 24 fat and 18 protein.
    // The totals are 800, 32 and 24, whatever the second test measured.
    LactationTotals out;
    float milk = 0;
    float fat = 0;
    float protein = 0;
    double previousDate = calving;
    // Starting at the first test makes its own figures count for the days since calving. With no
    // tests the pointer is null, but then the loop that reads it does not run.
    const TestRow *previous = tests.empty() ? nullptr : &tests.front();
    for (const TestRow &test : tests) {
        const float g = previous->milk;
        const float f = previous->fatPercent;
        const float p = previous->proteinPercent;
        // The daily milk rounded to one decimal. The daily fat and protein weights below start
        // from this value, and it is also what gets stored as the next test's previous milk.
        const double h = roundTo(g, 1);
        const double u = roundTo(h / 100 * f, 2);
        const double t = roundTo(h / 100 * p, 2);
        const double testDate = test.testDate.toDouble();
        // Whole days, even if the stored dates carry a time of day.
        const double d = std::nearbyint(testDate - previousDate);
        // Halfway between the rounded and the stored milk, rounded again: 20.26 gives h = 20.3, a
        // midpoint of 20.28 and m = 20.3.
        const double m = roundTo(h + (g - h) / 2, 1);
        // The total before this interval is added; it decides below whether the test has a
        // previous one with milk.
        const float before = milk;
        milk += float(std::nearbyint(d * m));
        // The first test has nothing before it and gets no entry, and neither does a later one
        // while the total is still zero. The value is h, the previous test's milk, stored under
        // the current test's date.
        if (before > 0)
            out.previousMilk.emplace_back(test.testDate, h);
        // The daily weight is the midpoint between the one from h and the one from m, to two
        // decimals. It is multiplied by the days and rounded to a whole number before it is added,
        // so the order of the roundings affects the total.
        fat += float(std::nearbyint(d * roundTo(u + (m / 100 * f - u) / 2, 2)));
        protein += float(std::nearbyint(d * roundTo(t + (m / 100 * p - t) / 2, 2)));

        const qint64 c = test.cellCount;
        // A zero count is marked as having no reading. The lower bound belongs to the class above
        // it: with thresholds of 150 and 400, a count of 150 is medium and one of 400 is high.
        if (c == 0)
            out.indicators += QLatin1Char('_');
        else if (c < s.lowCC)
            out.indicators += s.low;
        else if (c < s.highCC)
            out.indicators += s.medium;
        else
            out.indicators += s.high;
        out.peak = std::max(out.peak, c);

        previous = &test;
        previousDate = testDate;
    }
    // Only whole amounts were added, so the truncation just changes the type.
    out.milk = qint64(std::trunc(milk));
    out.fat = qint64(std::trunc(fat));
    out.protein = qint64(std::trunc(protein));
    return out;
}

// Expects five columns from first onwards in this order: date, milk, fat percent, protein percent,
// cell count. UpdateLactDetail selects them from column 0, CalcLactForTest from column 2, after
// the cow and her calving date. A change to either SELECT has to keep that order.
TestRow testRowAt(const db::Statement &st, int first)
{
    TestRow r;
    r.testDate = st.value(first);
    r.milk = float(realAt(st, first + 1));
    r.fatPercent = float(realAt(st, first + 2));
    r.proteinPercent = float(realAt(st, first + 3));
    r.cellCount = integerAt(st, first + 4);
    return r;
}

// Writes one lactation's totals, its tests' previous milk and the cow's indicators.
void writeTotals(Statements &statements, const QString &nationalId, const QVariant &calving,
                 const LactationTotals &totals)
{
    // The date is matched as it was read from the table, so no conversion can make the key miss
    // its row.
    for (const auto &[testDate, litres] : totals.previousMilk)
        statements.runSilently(QStringLiteral("UPDATE TestDay Set PreviousMilk = ? WHERE "
                                              "(NationalID = ?) AND (TestDate = ?)"),
                               {litres, nationalId, testDate});
    statements.runSilently(QStringLiteral("UPDATE Lactation SET TotalMilk = ?, TotalFatKg = ?, "
                                          "TotalProteinKg = ? WHERE (NationalID = ?) AND "
                                          "(CalvingDate = ?)"),
                           {totals.milk, totals.fat, totals.protein, nationalId, calving});
    // Only the last 16 characters are kept: of 20 tests with one character each, those of tests 5
    // to 20. The row is found by cow alone, so when several lactations of one cow are written in a
    // run, the last one written stands.
    statements.runSilently(
        QStringLiteral("UPDATE Cow Set Mastitis = ?, PeakCellCount = ? WHERE NationalID = ?"),
        {totals.indicators.right(16), totals.peak, nationalId});
}

QStringList herdCodes(Tdm &dm, const QString &herdCode)
{
    // A given code is returned as it is, without looking it up in Herd; an empty one stands for
    // every herd in the table.
    if (!herdCode.isEmpty())
        return {herdCode};
    QStringList herds;
    db::Statement st = db::jet::prepare(dm.db, QStringLiteral("SELECT Herdcode FROM Herd"));
    while (st.step())
        herds << textAt(st, 0);
    return herds;
}

// "?,?,?" for an IN list of the items, each appended to the statement's values.
template <typename Items>
QString inListOf(const Items &items, QVariantList &values)
{
    QStringList marks;
    for (const auto &item : items) {
        // Mark and value are added together, so the values keep the order of the marks. Values for
        // marks that come earlier in the SQL must already be in the list when this is called.
        marks << QStringLiteral("?");
        values << QVariant(item);
    }
    return marks.join(QLatin1Char(','));
}

// Test dates of a herd, newest first.
std::vector<QVariant> testDates(Tdm &dm, const QString &sql, const QVariantList &params)
{
    // The order comes from the caller's ORDER BY; nothing is sorted here.
    std::vector<QVariant> dates;
    db::Statement st = db::jet::prepare(dm.db, sql);
    bindAll(st, params);
    while (st.step())
        dates.push_back(st.value(0));
    return dates;
}

} // namespace

void HerdRecalc::RequireMastitisSettings()
{
    // The settings are read only for the error that a bad threshold raises, and the result is
    // dropped. A caller can so find out before it starts any work.
    readMastitisSettings();
}

void HerdRecalc::UpdateLactDetail(const QString &nationalId, const QDate &calvingDate,
                                  const QDate &dryOffDate)
{
    (void)dryOffDate; // the whole lactation counts, however long the cow was milked
    const MastitisSettings settings = readMastitisSettings();
    // An invalid calving date becomes 0, and the query then looks for tests stored under that
    // value.
    const double calving = calvingDate.isValid() ? toSerial(calvingDate) : 0;
    std::vector<TestRow> tests;
    {
        // ORDER BY matters: lactationTotals takes each row as the test that follows the one
        // before. The block ends the read before the job starts writing.
        db::Statement st = db::jet::prepare(
            dm_.db, QStringLiteral("SELECT TestDate, Milk, FatPercent, ProteinPercent, CellCount "
                                   "FROM TestDay WHERE (NationalID = ?) AND (CalvingDate = ?) "
                                   "ORDER BY TestDate"));
        bindAll(st, {nationalId, calving});
        while (st.step())
            tests.push_back(testRowAt(st, 0));
    }
    BulkJob job(dm_.db);
    Statements statements(dm_.db);
    // A lactation without tests is still written, with totals and a peak of 0.
    writeTotals(statements, nationalId, calving, lactationTotals(tests, calving, settings));
    job.commit();
}

void HerdRecalc::CalcLactForTest(const QDate &testDate)
{
    const MastitisSettings settings = readMastitisSettings();
    // Every test of the lactations tested that day, lactation by lactation in date order.
    struct Lactation {
        QString nationalId;
        QVariant calving;
        std::vector<TestRow> tests;
    };
    std::vector<Lactation> lactations;
    {
        // TestDay is joined to itself: D finds the lactations with a test on the given day, and T
        // brings in all the tests of those lactations, earlier and later ones included.
        db::Statement st = db::jet::prepare(
            dm_.db, QStringLiteral(
                        "SELECT T.NationalID, T.CalvingDate, T.TestDate, T.Milk, T.FatPercent, "
                        "T.ProteinPercent, T.CellCount FROM TestDay AS T INNER JOIN TestDay AS "
                        "D ON (T.CalvingDate = D.CalvingDate) AND (T.NationalID = D.NationalID) "
                        "WHERE D.TestDate = ? ORDER BY T.NationalID, T.CalvingDate, T.TestDate"));
        bindAll(st, {toSerial(testDate)});
        while (st.step()) {
            const QString id = textAt(st, 0);
            const QVariant calving = st.value(1);
            // A new group starts when the cow or the calving date changes. This works only because
            // the rows are sorted by both; unsorted rows would split a lactation into several
            // groups with partial totals.
            if (lactations.empty() || lactations.back().nationalId != id
                || lactations.back().calving != calving)
                lactations.push_back({id, calving, {}});
            lactations.back().tests.push_back(testRowAt(st, 2));
        }
    }

    progress_.setStatus(QStringLiteral("Calculating Lactation Totals"));
    progress_.setPosition(0);
    progress_.setMaximum(int(lactations.size()));
    BulkJob job(dm_.db);
    Statements statements(dm_.db);
    for (const Lactation &l : lactations) {
        writeTotals(statements, l.nationalId, l.calving,
                    lactationTotals(l.tests, l.calving.toDouble(), settings));
        progress_.step();
    }
    job.commit();
}

void HerdRecalc::CheckMastitis(const QString &herdCode)
{
    const MastitisSettings settings = readMastitisSettings();
    const QStringList herds = herdCodes(dm_, herdCode);
    progress_.setStatus(QStringLiteral("Checking Mastitis"));
    progress_.setPosition(0);
    progress_.setMaximum(int(herds.size()));
    BulkJob job(dm_.db);
    Statements statements(dm_.db);
    for (const QString &herd : herds) {
        // The herd's own latest ten test dates. They limit which tests count, so the indicators
        // and the peak describe recent tests and not the whole lactation.
        const std::vector<QVariant> dates = testDates(
            dm_,
            QStringLiteral("SELECT TOP 10 TestDate FROM HerdTestAvg WHERE HerdCode = ? ORDER "
                           "BY TestDate DESC"),
            {herd});
        // Cleared where there is something to clear: most of a herd's animals ever have no
        // figures, and a row written for nothing is still written out.
        statements.run(
            QStringLiteral(
                "UPDATE Cow SET Mastitis = Null, PeakCellCount = Null WHERE Herdcode = ? "
                "AND (Mastitis Is Not Null OR PeakCellCount Is Not Null)"),
            {herd});
        // The herd's old figures are already cleared, so without test dates her cows are left with
        // Null.
        if (dates.empty()) {
            progress_.step();
            continue;
        }
        // The herd's milking and dry cows' tests on those dates in their current lactation, read
        // at once and written cow by cow: each date's indicator in date order, so that the newest
        // test's ends the string, and the highest count as the peak.
        QVariantList values{herd};
        const QString datesIn = inListOf(dates, values);
        db::Statement &tests = statements.get(
            QStringLiteral(
                "SELECT Cow.NationalID, TestDay.CellCount FROM (Cow INNER JOIN Lactation ON "
                "(Cow.LactationNo = Lactation.LactationNo) AND (Cow.NationalID = "
                "Lactation.NationalID)) INNER JOIN TestDay ON (Lactation.CalvingDate = "
                "TestDay.CalvingDate) AND (Lactation.NationalID = TestDay.NationalID) "
                "WHERE (Cow.Herdcode = ?) AND (Cow.Status IN ('In Milk','Dry')) AND "
                "(TestDay.TestDate IN (%1)) ORDER BY Cow.NationalID, TestDay.TestDate")
                .arg(datesIn));
        bindAll(tests, values);
        struct Indicators {
            QString nationalId;
            QString indicators;
            QVariant peak;
        };
        std::vector<Indicators> cows;
        while (tests.step()) {
            const QString id = textAt(tests, 0);
            // An empty indicator setting still leaves a text, not Null, as the join once did.
            if (cows.empty() || cows.back().nationalId != id)
                cows.push_back({id, QLatin1String(""), QVariant()});
            Indicators &cow = cows.back();
            // A test without a count is neither low nor high, and sets no peak.
            if (isNullAt(tests, 1)) {
                cow.indicators += settings.medium;
                continue;
            }
            const double count = realAt(tests, 1);
            // Both thresholds themselves count as medium here: with 150 and 400, 149 is low, 150
            // and 400 are medium, and 401 is high. A stored zero is compared like any other count.
            cow.indicators += count < settings.lowCC    ? settings.low
                              : count > settings.highCC ? settings.high
                                                        : settings.medium;
            // The first count is taken whatever its size. A cow whose tests all lack a count keeps
            // a Null peak beside her indicators.
            if (cow.peak.isNull() || count > cow.peak.toDouble())
                cow.peak = tests.value(1);
        }
        // All rows are held in cows by now, so the read ends before the updates change Cow, which
        // it joins.
        tests.reset();
        // Cows without a test on those dates are not in the list and stay cleared.
        for (const Indicators &cow : cows)
            statements.run(
                QStringLiteral(
                    "UPDATE Cow SET Mastitis = ?, PeakCellCount = ? WHERE NationalID = ?"),
                {cow.indicators, cow.peak, cow.nationalId});
        progress_.step();
    }
    job.commit();
}

QList<double> HerdRecalc::LastTestWindow()
{
    QList<double> window;
    // HerdTestAvg can hold the same date for several herds, so the ten rows may give fewer than
    // ten dates. Prepending turns the newest-first rows round: 30, 30, 20 become 20, 30.
    for (const QVariant &date : testDates(
             dm_, QStringLiteral("SELECT TOP 10 TestDate FROM HerdTestAvg ORDER BY TestDate DESC"),
             {}))
        if (!window.contains(date.toDouble()))
            window.prepend(date.toDouble());
    return window;
}

void HerdRecalc::NumberLactations(const QStringList &herdCodes)
{
    QStringList herds;
    for (const QString &herd : herdCodes)
        herds << QuoteSQL(herd);
    // Without herds the IN lists below would be empty, which is not valid SQL.
    if (herds.isEmpty())
        return;
    const QString inHerds = QStringLiteral("(SELECT NationalID FROM Cow WHERE HerdCode IN (%1))")
                                .arg(herds.join(QLatin1Char(',')));
    progress_.setStatus(QStringLiteral("Updating Lactation Numbers"));
    BulkJob job(dm_.db);
    // Only the numbers that change are written: a herd's numbers mostly stand, and every row
    // written is a page for the commit to write out.
    const QString lactationNo =
        QStringLiteral("(SELECT Count(*) FROM Lactation AS L WHERE (L.NationalID = "
                       "Lactation.NationalID) AND (L.CalvingDate <= Lactation.CalvingDate))");
    // The number is the count of the cow's calvings up to and including this one, so her calvings
    // in date order get 1, 2, 3. Two rows with the same date get the same, higher number. Both
    // texts go into one arg call, so a percent sign in a herd code is not taken for a placeholder.
    dm_.RunSQL(
        QStringLiteral("UPDATE Lactation SET LactationNo = %1 WHERE Lactation.NationalID IN %2 "
                       "AND (Lactation.LactationNo Is Null OR Lactation.LactationNo <> %1)")
            .arg(lactationNo, inHerds));
    const QString lactations = QStringLiteral(
        "(SELECT Count(*) FROM Lactation WHERE Lactation.NationalID = Cow.NationalID)");
    // A cow's number is the count of her lactations, which equals the number just given to her
    // newest. Cows with no lactation at all are left out and keep the number they have.
    dm_.RunSQL(
        QStringLiteral(
            "UPDATE Cow SET LactationNo = %1 WHERE (Cow.HerdCode IN (%2)) AND (Cow.NationalID IN "
            "(SELECT NationalID FROM Lactation)) AND (Cow.LactationNo Is Null OR Cow.LactationNo <> %1)")
            .arg(lactations, herds.join(QLatin1Char(','))));
    job.commit();
}

void HerdRecalc::LastTest()
{
    // An empty scope means every cow.
    lastTest(QString(), {});
}

void HerdRecalc::LastTest(const QStringList &herdCodes, const QList<double> &changedDates)
{
    QStringList herds;
    for (const QString &herd : herdCodes)
        herds << QuoteSQL(herd);
    // Without herds the list is Null, which matches no cow but keeps the SQL valid. The scope is
    // therefore never empty here, as an empty one would make lastTest update every cow.
    QString scope =
        QStringLiteral("(Cow.HerdCode IN (%1)")
            .arg(herds.isEmpty() ? QStringLiteral("Null") : herds.join(QLatin1Char(',')));
    QVariantList dates;
    // Cows tested on a changed date are added whichever herd they belong to. The bracket opened
    // above closes only after this OR, so that the conditions lastTest joins with AND apply to
    // both halves.
    if (!changedDates.isEmpty())
        scope +=
            QStringLiteral(
                " OR Cow.NationalID IN (SELECT NationalID FROM TestDay WHERE TestDate IN (%1))")
                .arg(inListOf(changedDates, dates));
    lastTest(scope + QLatin1Char(')'), dates);
}

void HerdRecalc::lastTest(const QString &scope, const QVariantList &scopeValues)
{
    progress_.setStatus(QStringLiteral("Updating Last Test"));
    BulkJob job(dm_.db);
    Statements statements(dm_.db);
    // Limits the clearing to rows that have a figure, so that untouched cows are not rewritten.
    const QString figures = QStringLiteral(
        "(LastLitres Is Not Null OR LastSolids Is Not Null OR LastCellCount Is Not Null)");
    // Clearing comes first, so a cow whose tests have all dropped out of the window does not keep
    // old figures. LastTestDate is not cleared.
    statements.run(
        QStringLiteral(
            "UPDATE Cow SET LastLitres = Null, LastSolids = Null, LastCellCount = Null WHERE ")
            + (scope.isEmpty() ? figures : scope + QStringLiteral(" AND ") + figures),
        scopeValues);
    const QList<double> window = LastTestWindow();
    progress_.setPosition(0);
    progress_.setMaximum(1);
    // The commit is still needed here, or the clearing above would not be kept.
    if (window.isEmpty()) {
        job.commit();
        return;
    }
    // Each cow's newest test of those dates, whichever herd tested on it, read at once.
    QVariantList values;
    const QString datesIn = inListOf(window, values);
    db::Statement &tests = statements.get(
        QStringLiteral(
            "SELECT Cow.NationalID, TestDay.TestDate, TestDay.Milk, TestDay.CellCount, "
            "TestDay.Milk*TestDay.FatPercent/100+TestDay.Milk*TestDay.ProteinPercent/100 "
            "FROM Cow INNER JOIN TestDay ON Cow.NationalID = TestDay.NationalID WHERE "
            "(TestDay.TestDate IN (%1))%2 ORDER BY Cow.NationalID, TestDay.TestDate DESC")
            .arg(datesIn, scope.isEmpty() ? QString() : QStringLiteral(" AND ") + scope));
    // The window's dates come before the scope's values, as their marks do in the SQL. The solids
    // column adds fat and protein: 20 litres at 4% and 3% give 0.8 + 0.6 = 1.4.
    bindAll(tests, values + scopeValues);
    std::vector<QVariantList> newest; // date, litres, cell count, solids, cow
    QString previous;
    while (tests.step()) {
        const QString id = textAt(tests, 0);
        // Dates run downwards within a cow, so her first row is her newest test and the rest are
        // skipped.
        if (!newest.empty() && id == previous)
            continue;
        previous = id;
        // The order must match the marks of the UPDATE below, where the cell count comes before
        // the solids and the cow comes last.
        newest.push_back({tests.value(1), tests.value(2), tests.value(3), tests.value(4), id});
    }
    tests.reset();
    for (const QVariantList &test : newest)
        statements.runSilently(
            QStringLiteral("UPDATE Cow SET LastTestDate = ?, LastLitres = ?, LastCellCount = ?, "
                           "LastSolids = ? WHERE NationalID = ?"),
            test);
    progress_.step();
    job.commit();
}

void HerdRecalc::PercentChange(const QString &herdCode, const QDate &testDate)
{
    // 0 stands for no date and selects the run over the past year's test dates below.
    const double date = testDate.isValid() ? toSerial(testDate) : 0;
    BulkJob job(dm_.db);
    if (!herdCode.isEmpty())
        dm_.RunSQLParams(
            QStringLiteral("UPDATE TestDay SET PreviousMilk = Null WHERE TestDate = ?"), {date});
    else
        dm_.RunSQL(QStringLiteral("UPDATE TestDay SET PreviousMilk = Null"));

    progress_.setStatus(QStringLiteral("Calculating Previous Milk"));
    Statements statements(dm_.db);
    const double yearAgo = toSerial(clock().today()) - 365;
    for (const QString &herd : herdCodes(dm_, herdCode)) {
        // With a date, only the herd's two newest test dates up to it are taken, which make one
        // pair. Without one, all its dates of the last 365 days are.
        const std::vector<QVariant> dates =
            date > 0
                ? testDates(dm_,
                            QStringLiteral("SELECT TOP 2 TestDate FROM HerdTestAvg WHERE (HerdCode "
                                           "= ?) AND (TestDate <= ?) ORDER BY TestDate DESC"),
                            {herd, date})
                : testDates(dm_,
                            QStringLiteral("SELECT TestDate FROM HerdTestAvg WHERE (HerdCode = ?) "
                                           "AND (TestDate >= ?) ORDER BY TestDate DESC"),
                            {herd, yearAgo});
        // One date has no predecessor to compare with. Leaving here also keeps the maximum below
        // from going negative.
        if (dates.size() < 2)
            continue;
        progress_.setPosition(0);
        progress_.setMaximum(int(dates.size()) - 2);
        // Every cow tested on both dates in one lactation, whichever her herd.
        for (size_t i = 0; i + 1 < dates.size(); ++i) {
            // Dates run from newest to oldest, so the test on dates[i] receives the milk of
            // dates[i + 1]. For days 90, 60 and 30, day 90 gets the milk of 60 and day 60 that of
            // 30. The pairs are the herd's dates: a cow that missed day 60 gets nothing on day 90,
            // whereas lactationTotals goes back to her own previous test.
            statements.runSilently(
                QStringLiteral("UPDATE TestDay INNER JOIN TestDay AS Prev ON (TestDay.CalvingDate "
                               "= Prev.CalvingDate) AND (TestDay.NationalID = Prev.NationalID) SET "
                               "TestDay.PreviousMilk = [Prev].[Milk] WHERE (Prev.Milk > 0) AND "
                               "(TestDay.TestDate=?) AND (Prev.TestDate=?)"),
                {dates[i], dates[i + 1]});
            // The last pair has index size - 2, which is the maximum set above.
            progress_.setPosition(int(i));
            progress_.breathe();
        }
    }
    job.commit();
}

} // namespace qw
