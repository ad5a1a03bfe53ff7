/*
 * Checks how a damaged farm database is replaced by a dated copy: finding the newest copy that is
 * sound, describing both files to the user, putting the copy in place and telling the user at the
 * next start where the damaged file went. The fixture builds a Data folder in a temporary
 * directory and fills it with real farm databases, cut-off ones and plain garbage. The tests then
 * follow the order of a recovery, from CheckBackup through the question to RestoreDatedCopy and
 * the pending notice. The wording of the texts is tested apart, without files.
 */
#include "core/Errors.h"
#include "core/backup/Recovery.h"
#include "core/db/Database.h"
#include "core/db/NewFarm.h"
#include "core/pending/PendingSteps.h"
#include "support/ScriptedPrompter.h"
#include "support/TableDump.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace qw;

namespace {

class RecoveryTest : public ::testing::Test {
protected:
    // The temporary directory starts out empty, so its Data folder must be made before a file can
    // be written there.
    RecoveryTest() { QDir().mkpath(data()); }
    QString data() const { return dir_.filePath("Data"); }
    QString file(const QString &name) const { return QDir(data()).filePath(name); }
    QStringList files() const
    {
        // Hidden files are listed too, so a before-and-after comparison notices them as well.
        return QDir(data()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Makes a real farm database with one herd and the given number of cows. Cow 2 of herd COPY,
    // for example, is inserted as ('N2', 'COPY', 2), because %1 is filled in at both of its
    // places.
    void farm(const QString &name, const QString &herd, int cows = 0)
    {
        db::Database db;
        db.open(file(name));
        db::createFarmDatabase(db);
        db.exec(QStringLiteral("INSERT INTO Herd (HerdCode) VALUES ('%1')").arg(herd));
        for (int cow = 1; cow <= cows; ++cow)
            db.exec(QStringLiteral(
                        "INSERT INTO Cow (NationalID, HerdCode, CowID) VALUES ('N%1', '%2', %1)")
                        .arg(cow)
                        .arg(herd));
        db.close();
        // A copy is meant to be one file. Log files left beside it would add names to the folder
        // listing that the tests do not expect.
        for (const char *suffix : {"-wal", "-shm"})
            QFile::remove(file(name) + QLatin1String(suffix));
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString &name) const
    {
        // A file that cannot be opened reads as empty, the same as an empty file, so the tests ask
        // QFileInfo::exists when absence is the point.
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(RecoveryTest, OffersTheNewestSoundCopyAndPutsItInPlace)
{
    write("Master.db", "garbage where a database was");
    write("Master.db-wal", "its log");
    farm("2024-03-15.db", "SOUND");
    farm("2024-03-16.db", "DAMAGED");
    QByteArray damaged = read("2024-03-16.db");
    // Half a database keeps its valid name and a newer date, so it is passed over only if the
    // contents are examined and not just the file name.
    damaged.truncate(damaged.size() / 2);
    write("2024-03-16.db", damaged);
    // Names that look like copies but are not dates, and files that are never candidates.
    write("2024-13-45.db", read("2024-03-15.db"));
    // This file and the one before it hold a sound database, so nothing but their impossible dates
    // can rule them out.
    write("9999-99-99.db", read("2024-03-15.db"));
    write("Master_Damaged.bak", "an older damaged database");
    const QStringList before = files();

    EXPECT_EQ(CheckBackup(dir_.path()), QDate(2024, 3, 15));
    EXPECT_EQ(files(), before); // the look changed nothing

    RestoreDatedCopy(dir_.path(), QDate(2024, 3, 15));
    EXPECT_EQ(read("Master.db"), read("2024-03-15.db"));
    EXPECT_EQ(read("Master_Damaged.bak"), "garbage where a database was");
    // The log has to move along with the damaged database. Left beside Master.db, it would belong
    // to a file that is no longer there and stand next to the restored one.
    EXPECT_EQ(read("Master_Damaged.bak-wal"), "its log");
    EXPECT_FALSE(QFileInfo::exists(file("Master.db-wal")));
    EXPECT_TRUE(files().filter("Backup-").isEmpty());

    // A second recovery replaces the earlier set-aside file.
    write("Master.db", "damaged again");
    RestoreDatedCopy(dir_.path(), QDate(2024, 3, 15));
    EXPECT_EQ(read("Master_Damaged.bak"), "damaged again");
    // This time the damaged database had no log, so the one set aside by the first recovery must
    // go too; it does not belong to the new damaged file.
    EXPECT_FALSE(QFileInfo::exists(file("Master_Damaged.bak-wal")));
}

TEST_F(RecoveryTest, TheQuestionComparesBothFilesAndTheNextStartSaysWhereTheDamagedOneIs)
{
    farm("2024-03-15.db", "COPY", 3);
    write("Master.db", "garbage where a database was");
    const QString comparison = RecoveryComparison(dir_.path(), QDate(2024, 3, 15));
    // The time is taken before the restore, which moves this file away and puts another under its
    // name.
    const QDateTime changed = QFileInfo(file("Master.db")).lastModified();
    EXPECT_EQ(comparison,
              QStringLiteral("Your database Master.db: last changed %1 %2, its records "
                             "cannot be counted.\rThe copy 2024-03-15.db: made "
                             "15/03/2024, 3 cows, 0 events.")
                  .arg(changed.date().toString("d/MM/yyyy"), changed.time().toString("HH:mm")));
    const QString question =
        RestoreCopyQuestion(dir_.path(), QDate(2024, 3, 15), QDate(2024, 3, 16));
    // The 26 characters chopped off are the two line breaks and the 24 of "Do you wish to
    // continue?". The comparison goes in at that point and the question follows it again.
    EXPECT_TRUE(question.startsWith(
        RestoreCopyWarning(QDate(2024, 3, 15), QDate(2024, 3, 16)).chopped(26)));
    EXPECT_TRUE(question.endsWith("lost.\r\r" + comparison + "\r\rDo you wish to continue?"));

    RestoreDatedCopy(dir_.path(), QDate(2024, 3, 15));
    // The restore leaves one notice among the pending steps of the new Master.db, to be shown at
    // the next start.
    const QList<pending::Work> steps = pending::steps(file("Master.db"));
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps.first().kind, pending::NoticeKind);
    EXPECT_TRUE(steps.first().detail.contains(QDir::toNativeSeparators(file("Master_Damaged.bak"))))
        << steps.first().detail.toStdString();
    {
        // The next start says it once.
        test::ScriptedPrompter prompts;
        // One message is scripted for two runs: the first shows the notice and uses up the step,
        // so the second has nothing to say.
        prompts.expectInformation(SetAsideNotice(file("Master_Damaged.bak"), QDate(2024, 3, 15)));
        pending::runAll(file("Master.db"));
        pending::runAll(file("Master.db"));
    }
}

TEST_F(RecoveryTest, NoSoundCopyMeansNoBackupFound)
{
    write("2024-03-16.db", "not a database");
    // An invalid date is the answer when no copy is sound, and the status text turns it into "No
    // Backup Found". Restoring a day that has no copy throws.
    EXPECT_FALSE(CheckBackup(dir_.path()).isValid());
    EXPECT_EQ(ConnectionStatusText({}, QDate(2024, 3, 16)),
              "Database Connection Failed! - No Backup Found");
    EXPECT_THROW(RestoreDatedCopy(dir_.path(), QDate(2024, 3, 10)), InOutError);
}

TEST(RecoveryTexts, TellHowOldTheCopyIs)
{
    const QDate today(2024, 3, 16);
    // Today and yesterday have words of their own in the status, and other ages are counted: from
    // 6 to 16 March is 10 days. The warning says "0 days" for today, and the two spaces before
    // "yesterday" are part of the expected text.
    const struct {
        QDate found;
        const char *status;
        const char *age; // as the warning gives it
    } cases[] = {
        {QDate(2024, 3, 16), "Backup Found 16/03/24 Today", "made 0 days ago."},
        {QDate(2024, 3, 15), "Backup Found 15/03/24 Yesterday", "made  yesterday."},
        {QDate(2024, 3, 6), "Backup Found 06/03/24 (10 Days Old)", "made 10 days ago."},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BackupFoundText(c.found, today), QLatin1String(c.status));
        const QString warning = RestoreCopyWarning(c.found, today);
        EXPECT_TRUE(warning.contains(QLatin1String(c.age))) << warning.toStdString();
    }
    EXPECT_EQ(
        RestoreCopyWarning(QDate(2024, 3, 13), today),
        "*** WARNING - Please Read Carefully *** \r\rThis will replace your damaged Quillowen "
        "database with a backup copy made 3 days ago. All events entered since this backup "
        "was taken are lost.\r\rDo you wish to continue?");
}
