/*
 * Checks the order in which startup steps run and startup windows are made and destroyed.
 * Callbacks write to one log, so a single comparison shows both what happened and when. The
 * failure case uses flags instead, to show that an error stops the later steps and the finishing
 * callback.
 */
#include "core/Errors.h"
#include "shell/StartupSequence.h"
#include "shell/StartupWindows.h"

#include <gtest/gtest.h>

using namespace qw;

TEST(StartupSequence, EachStepShowsItsStatusThenWorksOnce)
{
    StartupSequence sequence;
    QStringList log;
    sequence.onStatus = [&](const QString &text) { log << "status " + text; };
    sequence.onTrace = [&](const QString &line) { log << "trace " + line; };
    sequence.onFinished = [&] { log << "timer enabled"; };
    sequence.addStep("Verifying Database Connection", [&] { log << "open"; });
    // An empty status is not announced, yet statuses() still lists it.
    sequence.addStep("", [&] { sequence.trace("Gestation..OK"); });
    sequence.addStep("Opening Database", [&] { log << "herds"; });
    sequence.run();
    // The second run must add nothing to the log.
    sequence.run();
    EXPECT_EQ(log,
              QStringList({"status Verifying Database Connection", "open", "trace Gestation..OK",
                           "status Opening Database", "herds", "timer enabled"}));
    EXPECT_EQ(sequence.statuses(),
              QStringList({"Verifying Database Connection", "", "Opening Database"}));
}

TEST(StartupSequence, AFailingStepEndsTheSequenceBeforeTheTimer)
{
    StartupSequence sequence;
    bool finished = false, later = false;
    sequence.onFinished = [&] { finished = true; };
    sequence.addStep("Checking User Options",
                     [] { throw Error("'x' is not a valid integer value"); });
    sequence.addStep("Populating Groups", [&] { later = true; });
    EXPECT_THROW(sequence.run(), Error);
    EXPECT_FALSE(later);
    EXPECT_FALSE(finished);
    // A sequence that failed counts as run, too.
    EXPECT_TRUE(sequence.hasRun());
}

TEST(StartupWindows, CreatesInOrderAndDestroysInReverse)
{
    QStringList log;
    // Keeps a reference to the log and writes to it on destruction, so the log must outlive the
    // windows.
    struct Noted : QObject {
        Noted(QStringList &log, QString name) : log_(log), name_(std::move(name)) {}
        ~Noted() override { log_ << "destroy " + name_; }
        QStringList &log_;
        QString name_;
    };
    StartupWindows windows;
    // A factory may return null: "dm" still counts as created, but there is no object to destroy
    // and so no "destroy dm" in the log.
    windows.add("dm", [&]() -> QObject * {
        log << "create dm";
        return nullptr;
    });
    windows.add("frmMain", [&] {
        log << "create frmMain";
        return new Noted(log, "frmMain");
    });
    windows.add("frmGauge", [&] {
        log << "create frmGauge";
        return new Noted(log, "frmGauge");
    });
    EXPECT_EQ(windows.names(), QStringList({"dm", "frmMain", "frmGauge"}));
    windows.createAll();
    EXPECT_EQ(windows.created(), windows.names());
    windows.destroyAll();
    EXPECT_EQ(log, QStringList({"create dm", "create frmMain", "create frmGauge",
                                "destroy frmGauge", "destroy frmMain"}));
}
