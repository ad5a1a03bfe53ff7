#include "platform/DialogFolders.h"
#include "platform/Registry.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qw;

namespace {

// A program folder, a data folder and a folder of the farmer's own, with the per-user store in
// a temporary file.
class DialogFoldersTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString program = root.filePath("bin");
    QString data = root.filePath("Farm");
    QString own = root.filePath("Downloads");

    void SetUp() override
    {
        for (const QString &f : {program, data, own, data + "/Data"})
            QDir().mkpath(f);
        Registry::setStoreFile(root.filePath("Registry.ini"));
        DialogFolders::setOwnFolders([this] { return QStringList{program, data}; });
    }
    void TearDown() override
    {
        DialogFolders::setOwnFolders({});
        Registry::setStoreFile({});
    }
};

TEST_F(DialogFoldersTest, NeverOpensInTheProgramsOwnFoldersButInTheFarmersHome)
{
    const QString home = QDir::homePath();
    const struct {
        QString suggested, expected;
    } cases[] = {
        {program + "/InCalf.csv", home + "/InCalf.csv"},
        {data, home},
        {data + "/Data", home},
        {"/", home},
        {"", home},
        {"Report.pdf", home + "/Report.pdf"}, // a bare name: no folder was suggested
        {root.filePath("gone/1234567.101"), home + "/1234567.101"},
        {own + "/Backup.QWX", own + "/Backup.QWX"},
        {own, own},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DialogFolders::startPath("Quillowen Backup (*.QWX)", c.suggested), c.expected)
            << c.suggested.toStdString();
}

TEST_F(DialogFoldersTest, OpensWhereThatKindOfFileWasLastChosen)
{
    EXPECT_EQ(DialogFolders::kinds("Quillowen Backup Files (*.QWB *.QWX);;All files (*)"),
              QStringList({"qwb", "qwx"}));
    DialogFolders::remember("Quillowen Backup (*.QWX)", own + "/Quillowen Backup 2024-06-20.QWX");
    // The restore's dialog names backups too, so it opens where the last backup went.
    EXPECT_EQ(DialogFolders::startPath("Quillowen Backup Files (*.QWB *.QWX)", data), own);
    EXPECT_EQ(DialogFolders::startPath("Quillowen Backup (*.QWX)", data + "/Quillowen Backup.QWX"),
              own + "/Quillowen Backup.QWX");
    // Other kinds keep their own; a cancelled dialog changes nothing.
    EXPECT_EQ(DialogFolders::startPath("Herd Test Files (*.103 *.DIF)", data), QDir::homePath());
    DialogFolders::remember("Herd Test Files (*.103 *.DIF)", "");
    EXPECT_EQ(DialogFolders::startPath("Herd Test Files (*.103 *.DIF)", data), QDir::homePath());
    // A folder since removed is passed over.
    QDir(own).removeRecursively();
    EXPECT_EQ(DialogFolders::startPath("Quillowen Backup (*.QWX)", ""), QDir::homePath());
}

} // namespace
