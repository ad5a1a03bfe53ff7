#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/KeyRenames.h"
#include "core/backup/BackupArchive.h"
#include "core/backup/CloseDown.h"
#include "core/ui/DatasetModel.h"
#include "platform/Progress.h"
#include "platform/Shell.h"
#include "shell/GroupFiles.h"
#include "shell/ProgramVersion.h"
#include "shell/ui/Main.h"
#include "shell/ui/PageFrame.h"
#include "shell/ui/Tables.h"
#include "shell/ui/WindowPlaces.h"
#include "support/QtPrinting.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFarm.h"
#include "support/CheckedModels.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qw;

namespace {

// A page that counts how often it was asked to reopen what it shows.
class CountingPage : public PageFrame {
public:
    using PageFrame::PageFrame;
    void ChangePage() override { ++changes; }
    int changes = 0;
};

// An entry page like the Events page on its "Events" tab: a Cow ID box with name and status,
// another box after them, and a query of its own.
class EntryPage : public PageFrame {
public:
    // The query is bound to dm's database here, so a farm has to exist before the window creates
    // this page.
    explicit EntryPage(QWidget *parent) : PageFrame(parent), own(&dm->db, "qOwn")
    {
        auto *layout = new QVBoxLayout(this);
        // The boxes are created in the order in which Enter and Esc step through them, so changing
        // this list changes what the key test sees.
        for (QLineEdit **box : {&cowId, &name, &status, &other}) {
            *box = new QLineEdit(this);
            layout->addWidget(*box);
        }
        // The query is prepared but left closed; a test opens it to see whether the window closes
        // it again.
        own.setSql("SELECT * FROM Herd");
    }
    // The window decides by this name whether its keys serve data entry. Tests change tab to
    // "Event Report" to leave entry mode.
    QString ActiveTab() const override { return tab; }
    bool CowIdEnabled() const override { return cowId->isEnabled(); }
    void PutCow(const QString &id, const QString &cowName, const QString &cowStatus) override
    {
        cowId->setText(id);
        name->setText(cowName);
        status->setText(cowStatus);
    }
    void FocusCowId() override { cowId->setFocus(); }
    // Tells the window which datasets belong to the page, to be closed when the user leaves it.
    // The method is const but the list holds non-const pointers, hence the cast.
    std::vector<db::Dataset *> datasets() const override
    {
        return {const_cast<db::Dataset *>(&own)};
    }
    void BeforePageSwitch() override { ++switches; }
    void GroupChanged() override { ++groupChanges; }

    QString tab = "Events";
    QLineEdit *cowId = nullptr;
    QLineEdit *name = nullptr;
    QLineEdit *status = nullptr;
    QLineEdit *other = nullptr;
    db::Dataset own;
    int switches = 0;
    int groupChanges = 0;
};

// Records the documents it is asked to open.
class RecordingLauncher : public ShellLauncher {
public:
    // The launcher is in force for as long as the object lives. Its destructor removes it, so no
    // pointer to a dead object stays behind.
    RecordingLauncher() { setShellLauncher(this); }
    ~RecordingLauncher() override { setShellLauncher(nullptr); }
    void openDocument(const QString &fileOrUrl, OpenedCallback done) override
    {
        opened << fileOrUrl;
        // The cursor is noted at the moment of the request, because the busy cursor may be gone by
        // the time a test can look. No override counts as the plain arrow.
        const QCursor *cursor = QApplication::overrideCursor();
        cursorWhenAsked = cursor ? cursor->shape() : Qt::ArrowCursor;
        // With answerLater the callback is kept instead of called, and the request stays open
        // until a test calls pending itself. Otherwise the answer is given before this method
        // returns.
        if (answerLater)
            pending = std::move(done);
        else if (done)
            done(canOpen);
    }
    bool startProgram(const QString &program, const QStringList &, const QString &) override
    {
        opened << program;
        return true;
    }
    QStringList opened;
    bool canOpen = true;
    // The desktop takes its time: the answer waits in pending.
    bool answerLater = false;
    OpenedCallback pending;
    Qt::CursorShape cursorWhenAsked = Qt::ArrowCursor;
};

// A farm with two herds (three cows in H1, one in H2, a sold one in H1), the shipped groups,
// and a main window whose Events page is an entry page, started as the program starts it.
class MainWindowTest : public ::testing::Test {
protected:
    // The order counts: the data files and the cows come first, then the page factory, then the
    // window, which creates its pages in its constructor.
    MainWindowTest()
    {
        farm.folders().copyShippedDataFiles();
        farm.addHerd("H1", "Home");
        farm.addHerd("H2", "Runoff");
        farm.addCow("H1", 11, "Daisy", "In Milk");
        farm.addCow("H1", 12, "Bella", "In Milk");
        farm.addCow("H1", 13, "Clover", "Dry");
        // The sold cow has a termination date and code. She is not counted among the 3 animals
        // currently in the herd, but turns up in "Sold And Dead".
        farm.addCow("H1", 14, "Gone", "Sold",
                    {{"TerminationDate", 45000}, {"TerminationCode", "S"}});
        farm.addCow("H2", 21, "Away", "Heifer");
        TfrmMain::setPageFactory(TfrmMain::Page::Event, [this](QWidget *parent) {
            events = new EntryPage(parent);
            return events;
        });
        main = std::make_unique<TfrmMain>();
        // The factory is shared by all main windows, so it is taken out as soon as this one has
        // its page. Its lambda holds the fixture's this pointer, which must not outlive the test.
        TfrmMain::setPageFactory(TfrmMain::Page::Event, {});
        main->AddStartupSteps();
    }
    ~MainWindowTest() override { resetSharedGlobals(); }

    // Shows the window, which runs the start-up, and makes it active, because the focus and key
    // checks need that. Call it after hooks are set. A failed ASSERT leaves only this helper, not
    // the test that called it.
    void start()
    {
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        // hasRun() is also true after a start-up that stopped early; whether it got to the end is
        // told by onFinished.
        ASSERT_TRUE(main->startup().hasRun());
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    QString cowShown() const { return main->stCowID->text(); }

    test::TestFarm farm;
    EntryPage *events = nullptr;
    // Declared last so that the window goes first, while the farm and its database are still
    // there.
    std::unique_ptr<TfrmMain> main;
};

} // namespace

TEST(MainWindow, ShowsItsCaptionAndSwitchesPageFrames)
{
    test::TestFarm farm;
    CountingPage *cows = nullptr;
    TfrmMain::setPageFactory(TfrmMain::Page::Cow, [&](QWidget *parent) {
        cows = new CountingPage(parent);
        return cows;
    });
    TfrmMain main;
    // The window already has its page, so the factory, which refers to local variables, is removed
    // at once.
    TfrmMain::setPageFactory(TfrmMain::Page::Cow, {});
    showMainWindowAtStoredPlace(main); // the first run: maximised
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    EXPECT_EQ(main.windowTitle(), "Quillowen Desktop 2024");
    EXPECT_TRUE(main.windowState() & Qt::WindowMaximized);
    // Listed in the order of TfrmMain::Page, because the loop below compares the button's index
    // with the number of the current page.
    const QList<QToolButton *> buttons = {main.btnHerd,  main.btnBull,     main.btnCow,
                                          main.btnLact,  main.btnEvent,    main.btnCalendar,
                                          main.btnDrugs, main.btnDataTrans};
    QStringList captions;
    // A double && is how Qt writes a plain ampersand in a caption.
    for (QToolButton *button : buttons)
        captions << button->text().replace("&&", "&");
    EXPECT_EQ(captions, QStringList({"Herd & Groups", "Bulls", "Cows", "Lactation", "Events",
                                     "Calendar & Statistics", "Drugs", "Data Transfer"}));

    const QList<PageFrame *> frames = {main.FHerdFrame,  main.FBullFrame,     main.FCowFrame,
                                       main.FLactFrame,  main.FEventFrame,    main.FCalendarFrame,
                                       main.FDrugsFrame, main.FDataTransFrame};
    ASSERT_EQ(main.FCowFrame, cows);
    for (int i = 0; i < buttons.size(); ++i) {
        QTest::mouseClick(buttons[i], Qt::LeftButton);
        EXPECT_EQ(int(main.currentPage()), i);
        EXPECT_TRUE(buttons[i]->isChecked());
        // Checks all eight frames after each click, so a page that stays visible behind the new
        // one is found too.
        for (int j = 0; j < frames.size(); ++j)
            EXPECT_EQ(frames[j]->isVisible(), i == j) << "after button " << i << ", frame " << j;
    }
    // One call for one visit: passing through the other pages must not reopen this one. Coming
    // back to it below makes the second.
    EXPECT_EQ(cows->changes, 1);
    QTest::mouseClick(main.btnCow, Qt::LeftButton);
    EXPECT_EQ(cows->changes, 2);
}

TEST_F(MainWindowTest, OnlyTheButtonOfThePageInViewLooksSelected)
{
    start();
    const QList<QToolButton *> pageButtons = {main->btnHerd,  main->btnBull,     main->btnCow,
                                              main->btnLact,  main->btnEvent,    main->btnCalendar,
                                              main->btnDrugs, main->btnDataTrans};
    // How a button is drawn: down, or with the focus frame.
    const auto looksSelected = [](QToolButton *button) {
        // Focus counts as well as the checked state, since the focus frame on another button would
        // make two look selected.
        return button->isChecked() || button->hasFocus();
    };
    for (QToolButton *shown : {main->btnCow, main->btnEvent, main->btnHerd, main->btnDataTrans}) {
        QTest::mouseClick(shown, Qt::LeftButton);
        QStringList selected;
        for (QToolButton *button : pageButtons)
            if (looksSelected(button))
                selected << button->objectName();
        EXPECT_EQ(selected, QStringList{shown->objectName()});
        // Tab leads through the page, never onto the page buttons.
        for (int i = 0; i < 40; ++i) {
            // Nothing may have the focus, in which case the key goes to the window itself.
            QWidget *focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : main.get(), Qt::Key_Tab);
            EXPECT_FALSE(pageButtons.contains(QApplication::focusWidget()));
        }
    }
}

TEST_F(MainWindowTest, StartsOnTheFirstHerdWithItsGroupsAndCows)
{
    QStringList trace;
    // Set before start(), since the steps run while the window is being shown.
    main->startup().onTrace = [&](const QString &line) { trace << line; };
    start();
    // The settings' trace, then the page defaults' (the trace shows with CHECK).
    EXPECT_EQ(trace.mid(trace.indexOf("Setting Display.."), 7),
              QStringList({"Setting Display..", "Setting Display..OK", "Receipt Start Date..OK",
                           "Milk Quality Combo..", "Milk Quality Combo..OK", "EOS Start Date..",
                           "EOS Start Date..OK"}));
    EXPECT_TRUE(main->FHerdFrame->isVisible());
    // Tool bar buttons show through their actions (a narrow window folds them into a menu).
    EXPECT_FALSE(main->findChild<QAction *>("btnDiaryAction")->isVisible());
    EXPECT_TRUE(main->findChild<QAction *>("btnHelpAction")->isVisible());
    ASSERT_EQ(main->dblcHerdCode->count(), 2);
    EXPECT_EQ(main->dblcHerdCode->currentText(), "H1");
    EXPECT_EQ(main->cmbGroup->count(), 14);
    EXPECT_EQ(main->cmbGroup->itemText(2), "Milking Cows");
    EXPECT_EQ(main->cmbGroup->currentText(), AllAnimalsCurrentlyInHerd());
    // H1 has four cows, but Gone is sold and so not currently in the herd.
    EXPECT_EQ(main->pnlGroupCount->text(), "3");
    EXPECT_EQ(cowShown(), "11");
    EXPECT_EQ(ReadConfig("Settings", "RecalcGroups", ""), "N");

    QTest::mouseClick(main->btnCowNext, Qt::LeftButton);
    EXPECT_EQ(cowShown(), "12");
    QTest::mouseClick(main->btnCowLast, Qt::LeftButton);
    EXPECT_EQ(cowShown(), "13");
    QTest::mouseClick(main->btnCowFirst, Qt::LeftButton);
    EXPECT_EQ(cowShown(), "11");

    // Setting the index from code does not emit activated(), which stands for a choice by the
    // user, so the signal is sent by hand.
    emit main->dblcHerdCode->activated(1);
    EXPECT_EQ(main->services().CurrentHerd(), "H2");
    EXPECT_EQ(main->pnlGroupCount->text(), "1");
    EXPECT_EQ(cowShown(), "21");
    // The start-up left this at "N"; changing the herd marks the groups to be worked out again.
    EXPECT_EQ(ReadConfig("Settings", "RecalcGroups", ""), "Y");

    emit main->dblcHerdCode->activated(0);
    const int sold = main->cmbGroup->findText("Sold And Dead");
    // The signal does not move the box, so the index is set as well, to leave the box as a real
    // pick would.
    main->cmbGroup->setCurrentIndex(sold);
    emit main->cmbGroup->activated(sold);
    EXPECT_EQ(main->services().CurrentGroup(), "Sold And Dead");
    EXPECT_EQ(main->pnlGroupCount->text(), "1");
    EXPECT_EQ(cowShown(), "14");
}

// A farm that starts without a herd gets one from an import (the datasets reopened, as the
// cow-transfer import does): the herd selector shows it and its cows without a pick.
TEST(MainWindow, TheFirstHerdImportedIntoAnEmptyFarmIsSelected)
{
    test::TestFarm farm;
    farm.folders().copyShippedDataFiles();
    TfrmMain main;
    main.AddStartupSteps();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_TRUE(main.startup().hasRun());
    // Without a herd the start-up still runs through, with nothing selected.
    EXPECT_EQ(main.dblcHerdCode->currentText(), "");

    farm.addHerd("H7", "Bought");
    farm.addCow("H7", 71, "Newcomer", "In Milk");
    ResetOpenTables(farm.dm(), false);
    // The selection may follow through the event loop, so it is given up to 100 turns of 10 ms,
    // about a second, and the loop ends as soon as a herd is current.
    for (int wait = 0; wait < 100 && main.services().CurrentHerd().isEmpty(); ++wait)
        QTest::qWait(10);
    EXPECT_EQ(main.services().CurrentHerd(), "H7");
    EXPECT_EQ(main.dblcHerdCode->currentText(), "H7");
    EXPECT_EQ(main.stCowID->text(), "71");
    // This test does without the fixture, whose destructor would otherwise do this.
    resetSharedGlobals();
}

// A backup closes every dataset and the connection; the window comes back on the herd and the cow
// the farmer was on, and every grid on those datasets keeps its columns as wide as they were.
TEST_F(MainWindowTest, ABackupLeavesTheFarmerOnHisHerdAndCowWithTheColumnsAsTheyWere)
{
    start();
    QTemporaryDir elsewhere;
    SilentProgress progress;
    QTest::mouseClick(main->btnCowLast, Qt::LeftButton);
    ASSERT_EQ(cowShown(), "13");

    QTableView shown, chosen;
    // Two models share one dataset, one with all its columns and one with a chosen set, because
    // the columns could be lost in either case when the dataset closes and reopens.
    DatasetModel all(&farm.dm().qCow), some(&farm.dm().qCow);
    test::checkModel(&all);
    test::checkModel(&some);
    some.setColumns({{"CowID", "ID", {}}, {"Name", {}, {}}});
    shown.setModel(&all);
    chosen.setModel(&some);
    shown.show();
    chosen.show();
    // The widths 171 and 93 are picked so that a column reset to a default would not match them by
    // chance.
    shown.setColumnWidth(1, 171);
    chosen.setColumnWidth(1, 93);

    Backup(farm.dm(), progress, elsewhere.filePath("one.QWX"));
    EXPECT_EQ(cowShown(), "13");
    // Reads the record as well as the label: a label left standing while the dataset moved back to
    // the first cow would pass the check before this one.
    EXPECT_EQ(main->services().CurrentCow().asString("Name"), "Clover");
    EXPECT_EQ(shown.columnWidth(1), 171);
    EXPECT_EQ(chosen.columnWidth(1), 93);

    // The second herd's only cow: the herd list reopens on its first herd, the window stays in H2.
    emit main->dblcHerdCode->activated(1);
    ASSERT_EQ(cowShown(), "21");
    Backup(farm.dm(), progress, elsewhere.filePath("two.QWX"));
    EXPECT_EQ(main->services().CurrentHerd(), "H2");
    EXPECT_EQ(main->services().CurrentCow().asString("Name"), "Away");
    EXPECT_EQ(cowShown(), "21");
}

TEST_F(MainWindowTest, AStartupWithoutADatabaseEndsAfterTheConnectionCheck)
{
    // The file exists but its content is no database, so the failure comes from the connection and
    // not from a missing file.
    test::TempFolders::writeFile(farm.folders().dataFile("Broken/Master.db"), "not a database");
    farm.dm().SetDB(farm.folders().dataFile("Broken/Master.db"));
    int failures = 0;
    main->startupHooks.ConnectionFailed = [&] { ++failures; };
    bool finished = false;
    main->startup().onFinished = [&] { finished = true; };
    // start() still succeeds, as the start-up has run; it just ended early. The connection hook is
    // called once, onFinished is not, and the group box stays empty because its step was never
    // reached.
    start();
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(finished);
    EXPECT_EQ(main->cmbGroup->count(), 0);
}

TEST_F(MainWindowTest, ADatabaseThatCannotBeUsedIsNamedAndNoCopyIsOffered)
{
    QDir().mkpath(farm.folders().dataFile("Odd/Master.db")); // a folder in the database's place
    farm.dm().SetDB(farm.folders().dataFile("Odd/Master.db"));
    int recoveries = 0;
    QStringList named;
    main->startupHooks.ConnectionFailed = [&] { ++recoveries; };
    // This hook gets the problem in words, while ConnectionFailed would lead to the offer of a
    // copy. A folder in the database's place must call this one only.
    main->startupHooks.DatabaseUnavailable = [&](const QString &problem) { named << problem; };
    bool finished = false;
    main->startup().onFinished = [&] { finished = true; };
    start();
    EXPECT_EQ(recoveries, 0);
    EXPECT_EQ(named, QStringList{QDir::toNativeSeparators(farm.folders().dataFile("Odd/Master.db"))
                                 + " is a folder, not a database file."});
    EXPECT_FALSE(finished);
}

TEST_F(MainWindowTest, PageSwitchClosesThePageDatasetsOnly)
{
    start();
    QTest::mouseClick(main->btnEvent, Qt::LeftButton);
    events->own.open();
    farm.dm().qEvent.open();
    // Taken as a starting point, because switches made before now may already have been counted.
    const int before = events->switches;
    QTest::mouseClick(main->btnDrugs, Qt::LeftButton);
    EXPECT_EQ(events->switches, before + 1);
    EXPECT_FALSE(events->own.isOpen());
    // qEvent belongs to the shared data module, not to the page, yet it closes along with the
    // page's own query. The herd, cow and group lists below must stay open, since the window's
    // selectors work on them.
    EXPECT_FALSE(farm.dm().qEvent.isOpen());
    EXPECT_TRUE(farm.dm().qHerdList.isOpen());
    EXPECT_TRUE(farm.dm().qCow.isOpen());
    EXPECT_TRUE(farm.dm().qGroups.isOpen());
    EXPECT_EQ(main->pnlGroupCount->text(), "3");
}

TEST_F(MainWindowTest, KeysInEntryModeServeTheCowIdBox)
{
    start();
    QTest::mouseClick(main->btnEvent, Qt::LeftButton);
    // The focus starts in another box to show that the cow keys work from anywhere on the entry
    // tab and bring the focus back to the Cow ID.
    events->other->setFocus();
    ASSERT_TRUE(events->other->hasFocus());

    // Ctrl+Right: the next cow, copied into the entry boxes.
    QTest::keyClick(events->other, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(cowShown(), "12");
    EXPECT_EQ(events->cowId->text(), "12");
    EXPECT_EQ(events->name->text(), "Bella");
    EXPECT_EQ(events->status->text(), "In Milk");
    EXPECT_TRUE(events->cowId->hasFocus());
    // Shift turns a step into a jump: Ctrl+Shift+Right goes to the last cow and Ctrl+Shift+Left to
    // the first, while Ctrl+Right alone moves by one.
    QTest::keyClick(events->cowId, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cowShown(), "13");
    QTest::keyClick(events->cowId, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(cowShown(), "13"); // the last cow stays
    QTest::keyClick(events->cowId, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cowShown(), "11");

    // Enter goes to the next box, Esc back.
    QTest::keyClick(events->cowId, Qt::Key_Return);
    EXPECT_TRUE(events->name->hasFocus());
    QTest::keyClick(events->name, Qt::Key_Escape);
    EXPECT_TRUE(events->cowId->hasFocus());

    // "*" asks for the Cow ID in the box; the box still receives the character.
    {
        test::ScriptedPrompter prompts;
        // The message is expected before the key is sent, as the prompter has to be ready when the
        // window asks.
        prompts.expectInformation(
            "Please type a Cow ID in the data entry box provided and press Enter.");
        events->cowId->clear();
        events->other->setFocus();
        QTest::keyClicks(events->other, "*");
        EXPECT_TRUE(events->cowId->hasFocus());
    }
    EXPECT_EQ(events->other->text(), "*");

    QStringList searches;
    // The hooks stand in for the search and picker windows, so the test can see which one was
    // asked for and under what title.
    main->onOpenCowSearch = [&](const QString &title) { searches << "search " + title; };
    main->onOpenCowPicker = [&] { searches << "picker"; };
    QTest::keyClick(events->cowId, Qt::Key_F2);
    // "~" opens the same search as F2 but without a title, hence the entry "search " with nothing
    // after the space.
    QTest::keyClicks(events->cowId, "~");
    EXPECT_EQ(searches, QStringList({"search Cow Search", "search "}));

    // Off the entry tab the cow keys open the pickers and Enter is the control's own.
    events->tab = "Event Report";
    // Emptied so that the searches made in entry mode are not counted again.
    searches.clear();
    events->other->setFocus();
    QTest::keyClicks(events->other, "*");
    QTest::keyClick(events->other, Qt::Key_F1);
    EXPECT_EQ(searches, QStringList({"picker", "picker"}));
    events->other->setFocus();
    QTest::keyClick(events->other, Qt::Key_Return);
    EXPECT_TRUE(events->other->hasFocus());
}

TEST_F(MainWindowTest, AGroupChangeRefreshesThePageInView)
{
    start();
    QTest::mouseClick(main->btnEvent, Qt::LeftButton);
    // The index is that of "Dry Cows", whatever the variable is called. Clover, number 13, is the
    // one dry cow.
    const int milking = main->cmbGroup->findText("Dry Cows");
    emit main->cmbGroup->activated(milking);
    EXPECT_EQ(events->cowId->text(), "13"); // "Events": the first cow of the group is taken
    events->tab = "Event Report";
    emit main->cmbGroup->activated(0);
    // A total of 1 also shows that the earlier change, on the "Events" tab, did not call
    // GroupChanged(): there the window fills in the cow instead.
    EXPECT_EQ(events->groupChanges, 1);
}

TEST_F(MainWindowTest, DisplayModesScalingAndTheCowList)
{
    // Set before the window is made: the pages are scaled when they are created.
    WriteConfig("Settings", "ScaleBy", "125");
    WriteConfig("Settings", "HerdbookDisplay", "2");
    WriteConfig("Settings", "CowNavDisplay", "1");
    WriteConfig("Settings", "DiaryToolButton", "Y");
    WriteConfig("Settings", "HelpToolButton", "N");
    // A second window is needed, because the fixture's own was built before these settings were
    // written. Its Events page is the ordinary one, since the factory has been removed.
    TfrmMain scaled;
    for (int i = 0; i < TfrmMain::PageCount; ++i) {
        const auto page = TfrmMain::Page(i);
        // 125 per cent gives a scale of 1.25; the Data Transfer page is exempt and stays at 1.0.
        EXPECT_DOUBLE_EQ(scaled.frame(page)->scale(),
                         page == TfrmMain::Page::DataTrans ? 1.0 : 1.25)
            << i;
    }
    scaled.AddStartupSteps();
    scaled.show();
    ASSERT_TRUE(scaled.startup().hasRun());
    EXPECT_TRUE(scaled.dbgCowList->isColumnHidden(0));
    EXPECT_FALSE(scaled.dbgCowList->isColumnHidden(1));
    EXPECT_EQ(scaled.pnlCowList->maximumWidth(), 196);
    EXPECT_EQ(scaled.stCowID->font().pointSize(), 10);
    // Display mode 1 shows number and name together. Mode 2, set in the options test further on,
    // shows the name alone in a smaller font.
    EXPECT_EQ(scaled.stCowID->text(), " 11 - Daisy");
    EXPECT_TRUE(scaled.findChild<QAction *>("btnDiaryAction")->isVisible());
    EXPECT_FALSE(scaled.findChild<QAction *>("btnHelpAction")->isVisible());

    EXPECT_FALSE(scaled.pnlCowList->isVisible());
    QTest::mouseClick(scaled.btnHerdbook, Qt::LeftButton);
    EXPECT_TRUE(scaled.pnlCowList->isVisible());
    EXPECT_EQ(scaled.dbgCowList->model()->rowCount(), 3);
}

TEST_F(MainWindowTest, APageTallerThanTheScreenScrollsAndTheBarsCannotBeHidden)
{
    start();
    const QSize screen(1366, 768);
    // A page 2000 high cannot fit a screen of 768, so the height has to be taken up by scrolling.
    main->frame(TfrmMain::Page::Cow)->setMinimumSize(900, 2000);
    QTest::mouseClick(main->btnCow, Qt::LeftButton);
    // If the page's minimum size reached the window, the window could not be made small enough for
    // the screen and the resize below would have no effect.
    EXPECT_LE(main->minimumSizeHint().height(), screen.height());
    EXPECT_LE(main->minimumSizeHint().width(), screen.width());
    // A maximised window would not take the size asked for, so it is put back to normal first.
    main->showNormal();
    main->resize(screen);
    QCoreApplication::processEvents();
    EXPECT_EQ(main->height(), screen.height());
    // A scroll bar with a maximum above 0 has something to scroll.
    EXPECT_GT(main->pageScroller->verticalScrollBar()->maximum(), 0);

    // No menu of bars on a right click: the page buttons cannot be hidden by mistake.
    QMainWindow &window = *main;
    // createPopupMenu() is public and virtual in QMainWindow, so the call through the base class
    // reaches an override whatever its access. A null menu means a right click shows nothing.
    EXPECT_EQ(window.createPopupMenu(), nullptr);
}

TEST_F(MainWindowTest, OptionsMenuItemsWaitForTheirDialogs)
{
    start();
    QStringList captions;
    // actions() lists hidden items too, so Column Editor is among the captions although it is not
    // visible yet.
    for (QAction *action : main->pumOptions->actions())
        captions << action->text().replace("&&", "&");
    EXPECT_EQ(captions,
              QStringList({"Help", "Diary", "Configuration", "Event Colours", "Factory Pricing",
                           "Team", "Herds", "User Status", "Vet Check", "Address Book",
                           "Cloud Backup Settings", "e-Mail Setup", "Quillowen QuickSupport",
                           "About Quillowen", "Column Editor"}));
    QAction *configuration = main->optionsAction(OptionsItem::Configuration);
    EXPECT_FALSE(configuration->isEnabled());
    EXPECT_FALSE(main->optionsAction(OptionsItem::ColumnEditor)->isVisible());
    // The right button alone uncovers the Column Editor item; the menu as first built hides it.
    QTest::mousePress(main->btnOptions, Qt::RightButton);
    EXPECT_TRUE(main->optionsAction(OptionsItem::ColumnEditor)->isVisible());

    // The settings dialog changes the display mode; the window applies it afterwards.
    main->setOptionsAction(OptionsItem::Configuration, [] { CowNavMode = 2; });
    // An item without a handler is greyed out, and setting one enables it.
    EXPECT_TRUE(configuration->isEnabled());
    configuration->trigger();
    // The handler changes only the global CowNavMode, so the new font and text show that the
    // window applied the mode after the handler returned.
    EXPECT_EQ(main->stCowID->font().pointSize(), 8);
    EXPECT_EQ(main->stCowID->text(), "Daisy");
}

TEST_F(MainWindowTest, HelpOpensTheTopicOfThePageInView)
{
    start();
    RecordingLauncher launcher;
    {
        test::ScriptedPrompter prompts;
        // With no help file on disk the window reports the path and does not ask the launcher at
        // all, which is why just two documents are counted further down.
        prompts.expectError("Cannot find the help file " + QDir::toNativeSeparators(HelpFile())
                            + ".");
        QTest::mouseClick(main->btnHelp, Qt::LeftButton);
    }
    test::TempFolders::writeFile(farm.folders().programFile("Help/Quillowen.html"), "<html/>");
    QTest::mouseClick(main->btnHelp, Qt::LeftButton);
    QTest::mouseClick(main->btnEvent, Qt::LeftButton);
    main->optionsAction(OptionsItem::Help)->trigger();
    ASSERT_EQ(launcher.opened.size(), 2);
    // The part after # depends on the page in view: the first request came from the herd page, the
    // second from Events through the Options menu.
    EXPECT_TRUE(launcher.opened.at(0).endsWith("Quillowen.html#Default_managment_groups"));
    EXPECT_TRUE(launcher.opened.at(1).endsWith("Quillowen.html#Addevents"));

    // A desktop with nothing to show the page: said, naming the page as the farmer knows it,
    // with the file to open by hand.
    launcher.canOpen = false;
    {
        test::ScriptedPrompter prompts;
        prompts.expectError("The help on Events could not be opened: no web browser was found to "
                            "show it.\rThe help is the file "
                            + QDir::toNativeSeparators(HelpFile()) + ".");
        QTest::mouseClick(main->btnHelp, Qt::LeftButton);
    }
    QTest::mouseClick(main->btnDataTrans, Qt::LeftButton);
    test::ScriptedPrompter prompts;
    // The message uses the page's caption, "Data Transfer", so a page other than Events is tried
    // as well.
    prompts.expectError(
        "The help on Data Transfer could not be opened: no web browser was found to "
        "show it.\rThe help is the file "
        + QDir::toNativeSeparators(HelpFile()) + ".");
    QTest::mouseClick(main->btnHelp, Qt::LeftButton);
}

// The desktop may take seconds to answer: the busy cursor shows from the click until it does,
// and the window stays free meanwhile.
TEST_F(MainWindowTest, HelpShowsTheBusyCursorUntilTheDesktopAnswers)
{
    start();
    test::TempFolders::writeFile(farm.folders().programFile("Help/Quillowen.html"), "<html/>");
    RecordingLauncher launcher;
    launcher.answerLater = true;
    QTest::mouseClick(main->btnHelp, Qt::LeftButton);
    // The cursor has to change before the desktop is asked; set afterwards, it would not show
    // during a slow call.
    EXPECT_EQ(launcher.cursorWhenAsked, Qt::BusyCursor);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QTest::mouseClick(main->btnEvent, Qt::LeftButton);
    EXPECT_TRUE(main->btnEvent->isChecked());
    // An empty callback would throw when called, so the test stops here if the window passed none.
    ASSERT_TRUE(launcher.pending);
    // The answer removes the override cursor altogether, even though the user has meanwhile moved
    // to another page.
    launcher.pending(true);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, AboutShowsTheVersionOfTheProgram)
{
    start();
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+").match(ProgramVersion()).hasMatch())
        << ProgramVersion().toStdString();
    test::ScriptedPrompter prompts;
    // \r separates the lines of a message, and two in a row leave a blank line.
    prompts.expectInformation("Quillowen Desktop 2024\r\rVersion " + ProgramVersion()
                              + "\rFarm database version 2024\r\rHerd records for one dairy farm.");
    main->optionsAction(OptionsItem::About)->trigger();
}

TEST_F(MainWindowTest, RemoteSupportItemsSayTheyAreNotAvailableHere)
{
    // Where the launchers do run, the items start a program instead of showing the message, so the
    // test does not apply.
    if (RemoteSupportAvailable())
        GTEST_SKIP() << "the launchers run on this system";
    start();
    RecordingLauncher launcher;
    QMenu *support = main->optionsAction(OptionsItem::QuickSupport)->menu();
    ASSERT_NE(support, nullptr);
    for (QAction *item : support->actions()) {
        // A new prompter for each item ties the expected message to that item's own name.
        test::ScriptedPrompter prompts;
        prompts.expectInformation("Remote support through " + item->text()
                                  + " is not available on this system.\r\rPlease telephone or "
                                    "e-mail Quillowen Support instead.");
        item->trigger();
    }
    // Without this count an empty menu would pass, as the loop above would check nothing.
    EXPECT_EQ(support->actions().size(), 2);
    EXPECT_TRUE(launcher.opened.isEmpty());
}

TEST_F(MainWindowTest, TheDiagnosticsWindowSeesThePageSwitchCloseThePagesDatasets)
{
    start();
    // The global pointer to the main window is set by hand, as the test has no program start to do
    // it, and cleared at the end before the window is destroyed.
    frmMain = main.get();
    QTest::mouseClick(main->btnEvent, Qt::LeftButton);
    events->own.open();
    const auto entries = [](QListWidget *list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    };
    const int eventsOwner = 5;
    TfrmTables tables(main.get());
    tables.ShowOwner(eventsOwner);
    // The entry is compared whole, including the space that follows the dataset's name.
    EXPECT_EQ(entries(tables.lbOpen), QStringList{"qOwn "});
    QTest::mouseClick(main->btnHerd, Qt::LeftButton);
    // Asked for again so that the lists are filled from the state after the switch; qOwn has then
    // moved from the open list to the closed one.
    tables.ShowOwner(eventsOwner);
    EXPECT_TRUE(entries(tables.lbOpen).isEmpty());
    EXPECT_EQ(entries(tables.lbClosed), QStringList{"qOwn "});
    frmMain = nullptr;
}

TEST_F(MainWindowTest, AnOlderDatabaseEndsTheStartupBeforeItsHousekeepingWrites)
{
    // A row for the housekeeping to act on: finding it untouched at the end shows that the
    // start-up stopped before any such write.
    farm.exec("INSERT INTO Fertility (NationalID) VALUES ('H1-11')");
    // Answering false stands for a database of an unsuitable version and must end the start-up
    // there, before the groups are loaded.
    main->startupHooks.CheckDBVersion = [] { return false; };
    bool finished = false;
    main->startup().onFinished = [&] { finished = true; };
    start();
    EXPECT_FALSE(finished);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Fertility"), "1");
    EXPECT_EQ(main->cmbGroup->count(), 0);
}

TEST_F(MainWindowTest, ClosingAsksTheBackupQuestionAndCancelKeepsTheWindowOpen)
{
    start();
    WriteConfig("Settings", "BackupUses", "2");
    // Two uses against a limit of two is enough to bring up the question on closing.
    WriteConfig("Settings", "UsesSinceBackup", "2");
    {
        test::ScriptedPrompter prompts;
        // Cancel must leave everything as it was: the window visible, the database open and the
        // count of uses unchanged, as the 3 further down confirms.
        prompts.expectYesNoCancel(BackupReminderText(2), Prompter::Answer::Cancel);
        EXPECT_FALSE(main->close());
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(farm.dm().DatabaseOpen());
    }
    {
        test::ScriptedPrompter prompts;
        prompts.expectYesNoCancel(BackupReminderText(2), Prompter::Answer::No);
        EXPECT_TRUE(main->close());
    }
    // 2 + 1 = 3: closing without a backup counts one more use. A backup refused is not a backup
    // made, so the count is not reset.
    EXPECT_EQ(ReadConfig("Settings", "UsesSinceBackup", ""), "3");
    EXPECT_FALSE(farm.dm().DatabaseOpen());
    EXPECT_FALSE(QDir(farm.folders().dataFile("Data"))
                     .entryList({"????"
                                 "-??"
                                 "-??.db"})
                     .isEmpty());
}
