/*
 * Drives the group editor against a test database and real group files. A condition is applied to
 * a field's row, the resulting statement is written to a file, and loading that file must bring
 * back the same operator, values and text. Conditions that no field takes are held in a separate
 * carried list and must stay in the statement. Other tests look at the cows listed after a change
 * and at what the editor shows for a field.
 */
#include "HerdFixture.h"

#include "core/SharedGlobals.h"

#include <QDir>

using namespace qw;
using namespace qw::test;

namespace {

class GroupEditorTest : public HerdFixture {
protected:
    // The base setup comes first because the window opens on the herds and groups it creates. A
    // failed assertion here makes GoogleTest skip the test body.
    void SetUp() override
    {
        HerdFixture::SetUp();
        herd.OpenGroupsWindow();
        ASSERT_TRUE(herd.editor.isOpen());
    }

    // Applies a condition and checks that it survives the group file: saved, read back into the
    // fields, and built again to the same text, with the same values in the editor.
    void expectRoundTrip(const QString &item, int operatorListIndex, const QStringList &values)
    {
        SCOPED_TRACE(item.toStdString());
        const int row = editorRow(item);
        // A missing field ends only this helper; the calling loop goes on with the next field.
        ASSERT_GE(row, 0);
        // The index is a position in the list the field shows. For a pick list that list has four
        // entries, so index 1 there means "not in" and not the operator numbered 1.
        herd.Apply(row, operatorListIndex, values);
        const QStringList built = herd.editor.Statement();
        farm.writeGroup("Round Trip", built);
        // Loading replaces what Apply left behind, so the checks below see only what could be read
        // from the file.
        herd.editor.LoadQuery("Round Trip");
        EXPECT_EQ(herd.editor.Statement(), built);
        // Equal text alone would not prove much, since a carried condition is also written back
        // unchanged. An empty list shows that a field took it.
        EXPECT_TRUE(herd.editor.carried().isEmpty());
        const GroupEditor::FieldView shown = herd.editor.ShowField(row, "H1");
        EXPECT_EQ(shown.operatorIndex, operatorListIndex);
        EXPECT_EQ(shown.checkList ? shown.checked : shown.values, values);
        // The row is emptied so that the next call builds a statement with its own condition
        // alone.
        herd.Clear(row);
    }
};

} // namespace

TEST_F(GroupEditorTest, EveryFieldTypeAndOperatorSurvivesTheGroupFile)
{
    // ValueBoxCount gives the number of values an operator takes, and the samples follow it: none,
    // one, two, or a free list. The single text value holds an apostrophe to test quoting through
    // the file.
    for (int op = 0; op < 12; ++op) {
        const int boxes = ValueBoxCount(op);
        const QStringList text = boxes == 0   ? QStringList()
                                 : boxes == 1 ? QStringList{"DA'ISY"}
                                 : boxes == 2 ? QStringList{"A", "M"}
                                              : QStringList{"DAISY", "BEL*"};
        const QStringList numbers = boxes == 0   ? QStringList()
                                    : boxes == 1 ? QStringList{"3"}
                                                 : QStringList{"1", "4"};
        // 29/02/2024 exists only because 2024 is a leap year, so it also tests the date check.
        const QStringList dates = boxes == 0   ? QStringList()
                                  : boxes == 1 ? QStringList{"29/02/2024"}
                                               : QStringList{"01/02/2024", "31/03/2024"};
        expectRoundTrip("Name", op, text);
        expectRoundTrip("Cow ID", op, numbers);
        expectRoundTrip("Calving Date", op, dates);
    }
    // Pick lists have four entries: the first two take ticked values, the last two test for empty
    // and not empty and take none.
    for (int entry = 0; entry < 4; ++entry) {
        expectRoundTrip("Status", entry, entry < 2 ? QStringList{"Dry", "In Milk"} : QStringList());
        expectRoundTrip("Cow ID List", entry, entry < 2 ? QStringList{"1", "3"} : QStringList());
    }
}

TEST_F(GroupEditorTest, EveryShippedGroupReadsBackToItsOwnText)
{
    const QDir shipped(qEnvironmentVariable("QW_RESOURCES_DIR") + "/Groups");
    const QStringList files = shipped.entryList({"*.txt"}, QDir::Files);
    // Without this check a wrong or unset resource folder would give no files, and the loop would
    // pass having tested nothing.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        // Drops the ".txt" ending, since groups are loaded by name.
        const QString group = file.chopped(4);
        herd.editor.LoadQuery(group);
        EXPECT_TRUE(herd.editor.carried().isEmpty());
        EXPECT_EQ(herd.editor.Statement(), groupFile(group));
    }
}

TEST_F(GroupEditorTest, ConditionsNoFieldOwnsAreKeptNotDropped)
{
    // A field's row holds one condition, so the first Status condition goes to the field and the
    // second is carried. The equals sign is not one of the operators the editor builds, and the
    // last entry joins two conditions in one.
    farm.writeGroup("Hand Made", TestFarm::groupQuery({"(Cow.Status IN ('Dry'))",
                                                       "(Cow.Status IS NOT NULL)", "(Cow.CowID=3)",
                                                       "((Cow.CowID > 1) OR (Cow.CowID < 0))"}));
    herd.editor.LoadQuery("Hand Made");
    EXPECT_EQ(herd.editor.carried(), QStringList({"(Cow.Status IS NOT NULL)", "(Cow.CowID=3)",
                                                  "((Cow.CowID > 1) OR (Cow.CowID < 0))"}));
    // Editing another field keeps every one of them.
    herd.Apply(editorRow("Name"), OpIsNotNull, {});
    // Conditions taken by fields come first, in row order, so Name stands before Status although
    // it was applied later. The carried ones follow in file order.
    EXPECT_EQ(herd.editor.Conditions(),
              QStringList({"(Cow.Name IS NOT NULL)", "(Cow.Status IN ('Dry'))",
                           "(Cow.Status IS NOT NULL)", "(Cow.CowID=3)",
                           "((Cow.CowID > 1) OR (Cow.CowID < 0))"}));
}

TEST_F(GroupEditorTest, ApplyListsTheMatchingCowsOfTheCurrentHerdOnly)
{
    herd.Apply(editorRow("Status"), 0, {"In Milk"});
    // Cow 7 is in milk too but belongs to H2, so it must not appear.
    EXPECT_EQ(listedCowIds(), QStringList({"1", "2"}));
    EXPECT_EQ(services.GroupCount(), 2);
    // The statement kept for the file has no herd in it.
    for (const QString &line : herd.editor.Statement())
        EXPECT_FALSE(line.contains("HerdCode")) << line.toStdString();
}

TEST_F(GroupEditorTest, APickListNotEqualAlsoTakesEmptyFields)
{
    farm.exec("UPDATE Cow SET UserStatus = 'CULL' WHERE CowID = 1");
    // This group also includes the sold cow 4, which is why it is expected below.
    herd.editor.LoadQuery(AllAnimalsEverInHerd());
    // In SQL, NOT IN is not true for a NULL field, so the added IsNull test is what brings in cows
    // without a user status.
    herd.Apply(editorRow("User Status"), 1, {"CULL"});
    EXPECT_EQ(listedCowIds(), QStringList({"2", "3", "4"}));
}

TEST_F(GroupEditorTest, ARefusedNumberShowsItsMessageAndKeepsTheCondition)
{
    const int row = editorRow("Cow ID");
    herd.Apply(row, OpGreater, {"2"});
    prompts.expectError("'two' is not a number.");
    herd.Apply(row, OpGreater, {"two"});
    // The second Apply failed before changing anything: both the row's condition and the cow list
    // are still those of the first.
    EXPECT_EQ(herd.editor.rows()[std::size_t(row)].condition, "(Cow.CowID > 2)");
    EXPECT_EQ(listedCowIds(), QStringList({"3"}));
}

TEST_F(GroupEditorTest, ShowingAFieldFillsItsBoxesAndPickList)
{
    farm.writeGroup("Dated",
                    TestFarm::groupQuery({"(Cow.CalvingDate BETWEEN #2/1/2024# AND #3/31/2024#)",
                                          "(Cow.Status IN ('Lost'))"}));
    herd.editor.LoadQuery("Dated");
    const GroupEditor::FieldView dates = herd.editor.ShowField(editorRow("Calving Date"), "H1");
    EXPECT_EQ(dates.operatorIndex, OpBetween);
    EXPECT_EQ(dates.boxes, 2);
    EXPECT_EQ(dates.separator, "AND");
    EXPECT_TRUE(dates.dateBoxes);
    EXPECT_EQ(dates.values, QStringList({"01/02/2024", "31/03/2024"}));
    // ShowField also leaves the values in this global list, so it changes shared state besides
    // returning the view.
    EXPECT_EQ(GroupValueList, dates.values);

    // A value the list lacks is added to its items, ticked.
    const GroupEditor::FieldView status = herd.editor.ShowField(editorRow("Status"), "H1");
    EXPECT_EQ(status.operators.size(), 4);
    EXPECT_TRUE(status.checkList);
    EXPECT_TRUE(status.items.contains("Lost"));
    EXPECT_EQ(status.checked, QStringList({"Lost"}));

    // The cow numbers offered are the current herd's.
    const GroupEditor::FieldView ids = herd.editor.ShowField(editorRow("Cow ID List"), "H2");
    EXPECT_EQ(ids.items, QStringList({"7"}));
}
