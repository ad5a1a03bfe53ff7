/*
 * Runs the page's new, save, save as, rename and delete commands and checks that a group's query
 * file, its ini file and its row in the Groups table stay in step. Each expected prompt and its
 * answer is queued before the command that raises it. Refused names, protected groups and forced
 * database errors must leave files and rows as they were. Saving and deleting also switch on the
 * setting that asks for a recount.
 */
#include "HerdFixture.h"

#include "core/Errors.h"

#include <QFile>

using namespace qw;
using namespace qw::test;

namespace {

class GroupFilesTest : public HerdFixture {
protected:
    // The window is opened for these tests because saving writes the statement held by the editor,
    // not the text on disk.
    void SetUp() override
    {
        HerdFixture::SetUp();
        herd.OpenGroupsWindow();
    }
    // Queue this right before the save. Where another message comes first, as with the backup
    // notice, that one has to be queued earlier.
    void expectSaved(const QString &name)
    {
        prompts.expectInformation("Group '" + name + "'\r\rSaved");
    }
    // The default "N" makes a missing entry read as "no recount due".
    QString recalcSetting() { return ReadConfig("Settings", "RecalcGroups", "N"); }
};

} // namespace

TEST_F(GroupFilesTest, NewStartsAsEveryAnimalWithThatGroupsTotal)
{
    // Gives the source group a known total, so that the 4 found in the new row can be seen to be a
    // copy of it.
    farm.exec("UPDATE Groups SET Total = 4 WHERE GroupName = 'All Animals Ever In Herd'");
    prompts.expectInput("Enter New Group Name", QString("Springers"));
    herd.NewGroup();
    EXPECT_EQ(groupFile("Springers"), groupFile(AllAnimalsEverInHerd()));
    EXPECT_TRUE(groupFileExists("Springers", "ini"));
    EXPECT_EQ(farm.scalar("SELECT Total FROM Groups WHERE GroupName = 'Springers'"), "4");
    EXPECT_EQ(services.CurrentGroup(), "Springers");
    // A new group goes to the end of the list.
    EXPECT_EQ(services.GroupItems().last(), "Springers");
    EXPECT_EQ(listedCowIds(), QStringList({"1", "2", "3", "4"}));
}

TEST_F(GroupFilesTest, ANameInUseOrUnsafeIsRefusedAndNothingIsWritten)
{
    const QStringList before = groupFile("Dry Cows");
    // Names are compared without regard to case, so "dry cows" collides with "Dry Cows". The text
    // read beforehand shows that the existing file was not overwritten.
    prompts.expectInput("Enter New Group Name", QString("dry cows"))
        .expectError("Group 'dry cows'Already Exists.");
    herd.NewGroup();
    EXPECT_EQ(groupFile("Dry Cows"), before);

    // Each name has a path separator, a character Windows does not allow in file names, or a dot
    // at the start or end.
    for (const char *bad : {"../Outside", "a\\b", "Why?", "Star*", ".hidden", "Trailing.", "Pipe|",
                            "Colon:", "Quote\"", "<Less>"}) {
        prompts.expectInput("Enter New Group Name", QString(bad))
            .expectError(InvalidGroupNameMessage());
        herd.NewGroup();
    }
    // Save As applies the same check for a name in use as New does.
    prompts.expectInput("Enter New Group Name", QString("Heifers"))
        .expectError("Group 'Heifers'Already Exists.");
    herd.SaveGroupAs();
    // Too long for the group list: said in words, not left to the database.
    prompts.expectInput("Enter New Group Name", QString(51, QLatin1Char('G')))
        .expectError("The group name is too long.\r\rA group name can have at most 50 characters; "
                     "this one has 51.");
    herd.NewGroup();
    // No value stands for a cancelled prompt, which ends the command without a message.
    prompts.expectInput("Enter New Group Name", std::nullopt);
    herd.NewGroup();
    // The count still matches the groups present at the start, so none of the attempts above added
    // a row.
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Groups"), "14");
    // Joined to the group path, "../Outside" would be Groups/../Outside.txt, which lands in the
    // data folder itself. That is where a stray file would show.
    EXPECT_FALSE(QFile::exists(farm.folders().dataFile("Outside.txt")));
}

TEST_F(GroupFilesTest, SaveWritesTheBuiltStatementThroughTheEditor)
{
    // The order matters: the group is chosen, its query is loaded into the editor, and only then
    // is a condition added. The existing Status condition is therefore saved along with the new
    // one.
    chooseGroup("Milking Cows");
    herd.LoadQuery();
    herd.Apply(editorRow("Name"), OpLike, {"B*"});
    expectSaved("Milking Cows");
    herd.SaveGroup();
    // Name comes before Status because conditions follow the editor's rows, not the order in which
    // they were added.
    EXPECT_EQ(groupFile("Milking Cows"),
              TestFarm::groupQuery({"(Cow.Name LIKE 'B*')", "(Cow.Status IN ('In Milk'))"}));
    // A changed condition can change how many cows match, so the stored totals are due for a
    // recount.
    EXPECT_EQ(recalcSetting(), "Y");
    // Read back as the group's cow list.
    services.GroupChange();
    // Of the two cows in milk, only Bella matches B*; Daisy drops out.
    EXPECT_EQ(listedCowIds(), QStringList({"2"}));
}

TEST_F(GroupFilesTest, AProtectedGroupCannotBeSavedRenamedOrDeleted)
{
    // No group is chosen here: the setup leaves this protected one selected. Of the three
    // refusals, only the one for saving adds the hint about Save As.
    const QStringList before = groupFile(AllAnimalsCurrentlyInHerd());
    prompts.expectError("Group 'All Animals Currently In Herd' Can not be changed or deleted."
                        "\r\rUse \"Save As\" and give your group another name");
    herd.SaveGroup();
    prompts.expectError("Group 'All Animals Currently In Herd' Can not be changed or deleted.");
    herd.RenameGroup();
    prompts.expectError("Group 'All Animals Currently In Herd' Can not be changed or deleted.");
    herd.DeleteGroup();
    EXPECT_EQ(groupFile(AllAnimalsCurrentlyInHerd()), before);
    // The helper returns the name found in the table, so getting the same name back means the row
    // is still there.
    EXPECT_EQ(groupRow(AllAnimalsCurrentlyInHerd()), AllAnimalsCurrentlyInHerd());
}

TEST_F(GroupFilesTest, SaveAsAddsAGroupWithTheListsCount)
{
    chooseGroup("Milking Cows");
    herd.LoadQuery();
    // The apostrophes are allowed in a file name but must be doubled in SQL, so this name tests
    // both the files and the row.
    prompts.expectInput("Enter New Group Name", QString("O'Brien's & Co"));
    expectSaved("O'Brien's & Co");
    herd.SaveGroupAs();
    EXPECT_EQ(groupFile("O'Brien's & Co"), groupFile("Milking Cows"));
    EXPECT_TRUE(groupFileExists("O'Brien's & Co", "ini"));
    // The total is taken from the list on screen, which holds cows 1 and 2.
    EXPECT_EQ(farm.scalar("SELECT Total FROM Groups WHERE GroupName = 'O''Brien''s & Co'"), "2");
    EXPECT_EQ(services.CurrentGroup(), "O'Brien's & Co");
}

TEST_F(GroupFilesTest, RenameMovesBothFilesAndTheRow)
{
    chooseGroup("Dry Cows");
    // Read before the rename, because the old file is gone afterwards.
    const QStringList query = groupFile("Dry Cows");
    prompts.expectInput("Enter New Group Name", QString("Dry Herd"));
    herd.RenameGroup();
    EXPECT_FALSE(groupFileExists("Dry Cows"));
    EXPECT_FALSE(groupFileExists("Dry Cows", "ini"));
    EXPECT_EQ(groupFile("Dry Herd"), query);
    EXPECT_TRUE(groupFileExists("Dry Herd", "ini"));
    EXPECT_EQ(groupRow("Dry Herd"), "Dry Herd");
    EXPECT_EQ(groupRow("Dry Cows"), "<no row>");
    EXPECT_EQ(services.CurrentGroup(), "Dry Herd");

    // The same name, an empty one or a cancel: nothing happens. Another group's name is refused.
    for (const std::optional<QString> &answer :
         {std::optional<QString>("Dry Herd"), std::optional<QString>(""), std::optional<QString>()})
        prompts.expectInput("Enter New Group Name", answer);
    // Each call uses up one of the three answers queued above.
    herd.RenameGroup();
    herd.RenameGroup();
    herd.RenameGroup();
    prompts.expectInput("Enter New Group Name", QString("CALVES"))
        .expectError("Group 'CALVES'Already Exists.");
    herd.RenameGroup();
    EXPECT_EQ(groupRow("Dry Herd"), "Dry Herd");
    EXPECT_TRUE(groupFileExists("Calves"));
}

TEST_F(GroupFilesTest, ARenameTheDatabaseRefusesPutsTheFilesBack)
{
    chooseGroup("Dry Cows");
    const auto failure = farm.failOn("UPDATE", "Groups");
    prompts.expectInput("Enter New Group Name", QString("Dry Herd"));
    // The error still reaches the caller. The checks after it show that both files are back under
    // the old name and that none is left under the new one.
    EXPECT_THROW(herd.RenameGroup(), DatabaseError);
    EXPECT_TRUE(groupFileExists("Dry Cows"));
    EXPECT_TRUE(groupFileExists("Dry Cows", "ini"));
    EXPECT_FALSE(groupFileExists("Dry Herd"));
    EXPECT_EQ(groupRow("Dry Cows"), "Dry Cows");
}

TEST_F(GroupFilesTest, DeleteRemovesExactlyTheGroupsTwoFiles)
{
    // These two are near misses: the same name with another ending, and a longer name that starts
    // the same. A delete by pattern such as "Dry Cows*" would take both.
    TempFolders::writeFile(groupPath("Dry Cows", "bak"), "keep");
    TempFolders::writeFile(groupPath("Dry Cows Old"), "keep");
    chooseGroup("Dry Cows");
    prompts.expectYesNo("Are you sure you wish to delete the group\r\r'Dry Cows'?",
                        Prompter::Answer::No);
    herd.DeleteGroup();
    EXPECT_TRUE(groupFileExists("Dry Cows"));

    prompts.expectYesNo("Are you sure you wish to delete the group\r\r'Dry Cows'?",
                        Prompter::Answer::Yes);
    herd.DeleteGroup();
    EXPECT_FALSE(groupFileExists("Dry Cows"));
    EXPECT_FALSE(groupFileExists("Dry Cows", "ini"));
    EXPECT_TRUE(groupFileExists("Dry Cows", "bak"));
    EXPECT_TRUE(groupFileExists("Dry Cows Old"));
    EXPECT_EQ(groupRow("Dry Cows"), "<no row>");
    EXPECT_FALSE(services.GroupItems().contains("Dry Cows"));
    // With its group gone, the page falls back to the animals currently in the herd.
    EXPECT_EQ(services.CurrentGroup(), AllAnimalsCurrentlyInHerd());
    EXPECT_EQ(recalcSetting(), "Y");
}

TEST_F(GroupFilesTest, ADeleteTheDatabaseRefusesKeepsTheFiles)
{
    chooseGroup("Dry Cows");
    const auto failure = farm.failOn("DELETE", "Groups");
    prompts.expectYesNo("Are you sure you wish to delete the group\r\r'Dry Cows'?",
                        Prompter::Answer::Yes);
    // The files have to outlive a failed row delete, or the list would go on naming a group that
    // has no query.
    EXPECT_THROW(herd.DeleteGroup(), DatabaseError);
    EXPECT_TRUE(groupFileExists("Dry Cows"));
    EXPECT_EQ(groupRow("Dry Cows"), "Dry Cows");
}

TEST_F(GroupFilesTest, SavingOverTextTheEditorCouldNotReadKeepsItBesideTheGroup)
{
    // A group file without a WHERE line the editor can take: saved, it would be every animal.
    const QStringList handWritten{"SELECT Cow.*", "FROM Cow,Options",
                                  "where (Cow.Status = 'Dry') or (Cow.Matings > 2)"};
    farm.writeGroup("Hand Made", handWritten);
    // The group was written straight to disk, so the list has to be refilled before it can be
    // chosen.
    services.FillGroup();
    chooseGroup("Hand Made");
    herd.LoadQuery();
    // Two messages are queued in the order they appear: first the notice about the kept copy, then
    // the usual one for saving.
    prompts.expectInformation("The group file held text the group editor could not read. It is "
                              "kept as \"Hand Made.txt.bak\" in the Groups folder.");
    expectSaved("Hand Made");
    herd.SaveGroup();
    QStringList kept;
    // The copy's ending is added to the full file name, giving "Hand Made.txt.bak". Passing "bak"
    // as the extension would give "Hand Made.bak", which is another file.
    text::readLines(groupPath("Hand Made") + ".bak", kept);
    EXPECT_EQ(kept, handWritten);

    // A file the editor reads whole is saved over without a copy.
    QFile::remove(groupPath("Hand Made") + ".bak");
    herd.Apply(editorRow("Status"), 0, {"Dry"});
    expectSaved("Hand Made");
    herd.SaveGroup();
    EXPECT_FALSE(QFile::exists(groupPath("Hand Made") + ".bak"));
}

TEST_F(GroupFilesTest, TheCowIdListOffersTheHerdNowFirstByNumber)
{
    // Numbers 10 and 100 reveal the sort order, as text would put them before 2. Cow 9 is dead, so
    // like the sold cow 4 it comes after the present animals.
    farm.addCow("H1", 10, "Ten", "In Milk");
    farm.addCow("H1", 100, "Hundred", "Dry");
    farm.addCow("H1", 9, "Gone Nine", "Dead",
                {{"TerminationDate", 45000}, {"TerminationCode", "D"}});
    farm.writeGroup("Picked", TestFarm::groupQuery({"((Cow.CowID) IN (2,700,70))"}));
    herd.editor.LoadQuery("Picked");
    const GroupEditor::FieldView ids = herd.editor.ShowField(editorRow("Cow ID List"), "H1");
    // Numbers the herd lacks come last, as numbers.
    EXPECT_EQ(ids.items, QStringList({"1", "2", "3", "10", "100", "4", "9", "70", "700"}));
    // The ticked values keep the order of the file, although the items offered are sorted.
    EXPECT_EQ(ids.checked, QStringList({"2", "700", "70"}));
}
