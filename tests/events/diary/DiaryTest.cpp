/*
 * Runs the diary's add, edit, move, delete, picture, search and print calls on a small farm's
 * database and checks what they leave behind. Notes go in through a form saved by SaveDiaryEntry
 * and are read back with plain SQL, so numbering is checked in the table itself. Moves, edits and
 * deletions act on the row where book.qDiary stands, so tests call standOn first.
 */
#include "core/Common.h"
#include "core/Tdm.h"
#include "events/diary/Diary.h"
#include "shell/report/ReportViewer.h"
#include "support/RecordingViewer.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::test;

namespace {

using Answer = Prompter::Answer;

class DiaryTest : public ::testing::Test {
protected:
    DiaryTest()
    {
        farm.folders().copyShippedFiles();
        farm.folders().copyShippedDataFiles();
        farm.addHerd();
        report::setReportViewer(&viewer);
        book.selected = day;
        book.Display();
    }
    // The viewer is registered by address and is a member of the fixture, so it is unregistered
    // before it is destroyed.
    ~DiaryTest() override { report::setReportViewer(nullptr); }

    void add(const QString &text, const QDate &on)
    {
        DiaryEntryForm form = book.NewEntry();
        form.date = on;
        form.text = text;
        ASSERT_TRUE(SaveDiaryEntry(form));
    }
    // The day's notes in line order, each with its line number ("1 feed").
    QStringList lines(const QDate &on) const
    {
        QStringList out;
        for (const QVariantMap &row :
             farm.rows("SELECT DiaryLine, DiaryText FROM Diary WHERE DiaryDate = " + SQLDate(on)
                       + " ORDER BY DiaryLine"))
            out << row["DiaryLine"].toString() + " " + row["DiaryText"].toString();
        return out;
    }
    void standOn(int line)
    {
        // Display runs first so that notes saved since the list was last filled can be found by
        // their line number.
        book.Display();
        ASSERT_TRUE(book.qDiary.locate("DiaryLine", line));
    }

    ScriptedPrompter prompts;
    SmallFarm farm;
    RecordingViewer viewer;
    DiaryBook book;
    const QDate day{2024, 6, 15};
    const QDate other{2024, 6, 20};
};

} // namespace

TEST_F(DiaryTest, LinesAreKeptAsTypedAndNumberedWithoutGaps)
{
    add("Fed \"Bess\" hay", day);
    add("Vet's visit", day);
    add("Fence fixed", day);
    EXPECT_EQ(lines(day), QStringList({"1 Fed \"Bess\" hay", "2 Vet's visit", "3 Fence fixed"}));

    DiaryEntryForm empty = book.NewEntry();
    prompts.expectInformation("No Diary Entry Entered.");
    EXPECT_FALSE(SaveDiaryEntry(empty));

    standOn(2);
    prompts.expectYesNo("Delete Entry.\r\rAre You Sure?", Answer::Yes);
    EXPECT_TRUE(book.DeleteLine());
    EXPECT_EQ(lines(day), QStringList({"1 Fed \"Bess\" hay", "2 Fence fixed"}));

    // A closed list counts as nothing selected: DeleteLine warns and returns false.
    book.qDiary.close();
    prompts.expectWarning("No Entry Selected To Delete!");
    EXPECT_FALSE(book.DeleteLine());
}

TEST_F(DiaryTest, MovingALineSwapsItWithItsNeighbourButNotPastTheEnds)
{
    add("one", day);
    add("two", day);
    add("three", day);
    standOn(3);
    book.MoveDown();
    standOn(1);
    book.MoveUp();
    EXPECT_EQ(lines(day), QStringList({"1 one", "2 two", "3 three"}));

    // Traced from one, two, three: the first MoveUp gives one, three, two and the second gives
    // three, one, two. The second needs no standOn because the list stays on the moved note.
    standOn(3);
    book.MoveUp();
    EXPECT_EQ(book.qDiary.asString("DiaryText"), "three"); // the list follows the line
    book.MoveUp();
    EXPECT_EQ(lines(day), QStringList({"1 three", "2 one", "3 two"}));
    book.MoveDown();
    EXPECT_EQ(lines(day), QStringList({"1 one", "2 three", "3 two"}));
}

TEST_F(DiaryTest, ALineMovedToAnotherDayGoesLastThereAndClosesItsGap)
{
    add("a", day);
    add("b", day);
    add("c", day);
    add("x", other);
    add("y", other);
    standOn(1);
    DiaryEntryForm form = book.EditEntry();
    EXPECT_EQ(form.caption, "Edit Diary Entry");
    form.date = other;
    form.text = "a 'moved'";
    ASSERT_TRUE(SaveDiaryEntry(form));
    EXPECT_EQ(lines(other), QStringList({"1 x", "2 y", "3 a 'moved'"}));
    EXPECT_EQ(lines(day), QStringList({"1 b", "2 c"}));

    // An edit on the same day keeps the line's place.
    standOn(2);
    form = book.EditEntry();
    form.text = "c2";
    ASSERT_TRUE(SaveDiaryEntry(form));
    EXPECT_EQ(lines(day), QStringList({"1 b", "2 c2"}));
}

TEST_F(DiaryTest, ADayHasOnePictureThatSetReplacesAndClearRemoves)
{
    book.SetImage(2);
    book.SetImage(5);
    EXPECT_EQ(DiaryBook::Images(), (QMap<QDate, int>{{day, 5}}));
    // The map holds one picture per date and would hide a second row for the day, so the table is
    // counted too.
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM DiaryImages").toInt(), 1);
    book.ClearImage();
    EXPECT_TRUE(DiaryBook::Images().isEmpty());
}

TEST_F(DiaryTest, SearchFindsNotesWithQuotesAndPrintsOnlyWithAText)
{
    add("Bess's \"hoof\" trimmed", day);
    add("bess calved", other);
    add("Rain", other);
    for (const QString &text : {QString("s's \"h"), QString("BESS")}) {
        db::Dataset found(&dm->db, "qSearch");
        found.setSql(DiarySearchSQL(text, false));
        found.open();
        EXPECT_EQ(found.recordCount(), text == "BESS" ? 2 : 1) << text.toStdString();
        // "BESS" matches both notes whatever their case, and the one of 20 June must come before
        // the one of 15 June. The text with quotes matches only the hoof note.
        EXPECT_EQ(found.asString("DiaryText"),
                  text == "BESS" ? "bess calved" : "Bess's \"hoof\" trimmed");
    }
    PrintDiarySearch(QString());
    EXPECT_TRUE(viewer.shown.isEmpty());
    PrintDiarySearch("bess");
    ASSERT_EQ(viewer.shown.size(), 1);

    book.PrintList();
    // The viewer keeps earlier reports, so the diary list is the second one, after the search.
    ASSERT_EQ(viewer.shown.size(), 2);
    QStringList texts;
    for (const auto &item : viewer.shown.last().pages.first().items)
        texts << item.text;
    EXPECT_TRUE(texts.contains("Saturday June 15 2024"));
    EXPECT_TRUE(texts.contains("Bess's \"hoof\" trimmed"));
}
