/*
 * Checks the rules behind the main window as plain function calls, with no window opened: breed
 * codes, filter clauses, key routing, cow and group changes, help topics and display sizes.
 * Several tests loop over a table of cases and stream the inputs into the failure message, so a
 * broken row can be told from the rest. The window rules receive the state of the window as a
 * PageView, so a test describes a page instead of navigating to it. The filter test needs a farm,
 * because its clause depends on a definition file and is finally run against the database.
 */
#include "core/Common.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "shell/BreedCode.h"
#include "shell/FilterSQL.h"
#include "shell/MainWindowModel.h"
#include "support/QtPrinting.h"
#include "support/TestFarm.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qw;

namespace {

KeyStroke stroke(KeyStroke::Key key, QChar character = {}, bool ctrl = false, bool shift = false)
{
    KeyStroke k;
    k.key = key;
    k.character = character;
    k.ctrl = ctrl;
    k.shift = shift;
    return k;
}

// The braces fill PageView by position and its last two values are both bool, so swapping them
// would still compile.
PageView pageOn(MainPage page, const QString &tab, const QString &subTab = {},
                bool cowIdEnabled = false, bool artificialBulls = true)
{
    return {page, tab, subTab, cowIdEnabled, artificialBulls};
}

} // namespace

// Each parent gives its first and third characters, sire before dam, and X replaces a character
// that is absent. HFAA gives H and A, JJJJ gives J and J, so the result is HAJJ; HF has no third
// character and gives HX.
TEST(CalcBreed, TakesTheFirstAndThirdCharactersOfSireAndDam)
{
    const char *const cases[][3] = {
        {"HFAA", "JJJJ", "HAJJ"}, {"", "HF", "XXHX"}, {"H", "JJJJ", "HXJJ"},
        {"HF", "", "HXXX"},       {"", "", "XXXX"},   {"ABC", "XYZ", "ACXZ"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CalcBreed(QString::fromLatin1(c[0]), QString::fromLatin1(c[1])),
                  QString::fromLatin1(c[2]))
            << c[0] << " x " << c[1];
}

TEST(FilterSQL, BuildsOneClauseByTheColumnsDataType)
{
    test::TestFarm farm;
    // Each column has a section: OrderSQL is the field written into the clause and DataType
    // decides how the value is written, bare for Number, in single quotes for String, between #
    // signs for Date.
    const QString definition = "[Settings]\r\nSort1=Cow ID\r\n"
                               "[Cow ID]\r\nOrderSQL=Cow.CowID\r\nDataType=Number\r\n"
                               "[Name]\r\nOrderSQL=Cow.Name\r\nDataType=String\r\n"
                               "[Calving Date]\r\nOrderSQL=Cow.CalvingDate\r\nDataType=Date\r\n";
    test::TempFolders::writeFile(farm.folders().dataFile("Reports/rptCows.Ini"), definition);
    test::TempFolders::writeFile(farm.folders().dataFile("Groups/Tom's Cows.ini"), definition);

    struct Case {
        const char *column;
        // The expected clauses fix the numbering: 0 is =, 1 is >, 2 is >=, 3 is <, 4 is <= and 5
        // is BETWEEN.
        int op;
        const char *start;
        const char *end;
        const char *expected;
    };
    // Dates are typed day first and written month first, as Jet reads them between # signs:
    // 5/03/2024 becomes #3/5/2024#. An apostrophe inside a text is doubled, but a pair already
    // typed around the whole text serves as the quotes.
    const Case cases[] = {
        {"Cow ID", 5, "10", "20", "AND (Cow.CowID BETWEEN 10 AND 20)"},
        {"Cow ID", 0, "7", "", "AND (Cow.CowID = 7)"},
        {"Cow ID", 1, "7", "9", "AND (Cow.CowID > 7)"},        // an end only for BETWEEN
        {"Cow ID", 5, "10", "", "AND (Cow.CowID BETWEEN 10)"}, // as asked: the list says why
        {"Name", 2, "Daisy", "", "AND (Cow.Name >= 'Daisy')"},
        {"Name", 0, "'Daisy'", "", "AND (Cow.Name = 'Daisy')"}, // quotes typed are not doubled
        {"Name", 0, "O'Brien", "", "AND (Cow.Name = 'O''Brien')"},
        {"Calving Date", 3, "5/03/2024", "", "AND (Cow.CalvingDate < #3/5/2024#)"},
        {"Calving Date", 5, "1/2/2024", "31/3/2024",
         "AND (Cow.CalvingDate BETWEEN #2/1/2024# AND #3/31/2024#)"},
        {"Calving Date", 4, "", "", "AND (Cow.CalvingDate <= )"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FilterSQL("Reports", "rptCows", c.column, c.op, c.start, c.end),
                  QString::fromLatin1(c.expected))
            << c.column << " " << c.op << " " << c.start;

    // A report of a group named with an apostrophe reads its own definition.
    EXPECT_EQ(FilterSQL("Groups", "Tom's Cows", "Name", 0, "Bella", ""),
              "AND (Cow.Name = 'Bella')");
    // Values that would break the statement are refused with a message.
    EXPECT_THROW(FilterSQL("Reports", "rptCows", "Cow ID", 0, "7) OR (1=1", ""), InvalidInput);
    EXPECT_THROW(FilterSQL("Reports", "rptCows", "Calving Date", 0, "31/2/2024", ""), InvalidInput);

    // A name holding an apostrophe filters as itself.
    farm.addHerd("H1");
    farm.addCow("H1", 5, "O'Brien", "Dry");
    // The clause starts with AND, so it can only follow a statement that already has a condition;
    // the herd test supplies it here.
    const QString clause = FilterSQL("Reports", "rptCows", "Name", 0, "O'Brien", "");
    EXPECT_EQ(farm.scalar("SELECT CowID FROM Cow WHERE (HerdCode = 'H1') " + clause), "5");
}

TEST(MainWindowRules, KeysGoWhereTheirModeSends)
{
    using Key = KeyStroke::Key;
    // Events and Liveweight count as entry pages for the keys, the other two views do not. The
    // weights view has its cow box disabled and is still an entry page, so routing must not
    // require that flag.
    const PageView events{MainPage::Event, "Events", "", true, true};
    const PageView weights{MainPage::Cow, "Liveweight", "Weight Report", false, true};
    const PageView report{MainPage::Event, "Event Report", "", true, true};
    const PageView herd{MainPage::Herd, "", "", false, true};
    struct Case {
        KeyStroke stroke;
        const PageView &view;
        KeyAction action;
    };
    // Enter and Escape move the focus on an entry page and are passed on elsewhere. F1 and * are
    // equivalent, but ask for a cow ID on an entry page and open the picker on the herd page. Ctrl
    // with an arrow steps one cow, adding Shift jumps to the end, and Shift without Ctrl is passed
    // on.
    const Case cases[] = {
        {stroke(Key::Enter, QChar(13)), events, KeyAction::FocusNext},
        {stroke(Key::Enter, QChar(13)), weights, KeyAction::FocusNext},
        {stroke(Key::Enter, QChar(13)), report, KeyAction::PassOn},
        {stroke(Key::Escape, QChar(27)), events, KeyAction::FocusPrevious},
        {stroke(Key::Escape, QChar(27)), herd, KeyAction::PassOn},
        {stroke(Key::Other, QChar('*')), events, KeyAction::AskForCowId},
        {stroke(Key::Other, QChar('*')), herd, KeyAction::CowPickerByNumber},
        {stroke(Key::F1), weights, KeyAction::AskForCowId},
        {stroke(Key::F1), herd, KeyAction::CowPickerByNumber},
        {stroke(Key::Other, QChar('`')), events, KeyAction::CowSearchByName},
        {stroke(Key::Other, QChar('~')), herd, KeyAction::CowSearchByName},
        {stroke(Key::F2), events, KeyAction::CowSearch},
        {stroke(Key::F2), herd, KeyAction::CowSearch},
        {stroke(Key::Right, {}, true, false), events, KeyAction::NextCow},
        {stroke(Key::Right, {}, true, true), herd, KeyAction::LastCow},
        {stroke(Key::Left, {}, true, false), herd, KeyAction::PriorCow},
        {stroke(Key::Left, {}, true, true), events, KeyAction::FirstCow},
        {stroke(Key::Left, {}, false, true), herd, KeyAction::PassOn},
        {stroke(Key::Other, QChar('a')), events, KeyAction::PassOn},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RouteKey(c.stroke, c.view), c.action)
            << "key " << int(c.stroke.key) << " '" << QString(c.stroke.character).toStdString()
            << "' on page " << int(c.view.page) << " " << c.view.tab.toStdString();
    // The cow keys in entry mode leave the character to the entry box.
    EXPECT_FALSE(Consumes(KeyAction::AskForCowId));
    EXPECT_FALSE(Consumes(KeyAction::PassOn));
    EXPECT_TRUE(Consumes(KeyAction::CowSearch));
}

// The cow is taken only when the cow box is enabled and the page is for entry: the Events tab, or
// Liveweight with its Add Weights sub-tab. Cow Details is refused even with the box enabled.
TEST(MainWindowRules, CowChangeFillsOnlyAnEnabledEntryPage)
{
    EXPECT_TRUE(CowChangeTakesCow({MainPage::Event, "Events", "", true, true}));
    EXPECT_FALSE(CowChangeTakesCow({MainPage::Event, "Events", "", false, true}));
    EXPECT_FALSE(CowChangeTakesCow({MainPage::Event, "Event Report", "", true, true}));
    EXPECT_TRUE(CowChangeTakesCow({MainPage::Cow, "Liveweight", "Add Weights", true, true}));
    EXPECT_FALSE(CowChangeTakesCow({MainPage::Cow, "Liveweight", "Weight Report", true, true}));
    EXPECT_FALSE(CowChangeTakesCow({MainPage::Cow, "Cow Details", "", true, true}));

    // The box is disabled in these rows: unlike the rule above, a group change runs the cow change
    // without it. Cow Details is accepted here as well, while the report tabs and Lactation stay
    // out.
    EXPECT_TRUE(GroupChangeRunsCowChange({MainPage::Event, "Events", "", false, true}));
    EXPECT_FALSE(GroupChangeRunsCowChange({MainPage::Event, "Event Report", "", false, true}));
    EXPECT_TRUE(GroupChangeRunsCowChange({MainPage::Cow, "Cow Details", "", false, true}));
    EXPECT_TRUE(
        GroupChangeRunsCowChange({MainPage::Cow, "Liveweight", "Add Weights", false, true}));
    EXPECT_FALSE(
        GroupChangeRunsCowChange({MainPage::Cow, "Liveweight", "Weight Report", false, true}));
    EXPECT_FALSE(GroupChangeRunsCowChange({MainPage::Lact, "Lactation", "", false, true}));
}

TEST(MainWindowRules, HelpTopicFollowsThePageAndItsTab)
{
    // The topic is the help file's anchor; the title is how the farmer knows that page.
    struct Case {
        PageView view;
        const char *topic;
        const char *title;
    };
    // The title is the page's name followed by the tab, which is left out where it would only
    // repeat the page, as with Bulls. A tab with an empty topic still has a title, as Preferred
    // Sires shows. The kind of bull changes the topic of the Bulls tab, not its title.
    const Case cases[] = {
        {pageOn(MainPage::Herd, "Group List"), "Default_managment_groups", "Herd & Groups"},
        {pageOn(MainPage::Bull, "Bulls", "", false, true), "Bulls_artificial", "Bulls"},
        {pageOn(MainPage::Bull, "Bulls", "", false, false), "Bulls_natural", "Bulls"},
        {pageOn(MainPage::Bull, "Bull Team"), "Bullteam", "Bulls - Bull Team"},
        {pageOn(MainPage::Bull, "Preferred Sires"), "", "Bulls - Preferred Sires"},
        {pageOn(MainPage::Cow, "Liveweight"), "Liveweight", "Cows - Liveweight"},
        {pageOn(MainPage::Lact, "Lactation"), "Lactation2", "Lactation"},
        {pageOn(MainPage::Lact, "Season End Report"), "Endofseasonreport",
         "Lactation - Season End Report"},
        {pageOn(MainPage::Event, "Event Report"), "Eventreports", "Events - Event Report"},
        {pageOn(MainPage::Calendar, "Reproduction Stats"), "",
         "Calendar & Statistics - Reproduction Stats"},
        {pageOn(MainPage::Drugs, "Withholding Report"), "Withholdingreport",
         "Drugs - Withholding Report"},
        {pageOn(MainPage::DataTrans, "anything"), "Fileutilities_2", "Data Transfer"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HelpTopic(c.view), QString::fromLatin1(c.topic)) << c.view.tab.toStdString();
        EXPECT_EQ(HelpTopicTitle(c.view), QString::fromLatin1(c.title)) << c.view.tab.toStdString();
    }

    test::TempFolders folders;
    EXPECT_TRUE(HelpAddress("Addevents").startsWith("file://"));
    EXPECT_TRUE(HelpAddress("Addevents").endsWith("/Help/Quillowen.html#Addevents"));
}

// The shipped help has, for the topic of every page and tab, a section that says more than what
// the page is: how to use it.
TEST(MainWindowRules, EveryHelpTopicHasASectionThatSaysHowToUseThePage)
{
    QFile file(qEnvironmentVariable("QW_RESOURCES_DIR") + "/Help/Quillowen.html");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString help = QString::fromLatin1(file.readAll());
    const struct {
        MainPage page;
        // Slots not filled are null pointers, which the loop below skips; a page with a sixth tab
        // needs a larger array.
        const char *tabs[5];
    } pages[] = {
        {MainPage::Herd, {"Group List"}},
        {MainPage::Bull, {"Bulls", "Bull Team"}},
        {MainPage::Cow, {"Cow Details", "Pedigree", "Liveweight", "Classification"}},
        {MainPage::Lact,
         {"Production Report", "Lactation", "Test Day Averages", "Factory Receipts",
          "Season End Report"}},
        {MainPage::Event, {"Events", "Event Report"}},
        {MainPage::Calendar, {"Calendar", "Herd Stats", "Fertility"}},
        {MainPage::Drugs, {"Drug Stocks", "Withholding Report"}},
        {MainPage::DataTrans, {"Data Transfer"}},
    };
    // These two cannot come from the loop: it asks for artificial bulls throughout, so the natural
    // topic is added by hand, and the main window is not a page in the table.
    QStringList topics{"Main_window", "Bulls_natural"};
    for (const auto &p : pages)
        for (const char *tab : p.tabs)
            if (tab)
                topics << HelpTopic(pageOn(p.page, tab, "", false, true));
    for (const QString &topic : topics) {
        SCOPED_TRACE(topic.toStdString());
        ASSERT_FALSE(topic.isEmpty());
        const qsizetype start = help.indexOf("<h2 id=\"" + topic + "\">");
        ASSERT_GE(start, 0);
        // Starting one character on keeps the search from finding this same heading again. The
        // last section has no heading after it, so the length -1 takes the rest of the file.
        const qsizetype end = help.indexOf("<h2 ", start + 1);
        QString section = help.mid(start, end < 0 ? -1 : end - start);
        // Tags are removed and runs of white space folded before counting, so markup cannot fill
        // the 150 characters. The heading's own words still count.
        section.remove(QRegularExpression("<[^>]*>"));
        EXPECT_GE(section.simplified().size(), 150) << section.simplified().toStdString();
    }
}

TEST(MainWindowRules, DisplayModesAndScaling)
{
    EXPECT_EQ(CowNavStyleFor(0).fontSize, 18);
    EXPECT_TRUE(CowNavStyleFor(0).centred);
    EXPECT_EQ(CowNavStyleFor(1).fontSize, 10);
    EXPECT_FALSE(CowNavStyleFor(1).centred);
    EXPECT_EQ(CowNavStyleFor(2).fontSize, 8);

    const auto idOnly = CowListLayoutFor(0);
    ASSERT_TRUE(idOnly);
    EXPECT_TRUE(idOnly->cowIdShown);
    EXPECT_FALSE(idOnly->nameShown);
    EXPECT_EQ(idOnly->panelWidth, 121);
    EXPECT_EQ(CowListLayoutFor(1)->panelWidth, 241);
    const auto nameOnly = CowListLayoutFor(2);
    EXPECT_FALSE(nameOnly->cowIdShown);
    EXPECT_EQ(nameOnly->panelWidth, 196);
    EXPECT_FALSE(CowListLayoutFor(3));

    // The zoom is a percentage: 125 / 100 = 1.25. Data transfer stays at 1.0 at the same zoom, and
    // 0 counts as full size, or the page would shrink to nothing.
    EXPECT_DOUBLE_EQ(PageScale(MainPage::Lact, 125), 1.25);
    EXPECT_DOUBLE_EQ(PageScale(MainPage::DataTrans, 125), 1.0);
    EXPECT_DOUBLE_EQ(PageScale(MainPage::Herd, 0), 1.0);
}
