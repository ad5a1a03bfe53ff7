/*
 * Takes one cow through the workability window: she is listed as due, a click on her row opens the
 * scoring dialog, and saving there removes her from the list and stores her scores. The window
 * opens the dialog through its scoreCow callback, which the test supplies so that it can type into
 * the dialog while it runs. At the end the prompt period is changed and read back from the
 * settings.
 */
#include "animals/ui/AddEditWorkabilities.h"
#include "animals/ui/Workability.h"
#include "core/Common.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"
#include "support/WhenShown.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::test;

namespace {

// Sets up a farm with a single cow who is due: a two-year-old in her first lactation, by an AI
// bull, who calved 40 days ago against a prompt of 30 days.
class WorkabilityWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        farm.folders().copyShippedDataFiles();
        farm.addHerd();
        const QString bull = farm.addBull({.bullId = "AI1"});
        farm.addCow({.cowId = 5,
                     .name = "Fern",
                     .dateOfBirth = farm.today().addYears(-2),
                     .lactationNo = 1,
                     .calvingDate = farm.today().addDays(-40),
                     .more = {{"SireNationalID", bull}}});
        WriteConfig("Settings", "WorkabilityDays", "30");
    }
    ScriptedPrompter prompts;
    SmallFarm farm;
};

} // namespace

TEST_F(WorkabilityWindowTest, ACowScoredFromTheListLeavesIt)
{
    TfrmWorkability window;
    window.scoreCow = [](WorkabilityForm &form) {
        TfrmAddEditWorkabilities dialog(form);
        whenShown(&dialog, [&dialog] {
            EXPECT_EQ(dialog.windowTitle(), "Add Workabilities");
            EXPECT_EQ(dialog.cmbTemperament->currentText(), "C : Average");
            // A letter chooses the score and moves on; Enter moves on, Esc back.
            QTest::keyClick(dialog.cmbLikability, Qt::Key_A);
            EXPECT_EQ(dialog.cmbLikability->currentText(), "A : Very Definitely");
            EXPECT_EQ(QApplication::focusWidget(), dialog.cmbTemperament);
            QTest::keyClick(dialog.cmbTemperament, Qt::Key_Escape);
            EXPECT_TRUE(dialog.isVisible());
            dialog.btnSave->click();
        });
        // Tells the window whether the scores were saved or the dialog was given up.
        return dialog.exec() == QDialog::Accepted;
    };
    window.show();
    ASSERT_EQ(window.rowCount(), 1);
    EXPECT_EQ(window.cmbPrompt->currentText(), "30 Days After Calving");
    // The click does not return until the dialog it opens has closed, so the row count that
    // follows is already the one after the save.
    QTest::mouseClick(
        window.dbgWorkability->viewport(), Qt::LeftButton, {},
        window.dbgWorkability->visualRect(window.dbgWorkability->model()->index(0, 0)).center());
    EXPECT_EQ(window.rowCount(), 0);
    // Likability was changed to A by the key; the other two kept the C they started with.
    EXPECT_EQ(
        farm.scalar("SELECT Likability & Temperament & MilkingSpeed FROM Workability").toString(),
        "ACC");

    // Entry 3 is the 90-day prompt, stored as the bare number and not as the text in the box.
    window.cmbPrompt->setCurrentIndex(3);
    window.hide();
    EXPECT_EQ(ReadConfig("Settings", "WorkabilityDays", ""), "90");
}
