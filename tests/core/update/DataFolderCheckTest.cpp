#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/settings/DataFolderCheck.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qw;
using qw::test::ScriptedPrompter;
using qw::test::TempFolders;
using Answer = qw::Prompter::Answer;

namespace {

struct DataFolderCheckTest : ::testing::Test {
    TempFolders folders;
    QTemporaryDir elsewhere;
    Tdm tdm;

    // A data folder as the program has it set: DataLocation, and the data module pointed at it.
    void setDataFolder(const QString &folder)
    {
        WriteConfig("Settings", "DataLocation", folder);
        DataPath = folder;
        tdm.SetDB(QDir(folder).filePath("Data/Master.db"));
    }
    // A folder with a farm in it (a database file's header is enough to count as one).
    QString farmFolder(const QString &name)
    {
        const QString folder = elsewhere.filePath(name);
        TempFolders::writeFile(QDir(folder).filePath("Data/Master.db"),
                               QString::fromLatin1("SQLite format 3"));
        QFile f(QDir(folder).filePath("Data/Master.db"));
        f.open(QIODevice::Append);
        f.write(QByteArray(100, '\0'));
        return folder;
    }
};

} // namespace

TEST_F(DataFolderCheckTest, AFirstStartMakesItsFarmWithoutAWord)
{
    ScriptedPrompter prompts; // nothing is asked
    EXPECT_EQ(ConfirmDataFolder(tdm), DataFolderDecision::Open);
    // An empty data folder set by hand on a first start is where the farm is to be.
    setDataFolder(elsewhere.filePath("New Farm"));
    QDir().mkpath(DataPath);
    EXPECT_EQ(ConfirmDataFolder(tdm), DataFolderDecision::Open);
}

TEST_F(DataFolderCheckTest, AMissingDataFolderGivesTheChoiceNotAnEmptyFarm)
{
    const QString gone = elsewhere.filePath("Moved Away");
    setDataFolder(gone);
    {
        ScriptedPrompter prompts;
        prompts.expectYesNoCancel(MissingDataFolderQuestion(gone), Answer::Cancel);
        EXPECT_EQ(ConfirmDataFolder(tdm), DataFolderDecision::Stop);
        prompts.expectYesNoCancel(MissingDataFolderQuestion(gone), Answer::No);
        EXPECT_EQ(ConfirmDataFolder(tdm), DataFolderDecision::Open); // a new farm, asked for
    }
    EXPECT_FALSE(QDir(gone).exists()); // made only by the opening that follows
    EXPECT_EQ(DataPath, gone);

    // Choosing the folder where the farm is now: a cancelled chooser asks again.
    const QString found = farmFolder("Farm Now");
    ScriptedPrompter prompts;
    prompts.expectYesNoCancel(MissingDataFolderQuestion(gone), Answer::Yes)
        .expectChooseFolder("Choose the farm's data folder", "")
        .expectYesNoCancel(MissingDataFolderQuestion(gone), Answer::Yes)
        .expectChooseFolder("Choose the farm's data folder", found + "/Data");
    EXPECT_EQ(ConfirmDataFolder(tdm), DataFolderDecision::Open);
    EXPECT_EQ(DataPath, found);
    EXPECT_EQ(ReadConfig("Settings", "DataLocation", ""), found);
    EXPECT_EQ(tdm.DatabaseFile(), QDir(found).filePath("Data/Master.db"));
}

TEST_F(DataFolderCheckTest, AFolderWithoutTheFarmKeptBeforeIsNamed)
{
    WriteConfig("Settings", "RecalcGroups", "N"); // a start has reached its groups before
    const QString empty = elsewhere.filePath("Empty");
    QDir().mkpath(empty + "/Data");
    setDataFolder(empty);
    {
        ScriptedPrompter prompts;
        prompts.expectYesNoCancel(NoFarmInDataFolderQuestion(empty), Answer::No);
        EXPECT_EQ(ConfirmDataFolder(tdm), DataFolderDecision::Open);
    }
    // Dated copies are a farm: the opening offers to restore one.
    TempFolders::writeFile(empty + "/Data/2024-03-15.db", "copy");
    ScriptedPrompter prompts;
    EXPECT_EQ(ConfirmDataFolder(tdm), DataFolderDecision::Open);
}
