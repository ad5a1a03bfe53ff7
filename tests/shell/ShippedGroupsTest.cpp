/*
 * Runs the shipped group files against a small farm and checks that their SQL, their rows in the
 * database and their column layouts agree. The fixture builds ten cows in two herds, and members()
 * puts a group's SQL through the farm's cow dataset to get the cows it selects.
 * shippedGroupNames() reads the names from the folder, so the tests follow the files that are
 * there and not a fixed list. A group file added without an entry in the expected table therefore
 * fails.
 */
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "platform/IniFile.h"
#include "shell/GroupFiles.h"
#include "support/QtPrinting.h"
#include "support/TestFarm.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace qw;

namespace {

// QW_RESOURCES_DIR must be set: without it the path becomes "/Groups".
QString shippedGroups()
{
    return qEnvironmentVariable("QW_RESOURCES_DIR") + "/Groups";
}

QStringList shippedGroupNames()
{
    QStringList names;
    // Cuts the four characters of ".txt", so "Dry Cows.txt" gives "Dry Cows".
    for (const QString &file : QDir(shippedGroups()).entryList({"*.txt"}, QDir::Files))
        names << file.chopped(4);
    // Callers compare whole lists, so they must sort theirs without regard to case as well.
    names.sort(Qt::CaseInsensitive);
    return names;
}

// A herd in which every shipped group has members and non-members.
class ShippedGroupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        farm.folders().copyShippedDataFiles();
        farm.addHerd("H1");
        farm.addHerd("H2");
        // Day numbers, so plain arithmetic moves a date: the mating falls 50 days after the
        // calving.
        const double calved = 45400, mated = 45450;
        farm.addCow("H1", 1, "Fresh", "In Milk", {{"CalvingDate", calved}});
        farm.addCow(
            "H1", 2, "Mated", "In Milk",
            {{"CalvingDate", calved}, {"LastMatingDate", mated}, {"LastMatingSireID", "B1"}});
        // Calved on day 45100, mated on 45200 and dried off on 45340. The confirmed pregnancy puts
        // her in "Confirmed In Calf" and keeps her out of "Mated Not Confirmed".
        farm.addCow("H1", 3, "In Calf", "Dry",
                    {{"CalvingDate", calved - 300},
                     {"DryOffDate", calved - 60},
                     {"LastMatingDate", calved - 200},
                     {"LastMatingSireID", "B1"},
                     {"ConfirmPreg", -1}});
        farm.addCow("H1", 4, "Heifer", "Heifer");
        farm.addCow("H1", 5, "Yearling", "Yearling");
        farm.addCow("H1", 6, "Calf", "Calf");
        // The one cow with an unchecked vet check, which makes her the whole "Vet Check List".
        farm.addCow("H1", 7, "Culled", "In Milk",
                    {{"CalvingDate", calved}, {"VetCheck", "Unchecked"}, {"UserStatus", "CULL"}});
        farm.addCow("H1", 8, "Keep Empty", "In Milk",
                    {{"CalvingDate", calved}, {"UserStatus", "Do Not Join"}});
        // Marked CULL like cow 7 but already terminated, so "Cull Cows" must leave her out.
        farm.addCow(
            "H1", 9, "Gone", "Sold",
            {{"TerminationDate", calved + 10}, {"TerminationCode", "S"}, {"UserStatus", "CULL"}});
        // Stands in the other herd: a group that ignored its herd code would list her.
        farm.addCow("H2", 10, "Elsewhere", "In Milk", {{"CalvingDate", calved}});
    }

    QStringList members(const QString &group)
    {
        // The dataset belongs to the farm and is used again for each group, so it is closed before
        // it gets new SQL.
        db::Dataset &cows = farm.dm().qCow;
        cows.close();
        cows.setSql(GroupCowListLines(group, "H1"));
        cows.open();
        QStringList ids;
        for (int row = 0; row < cows.recordCount(); ++row)
            ids << cows.textOf(row, cows.fieldIndex("CowID"));
        // Sorts as text, where "10" comes before "2"; the expected lists hold single digits and
        // are not affected.
        ids.sort();
        return ids;
    }

    test::TestFarm farm;
};

} // namespace

TEST_F(ShippedGroupsTest, EveryGroupRunsOnTheFarmAndHoldsItsCows)
{
    const QList<QPair<QString, QStringList>> expected = {
        {"All Animals Currently In Herd", {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"All Animals Ever In Herd", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {"Milking Cows", {"1", "2", "7", "8"}},
        {"Dry Cows", {"3"}},
        {"Heifers", {"4"}},
        {"Yearlings", {"5"}},
        {"Calves", {"6"}},
        {"Not Mated Since Calving", {"1", "7", "8"}},
        {"Mated Not Confirmed", {"2"}},
        {"Confirmed In Calf", {"3"}},
        {"Vet Check List", {"7"}},
        {"Cull Cows", {"7"}},
        {"Do Not Join", {"8"}},
        {"Sold And Dead", {"9"}},
    };
    QStringList covered;
    for (const auto &[group, ids] : expected) {
        EXPECT_EQ(members(group), ids) << group.toStdString();
        covered << group;
    }
    // Proves that the table above names each shipped group once, with none left out.
    covered.sort(Qt::CaseInsensitive);
    EXPECT_EQ(covered, shippedGroupNames());
}

TEST_F(ShippedGroupsTest, TheGroupsTableOfANewFarmNamesTheShippedFiles)
{
    QStringList rows;
    db::Statement st = db::jet::prepare(farm.dm().db, "SELECT GroupName FROM Groups");
    while (st.step())
        rows << st.value(0).toString();
    rows.sort(Qt::CaseInsensitive);
    EXPECT_EQ(rows, shippedGroupNames());
    // Default.ini has no .txt beside it in the list of names, so it is checked by itself.
    EXPECT_TRUE(QFile::exists(shippedGroups() + "/Default.ini"));
}

TEST_F(ShippedGroupsTest, ConditionsAreOnesTheGroupEditorReadsBack)
{
    // The editor gives a condition to the field whose FieldName follows its opening bracket.
    QStringList fields;
    db::Statement st = db::jet::prepare(farm.dm().db, "SELECT FieldName FROM GroupFields");
    while (st.step())
        fields << st.value(0).toString();
    for (const QString &group : shippedGroupNames()) {
        const QStringList lines = ReadGroupFile(group);
        // Stops here on a short file, as the fixed positions read below need their lines to exist.
        ASSERT_GE(lines.size(), 4) << group.toStdString();
        EXPECT_EQ(lines.first(), "SELECT Cow.*");
        EXPECT_EQ(lines.at(1), "FROM Cow,Options");
        EXPECT_TRUE(lines.at(2).startsWith("WHERE ("));
        EXPECT_EQ(lines.last(), "ORDER BY Cow.CowID");
        // Takes the lines between FROM and ORDER BY: a file of four lines gives one condition, the
        // third line.
        for (QString condition : lines.mid(2, lines.size() - 3)) {
            condition.remove(QRegularExpression("^(WHERE|AND) "));
            const bool attached = std::any_of(fields.begin(), fields.end(), [&](const QString &f) {
                // Skips the opening bracket and compares as many characters as the field name has.
                return condition.mid(1, f.size()) == f;
            });
            EXPECT_TRUE(attached) << group.toStdString() << ": " << condition.toStdString();
        }
    }
}

TEST_F(ShippedGroupsTest, ColumnLayoutsMatchTheCowList)
{
    // Calculated fields of the cow list that the printed list computes too.
    const QSet<QString> calculated = {"AgeInMonths",  "DaysInMilk",    "CalvingToConception",
                                      "NextCycleDue", "ExCalvingDate", "WeeksInCalf",
                                      "DaysInCalf",   "DryOffDue",     "Sample"};
    QStringList layouts = shippedGroupNames();
    layouts << "Default";
    for (const QString &group : layouts) {
        const QString path = shippedGroups() + "/" + group + ".ini";
        QFile raw(path);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = raw.readAll();
        // Equal counts mean that no line feed stands without its carriage return.
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "CR LF: " << group.toStdString();

        const IniFile ini(path);
        QStringList sections = ini.readSections();
        ASSERT_FALSE(sections.isEmpty());
        // Takes "Settings" off the list, which leaves the column sections for the loop below.
        EXPECT_EQ(sections.takeFirst(), "Settings");
        EXPECT_TRUE(sections.contains(ini.readString("Settings", "Sort1")));
        QList<int> positions;
        int selected = 0;
        for (const QString &section : sections) {
            // A missing position reads as -1, which sorts first and fails the comparison with 0.
            positions << ini.readInteger(section, "Position", -1);
            selected += ini.readInteger(section, "Selected", 0);
            const QString data = ini.readString(section, "Data");
            EXPECT_TRUE(calculated.contains(data) || farm.dm().TestSQLField("Cow", "Cow." + data))
                << group.toStdString() << ": " << data.toStdString();
            const QString order = ini.readString(section, "OrderSQL");
            // Preparing is enough to find an unknown column or bad syntax; the query is not run.
            EXPECT_NO_THROW(
                db::jet::prepare(farm.dm().db, "SELECT Cow.* FROM Cow, Options ORDER BY " + order))
                << order.toStdString();
            EXPECT_TRUE(QStringList({"String", "Number", "Date"})
                            .contains(ini.readString(section, "DataType")));
        }
        // Once sorted, the positions must be 0, 1, 2 and so on. A duplicate or a gap shows up at
        // its index: 0, 1, 1, 3 fails at 2.
        std::sort(positions.begin(), positions.end());
        for (int i = 0; i < positions.size(); ++i)
            EXPECT_EQ(positions.at(i), i) << group.toStdString();
        EXPECT_GE(selected, 3) << group.toStdString();
    }
}
