/*
 * Drives the functions that edit column definitions kept as INI files, where each column is a
 * section and its Position key gives its place. The tests write small files into a temporary
 * folder, call an operation on one file or on a list of names, then read the files back to see
 * which positions and keys changed. Operations that run into trouble report it through a prompter,
 * so several tests also count the recorded messages. A failed write, a refused name and a bad
 * Position are told apart by return value, message or exception.
 */
#include "shell/maintenance/ColumnFiles.h"

#include "core/Errors.h"
#include "platform/IniDocument.h"
#include "support/RecordingPrompter.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qw {
namespace {

// Every test gets its own temporary folder, which QTemporaryDir deletes with the fixture, so no
// definition carries over to the next test.
class ColumnFilesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString file(const QString &name) const { return dir.filePath(name); }

    // A definition with a Settings section and columns C0..C<n-1> at positions 0..n-1.
    QString definition(const QString &name, int columns)
    {
        QString text = QStringLiteral("[Settings]\r\nSort1=C0\r\n");
        for (int i = 0; i < columns; ++i)
            text += QStringLiteral("[C%1]\r\nPosition=%1\r\nName=Col %1\r\nData=F%1\r\n").arg(i);
        test::TempFolders::writeFile(file(name), text);
        return file(name);
    }

    // The default "missing" lets a test tell an absent section or key from one that holds a value.
    static QString position(const QString &path, const QString &section)
    {
        return IniReadData(path, section, QStringLiteral("Position"), QStringLiteral("missing"));
    }

    static ColumnKeys keysAt(const QString &position)
    {
        return {position, "New", "NewField", "10", "1", "NewField", "", "", "1", ""};
    }
};

TEST_F(ColumnFilesTest, AddingAColumnMovesTheLaterOnesAndASecondAddChangesNothing)
{
    const QString path = definition("Cows.ini", 6);
    ASSERT_TRUE(IniAddSection(path, "NewCol", keysAt("3")));
    // Adding at 3 leaves C0 to C2 alone and moves C3 from 3 to 4, up to C5 from 5 to 6, which
    // frees 3 for the new column.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(position(path, QStringLiteral("C%1").arg(i)), QString::number(i < 3 ? i : i + 1));
    EXPECT_EQ(position(path, "NewCol"), "3");
    // Keys given an empty value, such as Mask here, are still written.
    EXPECT_EQ(IniDocument::load(path).keys("NewCol"),
              QStringList({"Position", "Name", "Data", "Width", "Justify", "OrderSQL", "Expression",
                           "Mask", "Selected", "DataType"}));
    // The Settings section is never a column.
    EXPECT_EQ(IniReadData(path, "Settings", "Position", "none"), "none");

    const QString before = test::TempFolders::readFile(path);
    // The second add asks for position 0, which would push every column along if the existing
    // section did not stop it first.
    EXPECT_FALSE(IniAddSection(path, "NewCol", keysAt("0")));
    EXPECT_EQ(test::TempFolders::readFile(path), before);
}

TEST_F(ColumnFilesTest, APositionThatIsNoNumberWritesNothing)
{
    const QString path = definition("Cows.ini", 3);
    const QString before = test::TempFolders::readFile(path);
    // The position is checked before anything is shifted, so the throw leaves the file as it was.
    // The call over a list of files keeps the same rule, here with an empty position.
    EXPECT_THROW(IniAddSection(path, "NewCol", keysAt("x")), InvalidInput);
    EXPECT_THROW(IniAddSectionFiles(dir.path(), {"Cows.ini"}, "NewCol", keysAt("")), InvalidInput);
    EXPECT_EQ(test::TempFolders::readFile(path), before);
}

TEST_F(ColumnFilesTest, ErasingAColumnClosesTheGap)
{
    const QString path = definition("Cows.ini", 6);
    ASSERT_TRUE(IniEraseSection(path, "C2"));
    EXPECT_FALSE(IniSectionExists(path, "C2"));
    // With C2 gone from position 2, C3 moves from 3 to 2 and C5 from 5 to 4, while C0 and C1 stay.
    for (int i : {0, 1, 3, 4, 5})
        EXPECT_EQ(position(path, QStringLiteral("C%1").arg(i)), QString::number(i < 2 ? i : i - 1));
    EXPECT_FALSE(IniEraseSection(path, "C2"));
}

TEST_F(ColumnFilesTest, RenumberMovesOnlyWholePositionsOfZeroOrMore)
{
    const QString path = file("Odd.ini");
    test::TempFolders::writeFile(
        path, "[Settings]\r\nPosition=7\r\n"
              "[A]\r\nPosition=-1\r\n[B]\r\nName=No position\r\n"
              "[C]\r\nPosition=abc\r\n[D]\r\nPosition=2\r\n[E]\r\nPosition=0\r\n");
    test::RecordingPrompter prompts;
    // Shifts positions from -5 upwards by 1. A stays at -1 although it lies above that start,
    // because negative positions are not moved; D goes from 2 to 3 and E from 0 to 1.
    ASSERT_TRUE(IniRenumber(path, -5, 1));
    EXPECT_EQ(position(path, "Settings"), "7");
    EXPECT_EQ(position(path, "A"), "-1");
    EXPECT_EQ(position(path, "B"), "missing");
    EXPECT_EQ(position(path, "C"), "abc");
    EXPECT_EQ(position(path, "D"), "3");
    EXPECT_EQ(position(path, "E"), "1");
    // The whole run gives one message and still returns true: a Position that cannot be read does
    // not stop the other columns from moving.
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown.first().startsWith("An error has occurred : "));
}

TEST_F(ColumnFilesTest, OperationsOverAllFilesTouchOnlyFilesThatHaveTheColumn)
{
    definition("a.ini", 4);
    test::TempFolders::writeFile(file("b.INI"), "[Settings]\r\n[Other]\r\nPosition=0\r\n");
    test::TempFolders::writeFile(file("notes.txt"), "x");
    QStringList list{"stale"};
    // The old content of the list is dropped, the extension matches in either case, and the names
    // come back without their folder.
    FillList(dir.path(), list);
    ASSERT_EQ(list, QStringList({"a.ini", "b.INI"}));

    const QString untouched = test::TempFolders::readFile(file("b.INI"));
    IniEraseSectionFiles(dir.path(), list, "C1");
    EXPECT_FALSE(IniSectionExists(file("a.ini"), "C1"));
    EXPECT_EQ(position(file("a.ini"), "C3"), "2");
    EXPECT_EQ(test::TempFolders::readFile(file("b.INI")), untouched);

    // An edit of all files gives a file lacking the column a section with that one key.
    IniSaveDataFiles(dir.path(), list, "C0", "Width", "55", true);
    EXPECT_EQ(IniReadData(file("a.ini"), "C0", "Width", ""), "55");
    EXPECT_EQ(IniDocument::load(file("b.INI")).keys("C0"), QStringList({"Width"}));
    // The last argument decides whether a section may be created. With false, a file lacking the
    // section is left without it and the call returns false.
    EXPECT_FALSE(IniSaveData(file("b.INI"), "Nowhere", "Width", "1", false));
    EXPECT_FALSE(IniSectionExists(file("b.INI"), "Nowhere"));
}

TEST_F(ColumnFilesTest, AFolderWithoutDefinitionsGivesAnEmptyList)
{
    QStringList list{"stale"};
    FillList(dir.path(), list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(ReadColumnRows(file("none.ini")).isEmpty());
}

TEST_F(ColumnFilesTest, RebuildNumbersColumnsInFileOrderAndTheGridSortsByPosition)
{
    // File order is B, A, C and position order is A, C, B, so the two results below cannot be
    // confused.
    const QString path = file("r.ini");
    test::TempFolders::writeFile(path, "[Settings]\r\n[B]\r\nPosition=2\r\n[A]\r\nPosition=0\r\n"
                                       "[C]\r\nPosition=1\r\n");
    QStringList order;
    for (const ColumnRow &row : ReadColumnRows(path))
        order << row.section;
    EXPECT_EQ(order, QStringList({"A", "C", "B"}));

    // The rebuild ignores the old positions and counts from 0 down the file, so B, which was last
    // at 2, becomes first.
    ASSERT_TRUE(IniPositionRebuild(path));
    EXPECT_EQ(position(path, "B"), "0");
    EXPECT_EQ(position(path, "A"), "1");
    EXPECT_EQ(position(path, "C"), "2");
}

TEST_F(ColumnFilesTest, ALayoutThatCannotBeWrittenStopsTheUpdateCommand)
{
    // A folder where a layout file should be cannot be written, whoever runs the program.
    QDir(dir.path()).mkpath("Reports/Broken.Ini");
    QDir(dir.path()).mkpath("Groups/Broken.ini");
    definition("Groups/Cows.ini", 3);
    test::RecordingPrompter prompts;
    // Broken.ini comes first in the list to show that a failed write does not end the loop; the
    // false result covers the whole list.
    EXPECT_FALSE(
        IniSaveDataFiles(file("Groups"), {"Broken.ini", "Cows.ini"}, "C0", "Mask", "0.0", true));
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown.first().contains(QDir::toNativeSeparators(file("Groups/Broken.ini"))))
        << prompts.shown.first().toStdString();
    EXPECT_EQ(IniReadData(file("Groups/Cows.ini"), "C0", "Mask", ""),
              "0.0"); // the others are written
    EXPECT_TRUE(IniSaveDataFiles(file("Groups"), {"Cows.ini"}, "C0", "Mask", "0.00", true));

    try {
        // Unlike the plain functions, the command turns a failed write into an exception whose
        // message repeats the command and its arguments.
        RunColumnEditorCommand(dir.path(), {"AddKey", "Broken", "Columns", "Mask", "0.00"});
        ADD_FAILURE() << "no error";
    } catch (const InOutError &e) {
        EXPECT_TRUE(e.message().contains("[ColumnEditor] AddKey,Broken,Columns,Mask,0.00"))
            << e.message().toStdString();
    }
    // The command showed one message of its own before it threw.
    EXPECT_EQ(prompts.shown.size(), 2);
    // A Position that is no number is reported but is no failure to write.
    test::TempFolders::writeFile(file("Groups/Cows.ini"), "[Settings]\r\n[A]\r\nPosition=x\r\n");
    // Removing the folder leaves the unreadable Position as the only trouble in Groups.
    QDir(file("Groups")).rmdir("Broken.ini");
    EXPECT_NO_THROW(RunColumnEditorCommand(dir.path(), {"AddColumnGroups", "New", "0", "N", "D"}));
    EXPECT_EQ(prompts.shown.size(), 3);
}

TEST_F(ColumnFilesTest, ANameThatLeavesTheFolderIsRefused)
{
    // An empty path is the sign of refusal.
    EXPECT_TRUE(ColumnFilePath(dir.path(), "../x.ini").isEmpty());
    EXPECT_TRUE(ColumnFilePath(dir.path(), "..").isEmpty());
    test::RecordingPrompter prompts;
    // A refused name counts as a failure with one message, and no file appears outside the folder.
    EXPECT_FALSE(IniPositionRebuildFiles(dir.path(), {"../escape.ini"}));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("../escape.ini")));
    EXPECT_EQ(prompts.shown.size(), 1);
}

} // namespace
} // namespace qw
