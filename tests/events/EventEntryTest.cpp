/*
 * Checks event entry at three levels: the tree of code letters alone, the entry fields alone, and
 * the page that joins them. On the page a typed code selects a tree node and then sets up the
 * fields from the cow and date already entered, so the cow comes before the code, and a changed
 * date counts once the code is entered again. Messages and dialog answers are queued before the
 * step that uses them. The page tests share the fixture's herd, in which cow 4 is in milk and cow
 * 5 is dry; tests that need another history add their own cow.
 */
#include "EventFixture.h"

#include "events/EventCodeTree.h"
#include "events/EventEntry.h"

using namespace qw;
using namespace qw::test;

namespace {

using F = EntryField;

// --- the code tree -----------------------------------------------------------------------------

TEST(EventCodeTree, FindsACodeByItsLettersAndLevels)
{
    // Leading tabs give a line's level and the letter before the dash is its part of the code.
    // "TUP" is therefore T at the root, U one tab in and P two tabs in.
    EventCodeTree tree;
    tree.LoadLines({"C - Calving", "\tN - Normal", "\tA - Aborted", "T - Treatment", "\tU - Uterus",
                    "\t\tP - Prolapse", "\tM - Mastitis", "M - Mating", "\tA - AI",
                    "\t\t2 - Split"});
    EXPECT_EQ(tree.CodeOf(tree.FindCodeNode("TUP")), "TUP");
    EXPECT_EQ(tree.CodeOf(tree.FindCodeNode("CN")), "CN");
    EXPECT_EQ(tree.CodeOf(tree.FindCodeNode("MA2")), "MA2");
    // "A" under "M", not the "A" under "C" that comes first.
    EXPECT_EQ(tree.CodeOf(tree.FindCodeNode("MA")), "MA");
    // C exists but has no X below it: a code that matches only in part counts as not found.
    EXPECT_EQ(tree.FindCodeNode("CX"), -1);
    EXPECT_EQ(tree.FindCodeNode("N"), -1); // N is no root
    EXPECT_EQ(tree.FindCodeNode(""), -1);
}

TEST(EventCodeTree, TypingFollowsTheTreeAndRefusesUnknownLetters)
{
    EventCodeTree tree;
    tree.Load(qEnvironmentVariable("QW_RESOURCES_DIR") + "/Settings/TreeText.txt");
    // The arguments are the text in the box, the key, and whether the key replaces all of that
    // text. Lower case keys come back as upper case codes.
    auto typed = tree.KeyTyped("", 'c', false);
    ASSERT_TRUE(typed.accepted);
    EXPECT_EQ(typed.code, "C");
    typed = tree.KeyTyped("C", 'n', false);
    ASSERT_TRUE(typed.accepted);
    EXPECT_EQ(typed.code, "CN");
    const int cn = tree.current();
    EXPECT_EQ(tree.CodeOf(cn), "CN");
    EXPECT_TRUE(tree.node(cn).expanded);
    // A third letter without a node is refused: the box keeps "CN".
    EXPECT_FALSE(tree.KeyTyped("CN", 'x', false).accepted);
    // A refused key must leave the selection alone, or the tree would point elsewhere than the
    // code still in the box.
    EXPECT_EQ(tree.current(), cn);

    // Typing over the whole code collapses its branches and starts again.
    const int c = tree.FindCodeNode("C");
    // C was opened on the way to CN. Checking it here gives the collapse below something to prove.
    EXPECT_TRUE(tree.node(c).expanded);
    // With the last argument true the old text is dropped, so "CN" and 't' give "T" and not the
    // refused "CNT".
    typed = tree.KeyTyped("CN", 't', true);
    EXPECT_EQ(typed.code, "T");
    EXPECT_FALSE(tree.node(c).expanded);
    EXPECT_FALSE(tree.node(cn).expanded);

    // Backspace goes back a letter; emptying the box forgets the node.
    typed = tree.KeyTyped("T", '\b', false);
    EXPECT_TRUE(typed.accepted);
    EXPECT_EQ(typed.code, "");
    EXPECT_EQ(tree.current(), -1);
}

TEST(EventCodeTree, ClickingARootCollapsesThePathBefore)
{
    EventCodeTree tree;
    tree.Load(qEnvironmentVariable("QW_RESOURCES_DIR") + "/Settings/TreeText.txt");
    tree.KeyTyped("", 'T', false);
    tree.KeyTyped("T", 'U', false);
    const int tu = tree.current();
    // A click returns the code for the box. Moving to another root has to close both U and its
    // parent T, not just the node that was current.
    EXPECT_EQ(tree.NodeClicked(tree.FindCodeNode("V")), "V");
    EXPECT_FALSE(tree.node(tu).expanded);
    EXPECT_FALSE(tree.node(tree.FindCodeNode("T")).expanded);
    // For a node below a root the click returns the whole path, not its own letter alone.
    EXPECT_EQ(tree.NodeClicked(tree.FindCodeNode("VN")), "VN");
}

// --- the entry fields --------------------------------------------------------------------------

TEST(EventEntry, SetEntryFieldsSwitchesEachGroup)
{
    EventEntry entry;
    EXPECT_TRUE(entry.singleCow());
    EXPECT_FALSE(entry.enabled(F::Sire));
    EXPECT_FALSE(entry.visible(F::Weeks));
    entry.setText(F::Notes, "kept? no");
    // The mask is the full list of groups wanted, not an addition to those already on. Switching
    // on the calf details fills in F, N and L, but CalfId stays off even then, and the notes are
    // emptied.
    entry.SetEntryFields(FieldFlag::Sire | FieldFlag::CalfDetails);
    EXPECT_TRUE(entry.enabled(F::Sire));
    EXPECT_EQ(entry.text(F::Sex), "F");
    EXPECT_EQ(entry.text(F::Size), "N");
    EXPECT_EQ(entry.text(F::Fate), "L");
    EXPECT_FALSE(entry.enabled(F::CalfId));
    EXPECT_TRUE(entry.text(F::Notes).isEmpty());

    entry.setText(F::Sire, "AIBULL");
    entry.SetEntryFields(FieldFlag::Sire | FieldFlag::Weeks);
    EXPECT_EQ(entry.text(F::Sire), "AIBULL"); // switched on again: kept
    EXPECT_TRUE(entry.visible(F::Weeks));
    // The calf details are missing from the second mask, so their default goes along with the
    // field.
    EXPECT_FALSE(entry.enabled(F::Sex));
    EXPECT_TRUE(entry.text(F::Sex).isEmpty());
    // Weeks switched on again keep the weeks typed; the mating date worked out goes.
    entry.setText(F::Weeks, "6");
    entry.setText(F::MatingDate, "Mated : 18/01/2023");
    entry.SetEntryFields(FieldFlag::Sire | FieldFlag::Weeks);
    EXPECT_EQ(entry.text(F::Weeks), "6");
    EXPECT_TRUE(entry.text(F::MatingDate).isEmpty());

    // One drug flag also brings up the measure and the session, which have no flag of their own
    // here.
    entry.SetEntryFields(FieldFlag::Drug);
    EXPECT_TRUE(entry.text(F::Weeks).isEmpty()); // hidden: emptied
    EXPECT_TRUE(entry.text(F::Sire).isEmpty());  // switched off: emptied
    EXPECT_TRUE(entry.enabled(F::Drug));
    EXPECT_TRUE(entry.visible(F::DrugMeasure));
    EXPECT_TRUE(entry.visible(F::Session));
    EXPECT_FALSE(entry.visible(F::Weeks));
    entry.SetEntryFields(0);
    EXPECT_FALSE(entry.visible(F::Session));
    EXPECT_FALSE(entry.enabled(F::Drug));
}

TEST(EventEntry, NotesAndCodeAreUpperCaseAndNotesFitAnEvent)
{
    EventEntry entry;
    // The 17 characters in front and the 120 after them make 137, so the size check shows that
    // long notes are cut to NotesLength rather than refused. Apostrophes are kept.
    entry.setText(F::Notes, "o'brien's heifer " + QString(120, 'x'));
    EXPECT_TRUE(entry.text(F::Notes).startsWith("O'BRIEN'S HEIFER"));
    EXPECT_EQ(entry.text(F::Notes).size(), EventEntry::NotesLength);
    entry.setText(F::Event, "tm");
    EXPECT_EQ(entry.text(F::Event), "TM");
}

// --- the page's set-ups ------------------------------------------------------------------------

using EventSetup = EventPageTest;

TEST_F(EventSetup, TypedCodesSelectTheTreeAndGroupEntryDropsACodeItsTreeLacks)
{
    enterCow(4);
    EXPECT_EQ(entry().text(F::Name), "Daisy");
    EXPECT_TRUE(page.CodeKey('c', false));
    EXPECT_TRUE(page.CodeKey('n', false));
    // The refused third letter must change neither the box nor the tree, which are compared with
    // each other next.
    EXPECT_FALSE(page.CodeKey('q', false));
    EXPECT_EQ(entry().text(F::Event), "CN");
    EXPECT_EQ(page.tree().CodeOf(page.tree().current()), "CN");

    // False switches to group entry, which has a smaller tree. A code that is missing from it
    // cannot stay in the box, and the single cow is cleared as well.
    page.CowDetailsONOFF(false);
    EXPECT_FALSE(entry().singleCow());
    EXPECT_TRUE(entry().text(F::CowId).isEmpty());
    EXPECT_TRUE(entry().text(F::Event).isEmpty()); // no calving in the group tree
    EXPECT_EQ(page.tree().FindCodeNode("C"), -1);
    EXPECT_GE(page.tree().FindCodeNode("TM"), 0);
    page.CowDetailsONOFF(true);
    EXPECT_GE(page.tree().FindCodeNode("CN"), 0);
}

TEST_F(EventSetup, ACowNotFoundKeepsTheFocus)
{
    // The message is raised inside enterCow, so it has to be expected beforehand.
    prompts.expectError("Cow Not Found");
    enterCow(99);
    EXPECT_EQ(view.focused, F::CowId);
    EXPECT_TRUE(entry().text(F::Name).isEmpty());
    // Leaving towards the main window's cow list looks nothing up.
    entry().setText(F::CowId, "98");
    // The second argument is the field that gets the focus. No message is expected for this exit,
    // unlike the one above.
    page.FieldExited(F::CowId, F::CowList);
}

TEST_F(EventSetup, CowBoxKeysFollowTheLookupMode)
{
    EXPECT_EQ(page.CowIdKey('7'), QChar('7'));
    // A null character means that the key is refused.
    EXPECT_TRUE(page.CowIdKey('a').isNull());
    EventCowLookupMode = 1;
    EXPECT_EQ(page.CowIdKey('a'), QChar('A'));
    // The mode is a global that outlives this test; left at 1 it would let letters into the cow
    // box in later tests of the same run.
    EventCowLookupMode = 0;
}

TEST_F(EventSetup, EachBoxTakesTheKeysItsValueAllows)
{
    // Each row holds the box's text before the key, because the answer can depend on it: in Weeks
    // a point is taken after "6" but refused after "6.5", which already has one.
    struct Case {
        EntryField field;
        const char *text;
        char key;
        char becomes; // 0: refused
    };
    const Case cases[] = {
        {F::CowId, "4", '2', '2'},     {F::CowId, "4", 'a', 0},     {F::DrugAmount, "1", '.', '.'},
        {F::DrugAmount, "1", 'x', 0},  {F::CalfId, "1", '7', '7'},  {F::CalfId2, "", '-', 0},
        {F::Weeks, "", 'w', 0},        {F::Weeks, "6", '.', '.'},   {F::Weeks, "6.5", '.', 0},
        {F::Condition, "4", '.', '.'}, {F::Condition, "4", 'x', 0}, {F::Notes, "ONE", ',', 0},
        {F::Notes, "ONE", ';', ';'},
    };
    for (const Case &c : cases) {
        const QChar got = page.FieldKey(c.field, QString::fromLatin1(c.text), QLatin1Char(c.key));
        // A 0 in the table is compared as a null character. The field number and key are printed
        // because every row shares this one check.
        EXPECT_EQ(got, c.becomes ? QChar(QLatin1Char(c.becomes)) : QChar())
            << int(c.field) << " " << c.key;
    }
}

TEST_F(EventSetup, ADateAfterTodayIsQuestioned)
{
    prompts.expectWarning("Date Entered Is Greater Than Todays Date.");
    page.DateEdited(today().addDays(1));
    leave(F::Date);
    // The question sends the focus back to the date but does not change it: tomorrow's date stays
    // entered.
    EXPECT_EQ(view.focused, F::Date);
    EXPECT_EQ(entry().date, today().addDays(1));
}

TEST_F(EventSetup, CalvingSetUpChecksTheCowEntered)
{
    // In milk: only an abortion may be entered.
    enterCow(4);
    prompts.expectInformation("Cow Currently In Milk");
    enterCode("CN");
    // A refused set-up takes the code out again and returns to the cow, so the code must be typed
    // anew for the next cow.
    EXPECT_TRUE(entry().text(F::Event).isEmpty());
    EXPECT_EQ(view.focused, F::CowId);

    // Dry, no service: the fields are set up, and the farmer is told.
    enterCow(5);
    prompts.expectInformation("No Last Mating For This Cow");
    enterCode("CN");
    // Here the message is only information: the set-up goes on and the focus moves to the sire,
    // which no service could supply.
    EXPECT_TRUE(entry().enabled(F::Sire));
    EXPECT_EQ(entry().text(F::Sex), "F");
    EXPECT_EQ(view.focused, F::Sire);

    // A date before her dry-off.
    page.DateEdited(today().addDays(-30));
    prompts.expectInformation("Calving Earlier Than Last Dry Off Date.");
    // The date is checked against the dry-off when the code is set up, hence the code is entered
    // again after the date change.
    enterCode("CN");
    EXPECT_TRUE(entry().text(F::Event).isEmpty());
}

TEST_F(EventSetup, CalvingNearTheExpectedDateTakesTheLastService)
{
    // Calving is expected 283 days after the service. A service 273 days ago puts it 10 days from
    // now.
    const QDate mated = today().addDays(-283 + 10);
    farm.addCow({.cowId = 20,
                 .status = "Dry",
                 .dateOfBirth = today().addYears(-5),
                 .calvingDate = today().addDays(-400),
                 .dryOffDate = today().addDays(-50),
                 .lastMatingDate = mated,
                 .lastMatingSireId = "AIBULL",
                 .lastMatingSireName = "Artie"});
    // The cow was added behind the query's back; without the refresh enterCow would work from the
    // old rows.
    dm->qCow.refresh();
    enterCow(20);
    enterCode("CE");
    // Ten days early is near enough for the last service to be taken without asking.
    EXPECT_TRUE(dialogs.calvingRequests.isEmpty());
    EXPECT_EQ(entry().text(F::Sire), "AIBULL");
    EXPECT_EQ(entry().conceptionDate, mated);
    // This is the code of the service behind the calving, not the "CE" typed in the box.
    EXPECT_EQ(entry().eventCode, "MA");

    // Twelve days off: the farmer picks the service.
    page.DateEdited(today().addDays(-2));
    dialogs.calvingPick =
        PickedMating{.event = "MN", .eventDate = mated.addDays(-21), .displayName = "FARMBULL"};
    enterCode("CE");
    // Moving the calving back two days makes it 12 days early, and now the picker opens. It is
    // handed the expected date, still 10 days from today.
    ASSERT_EQ(dialogs.calvingRequests.size(), 1);
    EXPECT_EQ(dialogs.calvingRequests[0].expectedCalving, today().addDays(10));
    EXPECT_EQ(CalvingPickerMessage(dialogs.calvingRequests[0]),
              "Cow Has Calved 12 Days Earlier Than Expected Calving Date");
    EXPECT_EQ(entry().text(F::Sire), "FARMBULL");
    EXPECT_EQ(entry().eventCode, "MN");
    // The date comes from the service picked, 21 days before the cow's last one, so the pick wins
    // over her own record.
    EXPECT_EQ(entry().conceptionDate, mated.addDays(-21));
}

TEST_F(EventSetup, CalvingSetUpKeepsNothingOfAnEarlierCowsService)
{
    // A cow that calves on time to an implanted embryo: the service comes from her.
    farm.addCow({.cowId = 30, .name = "Donna"});
    const QDate implanted = today().addDays(-283 + 3);
    farm.addCow({.cowId = 20,
                 .status = "Dry",
                 .dateOfBirth = today().addYears(-5),
                 .calvingDate = today().addDays(-400),
                 .dryOffDate = today().addDays(-50),
                 .lastMatingDate = implanted,
                 .lastMatingSireId = "AIBULL",
                 .lastMatingSireName = "Artie",
                 .donorNationalId = idOf(30)});
    // The donor's cow number is written straight to the table. The refresh has to follow both this
    // and addCow for the page to see the donor.
    dm->RunSQL("UPDATE Cow SET DonorID = 30 WHERE CowID = 20");
    dm->qCow.refresh();
    enterCow(20);
    enterCode("CN");
    EXPECT_EQ(entry().donorNationalId, idOf(30));
    EXPECT_EQ(entry().donorCowId, "30");
    // The donor turns the service into "ME", where the same sire without a donor gives "MA"
    // further down.
    EXPECT_EQ(entry().eventCode, "ME");
    EXPECT_EQ(entry().conceptionDate, implanted.addDays(7));

    // The next cow has no service: her calving is to the sire entered, with no donor.
    enterCow(5);
    prompts.expectInformation("No Last Mating For This Cow");
    enterCode("CN");
    // Anything left over from cow 20 would credit cow 5's calf to the wrong donor and conception
    // date.
    EXPECT_TRUE(entry().donorNationalId.isEmpty());
    EXPECT_TRUE(entry().donorCowId.isEmpty());
    EXPECT_FALSE(entry().conceptionDate.isValid());
    set(F::Sire, "AIBULL");
    // Leaving the sire completes what the missing service could not: the service code, and the
    // sire's name in upper case as the notes.
    leave(F::Sire, F::Sex);
    EXPECT_EQ(entry().eventCode, "MA");
    EXPECT_EQ(entry().text(F::Notes), "ARTIE");
}

TEST_F(EventSetup, DryOffOfADryCowIsRefusedForOneCowOnly)
{
    enterCow(5);
    prompts.expectInformation("Cow Currently Dry");
    enterCode("D1");
    EXPECT_TRUE(entry().text(F::Event).isEmpty());

    // Listing cows switches to group entry. The same dry cow and the same code now pass, because
    // the check is made for a single cow only.
    listCows({5});
    enterCode("D1");
    EXPECT_EQ(entry().text(F::Event), "D1");
    EXPECT_TRUE(entry().enabled(F::Drug));
}

TEST_F(EventSetup, TerminationSetUpLooksOnlyAtTheCowEntered)
{
    dm->RunSQL(QStringLiteral("UPDATE Cow SET WHMeat = %1, WHMeatDrug = 1001 WHERE CowID = 4")
                   .arg(SQLDate(today().addDays(-2))));
    enterCow(4);
    prompts.expectWarning("This Cow Is Currently On Meat Withholding!");
    enterCode("SD");
    // Unlike a refused dry-off, this warning lets the entry go on to the notes.
    EXPECT_EQ(view.focused, F::Notes);

    // In group entry the current cow is none of the group's: nothing is said of her.
    enterCow(6);
    // Cow 6 is entered first so that a current cow remains who is not in the group.
    listCows({5});
    enterCode("SD");
    EXPECT_EQ(entry().text(F::Event), "SD");
}

TEST_F(EventSetup, TheLastEntryOfTheSameCodeComesBack)
{
    enterCow(4);
    enterCode("TI");
    set(F::Disease, "1");
    set(F::Drug, "1001");
    set(F::DrugAmount, "2");
    set(F::TreatedBy, "JB");
    // Fields are remembered from this call on, and come back only when the same code is set up
    // again.
    entry().RememberLastEntry();

    enterCode("TI");
    EXPECT_EQ(entry().text(F::Disease), "1");
    EXPECT_EQ(entry().text(F::Drug), "1001");
    EXPECT_EQ(entry().text(F::DrugAmount), "2");
    EXPECT_EQ(entry().text(F::TreatedBy), "JB");
    // The measure was never set by the test; the set-up has to supply it along with the drug.
    EXPECT_EQ(entry().text(F::DrugMeasure), "ml");

    dialogs.legs = "[FL]";
    enterCode("TM");
    // What was remembered under "TI" must not leak into another treatment code.
    EXPECT_TRUE(entry().text(F::Drug).isEmpty());
    // Comparing the whole list also shows that "TI" opened no such dialog. The heading depends on
    // the code: quarters for "TM", legs for "TL".
    EXPECT_EQ(dialogs.legsHeadings, QStringList{"Quarter(s) Treated"});
    enterCode("TL");
    EXPECT_EQ(dialogs.legsHeadings.last(), "Leg(s) Treated");
}

TEST_F(EventSetup, PregnancyTestSetUps)
{
    enterCow(4);
    dialogs.pregTestPick = PickedMating{.event = "MA",
                                        .eventDate = today().addDays(-20),
                                        .displayName = "AIBULL",
                                        .sireName = "Artie",
                                        .staffId = "JB",
                                        .weeksInCalf = 3};
    enterCode("PI");
    ASSERT_EQ(dialogs.pregTestRequests.size(), 1);
    EXPECT_EQ(dialogs.pregTestRequests[0].nationalId, sample.inMilk);
    EXPECT_EQ(entry().text(F::Sire), "AIBULL");
    // The notes join the 3 weeks of the pick with the sire's name in upper case, while the sire
    // box takes the display name.
    EXPECT_EQ(entry().text(F::Notes), "[3 WEEKS] ARTIE");
    EXPECT_EQ(entry().technician, "JB");
    // The tag is the date of the mating picked, as a serial number; it is 0 when nothing was
    // picked.
    EXPECT_EQ(page.pregTestTag, toSerial(today().addDays(-20)));
    // The pick already gave the weeks, so they are not asked for.
    EXPECT_FALSE(entry().visible(F::Weeks));
    // Leaving the sire keeps the notes that name him.
    leave(F::Sire, F::Notes);
    // Rewriting the notes with the sire's name alone, as a calving does, would lose the weeks.
    EXPECT_EQ(entry().text(F::Notes), "[3 WEEKS] ARTIE");

    // Closed without a pick: the weeks in calf are asked for once a sire is chosen.
    dialogs.pregTestPick.reset();
    enterCode("PI");
    EXPECT_EQ(page.pregTestTag, 0);
    EXPECT_TRUE(entry().text(F::Sire).isEmpty());
    set(F::Sire, "AIBULL");
    leave(F::Sire, F::Notes);
    EXPECT_TRUE(entry().visible(F::Weeks));
    EXPECT_EQ(view.focused, F::Weeks);

    enterCode("PE");
    // Each code sets its own notes: "PE" needs no sire in them, and "PC" then replaces them with
    // the sire's name.
    EXPECT_EQ(entry().text(F::Notes), "NOT IN CALF");
    enterCode("PC");
    EXPECT_EQ(entry().text(F::Notes), "ARTIE");
}

TEST_F(EventSetup, EmbryoTransferOpensTheDonorDialogOnTheEventDate)
{
    enterCow(4);
    enterCode("ME");
    EXPECT_EQ(dialogs.donorShown, 1);
    // The recovery date starts from the date of the event, which is today here.
    EXPECT_EQ(page.donor().recovery, today());
    EXPECT_TRUE(entry().enabled(F::Sire));
    EXPECT_FALSE(entry().visible(F::Technician));
    enterCode("MA");
    EXPECT_TRUE(entry().visible(F::Technician));
    // The count is still 1, so an "MA" entry opened no donor dialog.
    EXPECT_EQ(dialogs.donorShown, 1);
}

} // namespace
