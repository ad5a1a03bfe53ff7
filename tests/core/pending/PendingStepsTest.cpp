/*
 * Exercises the list of work left for the next start: steps are added for a database path, run in
 * the order they were added, and kept in a JSON file in the database's folder while some remain. A
 * single test takes the list from empty to full and back, with a recording prompter in place of
 * the screen so the shown texts can be compared.
 */
#include "core/Errors.h"
#include "core/pending/PendingSteps.h"
#include "support/RecordingPrompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qw;

namespace {

QStringList kinds(const QList<pending::Work> &steps)
{
    QStringList names;
    for (const pending::Work &s : steps)
        names << s.kind + ":" + s.detail;
    return names;
}

} // namespace

TEST(PendingSteps, TheNextStartDoesWhatWasLeftInOrderAndKeepsWhatFailed)
{
    QTemporaryDir farm;
    const QString database = farm.filePath("Data/Master.db");
    EXPECT_TRUE(pending::steps(database).isEmpty());
    // The Data folder does not exist yet, so this first add must create it.
    pending::add(database, pending::NoticeKind, "first");
    pending::add(database, pending::NoticeKind, "cannot yet");
    pending::add(database, "Unknown", "for a later program");
    pending::add(database, pending::NoticeKind, "line 1\rline \"2\"");
    EXPECT_TRUE(QFile::exists(farm.filePath("Data/PendingSteps.json")));

    test::RecordingPrompter prompts;
    // A notice that cannot be shown stays for the next start; its error is reported and the
    // others are shown.
    prompts.onShow = [](const QString &text) {
        if (text == "cannot yet")
            throw InOutError("no window");
    };
    pending::runAll(database);
    // The prompter records a text before onShow throws, so the failed notice stands ahead of its
    // error.
    EXPECT_EQ(prompts.shown,
              QStringList({"first", "cannot yet", "An Error Has Occurred.\r\rError: no window",
                           "line 1\rline \"2\""}));
    EXPECT_EQ(kinds(pending::steps(database)),
              QStringList({"Notice:cannot yet", "Unknown:for a later program"}));

    prompts.onShow = {};
    prompts.shown.clear();
    pending::runAll(database);
    EXPECT_EQ(prompts.shown, QStringList({"cannot yet"}));
    pending::remove(database, "Unknown");
    EXPECT_TRUE(pending::steps(database).isEmpty());
    EXPECT_FALSE(QFile::exists(farm.filePath("Data/PendingSteps.json")));
    // Hidden files are listed too, so a leftover temporary file would also fail this.
    EXPECT_TRUE(QDir(farm.filePath("Data")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
