/*
 * Checks colour naming and several maintenance windows by calling their methods directly instead
 * of clicking through them. Results are read back from the settings files on disk as well as from
 * the widgets, so a window that only looks right still fails. Tests that touch data build a
 * SmallFarm before the window, which also means the farm outlives it. Where a dialog would stop to
 * ask or tell something, the words are given to a ScriptedPrompter before the call.
 */
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "platform/IniDocument.h"
#include "shell/ui/ColourNames.h"
#include "shell/ui/ColumnEditor.h"
#include "shell/ui/ReferenceDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace qw {
namespace {

TEST(ColourNamesTest, ColoursAreWrittenAsTheSettingsFilesHoldThem)
{
    struct Case {
        QColor colour;
        const char *name;
    };
    // Colours with a name use it; others are written as $00 followed by blue, green and red. Red
    // 80, green 80, blue FF therefore becomes $00FF8080. CCFFCC reads the same in both directions,
    // so the case before it is the one that pins the byte order.
    for (const Case &c :
         {Case{QColor(0, 0, 0), "clBlack"}, Case{QColor(255, 255, 255), "clWhite"},
          Case{QColor(192, 192, 192), "clSilver"}, Case{QColor(0xA6, 0xCA, 0xF0), "clSkyBlue"},
          Case{QColor(0x80, 0x80, 0xFF), "$00FF8080"},
          Case{QColor(0xCC, 0xFF, 0xCC), "$00CCFFCC"}}) {
        EXPECT_EQ(colourToName(c.colour), c.name);
        EXPECT_EQ(colourFromName(c.name), c.colour) << c.name;
    }
}

TEST(EventColourDialogTest, SaveWritesEveryColourShownAndTheTable)
{
    test::SmallFarm farm;
    // The table is a global shared between tests, so it is emptied before one known entry is put
    // in.
    EventColourTable = {};
    eventColours(9).background = "clGray";
    TfrmEventColour dialog;
    EXPECT_EQ(dialog.sample(1)->text(), "Calving");
    EXPECT_EQ(dialog.sample(11)->text(), "Vet Check");
    // The false selects the text colour: the value turns up under FG and in the entry's text, not
    // its background.
    dialog.setColour(2, false, QColor(0x80, 0x80, 0xFF));
    ASSERT_TRUE(dialog.save());
    const IniDocument file = IniDocument::load(programFile("Settings/EventColours.Ini"));
    // Eleven keys are expected in both sections although the test touched only events 2 and 9, so
    // colours left alone are written too.
    EXPECT_EQ(file.keys("FG").size(), 11);
    EXPECT_EQ(file.keys("BG").size(), 11);
    EXPECT_EQ(file.value("FG", "2").value_or(""), "$00FF8080");
    EXPECT_EQ(file.value("BG", "9").value_or(""), "clGray");
    EXPECT_EQ(file.value("BG", "1").value_or(""), "clWhite");
    // Saving must also refresh the table in memory, not just the file.
    EXPECT_EQ(eventColours(2).text, "$00FF8080");
}

TEST(ReferenceDialogsTest, TheTeamWindowIsTitledAsItIsHeaded)
{
    test::SmallFarm farm;
    TfrmStaff team(*dm);
    EXPECT_EQ(team.windowTitle(), "Team Maintenance");
    QStringList labels;
    for (const QLabel *label : team.findChildren<QLabel *>())
        labels << label->text();
    EXPECT_TRUE(labels.contains("Team Maintenance")) << labels.join(", ").toStdString();
}

TEST(ColumnEditorTest, OpensTheGroupsFolderAndDeletesARowFromEveryFile)
{
    test::SmallFarm farm;
    const QString groups = QDir(DataPath).filePath("Groups");
    QDir().mkpath(groups);
    // Leftover files would change the file count and the rows expected below, so the folder is
    // emptied first.
    for (const QString &name : QDir(groups).entryList(QDir::Files))
        QFile::remove(QDir(groups).filePath(name));
    // A stands first in the file but B has the lower Position, so B in row 0 shows that rows
    // follow Position and not file order. The Settings section must not become a row.
    const QString text = "[Settings]\r\n[A]\r\nPosition=1\r\n[B]\r\nPosition=0\r\n";
    test::TempFolders::writeFile(QDir(groups).filePath("one.ini"), text);
    // The capitals in this name check that the extension is matched whatever its case.
    test::TempFolders::writeFile(QDir(groups).filePath("Two.INI"), text);

    TfrmColumnEditor editor;
    ASSERT_EQ(editor.fileList()->count(), 2);
    ASSERT_EQ(editor.grid()->rowCount(), 2);
    EXPECT_EQ(editor.grid()->item(0, 0)->text(), "B");

    test::ScriptedPrompter prompts;
    prompts.expectYesNoCancel("Are you sure you wish to delete the row B from all files?",
                              Prompter::Answer::Yes);
    // Row 0 is B, the name quoted in the scripted question, which is why that question is set up
    // first.
    editor.deleteRow(0, true);
    EXPECT_EQ(editor.grid()->rowCount(), 1);
    for (const char *name : {"one.ini", "Two.INI"}) {
        const IniDocument doc = IniDocument::load(QDir(groups).filePath(QString::fromLatin1(name)));
        EXPECT_FALSE(doc.sectionExists("B"));
        // Removing B closes the gap it left: A moves from Position 1 to 0 in both files.
        EXPECT_EQ(doc.value("A", "Position").value_or(""), "0");
    }
}

TEST(AddColumnDialogTest, SaveNamesEveryEmptyRequiredBox)
{
    TfrmAddColumn dialog;
    // Only the second of ten values is filled. Nine are empty but seven messages are scripted, so
    // two of the boxes may stay blank.
    dialog.setKeys({"", "Name", "", "", "", "", "", "", "", ""});
    test::ScriptedPrompter prompts;
    prompts.expectInformation("You must enter a Title for this column")
        .expectInformation("You must enter a Position for this column")
        .expectInformation("You must enter a Data Field for this column")
        .expectInformation("You must enter a width for this column")
        .expectInformation("You must enter a Justification for this column [1 = Left, 2 = Centre, "
                           "3 = Right]")
        .expectInformation("You must enter an OrderSQL statement for this column")
        .expectInformation("You must enter a Selected valve [0 = Not Selected, 1 = Selected] for "
                           "this column");
    // One call has to produce the whole run of messages; it does not stop at the first empty box.
    EXPECT_FALSE(dialog.check());
}

} // namespace
} // namespace qw
