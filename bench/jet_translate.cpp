// Time to translate Jet statements into SQLite's dialect: uncached (tokenize, parse, write),
// cached (the plan kept by statement text), with the database's column types (INSERT and
// UPDATE), and the per-row cost of a dataset filter.

#include "BenchSupport.h"
#include "core/db/Database.h"
#include "core/db/Jet.h"
#include "core/db/jet/Translator.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace qw::db;

namespace {

// A mix of the program's own statements, from one-liners to the long joins of the imports.
const char *const statements[] = {
    "SELECT * FROM Cow",
    "SELECT * FROM Herd WHERE (Hidden = FALSE) or (Hidden = Null) ORDER BY Herdcode",
    "SELECT Team.*, IIF(Team.Used Is Null,Team.Stock,Team.Stock-Team.Used) AS StockOnHand FROM Team "
    "ORDER BY Team.Type DESC , Team.DisplayName",
    "SELECT *, IIF(TotalMilk > 0,TotalFatKg / TotalMilk * 100,Null) AS TotalFatPercent, IIF(TotalMilk > "
    "0,TotalProteinKg / TotalMilk * 100,Null) AS TotalProteinPercent, Round(PIFat * 0.4 + PIProtein * 0.6) "
    "AS CPI FROM Lactation WHERE NationalID = 'AB1234567' ORDER BY CalvingDate DESC",
    "SELECT TOP 1 * FROM Event WHERE (NationalID = 'AB1234567') AND (Event Like \"M%\") AND (EventDate > "
    "#3/5/2024#) ORDER BY EventDate DESC",
    "SELECT HerdTestAvg.*, [Milk]/100*[FatPercent] AS FatKg, [Milk]/100*[ProteinPercent] AS ProteinKg, "
    "[FatKg]+[ProteinKg] AS SolidsKg, [FatPercent]+[ProteinPercent] AS SolidsPercent, * FROM HerdTestAvg "
    "ORDER BY TestDate DESC",
    "UPDATE Cow SET Status = \"Calf\" WHERE (Status In (\"Calf\",\"Yearling\",\"Heifer\",\"Dry\")) And "
    "(DateDiff(\"m\",DateOfBirth,Date())<12)",
    "UPDATE (Event INNER JOIN Event AS Matings ON Event.NationalID = Matings.NationalID) INNER JOIN Bull ON "
    "Matings.SireNationalID = Bull.NationalID SET Event.SireNationalID = [Matings].[SireNationalID], "
    "Event.SireID = [Matings].[SireID], Event.ConceptionDate = [Matings].[EventDate], Event.Notes = \"[\" & "
    "DateDiff(\"w\",[Event].[ConceptionDate],[Event].[EventDate]) & \" WEEKS] \" & [Bull].[Name] WHERE "
    "(((Event.Event)=\"PI\") AND ((Matings.Event) Like \"M%\"))",
    "DELETE * FROM [102] WHERE NationalID IN (SELECT [102].NationalID FROM 102 INNER JOIN Cow ON "
    "[102].NationalID = Cow.NationalID WHERE ((([102].CowID) Is Not Null) AND ((Cow.CowID)<>[102].[CowID])))",
    "DELETE Lactation.* FROM Lactation LEFT JOIN Cow ON Lactation.NationalID = Cow.NationalID WHERE "
    "Cow.NationalID Is Null",
    "INSERT INTO Event ( NationalID, EventDate, Event, SireNationalID, SireID, Notes ) VALUES "
    "('AB1234567', #3/5/2024#, 'MA', 'XY7654321', 'BULLX', \"O'Brien's bull\")",
    "INSERT INTO Lactation ( NationalID, CalvingDate, CalvingCode ) SELECT Cow.NationalID, Cow.CalvingDate, "
    "0 FROM Cow LEFT JOIN Lactation ON (Cow.CalvingDate = Lactation.CalvingDate) AND (Cow.NationalID = "
    "Lactation.NationalID) WHERE (Cow.CalvingDate Is Not Null) AND (Cow.DryOffDate Is Null) AND "
    "(Cow.TerminationDate Is Null) AND (Lactation.NationalID Is Null)",
    "SELECT DISTINCT TOP 1 HerdCode, CowID, NationalID, Herdbook, Breed, DateOfBirth, Name, StudName, "
    "SireNationalID, DamNationalID, TerminationDate, TerminationCode, IIF(LEFT(TerminationCode,1) = "
    "\"S\",\"Sold\",IIF(LEFT(TerminationCode,1) = \"X\",\"Dead\",Null)) FROM 102 ORDER BY CowID",
    "CREATE TABLE GMS (NationalID TEXT(9), MGGS TEXT(9), MGS TEXT(9), Sire TEXT(9), Lact TEXT(2), "
    "CalvingDate TEXT(8), LastHeat TEXT(8), AVPI TEXT(8), CowID TEXT(6), Breed TEXT(4), DateOfBirth TEXT(8))",
};

// The tables that the INSERT and UPDATE statements above name, with the columns those statements
// use. The other statements are translated without a database, so tables such as Team and
// HerdTestAvg are not needed here. A new INSERT or UPDATE in the mix may need its table added.
const char *const schema[] = {
    "CREATE TABLE Cow (NationalID TEXT(9) PRIMARY KEY, HerdCode TEXT(10), CowID LONG, Name TEXT(40), "
    "Status TEXT(10), DateOfBirth DATETIME, CalvingDate DATETIME, DryOffDate DATETIME, "
    "TerminationDate DATETIME)",
    "CREATE TABLE Event (ID COUNTER, NationalID TEXT(9), EventDate DATETIME, Event TEXT(3), "
    "SireNationalID TEXT(9), SireID TEXT(12), ConceptionDate DATETIME, Notes TEXT(100))",
    "CREATE TABLE Lactation (NationalID TEXT(9), CalvingDate DATETIME, CalvingCode TEXT(1))",
    "CREATE TABLE Bull (NationalID TEXT(9), Name TEXT(40))",
};

// Average time of one operation since the timer was started. Dividing by 1000.0 keeps the
// fraction: 140,000,000 ns over 28,000 operations gives 5.00 us.
double microseconds(const QElapsedTimer &t, int count)
{
    return t.nsecsElapsed() / 1000.0 / count;
}

} // namespace

int benchMain()
{
    const int n = int(sizeof statements / sizeof *statements);
    // The texts are converted to QString once, ahead of the timers, so no figure includes decoding
    // UTF-8.
    std::vector<QString> texts;
    for (const char *s : statements)
        texts.push_back(QString::fromUtf8(s));

    // With the 14 statements above, one uncached pass makes 28,000 translations.
    constexpr int rounds = 2000;
    QElapsedTimer timer;

    // uncached: every statement tokenized, parsed and written afresh
    timer.start();
    // buildPlan is called directly rather than through planFor, so each round does the full work
    // again. The null handle means that no column types are at hand.
    for (int r = 0; r < rounds; ++r)
        for (const QString &sql : texts)
            jet::buildPlan(sql, nullptr);
    std::printf("uncached translation: %8.2f us per statement (%d statements)\n",
                microseconds(timer, rounds * n), n);

    std::printf("  per statement, uncached:\n");
    // The same work timed one statement at a time, to show which ones weigh on the average. The
    // timer restarts for each, and the count is therefore rounds alone, not rounds * n. The
    // printed text is cut to 70 bytes.
    for (const QString &sql : texts) {
        timer.restart();
        for (int r = 0; r < rounds; ++r)
            jet::buildPlan(sql, nullptr);
        std::printf("  %8.2f us  %.70s\n", microseconds(timer, rounds), qPrintable(sql));
    }

    // cached: the kept plan found by text
    for (const QString &sql : texts)
        jet::translate(sql);
    // Restarted after the loop above has translated each text once, so the first translations stay
    // out of the cached figure.
    timer.restart();
    // Ten times the rounds, 280,000 lookups for 14 statements, because a lookup is much shorter
    // than a translation and needs more repeats for a steady average. The divisor below carries
    // the same factor of ten and must change with it.
    for (int r = 0; r < rounds * 10; ++r)
        for (const QString &sql : texts)
            jet::planFor(sql, nullptr);
    std::printf("cached translation:   %8.2f us per statement\n",
                microseconds(timer, rounds * 10 * n));

    // with the database's column types (INSERT and UPDATE read them and check the schema)
    QTemporaryDir dir;
    // Declared after dir and so destroyed before it: the database object is gone by the time the
    // temporary folder is removed.
    Database db;
    db.open(dir.filePath(QStringLiteral("bench.db")));
    // The schema is written with Jet types such as LONG and COUNTER, so it goes through jet::exec
    // to be translated rather than straight to SQLite.
    for (const char *s : schema)
        jet::exec(db, QString::fromUtf8(s));
    std::vector<QString> writes;
    // The test is case-sensitive and looks at the very start of the text, so statements in the mix
    // must begin with the keyword in capitals to be counted here. It picks four of them, two
    // INSERT and two UPDATE.
    for (const QString &sql : texts)
        if (sql.startsWith(QLatin1String("INSERT")) || sql.startsWith(QLatin1String("UPDATE")))
            writes.push_back(sql);
    timer.restart();
    // The same buildPlan as in the first measurement, now with an open database. To see what the
    // column types cost, compare this figure with the per-statement lines of these four, not with
    // the average over the whole mix.
    for (int r = 0; r < rounds; ++r)
        for (const QString &sql : writes)
            jet::buildPlan(sql, db.handle());
    std::printf("INSERT/UPDATE with column types, uncached: %8.2f us per statement\n",
                microseconds(timer, rounds * int(writes.size())));
    // One untimed pass with this handle fills the cache before the timer restarts.
    for (const QString &sql : writes)
        jet::planFor(sql, db.handle());
    timer.restart();
    for (int r = 0; r < rounds; ++r)
        for (const QString &sql : writes)
            jet::planFor(sql, db.handle());
    std::printf("INSERT/UPDATE with column types, cached:   %8.2f us per statement\n",
                microseconds(timer, rounds * int(writes.size())));

    // a dataset filter on rows held in memory
    jet::RowFilter filter(
        db, QStringLiteral("(LEFT(Event.Event,1) IN (\"C\",\"A\")) AND Status <> \"Sold\""),
        {QStringLiteral("Event.NationalID"), QStringLiteral("Event"), QStringLiteral("Status")});
    // Values stand in the order of the column names given to the filter. By its condition only the
    // first row passes: CI begins with C and In Milk is not Sold. MA fails on its first letter,
    // and the third row fails on Sold however the lower-case ax is compared.
    const QVariantList rows[] = {
        {QStringLiteral("AB1"), QStringLiteral("CI"), QStringLiteral("In Milk")},
        {QStringLiteral("AB2"), QStringLiteral("MA"), QStringLiteral("Dry")},
        {QStringLiteral("AB3"), QStringLiteral("ax"), QStringLiteral("Sold")},
    };
    // A multiple of three, so each row is tested 100,000 times and the line below should report
    // 100000 of 300000 kept. Another count means that the filter's meaning has changed, not just
    // its speed.
    constexpr int filtered = 300000;
    int kept = 0;
    timer.restart();
    // Adding up the results also puts each answer to use, so the calls cannot be dropped as having
    // no effect.
    for (int r = 0; r < filtered; ++r)
        kept += filter.matches(rows[r % 3]);
    std::printf("row filter:           %8.2f us per row (%d of %d kept)\n",
                microseconds(timer, filtered), kept, filtered);
    return 0;
}

int main(int, char **argv)
{
    return qw::bench::reportFailures(argv[0], [] { return benchMain(); });
}
