#include "../EventFixture.h"

#include "core/backup/BackupArchive.h"
#include "events/ui/CowEventList.h"
#include "events/ui/EventFrame.h"
#include "shell/ui/LookupCombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QTableView>
#include "shell/ui/DateEntry.h"
#include "support/CheckedModels.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace qw;
using namespace qw::test;

namespace {

using F = EntryField;

// The Events page's widgets on a small farm, with the fake dialogs and main window.
class EventFrameTest : public ::testing::Test {
protected:
    EventFrameTest()
    {
        farm.folders().copyShippedFiles();
        sample = farm.addSample();
        dm->qCow.setSql("SELECT * FROM Cow WHERE HerdCode = '1234567' ORDER BY CowID");
        dm->qCow.open();
        frame = std::make_unique<TfraEvent>(&dialogs, &host);
        EXPECT_GT(checkGridModels(*frame), 0);
        frame->resize(1000, 700);
        frame->SetDefaults();
        frame->show();
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        frame->ChangePage();
    }

    EventPresenter &page() { return frame->presenter(); }
    const EventEntry &entry() { return frame->presenter().entry(); }
    // Moves the focus from one box to another as the farmer would.
    void tab(QWidget *from, QWidget *to)
    {
        from->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        to->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }

    ScriptedPrompter prompts;
    SmallFarm farm;
    SmallFarm::Sample sample;
    FakeDialogs dialogs;
    FakeHost host;
    std::unique_ptr<TfraEvent> frame;
};

TEST_F(EventFrameTest, TheCurrentCowAndTheTreeAreShown)
{
    EXPECT_EQ(frame->ActiveTab(), "Events");
    EXPECT_TRUE(frame->CowIdEnabled());
    EXPECT_EQ(frame->edtCowID->text(), "1");
    EXPECT_EQ(frame->edtName->text(), "Clover");
    EXPECT_EQ(frame->deDate->text(), farm.today().toString("dd/MM/yy"));
    EXPECT_EQ(entry().date, farm.today());
    EXPECT_EQ(frame->tvEventList->topLevelItemCount(), 11);
    EXPECT_EQ(frame->tvEventList->topLevelItem(0)->text(0), "C - Calving");
    EXPECT_GE(frame->dblcSire->count(), 2);
    EXPECT_EQ(frame->dblcSex->count(), 6);
    EXPECT_FALSE(frame->dblcSire->isEnabled());
    EXPECT_FALSE(frame->edtWeeks->isVisible());
}

TEST_F(EventFrameTest, DatesAreTypedAsFarmersTypeThem)
{
    // Typed separators separate; every form gives the same day.
    for (const char *typed : {"20/05/24", "20/5/24", "200524", "20/05/2024", "20-5-24"}) {
        frame->deDate->setFocus();
        frame->deDate->selectAll();
        QTest::keyClicks(frame->deDate, typed);
        QTest::keyClick(frame->deDate, Qt::Key_Tab);
        EXPECT_EQ(entry().date, QDate(2024, 5, 20)) << typed;
        EXPECT_EQ(frame->deDate->text(), "20/05/24") << typed;
    }

    // An impossible date is refused, the focus stays, and nothing is saved under another date.
    frame->edtCowID->setText("4");
    page().FieldEdited(F::CowId, "4");
    frame->deDate->setFocus();
    frame->deDate->selectAll();
    QTest::keyClicks(frame->deDate, "31/02/24");
    prompts.expectWarning(
        "'31/02/24' is not a valid date.\r\rPlease type the day, month and year, as in 20/07/24.");
    QTest::keyClick(frame->deDate, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(frame->deDate->hasFocus());
    EXPECT_EQ(frame->deDate->text(), "31/02/24");
    EXPECT_EQ(entry().date, QDate(2024, 5, 20));
    const int events = int(farm.events(sample.inMilk).size());
    prompts.expectWarning(
        "'31/02/24' is not a valid date.\r\rPlease type the day, month and year, as in 20/07/24.");
    frame->btnSave->click();
    EXPECT_EQ(farm.events(sample.inMilk).size(), events);

    // An emptied date box is not filled again behind the farmer's back: Save says it is empty.
    frame->deDate->selectAll();
    QTest::keyClick(frame->deDate, Qt::Key_Delete);
    QTest::keyClick(frame->deDate, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(frame->deDate->text(), "");
    prompts.expectWarning("No Date Entered.");
    frame->btnSave->click();
    EXPECT_EQ(farm.events(sample.inMilk).size(), events);
}

TEST_F(EventFrameTest, TheCowsEventsAreListedByFamilyInTheirColours)
{
    farm.folders().copyShippedDataFiles();
    eventColours(1) = {"clRed", "clYellow"}; // calvings
    dm->qCow.locate("CowID", 4);
    frame->RefreshCowEvents();
    QTableView *grid = frame->dbgEvents;
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // The columns of rptCowEvents, newest first.
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Date");
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "MA");
    // The calving in the calving colours.
    QStyleOptionViewItem option;
    option.initFrom(grid);
    EventColourDelegate().initStyleOption(&option, grid->model()->index(1, 1));
    EXPECT_EQ(option.backgroundBrush.color(), QColor(Qt::yellow));
    EXPECT_EQ(option.palette.color(QPalette::Text), QColor(Qt::red));

    // Only heats (with moves, sales and deaths): none of hers; none ticked: all of them.
    for (QCheckBox *box : frame->cowEvents->chkFamilies)
        box->setChecked(box->text() == "Heat");
    EXPECT_EQ(grid->model()->rowCount(), 0);
    frame->cowEvents->chkFamilies[3]->setChecked(false);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    eventColours(1) = {};
}

// A backup closes every dataset on the way; back on the page the farmer finds the cow he was on,
// and her events in columns as wide as before.
TEST_F(EventFrameTest, ABackupLeavesTheCowAndTheWidthsOfHerEvents)
{
    farm.folders().copyShippedDataFiles();
    dm->qCow.locate("CowID", 4);
    frame->ChangePage();
    QTableView *grid = frame->dbgEvents;
    ASSERT_GT(grid->model()->columnCount(), 2);
    QList<int> widths;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        widths << grid->columnWidth(c);

    QTemporaryDir elsewhere;
    SilentProgress progress;
    Backup(*dm, progress, elsewhere.filePath("Farm.QWX"));
    frame->ChangePage();
    EXPECT_EQ(frame->edtCowID->text(), "4");
    EXPECT_EQ(grid->model()->rowCount(), 2);
    QList<int> after;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        after << grid->columnWidth(c);
    EXPECT_EQ(after, widths);
}

TEST_F(EventFrameTest, TypingACodeFollowsTheTree)
{
    frame->edtEvent->setFocus();
    QTest::keyClicks(frame->edtEvent, "c-n x");
    EXPECT_EQ(frame->edtEvent->text(), "CN");
    QTreeWidgetItem *current = frame->tvEventList->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), "N - Normal");
    EXPECT_TRUE(current->parent()->isExpanded());
    QTest::keyClick(frame->edtEvent, Qt::Key_Backspace);
    EXPECT_EQ(frame->edtEvent->text(), "C");

    // A click in the tree writes the node's code.
    QTreeWidgetItem *treatment = frame->tvEventList->topLevelItem(8);
    ASSERT_EQ(treatment->text(0), "T - Treatment");
    const QRect where = frame->tvEventList->visualItemRect(treatment);
    QTest::mouseClick(frame->tvEventList->viewport(), Qt::LeftButton, {}, where.center());
    EXPECT_EQ(frame->edtEvent->text(), "T");
}

TEST_F(EventFrameTest, BoxesFilterTheirKeys)
{
    // Tab leaves a filtered box, and the date box, for the next box.
    page().entry().SetEntryFields(FieldFlag::Drug);
    frame->ShowEntry();
    frame->edtDrugAmount->setFocus();
    QTest::keyClicks(frame->edtDrugAmount, "1x.5");
    EXPECT_EQ(frame->edtDrugAmount->text(), "1.5");
    QTest::keyClick(frame->edtDrugAmount, Qt::Key_Tab);
    EXPECT_FALSE(frame->edtDrugAmount->hasFocus());
    frame->deDate->setFocus();
    QTest::keyClick(frame->deDate, Qt::Key_Tab);
    EXPECT_TRUE(frame->edtEvent->hasFocus());

    // A date is typed day first, with a two-digit year.
    frame->deDate->setFocus();
    frame->deDate->selectAll();
    QTest::keyClicks(frame->deDate, "010623");
    QTest::keyClick(frame->deDate, Qt::Key_Tab);
    EXPECT_EQ(frame->deDate->text(), "01/06/23");
    EXPECT_EQ(entry().date, QDate(2023, 6, 1));

    page().entry().SetEntryFields(FieldFlag::Condition);
    frame->ShowEntry();
    frame->edtCondition->setFocus();
    QTest::keyClicks(frame->edtCondition, "4x.5");
    EXPECT_EQ(frame->edtCondition->text(), "4.5");

    frame->edtNotes->setFocus();
    frame->edtNotes->selectAll();
    QTest::keyClicks(frame->edtNotes, "one, two");
    EXPECT_EQ(frame->edtNotes->text(), "ONE TWO");
    EXPECT_EQ(entry().text(F::Notes), "ONE TWO");

    frame->edtCowID->setFocus();
    frame->edtCowID->clear();
    QTest::keyClicks(frame->edtCowID, "4a2");
    EXPECT_EQ(frame->edtCowID->text(), "42");
}

TEST_F(EventFrameTest, LeavingBoxesRunsTheEntryRules)
{
    // The cow typed is found on leaving her box.
    frame->edtCowID->setFocus();
    frame->edtCowID->selectAll();
    QTest::keyClicks(frame->edtCowID, "5");
    tab(frame->edtCowID, frame->deDate);
    EXPECT_EQ(frame->edtName->text(), "Dot");

    // A calving code, left towards the first field: the calf details are set up.
    frame->edtEvent->setFocus();
    QTest::keyClicks(frame->edtEvent, "ce");
    prompts.expectInformation("No Last Mating For This Cow");
    tab(frame->edtEvent, frame->edtNotes);
    EXPECT_TRUE(frame->dblcSire->isEnabled());
    EXPECT_TRUE(frame->dblcSire->hasFocus());
    EXPECT_EQ(frame->dblcSex->key(), "F");
    EXPECT_EQ(frame->dblcFate->key(), "L");

    // Twins chosen: the fate follows, and leaving it proposes the calf numbers.
    frame->dblcSex->setKey("FF");
    emit frame->dblcSex->keyChosen("FF");
    tab(frame->dblcSex, frame->dblcFate);
    EXPECT_EQ(frame->dblcFate->key(), "LL");
    tab(frame->dblcFate, frame->dblcSize);
    EXPECT_TRUE(frame->edtCalfID->isEnabled());
    EXPECT_EQ(frame->edtCalfID->text(), "8");
    EXPECT_EQ(frame->edtCalfID2->text(), "9");

    // Back to the date box from the sire: every field off.
    tab(frame->dblcSire, frame->deDate);
    EXPECT_FALSE(frame->dblcSex->isEnabled());
    EXPECT_TRUE(frame->dblcSex->key().isEmpty());
}

TEST_F(EventFrameTest, SaveRecordsTheEntryAndShowsTheCowAgain)
{
    page().PutCow("4", "Daisy", "In Milk");
    frame->edtCowID->setFocus();
    tab(frame->edtCowID, frame->edtEvent);
    QTest::keyClicks(frame->edtEvent, "vn");
    tab(frame->edtEvent, frame->edtNotes);
    EXPECT_TRUE(frame->dblcVetCheck->isVisible());
    EXPECT_TRUE(frame->dblcVetCheck->hasFocus());
    frame->dblcVetCheck->setKey("Lame");
    emit frame->dblcVetCheck->keyChosen("Lame");
    tab(frame->dblcVetCheck, frame->edtNotes);
    EXPECT_EQ(frame->edtNotes->text(), "LAME");
    QTest::mouseClick(frame->btnSave, Qt::LeftButton);
    const QList<QVariantMap> checks = farm.rows("SELECT * FROM Event WHERE Event = 'VN'");
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks[0]["NationalID"], sample.inMilk);
    EXPECT_EQ(checks[0]["VetCheck"], "Lame");
    EXPECT_EQ(checks[0]["Notes"], "LAME");
    EXPECT_EQ(frame->edtCowID->text(), "4");
    EXPECT_EQ(frame->edtName->text(), "Daisy");
    EXPECT_TRUE(frame->edtCowID->hasFocus());
}

TEST_F(EventFrameTest, GroupEntryDisablesTheCowBoxes)
{
    frame->CowDetailsONOFF(false);
    EXPECT_FALSE(frame->CowIdEnabled());
    EXPECT_FALSE(frame->edtCowID->isEnabled());
    EXPECT_TRUE(frame->edtCowID->text().isEmpty());
    EXPECT_EQ(frame->tvEventList->topLevelItem(0)->text(0), "D - Dry Off");
    frame->CowDetailsONOFF(true);
    EXPECT_TRUE(frame->edtCowID->isEnabled());
}

// Chooses a lookup's item through its drop-down list, as the farmer does with the keyboard.
void chooseFromList(qw::LookupCombo *combo, const QString &key)
{
    combo->setFocus();
    QApplication::processEvents();
    combo->showPopup();
    QApplication::processEvents();
    QAbstractItemView *list = combo->view();
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toString() == key)
            list->setCurrentIndex(list->model()->index(i, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
}

TEST_F(EventFrameTest, ClosingAListOnAChoiceUsesTheChoice)
{
    page().PutCow("5", "Dot", "Dry");
    frame->edtEvent->setFocus();
    QTest::keyClicks(frame->edtEvent, "ce");
    prompts.expectInformation("No Last Mating For This Cow");
    tab(frame->edtEvent, frame->edtNotes);
    ASSERT_TRUE(frame->dblcSex->isEnabled());

    // The sex chosen from the list gives its fate at once; the list opening is no move out.
    chooseFromList(frame->dblcSex, "FF");
    EXPECT_EQ(entry().text(F::Sex), "FF");
    EXPECT_EQ(frame->dblcFate->key(), "LL");
    EXPECT_TRUE(frame->dblcSex->hasFocus());
    // The calf numbers follow the fate chosen at once: a live heifer and a slipped one.
    chooseFromList(frame->dblcFate, "LS");
    EXPECT_EQ(entry().text(F::Fate), "LS");
    EXPECT_TRUE(frame->edtCalfID->isEnabled());
    EXPECT_FALSE(frame->edtCalfID2->isEnabled());

    chooseFromList(frame->dblcSire, "FARMBULL");
    EXPECT_EQ(frame->edtNotes->text(), "FERDINAND");
    EXPECT_TRUE(frame->dblcSire->isEnabled());
}

// Alt+S pressed in the Fate box, which was never left, saves the calving with its calf: the live
// heifer it starts with was numbered when the calving was set up.
TEST_F(EventFrameTest, AltSFromTheFateBoxSavesTheCalvingWithItsCalf)
{
    page().PutCow("5", "Dot", "Dry");
    frame->edtEvent->setFocus();
    QTest::keyClicks(frame->edtEvent, "cn");
    prompts.expectInformation("No Last Mating For This Cow");
    tab(frame->edtEvent, frame->edtNotes);
    chooseFromList(frame->dblcSire, "AIBULL");
    frame->dblcFate->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(frame->edtCalfID->text(), "8");
    dialogs.calves = {calfNamed("Eight")};
    QTest::keyClick(frame->dblcFate, Qt::Key_S, Qt::AltModifier);
    // A mnemonic presses its button a moment later, as a click shows.
    (void)QTest::qWaitFor(
        [this] {
            return !farm.rows("SELECT * FROM Event WHERE Event = 'CN' AND CalfID = 8").isEmpty();
        },
        2000);
    EXPECT_EQ(farm.rows("SELECT * FROM Event WHERE Event = 'CN' AND CalfID = 8").size(), 1);
    const QList<QVariantMap> calf = farm.rows("SELECT * FROM Cow WHERE CowID = 8");
    ASSERT_EQ(calf.size(), 1);
    EXPECT_EQ(calf[0]["Name"], "Eight");
}

TEST_F(EventFrameTest, APageClosedWithAListOpenGoesQuietly)
{
    page().entry().SetEntryFields(FieldFlag::Sire);
    frame->ShowEntry();
    frame->dblcSire->setFocus();
    frame->dblcSire->showPopup();
    QApplication::processEvents();
    ASSERT_TRUE(frame->dblcSire->view()->isVisible());
    frame.reset();
    QApplication::processEvents();
}

} // namespace
