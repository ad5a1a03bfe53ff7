/*
 * Drives the SQL console dialog against a small farm's database, without showing it. One test runs
 * queries and asks whether the result grid may be edited; the other saves a script twice, with the
 * file names and the message queued beforehand in a scripted prompter that answers in the user's
 * place.
 */
#include "shell/ui/SqlConsoleDialog.h"

#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <gtest/gtest.h>

namespace qw {
namespace {

TEST(SqlConsoleDialogTest, TheGridIsEditableOnlyForAKeyedTable)
{
    test::SmallFarm farm;
    farm.addHerd();
    farm.addCow({.cowId = 3});
    TfrmUpdate console(farm.data(), "1234567");
    EXPECT_EQ(console.findChild<QLabel *>("lblHeading")->text(), "Special Updates & Reporting");
    console.sqlBox()->setPlainText("SELECT * FROM Cow");
    console.go();
    EXPECT_EQ(console.view().recordCount(), 1);
    EXPECT_TRUE(console.gridEditable());

    // The join also gives one row, so the count shows that the query ran and only the second check
    // tells it apart from the plain SELECT on Cow.
    console.sqlBox()->setPlainText("SELECT Cow.CowID, Herd.Name FROM Cow INNER JOIN Herd ON "
                                   "Cow.HerdCode = Herd.HerdCode");
    console.go();
    EXPECT_EQ(console.view().recordCount(), 1);
    EXPECT_FALSE(console.gridEditable());

    // The right-click table replaces what the box held.
    console.buildCellCounts();
    EXPECT_TRUE(console.sqlBox()->toPlainText().startsWith("SELECT Cow.CowID, Cow.DateOfBirth"));
}

TEST(SqlConsoleDialogTest, SaveAsksForANameAndSaysSavedOnlyAfterTheWrite)
{
    test::SmallFarm farm;
    TfrmUpdate console(farm.data(), "1234567");
    console.setFunction(TfrmUpdate::Function::File);
    console.scriptBox()->setPlainText("UPDATE Cow SET Mastitis = 0");
    const QString file = QDir(farm.folders().dataFolder()).filePath("script.sql");
    test::ScriptedPrompter prompts;
    // The answers are used in order: the empty name cancels the first save, the path and the
    // message belong to the second.
    prompts.expectSaveFile("Save", "")
        .expectSaveFile("Save", file)
        .expectInformation("File Saved.");
    console.saveScript(); // cancelled: nothing written, nothing said
    EXPECT_FALSE(QFile::exists(file));
    console.saveScript();
    EXPECT_EQ(test::TempFolders::readFile(file), "UPDATE Cow SET Mastitis = 0");
}

} // namespace
} // namespace qw
