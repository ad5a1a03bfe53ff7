/*
 * Checks the event reports at three levels: the SQL that picks the rows, the file that keeps a
 * report's filters, and the making, saving, renaming and deleting of whole reports. The SQL is run
 * against the sample farm, so the tests compare the rows it finds more than its wording. A report
 * lives in a pair of files, an Ini for its columns and an rpt for its filters, and the tests look
 * at both on disk. A change to the filter has to be followed by FilterChanged before it is saved
 * or asked about.
 */
#include "EventFixture.h"

#include "core/FileUtils.h"
#include "events/EventReports.h"
#include "events/EventReportSql.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>

using namespace qw;
using namespace qw::test;

namespace {

// Adds a reports object to the event page's farm, with its callbacks replaced by counters so that
// no window is needed.
class EventReportTest : public EventPageTest {
protected:
    EventReportTest()
    {
        farm.folders().copyShippedDataFiles();
        reports.items = EventReportItems();
        reports.fillReports = [this] {
            ++refills;
            return QStringList();
        };
        reports.showReport = [this] { ++shown; };
    }
    // Finds the full list entry for a code, since ticks are kept by the whole text. The two spaces
    // after the code keep MA from also matching MA3. An unknown code fails the test but lets it
    // run on with an empty string.
    QString item(const QString &code) const
    {
        for (const QString &i : reports.items)
            if (i.startsWith(code + "  "))
                return i;
        ADD_FAILURE() << "no item " << code.toStdString();
        return {};
    }
    // The report's rows (cow number and code), as the tab would list them.
    QStringList report(const EventReportQuery &query)
    {
        // Rows are sorted as text, so the expected lists do not depend on the order the query
        // returns them in.
        auto set = dm->NewQuery();
        set->setSql(BuildEventReportSQL(false, query));
        set->open();
        QStringList rows;
        for (set->first(); !set->eof(); set->next())
            rows << set->asString("CowID") + ":" + set->asString("Event");
        rows.sort();
        return rows;
    }
    // A query for the sample herd's present cows with the given codes ticked and no other filter
    // set; the tests then change one filter at a time.
    EventReportQuery ticked(const QStringList &codes)
    {
        EventReportQuery query;
        query.herd = "1234567";
        query.groupConditions = "WHERE (Cow.TerminationDate IS NULL)";
        for (const QString &code : codes)
            query.filter.ticked.insert(item(code));
        return query;
    }
    // Splits at the first dot, so "Calvings.Ini" becomes the name "Calvings" and the extension
    // "Ini".
    QString reportFile(const QString &name)
    {
        return EventReports::ReportFile(name.section('.', 0, 0), name.section('.', 1));
    }

    EventReports reports;
    int refills = 0;
    int shown = 0;
};

// Each family stands for the first letters of its codes, and L, S and X are added as soon as one
// family is ticked. With none ticked the filter is empty and every event is listed.
TEST_F(EventReportTest, TheCowListShowsTheTickedFamiliesWithMovesSalesAndDeaths)
{
    EventFamilies none{};
    EXPECT_EQ(BuildEventFamilyFilter(none), "");
    EventFamilies heat{};
    heat[3] = true;
    EXPECT_EQ(BuildEventFamilyFilter(heat), "(LEFT(Event.Event,1) IN (\"H\",\"L\",\"S\",\"X\"))");
    EventFamilies calving{};
    calving[0] = true;
    EXPECT_EQ(BuildEventFamilyFilter(calving),
              "(LEFT(Event.Event,1) IN (\"C\",\"A\",\"L\",\"S\",\"X\"))");

    // A heat for the sold cow, so that she has one event inside the heat family, one outside it
    // and a sale.
    farm.addEvent({.nationalId = sample.sold, .date = today().addDays(-60), .code = "H"});
    const auto codes = [&](const EventFamilies &families) {
        auto set = dm->NewQuery();
        set->setSql(BuildCowEventsSQL(false, QString(), BuildEventFamilyFilter(families)));
        // The list on screen takes the cow as a parameter, whereas the printing form below has her
        // ID passed to the builder.
        set->setParam("NationalID", sample.sold);
        set->open();
        QStringList found;
        for (set->first(); !set->eof(); set->next())
            found << set->asString("Event");
        found.sort();
        return found;
    };
    EXPECT_EQ(codes(none), QStringList({"CN", "H", "SB"}));
    // The calving drops out because C is not among the letters; the sale stays because S is added
    // to every ticked family.
    EXPECT_EQ(codes(heat), QStringList({"H", "SB"}));

    // For printing: the rows into Report, newest first, again and again.
    for (int time = 0; time < 2; ++time) {
        // The statement makes the table Report itself, so an earlier one has to be dropped first.
        // The second pass meets the table left by the first.
        dm->RunSQL("DROP TABLE Report");
        ASSERT_TRUE(dm->RunSQL(BuildCowEventsSQL(true, sample.sold, QString()).join(' ')));
    }
    const QList<QVariantMap> printed = farm.rows("SELECT Event, Description FROM Report");
    ASSERT_EQ(printed.size(), 3);
    EXPECT_EQ(printed[0]["Event"], "SB");
    EXPECT_EQ(printed[2]["Description"], "Calving - Normal");
}

// Takes the filters in turn on the sample's cows 4 and 5, with each expected row written as cow
// number and code.
TEST_F(EventReportTest, TheReportListsTheTickedCodesThroughItsFilters)
{
    // No code ticked lists nothing; the group leaves sold and dead cows out.
    EXPECT_TRUE(report(ticked({})).isEmpty());
    EXPECT_EQ(report(ticked({"CN"})), QStringList({"4:CN", "5:CN"}));

    // Treatments: "All Drugs" lists every one with a drug whatever drug is chosen.
    farm.addEvent(
        {.nationalId = sample.inMilk, .date = today(), .code = "TM", .more = {{"DrugID", 1001}}});
    // A treatment without a drug, which even the choice of all drugs must leave out.
    farm.addEvent({.nationalId = sample.dry, .date = today(), .code = "TM"});
    EventReportQuery drugs = ticked({"TM"});
    // No event has drug 999. It stays set when drugAll is switched on below, which shows that
    // drugAll overrides it.
    drugs.filter.drugId = 999;
    EXPECT_TRUE(report(drugs).isEmpty());
    drugs.filter.drugAll = true;
    EXPECT_EQ(report(drugs), QStringList({"4:TM"}));

    // Calf sex "F" lists twins "FM" too.
    dm->RunSQL("UPDATE Event SET CalfSex = 'FM', CalfFate = 'LD' WHERE NationalID = '"
               + sample.inMilk + "' AND Event = 'CN'");
    dm->RunSQL("UPDATE Event SET CalfSex = 'M', CalfFate = 'L' WHERE NationalID = '" + sample.dry
               + "' AND Event = 'CN'");
    EventReportQuery calves = ticked({"CN"});
    // The choices are positions in a list, and -1 means none. Position 1 is F, found anywhere in
    // the stored sex, so FM matches and M does not.
    calves.filter.calfSex = 1;
    EXPECT_EQ(report(calves), QStringList({"4:CN"}));
    calves.filter.calfSex = -1;
    // The sex filter was switched off first, so only the fate decides: position 2 matches LD but
    // not L.
    calves.filter.calfFate = 2;
    EXPECT_EQ(report(calves), QStringList({"4:CN"}));

    // Dates, and since each cow's calving (the dates then ignored).
    EventReportQuery dated = ticked({"CN", "MA", "D1"});
    dated.start = today().addDays(-100);
    // Cow 4 calved 80 days ago and falls inside the 100 days; cow 5 calved earlier, so only her
    // drying off is listed.
    EXPECT_EQ(report(dated), QStringList({"4:CN", "4:MA", "5:D1"}));
    dated.end = today().addDays(-50);
    EXPECT_EQ(report(dated), QStringList({"4:CN"}));
    dated.sinceCalving = true;
    // Cow 5's calving comes back although it is older than the start date, and the later events
    // return although they are past the end date.
    EXPECT_EQ(report(dated), QStringList({"4:CN", "4:MA", "5:CN", "5:D1"}));

    // A sire, and the calculated columns for printing.
    EventReportQuery sire = ticked({"MA", "CN"});
    sire.filter.sireId = "AIBULL";
    sire.orderSql = "Cow.CowID ASC";
    dm->RunSQL("DROP TABLE Report");
    ASSERT_TRUE(dm->RunSQL(BuildEventReportSQL(true, sire).join(' ')));
    const QList<QVariantMap> printed = farm.rows("SELECT * FROM Report WHERE Event = 'MA'");
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0]["DaysInCalf"].toInt(), 20);
    // The expected calving is the mating date plus the gestation: with 283 days, 20 days after
    // mating leaves 263 to go. The length is read from Options, the farm's stored setting, and not
    // from the global the fixture sets.
    EXPECT_EQ(SmallFarm::dateOf(printed[0]["ExCalvingDate"]),
              today().addDays(-20 + farm.scalar("SELECT Gestation FROM Options").toInt()));
}

// Writes a filter with every field away from its default and reads it back, then reads a file that
// holds little more than one tick.
TEST_F(EventReportTest, TheFilterFileKeepsEveryChoice)
{
    const QString path = farm.folders().dataFolder() + "/Reports/Mine.rpt";
    EventReportFilter filter;
    filter.ticked = {item("CN"), item("TM")};
    filter.sireId = "AIBULL";
    filter.drugId = 1001;
    filter.drugAll = true;
    filter.diseaseId = 3;
    filter.calfSex = 1;
    filter.calfFate = 2;
    WriteReportFilter(path, reports.items, filter);
    EXPECT_EQ(ReadReportFilter(path, reports.items), filter);
    // What the file lacks reads as nothing chosen.
    TempFolders::writeFile(path, "[Events]\r\n" + item("MA") + "=1\r\nDrugID=-4\r\n");
    const EventReportFilter read = ReadReportFilter(path, reports.items);
    EXPECT_EQ(read.ticked, QSet<QString>({item("MA")}));
    // A negative drug number in the file is read as 0, the same as no drug. The two calf choices
    // are missing from it and come back as -1.
    EXPECT_EQ(read.drugId, 0);
    EXPECT_EQ(read.calfSex, -1);
    EXPECT_EQ(read.calfFate, -1);
}

// Takes one report through its whole life, so each step relies on the files the step before left
// behind.
TEST_F(EventReportTest, ReportsAreMadeRenamedAndDeletedByTheirTwoFiles)
{
    // New: the name, then the template's columns and no filter.
    prompts.expectInput("Enter New Report Name", QString("Calvings"));
    reports.New();
    EXPECT_EQ(reports.reportName, "Calvings");
    EXPECT_TRUE(reports.isNew);
    EXPECT_TRUE(QFileInfo::exists(reportFile("Calvings.Ini")));
    reports.filter.ticked.insert(item("CN"));
    reports.FilterChanged();
    prompts.expectInformation("Report 'Calvings'\r\rSaved");
    reports.Save();
    EXPECT_FALSE(reports.isNew);
    // Saving gives the report the same filter text as rptEvent.rpt, the working file the program
    // keeps for itself.
    EXPECT_TRUE(SameTextFiles(reportFile("Calvings.rpt"), reportFile("rptEvent.rpt")));

    // Names that are taken, kept by the program or would leave the folder.
    const QStringList refused{"Calvings", "rptEvent", "RPTEVENTSTEMPLATE", "../Up", ".x", "a|b"};
    // Each name must be refused with its own message: the first is taken, the next two begin with
    // rpt in either case, and the last three hold a forbidden character or begin with a dot.
    for (const QString &name : refused) {
        prompts.expectInput("Enter New Report Name", name);
        prompts.expectError(
            name == "Calvings" ? "Report 'Calvings' Already Exists."
            : name.startsWith("rpt", Qt::CaseInsensitive)
                ? "'" + name + "' is kept for the program's own use.\r\rPlease Try Again"
                : "Report names may not hold \\ / : * ? \" < > | or begin with \".\".\r\rPlease Try Again");
        reports.SaveReportAs();
    }
    EXPECT_EQ(reports.reportName, "Calvings");

    // Rename keeps the columns and the filters under the new name.
    prompts.expectInput("Enter New Report Name", QString("Calvings 2024"));
    reports.Rename();
    EXPECT_EQ(reports.reportName, "Calvings 2024");
    EXPECT_FALSE(QFileInfo::exists(reportFile("Calvings.rpt")));
    // The tick is read from the renamed file itself, so it is known to be on disk and not only in
    // memory.
    EXPECT_EQ(ReadReportFilter(reportFile("Calvings 2024.rpt"), reports.items).ticked,
              QSet<QString>({item("CN")}));

    // Delete removes exactly the pair.
    TempFolders::writeFile(farm.folders().dataFolder() + "/Reports/Calvings 2024.txt", "notes");
    prompts.expectYesNo("Are you sure you wish to delete the report\r\r'Calvings 2024'?",
                        Prompter::Answer::Yes);
    reports.Delete();
    EXPECT_TRUE(reports.reportName.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(reportFile("Calvings 2024.Ini")));
    EXPECT_FALSE(QFileInfo::exists(reportFile("Calvings 2024.rpt")));
    EXPECT_TRUE(QFileInfo::exists(farm.folders().dataFolder() + "/Reports/Calvings 2024.txt"));
    // After the delete no report is chosen, so a second one gives a message and asks no question.
    prompts.expectInformation("No Report Selected");
    reports.Delete();
}

// Leaving a changed report asks what to do with it: an answer of 0 replaces the saved report and 2
// discards the changes. What discarding does depends on whether the report was ever saved.
TEST_F(EventReportTest, ChangesAreKeptOrDroppedWhenLeaving)
{
    // A saved report without its columns file gets the template's, with a message.
    WriteReportFilter(farm.folders().dataFolder() + "/Reports/Heats.rpt", reports.items,
                      EventReportFilter{.ticked = {item("H")}});
    prompts.expectInformation(
        "Due to an Quillowen version change the display columns for this report will need to be set again.");
    reports.ChooseReport("Heats");
    EXPECT_TRUE(SameTextFiles(reportFile("Heats.Ini"), reportFile("rptEventsTemplate.Ini")));
    EXPECT_TRUE(reports.columnsTabShown);
    EXPECT_EQ(reports.filter.ticked, QSet<QString>({item("H")}));

    // Unchanged: nothing asked.
    reports.askReportChanged = [](const QString &, bool) {
        ADD_FAILURE();
        return 2;
    };
    reports.ReportChanged();

    // One more event ticked, then Discard Changes: the saved ticks come back.
    reports.filter.ticked.insert(item("CN"));
    reports.FilterChanged();
    // Starts as true so that the false expected below proves the callback was given the flag.
    bool askedNew = true;
    QString askedAbout;
    // Holds references to this test's local variables, so it may only be called while the test
    // runs. It stays in place for the unsaved report further down.
    reports.askReportChanged = [&](const QString &name, bool isNew) {
        askedAbout = name;
        askedNew = isNew;
        return 2;
    };
    reports.ReportChanged();
    EXPECT_EQ(askedAbout, "Heats");
    EXPECT_FALSE(askedNew);
    EXPECT_EQ(reports.filter.ticked, QSet<QString>({item("H")}));

    // A new report left unsaved and discarded is gone.
    prompts.expectInput("Enter New Report Name", QString("Scratch"));
    reports.New();
    reports.filter.ticked.insert(item("TM"));
    reports.FilterChanged();
    // Discarding here removes the report altogether, because there is no saved version to go back
    // to.
    reports.ReportChanged();
    EXPECT_EQ(askedAbout, "Scratch");
    EXPECT_TRUE(askedNew);
    EXPECT_TRUE(reports.reportName.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(reportFile("Scratch.rpt")));

    // Replace keeps the change under the report's own name.
    reports.ChooseReport("Heats");
    reports.filter.ticked.insert(item("CN"));
    reports.FilterChanged();
    reports.askReportChanged = [](const QString &, bool) { return 0; };
    prompts.expectInformation("Report 'Heats'\r\rSaved");
    reports.ReportChanged();
    // Read from disk to show that the added tick was saved beside the old one under the same name.
    EXPECT_EQ(ReadReportFilter(reportFile("Heats.rpt"), reports.items).ticked,
              QSet<QString>({item("H"), item("CN")}));
}

// An open end is filled with the date passed in, and counting from the calving puts words in place
// of the start date.
TEST_F(EventReportTest, ThePrintedSubtitleNamesTheDates)
{
    // As the date boxes show them, two-digit years and all.
    const QString shownToday = today().toString("dd/MM/yy");
    reports.start = QDate(2023, 7, 1);
    EXPECT_EQ(reports.PrintSubtitle("Milking Cows", today()),
              "Milking Cows  01/07/23 -> " + shownToday);
    reports.end = QDate(2023, 8, 9);
    EXPECT_EQ(reports.PrintSubtitle("Milking Cows", today()), "Milking Cows  01/07/23 -> 09/08/23");
    // Both dates are cleared, so the end shown can only come from the date passed in.
    reports.start = reports.end = {};
    reports.sinceCalving = true;
    EXPECT_EQ(reports.PrintSubtitle("Milking Cows", today()),
              "Milking Cows  Current Calving -> " + shownToday);
}

} // namespace
