/*
 * Checks the cow page: its card, status, notes, picture, classification, workabilities, pedigree
 * and weighings. The fixture shows the page with cow 4 current; select moves to another cow and
 * the page follows the data module's current row. Editors opened from the page go to a fake that
 * records the request or makes a set change, so no modal window blocks a test. Changes made
 * straight in the database are seen after the page or its dataset is read again.
 */
#include "animals/cow/CowEditor.h"
#include "animals/cow/CowFixture.h"
#include "animals/cow/CowPresenter.h"
#include "animals/ui/CowClassView.h"
#include "animals/ui/CowFrame.h"
#include "animals/ui/CowPedigreeView.h"
#include "core/recalc/Recalc.h"
#include "animals/workability/Workability.h"
#include "shell/ui/DateBox.h"
#include "shell/ui/LookupCombo.h"
#include "support/CheckedModels.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace qw::test {
namespace {

// Stands in for the editing dialogs, so a button press returns at once and leaves a trace the test
// can check.
class FakeCowDialogs final : public CowDialogs {
public:
    bool EditCow(CowEditorForm &form) override
    {
        forms << form;
        // False tells the page that the edit was cancelled, so the tests see what the editor was
        // opened with and no cow is changed.
        return false;
    }
    bool EditAward(AwardForm &form) override
    {
        form.award = QStringLiteral("GOLD");
        // The award is really saved, as the test looks for it in the database afterwards.
        CowCard::SaveAward(form);
        return true;
    }
    void EditWorkabilities(WorkabilityForm &form) override { workabilities << form.nationalId; }
    QList<CowEditorForm> forms;
    QStringList workabilities;
};

class CowFrameTest : public CowPageTest {
protected:
    // The window must be exposed before keys and clicks are sent, and cow 4 chosen before
    // ChangePage fills the page. EXPECT is used because a constructor cannot use ASSERT, which
    // returns a value-less failure from the function.
    CowFrameTest()
    {
        frame = std::make_unique<TfraCow>(&dialogs, &host);
        EXPECT_GT(checkGridModels(*frame), 0);
        frame->resize(1200, 800);
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        select(4);
        frame->ChangePage();
    }
    void showTab(const QString &caption)
    {
        // Tabs are found by caption, so their order may change. A caption that matches none leaves
        // the current tab as it is.
        for (int i = 0; i < frame->pcCow->count(); ++i)
            if (frame->pcCow->tabText(i) == caption)
                frame->pcCow->setCurrentIndex(i);
        QApplication::processEvents();
    }

    // The page holds a pointer to dialogs. Members are destroyed in reverse order, so dialogs has
    // to be declared before frame to outlive it.
    FakeCowDialogs dialogs;
    std::unique_ptr<TfraCow> frame;
};

TEST_F(CowFrameTest, TheCardShowsTheCurrentCowAndFollowsHer)
{
    EXPECT_EQ(frame->ActiveTab(), QStringLiteral("Cow Details"));
    EXPECT_EQ(frame->edtCowID->text(), QStringLiteral("4"));
    EXPECT_EQ(frame->pnlStatus->text(), QStringLiteral("In Milk"));
    EXPECT_EQ(frame->dblcHerdCode->key(), QStringLiteral("1234567"));
    // No ChangePage follows: moving to another row is enough to refresh the card.
    select(5);
    EXPECT_EQ(frame->edtCowID->text(), QStringLiteral("5"));
    EXPECT_EQ(frame->pnlStatus->text(), QStringLiteral("Dry"));
}

TEST_F(CowFrameTest, AControlShiftClickOnTheStatusChangesIt)
{
    // The status is typed in small letters and stored as "Dry", the form the card shows.
    prompts.expectInput(QStringLiteral("Enter New Status"), QStringLiteral("dry"));
    QTest::mouseClick(frame->pnlStatus, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(farm.cow(sample.inMilk).value(QStringLiteral("Status")), QStringLiteral("Dry"));
    QTest::mouseClick(frame->pnlStatus, Qt::LeftButton); // a plain click does nothing
}

TEST_F(CowFrameTest, TheEditorOpensOnTheCowAndTheAwardIsShownAfterwards)
{
    frame->btnEditCow->click();
    ASSERT_EQ(dialogs.forms.size(), 1);
    EXPECT_EQ(dialogs.forms.first().caption, QStringLiteral("Edit Cow"));
    // The edit form holds the key of the cow it was opened on, while the form from the add button
    // reports adding.
    EXPECT_EQ(dialogs.forms.first().oldKey, sample.inMilk);
    frame->btnAddCow->click();
    EXPECT_TRUE(dialogs.forms.last().adding());

    showTab(QStringLiteral("Classification"));
    ASSERT_TRUE(dm->RunSQL(QStringLiteral("INSERT INTO Classification (NationalID, Stature) VALUES "
                                          "('%1', 7)")
                               .arg(sample.inMilk)));
    // The row was inserted behind the page's back, so the page has to be read again. Stature then
    // shows 7, and TeatLength, left out of the insert, shows 0.
    frame->ChangePage();
    EXPECT_EQ(frame->classification->bars.value(QStringLiteral("Stature"))->value(), 7);
    EXPECT_EQ(frame->classification->bars.value(QStringLiteral("TeatLength"))->value(), 0);
    frame->classification->btnAward->click();
    EXPECT_EQ(farm.cow(sample.inMilk).value(QStringLiteral("Award")), QStringLiteral("GOLD"));
}

TEST_F(CowFrameTest, NotesAreStoredAsTypedAndAnUnreadablePictureLeavesAWord)
{
    frame->memNotes->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(frame->memNotes, QStringLiteral("Lame O'Neill"));
    // The notes are already in the database while the cursor is still in the box; no button has
    // been pressed.
    EXPECT_EQ(farm.cow(sample.inMilk).value(QStringLiteral("Notes")),
              QStringLiteral("Lame O'Neill"));

    const QString notAPicture = farm.folders().dataFile(QStringLiteral("cow.png"));
    // A text file with a picture's name can be chosen but not decoded. Its path is still stored,
    // and a message takes the place of the image.
    TempFolders::writeFile(notAPicture, QStringLiteral("not a picture"));
    prompts.expectOpenFile(QStringLiteral("Open"), notAPicture);
    frame->pcDetails->setCurrentIndex(3); // "Image"
    frame->btnAddImage->click();
    EXPECT_EQ(farm.cow(sample.inMilk).value(QStringLiteral("ImagePath")), notAPicture);
    EXPECT_TRUE(frame->pnlImage->text().contains(QStringLiteral("cannot be read")));
    EXPECT_FALSE(frame->imgCow->isVisible());
    prompts.expectYesNo(QStringLiteral("Are You Sure You Wish To Clear This Image?"),
                        Prompter::Answer::Yes);
    frame->btnClearImage->click();
    // Clearing stores null, not an empty path.
    EXPECT_TRUE(farm.cow(sample.inMilk).value(QStringLiteral("ImagePath")).isNull());
}

// The heifer brings up the message and never reaches the editor. The list compared at the end
// would hold a second entry if she had.
TEST_F(CowFrameTest, WorkabilitiesAreScoredOnlyForACalvedCow)
{
    select(3); // the heifer has not calved
    prompts.expectInformation(QStringLiteral(
        "This cow has not calved.\r\rYou can not add workabilities to uncalved cows."));
    frame->btnEditWork->click();
    select(4);
    frame->btnEditWork->click();
    EXPECT_EQ(dialogs.workabilities, QStringList{sample.inMilk});
}

TEST_F(CowFrameTest, ThePedigreeNamesTheCowAsItNamesHerDam)
{
    // Daisy, a commercial cow without a stud name, out of Dot.
    ASSERT_TRUE(
        dm->RunSQL(QStringLiteral("UPDATE Cow SET DamNationalID = '%1' WHERE NationalID = '%2'")
                       .arg(sample.dry, sample.inMilk)));
    // The pedigree is built from the stored parents, so it must be built again after the dam is
    // changed. The dataset is then reopened to drop its old rows, and cow 4 is selected again
    // before the page is read.
    HerdRecalc(*dm, gauge).BuildSinglePedigree(sample.inMilk);
    dm->qCow.close();
    dm->qCow.open();
    select(4);
    showTab(QStringLiteral("Pedigree"));
    frame->ChangePage();
    // Gathers the text of the edit boxes inside one position's group. The first three are herd
    // code, Cow ID and name; position 1 is the cow herself and position 3 her dam.
    const auto shown = [this](const QString &position) {
        QStringList texts;
        for (const QLineEdit *box :
             frame->pedigree->findChild<QWidget *>(position)->findChildren<QLineEdit *>())
            texts << box->text();
        return texts;
    };
    EXPECT_EQ(shown(QStringLiteral("gbPosition3")).mid(0, 3), QStringList({"1234567", "5", "Dot"}));
    EXPECT_EQ(shown(QStringLiteral("gbPosition1")).mid(0, 3),
              QStringList({"1234567", "4", "Daisy"}));

    // A stud name comes first, for the cow as for her dam.
    ASSERT_TRUE(dm->RunSQL(
        QStringLiteral("UPDATE Cow SET StudName = 'GLENROY DAISY' WHERE NationalID = '%1'")
            .arg(sample.inMilk)));
    // Here the pedigree is not rebuilt: reopening the dataset is enough for the cow's own stud
    // name to replace "Daisy".
    dm->qCow.close();
    dm->qCow.open();
    select(4);
    EXPECT_EQ(shown(QStringLiteral("gbPosition1")).at(2), QStringLiteral("GLENROY DAISY"));
}

TEST_F(CowFrameTest, AWeighingIsEnteredOnTheLiveweightPage)
{
    showTab(QStringLiteral("Liveweight"));
    EXPECT_TRUE(frame->CowIdEnabled());
    EXPECT_EQ(frame->edtWCowID->text(), QStringLiteral("4"));
    // Each entry box has a caption of its own.
    QStringList captions;
    // A label counts if its buddy, the box it belongs to, shares a parent with the Cow ID box,
    // which limits the search to this entry panel.
    for (const QLabel *label : frame->findChildren<QLabel *>())
        if (label->buddy() && label->buddy()->parentWidget() == frame->edtWCowID->parentWidget())
            captions << label->text();
    EXPECT_EQ(captions.size(), 7);
    // removeDuplicates changes the list and returns how many it took out, so the size is checked
    // first and zero means that no caption is repeated.
    EXPECT_EQ(captions.removeDuplicates(), 0) << captions.join(", ").toStdString();
    frame->PutCow(QStringLiteral("4"), QStringLiteral("X"), QStringLiteral("In Milk"));
    // The letter is dropped as it is typed, leaving 420.
    QTest::keyClicks(frame->edtWeight, QStringLiteral("4a20"));
    EXPECT_EQ(frame->edtWeight->text(), QStringLiteral("420"));
    setDateBoxValue(frame->deWDate, QDate(2024, 6, 1));
    // Leaving the Cow ID box shows her age at the date in the box.
    frame->edtWAge->clear();
    QFocusEvent out(QEvent::FocusOut);
    // The event is sent straight to the box, so its leaving is handled before sendEvent returns,
    // with no need to move the real focus. The date must already be set, as the age is worked out
    // for it.
    QCoreApplication::sendEvent(frame->edtWCowID, &out);
    EXPECT_FALSE(frame->edtWAge->text().isEmpty());
    frame->btnWSave->click();
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM LiveWeight WHERE NationalID = '%1'")
                        .arg(sample.inMilk)),
              1);
    // The page's own list shows the weighing too, so saving has refreshed it as well as storing
    // the row.
    EXPECT_EQ(dm->qLiveweight.recordCount(), 1);
}

} // namespace
} // namespace qw::test
