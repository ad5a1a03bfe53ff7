#include "DataTransferFixture.h"

#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "core/backup/BackupArchive.h"
#include "core/backup/InternalBackup.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::test;

namespace {

class DataSecurityTest : public ::testing::Test, public DataTransferFixture {};

// A backup saved under a name without an extension gets ".QWX", remembers its folder and makes
// the data-copy offer; restoring it brings back what was deleted since and asks for the groups
// to be counted again.
TEST_F(DataSecurityTest, ABackupWrittenThenRestoredBringsTheFarmBack)
{
    const QString daisy = farm.addCow({.cowId = 25, .name = QStringLiteral("Daisy")});
    const QString folder = programPath(QStringLiteral("Backups"));
    QDir().mkpath(folder);
    const QString archive = folder + QStringLiteral("/Friday.QWX");
    // The backup ends with a word of where it went.
    prompts.expectSaveFile(QStringLiteral("Backup"), folder + QStringLiteral("/Friday"))
        .expectInformation(QStringLiteral("Backup written to ") + QDir::toNativeSeparators(archive)
                           + QStringLiteral("."));
    ASSERT_TRUE(transfer.BackupFile());
    EXPECT_TRUE(QFileInfo(archive).isFile());
    EXPECT_EQ(setting("BackupPath"), QFileInfo(folder).absoluteFilePath());
    EXPECT_EQ(dataCopyOffers, 1);

    // The restore names the backup's date and asks first; Enter keeps the farm as it is.
    const QDateTime made = BackupDate(archive);
    EXPECT_LE(std::abs(made.secsTo(QDateTime::currentDateTime())), 120);
    const QString when =
        LocalDateStr(made.date()) + QStringLiteral(" at ") + made.toString(QStringLiteral("HH:mm"));
    const QString question =
        QStringLiteral("Replace the farm with the backup made on ") + when + QStringLiteral("?\r\r")
        + QDir::toNativeSeparators(archive)
        + QStringLiteral("\r\rThe farm as it is now is kept as today's copy in the Data folder.");
    dm.RunSQL(QStringLiteral("DELETE * FROM Cow"));
    prompts.expectOpenFile(QStringLiteral("Restore"), archive)
        .expectEnter(ScriptedPrompter::Kind::YesNo, question);
    EXPECT_FALSE(transfer.RestoreFromFile());
    EXPECT_TRUE(farm.cow(daisy).isEmpty());

    // It ends with a word of the backup restored and of the file that keeps the farm as it was.
    prompts.expectOpenFile(QStringLiteral("Restore"), archive)
        .expectYesNo(question, Prompter::Answer::Yes)
        .expectInformation(
            QStringLiteral("Farm restored from the backup made on ") + when
            + QStringLiteral(".\r\rThe farm as it was before is kept as ")
            + QDir::toNativeSeparators(QStringLiteral("Data/") + datedCopyName(qw::clock().today()))
            + QStringLiteral("."));
    EXPECT_TRUE(transfer.RestoreFromFile());
    EXPECT_EQ(farm.cow(daisy).value(QStringLiteral("Name")).toString(), QStringLiteral("Daisy"));
    EXPECT_EQ(setting("RecalcGroups"), QStringLiteral("Y"));
    EXPECT_TRUE(QFileInfo::exists(
        QDir(DataPath).filePath(QStringLiteral("Data/") + datedCopyName(qw::clock().today()))));
}

TEST_F(DataSecurityTest, CancelledDialogsWriteNothingButTheGroupRecount)
{
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("LastFerrowickUpload"),
                QStringLiteral("1/1/2024"));
    prompts.expectSaveFile(QStringLiteral("Backup"), {});
    EXPECT_FALSE(transfer.BackupFile());
    EXPECT_EQ(setting("BackupPath"), QStringLiteral("<none>"));
    prompts.expectOpenFile(QStringLiteral("Restore"), {});
    EXPECT_FALSE(transfer.RestoreFromFile());
    EXPECT_EQ(setting("RecalcGroups"), QStringLiteral("Y"));
    EXPECT_EQ(dataCopyOffers + dataCopyReminders, 0);
}

// The support backup mails the archive with the herd's details, a name with a quote included.
TEST_F(DataSecurityTest, TheSupportBackupMailsTheArchiveWithTheHerdsDetails)
{
    dm.RunSQL(QStringLiteral(
        "UPDATE Herd SET Name = 'O''Neill Dairy', Address3 = 'Cobden', Postcode = '3266', Phone = '5595 1234'"));
    QString entry, subject;
    QStringList body, files;
    transfer.ops.addressBookSend = [&](const QString &e, const QString &s, const QStringList &b,
                                       const QStringList &f) {
        entry = e, subject = s, body = b, files = f;
        return true;
    };
    prompts.expectYesNo(
        QStringLiteral(
            "This feature sends a backup of your Quillowen data via e-Mail to the Quillowen Support "
            "Team.\r\rThis may take some time depending on your internet connection speed.\r\rOnly "
            "do this if instructed by Quillowen Support\r\rDo you wish to continue?"),
        Prompter::Answer::Yes);
    ASSERT_TRUE(transfer.SupportBackup());
    EXPECT_EQ(entry, QStringLiteral("Quillowen Backup"));
    EXPECT_EQ(subject, QStringLiteral("Data Backup From Quillowen"));
    const QString rule(81, QLatin1Char('-'));
    EXPECT_EQ(body, (QStringList{QStringLiteral("Quillowen Data Backup"), rule,
                                 QStringLiteral("Name : O'Neill Dairy"),
                                 QStringLiteral("Town : Cobden 3266"),
                                 QStringLiteral("Phone: 5595 1234"), rule}));
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QFileInfo(files.first()).isFile());
    EXPECT_EQ(files.first(), QDir(DataPath).filePath(QStringLiteral("Data/QWBackup.QWB")));
    EXPECT_EQ(setting("BackupPath"), QStringLiteral("<none>"));
}

} // namespace
