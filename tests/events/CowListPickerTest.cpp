/*
 * Drives the cow picker without its window: cows move from the group on offer to the chosen list,
 * by selection, by typed number or from a file, and the chosen list can be saved as a new group.
 * The chosen cows are kept in the table List, so a second picker on the same database finds them
 * again. A group is a text file holding a query, which the picker narrows to the current herd and
 * whose order it drops. The tests read List directly as well as through the picker, and set the
 * expected prompts before each call that shows them.
 */
#include "EventFixture.h"

#include "core/Errors.h"
#include "core/FileUtils.h"
#include "core/OutsideFiles.h"
#include "events/CowListPicker.h"
#include "platform/TextCodec.h"
#include "shell/GroupFiles.h"
#include "support/RecordingPrompter.h"

#include <QFile>

using namespace qw;
using namespace qw::test;

namespace {

// The base fixture supplies the farm, the data module dm, the sample cows and the prompter. This
// one adds a picker already opened on herd 1234567 with the whole herd on offer.
class CowListPickerTest : public EventPageTest {
protected:
    CowListPickerTest()
    {
        // The shipped files have to be in the data folder before the picker opens, since groups
        // are read from there.
        farm.folders().copyShippedDataFiles();
        picker.title = "Group Event";
        picker.groupsChanged = [this] { ++groupsChanged; };
        picker.FormShow({"All Animals Currently In Herd", "Heifers"},
                        "All Animals Currently In Herd", "1234567");
    }
    // Reads by row number instead of stepping through the set, because the tests go on to check
    // which cow is current.
    QList<int> numbers(db::Dataset &set)
    {
        QList<int> found;
        for (int row = 0; row < set.recordCount(); ++row)
            found << set.value(row, set.fieldIndex("CowID")).toInt();
        return found;
    }
    // Reads the stored list past the picker. The rows are sorted by cow number, so the order in
    // which cows were added does not show.
    QList<int> listed()
    {
        QList<int> found;
        for (const QVariantMap &row : farm.rows("SELECT CowID FROM List INNER JOIN Cow ON "
                                                "List.NationalID = Cow.NationalID ORDER BY CowID"))
            found << row["CowID"].toInt();
        return found;
    }
    QString writeFile(const QString &name, const QStringList &lines)
    {
        const QString path = farm.folders().dataFolder() + "/" + name;
        EXPECT_TRUE(text::writeLines(path, lines));
        return path;
    }

    // These initialisers run before the constructor's body, although they stand below it, so the
    // body can already use the picker.
    CowListPicker picker{*dm};
    int groupsChanged = 0;
};

TEST_F(CowListPickerTest, CowsMoveBetweenTheListsAndStayListedUntilCleared)
{
    // The current herd's cows of the group (sold and dead ones are not in it).
    EXPECT_EQ(numbers(picker.available()), QList<int>({1, 2, 3, 4, 5}));
    // Rows count from 0, so row 1 is cow 2.
    picker.available().setCurrentRow(1);
    picker.AddCow();
    EXPECT_EQ(listed(), QList<int>({2}));
    EXPECT_EQ(numbers(picker.available()), QList<int>({1, 3, 4, 5}));
    EXPECT_EQ(picker.available().asInteger("CowID"), 3); // the cow that followed
    picker.available().last();
    picker.AddCow();
    EXPECT_EQ(picker.available().asInteger("CowID"), 4); // the one before the last
    EXPECT_EQ(picker.CowCount(), 2);
    EXPECT_EQ(picker.btnOKClick(), CowListPicker::Entry::Group);

    picker.chosen().first();
    picker.RemoveCow();
    // Cow 2 was added first and cow 5 second; removing the first leaves 5.
    EXPECT_EQ(listed(), QList<int>({5}));

    // Opening again shows the cows chosen before.
    CowListPicker again(*dm);
    again.FormShow({"All Animals Currently In Herd"}, "All Animals Currently In Herd", "1234567");
    EXPECT_EQ(again.CowCount(), 1);
    // The cow listed earlier is left out of the offer from the start.
    EXPECT_EQ(numbers(again.available()), QList<int>({1, 2, 3, 4}));

    again.btnAddAllClick();
    EXPECT_EQ(listed(), QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(again.available().recordCount(), 0);
    again.btnClearClick();
    EXPECT_TRUE(listed().isEmpty());
    // The list is empty for both pickers in the end, but this one was given no title while the
    // other has "Group Event"; the first answers Unchanged, the second Single.
    EXPECT_EQ(again.btnOKClick(), CowListPicker::Entry::Unchanged); // "Transfer Cows"
    EXPECT_EQ(picker.btnOKClick(), CowListPicker::Entry::Group);    // not reopened yet
    // Changing the group makes the first picker read the list again; until then it still answers
    // from the cows it had loaded.
    picker.ChangeGroup("All Animals Currently In Herd");
    EXPECT_EQ(picker.btnOKClick(), CowListPicker::Entry::Single);
}

TEST_F(CowListPickerTest, AGroupKeepsItsConditionsWhenItsOrderIsDropped)
{
    // A group file whose ORDER BY line is not the last.
    writeFile("Groups/Older.txt", {"SELECT Cow.*", "FROM Cow,Options", "ORDER BY Cow.Name",
                                   "WHERE (Cow.Status = 'Heifer' OR Cow.Status = 'Yearling')"});
    // Cutting the query from ORDER BY to its end would also lose the WHERE line and put all five
    // cows on offer; just the order may go.
    picker.ChangeGroup("Older");
    EXPECT_EQ(numbers(picker.available()), QList<int>({2, 3}));
}

TEST_F(CowListPickerTest, AGroupOfOrConditionsOffersOnlyTheHerdsCows)
{
    // A cow with the same number in another herd. AND binds tighter than OR, so a herd condition
    // added without brackets around the group's own would apply to cow 3 alone, and this cow 2
    // would be offered too.
    farm.addCow({.herdCode = "7654321", .cowId = 2});
    writeFile("Groups/Either.txt",
              {"SELECT Cow.*", "FROM Cow,Options", "WHERE (Cow.CowID = 2) OR (Cow.CowID = 3)",
               "ORDER BY Cow.CowID"});
    picker.ChangeGroup("Either");
    EXPECT_EQ(numbers(picker.available()), QList<int>({2, 3}));
}

TEST_F(CowListPickerTest, TypedCowNumbers)
{
    using T = CowListPicker::TypedCow;
    // A narrower group, so that a cow of the herd, number 4, lies outside it.
    picker.ChangeGroup("Heifers");
    EXPECT_TRUE(CowListPicker::AddCowKeyAllowed('7'));
    EXPECT_FALSE(CowListPicker::AddCowKeyAllowed('a'));

    prompts.expectInformation("No Cow ID Entered.");
    // An empty entry is Refused, while a number that cannot be added gives SelectText.
    EXPECT_EQ(picker.edtAddCowKeyPress(""), T::Refused);
    prompts.expectInformation("Cow 99 does not exist");
    EXPECT_EQ(picker.edtAddCowKeyPress("99"), T::SelectText);

    const QList<int> heifers = numbers(picker.available());
    ASSERT_FALSE(heifers.isEmpty());
    EXPECT_EQ(picker.edtAddCowKeyPress(QString::number(heifers.first())), T::Added);
    prompts.expectInformation("Cow already in list");
    // The cow has left the offered list by now, but she is recognised as chosen and not reported
    // as outside the group.
    EXPECT_EQ(picker.edtAddCowKeyPress(QString::number(heifers.first())), T::SelectText);

    // A cow of the herd outside the group only after Yes.
    prompts.expectYesNo("Cow 4 not in selected group.\r\rDo you wish to add her anyway?",
                        Prompter::Answer::No);
    // After No she is not listed, which is why the same number can be asked about again below.
    EXPECT_EQ(picker.edtAddCowKeyPress("4"), T::SelectText);
    prompts.expectYesNo("Cow 4 not in selected group.\r\rDo you wish to add her anyway?",
                        Prompter::Answer::Yes);
    EXPECT_EQ(picker.edtAddCowKeyPress("4"), T::Added);
    EXPECT_EQ(listed(), QList<int>({heifers.first(), 4}));
}

TEST_F(CowListPickerTest, ImportedListsAddTheirCowsAndLeaveTheFileAlone)
{
    picker.available().first();
    picker.AddCow(); // cow 1 listed already
    // A plain list of numbers without a title.
    const QString plain = writeFile("cows.txt", {"1", "3", "77"});
    // The file's bytes are kept from before the import, to compare them with what is there
    // afterwards.
    const QByteArray original = [&] {
        QFile f(plain);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    picker.ImportCowList(plain);
    // Cow 1 was listed before and is not added twice, 77 is no cow of the herd, and 3 is new.
    EXPECT_EQ(listed(), QList<int>({1, 3}));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original);
    // The work table of the import must be gone afterwards.
    EXPECT_FALSE(dm->TableExists("CSVIn"));

    // The program's own grid export, read through its ID column.
    picker.ImportCowList(
        writeFile("export.csv", {"Quillowen Excel Export", "ID,Name", "4,Daisy", "3,Hazel"}));
    // The title line and the header are no cows; of the two IDs, 3 is listed already and 4 is
    // added.
    EXPECT_EQ(listed(), QList<int>({1, 3, 4}));

    // NLIS tags.
    dm->RunSQL("UPDATE Cow SET NLISRF = '982 000123' WHERE NationalID = '" + sample.dry + "'");
    picker.ImportNLISList(writeFile("tags.csv", {"NLIS Electronic,Other", "982 000123,x"}));
    // The tag was given to the sample's dry cow, number 5, and the import finds her by it rather
    // than by a cow number.
    EXPECT_EQ(listed(), QList<int>({1, 3, 4, 5}));
    EXPECT_EQ(picker.CowCount(), 4);
}

// A list larger than the program reads is refused by its size, with its name and the limit, and
// nothing is listed.
TEST_F(CowListPickerTest, AListOverTheLimitIsRefusedByItsSize)
{
    const QString path = farm.folders().dataFolder() + "/huge.csv";
    QFile huge(path);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Resizing gives the file its length without writing any content; one byte over the limit is
    // enough to be refused.
    ASSERT_TRUE(huge.resize(kLargestOutsideFile + 1));
    huge.close();
    // This local prompter hides the fixture's prompts and records the messages, so a part of the
    // text can be checked.
    RecordingPrompter prompts;
    picker.ImportCowList(path);
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown[0].contains("huge.csv is too large to read"))
        << prompts.shown[0].toStdString();
    EXPECT_TRUE(prompts.shown[0].contains("at most 512 MB"));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(dm->TableExists("CSVIn"));
}

TEST_F(CowListPickerTest, SaveAsGroupWritesTheFileLayoutAndRowTogether)
{
    prompts.expectInformation("No Cows In List.");
    // With an empty list the save ends before it asks for a name.
    EXPECT_FALSE(picker.SaveAsGroup1Click());

    picker.btnAddAllClick();
    prompts.expectInput("Enter New Group Name", QString("Heifers"));
    // The message as the farmer has always read it, without a blank before "Already".
    prompts.expectError("Group 'Heifers'Already Exists.");
    // An existing name is refused, and the cows stay listed for the tries that follow.
    EXPECT_FALSE(picker.SaveAsGroup1Click());
    // A name too long for the group list is told in words, before anything is written.
    const QString tooLong(51, QLatin1Char('G'));
    prompts.expectInput("Enter New Group Name", tooLong);
    prompts.expectError(
        "The group name is too long.\r\rA group name can have at most 50 characters; "
        "this one has 51.");
    EXPECT_FALSE(picker.SaveAsGroup1Click());
    // Neither a file nor a row may remain from the refused name.
    EXPECT_FALSE(QFile::exists(GroupFilePath(tooLong)));
    EXPECT_EQ(
        farm.scalar("SELECT Count(*) FROM Groups WHERE GroupName = '" + tooLong + "'").toInt(), 0);
    // Each name holds one of the forbidden characters or begins with a dot; "../escape" does both.
    for (const char *bad : {"../escape", "a\\b", "x:y", ".hidden", "what?"}) {
        prompts.expectInput("Enter New Group Name", QString(bad));
        prompts.expectError(
            "Group names may not hold \\ / : * ? \" < > | or begin with \".\".\r\rPlease Try Again");
        EXPECT_FALSE(picker.SaveAsGroup1Click()) << bad;
    }
    // This is where "../escape" would lead from the Groups folder.
    EXPECT_FALSE(QFile::exists(farm.folders().dataFolder() + "/escape.txt"));

    prompts.expectInput("Enter New Group Name", QString("Drafted"));
    prompts.expectInformation("Group 'Drafted'\r\rSaved");
    EXPECT_TRUE(picker.SaveAsGroup1Click());
    QStringList lines;
    ASSERT_TRUE(text::readLines(GroupFilePath("Drafted"), lines));
    // The group is stored as the fixed numbers of the chosen cows, not as a condition, so a later
    // change of a cow's status does not alter it.
    EXPECT_EQ(lines, QStringList({"SELECT Cow.*", "FROM Cow,Options",
                                  "WHERE ((Cow.CowID) IN (1,2,3,4,5))", "ORDER BY Cow.CowID"}));
    // The new group's layout file has the same text as the default one.
    EXPECT_TRUE(SameTextFiles(GroupFilePath("Drafted", "ini"), GroupFilePath("Default", "ini")));
    const QList<QVariantMap> row = farm.rows("SELECT * FROM Groups WHERE GroupName = 'Drafted'");
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0]["GroupOrder"].toInt(), 99999);
    // The refused tries above did not report a change; the one successful save did, once.
    EXPECT_EQ(groupsChanged, 1);
    // The fallback is "N", so a "Y" must have been written by the save; it marks the groups for
    // recalculation.
    EXPECT_EQ(ReadConfig("Settings", "RecalcGroups", "N"), "Y");
}

TEST_F(CowListPickerTest, AGroupRowThatCannotBeStoredLeavesNoFiles)
{
    picker.btnAddAllClick();
    // The row is made to fail while the name and the cows are fine, so the error comes from the
    // database alone.
    auto failure = farm.failOn("INSERT", "Groups");
    prompts.expectInput("Enter New Group Name", QString("Drafted"));
    // The error reaches the caller, and no message of success is expected. The query and the
    // layout file must both be absent afterwards, since files without their row would be half a
    // group.
    EXPECT_THROW(picker.SaveAsGroup1Click(), DatabaseError);
    EXPECT_FALSE(QFile::exists(GroupFilePath("Drafted")));
    EXPECT_FALSE(QFile::exists(GroupFilePath("Drafted", "ini")));
    EXPECT_EQ(groupsChanged, 0);
}

} // namespace
