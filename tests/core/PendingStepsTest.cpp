/*
 * Checks the queue of postponed steps kept in a farm folder: which steps a run carries out, which
 * stay queued, and that the file goes once none are left.
 */
#include "core/Errors.h"
#include "core/PendingSteps.h"
#include "support/RecordingPrompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qw;

namespace {

// A step added without a detail ends in a bare colon, such as "Broken:".
QStringList kinds(const QList<pending::Step> &steps)
{
    QStringList names;
    for (const pending::Step &s : steps)
        names << s.kind + ":" + s.detail;
    return names;
}

} // namespace

TEST(PendingSteps, TheNextStartDoesWhatWasLeftInOrderAndKeepsWhatFailed)
{
    QTemporaryDir farm;
    QStringList done;
    pending::registerKind("Recount", [&](const QString &detail) { done << "recount " + detail; });
    pending::registerKind("Broken", [](const QString &) { throw InOutError("cannot yet"); });
    // A step that adds another: the list is read afresh after each.
    pending::registerKind("Chain", [&](const QString &) { pending::add(farm.path(), "Recount", "added"); });

    EXPECT_TRUE(pending::steps(farm.path()).isEmpty());
    pending::add(farm.path(), "Recount", "H1");
    pending::add(farm.path(), "Broken");
    pending::add(farm.path(), "Unknown", "for a later program");
    pending::add(farm.path(), "Chain");
    // The carriage return and quotes must come back unchanged from the stored file.
    pending::add(farm.path(), "Recount", "line 1\rline \"2\"");
    EXPECT_TRUE(QFile::exists(farm.filePath("Data/PendingSteps.json")));

    test::RecordingPrompter prompts;
    pending::runAll(farm.path());
    EXPECT_EQ(done, QStringList({"recount H1", "recount line 1\rline \"2\""}));
    EXPECT_EQ(prompts.shown, QStringList({"An Error Has Occurred.\r\rError: cannot yet"}));
    // "Chain" ran and is gone, but the step it added waits for the next run, so "recount added" is
    // not yet in done.
    EXPECT_EQ(kinds(pending::steps(farm.path())),
              QStringList({"Broken:", "Unknown:for a later program", "Recount:added"}));

    pending::remove(farm.path(), "Broken");
    pending::remove(farm.path(), "Unknown");
    pending::runAll(farm.path());
    EXPECT_TRUE(pending::steps(farm.path()).isEmpty());
    EXPECT_FALSE(QFile::exists(farm.filePath("Data/PendingSteps.json")));
    // Hidden files count too, so a leftover working file would also fail here.
    EXPECT_TRUE(QDir(farm.filePath("Data")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // These two handlers hold references to done and farm, which die with the test; "Broken"
    // captures nothing and may stay registered.
    for (const char *kind : {"Recount", "Chain"})
        pending::registerKind(kind, [](const QString &) {}); // nothing of this test outlives it
}
